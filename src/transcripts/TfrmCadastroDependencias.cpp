/*
 * Builds the "Cadastro de Dependências" window for one transcript slot. It shows a header with
 * series, year, grade level and student name, then an entry group with a school code field, the
 * chosen discipline's name and a grade box. Beside it are the list of every history discipline and
 * the list of disciplines the slot owes, read from `caddependencia`. Picking a row in the
 * discipline list fills the discipline label. "Incluir" checks the grade, gathers school,
 * discipline and grade into an `OwedEntry` for `AddOwedDiscipline`, then reloads the owed list.
 * The owed list's context menu deletes through `DeleteOwedDiscipline`, and closing asks the host
 * to refresh its transcript.
 */
#include "transcripts/TfrmCadastroDependencias.h"

#include "transcripts/TranscriptGradeFields.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::transcripts {

// `ctx_` carries the student, series, grade level, year and school that every query and insert of
// this window uses; `codhistorico_` is only copied into each new `OwedEntry`.
TfrmCadastroDependencias::TfrmCadastroDependencias(const TranscriptSelection& selection, TranscriptHost* host,
                                                   QWidget* parent)
    : BaseWindow(parent), ctx_(SlotContextOf(selection)), codhistorico_(selection.codhistorico()), host_(host) {
    setObjectName(QStringLiteral("frmCadastroDependencias"));
    setWindowTitle(QStringLiteral("Cadastro de Dependências"));
    resize(1000, 640);
    addTitle(QStringLiteral("Cadastro de Dependências"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Incluir"), QStringLiteral("btnIncluir")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmCadastroDependencias::btnIncluirClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmCadastroDependencias::reject);

    db::Database& db = db::Database::main();
    // The pass grade is read once, from the first row of `cadparametos`, and `owedColour` compares
    // against this copy, so a changed parameter shows only in a window opened afterwards.
    passGrade_ = Fixed4::fromVariant(db.scalar(QStringLiteral("select mediabimestre from cadparametos limit 1")));

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QGridLayout;
    // With no host the "Aluno(a)" value is left blank; every other header value comes from the
    // slot context.
    const QString name = host ? host->studentName() : QString();
    const struct {
        const char* caption;
        QString value;
    } header[] = {{"Série.......:", QStringLiteral("%1º").arg(ctx_.seriehistorico)},
                  {"Ano Letivo:", QString::number(ctx_.anoletivo)},
                  {"Grau........:", QStringLiteral("%1º").arg(ctx_.grauhistorico)},
                  {"Aluno(a)..:", name}};
    // Lays the four caption/value pairs out two per row: k=0 goes to row 0, columns 0-1; k=1 to
    // row 0, columns 2-3; k=2 to row 1, columns 0-1; k=3 to row 1, columns 2-3. Stretching column
    // 3 gives the spare width to the right-hand values.
    for (int k = 0; k < 4; ++k) {
        head->addWidget(new QLabel(QString::fromUtf8(header[k].caption), workArea()), k / 2, (k % 2) * 2);
        head->addWidget(TranscriptValueLabel(workArea(), {}, header[k].value), k / 2, (k % 2) * 2 + 1);
    }
    head->setColumnStretch(3, 1);
    layout->addLayout(head);

    auto* entry = new QGroupBox(workArea());
    auto* el = new QFormLayout(entry);
    school_ = new ui::CodeField(entry);
    school_->edit()->setObjectName(QStringLiteral("edtCodColegio"));
    school_->description()->setObjectName(QStringLiteral("edtColegio"));
    school_->setLookup(QStringLiteral("select * from cadcolegio where codcolegio = :codigo"), QStringLiteral("colegio"));
    school_->setNotFoundQuestion(QStringLiteral("Não foi encontrado esse colégio. Deseja procurar em uma lista agora?"));
    school_->setPickerFactory(&NewSchoolPicker);
    school_->setCode(ctx_.codcolegio, ui::CodeField::Check::Quiet);
    el->addRow(QStringLiteral("Colégio:"), school_);
    disciplineLabel_ = new QLabel(entry);
    disciplineLabel_->setObjectName(QStringLiteral("lblDisciplina"));
    el->addRow(QStringLiteral("Disciplina:"), disciplineLabel_);
    grade_ = new QLineEdit(QStringLiteral("0"), entry);
    grade_->setObjectName(QStringLiteral("edtNota"));
    grade_->setMaximumWidth(90);
    grade_->setAlignment(Qt::AlignRight);
    el->addRow(QStringLiteral("Nota:"), grade_);
    // Leaving the grade box runs the same check "Incluir" runs, so the box always holds either a
    // normalised grade or the last accepted one.
    ui::OnEditingFinished(grade_, this, [this] { edtNotaExit(); });

    auto* lists = new QHBoxLayout;
    disciplines_ = new QTableView(workArea());
    disciplines_->setObjectName(QStringLiteral("DBGridDisciplinas"));
    ui::SetupGrid(disciplines_);
    disciplineModel_ = new ui::QueryModel(this);
    disciplineModel_->setHeaders({QString(), QStringLiteral("Disciplina"), QStringLiteral("Tipo")});
    disciplines_->setModel(disciplineModel_);
    // Loads every history discipline by name. Column 0 holds `coddisciplinah`, which is hidden but
    // still read by name in `btnIncluirClick` and `pickDiscipline`.
    disciplineModel_->load(
        QStringLiteral("select coddisciplinah, disciplinah, tipo from caddisciplinahistorico order by disciplinah"));
    disciplines_->setColumnHidden(0, true);
    disciplines_->setColumnWidth(1, 260);
    // The label only mirrors the current row for the user; `btnIncluirClick` takes the discipline
    // code from the list's current index, not from this label.
    connect(disciplines_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                disciplineLabel_->setText(disciplineModel_->value(current.row(), QStringLiteral("disciplinah")).toString());
            });
    auto* left = new QVBoxLayout;
    left->addWidget(entry);
    left->addWidget(disciplines_, 1);
    lists->addLayout(left, 1);

    auto* owedBox = new QGroupBox(QStringLiteral("Relação de Dependencias"), workArea());
    auto* ol = new QVBoxLayout(owedBox);
    owed_ = new QTableView(owedBox);
    owed_->setObjectName(QStringLiteral("DBGridDependencias"));
    ui::SetupGrid(owed_);
    owedModel_ = new ui::QueryModel(this);
    owedModel_->setHeaders({QString(), QStringLiteral("Disciplina"), QStringLiteral("Nota")});
    owed_->setModel(owedModel_);
    ol->addWidget(owed_);
    lists->addWidget(owedBox, 1);
    layout->addLayout(lists, 1);
    // The owed list is loaded before its hidden column, widths and delegate are set, so those
    // settings apply to the columns the load brings.
    loadOwed();
    owed_->setColumnHidden(0, true);
    owed_->setColumnWidth(1, 300);
    owed_->setItemDelegateForColumn(2, new ui::MoneyDelegate(owed_));
    // Colours are asked per row through `owedColour`, so they follow each reload of the owed list
    // without extra code.
    ui::SetRowColours(owed_, {{}, [this](const QModelIndex& index) { return owedColour(index.row()); }});
    owed_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owed_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* a = menu.addAction(QStringLiteral("Excluir Nota"), this, &TfrmCadastroDependencias::excluirNotaClick);
        // "Excluir Nota" is greyed out on an empty list; with rows but no current row it stays
        // enabled and `excluirNotaClick` returns without asking.
        a->setEnabled(owedModel_->rowCount() > 0);
        menu.exec(owed_->viewport()->mapToGlobal(at));
    });
}

// A NULL grade keeps the default colour, and only a grade strictly below the pass grade turns red.
// With a pass grade of 7, a grade of 6.5 is red and a grade of 7 is not.
QColor TfrmCadastroDependencias::owedColour(int row) const {
    const QVariant nota = owedModel_->value(row, QStringLiteral("nota"));
    if (nota.isNull()) return {};
    return Fixed4::fromVariant(nota) < passGrade_ ? QColor(Qt::red) : QColor();
}

// Reads the student's owed disciplines for the slot's series and grade level (the year and
// `codhistorico` are not part of the filter), ordered by discipline name and then by insertion
// code. `fetchAll` brings every row in, so `rowCount` covers the whole list. A database error is
// shown and the window stays open.
void TfrmCadastroDependencias::loadOwed() {
    try {
        owedModel_->load(QStringLiteral("select p.coddependencia, h.disciplinah, p.nota from caddependencia p "
                                        "join caddisciplinahistorico h on h.coddisciplinah = p.coddisciplinah "
                                        "where p.codcli = :c and p.seriehistorico = :s and p.grauhistorico = :g "
                                        "order by h.disciplinah, p.coddependencia"),
                         {{QStringLiteral("c"), ctx_.codcli},
                          {QStringLiteral("s"), ctx_.seriehistorico},
                          {QStringLiteral("g"), ctx_.grauhistorico}});
        owedModel_->fetchAll();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// Fetches all rows first so the search also covers rows the view has not loaded yet. It selects
// the visible name cell of the first row whose code matches, and returns false with the selection
// unchanged when no row matches.
bool TfrmCadastroDependencias::pickDiscipline(int coddisciplinah) {
    disciplineModel_->fetchAll();
    for (int r = 0; r < disciplineModel_->rowCount(); ++r)
        if (disciplineModel_->value(r, QStringLiteral("coddisciplinah")).toInt() == coddisciplinah) {
            disciplines_->setCurrentIndex(disciplineModel_->index(r, 1));
            return true;
        }
    return false;
}

// On a refused grade the box gets back the last accepted text (initially "0") and the user sees
// the parser's message. On success the text is rewritten in plain form, so later reads of the box
// parse to the same value.
bool TfrmCadastroDependencias::edtNotaExit() {
    QString message;
    const auto v = TranscriptGrade(grade_->text(), &message);
    if (!v) {
        grade_->setText(acceptedGrade_);
        ui::Dialogs::warn(message, ui::Dialogs::attention(), this);
        return false;
    }
    acceptedGrade_ = PlainGrade(*v);
    grade_->setText(acceptedGrade_);
    return true;
}

void TfrmCadastroDependencias::btnIncluirClick() {
    // A grade that fails the check stops the insert before anything is read from the other fields.
    if (!ui::RunEditingStep(grade_, [this] { return edtNotaExit(); })) return;
    OwedEntry entry;
    // The box was just rewritten from an accepted grade, so this parse yields a value.
    entry.nota = *TranscriptGrade(grade_->text());
    entry.codhistorico = codhistorico_;
    const QModelIndex current = disciplines_->currentIndex();
    // When no discipline row is current, the code sent is 0.
    entry.coddisciplinah =
        current.isValid() ? disciplineModel_->value(current.row(), QStringLiteral("coddisciplinah")).toInt() : 0;
    bool ok = false;
    // The code is trimmed before conversion, so " 7 " gives 7; a blank or non-numeric code such as
    // "12a" is sent as -1.
    entry.codcolegio = school_->code().trimmed().toInt(&ok);
    if (!ok) entry.codcolegio = -1;
    OwedRefusal refusal;
    try {
        refusal = AddOwedDiscipline(db::Database::main(), ctx_, entry);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Every refusal only warns and leaves both lists as they were; only an accepted entry reloads
    // the owed list.
    switch (refusal) {
        case OwedRefusal::NoSchool:
            ui::Dialogs::warn(QStringLiteral("Não existe colégio selecionado."), ui::Dialogs::attention(), this);
            return;
        case OwedRefusal::NoDiscipline:
            ui::Dialogs::warn(QStringLiteral("Escolha a disciplina na lista."), ui::Dialogs::attention(), this);
            return;
        case OwedRefusal::AlreadyOwed:
            ui::Dialogs::warn(QStringLiteral("Já existe esta disciplina lançada nesta série!"), ui::Dialogs::attention(),
                              this);
            return;
        case OwedRefusal::None:
            break;
    }
    loadOwed();
}

// Deletes the current owed row by its `coddependencia` after confirmation, then reloads so the
// list and its colours match the table.
void TfrmCadastroDependencias::excluirNotaClick() {
    const QModelIndex current = owed_->currentIndex();
    if (!current.isValid()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir esta nota?"), ui::Dialogs::attention(), this)) return;
    try {
        DeleteOwedDiscipline(db::Database::main(),
                             owedModel_->value(current.row(), QStringLiteral("coddependencia")).toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    loadOwed();
}

// Every close that goes through `reject` ("Sair" and the dialog's own reject) refreshes the host
// before the dialog ends with `Rejected`.
void TfrmCadastroDependencias::reject() {
    // Owed disciplines are printed with the transcript.
    if (host_) host_->refreshTranscript();
    BaseWindow::done(Rejected);
}

}  // namespace tessaly::transcripts
