/*
 * Edits the free-text concept of the hub's current student for one bimester. The first show picks
 * the bimester from the start dates and from whether the current year's school period exists, and
 * then loads the concept. Later loads come from a bimester click and from each move the hub
 * accepts through its student list. Any load changes the memo's text and so enables "Salvar [F5]".
 * A save that writes, or that finds nothing edited, disables it again, and a failed save leaves it
 * enabled. bimester_ is the state that loading and saving share.
 */
#include "grades/TFrmManutencaoNotacao.h"

#include "core/Clock.h"
#include "grades/Concepts.h"
#include "grades/GradeStore.h"
#include "ui/Dialogs.h"
#include "ui/ShownValue.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::grades {

// Builds the button row, the student label, the four bimester options and the memo, then wires
// them. Each option's id in the button group is its bimester, 1 to 4, so an id can be used as a
// bimester directly. Nothing is read from the database before the first show.
TFrmManutencaoNotacao::TFrmManutencaoNotacao(HubNavigator& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("FrmManutencaoNotacao"));
    setWindowTitle(QStringLiteral("FrmManutencaoNotacao"));
    // No system menu and no close box: the window closes through "Sair [ESC]".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(760, 500);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // No button becomes the dialog's default, so Enter never presses one of them on its own.
    auto add = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    first_ = add(QStringLiteral("Primeiro [F1]"), QStringLiteral("btnPrimeiro"));
    previous_ = add(QStringLiteral("Anterior [F2]"), QStringLiteral("btnAnterior"));
    next_ = add(QStringLiteral("Próximo [F3]"), QStringLiteral("btnProximo"));
    last_ = add(QStringLiteral("Último [F4]"), QStringLiteral("btnUltimo"));
    save_ = add(QStringLiteral("Salvar [F5]"), QStringLiteral("btnSalvar"));
    buttons->addStretch(1);
    QPushButton* exit = add(QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair"));
    layout->addLayout(buttons);
    // Off until the memo's text changes for the first time.
    save_->setEnabled(false);

    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Aluno:"), this));
    studentLabel_ = new QLabel(this);
    studentLabel_->setObjectName(QStringLiteral("lblAluno"));
    QFont bold = studentLabel_->font();
    bold.setBold(true);
    studentLabel_->setFont(bold);
    who->addWidget(studentLabel_, 1);
    layout->addLayout(who);

    auto* box = new QGroupBox(QStringLiteral("Bimestre:"), this);
    box->setObjectName(QStringLiteral("rgBimestre"));
    auto* row = new QHBoxLayout(box);
    options_ = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto* option = new QRadioButton(QStringLiteral("%1º Bimestre").arg(k), box);
        option->setObjectName(QStringLiteral("rbBimestre%1").arg(k));
        options_->addButton(option, k);
        row->addWidget(option);
    }
    layout->addWidget(box);

    auto* conceptBox = new QGroupBox(QStringLiteral("Conceito"), this);
    auto* cl = new QVBoxLayout(conceptBox);
    memo_ = new QPlainTextEdit(conceptBox);
    memo_->setObjectName(QStringLiteral("mmConceito"));
    cl->addWidget(memo_);
    layout->addWidget(conceptBox, 1);

    connect(first_, &QPushButton::clicked, this, [this] { move(StudentMove::First); });
    connect(previous_, &QPushButton::clicked, this, [this] { move(StudentMove::Previous); });
    connect(next_, &QPushButton::clicked, this, [this] { move(StudentMove::Next); });
    connect(last_, &QPushButton::clicked, this, [this] { move(StudentMove::Last); });
    connect(save_, &QPushButton::clicked, this, &TFrmManutencaoNotacao::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    connect(options_, &QButtonGroup::idClicked, this, &TFrmManutencaoNotacao::chooseBimester);
    // Every change enables saving, a load included; saveClick then decides whether anything was
    // really edited.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { save_->setEnabled(true); });
}

QRadioButton* TFrmManutencaoNotacao::bimesterOption(int bimester) const {
    return qobject_cast<QRadioButton*>(options_->button(bimester));
}

QPushButton* TFrmManutencaoNotacao::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// Only the first show selects and loads, so a later show after the dialog was hidden keeps the
// bimester and whatever was typed.
void TFrmManutencaoNotacao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    selectStartedBimester();
    loadConcept();
}

void TFrmManutencaoNotacao::selectStartedBimester() {
    bool periodExists = false;
    GradeParameters p;
    try {
        db::Database& db = db::Database::main();
        p = ReadGradeParameters(db);
        // The school period of the current calendar year, not of the hub's class, decides whether
        // bimester options may be enabled.
        periodExists = db.first(QStringLiteral("select codletivo from cadperiodoletivo where codletivo = :ano"),
                                {{QStringLiteral("ano"), Clock::today().year()}})
                           .has_value();
    } catch (const db::DbError& e) {
        // After a failed read periodExists stays false, so the loop below enables no option, and
        // the default parameters decide the bimester.
        ui::Dialogs::dbError(e, this);
    }
    const int started = StartedBimester(Clock::today(), p.bimesterStart, periodExists);
    // Exclusivity is turned off so that every option, the checked one included, can be unchecked;
    // with started 0 no option ends up checked.
    options_->setExclusive(false);
    for (int k = 1; k <= 4; ++k) {
        bimesterOption(k)->setChecked(k == started);
        // Options are only ever enabled here, and only up to the started bimester; for example,
        // started 3 with the period present enables options 1 to 3.
        if (periodExists && k <= started) bimesterOption(k)->setEnabled(true);
    }
    options_->setExclusive(true);
    // With no started bimester (0), bimester 1's concept is loaded while no option shows as
    // checked.
    bimester_ = started == 0 ? 1 : started;
}

void TFrmManutencaoNotacao::chooseBimester(int bimester) {
    // Ids outside 1 to 4 are ignored, so bimesterOption below never looks up a missing button.
    if (bimester < 1 || bimester > 4) return;
    bimester_ = bimester;
    bimesterOption(bimester)->setChecked(true);
    loadConcept();
}

void TFrmManutencaoNotacao::loadConcept() {
    // Shows the name followed by the code in brackets, for example "NAME[123]" for codcli 123.
    const HubSelection s = hub_.selection();
    studentLabel_->setText(QStringLiteral("%1[%2]").arg(s.studentName(), QString::number(s.codcli())));
    try {
        // An absent concept shows as an empty memo.
        const std::optional<QString> text = LoadConcept(db::Database::main(), s.codmatricula(), bimester_);
        ui::ShowText(memo_, text.value_or(QString()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TFrmManutencaoNotacao::saveClick() {
    const HubSelection s = hub_.selection();
    // Without a current student nothing is written and the button keeps its state.
    if (!s.hasStudent()) return;
    // The concept as it was shown (its load alone enables the button): nothing to write, whatever the
    // stored text holds (line breaks, NULL).
    if (!ui::EditedSinceShown(memo_)) {
        save_->setEnabled(false);
        return;
    }
    try {
        // The owner carries the enrolment, the student code and the hub's year; the text is
        // written as the memo holds it.
        SaveConcept(db::Database::main(), ConceptOwner{s.codmatricula(), s.codcli(), s.year}, bimester_,
                    memo_->toPlainText());
    } catch (const db::DbError& e) {
        // The text stays in the memo and "Salvar [F5]" stays enabled: nothing typed is lost.
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Only a save that completed disables the button again.
    save_->setEnabled(false);
}

void TFrmManutencaoNotacao::move(StudentMove m) {
    // A move the hub refuses changes nothing, neither the buttons nor the memo; after an accepted
    // move, any unsaved text is replaced by the next student's concept.
    if (!hub_.moveStudent(m)) return;
    followList();
    loadConcept();
}

void TFrmManutencaoNotacao::followList() {
    // Only First and Last are toggled here. At or past the last row, Last is disabled; at or
    // before the first row, First is disabled; a row in between leaves both as they were. With a
    // single student (row 0, last 0) the first branch applies.
    const int row = hub_.studentRow();
    const int last = hub_.studentCount() - 1;
    if (row >= last) {
        first_->setEnabled(true);
        last_->setEnabled(false);
    } else if (row <= 0) {
        first_->setEnabled(false);
        last_->setEnabled(true);
    }
}

// F1 to F4 act only while the matching button is enabled, so the keys follow the buttons' state;
// Escape closes the dialog like "Sair [ESC]", and other keys go to QDialog.
void TFrmManutencaoNotacao::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_F1:
            if (first_->isEnabled()) move(StudentMove::First);
            return;
        case Qt::Key_F2:
            if (previous_->isEnabled()) move(StudentMove::Previous);
            return;
        case Qt::Key_F3:
            if (next_->isEnabled()) move(StudentMove::Next);
            return;
        case Qt::Key_F4:
            if (last_->isEnabled()) move(StudentMove::Last);
            return;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tessaly::grades
