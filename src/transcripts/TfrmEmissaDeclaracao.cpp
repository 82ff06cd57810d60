/*
 * Issues school declarations. On the left, a year box and a name search feed a list of that year's
 * enrolments with status Cursando, Aprovado or Transferido. Opening a row (double-click, Enter or
 * the context menu) fills the right-hand panel from the row, the student's record and the year's
 * settled receivables, and locks the search side. The kind radios pick one of the nine
 * declarations, and the tax kinds and the ex-student kind show their extra boxes. "Imprimir" turns
 * the panel into a `DeclarationInput` and previews a layout. "Fechar" writes back the edited
 * names, unlocks the search and reloads the list.
 */
#include "transcripts/TfrmEmissaDeclaracao.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "grades/GradeWords.h"
#include "print/PrintSink.h"
#include "shell/ProgramStart.h"
#include "shell/SchoolSettings.h"
#include "transcripts/Declarations.h"
#include "transcripts/StudentCorrections.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::transcripts {

namespace {
// Shown both when the year box is left holding an unusable year and when a panel is opened while
// the list has no valid year.
const QString kYearMessage = QStringLiteral("Informe o ano letivo com quatro dígitos.");
}  // namespace

TfrmEmissaDeclaracao::TfrmEmissaDeclaracao(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmEmissaDeclaracao"));
    setWindowTitle(QStringLiteral("Emissão de Declaração"));
    resize(1100, 640);
    addTitle(QStringLiteral("Emissão de Declaração"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // Leaving drops the name corrections of an open panel: nothing is written.
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* outer = new QHBoxLayout(workArea());
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    edtAno_ = new QLineEdit(workArea());
    edtAno_->setObjectName(QStringLiteral("edtAno"));
    edtAno_->setMaxLength(4);
    edtAno_->setFixedWidth(60);
    // Starting at the current year lets the constructor's `refreshList` fill the list at once.
    edtAno_->setText(QString::number(Clock::today().year()));
    search->addWidget(edtAno_);
    search->addSpacing(12);
    search->addWidget(new QLabel(QStringLiteral("Digite o nome do aluno:"), workArea()));
    edt_ = new QLineEdit(workArea());
    edt_->setObjectName(QStringLiteral("edt"));
    search->addWidget(edt_, 1);
    left->addLayout(search);

    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->setProperty("tessalyEnterPasses", true);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* printItem = new QAction(QStringLiteral("Imprimir Declaração"), grid_);
    printItem->setObjectName(QStringLiteral("ImprimirDeclarao1"));
    grid_->addAction(printItem);
    connect(printItem, &QAction::triggered, this, [this] { openPanel(); });
    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("Código"), QStringLiteral("Aluno"), QStringLiteral("Matrícula"),
                        QStringLiteral("Dt Matrícula"), QStringLiteral("Série"), QStringLiteral("Grau")});
    grid_->setModel(model_);
    grid_->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00000"), grid_));
    grid_->setItemDelegateForColumn(2, new ui::CodeDelegate(QStringLiteral("00"), grid_));
    left->addWidget(grid_, 1);
    connect(grid_, &QTableView::doubleClicked, this, [this] { openPanel(); });

    panel_ = new QGroupBox(QStringLiteral("DADOS DO ALUNO"), workArea());
    panel_->setObjectName(QStringLiteral("Panel3"));
    panel_->setFixedWidth(520);
    auto* form = new QGridLayout(panel_);
    edtAluno_ = addField(form, 0, 0, QStringLiteral("Aluno(a):"), "edtAluno");
    edtMae_ = addField(form, 1, 0, QStringLiteral("Mãe:"), "edtMae");
    edtPai_ = addField(form, 2, 0, QStringLiteral("Pai:"), "edtPai");
    edtResponsavel_ = addField(form, 3, 0, QStringLiteral("Responsável:"), "edtResponsavel");
    edtSerie_ = addField(form, 4, 0, QStringLiteral("Série:"), "edtSerie");
    edtNivel_ = addField(form, 5, 0, QStringLiteral("Nível:"), "edtNivel");
    // Level and school year come from the chosen row and are read-only; the series stays editable
    // and is printed as typed.
    edtNivel_->setEnabled(false);
    edtAnoLetivo_ = addField(form, 6, 0, QStringLiteral("Ano Letivo:"), "edtAnoLetivo");
    edtAnoLetivo_->setEnabled(false);
    edtCPF_ = addField(form, 7, 0, QStringLiteral("CPF:"), "edtCPF");
    // The mask keeps its separator characters in the text even when no digit is typed, which
    // `printDeclaration` has to allow for.
    edtCPF_->setInputMask(ui::EditMask(QStringLiteral("999.999.999-99;1;_")).inputMask());
    for (QLineEdit* e : {edtAluno_, edtMae_, edtPai_, edtResponsavel_, edtSerie_}) ui::TypeInUpperCase(e);
    // The student's name and parents go back to the student's row: no more characters than its columns.
    for (QLineEdit* e : {edtAluno_, edtMae_, edtPai_}) ui::LimitCharacters(e, 80);

    auto* group = new QGroupBox(QStringLiteral("Tipo:"), panel_);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QVBoxLayout(group);
    radios->setSpacing(2);
    kinds_ = new QButtonGroup(this);
    // Each radio's id is its kind number, so `checkedId` maps directly onto `DeclarationKind` and
    // `DeclarationCaption` supplies the captions in the same order.
    for (int k = 0; k < kDeclarationKinds; ++k) {
        auto* radio = new QRadioButton(DeclarationCaption(k), group);
        radio->setObjectName(QStringLiteral("rbTipo%1").arg(k));
        kinds_->addButton(radio, k);
        radios->addWidget(radio);
    }
    kinds_->button(Estudante)->setChecked(true);
    connect(kinds_, &QButtonGroup::idClicked, this, [this] { kindChanged(); });
    form->addWidget(group, 8, 0, 1, 2);

    edtDisciplinas_ = addField(form, 9, 0, QStringLiteral("Disciplinas:"), "edtDisciplinas");
    edtDisciplinas_->setToolTip(QStringLiteral("Informe as disciplinas que o aluno ficou reprovado."));
    edtValor_ = addField(form, 10, 0, QStringLiteral("Valor:"), "edtValor");
    // The "Valor:" caption is taken from the cell where `addField` put it, so it can be hidden and
    // shown together with its box.
    lblValor_ = qobject_cast<QLabel*>(form->itemAtPosition(10, 0)->widget());
    lblValor_->setVisible(false);
    edtValor_->setVisible(false);
    lblComplemento_ = new QLabel(QStringLiteral("Complemento Declação de Ex-Aluno"), panel_);
    mmComplemento_ = new QPlainTextEdit(panel_);
    mmComplemento_->setObjectName(QStringLiteral("mmComplemento"));
    mmComplemento_->setFixedHeight(60);
    form->addWidget(lblComplemento_, 11, 0, 1, 2);
    form->addWidget(mmComplemento_, 12, 0, 1, 2);
    lblComplemento_->setVisible(false);
    mmComplemento_->setVisible(false);

    auto* actions = new QHBoxLayout;
    auto* btnImprimir = new QPushButton(QStringLiteral("Imprimir"), panel_);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    auto* btnFechar = new QPushButton(QStringLiteral("Fechar"), panel_);
    btnFechar->setObjectName(QStringLiteral("Button1"));
    actions->addStretch(1);
    actions->addWidget(btnImprimir);
    actions->addWidget(btnFechar);
    form->addLayout(actions, 13, 0, 1, 2);
    form->setRowStretch(14, 1);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { printDeclaration(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { closePanel(); });
    outer->addWidget(panel_);
    panel_->setVisible(false);

    ui::TypeInUpperCase(edt_);
    // Each typed change of the name reruns the list query.
    ui::FollowText(edt_, [this] { refreshList(); }, ui::FollowedSearch::Changes::Typed);
    // One year serves the list and the panel: a new year reads the list anew.
    ui::FollowText(edtAno_, [this] { refreshList(); }, ui::FollowedSearch::Changes::Typed);
    // Only warns here: for an unusable year, `refreshList` has already emptied the list and
    // cleared `listYear_`.
    ui::OnEditingFinished(edtAno_, this, [this] {
        if (!DeclarationYear(edtAno_->text(), Clock::today())) ui::Dialogs::warn(kYearMessage, ui::Dialogs::attention(), this);
    });
    refreshList();
    edt_->setFocus();
}

// Puts a caption in the given column and its edit box in the next one, both inside the panel, with
// the caption as the box's buddy.
QLineEdit* TfrmEmissaDeclaracao::addField(QGridLayout* grid, int row, int column, const QString& caption,
                                          const char* name) {
    auto* label = new QLabel(caption, panel_);
    auto* edit = new QLineEdit(panel_);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

// With an unusable year the list is closed and `listYear_` set to 0, which `openPanel` refuses.
// Otherwise the name matches anywhere, so typing "SIL" searches for "%SIL%". `listYear_` records
// the year the list was read for.
void TfrmEmissaDeclaracao::refreshList() {
    const std::optional<int> year = DeclarationYear(edtAno_->text(), Clock::today());
    if (!year) {
        model_->close();
        listYear_ = 0;
        return;
    }
    try {
        model_->load(QStringLiteral(
                         "select cadcliente.codcli, cadcliente.cliente, cadmatricula.codmatricula, "
                         "cadmatricula.dtmatricula, cadturmas.seriehistorico, cadturmas.grauhistorico, "
                         "cadcliente.resp_end, cadcliente.resp_nacionalidade, cadcliente.resp_cpf, cadcliente.resp_rg, "
                         "cadcliente.Resp_EstCivil, cadcliente.mae, cadcliente.pai, cadmatricula.periodoletivo, "
                         "cadturmas.turma, cadcliente.reponsavel "
                         "from cadcliente, cadmatricula, cadturmas "
                         "where cadcliente.codcli = cadmatricula.codcli and cadturmas.codturmas = cadmatricula.codturma "
                         "and cadmatricula.status in ('Cursando', 'Aprovado', 'Transferido') "
                         "and cadcliente.cliente like :nome and cadmatricula.periodoletivo = :ano "
                         "order by cadcliente.cliente"),
                     {{"nome", "%" + LikeLiteral(edt_->text()) + "%"}, {"ano", *year}});
        listYear_ = *year;
        // Columns from 6 on (responsible person's data, parents, school year, class, responsible's
        // name) stay in the model for the panel and the print, but are hidden from the list.
        for (int c = 6; c < model_->columnCount(); ++c) grid_->setColumnHidden(c, true);
        // The name takes what the other columns leave, also when the student panel narrows the list.
        for (int c = 0; c < 6; ++c)
            grid_->horizontalHeader()->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        // Selecting the first row gives Enter and the context menu a current row to open.
        if (model_->rowCount() > 0) grid_->selectRow(0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmEmissaDeclaracao::rowCount() const { return model_->rowCount(); }
void TfrmEmissaDeclaracao::setCurrentRow(int row) { grid_->selectRow(row); }
// `isHidden` reports the panel's own hidden flag, so the answer is right even before the window
// itself is shown.
bool TfrmEmissaDeclaracao::panelOpen() const { return !panel_->isHidden(); }
int TfrmEmissaDeclaracao::kind() const { return kinds_->checkedId(); }

// Returns false without changes when a panel is already open, no row is current or the list has no
// valid year.
bool TfrmEmissaDeclaracao::openPanel() {
    if (panelOpen()) return false;
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid()) return false;
    if (listYear_ == 0) {
        ui::Dialogs::warn(kYearMessage, ui::Dialogs::attention(), this);
        return false;
    }
    db::Database& db = db::Database::main();
    const db::Row row = model_->rowAt(at.row());
    const int codcli = row.value("codcli").toInt();
    try {
        // Grade entry writes the situation words with or without accents: compare them as words.
        bool blocked = false;
        // Approval is blocked when any of the student's grade rows in the list year carries the
        // recovery or failed situation.
        for (const db::Row& r : db.rows(QStringLiteral("select distinct situacao from notas "
                                                       "where codcli = :c and codperiodo = :ano"),
                                        {{"c", codcli}, {"ano", listYear_}})) {
            const QString word = r.value("situacao").toString();
            if (grades::SameWord(word, grades::words::Recuperacao) || grades::SameWord(word, grades::words::Reprovado))
                blocked = true;
        }
        // Names are re-read from `cadcliente` instead of the list row, so the panel starts from
        // the stored values.
        const auto student = db.first(QStringLiteral("select cliente, mae, pai from cadcliente where codcli = :c"),
                                      {{"c", codcli}});
        // The student was removed after the list was read, so the list is reread and the panel
        // stays closed.
        if (!student) {
            ui::Dialogs::warn(QStringLiteral("O aluno não está mais cadastrado."), ui::Dialogs::attention(), this);
            refreshList();
            return false;
        }
        // Sums the net value of the student's receivables settled within the list year, from 1
        // January inclusive to 1 January of the next year exclusive; for 2024 that is 2024-01-01
        // up to but not including 2025-01-01. With no rows, `ifnull` gives 0.
        const Money expense = Money::fromVariant(
            db.scalar(QStringLiteral("select ifnull(sum(vlliq), 0) from contasreceber "
                                     "where dtquitacao >= :inicio and dtquitacao < :fim and codcli = :c"),
                      {{"inicio", QDate(listYear_, 1, 1)}, {"fim", QDate(listYear_ + 1, 1, 1)}, {"c", codcli}}));

        // The row is kept so printing and closing use the same enrolment the panel was filled
        // from.
        row_ = row;
        edtDisciplinas_->clear();
        // The approval kind is enabled again for a student who is not blocked. If it was the
        // checked kind for a blocked student, the choice falls back to Estudante.
        kinds_->button(Aprovacao)->setEnabled(!blocked);
        if (blocked && kind() == Aprovacao) kinds_->button(Estudante)->setChecked(true);
        // The names show in capitals; "Fechar" writes back only those the user changed.
        ui::ShowText(edtAluno_, student->value("cliente").toString());
        ui::ShowText(edtMae_, student->value("mae").toString());
        ui::ShowText(edtPai_, student->value("pai").toString());
        edtResponsavel_->setText(row.value("reponsavel").toString());
        edtCPF_->setText(row.value("resp_cpf").toString());
        edtValor_->setText(expense.format());
        edtAnoLetivo_->setText(row.value("periodoletivo").toString());
        // The class's series and level in words; none when the class holds none (NULL) or one no word names.
        const QVariant level = row.value("grauhistorico"), series = row.value("seriehistorico");
        // A NULL level or series, or one that `LevelText`/`SeriesText` do not name, leaves the box
        // empty instead of keeping the previous student's text.
        edtNivel_->setText(level.isNull() ? QString() : LevelText(level.toInt()).value_or(QString()));
        edtSerie_->setText(series.isNull()
                               ? QString()
                               : SeriesText(series.toInt(), row.value("turma").toString()).value_or(QString()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // Locking the list, name and year keeps `row_` and `listYear_` matching the open panel until
    // "Fechar".
    panel_->setVisible(true);
    grid_->setEnabled(false);
    edt_->setEnabled(false);
    edtAno_->setEnabled(false);
    // Applies the box visibility for whatever kind is still checked from an earlier panel.
    kindChanged();
    edtAluno_->setFocus();
    return true;
}

// A disabled kind (approval for a blocked student) is not checked, but the visibility update still
// runs for the kind that stays checked.
void TfrmEmissaDeclaracao::chooseKind(int k) {
    if (QAbstractButton* b = kinds_->button(k); b && b->isEnabled()) b->setChecked(true);
    kindChanged();
}

void TfrmEmissaDeclaracao::kindChanged() {
    const int k = kind();
    // Kinds 0..3 hide the amount box and the three tax kinds show it; Quitacao and ExAluno match
    // neither branch and leave it as it was.
    if (k >= Estudante && k <= Transferencia) {
        lblValor_->setVisible(false);
        edtValor_->setVisible(false);
    } else if (IsTaxKind(k)) {
        lblValor_->setVisible(true);
        edtValor_->setVisible(true);
    }
    lblComplemento_->setVisible(k == ExAluno);
    mmComplemento_->setVisible(k == ExAluno);
}

// Returns false with nothing printed when no panel is open, the amount is refused or the database
// fails. Series code and enrolment come from `row_`; everything else is read from the panel as it
// stands.
bool TfrmEmissaDeclaracao::printDeclaration() {
    if (!panelOpen()) return false;
    const int k = kind();
    DeclarationInput in;
    in.aluno = edtAluno_->text();
    in.pai = edtPai_->text();
    in.mae = edtMae_->text();
    in.anoletivo = edtAnoLetivo_->text();
    in.serie = edtSerie_->text();
    in.nivel = edtNivel_->text();
    in.seriehistorico = row_.value("seriehistorico").toInt();
    in.codmatricula = row_.value("codmatricula").toInt();
    in.disciplinas = edtDisciplinas_->text();
    in.responsavel = edtResponsavel_->text();
    const QString cpf = edtCPF_->text();
    // Any digit keeps the whole masked text, separators included.
    const bool anyDigit = std::any_of(cpf.begin(), cpf.end(), [](QChar ch) { return ch.isDigit(); });
    in.cpf = anyDigit ? cpf : QString();  // an empty masked box prints nothing, not its literals
    in.complemento = mmComplemento_->toPlainText();
    // The amount is parsed only for tax kinds; other kinds leave `valor` at its default.
    if (IsTaxKind(k)) {
        const auto amount = ParseDeclarationAmount(edtValor_->text());
        if (!amount) {
            ui::Dialogs::warn(QStringLiteral("Valor inválido. Informe o valor como 2.500,75."), ui::Dialogs::attention(), this);
            edtValor_->setFocus();
            return false;
        }
        in.valor = *amount;
    }
    try {
        db::Database& db = db::Database::main();
        // Takes the first `cadempresa` row; with none, the empty row leaves every company field
        // and the logo path blank.
        const db::Row c = db.first(QStringLiteral(
                                       "select e.fantasia, e.mensagem, e.endereco, e.numero, e.bairro, e.cidade, e.uf, "
                                       "e.telefone, e.telefone2, e.cnpj, e.cep, e.logotipo from cadempresa e limit 1"))
                              .value_or(db::Row{});
        DeclarationCompany company;
        company.fantasia = c.value("fantasia").toString();
        company.mensagem = c.value("mensagem").toString();
        company.endereco = c.value("endereco").toString();
        company.numero = c.value("numero").toString();
        company.bairro = c.value("bairro").toString();
        company.cidade = c.value("cidade").toString();
        company.uf = c.value("uf").toString();
        company.telefone = c.value("telefone").toString();
        company.telefone2 = c.value("telefone2").toString();
        company.cnpj = c.value("cnpj").toString();
        company.cep = c.value("cep").toString();
        company.logo = print::PageReport::loadPicture(
            shell::PhotoFilePath(shell::PhotoFolder(db), c.value("logotipo").toString()));
        std::unique_ptr<print::PageReport> report;
        // The discharge kind uses the A5 layout only when the school setting is on, and it is
        // dated by the list year; every other case uses the A4 layout with today's date.
        if (k == Quitacao && shell::SchoolSettings::read(db).declaracaoQuitacaoExterna) {
            DischargeParty party{row_.value("resp_nacionalidade").toString(), row_.value("Resp_EstCivil").toString(),
                                 row_.value("resp_rg").toString(), row_.value("resp_cpf").toString(),
                                 row_.value("resp_end").toString()};
            report = DischargeLayout(in, party, company, listYear_);
        } else {
            report = DeclarationLayout(k, in, company, Clock::today());
        }
        // The report lives only in this function; the preview runs while `report` still owns it.
        print::Preview(*report);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

// Sends only the names edited since the panel showed them. A return of 0 means the student's row
// is gone, and then the panel stays open and nothing is unlocked.
void TfrmEmissaDeclaracao::closePanel() {
    if (!panelOpen()) return;
    try {
        const auto changed = [](const QLineEdit* e) {
            return ui::EditedSinceShown(e) ? std::optional<QString>(e->text()) : std::nullopt;
        };
        if (SaveDeclarationStudent(db::Database::main(), row_.value("codcli").toInt(),
                                   {changed(edtAluno_), changed(edtMae_), changed(edtPai_)}) == 0) {
            // Deleted at another workstation: the panel stays open with the names as typed.
            ui::Dialogs::warn(ui::Dialogs::deletedMeanwhile(), ui::Dialogs::attention(), this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    panel_->setVisible(false);
    grid_->setEnabled(true);
    edt_->setEnabled(true);
    edtAno_->setEnabled(true);
    // The selection is restored by position after the reread, so it lands on whichever row now
    // sits at that index.
    const int current = grid_->currentIndex().row();
    refreshList();
    if (current >= 0 && current < model_->rowCount()) grid_->selectRow(current);
    grid_->setFocus();
}

// Enter on the list opens the panel, and Down in the name box moves focus into the list; any other
// key returns false for the default handling.
bool TfrmEmissaDeclaracao::handleKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid_->hasFocus()) {
        openPanel();
        return true;
    }
    if (event->key() == Qt::Key_Down && edt_->hasFocus()) {
        grid_->setFocus();
        return true;
    }
    return false;
}

}  // namespace tessaly::transcripts
