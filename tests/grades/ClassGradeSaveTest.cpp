// A class's grade save ("SALVAR" of the class grids) sends the same statements for a class of 35 as for
// one of 110, and writes what writing the rows one by one writes: each grade row's merged changes and
// each transcript line, byte for byte.
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "students/LockOrder.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"

#include <functional>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

CellValue Typed(const char* text) { return QVariant::fromValue(Fixed4::parse(QString::fromLatin1(text))); }

class ClassGradeSave : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        db().exec("update cadparametos set UsaMediasBimestrais = 'N', Usa3Notas = 'N', premiovelunda = 'N', "
                  "UsaRegPremioPontAnual = 'N', DtDigBimestre4 = null, DtLimDigPremio = null, "
                  "DtDigResultadoFinal = null, maximanota = 10");
        // 35 students in 5º ANO A, 110 in 5º ANO B, with what opening them makes: every grade row and
        // transcript line of the class's disciplines.
        for (const auto& [codturma, size] : {std::pair{classA, 35}, std::pair{classB, 110}}) {
            QList<StudentRef> students;
            for (int i = 0; i < size; ++i) {
                const int c = addStudent(QStringLiteral("ALUNO %1 %2").arg(codturma).arg(i + 1, 3, 10, QLatin1Char('0')));
                students << StudentRef{c, enrol(c, codturma, "Cursando", i + 1)};
            }
            FillStudentGradeRows(db(), 2025, codturma, students);
        }
        // Rows as schools keep them: averages without notes, notes without averages, NULLs, words in any
        // spelling; some students without a transcript line of MATEMÁTICA, lines that do not follow from
        // the grades.
        db().exec("update notas set aluno = concat('ALUNO ', codcli), m1 = null, m2 = 7.9, m3 = 6.6, m4 = null, "
                  "media = 6.03, situacao = 'dA sIlva mOuRa' where codcli % 3 = 0");
        db().exec("update notas set n1b1 = 4, n2b1 = 6, n1b2 = 7.25, n2b2 = 8, m1 = null, m2 = null, "
                  "situacao = 'RECUPERAÇÃO', premio = '' where codcli % 3 = 1");
        db().exec("update notas set recuperacao = null, r1 = null where codcli % 4 = 0");
        db().exec("update cadhistorico set m1 = 1.23, m2 = null, resultadofinal = 9.87");
        db().exec("delete from cadhistorico where codcli % 5 = 0 and coddisciplinah = :h", {{"h", h2}});
        db().exec("alter table cadhistorico auto_increment = 1");
        for (const char* table : {"notas", "cadhistorico"})
            db().exec(QStringLiteral("create table zz_%1 as select * from %1").arg(QLatin1String(table)));
    }
    void TearDown() override {
        for (const char* table : {"notas", "cadhistorico"})
            db().exec(QStringLiteral("drop table if exists zz_%1").arg(QLatin1String(table)));
        GradesFixture::TearDown();
    }
    // The grade rows and transcript lines back as SetUp left them, keys and counters included.
    void restore() {
        for (const char* table : {"notas", "cadhistorico"}) {
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            db().exec(QStringLiteral("insert into %1 select * from zz_%1").arg(QLatin1String(table)));
        }
        db().exec("alter table cadhistorico auto_increment = 1");
    }
    QMap<QString, QString> storedBytes() {
        QMap<QString, QString> out;
        for (const char* table : {"notas", "cadhistorico"})
            for (const auto& [column, bytes] : test::RowBytes(db(), QString::fromLatin1(table), "1 = 1").asKeyValueRange())
                out.insert(QString::fromLatin1(table) + '.' + column, bytes);
        return out;
    }
    // MATEMÁTICA's rows of the class as the grid loads them, each with what `type` types in it.
    QList<GridRowEdit> edits(int codturma, const QList<GridColumn>& columns,
                             const std::function<void(int, GridRowEdit&)>& type) {
        QList<GridRowEdit> out;
        int i = 0;
        for (const db::Row& r : db().rows("select * from notas where codturma = :t and coddisciplina = :d order by codnota",
                                          {{"t", codturma}, {"d", mat}})) {
            GridRowEdit e;
            e.codnota = r.value("codnota").toInt();
            e.codcli = r.value("codcli").toInt();
            e.student = r.value("aluno").toString();
            for (const GridColumn& c : columns)
                if (c.kind == CellKind::Note || c.kind == CellKind::Recovery || c.kind == CellKind::Word)
                    e.loaded.insert(c.column, StoredCell(r, c.column, c.kind));
            type(i++, e);
            out << e;
        }
        return out;
    }
};

struct SaveCase {
    const char* name;
    EntryMode mode;
    std::function<void(int, GridRowEdit&)> type;  // what is typed in the i-th row
};

TEST_F(ClassGradeSave, AClassOf35AndOneOf110SendTheSameStatementsAndWriteWhatRowByRowWrites) {
    const SaveCase cases[] = {
        {"the notes of a bimester, a recovery here and there", EntryMode::ThreeNotes,
         [](int i, GridRowEdit& e) {
             e.typed.insert("n1b1", Typed(i % 2 ? "7.2650" : "5"));
             e.typed.insert("n2b1", Typed(i % 5 ? "8" : "10"));
             if (i % 7 == 0) e.typed.insert("recuperacao", Typed("6.5"));
         }},
        {"averages, recoveries and words, each row its own columns", EntryMode::Averages,
         [](int i, GridRowEdit& e) {
             e.typed.insert(QStringLiteral("m%1").arg(i % 4 + 1), Typed(i % 3 ? "9.5" : "6"));
             if (i % 2) e.typed.insert("m4", Typed("8"));
             if (i % 6 == 0) e.typed.insert("situacao", QStringLiteral("RECUPERACAO"));
             if (i % 9 == 0) e.typed.insert("premio", QStringLiteral("PASSOU POR PREMIO"));
         }},
        {"cells emptied, one row in three", EntryMode::ThreeNotes,
         [](int i, GridRowEdit& e) {
             if (i % 3 == 1) e.typed.insert("n1b2", CellValue());
             if (i % 3 == 2) e.typed.insert("n1b4", Typed("3"));
         }},
        {"a word typed in every row", EntryMode::Averages,
         [](int, GridRowEdit& e) { e.typed.insert("premio", QStringLiteral("NAO PASSOU POR PREMIO")); }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridContext ctx;
        ctx.mode = c.mode;
        ctx.parameters = ReadGradeParameters(db());
        ctx.today = QDate(2025, 6, 10);
        ctx.year = 2025;
        const QList<GridColumn> columns = c.mode == EntryMode::ThreeNotes ? ThreeNoteColumns() : AverageColumns();
        QMap<int, qint64> statements;
        for (const int codturma : {classA, classB}) {
            ctx.grading = ReadClassGrading(db(), codturma);
            // Row by row: each row's merge written on its own (and named, when it has no name), then each
            // line rebuilt on its own.
            restore();
            for (const GridRowEdit& e : edits(codturma, columns, c.type)) {
                const GradeChanges changes = MergeGridRow(columns, *ReadStoredGradeRow(db(), e.codnota), e, ctx);
                SaveGradeChanges(db(), e.codnota,
                                 GradeWrite{changes, QSet<QString>(e.typed.keyBegin(), e.typed.keyEnd()), {}});
                if (!changes.isEmpty())
                    students::RunClassWork(db(), codturma, [&](students::ClassLocks& locks) {
                        NameUnnamedGradeRows(locks, {e.codnota});
                        locks.commit();
                    });
                if (ChangesTranscriptLine(changes))
                    RebuildTranscriptRow(db(), 2025, codturma, TranscriptKey{e.codcli, mat}, ctx.parameters.gridDigits());
            }
            const auto rowByRow = storedBytes();
            // The class's save.
            restore();
            const QList<GridRowEdit> typed = edits(codturma, columns, c.type);
            const qint64 before = db().statementCount();
            SaveGradeGrid(db(), columns, codturma, mat, typed, ctx);
            statements.insert(codturma, db().statementCount() - before);
            EXPECT_EQ(test::ChangedBytesText(rowByRow, storedBytes()), "") << "class " << codturma;
        }
        EXPECT_EQ(statements.value(classA), statements.value(classB))
            << "35 students: " << statements.value(classA) << " statements, 110: " << statements.value(classB);
    }
}

// Once every line of the class is there, a class's save costs seven round trips on the school's network, for a
// class of 35 as for one of 110: the class, its rows read (with their students' names) and written (named in
// the same write), the discipline's grade rows and lines read together, the lines written, in one transaction.
TEST_F(ClassGradeSave, ASaveOfAClassWhoseLinesAreThereCostsSevenRoundTrips) {
    GridContext ctx;
    ctx.mode = EntryMode::ThreeNotes;
    ctx.parameters = ReadGradeParameters(db());
    ctx.today = QDate(2025, 6, 10);
    ctx.year = 2025;
    for (const int codturma : {classA, classB}) {
        ctx.grading = ReadClassGrading(db(), codturma);
        for (const char* typed : {"5", "7"}) {
            const QList<GridRowEdit> rows =
                edits(codturma, ThreeNoteColumns(), [&](int, GridRowEdit& e) { e.typed.insert("n1b1", Typed(typed)); });
            test::RoundTrips trips(db());
            SaveGradeGrid(db(), ThreeNoteColumns(), codturma, mat, rows, ctx);
            // The first save adds the lines some students lacked.
            if (QLatin1String(typed) == QLatin1String("7")) EXPECT_EQ(trips.sinceLast(), 7) << codturma;
        }
    }
}

}  // namespace
