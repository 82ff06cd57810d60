/*
 * Shows and prints one student's transcript, split into slots with one tab each. The window reads
 * the establishment header (first or second logo set), the system parameters and the student, and
 * loadAll fills every TranscriptSlotPage from LoadSlots. Each page shows its lines, writes the
 * slot's result word and workload straight to the database, and opens child windows through the
 * action registry, lending them its selection through handed_ for the length of the call. F3 saves
 * pending workloads, rereads the parameters and the student, checks the header, then fills model 1
 * or 2 and previews the matching layout.
 */
#include "transcripts/TfrmHistoricoEscolar.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "shell/ProgramStart.h"
#include "transcripts/TranscriptLayouts.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::transcripts {

namespace {

QString Upper(const QString& s) { return s.toUpper(); }

// Text that does not parse gives an invalid QDate, which every caller checks with isValid.
QDate DateOf(const QString& masked) { return QDate::fromString(masked, QStringLiteral("dd/MM/yyyy")); }
// An emptied masked date box still holds its separators, so the presence of a digit is what tells
// a blank box from one with something typed in.
bool HasDigits(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return true;
    return false;
}

// Any other tipo, including empty, gives an invalid QColor, and display then leaves the item's
// default colour.
QColor GroupColour(const QString& tipo) {
    if (tipo == QLatin1String("Base Nacional Comum")) return Qt::black;
    if (tipo == QLatin1String("Parte Diversificada")) return Qt::red;
    if (tipo == QLatin1String("Profissionalizante")) return QColor(0, 128, 0);
    return {};
}

// An absent grade or count shows as an empty cell rather than as zero.
QString GradeText(const std::optional<Fixed4>& g) { return g ? g->format(2) : QString(); }
QString WholeText(const std::optional<int>& n) { return n ? QString::number(*n) : QString(); }

}  // namespace

// ------------------------------------------------------------------ window

TfrmHistoricoEscolar::TfrmHistoricoEscolar(int codcli, QWidget* parent) : BaseWindow(parent), codcli_(codcli) {
    setObjectName(QStringLiteral("TfrmHistoricoEscolar"));
    setWindowTitle(QStringLiteral("Histórico Escolar"));
    resize(1300, 700);
    studentLabel_ = addTitle(QStringLiteral("Histórico Escolar"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Histórico [F3]"), QStringLiteral("btnMapNotas")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmHistoricoEscolar::btnMapNotasClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    buildHeader(workArea());
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // Slots run from 1 to kSlotCount while pages_ and the tabs are indexed from 0, so slot s is
    // pages_[s - 1]; currentSlot and setCurrentSlot rely on this offset.
    for (int s = 1; s <= kSlotCount; ++s) {
        auto* page = new TranscriptSlotPage(this, s);
        pages_ << page;
        tabs_->addTab(page, SlotCaption(s));
    }
    layout->addWidget(tabs_, 1);

    db::Database& db = db::Database::main();
    // Runs before loadAll, whose LoadSlots reads the slots of this same codcli.
    SeedSlots(db, codcli_);
    // With no parameter row an empty Row stands in, so every parameter read below comes out empty,
    // zero or false.
    parameters_ = db.first(QStringLiteral("select * from cadparametos limit 1")).value_or(db::Row{});
    loadEstablishment();
    // These boxes are filled from the parameters only here; printing reads the director, secretary
    // and maintainer back from the boxes, so corrections typed in them are what gets printed.
    headerEdit("edtDiretor")->setText(parameters_.value("diretor").toString());
    headerEdit("edtSecretario")->setText(parameters_.value("secretario").toString());
    headerEdit("edtMantenedor")->setText(parameters_.value("mantenedor").toString());
    headerEdit("edtParecer")->setText(parameters_.value("parecer").toString());
    // A null validity becomes an invalid date whose text is empty, leaving the masked box blank,
    // and F3 then stops with the blank-validity warning.
    headerEdit("edtValidade")->setText(parameters_.value("validadeparecer").toDate().toString("dd/MM/yyyy"));
    headerEdit("edtDtEmissao")->setText(Clock::today().toString("dd/MM/yyyy"));
    loadAll();
    tabs_->setCurrentIndex(0);
}

// The name must be one of the object names given in buildHeader; findChild searches every
// descendant of the window.
QLineEdit* TfrmHistoricoEscolar::headerEdit(const QString& objectName) const {
    return findChild<QLineEdit*>(objectName);
}

QString TfrmHistoricoEscolar::edit(const QString& objectName) const { return headerEdit(objectName)->text(); }

void TfrmHistoricoEscolar::buildHeader(QWidget* area) {
    auto* box = new QGroupBox(area);
    box->setObjectName(QStringLiteral("pnlCabecalho"));
    box->setToolTip(QStringLiteral(
        "Se desejar pode clicar com o botão direito do mouse para ter acesso a vários tipos de cadastro."));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    struct EditDef {
        const char* caption;
        const char* name;
        const char* mask;
        bool upper;
        int row, col, span;
    };
    // Each entry gives the caption, the object name, an optional input mask, whether typing is
    // uppercased, the grid row and column, and the span of the box.
    const EditDef defs[] = {
        {"Escola:", "edtEscola", nullptr, true, 0, 0, 3},
        {"CNPJ:", "edtCNPJ", nullptr, false, 0, 4, 1},
        {"Diretor(a):", "edtDiretor", nullptr, true, 1, 0, 1},
        {"Secretário(a):", "edtSecretario", nullptr, true, 1, 2, 1},
        {"Mantenedor(a):", "edtMantenedor", nullptr, true, 1, 4, 1},
        {"Reconhecimento:", "edtParecer", nullptr, true, 2, 0, 1},
        {"Validade:", "edtValidade", "99/99/9999;_", false, 2, 2, 1},
        {"Dt. Emissão:", "edtDtEmissao", "99/99/9999;_", false, 2, 4, 1},
        {"Endereço:", "edtEndereco", nullptr, true, 3, 0, 1},
        {"Bairro:", "edtBairro", nullptr, true, 3, 2, 1},
        {"CEP:", "edtCEP", "99.999-999;_", false, 3, 4, 1},
    };
    // Each entry takes two grid columns, label at col and box at col + 1, so columns 0, 2 and 4
    // give three pairs per row; only the school box, with span 3, stretches over columns 1 to 3.
    for (const EditDef& d : defs) {
        auto* label = new QLabel(QString::fromUtf8(d.caption), box);
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(d.name));
        if (d.mask) e->setInputMask(QString::fromLatin1(d.mask));
        if (d.upper) connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(Upper(t));
            e->setCursorPosition(pos);
        });
        label->setBuddy(e);
        grid->addWidget(label, d.row, d.col * 1, Qt::AlignRight);
        grid->addWidget(e, d.row, d.col + 1, 1, d.span == 3 ? 3 : 1);
    }
    auto* tipo = new QGroupBox(QStringLiteral("Tipo:"), box);
    auto* tl = new QHBoxLayout(tipo);
    tipoHistorico_ = new QRadioButton(QStringLiteral("Histórico"), tipo);
    tipoHistorico_->setObjectName(QStringLiteral("rbHistorico"));
    auto* transfer = new QRadioButton(QStringLiteral("Transferência"), tipo);
    transfer->setObjectName(QStringLiteral("rbTransferencia"));
    tipoHistorico_->setChecked(true);
    tl->addWidget(tipoHistorico_);
    tl->addWidget(transfer);
    auto* logo = new QGroupBox(QStringLiteral("Logo Marca:"), box);
    auto* ll = new QHBoxLayout(logo);
    logo1_ = new QRadioButton(QStringLiteral("1ª"), logo);
    logo1_->setObjectName(QStringLiteral("rbLogo1"));
    auto* logo2 = new QRadioButton(QStringLiteral("2ª"), logo);
    logo2->setObjectName(QStringLiteral("rbLogo2"));
    logo1_->setChecked(true);
    ll->addWidget(logo1_);
    ll->addWidget(logo2);
    // Both logo buttons share one parent and are auto-exclusive, so picking the second unchecks
    // the first and this signal fires for either choice, reloading the address, district, CEP,
    // school and CNPJ boxes and discarding any manual edit in them.
    connect(logo1_, &QRadioButton::toggled, this, [this] {
        try {
            loadEstablishment();
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    });
    // The type and logo groups sit in column 6, past the last box, each spanning two rows.
    grid->addWidget(tipo, 0, 6, 2, 1);
    grid->addWidget(logo, 2, 6, 2, 1);
    // The work area's layout is the QVBoxLayout the constructor creates before calling
    // buildHeader, so the header lands above the tabs.
    static_cast<QVBoxLayout*>(area->layout())->addWidget(box);

    // The registries a transcript needs, from the main window's actions.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // A name missing from the registry is skipped, and each entry is enabled as the registry says;
    // once the action runs the transcript reloads so changes made in that registry show.
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
        QMenu menu(this);
        for (const char* name : {"CadCliente", "CadColegios", "CadDisciplinaHistorico"}) {
            const ui::ActionDef* def = ui::ActionRegistry::find(QString::fromLatin1(name));
            if (!def) continue;
            QAction* a = menu.addAction(def->caption);
            a->setEnabled(ui::ActionRegistry::isEnabled(def->name));
            const QString action = def->name;
            connect(a, &QAction::triggered, this, [this, action] {
                ui::ActionRegistry::trigger(action, this);
                refreshTranscript();
            });
        }
        menu.exec(box->mapToGlobal(at));
    });
}

// The second set aliases its columns to the first set's names (fantasia, logo, endereco, bairro,
// cidade, uf, telefone, CNPJ, CEP), so company_ is read the same way whichever logo is chosen;
// with no cadempresa row the boxes are emptied.
void TfrmHistoricoEscolar::loadEstablishment() {
    db::Database& db = db::Database::main();
    const bool first = logo1_->isChecked();
    company_ = db.first(first ? QStringLiteral("select e.fantasia, e.mensagem, e.logotipo logo, e.endereco, e.bairro, "
                                               "e.cidade, e.uf, e.telefone, e.cnpj CNPJ, e.cep CEP from cadempresa e limit 1")
                              : QStringLiteral("select e.fantasia2 fantasia, e.mensagem, e.logotipo2 logo, "
                                               "e.endereco2 endereco, e.bairro2 bairro, e.cidade2 cidade, e.uf2 uf, "
                                               "e.`2telefone` telefone, e.cnpj2 CNPJ, e.cep2 CEP "
                                               "from cadempresa e limit 1"))
                   .value_or(db::Row{});
    headerEdit("edtEndereco")->setText(company_.value("endereco").toString());
    headerEdit("edtBairro")->setText(company_.value("bairro").toString());
    headerEdit("edtCEP")->setText(company_.value("CEP").toString());
    headerEdit("edtEscola")->setText(company_.value("fantasia").toString());
    headerEdit("edtCNPJ")->setText(company_.value("CNPJ").toString());
}

// LoadSlots fills results through the pointer in slot order, and data and results are matched to
// pages_ by the same index.
void TfrmHistoricoEscolar::loadAll() {
    db::Database& db = db::Database::main();
    std::array<SlotResult, kSlotCount> results;
    const auto data = LoadSlots(db, codcli_, &results);
    const int digits = parameters_.value("QtDigNotas").toInt();
    // Rounding is on only when Arrendondar is exactly "S"; blank or any other value leaves it off.
    const bool round = parameters_.value("Arrendondar").toString() == QLatin1String("S");
    for (int s = 0; s < kSlotCount; ++s) pages_[s]->display(data[s], results[s], digits, round);
    // The student is reread on every load, so the title follows a name changed in a registry
    // opened from the menu.
    student_ = db.first(QStringLiteral("select * from cadcliente where codcli = :c"), {{"c", codcli_}})
                   .value_or(db::Row{});
    studentLabel_->setText(student_.value("cliente").toString());
}

// Each page's row is remembered before the reload and put back after it; setCurrentRow ignores a
// row past the new line count, so after deleting a slot's last line that page stays on row 0,
// where display put it.
void TfrmHistoricoEscolar::refreshTranscript() {
    try {
        std::array<int, kSlotCount> rows;
        for (int s = 0; s < kSlotCount; ++s) rows[s] = pages_[s]->currentRow();
        loadAll();
        for (int s = 0; s < kSlotCount; ++s) pages_[s]->setCurrentRow(rows[s]);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

QString TfrmHistoricoEscolar::studentName() const { return student_.value("cliente").toString(); }

int TfrmHistoricoEscolar::currentSlot() const { return tabs_->currentIndex() + 1; }
void TfrmHistoricoEscolar::setCurrentSlot(int slot) { tabs_->setCurrentIndex(slot - 1); }

TranscriptSelection TfrmHistoricoEscolar::transcriptSelection() const {
    // While openChild is running, handed_ holds the selection of the page that opened the child,
    // so the child sees that page even if another tab becomes current.
    return handed_ ? *handed_ : pages_.at(currentSlot() - 1)->selection();
}

bool TfrmHistoricoEscolar::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        btnMapNotasClick();
        return true;
    }
    return false;
}

// Workloads are saved before the base close runs, so an edit still in its box is not lost when the
// window goes.
void TfrmHistoricoEscolar::closing() {
    // A workload still being typed is kept, as if its edit had been left.
    for (TranscriptSlotPage* page : pages_) page->saveWorkload();
    BaseWindow::closing();
}

// Birthplace and normalised state are joined with " - "; with both empty the result is just the
// separator.
QString TfrmHistoricoEscolar::naturalidade() const {
    return student_.value("naturalidade").toString() + " - " +
           NormaliseStateName(student_.value("EstadoOrigem").toString());
}

// Header texts come from the boxes as edited rather than from the parameters, and the slot data is
// reloaded from the database rather than taken from the pages. Only the workload text and the
// current line come from each page. A DbError propagates to the caller.
TranscriptData TfrmHistoricoEscolar::gatherPrintData(int qtDigNotas, bool roundResults) const {
    db::Database& db = db::Database::main();
    TranscriptData d;
    d.titulo = tipoHistorico_->isChecked() ? QStringLiteral("HISTÓRICO ESCOLAR") : QStringLiteral("TRANSFERÊNCIA ESCOLAR");
    d.escola = edit("edtEscola");
    d.diretor = edit("edtDiretor");
    d.secretario = edit("edtSecretario");
    d.mantenedor = edit("edtMantenedor");
    d.cnpj = edit("edtCNPJ");
    d.endereco = edit("edtEndereco");
    d.bairro = edit("edtBairro");
    d.cep = edit("edtCEP");
    d.issueDate = DateOf(edit("edtDtEmissao"));
    d.today = Clock::today();
    d.companyCity = company_.value("cidade").toString();
    d.qtDigNotas = qtDigNotas;
    d.roundResults = roundResults;
    d.retido = parameters_.value("RETIDO").toString() == QLatin1String("S");
    d.dependencia = parameters_.value("DEPENDENCIA").toString() == QLatin1String("S");
    d.perSlot = LoadSlots(db, codcli_);
    for (int s = 0; s < kSlotCount; ++s) {
        SlotData& slot = d.perSlot[s];
        slot.workloadText = pages_[s]->workload_->text();
        // The year printed for a slot is that of the line the user stands on in its list.
        const TranscriptLine line = pages_[s]->selection().line;
        for (int r = 0; r < slot.lines.size(); ++r)
            if (line.codhistorico != 0 && slot.lines.at(r).codhistorico == line.codhistorico) slot.current = r;
    }
    d.owed = LoadOwed(db, codcli_);
    d.obs = student_.value("ObsHistorico").toString();
    d.naturalidade = naturalidade();
    return d;
}

// Checks run in a fixed order and the first failure stops the print: reload, blank validity,
// unparsable validity, expired validity, required names, model number, issue date for model 2,
// data gathering, and left-out fields.
void TfrmHistoricoEscolar::btnMapNotasClick() {
    const auto attention = ui::Dialogs::attention();
    try {
        // Result words and workloads as saved; the parameters as they are now.
        for (TranscriptSlotPage* page : pages_) page->saveWorkload();
        // Parameters and student are reread so the print follows registry changes made while the
        // window was open; the header boxes keep what was typed.
        parameters_ = db::Database::main().first(QStringLiteral("select * from cadparametos limit 1")).value_or(db::Row{});
        student_ = db::Database::main()
                       .first(QStringLiteral("select * from cadcliente where codcli = :c"), {{"c", codcli_}})
                       .value_or(db::Row{});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    const QString validade = edit("edtValidade");
    // A box with no digit had no date typed, which gets its own message; a box with digits that do
    // not form a real day falls through to the next check.
    if (!HasDigits(validade)) {
        ui::Dialogs::warn(QStringLiteral("A validade do parecer está em branco, por favor, preencha-a no cadastro de "
                                         "parâmetros do sistema."),
                          attention, this);
        return;
    }
    const QDate valid = DateOf(validade);
    if (!valid.isValid()) {
        ui::Dialogs::warn(QStringLiteral("A validade do parecer (%1) não é uma data válida.").arg(validade), attention,
                          this);
        return;
    }
    // An expired validity only asks; answering no stops, answering yes prints anyway.
    if (valid < Clock::today() &&
        !ui::Dialogs::ask(QStringLiteral("A validade do parecer está informada está vencida. Deseja continuar?."),
                          attention, this))
        return;
    const struct {
        const char* edit;
        const char* message;
    } required[] = {
        {"edtParecer",
         "O parecer não está informado, por favor, preencha-o no cadastro de parâmetros do sistema."},
        {"edtSecretario", "O nome do(a) sercretário(a) não está informado, por favor, preencha-o no cadastro de "
                          "parâmetros do sistema."},
        {"edtDiretor",
         "O nome do(a) diretor(a) não está informado, por favor, preencha-o no cadastro de parâmetros do sistema."},
        {"edtMantenedor", "O nome do(a) mantenedor(a) não está informado, por favor, preencha-o no cadastro de "
                          "parâmetros do sistema."},
    };
    // Names are checked in this order and the first empty one stops with its message; a box
    // holding only spaces counts as empty.
    for (const auto& r : required)
        if (edit(QString::fromLatin1(r.edit)).trimmed().isEmpty()) {
            ui::Dialogs::warn(QString::fromUtf8(r.message), attention, this);
            return;
        }

    bool ok = false;
    // MolHistorico picks the layout; anything other than 1 or 2, including a blank or non-numeric
    // value, ends the print without a message.
    const int model = parameters_.value("MolHistorico").toString().trimmed().toInt(&ok);
    if (!ok || (model != 1 && model != 2)) return;
    // Only model 2 needs the issue date, so model 1 prints even with that box blank.
    if (model == 2 && !DateOf(edit("edtDtEmissao")).isValid()) {
        ui::Dialogs::warn(QStringLiteral("A data de emissão (%1) não é uma data válida.").arg(edit("edtDtEmissao")),
                          attention, this);
        return;
    }
    TranscriptData data;
    try {
        data = gatherPrintData(parameters_.value("QtDigNotas").toInt(),
                               parameters_.value("Arrendondar").toString() == QLatin1String("S"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Every print starts from an empty parameter set.
    const TranscriptFill fill = model == 1 ? FillModel1(data) : FillModel2(data);
    // The fill reports the fields it could not place; a non-empty list asks the user whether to
    // print without them.
    if (!fill.leftOut.isEmpty() && !ui::Dialogs::ask(LeftOutQuestion(fill.leftOut), attention, this)) return;

    LayoutSources src;
    src.mensagem = company_.value("mensagem").toString();
    src.cidade = company_.value("cidade").toString();
    src.uf = company_.value("uf").toString();
    src.telefone = company_.value("telefone").toString();
    src.endereco = company_.value("endereco").toString();
    src.bairro = company_.value("bairro").toString();
    src.cep = company_.value("CEP").toString();
    // A DbError while locating the logo is swallowed here, while every other step above reports
    // it.
    try {
        const QString logo = company_.value("logo").toString();
        if (!logo.isEmpty())
            src.logo = print::PageReport::loadPicture(shell::PhotoFilePath(shell::PhotoFolder(db::Database::main()), logo));
    } catch (const db::DbError&) {
        // No logo is no reason to stop the print: the box stays empty.
    }
    src.cliente = student_.value("cliente").toString();
    src.rg = student_.value("rg").toString();
    src.nacionalidade = student_.value("nacionalidade").toString();
    src.naturalidade = student_.value("naturalidade").toString();
    src.mae = student_.value("mae").toString();
    src.pai = student_.value("pai").toString();
    src.dtnascimento = student_.value("dtnascimento").toDate();
    src.parecer = parameters_.value("parecer").toString();
    src.validadeparecer = parameters_.value("validadeparecer").toDate();
    src.today = Clock::today();
    // The layout is picked by the same model number as the fill, so params always reaches the
    // layout it was filled for.
    const auto report = model == 1 ? Model1Layout(fill.params, src) : Model2Layout(fill.params, src);
    print::Preview(*report);
}

// ------------------------------------------------------------------ slot page

TranscriptSlotPage::TranscriptSlotPage(TfrmHistoricoEscolar* window, int slot)
    : QWidget(window), window_(window), slot_(slot) {
    // The object name carries the slot number, so each page and its grid, DBGrid1 to DBGridN, can
    // be found by name.
    setObjectName(QStringLiteral("tsSlot%1").arg(slot));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* info = new QFormLayout;
    year_ = new QLabel(this);
    year_->setObjectName(QStringLiteral("lblAnoLetivo"));
    school_ = new QLabel(this);
    school_->setObjectName(QStringLiteral("lblColegio"));
    word_ = new QLabel(this);
    word_->setObjectName(QStringLiteral("lblResultado"));
    info->addRow(QStringLiteral("Ano Letivo:"), year_);
    info->addRow(QStringLiteral("Colégio....:"), school_);
    info->addRow(QStringLiteral("Resultado:"), word_);
    top->addLayout(info, 1);

    auto* group = new QGroupBox(QStringLiteral("Resultado:"), this);
    group->setObjectName(QStringLiteral("rgResultado"));
    auto* gl = new QGridLayout(group);
    gl->setVerticalSpacing(0);
    auto* buttons = new QButtonGroup(this);
    int k = 0;
    // One radio button per result word, four per grid row; the stored word rides on a property and
    // is what chooseResult writes, so slot 2 changes only the caption of TRANSFERIDO, not the word
    // saved.
    for (const ResultWord& w : ResultWords()) {
        QString caption = w.caption;
        if (slot == 2 && w.stored == QLatin1String("TRANSFERIDO")) caption = QStringLiteral("Transferencia");
        auto* rb = new QRadioButton(caption, group);
        rb->setProperty("stored", w.stored);
        buttons->addButton(rb);
        results_ << rb;
        gl->addWidget(rb, k / 4, k % 4);
        ++k;
    }
    // buttonClicked is emitted on user clicks only, not on setChecked, so showing a slot in
    // display never writes to the database.
    connect(buttons, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { chooseResult(b->property("stored").toString()); });
    group->setContextMenuPolicy(Qt::CustomContextMenu);
    // Auto-exclusive radio buttons cannot be unchecked by clicking, so "Nenhum" is the only way to
    // clear the word, storing an empty string.
    connect(group, &QWidget::customContextMenuRequested, this, [this, group](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Nenhum"), this, [this] { chooseResult(QString()); });
        menu.exec(group->mapToGlobal(at));
    });
    top->addWidget(group, 2);

    auto* wl = new QFormLayout;
    workload_ = new QLineEdit(this);
    workload_->setObjectName(QStringLiteral("edtCargaHoraria"));
    workload_->setMaximumWidth(90);
    wl->addRow(QStringLiteral("Carga Horária:"), workload_);
    top->addLayout(wl);
    // F3 saves the workloads itself (saveWorkload): neither its warning taking the focus nor a late end
    // of the editing saves this one again.
    ui::OnEditingFinished(workload_, this, [this] { workloadLeft(); });
    layout->addLayout(top);

    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("DBGrid%1").arg(slot));
    list_->setColumnCount(9);
    list_->setHorizontalHeaderLabels({QStringLiteral("Disciplina"), QStringLiteral("CH"), QStringLiteral("Média 1"),
                                      QStringLiteral("Média 2"), QStringLiteral("Média 3"), QStringLiteral("Média 4"),
                                      QStringLiteral("Resultado Final"), QStringLiteral("LETRA"),
                                      QStringLiteral("Frequência")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole lines are chosen: Tab and Shift+Tab leave the list instead of going round its cells.
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->setVisible(false);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setColumnWidth(6, 120);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The year label follows the current line, since each line may carry its own school year.
    connect(list_, &QTableWidget::currentCellChanged, this, [this] { showLineDetails(); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const struct {
            QString caption;
            QString windowClass;
            void (TranscriptSlotPage::*handler)();
        } items[] = {
            {QStringLiteral("Editar"), QStringLiteral("TfrmManutencaoNotasHistorico"), &TranscriptSlotPage::editLine},
            {slot_ == 8 ? QStringLiteral("Inserir Disciplina") : QStringLiteral("Incluir Disciplina"),
             QStringLiteral("TfrmInclusaoDisciplina"), &TranscriptSlotPage::addDiscipline},
            {QStringLiteral("Excluir Disciplina"), QString(), &TranscriptSlotPage::deleteLine},
            {QStringLiteral("Observação Histórico"), QStringLiteral("TfrmObsHistorico"), &TranscriptSlotPage::openRemarks},
            {QStringLiteral("Lançar Dependências"), QStringLiteral("TfrmCadastroDependencias"),
             &TranscriptSlotPage::openOwed},
            {slot_ == 2 ? QStringLiteral("Consulta Boletim") : QStringLiteral("Consultar Boletim"),
             QStringLiteral("TfrmConsultaBoletim"), &TranscriptSlotPage::openReportCard},
        };
        // Items are separated by a line between each pair, none before the first.
        bool first = true;
        for (const auto& item : items) {
            if (!first) menu.addSeparator();
            first = false;
            QAction* a = menu.addAction(item.caption, this, item.handler);
            // A command whose window is not part of the program yet stays disabled.
            a->setEnabled(item.windowClass.isEmpty() || ui::ActionRegistry::hasWindow(item.windowClass));
        }
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    layout->addWidget(list_, 1);
}

void TranscriptSlotPage::display(const SlotData& data, const SlotResult& result, int qtDigNotas, bool roundResults) {
    data_ = data;
    result_ = result;
    // Every refill replaces all items, and the row count follows the line count, so rows from a
    // longer previous load are dropped.
    list_->setRowCount(int(data.lines.size()));
    for (int r = 0; r < data.lines.size(); ++r) {
        const TranscriptLine& l = data.lines.at(r);
        const QString cells[] = {
            l.disciplinah,
            WholeText(l.ch),
            GradeText(l.m[0]),
            GradeText(l.m[1]),
            GradeText(l.m[2]),
            GradeText(l.m[3]),
            l.resultado ? ShownResult(*l.resultado, qtDigNotas, roundResults).format(GradeDecimals(qtDigNotas))
                        : QString(),
            l.letra,
            WholeText(l.frequencia),
        };
        const QColor colour = GroupColour(l.tipo);
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Numeric columns are right-aligned; the discipline (0) and the letter (7) stay left.
            if (c > 0 && c != 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (colour.isValid()) item->setForeground(colour);
            list_->setItem(r, c, item);
        }
    }
    school_->setText(data.school.present ? data.school.colegio : QString());
    word_->setText(result.status);
    // Exclusivity is switched off around setChecked, because with it on a checked radio cannot be
    // cleared; this lets every button end unchecked when the status is empty or matches no word.
    for (QRadioButton* rb : results_) {
        rb->setAutoExclusive(false);
        rb->setChecked(rb->property("stored").toString() == result.status && !result.status.isEmpty());
        rb->setAutoExclusive(true);
    }
    workload_->setText(WholeText(result.cargahoraria));
    // savedWorkload_ mirrors the text last shown from or written to the database, and workloadLeft
    // compares against it to skip unchanged input.
    savedWorkload_ = workload_->text();
    // Row 0 is made current whenever there are lines; showLineDetails then fills the year, or
    // clears it for an empty slot.
    if (!data.lines.isEmpty()) list_->setCurrentCell(0, 0);
    showLineDetails();
}

void TranscriptSlotPage::showLineDetails() {
    const int r = currentRow();
    // A line without a year (0, NULL) shows none.
    const int year = r >= 0 && r < data_.lines.size() ? data_.lines.at(r).anoletivo : 0;
    year_->setText(year != 0 ? QString::number(year) : QString());
}

// Returns -1 only when the slot has no lines; if lines exist but the table has no current row, row
// 0 is reported, the row display selects.
int TranscriptSlotPage::currentRow() const {
    return data_.lines.isEmpty() ? -1 : qMax(0, list_->currentRow());
}

void TranscriptSlotPage::setCurrentRow(int row) {
    if (row >= 0 && row < data_.lines.size()) list_->setCurrentCell(row, 0);
}

// With no line the selection carries this year and school 0, so a child window opened on an empty
// slot still has a year.
TranscriptSelection TranscriptSlotPage::selection() const {
    TranscriptSelection s;
    s.slot = slot_;
    s.seriehistorico = SlotAt(slot_).serie;
    s.grauhistorico = SlotAt(slot_).grau;
    s.codcli = window_->studentCode();
    s.slotLines = data_.lines;
    const int r = currentRow();
    if (r >= 0) {
        s.line = data_.lines.at(r);
        s.anoletivo = s.line.anoletivo;
        s.codcolegio = s.line.codcolegio;
    } else {
        s.anoletivo = Clock::today().year();
        s.codcolegio = 0;
    }
    return s;
}

// The database is written first; the label and buttons change only after it succeeds, so a failed
// write leaves the old word showing.
void TranscriptSlotPage::chooseResult(const QString& stored) {
    try {
        SetSlotStatus(db::Database::main(), result_.codhistaux, stored);
        result_.status = stored;
        word_->setText(stored);
        if (stored.isEmpty())
            for (QRadioButton* rb : results_) {
                rb->setAutoExclusive(false);
                rb->setChecked(false);
                rb->setAutoExclusive(true);
            }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window_);
    }
}

void TranscriptSlotPage::saveWorkload() {
    ui::RunEditingStep(workload_, [this] { workloadLeft(); });
}

// Traced: blank text with saved "" returns at once; blank with saved "0" becomes "0", matches and
// only redisplays; "12" with saved "10" writes 12; "abc", "-5" or "100000" warns and restores the
// saved text.
void TranscriptSlotPage::workloadLeft() {
    QString text = workload_->text().trimmed();
    if (text == savedWorkload_) return;  // as shown: a slot without a workload keeps none
    if (text.isEmpty()) text = QStringLiteral("0");
    if (text == savedWorkload_) {
        workload_->setText(text);
        return;
    }
    bool ok = false;
    const int hours = text.toInt(&ok);
    if (!ok || hours < 0 || hours > 99999) {
        ui::Dialogs::warn(QStringLiteral("A carga horária deve ser um número inteiro de horas (0 a 99999); \"%1\" não "
                                         "foi gravada.")
                              .arg(text),
                          ui::Dialogs::attention(), window_);
        workload_->setText(savedWorkload_);
        return;
    }
    try {
        // The box and savedWorkload_ change only after the write succeeds; on a DbError the typed
        // text stays in the box and is tried again next time editing ends.
        SetSlotWorkload(db::Database::main(), result_.codhistaux, hours);
        result_.cargahoraria = hours;
        savedWorkload_ = QString::number(hours);
        workload_->setText(savedWorkload_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window_);
    }
}

// handed_ is set for the whole openWindow call and reset as soon as it returns, so
// transcriptSelection falls back to the current tab afterwards.
void TranscriptSlotPage::openChild(const QString& windowClass, const TranscriptSelection& selection) {
    window_->handed_ = selection;
    ui::ActionRegistry::openWindow(windowClass, window_);
    window_->handed_.reset();
}

void TranscriptSlotPage::editLine() {
    // With no lines there is nothing to edit and the command does nothing.
    if (data_.lines.isEmpty()) return;
    openChild(QStringLiteral("TfrmManutencaoNotasHistorico"), selection());
}

void TranscriptSlotPage::addDiscipline() {
    if (!ui::Dialogs::ask(QStringLiteral("Deseja incluir uma ou mais disciplinas ao Histórico?"),
                          ui::Dialogs::attention(), window_))
        return;
    openChild(QStringLiteral("TfrmInclusaoDisciplina"), selection());
}

void TranscriptSlotPage::deleteLine() {
    if (data_.lines.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não há disciplinas para ser excluída."), ui::Dialogs::attention(), window_);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir esta disciplina?"), ui::Dialogs::attention(), window_)) return;
    try {
        // currentRow is at least 0 here, since an empty slot returned above.
        DeleteLine(db::Database::main(), data_.lines.at(currentRow()).codhistorico);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window_);
        return;
    }
    // The whole transcript reloads, not only this page, and each page is put back on its row where
    // that row still exists.
    window_->refreshTranscript();
}

void TranscriptSlotPage::openRemarks() { openChild(QStringLiteral("TfrmObsHistorico"), selection()); }

void TranscriptSlotPage::openOwed() {
    if (!ui::Dialogs::ask(QStringLiteral("Deseja lançar dependências do Histórico?"), ui::Dialogs::attention(),
                          window_))
        return;
    openChild(QStringLiteral("TfrmCadastroDependencias"), selection());
}

void TranscriptSlotPage::openReportCard() {
    const QString none = QStringLiteral("Não há boletim para este aluno(a).");
    const int r = currentRow();
    // A line without a student code or a year has no report card; this gives the same message as
    // when CardClass finds no class.
    if (r < 0 || data_.lines.at(r).codcli == 0 || data_.lines.at(r).anoletivo == 0) {
        ui::Dialogs::info(none, ui::Dialogs::attention(), window_);
        return;
    }
    TranscriptSelection s = selection();
    // The card is looked up for the student of the line rather than for the window's student.
    s.codcli = s.line.codcli;
    try {
        const auto codturma = CardClass(db::Database::main(), s.line.codcli, s.line.anoletivo);
        if (!codturma) {
            ui::Dialogs::info(none, ui::Dialogs::attention(), window_);
            return;
        }
        s.codturma = *codturma;
        s.cardYear = s.line.anoletivo;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window_);
        return;
    }
    openChild(QStringLiteral("TfrmConsultaBoletim"), s);
}

}  // namespace tessaly::transcripts
