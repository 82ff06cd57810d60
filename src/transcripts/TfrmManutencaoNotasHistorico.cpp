/*
 * Edits one transcript line chosen by selection_: its four averages and final result through
 * TranscriptGradeFields, plus its workload, attendance and school code. The constructor reads the
 * cadhistorico row once and shows each value as the box's "shown" text. saveAndClose gathers only
 * the boxes changed since then into a LineEdit, checks them, writes through SaveLineEdit,
 * refreshes the host and closes with Accepted. Both closing the window and a successful school
 * lookup go through saveAndClose. closing_ turns any later call into a no-op.
 */
#include "transcripts/TfrmManutencaoNotasHistorico.h"

#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptGradeFields.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/ShownValue.h"

#include <QFormLayout>
#include <limits>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::transcripts {

namespace {
// A NULL column becomes nullopt, so an empty stored grade shows as an empty box rather than 0.
std::optional<Fixed4> StoredGrade(const db::Row& row, const char* column) {
    const QVariant v = row.value(QString::fromLatin1(column));
    if (v.isNull()) return std::nullopt;
    return Fixed4::fromVariant(v);
}
}  // namespace

TfrmManutencaoNotasHistorico::TfrmManutencaoNotasHistorico(const TranscriptSelection& selection, TranscriptHost* host,
                                                           QWidget* parent)
    : BaseWindow(parent), selection_(selection), host_(host) {
    setObjectName(QStringLiteral("frmManutencaoNotasHistorico"));
    setWindowTitle(QStringLiteral("Manutenção de Histórico"));
    resize(720, 420);
    addTitle(QStringLiteral("Manutenção de Histórico"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Colégios"), QStringLiteral("btnColegios")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // Clicking it leaves the focus where it is: leaving the school box would save and close.
    buttons[0]->setFocusPolicy(Qt::NoFocus);
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        // After the school registration runs, the same code is looked up again with the Quiet
        // check and the address labels refreshed. This picks up edits made there, and clears the
        // labels when the code is no longer found.
        ui::ActionRegistry::trigger(QStringLiteral("CadColegios"), this);
        school_->setCode(school_->code(), ui::CodeField::Check::Quiet);
        showSchool(school_->row().value_or(db::Row{}));
    });
    // Sair goes through reject, which saves before closing.
    connect(buttons[1], &QPushButton::clicked, this, &TfrmManutencaoNotasHistorico::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QHBoxLayout;
    auto* discipline = TranscriptValueLabel(workArea(), QStringLiteral("lblDisciplina"));
    discipline->setText(selection_.disciplinah());
    head->addWidget(new QLabel(QStringLiteral("Disciplina:"), workArea()));
    head->addWidget(discipline, 1);
    layout->addLayout(head);

    auto* grid = new QGridLayout;
    auto* code = TranscriptValueLabel(workArea(), QStringLiteral("lblCodHistorico"));
    auto* grau = TranscriptValueLabel(workArea(), QStringLiteral("lblGrau"));
    auto* serie = TranscriptValueLabel(workArea(), QStringLiteral("lblSerie"));
    grid->addWidget(new QLabel(QStringLiteral("Código:"), workArea()), 0, 0);
    grid->addWidget(code, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Grau.:"), workArea()), 0, 2);
    grid->addWidget(grau, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Série:"), workArea()), 0, 4);
    grid->addWidget(serie, 0, 5);
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(workArea());
        e->setObjectName(name);
        e->setMaximumWidth(110);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    for (int k = 0; k < 4; ++k) {
        m_[size_t(k)] = edit(QStringLiteral("edtM%1").arg(k + 1));
        // Box k sits at row 1 + k/2 and column pair (k%2)*2. Média 1 is at row 1, columns 0–1;
        // Média 2 at row 1, columns 2–3; Média 3 at row 2, columns 0–1; Média 4 at row 2, columns
        // 2–3.
        grid->addWidget(new QLabel(QStringLiteral("Média %1:").arg(k + 1), workArea()), 1 + k / 2, (k % 2) * 2);
        grid->addWidget(m_[size_t(k)], 1 + k / 2, (k % 2) * 2 + 1);
    }
    resultado_ = edit(QStringLiteral("edtResultadoFinal"));
    ch_ = edit(QStringLiteral("edtCh"));
    frequencia_ = edit(QStringLiteral("edtFrequencia"));
    grid->addWidget(new QLabel(QStringLiteral("Resultado Final:"), workArea()), 1, 4);
    grid->addWidget(resultado_, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Carga Horária:"), workArea()), 3, 0);
    grid->addWidget(ch_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Frequência:"), workArea()), 3, 2);
    auto* freq = new QHBoxLayout;
    freq->addWidget(frequencia_);
    freq->addWidget(new QLabel(QStringLiteral("%"), workArea()));
    grid->addLayout(freq, 3, 3);
    // The empty column 6 takes the spare width, so the boxes stay packed to the left.
    grid->setColumnStretch(6, 1);
    layout->addLayout(grid);

    auto* group = new QGroupBox(QStringLiteral("Dados do Colégio:"), workArea());
    auto* form = new QFormLayout(group);
    school_ = new ui::CodeField(group);
    school_->edit()->setObjectName(QStringLiteral("edtCodColegio"));
    school_->description()->setObjectName(QStringLiteral("edtColegio"));
    // The lookup binds the typed code to :codigo and shows the row's colegio column as the
    // description.
    school_->setLookup(QStringLiteral("select * from cadcolegio where codcolegio = :codigo"), QStringLiteral("colegio"));
    school_->setNotFoundQuestion(QStringLiteral("Não foi encontrado esse colégio com esse código deseja procurá-lo agora?"));
    school_->setPickerFactory(&NewSchoolPicker);
    form->addRow(QStringLiteral("Código Colégio:"), school_);
    const char* captions[] = {"Endereço:", "Cidade:", "UF:"};
    const char* names[] = {"lblEndereco", "lblCidade", "lblUF"};
    for (int k = 0; k < 3; ++k) {
        schoolLabels_[size_t(k)] = new QLabel(group);
        schoolLabels_[size_t(k)]->setObjectName(QString::fromLatin1(names[k]));
        form->addRow(QString::fromUtf8(captions[k]), schoolLabels_[size_t(k)]);
    }
    layout->addWidget(group);
    layout->addStretch(1);

    // Leaving "Resultado Final:" keeps what was typed: only the grade boxes recompute it.
    grades_ = new TranscriptGradeFields(m_, resultado_, this, TranscriptGradeFields::FinalResult::Typed);

    // When no row is found, found_ is false and the constructor returns here. The fields stay
    // empty, no lookup signal is connected, and closing just rejects.
    const auto row = db::Database::main().first(QStringLiteral("select * from cadhistorico where codhistorico = :k"),
                                                {{QStringLiteral("k"), selection_.codhistorico()}});
    found_ = row.has_value();
    if (!row) return;
    code->setText(ui::StoredText(row->value("codhistorico")));
    grau->setText(ui::StoredText(row->value("grauhistorico")));
    serie->setText(ui::StoredText(row->value("seriehistorico")));
    grades_->setValues({StoredGrade(*row, "m1"), StoredGrade(*row, "m2"), StoredGrade(*row, "m3"), StoredGrade(*row, "m4")},
                       StoredGrade(*row, "resultadofinal"));
    // Each box remembers what it showed: a save writes back only what was changed (a NULL stays NULL).
    ui::ShowText(ch_, ui::StoredText(row->value("ch")));
    ui::ShowText(frequencia_, ui::StoredText(row->value("frequencia")));
    // Marked as shown right after being set, so the stored code counts as unchanged and codcolegio
    // is written only if the user types a new one.
    school_->setCode(row->value("codcolegio"), ui::CodeField::Check::Quiet);
    ui::MarkShown(school_->edit());
    showSchool(school_->row().value_or(db::Row{}));
    // Connected only after the stored code is set, so setting it above cannot trigger a save. A
    // school found from a typed code saves and closes the window.
    connect(school_, &ui::CodeField::found, this, [this](const db::Row& found) {
        showSchool(found);
        saveAndClose();
    });
    // An unknown code only clears the address labels; the window stays open.
    connect(school_, &ui::CodeField::notFound, this, [this] { showSchool({}); });
}

void TfrmManutencaoNotasHistorico::showSchool(const db::Row& row) {
    schoolLabels_[0]->setText(row.value("endereco").toString());
    schoolLabels_[1]->setText(row.value("cidade").toString());
    schoolLabels_[2]->setText(row.value("uf").toString());
}

// Every way of closing saves first; if a check fails, saveAndClose returns false and the window
// stays open.
void TfrmManutencaoNotasHistorico::reject() { saveAndClose(); }

bool TfrmManutencaoNotasHistorico::saveAndClose() {
    // A second call after a successful close does nothing.
    if (closing_) return true;
    if (!found_) {
        // The line was deleted before the window opened: nothing to save.
        closing_ = true;
        BaseWindow::done(Rejected);
        return true;
    }
    // An empty result means a grade box did not pass; nothing is saved and the window stays open.
    const auto grades = grades_->changes();
    if (!grades) return false;
    LineEdit edit;
    edit.m = grades->m;
    edit.resultado = grades->resultado;
    edit.resultadoFromGrades = grades->resultadoFromGrades;
    const struct {
        QLineEdit* box;
        int max;
        std::optional<int>* into;
        const char* what;
    } numbers[] = {{ch_, 99999, &edit.ch, "A carga horária"}, {frequencia_, 100, &edit.frequencia, "A frequência"}};
    for (const auto& n : numbers) {
        if (!ui::EditedSinceShown(n.box)) continue;  // a stored value left alone is kept as it is
        const auto v = WholeNumberText(n.box->text(), n.max);
        if (!v) {
            ui::Dialogs::warn(QStringLiteral("%1 deve ser um número inteiro de 0 a %2.").arg(QString::fromUtf8(n.what)).arg(n.max),
                              ui::Dialogs::attention(), this);
            n.box->setFocus(Qt::OtherFocusReason);
            return false;
        }
        *n.into = *v;
    }
    const bool schoolChanged = ui::EditedSinceShown(school_->edit());
    // Parsed even when unchanged, because the stored code also decides slotSchool below.
    const auto code = WholeNumberText(school_->code(), std::numeric_limits<int>::max());
    try {
        db::Database& db = db::Database::main();
        // known is true only for a nonzero code that FindSchool finds; 0 means no school.
        const bool known = code && *code != 0 && FindSchool(db, *code).has_value();
        if (schoolChanged) {
            // A typed code must be 0 or a registered school. Typing 0 stores codcolegio 0, but
            // sets no slotSchool, since 0 is never known.
            if (!code || (*code != 0 && !known)) {
                ui::Dialogs::warn(QStringLiteral("Não foi encontrado esse colégio com esse código: informe um colégio "
                                                 "cadastrado ou 0."),
                                  ui::Dialogs::attention(), this);
                school_->edit()->setFocus(Qt::OtherFocusReason);
                return false;
            }
            edit.codcolegio = *code;
        }
        // The line's school, typed or stored, goes to every line of its series.
        if (known) edit.slotSchool = *code;
        // A false return, meaning the line is gone, only warns; the window still closes below as
        // Accepted.
        if (!SaveLineEdit(db, selection_.codhistorico(), edit))
            ui::Dialogs::warn(QStringLiteral("Esta linha do histórico foi excluída em outra estação."),
                              ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // Set before done() so any call that arrives during closing returns at once.
    closing_ = true;
    // host_ may be null, in which case no transcript is refreshed.
    if (host_) host_->refreshTranscript();
    BaseWindow::done(Accepted);
    return true;
}

}  // namespace tessaly::transcripts
