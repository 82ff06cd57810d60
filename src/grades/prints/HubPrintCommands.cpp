/*
 * Wires the grade hub's print buttons, its popup action and its recovery link to the grade prints.
 * It builds two floating panels on the hub, one that picks a classification (four bimesters,
 * annual, all classes) and one that picks the bimester of the grade list. The slots read the hub's
 * current selection, load rows from the main database and show a preview or print directly, and
 * each one catches database errors and shows them in the error dialog. The map and grade-list
 * slots also reload the hub's student list and use its count to check that the class has students.
 */
#include "grades/prints/HubPrintCommands.h"

#include "core/Clock.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/HubPanel.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/prints/GradeMap.h"
#include "grades/prints/TfrmVisualizaNotasTurma.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

// With the hub as QObject parent, Qt deletes this object together with the hub, which keeps the
// hub_ reference from outliving it.
HubPrintCommands::HubPrintCommands(TfrmManutencaoNotas& hub) : QObject(&hub), hub_(hub) {
    // NewPanel fills close with the panel's close button. The same pointer is reused for the
    // second panel, so each connect on close must follow its own NewPanel call.
    QPushButton* close = nullptr;
    panel_ = NewPanel(&hub, QStringLiteral("pnlClassificacao"), QStringLiteral("Classificação Bimestral"), &close);
    auto* layout = static_cast<QVBoxLayout*>(panel_->layout());
    auto* group = new QGroupBox(QStringLiteral("Opções"), panel_);
    group->setObjectName(QStringLiteral("rgClassificacao"));
    auto* gl = new QVBoxLayout(group);
    // The position of each button in options_ is turned back into the enum by printClassification
    // with ClassificationOption(i), so this list must keep the enum's numeric order, Bimester1 at
    // 0 through AllClasses at 5.
    for (auto option :
         {ClassificationOption::Bimester1, ClassificationOption::Bimester2, ClassificationOption::Bimester3,
          ClassificationOption::Bimester4, ClassificationOption::Annual, ClassificationOption::AllClasses}) {
        auto* r = new QRadioButton(ClassificationCaption(option), group);
        gl->addWidget(r);
        options_ << r;
    }
    options_.first()->setChecked(true);
    layout->addWidget(group);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), panel_);
    print->setObjectName(QStringLiteral("btnImprimirClassificacao"));
    print->setAutoDefault(false);
    layout->addWidget(print);
    connect(print, &QPushButton::clicked, this, &HubPrintCommands::printClassification);
    connect(close, &QPushButton::clicked, panel_, &QWidget::hide);

    listPanel_ = NewPanel(&hub, QStringLiteral("pnlBimestre"), QStringLiteral("SELECIONE O BIMESTRE DESEJADO"), &close);
    auto* ll = static_cast<QVBoxLayout*>(listPanel_->layout());
    auto* bimesters = new QGroupBox(QStringLiteral("Opções:"), listPanel_);
    auto* bl = new QVBoxLayout(bimesters);
    // Button k-1 stands for bimester k. printGradeList reads the index back as k+1 and uses the
    // caption, such as "2º Bimestre", as the report's heading.
    for (int k = 1; k <= 4; ++k) {
        auto* r = new QRadioButton(QStringLiteral("%1º Bimestre").arg(k), bimesters);
        bl->addWidget(r);
        bimesters_ << r;
    }
    bimesters_.first()->setChecked(true);
    ll->addWidget(bimesters);
    auto* printList = new QPushButton(QStringLiteral("Imprimir Notas"), listPanel_);
    printList->setObjectName(QStringLiteral("btnImprimirNotas"));
    printList->setAutoDefault(false);
    ll->addWidget(printList);
    connect(printList, &QPushButton::clicked, this, &HubPrintCommands::printGradeList);
    // Closing this panel runs closeGradeList rather than a plain hide, so the student view is
    // enabled again and the list is reloaded.
    connect(close, &QPushButton::clicked, this, &HubPrintCommands::closeGradeList);

    connect(hub.button(QStringLiteral("btnMapaNotas")), &QPushButton::clicked, this, &HubPrintCommands::mapClick);
    connect(hub.button(QStringLiteral("btnRelacaoNotas")), &QPushButton::clicked, this,
            &HubPrintCommands::gradeListClick);
    connect(hub.button(QStringLiteral("btnBlocoNotas")), &QPushButton::clicked, this, &HubPrintCommands::sheetClick);
    connect(hub.button(QStringLiteral("btnClassificacao")), &QPushButton::clicked, this,
            &HubPrintCommands::classificationClick);
    connect(hub.button(QStringLiteral("btnRecuperacaoSemestral")), &QPushButton::clicked, this,
            &HubPrintCommands::semesterListClick);
    // The popup action and the recovery link are optional, and nothing is connected when the hub
    // lacks them.
    if (QAction* view = hub.popupAction(QStringLiteral("VisualizaNotasdaTurma1"))) {
        view->setEnabled(true);
        connect(view, &QAction::triggered, this, &HubPrintCommands::viewGradesClick);
    }
    if (auto* link = hub.findChild<QLabel*>(QStringLiteral("lblImprimirRecuperacao")))
        connect(link, &QLabel::linkActivated, this, &HubPrintCommands::recoveryListClick);
}

// Returns nullptr for an index past the list, since QList::value yields a default-constructed
// value out of range.
QRadioButton* HubPrintCommands::classificationOption(ClassificationOption option) const {
    return options_.value(int(option));
}

void HubPrintCommands::classificationClick() {
    // The first QLabel found in the panel is taken as its title and gets the selected year each
    // time the panel is opened.
    auto* title = panel_->findChild<QLabel*>();
    if (title) title->setText(QStringLiteral("Classificação Bimestral ") + QString::number(hub_.selection().year));
    Centre(panel_, &hub_);
}

void HubPrintCommands::printClassification() {
    ClassificationOption option = ClassificationOption::Bimester1;
    // The last checked button wins. Bimester1 is kept if none is checked.
    for (int i = 0; i < options_.size(); ++i)
        if (options_.at(i)->isChecked()) option = ClassificationOption(i);
    const HubSelection hub = hub_.selection();
    // Every option but AllClasses needs a selected class, and codturma 0 means none is selected.
    if (option != ClassificationOption::AllClasses && hub.codturma() == 0) {
        ui::Dialogs::info(QStringLiteral("Selecione a turma."), ui::Dialogs::attention(), &hub_);
        return;
    }
    try {
        const auto rows = LoadClassification(db::Database::main(), hub.year, hub.codturma(), option);
        const auto page =
            ClassificationPage(rows, option, hub.year, hub.classRow.value(QStringLiteral("turma")).toString(),
                               hub.classRow.value(QStringLiteral("turno")).toString(), PrintStamp::now());
        print::Preview(*page);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
}

void HubPrintCommands::recoveryListClick() {
    const HubSelection hub = hub_.selection();
    try {
        // Unlike the other prints, the recovery list is given the whole hub selection rather than
        // only the year and class.
        print::Preview(*RecoveryListPage(LoadRecoveryList(db::Database::main(), hub), hub.year, PrintStamp::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
}

void HubPrintCommands::semesterListClick() {
    const HubSelection hub = hub_.selection();
    try {
        const auto students = LoadSemesterRecovery(db::Database::main(), hub.year, hub.codturma());
        // This page gets the class's codperiodoletivo where the other prints get the shift.
        print::Preview(*SemesterRecoveryPage(students, hub.classRow.value(QStringLiteral("turma")).toString(),
                                             hub.classRow.value(QStringLiteral("codperiodoletivo")).toString(),
                                             PrintStamp::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
}

void HubPrintCommands::viewGradesClick() {
    // The view lives on the stack and is destroyed when RunModal returns.
    TfrmVisualizaNotasTurma view(hub_.selection(), &hub_);
    RunModal(view);
}

namespace {
const QString kNoStudents = QStringLiteral("Não existem alunos para essa turma.");
}

void HubPrintCommands::mapClick() {
    // Reloads the class list before counting, so the empty check sees the same students the map
    // will.
    hub_.listStudents(StudentListKind::Class, true);  // 'Aprovado', 'Cursando', 'Transferido', 'DESISTENTE'
    if (hub_.studentCount() == 0) {
        ui::Dialogs::info(kNoStudents, ui::Dialogs::attention(), &hub_);
        // On an empty class the map button is disabled, and the map list is not reset at the end
        // of this method.
        hub_.button(QStringLiteral("btnMapaNotas"))->setEnabled(false);
        return;
    }
    const HubSelection hub = hub_.selection();
    MapRequest request;
    request.year = hub.year;
    request.codturma = hub.codturma();
    // Trimmed and upper-cased so that padding or case in the column does not change comparisons
    // against letters such as the default "N".
    request.peso2 = hub.classRow.value(QStringLiteral("peso2")).toString().trimmed().toUpper();
    request.seriehistorico = hub.seriehistorico();
    // Follows the recovery button's caption, not the rows the list shows now.
    request.recoveryOnly =
        hub_.button(QStringLiteral("btnRecuperacao"))->text() == QLatin1String("Mostrar Todos os Alunos");
    // Asked before loading, so this question comes even when the load then fails. The
    // final-average question below comes only after the rows have loaded.
    request.reportCardDisciplines =
        ui::Dialogs::ask(QStringLiteral("Mostrar com as disciplinas do boletim?"), ui::Dialogs::question(), &hub_);
    try {
        db::Database& db = db::Database::main();
        const GradeParameters p = ReadGradeParameters(db);
        const auto rows = LoadGradeMap(db, request, p, shell::SchoolSettings::read(db), Clock::today());
        const MapLayout layout =
            ui::Dialogs::ask(QStringLiteral("Imprimir com as Médias Finais?"), ui::Dialogs::attention(), &hub_)
                ? MapLayout::WithFinal
                : MapLayout::WithoutFinal;
        print::Preview(*GradeMapReport(rows, layout, hub.classRow.value(QStringLiteral("turma")).toString(),
                                       hub.classRow.value(QStringLiteral("turno")).toString(), ApplyMapGradeFormat(p),
                                       SchoolHeader::read(db), Clock::today()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
    // Also reached after a database error, because the catch does not return. Only the no-students
    // path skips it.
    hub_.listStudents(StudentListKind::AllCurrent, false);  // the map leaves the 'Cursando' list
}

void HubPrintCommands::gradeListClick() {
    // The student view stays disabled while the bimester panel is open, and closeGradeList enables
    // it again.
    hub_.studentView()->setEnabled(false);
    // Opening and closing both reload the class list with the hub's showTransferred flag, so
    // printGradeList counts the students that list shows.
    hub_.listStudents(StudentListKind::Class, hub_.selection().showTransferred);
    Centre(listPanel_, &hub_);
}

void HubPrintCommands::closeGradeList() {
    hub_.studentView()->setEnabled(true);
    hub_.listStudents(StudentListKind::Class, hub_.selection().showTransferred);
    listPanel_->hide();
}

void HubPrintCommands::printGradeList() {
    // Counts the list that gradeListClick loaded. On an empty class this disables btnMapaNotas,
    // the same button mapClick disables.
    if (hub_.studentCount() == 0) {
        ui::Dialogs::info(kNoStudents, ui::Dialogs::attention(), &hub_);
        hub_.button(QStringLiteral("btnMapaNotas"))->setEnabled(false);
        return;
    }
    int bimester = 1;
    // Starts at 1 and takes the last checked button's k+1, so it stays within 1..4. The same index
    // picks the caption passed to the report.
    for (int k = 0; k < bimesters_.size(); ++k)
        if (bimesters_.at(k)->isChecked()) bimester = k + 1;
    const HubSelection hub = hub_.selection();
    try {
        db::Database& db = db::Database::main();
        const auto rows = LoadBimesterList(db, hub.year, hub.codturma(), bimester);
        print::Preview(*GradeListReport(
            rows, bimesters_.at(bimester - 1)->text(), hub.classRow.value(QStringLiteral("turma")).toString(),
            hub.classRow.value(QStringLiteral("turno")).toString(), ApplyMapGradeFormat(ReadGradeParameters(db)),
            SchoolHeader::read(db), Clock::today()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
}

void HubPrintCommands::sheetClick() {
    const HubSelection hub = hub_.selection();
    // The check here is the selection's hasStudent, not the student count the map and grade list
    // use.
    if (!hub.hasStudent()) {
        ui::Dialogs::info(kNoStudents, ui::Dialogs::attention(), &hub_);
        return;
    }
    try {
        db::Database& db = db::Database::main();
        QList<SheetStudent> students;
        // Runs the hub's current list query again, so the sheet lists whatever students the hub
        // last loaded, in that query's order.
        for (const db::Row& r : db.rows(hub.studentList.sql, hub.studentList.params))
            students.append(
                {r.value(QStringLiteral("numchamada")).toInt(), r.value(QStringLiteral("cliente")).toString()});
        // The header is read once and shared by every sheet.
        const SchoolHeader school = SchoolHeader::read(db);
        // One sheet per discipline, straight to the printer. A sheet that was not printed (the
        // user has been told why) stops the rest: they would meet the same printer.
        for (const QString& disciplina : SheetDisciplines(db, hub.codcli(), hub.year, hub.codturma()))
            if (!print::PrintDirect(*GradeSheetReport(students, hub.classRow.value(QStringLiteral("turma")).toString(),
                                                      hub.classRow.value(QStringLiteral("turno")).toString(),
                                                      disciplina, hub.year, school)))
                return;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, &hub_);
    }
}

}  // namespace tessaly::grades::prints
