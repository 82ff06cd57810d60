// The grade rows as schools keep them, in every grade window, left by every way out with nothing typed:
// averages without notes (typed in the average entry, or brought from an older installation), notes
// without averages, one average alone, and both. Every stored byte comes back, the transcript lines
// included. A note typed in one row changes that row's derived values only, worked out from what is
// stored plus what was typed: an empty note is no note, and a stored average it cannot replace stays.
#include "GradesFixture.h"

#include "grades/GradeGridWindow.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/WindowSystemInput.h"
#include "support/Workstation.h"
#include "ui/Session.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

class GradeRowsKept : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        db().exec("update cadparametos set UsaMediasBimestrais = 'N', UsaLancamentoPorAluno = 'N', Usa3Notas = 'N', "
                  "maximanota = null, premiovelunda = 'N', UsaRegPremioPontAnual = 'N', DtDigBimestre4 = null, "
                  "DtLimDigPremio = null, DtDigResultadoFinal = null");
        ui::Session::reset();
        ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
        answerDialogs();
        RegisterGradeWindows();
        for (const char* name : {"ANA", "BRUNO", "CLARA", "DIEGO"}) {
            const int c = addStudent(name);
            students << StudentRef{c, enrol(c, classA, "Cursando", int(students.size()) + 1)};
        }
        FillStudentGradeRows(db(), 2025, classA, students);
        storeShapes();
    }
    // MATEMÁTICA of each student, one shape each (the other columns NULL), and transcript lines that do
    // not follow from the grades: stored again before each way out, so each one starts from them.
    void storeShapes() {
        const char* const shapes[] = {
            // ANA: the four averages and the annual one, no notes, a situation in a case of its own.
            "m1 = 6.20, m2 = 7.90, m3 = 6.60, m4 = 6.90, media = 6.90, situacao = 'dA sIlva mOuRa'",
            // BRUNO: notes of every bimester, no average.
            "n1b1 = 5, n2b1 = 6, n1b2 = 7, n2b2 = 8, n1b3 = 9, n2b3 = 9, n1b4 = 4, n2b4 = 5, situacao = '', "
            "premio = ''",
            // CLARA: one average alone.
            "m2 = 7.90",
            // DIEGO: notes and averages that do not follow from them.
            "n1b1 = 5, n2b1 = 6, n1b2 = 7, n2b2 = 8, n1b3 = 9, n2b3 = 9, n1b4 = 4, n2b4 = 5, m1 = 9.99, m2 = 0, "
            "m3 = 7.25, m4 = 6.90, media = 6.03, recuperacao = 0, r1 = 0, situacao = 'RECUPERAÇÃO', "
            "premio = 'nao passou por premio'",
        };
        for (int i = 0; i < 4; ++i) {
            db().exec("update notas set n1b1 = null, n2b1 = null, n3b1 = null, n1b2 = null, n2b2 = null, n3b2 = null, "
                      "n1b3 = null, n2b3 = null, n3b3 = null, n1b4 = null, n2b4 = null, n3b4 = null, m1 = null, "
                      "m2 = null, m3 = null, m4 = null, r1 = null, recuperacao = null, media = null, situacao = null, "
                      "premio = null where codcli = :c and coddisciplina = :d",
                      {{"c", students.at(i).codcli}, {"d", mat}});
            db().exec(QStringLiteral("update notas set %1 where codcli = :c and coddisciplina = :d").arg(shapes[i]),
                      {{"c", students.at(i).codcli}, {"d", mat}});
        }
        // The other disciplines' rows as opening the student made them.
        db().exec("update notas set n1b1 = null, n2b1 = null, n3b1 = null, n1b2 = null, n2b2 = null, n3b2 = null, "
                  "n1b3 = null, n2b3 = null, n3b3 = null, n1b4 = null, n2b4 = null, n3b4 = null, m1 = 0, m2 = 0, "
                  "m3 = 0, m4 = 0, r1 = 0, recuperacao = 0, media = null, situacao = null, premio = null "
                  "where coddisciplina <> :d",
                  {{"d", mat}});
        // Transcript lines that do not follow from the grades, one without a final result.
        db().exec("update cadhistorico set m1 = 1.23, m2 = null, m3 = 9.87, m4 = 0, resultadofinal = 4.56");
        db().exec("update cadhistorico set resultadofinal = null where codcli = :c", {{"c", students.at(2).codcli}});
    }
    void TearDown() override {
        ui::Session::reset();
        GradesFixture::TearDown();
    }

    // Every stored byte of the grade rows, their auxiliary rows, the transcript lines and the enrolments.
    QMap<QString, QString> snapshot() {
        QMap<QString, QString> out;
        for (const char* table : {"notas", "notasaux", "cadhistorico", "cadmatricula"})
            for (const auto& [column, bytes] : test::RowBytes(db(), QString::fromLatin1(table), "1 = 1").asKeyValueRange())
                out.insert(QString::fromLatin1(table) + '.' + column, bytes);
        return out;
    }
    QString stored(const QString& column, int student, int discipline = 0) {
        const QVariant v =
            db().scalar("select " + db::Identifier(column) + " from notas where codcli = :c and coddisciplina = :d",
                        {{"c", students.at(student).codcli}, {"d", discipline ? discipline : mat}});
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    QString line(const QString& column, int student) {
        const QVariant v = db().scalar("select " + db::Identifier(column) + " from cadhistorico where codcli = :c and "
                                       "coddisciplinah = :h",
                                       {{"c", students.at(student).codcli}, {"h", h2}});
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    // The stored bytes of the rows `where` picks, in the tables of snapshot().
    QMap<QString, QString> rowsWhere(const QString& notas, const QString& lines, const db::Params& params) {
        QMap<QString, QString> out;
        for (const auto& [column, bytes] : test::RowBytes(db(), "notas", notas, params).asKeyValueRange())
            out.insert("notas." + column, bytes);
        for (const auto& [column, bytes] : test::RowBytes(db(), "cadhistorico", lines, params).asKeyValueRange())
            out.insert("cadhistorico." + column, bytes);
        return out;
    }
    // The columns of a student's MATEMÁTICA row whose bytes differ from `before`.
    QStringList changedColumns(const QMap<QString, QString>& before, int student) {
        QStringList out;
        const auto now = rowsWhere("codcli = :c and coddisciplina = :d", "false",
                                   {{"c", students.at(student).codcli}, {"d", mat}});
        for (const auto& [key, bytes] : now.asKeyValueRange())
            if (before.value(key) != bytes) out << key.section('.', 1);
        return out;
    }

    // The hub on the class's first student, the chooser opened by Enter, MATEMÁTICA chosen with Down
    // and Enter; `inEntry` gets the entry window; the chooser closed by Esc, then the hub.
    template <class Entry>
    void throughTheChooser(const std::function<void(Entry*)>& inEntry) {
        TfrmManutencaoNotas hub;
        hub.show();
        QApplication::setActiveWindow(&hub);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
        for (int i = 0; i < 30 && QApplication::focusWidget() != hub.studentView(); ++i)
            test::PressKey(&hub, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), hub.studentView());
        test::ModalKeys modal;
        bool reached = false;
        modal.window<TfrmRelDisciplinas>([&](TfrmRelDisciplinas* chooser) {
            for (int i = 0; i < 5 && chooser->currentLine().value("coddisciplina").toInt() != mat; ++i)
                test::PressKey(chooser, Qt::Key_Down);
            ASSERT_EQ(chooser->currentLine().value("coddisciplina").toInt(), mat);
            test::PressKey(chooser, Qt::Key_Return);
            test::PressKey(chooser, Qt::Key_Escape);
        });
        modal.window<Entry>([&](Entry* entry) {
            reached = true;
            inEntry(entry);
            EXPECT_FALSE(entry->isVisible()) << "the window did not close";
        });
        test::PressKey(&hub, Qt::Key_Return);
        modal.expectDone();
        EXPECT_TRUE(reached) << Entry::staticMetaObject.className() << " was not opened";
    }

    QList<StudentRef> students;
};

// The ways out of a class grid: its save and then each way it closes, its cancel, and what does not
// close it while it edits.
struct GridWayOut {
    const char* name;
    std::function<void(GradeGridWindow*)> leave;
};
const GridWayOut kGridWaysOut[] = {
    {"SALVAR, then Sair [ESC]",
     [](GradeGridWindow* w) {
         QTest::mouseClick(w->saveButton(), Qt::LeftButton);
         EXPECT_FALSE(w->saveButton()->isEnabled()) << "not saved";
         QTest::mouseClick(w->exitButton(), Qt::LeftButton);
     }},
    {"SALVAR, then Esc",
     [](GradeGridWindow* w) {
         QTest::mouseClick(w->saveButton(), Qt::LeftButton);
         test::PressKey(w, Qt::Key_Escape);
     }},
    {"SALVAR, then the title bar's button or Alt+F4",
     [](GradeGridWindow* w) {
         QTest::mouseClick(w->saveButton(), Qt::LeftButton);
         test::QueueClose(w);
         test::TakeQueuedInput();
     }},
    {"Enter through the cells, SALVAR, Sair [ESC]",
     [](GradeGridWindow* w) {
         w->grid()->setFocus();
         for (int i = 0; i < 12; ++i) test::PressKey(w, Qt::Key_Return);
         QTest::mouseClick(w->saveButton(), Qt::LeftButton);
         QTest::mouseClick(w->exitButton(), Qt::LeftButton);
     }},
    {"Esc and the window system's close while editing, then CANCELAR",
     [](GradeGridWindow* w) {
         test::PressKey(w, Qt::Key_Escape);
         test::QueueClose(w);
         test::TakeQueuedInput();
         EXPECT_TRUE(w->isVisible()) << "closed while editing";
         QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
     }},
};

TEST_F(GradeRowsKept, TheClassGridsLeftByEveryWayOutKeepEveryByte) {
    for (const char* averages : {"N", "S"}) {
        db().exec("update cadparametos set UsaMediasBimestrais = :m", {{"m", averages}});
        for (const GridWayOut& way : kGridWaysOut) {
            SCOPED_TRACE(std::string(*averages == 'S' ? "TfrmLancNotas: " : "TfrmLancNotas2: ") + way.name);
            storeShapes();
            const auto before = snapshot();
            throughTheChooser<GradeGridWindow>([&](GradeGridWindow* w) {
                ASSERT_EQ(w->grid()->rowCount(), 4);
                way.leave(w);
            });
            EXPECT_EQ(test::ChangedBytesText(before, snapshot()), "");
        }
    }
}

// The per-student entry opens with the cursor in "Recuperação" once the final-result date has come.
struct StudentWayOut {
    const char* name;
    std::function<void(TfrmNotas*)> leave;
};
const StudentWayOut kStudentWaysOut[] = {
    {"Sair [ESC]", [](TfrmNotas* w) { QTest::mouseClick(w->button("btnSair"), Qt::LeftButton); }},
    {"Esc", [](TfrmNotas* w) { test::PressKey(w, Qt::Key_Escape); }},
    {"the title bar's button or Alt+F4",
     [](TfrmNotas* w) {
         test::QueueClose(w);
         test::TakeQueuedInput();
     }},
    {"Tab through every box, then Esc",
     [](TfrmNotas* w) {
         for (int i = 0; i < 25; ++i) test::PressKey(w, Qt::Key_Tab);
         test::PressKey(w, Qt::Key_Escape);
     }},
    {"F3 to every student, F1 back, then the window system's close",
     [](TfrmNotas* w) {
         for (int i = 0; i < 4; ++i) test::PressKey(w, Qt::Key_F3);
         test::PressKey(w, Qt::Key_F1);
         test::QueueClose(w);
         test::TakeQueuedInput();
     }},
};

TEST_F(GradeRowsKept, ThePerStudentEntryLeftByEveryWayOutKeepsEveryByte) {
    db().exec("update cadparametos set UsaLancamentoPorAluno = 'S', DtDigResultadoFinal = '2025-06-01'");
    for (const StudentWayOut& way : kStudentWaysOut) {
        SCOPED_TRACE(way.name);
        storeShapes();
        const auto before = snapshot();
        throughTheChooser<TfrmNotas>([&](TfrmNotas* w) {
            ASSERT_EQ(QApplication::focusWidget(), w->finalRecoveryField()) << "the cursor is not in Recuperação";
            way.leave(w);
        });
        EXPECT_EQ(test::ChangedBytesText(before, snapshot()), "");
        QStringList texts;
        for (const ui::ShownDialog& d : shown) texts << d.text;
        EXPECT_TRUE(texts.isEmpty()) << texts.join(" | ").toStdString();
        shown.clear();
    }
}

// Notes typed in two rows of the grid: those rows take their notes and what follows from them and from
// what they store (and the student's name, which a row written without one takes); a stored average
// whose notes are not all there stays (NULL stays NULL); every other row and transcript line keeps every
// byte, a NULL name too.
TEST_F(GradeRowsKept, ATypedNoteChangesOnlyItsRowsDerivedValues) {
    fixToday(QDate(2025, 10, 15));  // the fourth bimester has started: the grid opens on its notes
    const db::Params typedIn{{"a", students.at(0).codcli}, {"c", students.at(2).codcli}, {"d", mat}};
    const auto othersBefore = rowsWhere("not (coddisciplina = :d and codcli in (:a, :c))", "codcli not in (:a, :c)", typedIn);
    const db::Params ana{{"c", students.at(0).codcli}, {"d", mat}}, clara{{"c", students.at(2).codcli}, {"d", mat}};
    const auto anaBefore = rowsWhere("codcli = :c and coddisciplina = :d", "false", ana);
    const auto claraBefore = rowsWhere("codcli = :c and coddisciplina = :d", "false", clara);
    throughTheChooser<GradeGridWindow>([&](GradeGridWindow* w) {
        GradeGrid* grid = w->grid();
        for (int row : {0, 2}) {  // ANA and CLARA, the fourth bimester's notes
            grid->setCurrentCell(row, grid->columnIndex("n1b4"));
            grid->setFocus();
            for (const char* note : {"8", "9"}) {
                test::TypeKeys(w, note);
                test::PressKey(w, Qt::Key_Return);
                QCoreApplication::processEvents();  // the cell is finished once the key is handled
            }
        }
        EXPECT_EQ(grid->item(0, grid->columnIndex("m4"))->text(), "8,5");
        EXPECT_EQ(grid->item(0, grid->columnIndex("media"))->text(), "7,3");
        EXPECT_EQ(grid->item(2, grid->columnIndex("media"))->text(), "");
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        QTest::mouseClick(w->exitButton(), Qt::LeftButton);
    });
    // ANA: the stored averages stay, the fourth follows its notes, the annual average comes from all four
    // and the situation from it.
    EXPECT_EQ(changedColumns(anaBefore, 0), (QStringList{"aluno", "m4", "media", "n1b4", "n2b4", "situacao"}));
    EXPECT_EQ(stored("m4", 0) + " " + stored("media", 0) + " " + stored("situacao", 0), "8.50 7.30 APROVADO");
    EXPECT_EQ(line("m4", 0), "4.30");  // MATEMÁTICA 8,5 and GEOMETRIA 0 of the same transcript discipline
    // CLARA: the fourth bimester's average; the others stay NULL, and so do the annual average and the
    // situation, which need all four.
    EXPECT_EQ(changedColumns(claraBefore, 2), (QStringList{"aluno", "m4", "n1b4", "n2b4"}));
    EXPECT_EQ(stored("m4", 2), "8.50");
    EXPECT_EQ(line("m4", 2), "4.30");
    // Nothing else: the other students' rows and lines, the other disciplines.
    EXPECT_EQ(test::ChangedBytesText(othersBefore, rowsWhere("not (coddisciplina = :d and codcli in (:a, :c))",
                                                             "codcli not in (:a, :c)", typedIn)),
              "");
}

// The per-student entry works a typed note's consequences out from the row as stored when it saves, under
// the row's lock: an average another workstation saved after the window read the row is kept and counts.
TEST_F(GradeRowsKept, ThePerStudentEntryDerivesFromTheRowAsStoredWhenItSaves) {
    fixToday(QDate(2025, 10, 15));  // the fourth bimester has started: the window opens on its notes
    db().exec("update cadparametos set UsaLancamentoPorAluno = 'S'");
    throughTheChooser<TfrmNotas>([&](TfrmNotas* w) {
        // Another workstation saves ANA's first average meanwhile.
        EXPECT_EQ(test::AtAnotherWorkstation(shared().name(),
                                             [&](db::Database& other) {
                                                 other.exec("update notas set m1 = 9 where codcli = :c and coddisciplina = :d",
                                                            {{"c", students.at(0).codcli}, {"d", mat}});
                                             }),
                  "");
        for (int i = 0; i < 10 && QApplication::focusWidget() != w->noteField(1); ++i) test::PressKey(w, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->noteField(1));
        for (const char* note : {"8", "9"}) {
            test::TypeKeys(w, note);
            test::PressKey(w, Qt::Key_Return);
        }
        test::PressKey(w, Qt::Key_Escape);
    });
    EXPECT_EQ(stored("m1", 0) + " " + stored("m4", 0), "9.00 8.50");
    EXPECT_EQ(stored("media", 0), "8.00");  // (9 + 7,9 + 6,6 + 8,5) / 4, not from the 6,2 the window read
    EXPECT_EQ(line("m1", 0), "4.50");       // MATEMÁTICA 9 and GEOMETRIA 0
}

}  // namespace
