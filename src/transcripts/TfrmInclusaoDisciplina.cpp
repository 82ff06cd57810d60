/*
 * Adds transcript lines to one slot (series and grade) of one student, taking its context from the
 * selection handed in. "Inserir" writes a new line to the database at once and enters an adding
 * mode in which adding_ holds that line's codhistorico; the fields are then written by "Salvar",
 * by choosing a Situação or by closing, and "Cancelar" deletes the line again. "Inserir Todas
 * DestaTurma" and "Corrigir Ano Letivo" need a four-digit year typed in a panel that a first click
 * only reveals. The list of the slot's lines is reloaded after each change, and closing asks the
 * host to refresh the transcript.
 */
#include "transcripts/TfrmInclusaoDisciplina.h"

#include "transcripts/TranscriptGradeFields.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ListQuery.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>

namespace tessaly::transcripts {

namespace {
// Shown by panelYear both when the year panel is still hidden and when its text is not a school
// year.
const char* const kSeriesYearRefusal = "Por favor, verfique se o Ano está lançado corretamente antes de prosseguir.";

// Row colours of the slot's list by the discipline's group.
QColor SeriesGroupColour(const QString& tipo) {
    if (tipo == QLatin1String("Base Nacional Comum")) return QColor(0xFC, 0xF2, 0xCD);
    if (tipo == QLatin1String("Parte Diversificada")) return QColor(0xD1, 0xD2, 0xF8);
    if (tipo == QLatin1String("Profissionalizante")) return QColor(0xDF, 0xFE, 0xD8);
    return {};
}
}  // namespace

// ctx_ is a copy made once from the selection; host_ may be null, which reject checks before
// refreshing.
TfrmInclusaoDisciplina::TfrmInclusaoDisciplina(const TranscriptSelection& selection, TranscriptHost* host,
                                               QWidget* parent)
    : BaseWindow(parent), ctx_(SlotContextOf(selection)), host_(host) {
    setObjectName(QStringLiteral("frmInclusaoDisciplina"));
    setWindowTitle(QStringLiteral("Inclusão de Disciplinas"));
    resize(1100, 640);
    addTitle(QStringLiteral("Inclusão de Disciplinas"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Inserir"), QStringLiteral("btnInserir")},
                                            {QStringLiteral("Salvar"), QStringLiteral("btnSalvar")},
                                            {QStringLiteral("Cancelar"), QStringLiteral("btnCancelar")},
                                            {QStringLiteral("Inserir Todas DestaTurma"), QStringLiteral("btnInserirTodas")},
                                            {QStringLiteral("Corrigir Ano Letivo"), QStringLiteral("btnCorrigirAno")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::btnInserirClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::btnSalvarClick);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::btnCancelarClick);
    connect(buttons[3], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::btnInserirTodasClick);
    connect(buttons[4], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::btnCorrigirAnoClick);
    connect(buttons[5], &QPushButton::clicked, this, &TfrmInclusaoDisciplina::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("Disciplina:"), workArea()));
    discipline_ = new QComboBox(workArea());
    discipline_->setObjectName(QStringLiteral("cbDisciplina"));
    discipline_->setMinimumWidth(320);
    pick->addWidget(discipline_);
    auto* registry = new QPushButton(QStringLiteral("Cadastro de Disciplinas"), workArea());
    registry->setObjectName(QStringLiteral("btnCadDisciplinas"));
    registry->setAutoDefault(false);
    pick->addWidget(registry);
    pick->addStretch(1);
    // Series and grade come from ctx_ and stay fixed while the window is open.
    pick->addWidget(new QLabel(QStringLiteral("Série: %1º   Grau: %2º")
                                   .arg(ctx_.seriehistorico)
                                   .arg(ctx_.grauhistorico),
                               workArea()));
    layout->addLayout(pick);
    connect(registry, &QPushButton::clicked, this, [this] {
        ui::ActionRegistry::trigger(QStringLiteral("CadDisciplinaHistorico"), this);
        // Reloads the discipline box after the registry action, keeping the current discipline
        // when its code is still there.
        loadDisciplines();
    });
    connect(discipline_, &QComboBox::activated, this, [this] {
        // While a line is open, Inserir stays disabled whatever is picked; otherwise it follows
        // whether a discipline is chosen.
        if (!adding_) commandButton(QStringLiteral("btnInserir"))->setEnabled(discipline_->currentIndex() >= 0);
    });

    auto* fields = new QGridLayout;
    // Each field made here joins rowFields_, which setAdding enables and disables together.
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(workArea());
        e->setObjectName(name);
        e->setMaximumWidth(100);
        e->setAlignment(Qt::AlignRight);
        rowFields_ << e;
        return e;
    };
    auto place = [&](int row, int col, const QString& caption, QWidget* w) {
        fields->addWidget(new QLabel(caption, workArea()), row, col * 2);
        fields->addWidget(w, row, col * 2 + 1);
    };
    ano_ = edit(QStringLiteral("edtAnoLetivo"));
    ch_ = edit(QStringLiteral("edtCh"));
    frequencia_ = edit(QStringLiteral("edtFrequencia"));
    resultado_ = edit(QStringLiteral("edtResultadoFinal"));
    for (int k = 0; k < 4; ++k) m_[size_t(k)] = edit(QStringLiteral("edtM%1").arg(k + 1));
    situacao_ = new QComboBox(workArea());
    situacao_->setObjectName(QStringLiteral("cbSituacao"));
    situacao_->addItem(QStringLiteral("Aprovado"), QStringLiteral("APROVADO"));
    situacao_->addItem(QStringLiteral("Reprovado"), QStringLiteral("REPROVADO"));
    situacao_->setCurrentIndex(-1);
    rowFields_ << situacao_;
    letra_ = new QLineEdit(workArea());
    letra_->setObjectName(QStringLiteral("edtResultadoFinalLetra"));
    // The letter field is disabled here and is not in rowFields_, so setAdding never enables it;
    // it takes at most two characters.
    ui::LimitCharacters(letra_, 2);
    letra_->setMaximumWidth(50);
    letra_->setEnabled(false);
    place(0, 0, QStringLiteral("Ano Letivo:"), ano_);
    place(0, 1, QStringLiteral("Carga Horária:"), ch_);
    place(0, 2, QStringLiteral("% Frequencia:"), frequencia_);
    place(0, 3, QStringLiteral("Situação:"), situacao_);
    for (int k = 0; k < 4; ++k) place(1, k, QStringLiteral("Média %1:").arg(k + 1), m_[size_t(k)]);
    place(2, 0, QStringLiteral("Resultado Final:"), resultado_);
    place(2, 1, QStringLiteral("Resultado Final LETRA:"), letra_);
    fields->setColumnStretch(8, 1);
    layout->addLayout(fields);
    // Wraps the four averages and the final result; saveAdded reads them through apply().
    grades_ = new TranscriptGradeFields(m_, resultado_, this);
    grades_->alsoOnLeaving(frequencia_);
    connect(situacao_, &QComboBox::activated, this, [this] {
        // Choosing a situation while a line is open saves it at once and keeps the window in
        // adding mode; a refused save is ignored here.
        if (adding_) saveAdded();
    });

    yearPanel_ = new QFrame(workArea());
    yearPanel_->setObjectName(QStringLiteral("pnlAno"));
    yearPanel_->setFrameShape(QFrame::Box);
    auto* yl = new QHBoxLayout(yearPanel_);
    yl->addStretch(1);
    yl->addWidget(new QLabel(QStringLiteral("INFORME O ANO LETIVO"), yearPanel_));
    yearEdit_ = new QLineEdit(yearPanel_);
    yearEdit_->setObjectName(QStringLiteral("edtAno"));
    yearEdit_->setMaxLength(4);
    yearEdit_->setMaximumWidth(80);
    yl->addWidget(yearEdit_);
    yl->addStretch(1);
    // textEdited fires only for typing, so the upper-cased setText does not call this again.
    connect(yearEdit_, &QLineEdit::textEdited, this, [this](const QString& t) { yearEdit_->setText(t.toUpper()); });
    yearPanel_->hide();
    layout->addWidget(yearPanel_);

    list_ = new QTableView(workArea());
    list_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(list_);
    model_ = new ui::QueryModel(this);
    list_->setModel(model_);
    layout->addWidget(list_, 1);

    // Starts out of adding mode; the discipline box is still empty here, so Inserir starts
    // disabled.
    setAdding(0);
    loadDisciplines();
    loadList();
}

QPushButton* TfrmInclusaoDisciplina::commandButton(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

void TfrmInclusaoDisciplina::loadDisciplines() {
    // Keeps the chosen code across the refill; if it is gone, findData gives -1 and nothing is
    // chosen.
    const QVariant keep = discipline_->currentData();
    discipline_->clear();
    for (const db::Row& r : db::Database::main().rows(
             QStringLiteral("select coddisciplinah, disciplinah, tipo from caddisciplinahistorico order by disciplinah")))
        discipline_->addItem(r.value("disciplinah").toString(), r.value("coddisciplinah"));
    discipline_->setCurrentIndex(keep.isValid() ? discipline_->findData(keep) : -1);
}

bool TfrmInclusaoDisciplina::pickDiscipline(int coddisciplinah) {
    const int index = discipline_->findData(coddisciplinah);
    if (index < 0) return false;
    discipline_->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is emitted here to update Inserir as a
    // user choice would.
    emit discipline_->activated(index);
    return true;
}

void TfrmInclusaoDisciplina::loadList() {
    // The two code columns have no title; columns are selected in this order, so a column's
    // position in the view matches its index in this list.
    const QList<ui::ListColumn> columns = {
        {QStringLiteral("x.codhistorico"), QString(), ui::ColumnFormat::Text, {}, true},
        {QStringLiteral("h.disciplinah"), QStringLiteral("Disciplina")},
        {QStringLiteral("x.seriehistorico"), QStringLiteral("Série")},
        {QStringLiteral("x.grauhistorico"), QStringLiteral("Grau")},
        {QStringLiteral("x.anoletivo"), QStringLiteral("Ano Letivo")},
        {QStringLiteral("x.ch"), QStringLiteral("CH")},
        {QStringLiteral("x.frequencia"), QStringLiteral("% Frequencia")},
        {QStringLiteral("x.m1"), QStringLiteral("Média 1"), ui::ColumnFormat::Money},
        {QStringLiteral("x.m2"), QStringLiteral("Média 2"), ui::ColumnFormat::Money},
        {QStringLiteral("x.m3"), QStringLiteral("Média 3"), ui::ColumnFormat::Money},
        {QStringLiteral("x.m4"), QStringLiteral("Média 4"), ui::ColumnFormat::Money},
        {QStringLiteral("x.resultadofinal"), QStringLiteral("Resultado"), ui::ColumnFormat::Money},
        {QStringLiteral("h.tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("x.codcolegio"), QString(), ui::ColumnFormat::Text, {}, true},
    };
    QStringList select;
    QStringList headers;
    for (const auto& c : columns) {
        select << c.field;
        headers << c.title;
    }
    model_->setHeaders(headers);
    try {
        // Only the student's lines of this series and grade, ordered by group, discipline name and
        // code.
        model_->load(QStringLiteral("select %1 from cadhistorico x "
                                    "join caddisciplinahistorico h on h.coddisciplinah = x.coddisciplinah "
                                    "join cadcliente c on c.codcli = x.codcli "
                                    "where x.codcli = :c and x.seriehistorico = :s and x.grauhistorico = :g "
                                    "order by h.tipo, h.disciplinah, x.codhistorico")
                         .arg(select.join(QStringLiteral(", "))),
                     {{QStringLiteral("c"), ctx_.codcli},
                      {QStringLiteral("s"), ctx_.seriehistorico},
                      {QStringLiteral("g"), ctx_.grauhistorico}});
        model_->fetchAll();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Columns, row colours and widths are applied only on the first load that succeeds.
    if (!decorated_) {
        decorated_ = true;
        ui::ApplyColumns(list_, model_, columns);
        // The group column is found by name and captured, so each row is coloured by its own group
        // text.
        const int tipo = model_->columnOf(QStringLiteral("tipo"));
        ui::SetRowColours(list_, {[this, tipo](const QModelIndex& index) {
                                      return SeriesGroupColour(model_->index(index.row(), tipo).data().toString());
                                  },
                                  {}});
        // Indexed by view column; the loop starts at 1 so column 0 keeps its width, e.g. column 1
        // (Disciplina) gets 230, and the last column is not sized.
        const int widths[] = {0, 230, 50, 50, 80, 50, 95, 75, 75, 75, 75, 85, 160};
        for (int c = 1; c < int(std::size(widths)); ++c) list_->setColumnWidth(c, widths[c]);
    }
}

void TfrmInclusaoDisciplina::setAdding(int codhistorico) {
    // Zero means no line open; any other value is the codhistorico that Salvar, Cancelar and the
    // Situação choice act on.
    adding_ = codhistorico;
    for (QWidget* w : rowFields_) w->setEnabled(adding_ != 0);
    commandButton(QStringLiteral("btnSalvar"))->setEnabled(adding_ != 0);
    commandButton(QStringLiteral("btnCancelar"))->setEnabled(adding_ != 0);
    // Inserir needs both no open line and a chosen discipline.
    commandButton(QStringLiteral("btnInserir"))->setEnabled(adding_ == 0 && discipline_->currentIndex() >= 0);
    commandButton(QStringLiteral("btnInserirTodas"))->setEnabled(adding_ == 0);
    commandButton(QStringLiteral("btnCorrigirAno"))->setEnabled(adding_ == 0);
    discipline_->setEnabled(adding_ == 0);
}

void TfrmInclusaoDisciplina::btnInserirClick() {
    if (adding_ || discipline_->currentIndex() < 0) return;
    int existing = 0;
    std::optional<int> added;
    try {
        // Returns the new line's code, or nothing when the discipline is already in the slot, in
        // which case the existing line's code is written to existing.
        added = AddSlotLine(db::Database::main(), ctx_, discipline_->currentData().toInt(), &existing);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Duplicate: the window stays out of adding mode and the existing line is selected so the user
    // can see it.
    if (!added) {
        ui::Dialogs::warn(QStringLiteral("Esta disciplina já está lançada nesse histórico. Veja você mesmo."),
                          ui::Dialogs::attention(), this);
        loadList();
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->value(r, QStringLiteral("codhistorico")).toInt() == existing) list_->selectRow(r);
        commandButton(QStringLiteral("btnSalvar"))->setEnabled(false);
        return;
    }
    // Defaults for the new line: the context's year, workload 0, frequency 100, no grades and no
    // situation.
    ano_->setText(QString::number(ctx_.anoletivo));
    ch_->setText(QStringLiteral("0"));
    frequencia_->setText(QStringLiteral("100"));
    grades_->setValues({}, std::nullopt);
    situacao_->setCurrentIndex(-1);
    // Enters adding mode before the reload so the new line is in the list when it is selected.
    setAdding(*added);
    loadList();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->value(r, QStringLiteral("codhistorico")).toInt() == *added) list_->selectRow(r);
    ano_->setFocus(Qt::OtherFocusReason);
}

bool TfrmInclusaoDisciplina::saveAdded() {
    const auto grades = grades_->apply();
    // Grades are checked first, so a grade refusal comes before the year and number checks.
    if (!grades) return false;
    AddedLine line;
    line.m = grades->m;
    line.resultado = grades->resultado;
    line.situacao = situacao_->currentData().toString();
    if (!IsSchoolYearText(ano_->text())) {
        ui::Dialogs::warn(QStringLiteral("Informe o ano letivo com quatro algarismos."), ui::Dialogs::attention(), this);
        ano_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    line.anoletivo = ano_->text().trimmed().toInt();
    // Upper bounds 99999 for workload and 100 for frequency; e.g. a frequency of "101" is refused
    // and, with a valid workload, focus goes to frequency; if both are bad, workload gets focus.
    const auto ch = WholeNumberText(ch_->text(), 99999);
    const auto fr = WholeNumberText(frequencia_->text(), 100);
    if (!ch || !fr) {
        ui::Dialogs::warn(QStringLiteral("A carga horária e a frequência devem ser números inteiros (frequência de 0 a 100)."),
                          ui::Dialogs::attention(), this);
        (ch ? frequencia_ : ch_)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    line.ch = *ch;
    line.frequencia = *fr;
    try {
        // A false result means the line no longer exists: adding mode ends but true is still
        // returned, so Salvar and closing go on.
        if (!SaveAddedLine(db::Database::main(), adding_, line)) {
            ui::Dialogs::warn(QStringLiteral("Esta linha do histórico foi excluída em outra estação."),
                              ui::Dialogs::attention(), this);
            setAdding(0);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    loadList();
    return true;
}

bool TfrmInclusaoDisciplina::btnSalvarClick() {
    // Adding mode ends only after a successful save; a refused field keeps the line open for
    // correction.
    if (!adding_ || !saveAdded()) return false;
    setAdding(0);
    discipline_->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmInclusaoDisciplina::btnCancelarClick() {
    if (!adding_) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja cancelar este processo?"), ui::Dialogs::attention(), this)) return;
    try {
        // Deletes the line that Inserir wrote, so cancelling leaves the slot as it was.
        RemoveAddedLine(db::Database::main(), adding_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    setAdding(0);
    loadList();
}

// The first call, with the panel hidden, always refuses and reveals the panel; only a later call
// with valid panel text returns the year.
std::optional<int> TfrmInclusaoDisciplina::panelYear() {
    if (yearPanel_->isHidden() || !IsSchoolYearText(yearEdit_->text())) {
        ui::Dialogs::error(QString::fromUtf8(kSeriesYearRefusal), ui::Dialogs::attention(), this);
        yearPanel_->show();
        yearEdit_->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return yearEdit_->text().trimmed().toInt();
}

void TfrmInclusaoDisciplina::btnInserirTodasClick() {
    if (adding_) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja inserir todas as disciplinas desta turma? Lembre de informar o Ano "
                                         "Letivo em que o Aluno cursou!"),
                          ui::Dialogs::attention(), this))
        return;
    const auto year = panelYear();
    if (!year) return;
    try {
        AddAllSlotLines(db::Database::main(), ctx_, *year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // On success the panel is hidden again and later Inserir lines default to this year.
    yearPanel_->hide();
    ctx_.anoletivo = *year;
    loadList();
}

void TfrmInclusaoDisciplina::btnCorrigirAnoClick() {
    if (adding_) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja alterar o ano letivo deste aluno? Lembre de informar o Ano Letivo em "
                                         "que o Aluno cursou!"),
                          ui::Dialogs::attention(), this))
        return;
    const auto year = panelYear();
    if (!year) return;
    // Checked after the year is given, against the lines currently listed.
    if (model_->rowCount() == 0) {
        ui::Dialogs::warn(QStringLiteral("Não há disciplinas lançadas neste histórico."), ui::Dialogs::attention(), this);
        return;
    }
    try {
        CorrectSlotYear(db::Database::main(), ctx_, *year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    yearPanel_->hide();
    loadList();
}

// Every way out goes through here; closing_ stops a second pass, and a refused save keeps the
// window open with the line still open.
void TfrmInclusaoDisciplina::reject() {
    if (closing_) return;
    // A line being added is kept with what was typed, as "Salvar" would keep it.
    if (adding_ && !btnSalvarClick()) return;
    closing_ = true;
    if (host_) host_->refreshTranscript();
    // Closes through done directly, so this override is not entered again.
    BaseWindow::done(Rejected);
}

}  // namespace tessaly::transcripts
