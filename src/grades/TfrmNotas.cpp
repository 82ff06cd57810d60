#include "grades/TfrmNotas.h"

#include "core/Clock.h"
#include "grades/GradeGrid.h"
#include "grades/GradeGridWindow.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/GradeWords.h"
#include "grades/StudentRecalculation.h"
#include "grades/TfrmRelDisciplinas.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/LongWork.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::grades {

namespace {

QString FieldColumn(int note, int bimester) { return QStringLiteral("n%1b%2").arg(note).arg(bimester); }
// The annual average is always shown with two decimals; the other grades follow `QtDigNotas` (shownText()).
QString ShownGrade(Fixed4 v) { return v.format(2); }
QString ShortText(Fixed4 v) {
    QString t = v.toSql(4);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
    return t.replace('.', ',');
}

}  // namespace

TfrmNotas::TfrmNotas(const TfrmRelDisciplinas& chooser, QWidget* parent)
    : ui::BaseWindow(parent), chooser_(chooser), selection_(chooser.selection()) {
    setObjectName(QStringLiteral("frmNotas"));
    setWindowTitle(QStringLiteral("Manutenção de Notas e Faltas - NOVA"));
    setEscapeCloses(false);
    const db::Row line = chooser.currentLine();
    working_.insert(QStringLiteral("codnota"), line.value(QStringLiteral("codnota")));
    codturma_ = line.value(QStringLiteral("codturma")).toInt();
    coddisciplina_ = line.value(QStringLiteral("coddisciplina")).toInt();
    year_ = line.value(QStringLiteral("codperiodo")).toInt();
    if (year_ == 0) year_ = selection_.year;
    buildLayout();
}

TfrmNotas::~TfrmNotas() {
    // Hiding the window while it is destroyed takes the focus from a field: no exit runs then.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->disconnect(this);
}

QPushButton* TfrmNotas::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

void TfrmNotas::buildLayout() {
    addTitle(QStringLiteral("Manutenção de Notas e Faltas - NOVA"));
    auto* layout = new QVBoxLayout(workArea());
    const db::Row line = chooser_.currentLine();
    const db::Row student = chooser_.studentHeader();

    auto* header = new QGridLayout;
    auto label = [&](const QString& text, int row, int col, const QString& name = {}) {
        auto* l = new QLabel(text, workArea());
        if (!name.isEmpty()) l->setObjectName(name);
        header->addWidget(l, row, col);
        return l;
    };
    label(QStringLiteral("Disciplina......: %1").arg(line.value(QStringLiteral("disciplina")).toString()), 0, 0);
    label(QStringLiteral("Turma..........: %1").arg(line.value(QStringLiteral("turma")).toString()), 1, 0);
    lblChamada_ = label({}, 2, 0, QStringLiteral("lblChamada"));
    lblAluno_ = label({}, 3, 0, QStringLiteral("lblAluno"));
    lblAluno_->setStyleSheet(QStringLiteral("font-weight: bold"));
    label(QStringLiteral("Possui Pêso 2: %1").arg(line.value(QStringLiteral("peso2")).toString()), 0, 1);
    lblPremio_ = label({}, 1, 1, QStringLiteral("lblPremio"));
    lblSituacao_ = label({}, 2, 1, QStringLiteral("lblSituacao"));
    const GradeParameters p = ReadGradeParameters(db::Database::main());
    label(QStringLiteral("Lim. Dig. Prêmio.: %1").arg(ShownDate(p.dtLimDigPremio)), 0, 2);
    label(QStringLiteral("Dig. Recuperação: %1").arg(ShownDate(p.dtDigResultadoFinal)), 1, 2);
    label(QStringLiteral("Usa Prêmio Velunda: %1").arg(p.premioVelunda ? QStringLiteral("S") : QStringLiteral("N")), 2, 2);
    label(QStringLiteral("Qt. Notas.......: %1").arg(line.value(QStringLiteral("QtNotas")).toInt(), 2, 10, QLatin1Char('0')),
          0, 3);
    label(QStringLiteral("Altera Notas F. Período: %1").arg(ui::Session::CurrentMayChangeGrades()), 1, 3);
    auto* transcript = new QPushButton(QStringLiteral("Recalcular Histórico"), workArea());
    transcript->setObjectName(QStringLiteral("btnRecalcularHistorico"));
    connect(transcript, &QPushButton::clicked, this, &TfrmNotas::recalcTranscriptClick);
    header->addWidget(transcript, 2, 3);
    layout->addLayout(header);

    rgBimestre_ = new QGroupBox(QStringLiteral("Bimestre:"), workArea());
    rgBimestre_->setObjectName(QStringLiteral("rgBimestre"));
    auto* bimRow = new QHBoxLayout(rgBimestre_);
    bimesterButtons_ = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto* b = new QRadioButton(QStringLiteral("%1º Bimestre").arg(k), rgBimestre_);
        b->setObjectName(QStringLiteral("rbBimestre%1").arg(k));
        bimesterButtons_->addButton(b, k);
        bimRow->addWidget(b);
    }
    connect(bimesterButtons_, &QButtonGroup::idClicked, this, &TfrmNotas::chooseBimester);
    layout->addWidget(rgBimestre_);

    auto edit = [&](QWidget* parent, const QString& name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    grpNotas_ = new QGroupBox(QStringLiteral("Notas"), workArea());
    auto* notesRow = new QGridLayout(grpNotas_);
    for (int i = 1; i <= 3; ++i) {
        auto* l = new QLabel(grpNotas_);
        noteLabels_ << l;
        auto* e = edit(grpNotas_, QStringLiteral("edtN%1").arg(i));
        notesRow->addWidget(l, 0, i - 1);
        notesRow->addWidget(e, 1, i - 1);
        notes_ << e;
        watchBox(e, [this, i] { return noteExit(i); });
    }
    grpAux_ = new QGroupBox(QStringLiteral("Disciplinas Auxiliares"), workArea());
    grpAux_->setObjectName(QStringLiteral("grpAuxiliares"));
    auto* auxGrid = new QGridLayout(grpAux_);
    for (int a = 0; a < 2; ++a) {
        AuxRow row;
        row.name = new QLabel(grpAux_);
        auxGrid->addWidget(row.name, a, 0);
        for (int i = 1; i <= 3; ++i) {
            auto* e = edit(grpAux_, QStringLiteral("edtAux%1N%2").arg(a + 1).arg(i));
            auxGrid->addWidget(e, a, i);
            row.fields << e;
            watchBox(e, [this, a, i] { return auxExit(a, i); });
        }
        aux_ << row;
    }
    auto* middle = new QHBoxLayout;
    middle->addWidget(grpNotas_);
    middle->addWidget(grpAux_);
    layout->addLayout(middle);

    auto* grpRec = new QGroupBox(QStringLiteral("Recuperação Bimestral:"), workArea());
    auto* recGrid = new QGridLayout(grpRec);
    grpMedias_ = new QGroupBox(QStringLiteral("Médias:"), workArea());
    auto* avgGrid = new QGridLayout(grpMedias_);
    for (int k = 1; k <= 4; ++k) {
        auto* recLabel = new QLabel(QStringLiteral("%1º Bimestre").arg(k), grpRec);
        recLabel->setObjectName(QStringLiteral("lblR%1").arg(k));
        recGrid->addWidget(recLabel, 0, k - 1);
        auto* r = edit(grpRec, QStringLiteral("edtR%1").arg(k));
        recGrid->addWidget(r, 1, k - 1);
        recoveries_ << r;
        watchBox(r, [this, k] { return averageExit(k, true); });
        avgGrid->addWidget(new QLabel(QStringLiteral("%1º Bimestre").arg(k), grpMedias_), 0, k - 1);
        auto* m = edit(grpMedias_, QStringLiteral("edtM%1").arg(k));
        avgGrid->addWidget(m, 1, k - 1);
        averages_ << m;
        watchBox(m, [this, k] { return averageExit(k, false); });
    }
    avgGrid->addWidget(new QLabel(QStringLiteral("Recuperação"), grpMedias_), 0, 4);
    edtRecuperacao_ = edit(grpMedias_, QStringLiteral("edtRecuperacao"));
    avgGrid->addWidget(edtRecuperacao_, 1, 4);
    watchBox(edtRecuperacao_, [this] { return recoveryExit(); });
    avgGrid->addWidget(new QLabel(QStringLiteral("Média Anual"), grpMedias_), 0, 5);
    lblMedia_ = new QLabel(grpMedias_);
    lblMedia_->setObjectName(QStringLiteral("lblMediaAnual"));
    lblMedia_->setStyleSheet(QStringLiteral("font-weight: bold"));
    lblMedia_->setToolTip(QStringLiteral("Duplo clique para alterar a média anual"));
    lblMedia_->installEventFilter(this);
    avgGrid->addWidget(lblMedia_, 1, 5);
    edtMedia_ = edit(grpMedias_, QStringLiteral("edtMediaAnual"));
    edtMedia_->hide();
    avgGrid->addWidget(edtMedia_, 1, 5);
    edtMedia_->installEventFilter(this);
    ui::OnEditingFinished(edtMedia_, this, [this] { finishBox(edtMedia_); });
    auto* lower = new QHBoxLayout;
    lower->addWidget(grpRec);
    lower->addWidget(grpMedias_);
    layout->addLayout(lower);

    lblSoma_ = new QLabel(workArea());
    lblSoma_->setObjectName(QStringLiteral("lblSoma"));
    lblSoma_->hide();
    layout->addWidget(lblSoma_);
    progress_ = new QProgressBar(workArea());
    progress_->hide();
    layout->addWidget(progress_);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> b = addButtonRow(buttons, {{QStringLiteral("Primeiro [F1]"), QStringLiteral("btnPrimeiro")},
                                                         {QStringLiteral("Anterior [F2]"), QStringLiteral("btnAnterior")},
                                                         {QStringLiteral("Próximo [F3]"), QStringLiteral("btnProximo")},
                                                         {QStringLiteral("Último   [F4]"), QStringLiteral("btnUltimo")},
                                                         {QStringLiteral("Recalcular [F5]"), QStringLiteral("btnRecalcular")},
                                                         {QStringLiteral("Ver Notas [F6]"), QStringLiteral("btnVerNotas")},
                                                         {QStringLiteral("Recalcular NOVO"), QStringLiteral("btnRecalcularNovo")},
                                                         {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(b.at(0), &QPushButton::clicked, this, [this] { StudentNavigation(StudentMove::First); });
    connect(b.at(1), &QPushButton::clicked, this, [this] { StudentNavigation(StudentMove::Previous); });
    connect(b.at(2), &QPushButton::clicked, this, [this] { StudentNavigation(StudentMove::Next); });
    connect(b.at(3), &QPushButton::clicked, this, [this] { StudentNavigation(StudentMove::Last); });
    connect(b.at(4), &QPushButton::clicked, this, &TfrmNotas::recalcClassClick);
    connect(b.at(5), &QPushButton::clicked, this, &TfrmNotas::showClassGradesClick);
    connect(b.at(6), &QPushButton::clicked, this, &TfrmNotas::recalcSituationClick);
    connect(b.at(7), &QPushButton::clicked, this, &TfrmNotas::leaveClick);
    layout->addLayout(buttons);
    resize(1100, 525);
}

void TfrmNotas::fitHeight() {
    resize(width(), hasAux() ? 699 : 525);
    if (isVisible()) ui::FitOnScreen(this);
}

void TfrmNotas::watchBox(QLineEdit* box, std::function<bool()> exit) {
    boxExits_.insert(box, std::move(exit));
    box->installEventFilter(this);
    // A box is finished only by the user inside the window: a key or a click that leaves it (or a command
    // run by a key, which finishes it first). The window losing the activation (another program chosen)
    // or a message over it finishes nothing: the typing goes on when the user comes back.
    ui::OnEditingFinished(box, this, [this, box] { finishBox(box); });
}

bool TfrmNotas::finishBox(QLineEdit* box) {
    if (box == retryBox_) retryBox_ = nullptr;
    if (box == edtMedia_) return annualAverageExit();  // it also closes when left as shown
    // Left as shown: nothing was typed, and no rule runs for it.
    if (!ui::EditedSinceShown(box)) return true;
    const auto exit = boxExits_.constFind(box);
    return exit == boxExits_.cend() || (*exit)();
}

bool TfrmNotas::finishByCommand(QLineEdit* box) {
    if (!box || box->window() != this) return true;
    if (box != edtMedia_ && !boxExits_.contains(box)) return true;
    // The command decides where the cursor goes: the box's own move after a note does not run.
    const bool was = byCommand_;
    byCommand_ = true;
    const bool finished = ui::RunEditingStep(box, [this, box] { return finishBox(box); });
    byCommand_ = was;
    return finished;
}

void TfrmNotas::PrepareGradeForm() {
    if (prepared_) return;
    prepared_ = true;
    db::Database& db = db::Database::main();
    p_ = ReadGradeParameters(db);
    const QDate today = Clock::today();
    mayChangeGrades_ = ui::Session::CurrentMayChangeGrades() == QLatin1String("S");
    grading_ = ReadClassGrading(db, codturma_);
    loadStudentList();
    if (!readRow(codnota())) {
        ui::Dialogs::warn(QStringLiteral("Nota não encontrada"), ui::Dialogs::attention(), this);
        return;
    }
    EnsureAuxiliaryRows();
    readAuxRows();

    if (selection_.year != today.year()) {
        outOfPeriodLock_ = true;
        setWindowTitle(QStringLiteral("Manutenção de Notas e Faltas - FORA DO PERÍODO"));
        ui::Dialogs::info(QStringLiteral("Notas fora do período Letivo"), ui::Dialogs::attention(), this);
        if (!mayChangeGrades_) {
            ui::Dialogs::info(QStringLiteral("Estamos fora do período portanto não posso deixar alterar a situação do aluno"),
                              ui::Dialogs::attention(), this);
        } else {
            outOfPeriodLock_ = false;
            setWindowTitle(QStringLiteral("MANUTENÇÃO DE NOTAS - FORA DO PERÍODO - USUÁRIO COM ACESSO A ALTERAR"));
        }
    }
    noteFieldEntered_ = false;
    showPrizeMessage_ = false;
    recoveries_.at(0)->setVisible(p_.recuperacaoSemestral);
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblR1"))) label->setVisible(p_.recuperacaoSemestral);

    // The latest started bimester ends selected.
    int latest = 1;
    for (int k = 1; k <= 4; ++k) {
        const bool started = !DateAfter(p_.bimesterStart[k - 1], today);
        bimesterButtons_->button(k)->setEnabled(started || selection_.year != today.year());
        if (started) latest = k;
    }
    chooseBimester(latest);
    rgBimestre_->setEnabled(mayChangeGrades_ && !outOfPeriodLock_);
    const bool afterFinal = DateAfter(today, p_.dtDigResultadoFinal);
    button(QStringLiteral("btnRecalcular"))->setEnabled(!afterFinal);
    // The bimester averages are typed in average entry, and after the final-result date by a user who may
    // change grades; otherwise they follow the notes.
    for (QLineEdit* m : averages_) m->setReadOnly(!p_.usaMediasBimestrais && !(afterFinal && mayChangeGrades_));
    if (p_.usaMediasBimestrais) {
        // Average mode: the averages are typed, the notes are not.
        grpNotas_->setEnabled(false);
        rgBimestre_->setEnabled(false);
    }
    // Under the period lock nothing is typed: the rules would not run and the row would disagree.
    if (outOfPeriodLock_) {
        for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
    }
    showRow();
    // Where the typing starts: the first average in average entry, the final recovery once its date has
    // come for a user who may change grades.
    if (outOfPeriodLock_) return;
    QLineEdit* start = nullptr;
    if (p_.usaMediasBimestrais)
        start = averages_.at(0);
    else if (mayChangeGrades_ && !DateAfter(p_.dtDigResultadoFinal, today))
        start = edtRecuperacao_;
    if (start) {
        start->setFocus();
        start->selectAll();
    }
}

void TfrmNotas::loadStudentList() {
    students_.clear();
    const StudentListQuery& q = chooser_.studentList();
    if (!q.isEmpty()) students_ = db::Database::main().rows(q.sql, q.params);
    studentIndex_ = 0;
    for (int i = 0; i < students_.size(); ++i)
        if (students_.at(i).value(QStringLiteral("codcli")).toInt() == selection_.codcli()) studentIndex_ = i;
}

bool TfrmNotas::readRow(int codnota) {
    const auto row = ReadStoredGradeRow(db::Database::main(), codnota);
    if (!row) return false;
    working_ = *row;
    return true;
}

bool TfrmNotas::readStudentRow(int codcli) {
    const auto row = ReadStudentGradeRow(db::Database::main(), year_, codturma_, coddisciplina_, codcli);
    if (!row) return false;
    working_ = *row;
    return true;
}

void TfrmNotas::EnsureAuxiliaryRows() {
    AddMissingAuxiliaryRows(db::Database::main(), year_, codturma_, coddisciplina_, codnota(),
                            working_.value(QStringLiteral("codcli")).toInt());
}

void TfrmNotas::readAuxRows() {
    const QList<db::Row> rows = ReadAuxiliaryRows(db::Database::main(), codturma_, coddisciplina_, codnota());
    for (int a = 0; a < 2; ++a) {
        AuxRow& aux = aux_[a];
        aux.row = rows.value(a);
        aux.id = aux.row.value(QStringLiteral("id")).toInt();
        aux.disciplina = aux.row.value(QStringLiteral("disciplina")).toString();
        aux.changed.clear();
        aux.name->setText(aux.disciplina);
        aux.name->setVisible(a < rows.size());
        for (QLineEdit* e : aux.fields) e->setVisible(a < rows.size());
    }
    grpAux_->setVisible(!rows.isEmpty());
    refreshNoteLocks();
}

void TfrmNotas::refreshNoteLocks() {
    const bool withAux = auxCount() > 0 && aux_.at(0).id != 0;
    // After the final-result date the notes are typed only by a user who may change grades.
    const bool closed = DateAfter(Clock::today(), p_.dtDigResultadoFinal) && !mayChangeGrades_;
    // The third note is locked where it is not counted (two notes, or `Usa3Notas` "N").
    const bool twoNotes = grading_.qtNotas == 2 || !CountsThreeNotes(EntryMode::PerStudent, grading_, p_);
    for (int i = 0; i < 3; ++i)
        notes_.at(i)->setReadOnly(withAux || outOfPeriodLock_ || closed || (i == 2 && twoNotes));
}

void TfrmNotas::chooseBimester(int bimester) {
    if (bimester < 1 || bimester > 4) return;
    bimester_ = bimester;
    if (auto* b = bimesterButtons_->button(bimester)) b->setChecked(true);
    for (int i = 1; i <= 3; ++i) noteLabels_.at(i - 1)->setText(QStringLiteral("N%1 - %2º Bimestre").arg(i).arg(bimester));
    refreshNoteLocks();
    fitHeight();
    showRow();
}

MaybeGrade TfrmNotas::maybe(const QString& column) const {
    const QVariant v = working_.value(column);
    return v.isNull() ? std::nullopt : MaybeGrade(Fixed4::fromVariant(v));
}

QString TfrmNotas::shownText(const db::Row& row, const QString& column) const {
    const QVariant v = row.value(column);
    if (v.isNull()) return {};
    return column == QLatin1String("media") ? ShownGrade(Fixed4::fromVariant(v))
                                             : Fixed4::fromVariant(v).format(p_.gridDigits());
}

void TfrmNotas::showRow(QLineEdit* finished, QLineEdit* keep) {
    if (working_.isEmpty() || !working_.contains(QStringLiteral("codcli"))) return;
    showing_ = true;
    auto text = [&](const QString& column) { return shownText(working_, column); };
    // Each box shows its stored value as shown (ui::ShowText): its leaving runs the rules only once the
    // user has edited it. The box being typed in (the cursor in it and a text the user typed there since
    // it was last shown, not yet finished) is never rewritten, nor the one whose typed value could not be
    // stored (`keep`). A box the window has put nothing in yet holds nothing typed, whatever has the
    // focus: the box the window opens on shows its value from the first paint.
    auto show = [&](QLineEdit* box, const QString& value) {
        if (box == keep) return;
        if (box != finished && box == focusWidget() && box->isModified() && ui::EditedSinceShown(box)) return;
        ui::ShowText(box, value);
    };
    for (int i = 1; i <= 3; ++i) show(notes_.at(i - 1), text(FieldColumn(i, bimester_)));
    for (AuxRow& aux : aux_)
        for (int i = 1; i <= 3; ++i) show(aux.fields.at(i - 1), shownText(aux.row, FieldColumn(i, bimester_)));
    for (int k = 1; k <= 4; ++k) {
        show(averages_.at(k - 1), text(QStringLiteral("m%1").arg(k)));
        show(recoveries_.at(k - 1), text(QStringLiteral("r%1").arg(k)));
    }
    show(edtRecuperacao_, text(QStringLiteral("recuperacao")));
    lblMedia_->setText(text(QStringLiteral("media")));
    lblPremio_->setText(QStringLiteral("Prêmio..........: %1").arg(working_.value(QStringLiteral("premio")).toString()));
    lblSituacao_->setText(working_.value(QStringLiteral("situacao")).toString());
    const db::Row& s = students_.value(studentIndex_);
    const QString name = s.isEmpty() ? chooser_.studentHeader().value(QStringLiteral("aluno")).toString()
                                     : s.value(QStringLiteral("cliente")).toString();
    const QVariant roll = s.isEmpty() ? chooser_.studentHeader().value(QStringLiteral("chamada"))
                                      : s.value(QStringLiteral("numchamada"));
    lblAluno_->setText(QStringLiteral("Aluno: %1").arg(name));
    lblChamada_->setText(QStringLiteral("Número da Chamada: %1").arg(roll.toString()));
    showing_ = false;
}

std::optional<MaybeGrade> TfrmNotas::fieldValue(QLineEdit* field, const QString& column) {
    const QString t = field->text().trimmed();
    // A box left empty is no grade: never a 0 in its place.
    if (t.isEmpty() || t == QLatin1String(",")) return MaybeGrade();
    // A field left as shown keeps the stored value, which may have more decimals than the display.
    if (t == shownText(working_, column)) return maybe(column);
    bool ok = false;
    const Fixed4 v = Fixed4::parse(t, &ok);
    if (!ok || v.isNegative()) {
        ui::Dialogs::warn(ok ? QStringLiteral("A nota não pode ser negativa.")
                             : QStringLiteral("\"%1\" não é uma nota válida. Digite um número, como 7,5.").arg(t),
                          ui::Dialogs::attention(), this);
        ui::ShowText(field, shownText(working_, column));
        return std::nullopt;
    }
    return MaybeGrade(v.roundTo(2));
}

bool TfrmNotas::noteExit(int i) { return runNoteExit(i, false); }

bool TfrmNotas::runNoteExit(int i, bool fromAux) {
    // A locked note is only written through its auxiliary disciplines' mean.
    if (showing_ || outOfPeriodLock_ || (notes_.at(i - 1)->isReadOnly() && !fromAux)) return true;
    if (i == 1 && !fromAux && !noteFieldEntered_) return true;
    QLineEdit* box = notes_.at(i - 1);
    const QString column = FieldColumn(i, bimester_);
    const std::optional<MaybeGrade> v = fieldValue(box, column);
    if (!v) return false;
    const RangeCheck range = *v ? CheckNoteRange(**v, NoteKind::MainNote, EntryMode::PerStudent, p_) : RangeCheck::Ok;
    if (range != RangeCheck::Ok) {
        ui::Dialogs::warn(NoteRangeMessage(range, NoteKind::MainNote, EntryMode::PerStudent), ui::Dialogs::attention(),
                          this);
        ui::ShowRefused(box, QStringLiteral("0"));
        return false;
    }
    // The same value again changes nothing: no rule runs for it.
    bool stored = true;
    if (maybe(column) == *v)
        showRow(box);
    else
        stored = applyRules(StudentRules::FromNotes, {{column, *v}}, box);
    if (stored && !fromAux && !hasAux() && !byCommand_) moveAfterNote(i);
    return stored;
}

void TfrmNotas::moveAfterNote(int i) {
    // Leaving a note for the annual average's own field keeps the cursor there.
    if (edtMedia_->hasFocus()) return;
    QLineEdit* n1 = notes_.at(0);
    QLineEdit* n3 = notes_.at(2);
    const bool weight2 = grading_.peso2 == QLatin1String("S");
    QLineEdit* to = nullptr;
    if (i == 2) to = n3->isReadOnly() ? n1 : n3;
    else if (i == 3 && weight2 && !n1->isReadOnly() && n1->isVisible()) to = n1;
    if (!to) return;
    to->setFocus();
    if (to == n1 || weight2) to->selectAll();
}

bool TfrmNotas::auxExit(int a, int i) {
    if (showing_ || outOfPeriodLock_ || a >= aux_.size() || aux_.at(a).id == 0) return true;
    AuxRow& aux = aux_[a];
    const QString column = FieldColumn(i, bimester_);
    const QString t = aux.fields.at(i - 1)->text().trimmed();
    bool ok = true;
    // An empty box is no note, never 0.
    MaybeGrade v;
    if (t == shownText(aux.row, column)) {
        const QVariant stored = aux.row.value(column);
        if (!stored.isNull()) v = Fixed4::fromVariant(stored);
    } else if (!t.isEmpty() && t != QLatin1String(",")) {
        v = Fixed4::parse(t, &ok);
    }
    const RangeCheck range = v ? CheckNoteRange(*v, NoteKind::MainNote, EntryMode::PerStudent, p_) : RangeCheck::Ok;
    if (!ok || (v && v->isNegative()) || range != RangeCheck::Ok) {
        ui::Dialogs::warn(!ok ? QStringLiteral("\"%1\" não é uma nota válida. Digite um número, como 7,5.").arg(t)
                              : NoteRangeMessage(range, NoteKind::MainNote, EntryMode::PerStudent),
                          ui::Dialogs::attention(), this);
        ui::ShowText(aux.fields.at(i - 1), shownText(aux.row, column));
        return false;
    }
    if (v) v = v->roundTo(2);
    try {
        SaveAuxiliaryNote(db::Database::main(), aux.id, column, v);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        keepTyped(aux.fields.at(i - 1));
        return false;
    }
    aux.row.insert(column, v ? QVariant(v->toSql(2)) : QVariant());
    // The main note is the mean over the discipline's auxiliary disciplines, once each of them has its
    // note: a missing one is no note, and leaves no mean.
    Fixed4 sum;
    int n = 0;
    bool complete = true;
    for (const AuxRow& x : aux_) {
        if (x.id == 0) continue;
        const QVariant note = x.row.value(column);
        complete = complete && !note.isNull();
        sum += Fixed4::fromVariant(note);
        ++n;
    }
    const MaybeGrade mean =
        complete && n > 0 ? MaybeGrade(sum.dividedBy(qint64(n), Rounding::HalfAwayFromZero).roundTo(2)) : std::nullopt;
    showing_ = true;
    notes_.at(i - 1)->setText(mean ? ShortText(*mean) : QString());
    showing_ = false;
    const bool locked = notes_.at(i - 1)->isReadOnly();
    notes_.at(i - 1)->setReadOnly(false);
    const bool stored = runNoteExit(i, true);
    notes_.at(i - 1)->setReadOnly(locked);
    return stored;
}

bool TfrmNotas::averageExit(int k, bool recovery) {
    QLineEdit* field = recovery ? recoveries_.at(k - 1) : averages_.at(k - 1);
    if (field->isReadOnly()) return true;
    return gradeFieldExit(field, QStringLiteral("%1%2").arg(recovery ? 'r' : 'm').arg(k));
}

bool TfrmNotas::recoveryExit() {
    if (showing_ || outOfPeriodLock_) return true;
    try {
        p_ = ReadGradeParameters(db::Database::main());  // the final-result window may have moved
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        keepTyped(edtRecuperacao_);
        return false;
    }
    return gradeFieldExit(edtRecuperacao_, QStringLiteral("recuperacao"));
}

bool TfrmNotas::gradeFieldExit(QLineEdit* field, const QString& column) {
    if (showing_ || outOfPeriodLock_) return true;
    std::optional<MaybeGrade> v = fieldValue(field, column);
    if (!v) return false;
    // A refused average or recovery becomes 0 and the rules go on.
    if (*v && **v > p_.maximaNota) {
        ui::Dialogs::warn(QStringLiteral("Esta nota está maior que a parametrizada no sistema."), ui::Dialogs::attention(),
                          this);
        v = MaybeGrade(Fixed4());
    }
    if (maybe(column) == *v) {  // the same value again changes nothing
        showRow(field);
        return true;
    }
    return applyRules(StudentRules::FromAverages, {{column, *v}}, field);
}

StudentRowContext TfrmNotas::rowContext() const {
    StudentRowContext ctx;
    ctx.p = p_;
    ctx.grading = grading_;
    ctx.today = Clock::today();
    ctx.year = year_;
    ctx.bimester = bimester_;
    ctx.mayChangeGrades = mayChangeGrades_;
    return ctx;
}

void TfrmNotas::recalcStudent(StudentRules rules, const TypedGrades& typed) {
    QString prizeMessage;
    if (!outOfPeriodLock_) {
        db::Database& db = db::Database::main();
        const StudentRow worked = SaveStudentGrades(db, codnota(), year_, codturma_, coddisciplina_, typed, rules, rowContext());
        // The row as it now stands: what another workstation saved meanwhile is shown too.
        working_ = ReadStoredGradeRow(db, codnota()).value_or(worked.row);
        if (worked.sum) {
            const PrizeSum& sum = *worked.sum;
            lblSoma_->setText(QStringLiteral("%1 + %2 + %3 + %4 = %5")
                                  .arg(ShortText(sum.terms[0]), ShortText(sum.terms[1]), ShortText(sum.terms[2]),
                                       ShortText(sum.terms[3]), ShortText(sum.points)));
            lblSoma_->show();
            if (sum.passed && showPrizeMessage_)
                prizeMessage = QStringList{QStringLiteral("Este aluno tem as seguites notas:"),
                                           QStringLiteral("1º Bimestre...: %1").arg(ShortText(sum.terms[0])),
                                           QStringLiteral("2º Bimestre...: %1").arg(ShortText(sum.terms[1])),
                                           QStringLiteral("3º Bimestre...: %1").arg(ShortText(sum.terms[2])),
                                           QStringLiteral("4º Bimestre N1: %1").arg(ShortText(sum.terms[3])),
                                           QStringLiteral("Soma..........: %1 pontos").arg(ShortText(sum.points)),
                                           QString(), QStringLiteral("Ele está aprovado!!!")}
                                   .join('\n');
        }
    }
    if (!prizeMessage.isEmpty()) ui::Dialogs::info(prizeMessage, ui::Dialogs::attention(), this);
}

bool TfrmNotas::applyRules(StudentRules rules, const TypedGrades& typed, QLineEdit* from) {
    try {
        recalcStudent(rules, typed);
    } catch (const db::DbError& e) {
        // Not stored, even after the save ran again (another workstation kept the rows, a connection lost):
        // the message says so, and what was typed stays in its box, to be saved when the box is left again.
        ui::Dialogs::dbError(e, this);
        keepTyped(from);
        return false;
    }
    showRow(from);
    return true;
}

void TfrmNotas::keepTyped(QLineEdit* box) {
    showRow(nullptr, box);
    if (!box) return;
    retryBox_ = box;
    ui::TakeFocusBack(box);
}

void TfrmNotas::StudentNavigation(StudentMove move) {
    if (students_.isEmpty()) return;
    lblSoma_->hide();
    try {
        switch (move) {
            case StudentMove::First: studentIndex_ = 0; break;
            case StudentMove::Previous: studentIndex_ = std::max(0, studentIndex_ - 1); break;
            case StudentMove::Next: studentIndex_ = std::min(int(students_.size()) - 1, studentIndex_ + 1); break;
            case StudentMove::Last: studentIndex_ = int(students_.size()) - 1; break;
        }
        button(QStringLiteral("btnPrimeiro"))->setEnabled(studentIndex_ > 0);
        button(QStringLiteral("btnAnterior"))->setEnabled(studentIndex_ > 0);
        button(QStringLiteral("btnProximo"))->setEnabled(studentIndex_ + 1 < students_.size());
        button(QStringLiteral("btnUltimo"))->setEnabled(studentIndex_ + 1 < students_.size());
        if (!readStudentRow(students_.at(studentIndex_).value(QStringLiteral("codcli")).toInt())) {
            ui::Dialogs::warn(QStringLiteral("Nota não encontrada"), ui::Dialogs::attention(), this);
            return;
        }
        if (auxCount() > 0 && aux_.at(0).id != 0) EnsureAuxiliaryRows();
        readAuxRows();
        // The row arrived at is shown as stored: nobody typed in it, so no rule rewrites it.
        // A prize pass is kept from a teacher without the right to change grades.
        if (SameWord(working_.value(QStringLiteral("premio")).toString(), words::PassouPorPremio) && !mayChangeGrades_)
            for (QLineEdit* n : notes_) n->setReadOnly(true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    showRow();
}

void TfrmNotas::recalcClassClick() {
    if (!button(QStringLiteral("btnRecalcular"))->isEnabled() || outOfPeriodLock_) return;
    ui::LongWork work(this);
    if (!work.started()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja recalcular as notas?"), ui::Dialogs::attention(), this)) return;
    showPrizeMessage_ = false;
    progress_->setRange(0, 0);  // a few statements whatever the class's size: the bar only moves
    progress_->show();
    work.step();
    db::Database& db = db::Database::main();
    try {
        // The whole class at once, under the class's lock: a student without the discipline's row gets a
        // zero row, as opening him in the hub does, and every row is worked out again and written
        // together, all or nothing.
        QList<StudentRef> enrolments;
        for (const db::Row& s : students_)
            enrolments << StudentRef{s.value(QStringLiteral("codcli")).toInt(), s.value(QStringLiteral("codmatricula")).toInt()};
        StudentRowContext ctx = rowContext();
        ctx.recalculating = true;
        const bool done =
            RecalculateStudents(db, year_, codturma_, coddisciplina_, enrolments,
                                p_.usaMediasBimestrais ? StudentRules::FromAverages : StudentRules::FromNotes, ctx);
        if (!done) {
            ui::Dialogs::warn(QStringLiteral("Nota não encontrada"), ui::Dialogs::attention(), this);
            progress_->hide();
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        progress_->hide();
        return;
    }
    studentIndex_ = 0;
    readStudentRow(students_.value(0).value(QStringLiteral("codcli")).toInt());
    readAuxRows();
    showRow();
    ui::Dialogs::info(QStringLiteral("Recálculo feito com sucesso!!!"), ui::Dialogs::attention(), this);
    progress_->hide();
    showPrizeMessage_ = true;
}

void TfrmNotas::recalcSituationClick() {
    p_ = ReadGradeParameters(db::Database::main());
    const QDate today = Clock::today();
    if (DateBefore(today, p_.dtDigBimestre4) || !DateBefore(today, p_.dtDigResultadoFinal)) {
        ui::Dialogs::info(QStringLiteral("Fora do período do 4º Bimestre"), ui::Dialogs::attention(), this);
        return;
    }
    if (today.year() != selection_.year) {
        ui::Dialogs::info(QStringLiteral("Fora do período do Letivo"), ui::Dialogs::attention(), this);
        return;
    }
    try {
        RecalcClassSituation(db::Database::main(), year_, codturma_, coddisciplina_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::warn(QStringLiteral("Recálculo feito com sucesso"), ui::Dialogs::attention(), this);
    accept();
}

void TfrmNotas::recalcTranscriptClick() {
    ui::LongWork work(this);
    if (!work.started()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja recalcular o histórico?"), ui::Dialogs::attention(), this)) return;
    progress_->setRange(0, 0);  // one step, whatever the class's size: the bar only moves
    progress_->show();
    work.step();
    try {
        loadStudentList();
        QList<int> codclis;
        for (const db::Row& s : students_) codclis << s.value(QStringLiteral("codcli")).toInt();
        RebuildTranscriptRows(db::Database::main(), year_, codturma_, coddisciplina_, codclis, 2);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        progress_->hide();
        return;
    }
    ui::Dialogs::info(QStringLiteral("Recalculo feito com sucesso!!!"), ui::Dialogs::information(), this);
    progress_->hide();
}

void TfrmNotas::showClassGradesClick() {
    TfrmVisualizaNotas view(codturma_, coddisciplina_, this);
    RunModal(view);
}

void TfrmNotas::leaveClick() {
    if (busy()) return;  // the row is the recalculation's until it ends
    // A field still being typed in is finished as if it were left; one whose value could not be stored
    // keeps the window open, with what was typed. Closing the window leaves no field: the one that has
    // the focus runs no rule when nothing was typed in it.
    if (!finishByCommand(qobject_cast<QLineEdit*>(focusWidget()))) return;
    if (retryBox_ && ui::EditedSinceShown(retryBox_) && !finishByCommand(retryBox_)) return;
    showing_ = true;
    accept();
}

void TfrmNotas::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    PrepareGradeForm();
}

bool TfrmNotas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && notes_.contains(qobject_cast<QLineEdit*>(watched)))
        noteFieldEntered_ = true;
    // A box whose typed value could not be stored is saved again when the user leaves it again.
    if (retryBox_ && watched == retryBox_ && ui::LeftByUser(event)) {
        QPointer<QLineEdit> box(retryBox_);
        QMetaObject::invokeMethod(
            this,
            [this, box] {
                if (box && box == retryBox_) finishBox(box);
            },
            Qt::QueuedConnection);
    }
    if (watched == lblMedia_ && event->type() == QEvent::MouseButtonDblClick) {
        editAnnualAverage();
        return true;
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

// "Média Anual" shows the stored average; a double-click lets it be typed over.
void TfrmNotas::editAnnualAverage() {
    if (outOfPeriodLock_ || !working_.contains(QStringLiteral("codcli"))) return;
    const QVariant media = working_.value(QStringLiteral("media"));
    ui::ShowText(edtMedia_, media.isNull() ? QString() : ShownGrade(Fixed4::fromVariant(media)));
    lblMedia_->hide();
    edtMedia_->show();
    edtMedia_->setFocus();
    edtMedia_->selectAll();
}

bool TfrmNotas::annualAverageExit() {
    if (showing_ || edtMedia_->isHidden()) return true;
    if (!ui::EditedSinceShown(edtMedia_)) {  // left as shown: nothing is written
        edtMedia_->hide();
        lblMedia_->show();
        return true;
    }
    const std::optional<MaybeGrade> v = fieldValue(edtMedia_, QStringLiteral("media"));
    if (!v) return false;  // refused: the field keeps the stored value and stays open
    if (*v && **v > p_.maximaNota) {
        ui::Dialogs::warn(QStringLiteral("Esta nota está maior que a parametrizada no sistema."), ui::Dialogs::attention(),
                          this);
        const QVariant before = working_.value(QStringLiteral("media"));
        edtMedia_->setText(before.isNull() ? QString() : ShownGrade(Fixed4::fromVariant(before)));
        return false;
    }
    try {
        recalcStudent(StudentRules::None, {{QStringLiteral("media"), *v}});
    } catch (const db::DbError& e) {
        // Not stored: the field stays open with what was typed, saved when it is left again.
        ui::Dialogs::dbError(e, this);
        keepTyped(edtMedia_);
        return false;
    }
    edtMedia_->hide();
    lblMedia_->show();
    showRow();
    return true;
}

bool TfrmNotas::handleKey(QKeyEvent* event) {
    const QMap<int, QString> keys{{Qt::Key_F1, QStringLiteral("btnPrimeiro")}, {Qt::Key_F2, QStringLiteral("btnAnterior")},
                                  {Qt::Key_F3, QStringLiteral("btnProximo")},  {Qt::Key_F4, QStringLiteral("btnUltimo")},
                                  {Qt::Key_F5, QStringLiteral("btnRecalcular")}, {Qt::Key_F6, QStringLiteral("btnVerNotas")},
                                  {Qt::Key_Escape, QStringLiteral("btnSair")}};
    if (!keys.contains(event->key())) return false;
    QPushButton* b = button(keys.value(event->key()));
    if (!b || !b->isEnabled()) return true;
    if (event->key() == Qt::Key_Escape) {
        b->click();  // leaving finishes the box itself
        return true;
    }
    // The box with something typed in it is finished first, by its own step, and keeps the cursor: a value
    // refused, or not stored, stops the command there. A key leaves no box nobody typed in.
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    if (!finishByCommand(box)) return true;
    b->click();
    // First, previous, next, last: the cursor stays in the box it was in, for the student now shown.
    const bool move = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F4;
    if (move && box && box->isVisible() && box->isEnabled()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
    return true;
}

}  // namespace tessaly::grades
