/*
 * A scheduling window for service appointments, plus a student search dialog that feeds it a
 * student code. A calendar page picks a day: chooseDay stores it in day_, and loadDay fills the
 * list page from DayAppointments, colouring each row by its status and service date. Picking a row
 * in the list makes selectRow read the record again by its code, and showAppointment fills the
 * details page with it. btnSalvarClick then inserts a new record, or writes only the boxes that
 * changed since they were shown. current_ holds the appointment code, with zero meaning a new one,
 * and editing_ decides which buttons and boxes respond. The search dialog writes the chosen code
 * into this window's box and calls studentCodeLeft.
 */
#include "communication/TfrmAgendamento.h"

#include "communication/Appointments.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Helpers.h"
#include "ui/ShownValue.h"

#include <QCalendarWidget>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::communication {

using ui::Dialogs;

namespace {

// The list's columns: title, column of the day list, width.
struct AgendaColumn {
    const char* title;
    const char* field;
    int width;
};
// The order sets the model's column indexes, so index 2 must stay "codagenda": selectRow and the
// context menu read the appointment code from column 2. loadDay sends the "hrservico" field to
// AgendaTimeText by comparing field names.
const AgendaColumn kAgendaColumns[] = {
    {"Dt.Serviço", "dtservico", 80},  {"Hora", "hrservico", 50},       {"Serviço", "codagenda", 55},
    {"Descrição do serviço", "servico", 300}, {"Dt. Agendamento", "dtagendamento", 95}, {"Cód.Cliente", "codcli", 75},
    {"cliente", "cliente", 220},      {"Endereço", "endereco", 200},   {"Bairro", "bairro", 120},
    {"Cidade", "cidade", 120},        {"UF", "uf", 30},                {"Telefone1", "tel1", 100},
    {"Telefone2", "tel2", 100},       {"Telefone3", "tel3", 100},      {"Obs", "obs", 200},
    {"Mãe", "mae", 200},              {"Pai", "pai", 200}};

// Only values typed as QDate or QTime are reformatted. Anything else, text included, goes through
// QVariant::toString unchanged.
QString AgendaCellText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.metaType().id() == QMetaType::QTime) return value.toTime().toString(QStringLiteral("hh:mm"));
    return value.toString();
}

// Times come from the server as "hh:mm:ss"; the window shows "hh:mm".
QString AgendaTimeText(const QVariant& value) {
    // For example, "08:30:00" parses and shows as "08:30". Text that does not fit the pattern,
    // such as "8:30", gives an invalid time, so the raw text is shown as it came.
    const QTime t = value.metaType().id() == QMetaType::QTime ? value.toTime()
                                                               : QTime::fromString(value.toString(), QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : value.toString();
}

// Student columns the detail page and the search show.
const char* const kStudentSearchColumns[] = {"codcli", "cliente", "endereco", "bairro", "cidade", "uf", "cep",
                                             "tel1",   "tel2",    "tel3",     "mae",    "pai",    "obs"};

}  // namespace

// ---------------------------------------------------------------------------------------------

TfrmProcuraCleinteServico::TfrmProcuraCleinteServico(TfrmAgendamento* opener, QWidget* parent)
    : ui::BaseWindow(parent), opener_(opener) {
    setObjectName(QStringLiteral("TfrmProcuraCleinteServico"));
    setWindowTitle(QStringLiteral("Procura Aluno"));
    addTitle(QStringLiteral("Procura Aluno"));
    auto* layout = new QVBoxLayout(workArea());
    auto* filters = new QHBoxLayout;
    // chooseFilter indexes the prompts, the bold button and search's column list by int(filter).
    // These three buttons must therefore stay in the same order as the Filter values.
    for (const auto& [caption, filter] : {std::pair{QStringLiteral("Aluno"), Filter::Aluno},
                                          std::pair{QStringLiteral("Mãe"), Filter::Mae},
                                          std::pair{QStringLiteral("Pai"), Filter::Pai}}) {
        auto* b = new QPushButton(caption, workArea());
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, f = filter] { chooseFilter(f); });
        filters->addWidget(b);
        filterButtons_ << b;
    }
    lblFiltro_ = new QLabel(QStringLiteral("Escolha um dos filtros:"), workArea());
    filters->addWidget(lblFiltro_);
    edtBusca_ = new QLineEdit(workArea());
    edtBusca_->setObjectName(QStringLiteral("edtBusca"));
    // The box stays disabled until chooseFilter enables it, so no search runs before a filter has
    // been picked.
    edtBusca_->setEnabled(false);
    ui::TypeInUpperCase(edtBusca_);
    // Each change reruns search with the box's whole text.
    ui::FollowText(edtBusca_, [this] { search(edtBusca_->text()); }, ui::FollowedSearch::Changes::Typed);
    filters->addWidget(edtBusca_, 1);
    layout->addLayout(filters);
    // The 13 columns follow kStudentSearchColumns one for one. Column 0 holds codcli, which
    // chooseRow copies back to the opener.
    model_ = new QStandardItemModel(0, 13, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Aluno"), QStringLiteral("Endereço"),
                                       QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                                       QStringLiteral("Cep"), QStringLiteral("tel1"), QStringLiteral("tel2"),
                                       QStringLiteral("tel3"), QStringLiteral("mae"), QStringLiteral("pai"),
                                       QStringLiteral("obs")});
    view_ = new QTableView(workArea());
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->setColumnWidth(1, 240);
    view_->setProperty("tessalyEnterPasses", true);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    layout->addWidget(view_, 1);
    auto* exit = new QPushButton(QStringLiteral("Sair [ESC]"), workArea());
    exit->setAutoDefault(false);
    // Leaving through Sair rejects the dialog, so the opener's student box is not touched.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    resize(900, 500);
}

void TfrmProcuraCleinteServico::chooseFilter(Filter filter) {
    filter_ = filter;
    static const QString prompts[] = {QStringLiteral("Digite o nome do Aluno:"), QStringLiteral("Digite o nome da Mãe:"),
                                      QStringLiteral("Digite o nome da Pai:")};
    // The prompt, like the bold button below, is picked by the filter's integer value (0 Aluno, 1
    // Mãe, 2 Pai).
    lblFiltro_->setText(prompts[int(filter)]);
    for (int i = 0; i < filterButtons_.size(); ++i) {
        QFont f = filterButtons_.at(i)->font();
        f.setBold(i == int(filter));
        filterButtons_.at(i)->setFont(f);
    }
    edtBusca_->setEnabled(true);
    edtBusca_->setFocus();
    // Switching filters after typing searches the same text again in the newly chosen column.
    if (!edtBusca_->text().isEmpty()) search(edtBusca_->text());
}

// The column comes from a fixed array and only the typed text is bound. The text plus '%' makes a
// prefix match: "ANA" finds "ANA PAULA" but not "MARIANA". At most 500 rows come back, ordered by
// student name.
void TfrmProcuraCleinteServico::search(const QString& text) {
    static const QString columns[] = {QStringLiteral("cliente"), QStringLiteral("mae"), QStringLiteral("pai")};
    QStringList select;
    for (const char* c : kStudentSearchColumns) select << QLatin1String(c);
    // The list is emptied before the query, so a database error leaves an empty list instead of
    // results from the previous text.
    model_->removeRows(0, model_->rowCount());
    try {
        const QList<db::Row> rows = db::Database::main().rows(
            QStringLiteral("select %1 from cadcliente where %2 like :texto order by cliente limit 500")
                .arg(select.join(QStringLiteral(", ")), columns[int(filter_)]),
            {{"texto", text + QLatin1Char('%')}});
        for (const db::Row& r : rows) {
            QList<QStandardItem*> items;
            // Every cell is stored as text. chooseRow later reads the code from the text of column
            // 0.
            for (const char* c : kStudentSearchColumns) items << new QStandardItem(r.value(QLatin1String(c)).toString());
            model_->appendRow(items);
        }
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    // The first match becomes the selected row, ready for Enter or a double click.
    if (model_->rowCount() > 0) view_->selectRow(0);
}

// Out-of-range rows are refused, for example -1 when the view has no current row. The code goes
// into the opener's box first, and studentCodeLeft then refreshes the student labels and photo
// from it before the dialog closes.
bool TfrmProcuraCleinteServico::chooseRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return false;
    opener_->studentCode()->setText(model_->item(row, 0)->text());
    opener_->studentCodeLeft();
    accept();
    return true;
}

bool TfrmProcuraCleinteServico::handleKey(QKeyEvent* event) {
    // Enter in the list picks the current row. The key is consumed even when chooseRow refuses the
    // row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && view_->hasFocus()) {
        chooseRow(view_->currentIndex().row());
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

// ---------------------------------------------------------------------------------------------

TfrmAgendamento::TfrmAgendamento(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmAgendamento"));
    setWindowTitle(QStringLiteral("Agendamento de Serviços"));
    addTitle(QStringLiteral("Agendamento de Serviços"));

    // The tabs are used by index throughout: 0 is Calendário, 1 is Listagem, 2 is Detalhes.
    // Calendar activation jumps to 1, selectRow and the Novo and Editar buttons jump to 2, and
    // showing index 2 reloads the student.
    auto* layout = new QVBoxLayout(workArea());
    pages_ = new QTabWidget(workArea());
    layout->addWidget(pages_);

    // Calendário
    auto* calendarPage = new QWidget;
    auto* cl = new QHBoxLayout(calendarPage);
    calendar_ = new QCalendarWidget(calendarPage);
    calendar_->setObjectName(QStringLiteral("MonthCalendar1"));
    calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar_->setMinimumSize(420, 300);
    // A single click only reloads the list for that day. Activation does the same and also
    // switches to the list page.
    connect(calendar_, &QCalendarWidget::clicked, this, &TfrmAgendamento::chooseDay);
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        chooseDay(d);
        pages_->setCurrentIndex(1);
    });
    cl->addWidget(calendar_);
    auto* side = new QVBoxLayout;
    lblData_ = new QLabel(calendarPage);
    lblData_->setObjectName(QStringLiteral("lblData"));
    QFont big = lblData_->font();
    // The date label is bold and four points larger than the default, and the same font is reused
    // for the count label.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblData_->setFont(big);
    lblData_->setWordWrap(true);
    auto* forDay = new QLabel(QStringLiteral("Para essa data"), calendarPage);
    lblQtde_ = new QLabel(calendarPage);
    lblQtde_->setObjectName(QStringLiteral("lblQtde"));
    lblQtde_->setFont(big);
    side->addWidget(lblData_);
    side->addSpacing(12);
    side->addWidget(forDay);
    side->addWidget(lblQtde_);
    side->addStretch();
    cl->addLayout(side, 1);
    pages_->addTab(calendarPage, QStringLiteral("Calendário"));

    // Listagem
    model_ = new QStandardItemModel(0, int(std::size(kAgendaColumns)), this);
    QStringList headers;
    for (const AgendaColumn& c : kAgendaColumns) headers << QString::fromUtf8(c.title);
    model_->setHorizontalHeaderLabels(headers);
    view_ = new QTableView;
    view_->setObjectName(QStringLiteral("DBGrid1"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->setProperty("tessalyEnterPasses", true);
    for (int i = 0; i < int(std::size(kAgendaColumns)); ++i) view_->setColumnWidth(i, kAgendaColumns[i].width);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { selectRow(i.row()); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    // Wraps a button handler for the context menu. It first takes current_ from column 2 of the
    // view's current row, then calls the handler. Without a current row nothing happens.
    const auto popup = [this](void (TfrmAgendamento::*act)()) {
        return [this, act] {
            const int row = view_->currentIndex().row();
            if (row < 0) return;
            current_ = model_->item(row, 2)->text().toLongLong();
            (this->*act)();
        };
    };
    menu->addAction(QStringLiteral("Confirmar"), this, popup(&TfrmAgendamento::btnConfirmarClick));
    menu->addAction(QStringLiteral("Descartar"), this, popup(&TfrmAgendamento::btnDescartarClick));
    menu->addAction(QStringLiteral("Reabrir"), this, popup(&TfrmAgendamento::btnReabrirClick));
    // The request gives a point relative to the viewport, which is mapped to screen coordinates
    // for the popup.
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(view_->viewport()->mapToGlobal(at)); });
    pages_->addTab(view_, QStringLiteral("Listagem"));

    // Detalhes
    auto* details = new QWidget;
    auto* grid = new QGridLayout(details);
    // Both helpers set an object name, so tests and lookups can find each box or label by name.
    const auto edit = [details](const char* name, bool readOnly) {
        auto* e = new QLineEdit(details);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    const auto value = [details](const char* name) {
        auto* l = new QLabel(details);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(120);
        return l;
    };
    edtCodAgenda_ = edit("edtCodAgenda", true);
    edtDtAgenda_ = edit("edtDtAgenda", true);
    edtStatus_ = edit("edtStatus", true);
    edtDtServico_ = edit("edtDtServico", false);
    // The masks fill blanks with underscores. TypedDate and TypedTime parse this masked text when
    // Salvar runs.
    edtDtServico_->setInputMask(QStringLiteral("99/99/9999;_"));
    edtHora_ = edit("edtHora", false);
    edtHora_->setInputMask(QStringLiteral("99:99;_"));
    edtCodCli_ = edit("edtCodCli", false);
    // The event filter lets eventFilter see this box lose focus, which refreshes the student while
    // editing.
    edtCodCli_->setMaxLength(9);
    edtCodCli_->installEventFilter(this);
    btnProcura_ = new QPushButton(QStringLiteral("..."), details);
    btnProcura_->setAutoDefault(false);
    btnProcura_->setMaximumWidth(30);
    connect(btnProcura_, &QPushButton::clicked, this, &TfrmAgendamento::btnProcuraClick);
    memoServico_ = new QPlainTextEdit(details);
    memoServico_->setObjectName(QStringLiteral("memoServico"));
    lblCliente_ = value("lblCliente");
    lblTel1_ = value("lblTel1");
    lblTel2_ = value("lblTel2");
    lblTel3_ = value("lblTel3");
    lblEndereco_ = value("lblEndereco");
    lblCidade_ = value("lblCidade");
    lblBairro_ = value("lblBairro");
    imgFoto_ = new QLabel(details);
    imgFoto_->setObjectName(QStringLiteral("imgFoto"));
    imgFoto_->setFixedSize(150, 180);
    imgFoto_->setFrameShape(QFrame::StyledPanel);
    // The photo is stretched to the label's fixed 150 by 180 size.
    imgFoto_->setScaledContents(true);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Cód. Agendamento")), r, 0);
    grid->addWidget(edtCodAgenda_, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dt. Agenda")), r, 2);
    grid->addWidget(edtDtAgenda_, r, 3);
    grid->addWidget(new QLabel(QStringLiteral("Status")), r, 4);
    grid->addWidget(edtStatus_, r, 5);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Dt. Serviço:")), r, 0);
    grid->addWidget(edtDtServico_, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hora:")), r, 2);
    grid->addWidget(edtHora_, r, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cód. Cliente")), r, 4);
    auto* code = new QHBoxLayout;
    code->addWidget(edtCodCli_);
    code->addWidget(btnProcura_);
    grid->addLayout(code, r, 5);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Serviço:")), r, 0, Qt::AlignTop);
    grid->addWidget(memoServico_, r, 1, 1, 5);
    ++r;
    // Each caption and label pair takes one grid row. The photo spans all of these rows in column
    // 6, to their right.
    const std::pair<const char*, QLabel*> studentRows[] = {
        {"Cliente:", lblCliente_}, {"Telefone1:", lblTel1_}, {"Telefone2:", lblTel2_}, {"Telefone3:", lblTel3_},
        {"Endereço:", lblEndereco_}, {"Cidade", lblCidade_}, {"Bairro:", lblBairro_}};
    grid->addWidget(imgFoto_, r, 6, int(std::size(studentRows)), 1, Qt::AlignTop);
    for (const auto& [caption, label] : studentRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), r, 0);
        grid->addWidget(label, r, 1, 1, 5);
        ++r;
    }
    // Row 2, the service memo, takes the spare height, and column 5 takes the spare width.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(5, 1);
    pages_->addTab(details, QStringLiteral("Detalhes"));
    // Every time the details tab is shown, the student labels and photo are reloaded from the code
    // box.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) showStudent();
    });

    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    // The buttons come back in the order given. The at() indexes below depend on that order, while
    // setEditing finds them by object name.
    const QList<QPushButton*> buttons = addButtonRow(bar, {{QStringLiteral("Novo"), QStringLiteral("btnNovo")},
                                                           {QStringLiteral("Editar"), QStringLiteral("btnEditar")},
                                                           {QStringLiteral("Salvar"), QStringLiteral("btnSalvar")},
                                                           {QStringLiteral("Cancelar"), QStringLiteral("btnCancelar")},
                                                           {QStringLiteral("Descartar"), QStringLiteral("btnDescartar")},
                                                           {QStringLiteral("Confirmar"), QStringLiteral("btnConfirmar")},
                                                           {QStringLiteral("Reabrir"), QStringLiteral("btnReabrir")},
                                                           {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmAgendamento::btnNovoClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmAgendamento::btnEditarClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &TfrmAgendamento::btnSalvarClick);
    connect(buttons.at(3), &QPushButton::clicked, this, &TfrmAgendamento::btnCancelarClick);
    connect(buttons.at(4), &QPushButton::clicked, this, &TfrmAgendamento::btnDescartarClick);
    connect(buttons.at(5), &QPushButton::clicked, this, &TfrmAgendamento::btnConfirmarClick);
    connect(buttons.at(6), &QPushButton::clicked, this, &TfrmAgendamento::btnReabrirClick);
    connect(buttons.at(7), &QPushButton::clicked, this, &TfrmAgendamento::btnSairClick);
    resize(1100, 640);

    // The photo folder is read once. After an error it stays empty, and StudentPicturePath
    // receives an empty folder.
    try {
        photoFolder_ = db::Database::main().scalar(QStringLiteral("select fotos from cadparametos limit 1")).toString();
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    // This has to run after addButtonRow, because setEditing finds the buttons by object name.
    setEditing(false);
    // The window opens on today, with today's list already loaded.
    calendar_->setSelectedDate(Clock::today());
    chooseDay(Clock::today());
}

QPushButton* TfrmAgendamento::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

// Editar is disabled on both entry and exit. Only a successful selectRow enables it, so editing
// always starts from a record just read from the database.
void TfrmAgendamento::setEditing(bool editing) {
    editing_ = editing;
    for (QWidget* w : std::initializer_list<QWidget*>{edtDtServico_, edtHora_, edtCodCli_, btnProcura_})
        w->setEnabled(editing);
    memoServico_->setReadOnly(!editing);
    for (const char* name : {"btnNovo", "btnSair", "btnDescartar", "btnConfirmar", "btnReabrir"})
        button(QLatin1String(name))->setEnabled(!editing);
    button(QStringLiteral("btnEditar"))->setEnabled(false);
    button(QStringLiteral("btnSalvar"))->setEnabled(editing);
    button(QStringLiteral("btnCancelar"))->setEnabled(editing);
}

// The label shows the day in long Brazilian Portuguese form, with weekday and month names, then
// the list is reloaded for it.
void TfrmAgendamento::chooseDay(const QDate& day) {
    day_ = day;
    lblData_->setText(QLocale(QLocale::Portuguese, QLocale::Brazil)
                          .toString(day, QStringLiteral("dddd, dd 'de' MMMM 'de' yyyy")));
    loadDay();
}

// The list is cleared first. After a database error it stays empty and the count reports zero
// rows. Each row's colours come from AppointmentColours, given the status, the service date and
// today, and every cell of the row gets the same look.
void TfrmAgendamento::loadDay() {
    model_->removeRows(0, model_->rowCount());
    QList<db::Row> rows;
    try {
        rows = DayAppointments(db::Database::main(), day_);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    const QDate today = Clock::today();
    for (const db::Row& r : rows) {
        const AppointmentLook look = AppointmentColours(r.value(QStringLiteral("status")).toString(),
                                                        r.value(QStringLiteral("dtservico")).toDate(), today);
        QList<QStandardItem*> items;
        for (const AgendaColumn& c : kAgendaColumns) {
            const QVariant v = r.value(QLatin1String(c.field));
            // The time column drops its seconds. Other values use the date or time formats of
            // AgendaCellText.
            auto* item = new QStandardItem(qstrcmp(c.field, "hrservico") == 0 ? AgendaTimeText(v) : AgendaCellText(v));
            item->setBackground(look.background);
            if (look.text.isValid()) item->setForeground(look.text);
            if (look.struckOut) {
                QFont f = item->font();
                f.setStrikeOut(true);
                item->setFont(f);
            }
            items << item;
        }
        model_->appendRow(items);
    }
    lblQtde_->setText(DayCountText(int(rows.size())));
}

// current_ is set here too, so later Editar, Salvar, Cancelar and status changes act on the record
// shown.
void TfrmAgendamento::showAppointment(const db::Row& row) {
    current_ = row.value(QStringLiteral("codagenda")).toLongLong();
    edtCodAgenda_->setText(ui::StoredText(row.value(QStringLiteral("codagenda"))));
    edtDtAgenda_->setText(AgendaCellText(row.value(QStringLiteral("dtagendamento"))));
    edtStatus_->setText(row.value(QStringLiteral("status")).toString());
    // Each box remembers what it showed: Salvar writes only what the user changed.
    ui::ShowText(edtDtServico_, AgendaCellText(row.value(QStringLiteral("dtservico"))));
    ui::ShowText(edtHora_, AgendaTimeText(row.value(QStringLiteral("hrservico"))));
    ui::ShowText(edtCodCli_, ui::StoredText(row.value(QStringLiteral("codcli"))));
    ui::ShowText(memoServico_, row.value(QStringLiteral("servico")).toString());
}

// This is ignored while editing so that unsaved boxes are not overwritten. The record is read
// again by code instead of copied from the list. If it was deleted, the user is warned and the
// list is reloaded. Editar is enabled only after a successful load.
void TfrmAgendamento::selectRow(int row) {
    if (editing_ || row < 0 || row >= model_->rowCount()) return;
    const qint64 code = model_->item(row, 2)->text().toLongLong();
    try {
        const auto found = db::Database::main().first(
            QStringLiteral("select codagenda, dtagendamento, status, dtservico, hrservico, codcli, servico "
                           "from cadagenda where codagenda = :c"),
            {{"c", code}});
        if (!found) {
            Dialogs::warn(QStringLiteral("Este agendamento não existe mais."), Dialogs::attention(), this);
            loadDay();
            return;
        }
        showAppointment(*found);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    button(QStringLiteral("btnEditar"))->setEnabled(true);
    pages_->setCurrentIndex(2);
}

// The labels are cleared first, so an empty box, an unknown code or a database error leaves them
// blank. toInt gives 0 for text that is not a number. An empty box skips the query, but the photo
// path is still built from an empty photo name.
void TfrmAgendamento::showStudent() {
    for (QLabel* l : {lblCliente_, lblTel1_, lblTel2_, lblTel3_, lblEndereco_, lblCidade_, lblBairro_}) l->clear();
    QString photo;
    const int codcli = edtCodCli_->text().trimmed().toInt();
    if (!edtCodCli_->text().trimmed().isEmpty()) {
        try {
            if (const auto s = db::Database::main().first(
                    QStringLiteral("select cliente, tel1, tel2, tel3, endereco, cidade, bairro, foto from cadcliente "
                                   "where codcli = :c"),
                    {{"c", codcli}})) {
                lblCliente_->setText(s->value(QStringLiteral("cliente")).toString());
                lblTel1_->setText(s->value(QStringLiteral("tel1")).toString());
                lblTel2_->setText(s->value(QStringLiteral("tel2")).toString());
                lblTel3_->setText(s->value(QStringLiteral("tel3")).toString());
                lblEndereco_->setText(s->value(QStringLiteral("endereco")).toString());
                lblCidade_->setText(s->value(QStringLiteral("cidade")).toString());
                lblBairro_->setText(s->value(QStringLiteral("bairro")).toString());
                photo = s->value(QStringLiteral("foto")).toString();
            }
        } catch (const db::DbError& e) {
            Dialogs::dbError(e, this);
        }
    }
    photoFile_ = StudentPicturePath(photoFolder_, photo);
    QPixmap picture;
    // A photo that fails to load clears photoFile_. A non-empty photoFile_ therefore always names
    // a picture that loaded.
    if (!photoFile_.isEmpty() && !picture.load(photoFile_)) photoFile_.clear();
    imgFoto_->setPixmap(picture);
}

// An empty code becomes "0" before the lookup. This runs when the box loses focus while editing,
// and when the search dialog picks a student.
void TfrmAgendamento::studentCodeLeft() {
    if (edtCodCli_->text().trimmed().isEmpty()) edtCodCli_->setText(QStringLiteral("0"));
    showStudent();
}

// The dialog is modal and lives on the stack, with this window as its opener. It writes the chosen
// code through studentCode() and calls studentCodeLeft before closing.
void TfrmAgendamento::btnProcuraClick() {
    TfrmProcuraCleinteServico search(this, this);
    search.exec();
}

// A zero current_ marks the record as new for Salvar, where every box counts as edited. That is
// why plain clear() is enough here, without recording shown values. The status shows "A" and the
// scheduling date shows today.
void TfrmAgendamento::btnNovoClick() {
    current_ = 0;
    edtCodAgenda_->clear();
    edtDtAgenda_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    edtStatus_->setText(QStringLiteral("A"));
    edtDtServico_->clear();
    edtHora_->clear();
    edtCodCli_->clear();
    memoServico_->clear();
    setEditing(true);
    pages_->setCurrentIndex(2);
    edtDtServico_->setFocus();
}

// This needs a loaded appointment. It only unlocks the boxes and keeps the values showAppointment
// recorded.
void TfrmAgendamento::btnEditarClick() {
    if (current_ <= 0) return;
    setEditing(true);
    pages_->setCurrentIndex(2);
    edtDtServico_->setFocus();
}

void TfrmAgendamento::btnSalvarClick() {
    if (!editing_) return;
    // A stored appointment is checked and written box by box: a value nobody touched (seconds in the
    // time, a date the box cannot show, no student) stays as it is stored and blocks nothing.
    const bool isNew = current_ <= 0;
    const auto edited = [isNew](const auto* box) { return isNew || ui::EditedSinceShown(box); };
    // Both values are parsed up front. *day and *time are read only when the record is new or the
    // box was edited, and the checks here guarantee a value in those cases.
    const auto day = TypedDate(edtDtServico_->text());
    if (edited(edtDtServico_) && !day) {
        Dialogs::warn(QStringLiteral("Informe uma data de serviço válida (dd/mm/aaaa)."), Dialogs::attention(), this);
        edtDtServico_->setFocus();
        return;
    }
    const auto time = TypedTime(edtHora_->text());
    if (edited(edtHora_) && !time) {
        Dialogs::warn(QStringLiteral("Informe uma hora de serviço válida (hh:mm)."), Dialogs::attention(), this);
        edtHora_->setFocus();
        return;
    }
    // A student box that was edited and left blank is saved as student 0.
    if (edited(edtCodCli_) && edtCodCli_->text().trimmed().isEmpty()) edtCodCli_->setText(QStringLiteral("0"));
    try {
        qint64 saved = 0;
        if (isNew) {
            // SaveAppointment gets code 0 and today's date as the scheduling date. A zero result
            // leads to the warning below.
            saved = SaveAppointment(db::Database::main(), 0,
                                    AppointmentFields{*day, *time, edtCodCli_->text().trimmed().toInt(),
                                                      memoServico_->toPlainText()},
                                    Clock::today());
        } else {
            // changes holds only the columns whose boxes were edited. Untouched stored values,
            // even ones the boxes cannot show, are left as they are.
            db::Row changes;
            if (edited(edtDtServico_)) changes.insert(QStringLiteral("dtservico"), *day);
            if (edited(edtHora_)) changes.insert(QStringLiteral("hrservico"), *time);
            if (edited(edtCodCli_)) changes.insert(QStringLiteral("codcli"), edtCodCli_->text().trimmed().toInt());
            if (edited(memoServico_)) changes.insert(QStringLiteral("servico"), memoServico_->toPlainText());
            // A false result leaves saved at 0. The user gets the warning and the window stays in
            // editing.
            if (UpdateAppointment(db::Database::main(), current_, changes)) saved = current_;
        }
        if (saved == 0) {
            Dialogs::warn(QStringLiteral("Este agendamento não existe mais."), Dialogs::attention(), this);
            return;
        }
        current_ = saved;
        edtCodAgenda_->setText(QString::number(saved));
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    // The window leaves editing only after a successful write. The reload shows day_, which may
    // differ from the date just saved.
    setEditing(false);
    loadDay();
}

// Editing ends first, then a stored record is read again and shown. If that record is gone, the
// boxes keep what was typed. A new record clears every box.
void TfrmAgendamento::btnCancelarClick() {
    if (!editing_) return;
    setEditing(false);
    const qint64 code = current_;
    if (code > 0) {
        if (const auto row = db::Database::main().first(
                QStringLiteral("select codagenda, dtagendamento, status, dtservico, hrservico, codcli, servico "
                               "from cadagenda where codagenda = :c"),
                {{"c", code}}))
            showAppointment(*row);
    } else {
        for (QLineEdit* e : {edtCodAgenda_, edtDtAgenda_, edtStatus_, edtDtServico_, edtHora_, edtCodCli_}) e->clear();
        memoServico_->clear();
    }
}

// A current appointment is required. The confirmation text is looked up by status ("C", "D" or
// "A"), and any other status gives an empty question. Declining returns without reloading. Any
// attempt, whether it succeeds or fails, reloads the list.
void TfrmAgendamento::changeStatus(const QString& status) {
    if (current_ <= 0) {
        Dialogs::warn(QStringLiteral("Escolha um agendamento na listagem."), Dialogs::attention(), this);
        return;
    }
    static const QHash<QString, QString> questions{
        {QStringLiteral("C"), QStringLiteral("Tem certeza de que quer confirmar a visita desse cliente?")},
        {QStringLiteral("D"), QStringLiteral("Tem certeza de que quer descartar esse agendamento?")},
        {QStringLiteral("A"), QStringLiteral("Tem certeza de que quer reabrir a visita desse cliente?")}};
    if (!Dialogs::ask(questions.value(status), QStringLiteral("Pergunta."), this)) return;
    try {
        if (!SetAppointmentStatus(db::Database::main(), current_, status))
            Dialogs::warn(QStringLiteral("Este agendamento não existe mais."), Dialogs::attention(), this);
        else
            edtStatus_->setText(status);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    loadDay();
}

// Enter in the list opens the current appointment on the details page, just as a double click
// does.
bool TfrmAgendamento::handleKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && view_->hasFocus()) {
        selectRow(view_->currentIndex().row());
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

// Leaving the student box while editing refreshes the student. The event is always passed on.
bool TfrmAgendamento::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtCodCli_ && event->type() == QEvent::FocusOut && editing_) studentCodeLeft();
    return ui::BaseWindow::eventFilter(watched, event);
}

}  // namespace tessaly::communication
