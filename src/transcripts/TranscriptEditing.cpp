/*
 * Database work behind the transcript windows. It covers editing one transcript line, adding and
 * re-dating lines of a slot (one student's series and level), owed disciplines, remarks, and the
 * grade rows and transcript lines a class gains or loses with a discipline. Transcript writers run
 * inside students::RunLineWork, RunStudentWork or RunClassWork, which hand them a ClassLocks. Each
 * call ends with locks.commit() on success, and a refusal returns before it. Owed disciplines use
 * their own transaction, the student row lock and a retry on lock conflicts instead. Slot queries
 * share the :c, :s and :g parameters built by SlotParams.
 */
#include "transcripts/TranscriptEditing.h"

#include "db/ManyRows.h"
#include "db/RowStatements.h"
#include "grades/GradeStore.h"
#include "students/LockOrder.h"
#include "transcripts/TranscriptRules.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessaly::transcripts {

namespace {

// Writers of one student's transcript take the student's row first, so that two workstations adding
// to the same slot look for an existing line one after the other.
void LockStudentTranscript(db::Database& db, int codcli) {
    // Runs inside the caller's transaction, so the row stays held until that transaction ends; in
    // this file only the owed-discipline add uses it.
    db.exec(QStringLiteral("select codcli from cadcliente where codcli = :c for update"), {{QStringLiteral("c"), codcli}});
}

// The copy returned is extended by callers with their own names (:d, :ano, :col) before binding.
db::Params SlotParams(const SlotContext& ctx) {
    return {{QStringLiteral("c"), ctx.codcli},
            {QStringLiteral("s"), ctx.seriehistorico},
            {QStringLiteral("g"), ctx.grauhistorico}};
}

// The keys of the slot's lines whose transcript discipline exists.
QList<qint64> SlotLines(db::Database& db, const SlotContext& ctx) {
    QList<qint64> out;
    // The inner join leaves out lines whose coddisciplinah has no caddisciplinahistorico row, so
    // CorrectSlotYear never re-dates them.
    for (const db::Row& r :
         db.rows(QStringLiteral("select x.codhistorico from cadhistorico x join caddisciplinahistorico h "
                                "on h.coddisciplinah = x.coddisciplinah "
                                "where x.codcli = :c and x.seriehistorico = :s and x.grauhistorico = :g"),
                 SlotParams(ctx)))
        out << r.value(QStringLiteral("codhistorico")).toLongLong();
    return out;
}

}  // namespace

// ---- schools

std::optional<db::Row> FindSchool(db::Database& db, int codcolegio) {
    // Returns the whole school row; in this file only the owed-discipline add uses it, and only to
    // test that the school exists.
    return db.first(QStringLiteral("select * from cadcolegio where codcolegio = :c"), {{QStringLiteral("c"), codcolegio}});
}

ui::PickerDefinition SchoolPickerDefinition() {
    ui::PickerDefinition definition;
    definition.title = QStringLiteral("Procura Colégio");
    definition.searchCaption = QStringLiteral("Digite o nome do Colégio:");
    definition.list.columns = {{QStringLiteral("codcolegio"), QStringLiteral("Código")},
                         {QStringLiteral("colegio"), QStringLiteral("Colégio")}};
    definition.list.from = QStringLiteral("cadcolegio");
    definition.list.searchColumns = {QStringLiteral("colegio")};
    definition.list.match = ui::SearchMatch::StartsWith;
    // Schools with the same name are ordered by code, so the list order is stable.
    definition.list.orderBy = QStringLiteral("colegio, codcolegio");
    definition.keyColumn = QStringLiteral("codcolegio");
    definition.upper = true;
    return definition;
}

std::unique_ptr<ui::Picker> NewSchoolPicker(QWidget* parent) {
    auto picker = std::make_unique<ui::Picker>(SchoolPickerDefinition(), parent);
    picker->setObjectName(QStringLiteral("frmProcColegio"));
    return picker;
}

// ---- one transcript line

bool SaveLineEdit(db::Database& db, int codhistorico, const LineEdit& edit) {
    // Receives the line as read under its lock; an empty `line` means it was deleted, and nothing
    // is written.
    const auto write = [&](students::ClassLocks& locks, const std::optional<db::Row>& line) {
        if (!line) return false;
        db::Row changes;
        // The outer optional says whether a column is written at all, the inner one whether it
        // holds a value; an empty inner value binds a null QVariant, which stores NULL.
        auto sql = [](const std::optional<Fixed4>& v) { return v ? QVariant(v->toSql(2)) : QVariant(); };
        const char* const grades[] = {"m1", "m2", "m3", "m4"};
        for (size_t k = 0; k < 4; ++k)
            if (edit.m[k]) changes.insert(QString::fromLatin1(grades[k]), sql(*edit.m[k]));
        std::optional<std::optional<Fixed4>> resultado = edit.resultado;
        // Only a resultado the edit carries is recomputed; with resultadoFromGrades but no
        // resultado, resultadofinal keeps its stored value. Example: m1 typed as 8, m2 stored as
        // 7, m3 stored NULL makes complete false, so resultadofinal is written NULL; with all four
        // present, their TranscriptMean is written.
        if (resultado && edit.resultadoFromGrades) {
            // The mean of the grades as the line will hold them: a grade another workstation saved since the
            // window showed the line counts; a missing one is no grade, and leaves no mean.
            std::array<Fixed4, 4> m;
            bool complete = true;
            for (size_t k = 0; k < 4; ++k) {
                const QVariant stored = line->value(QString::fromLatin1(grades[k]));
                const std::optional<Fixed4> grade =
                    edit.m[k] ? *edit.m[k] : (stored.isNull() ? std::optional<Fixed4>() : Fixed4::fromVariant(stored));
                complete = complete && grade.has_value();
                if (grade) m[k] = *grade;
            }
            resultado = complete ? std::optional<Fixed4>(TranscriptMean(m)) : std::optional<Fixed4>();
        }
        if (resultado) changes.insert(QStringLiteral("resultadofinal"), sql(*resultado));
        if (edit.ch) changes.insert(QStringLiteral("ch"), *edit.ch);
        if (edit.frequencia) changes.insert(QStringLiteral("frequencia"), *edit.frequencia);
        if (edit.codcolegio) changes.insert(QStringLiteral("codcolegio"), *edit.codcolegio);
        db::UpdateRow(db, QStringLiteral("cadhistorico"), QStringLiteral("codhistorico"), codhistorico, changes);
        // Runs after UpdateRow, so for this line the slot school overrides any edit.codcolegio.
        // The null-safe <=> makes lines with a NULL series or level match each other, and the
        // edited line is among those updated.
        if (edit.slotSchool != 0)
            db.exec(QStringLiteral("update cadhistorico set codcolegio = :col where codcli <=> :c and "
                                   "seriehistorico <=> :s and grauhistorico <=> :g"),
                    {{QStringLiteral("col"), edit.slotSchool},
                     {QStringLiteral("c"), line->value(QStringLiteral("codcli"))},
                     {QStringLiteral("s"), line->value(QStringLiteral("seriehistorico"))},
                     {QStringLiteral("g"), line->value(QStringLiteral("grauhistorico"))}});
        locks.commit();
        return true;
    };
    // The line's class first, then the line: the order of every writer of a class's lines.
    if (edit.slotSchool == 0) return students::RunLineWork(db, codhistorico, write);
    // Every line of the slot takes the school: the line's student and every class of his first, then the
    // slot's lines by key.
    const std::optional<db::Row> slot =
        db.first(QStringLiteral("select codcli from cadhistorico where codhistorico = :k"),
                 {{QStringLiteral("k"), codhistorico}});
    // The student is read before any lock only to know whose work to run; a line already deleted
    // returns false here without taking any lock.
    if (!slot) return false;
    return students::RunStudentWork(
        db, {slot->value(QStringLiteral("codcli")).toLongLong()}, [&](students::ClassLocks& locks) {
            // The edited key goes first; the self-join then returns every line of the slot, this
            // one included, and all are passed to locks.lines before locks.line reads the edited
            // line for the write.
            QList<qint64> lines{codhistorico};
            for (const db::Row& r :
                 db.rows(QStringLiteral("select y.codhistorico from cadhistorico x join cadhistorico y "
                                        "on y.codcli <=> x.codcli and y.seriehistorico <=> x.seriehistorico "
                                        "and y.grauhistorico <=> x.grauhistorico where x.codhistorico = :k"),
                         {{QStringLiteral("k"), codhistorico}}))
                lines << r.value(QStringLiteral("codhistorico")).toLongLong();
            locks.lines(lines);
            return write(locks, locks.line(codhistorico));
        });
}

// ---- lines of one slot

SlotContext SlotContextOf(const TranscriptSelection& selection) {
    // Positional, so the order must follow SlotContext's fields: codcli, seriehistorico,
    // grauhistorico, anoletivo, codcolegio.
    return SlotContext{selection.codcli, selection.seriehistorico, selection.grauhistorico, selection.anoletivo,
                       selection.codcolegio};
}

bool IsSchoolYearText(const QString& text) {
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    // Spaces around the text are dropped first: " 2019 " passes, while "19" and "20190" do not.
    // Any four digits pass, "0000" included.
    return year.match(text.trimmed()).hasMatch();
}

std::optional<int> AddSlotLine(db::Database& db, const SlotContext& ctx, int coddisciplinah, int* existing) {
    // The student first, then his classes: two workstations adding to the same slot look for an existing line
    // one after the other, and a class's work adding the student's lines waits or is waited for.
    return students::RunStudentWork(db, {ctx.codcli}, [&](students::ClassLocks& locks) -> std::optional<int> {
        db::Params params = SlotParams(ctx);
        params.insert(QStringLiteral("d"), coddisciplinah);
        // min picks the lowest key when the slot already holds the discipline more than once.
        const QVariant there =
            db.scalar(QStringLiteral("select min(codhistorico) from cadhistorico where codcli = :c and "
                                     "seriehistorico = :s and grauhistorico = :g and coddisciplinah = :d"),
                      params);
        // An existing line refuses the add and writes nothing; `existing` is filled only when the
        // caller passed a pointer.
        if (!there.isNull()) {
            if (existing) *existing = there.toInt();
            return std::nullopt;
        }
        params.insert(QStringLiteral("ano"), ctx.anoletivo);
        params.insert(QStringLiteral("col"), ctx.codcolegio);
        // Grades, workload and situation are not set here; attendance starts at 100.
        db.exec(
            QStringLiteral("insert into cadhistorico (codcli, anoletivo, seriehistorico, grauhistorico, codcolegio, "
                           "coddisciplinah, frequencia) values (:c, :ano, :s, :g, :col, :d, 100)"),
            params);
        const int key = int(db.lastInsertId());
        locks.commit();
        return key;
    });
}

int AddAllSlotLines(db::Database& db, const SlotContext& ctx, int year) {
    return students::RunStudentWork(db, {ctx.codcli}, [&](students::ClassLocks& locks) {
        db::Params params = SlotParams(ctx);
        params.insert(QStringLiteral("ano"), year);
        params.insert(QStringLiteral("col"), ctx.codcolegio);
        // Read without locks, added by their values (never an "insert ... select", which held the table's
        // auto-increment lock while its read waited for a row).
        const QStringList columns{QStringLiteral("codcli"),         QStringLiteral("anoletivo"),
                                  QStringLiteral("seriehistorico"), QStringLiteral("grauhistorico"),
                                  QStringLiteral("codcolegio"),     QStringLiteral("coddisciplinah"),
                                  QStringLiteral("frequencia")};
        // The select's columns follow `columns` one for one: the bound :c, :ano, :s, :g and :col,
        // then the transcript discipline, then 100 for attendance. The count given to
        // ReadValueRows is that same size. Classes are matched by series and level only, of any
        // year. Each transcript discipline comes at most once because it is picked from
        // caddisciplinahistorico through an in-list. Ordering by key adds the lines in discipline
        // order.
        const int added = grades::AddTranscriptLines(
            locks, columns,
            db::ReadValueRows(
                db,
                QStringLiteral("select :c, :ano, :s, :g, :col, h.coddisciplinah, 100 from caddisciplinahistorico h "
                               "where h.coddisciplinah in (select cd.coddisciplinah from caddisciplina cd "
                               "join disciplinas d on d.coddisciplina = cd.coddisciplina "
                               "join cadturmas t on t.codturmas = d.codturma "
                               "where t.seriehistorico = :s and t.grauhistorico = :g) "
                               "and not exists (select 1 from cadhistorico x where x.codcli = :c and "
                               "x.seriehistorico = :s and x.grauhistorico = :g and x.coddisciplinah = h.coddisciplinah) "
                               "order by h.coddisciplinah"),
                params, int(columns.size())));
        locks.commit();
        return added;
    });
}

int CorrectSlotYear(db::Database& db, const SlotContext& ctx, int year) {
    return students::RunStudentWork(db, {ctx.codcli}, [&](students::ClassLocks& locks) {
        // The keys handed back by locks.lines are the ones updated; a slot with none returns 0
        // without writing or committing.
        const QList<qint64> lines = locks.lines(SlotLines(db, ctx));
        if (lines.isEmpty()) return 0;
        db::Params params{{QStringLiteral("ano"), year}};
        // BindList adds one parameter per key to params and returns the placeholder list that
        // fills the in (...).
        const QString list = db::BindList(QVariantList(lines.cbegin(), lines.cend()), QStringLiteral("k"), params);
        // The result is the count the database reports as affected by this update.
        const int changed = db.execAffected(
            QStringLiteral("update cadhistorico set anoletivo = :ano where codhistorico in (%1)").arg(list), params);
        locks.commit();
        return changed;
    });
}

bool SaveAddedLine(db::Database& db, int codhistorico, const AddedLine& line) {
    return students::RunLineWork(
        db, codhistorico, [&](students::ClassLocks& locks, const std::optional<db::Row>& found) {
            if (!found) return false;
            // Unlike SaveLineEdit, every column is written. A missing grade or resultado becomes
            // NULL, an empty situacao becomes NULL, and ch and frequencia always take their given
            // ints.
            db.exec(QStringLiteral(
                        "update cadhistorico set anoletivo = :ano, ch = :ch, frequencia = :fr, m1 = :m1, m2 = :m2, "
                        "m3 = :m3, m4 = :m4, resultadofinal = :rf, situacao = :sit where codhistorico = :k"),
                    {{QStringLiteral("ano"), line.anoletivo},
                     {QStringLiteral("ch"), line.ch},
                     {QStringLiteral("fr"), line.frequencia},
                     {QStringLiteral("m1"), line.m[0] ? QVariant(line.m[0]->toSql(2)) : QVariant()},
                     {QStringLiteral("m2"), line.m[1] ? QVariant(line.m[1]->toSql(2)) : QVariant()},
                     {QStringLiteral("m3"), line.m[2] ? QVariant(line.m[2]->toSql(2)) : QVariant()},
                     {QStringLiteral("m4"), line.m[3] ? QVariant(line.m[3]->toSql(2)) : QVariant()},
                     {QStringLiteral("rf"), line.resultado ? QVariant(line.resultado->toSql(2)) : QVariant()},
                     {QStringLiteral("sit"), line.situacao.isEmpty() ? QVariant() : QVariant(line.situacao)},
                     {QStringLiteral("k"), codhistorico}});
            locks.commit();
            return true;
        });
}

bool RemoveAddedLine(db::Database& db, int codhistorico) {
    return students::RunLineWork(db, codhistorico,
                                 [&](students::ClassLocks& locks, const std::optional<db::Row>& line) {
                                     // A line already gone returns false; the delete runs only
                                     // while the line is held.
                                     if (!line) return false;
                                     db.exec(QStringLiteral("delete from cadhistorico where codhistorico = :k"),
                                             {{QStringLiteral("k"), codhistorico}});
                                     locks.commit();
                                     return true;
                                 });
}

// ---- owed disciplines

static OwedRefusal addOwedDisciplineOnce(db::Database& db, const SlotContext& ctx, const OwedEntry& entry) {
    // The transaction is opened inside the once function, so each retry by AddOwedDiscipline
    // starts afresh. A refusal returns before commit, having written nothing.
    db::Transaction tx(db);
    if (!FindSchool(db, entry.codcolegio)) return OwedRefusal::NoSchool;
    if (!db.first(QStringLiteral("select coddisciplinah from caddisciplinahistorico where coddisciplinah = :d"),
                  {{QStringLiteral("d"), entry.coddisciplinah}}))
        return OwedRefusal::NoDiscipline;
    // Taken after the existence checks and before the duplicate count, so two workstations owing
    // the same discipline to one slot count one after the other.
    LockStudentTranscript(db, ctx.codcli);
    db::Params params = SlotParams(ctx);
    params.insert(QStringLiteral("d"), entry.coddisciplinah);
    if (db.scalar(QStringLiteral("select count(*) from caddependencia where codcli = :c and seriehistorico = :s and "
                                 "grauhistorico = :g and coddisciplinah = :d"),
                  params)
            .toInt() > 0)
        return OwedRefusal::AlreadyOwed;
    params.insert(QStringLiteral("nota"), entry.nota.toSql(2));
    params.insert(QStringLiteral("h"), entry.codhistorico);
    params.insert(QStringLiteral("ano"), ctx.anoletivo);
    // The school comes from the entry and the year from the slot context; codhistorico is stored
    // as given, 0 included.
    params.insert(QStringLiteral("col"), entry.codcolegio);
    db.exec(QStringLiteral("insert into caddependencia (codcli, seriehistorico, grauhistorico, coddisciplinah, nota, "
                           "codhistorico, anoletivo, codcolegio) values (:c, :s, :g, :d, :nota, :h, :ano, :col)"),
            params);
    tx.commit();
    return OwedRefusal::None;
}

OwedRefusal AddOwedDiscipline(db::Database& db, const SlotContext& ctx, const OwedEntry& entry) {
    // Reruns the whole set of checks and the insert when a lock conflict ends an attempt.
    return db::RetryOnLockConflict(db, [&] { return addOwedDisciplineOnce(db, ctx, entry); });
}

bool DeleteOwedDiscipline(db::Database& db, int coddependencia) {
    // True only when a row was deleted; an unknown key returns false.
    return db.execAffected(QStringLiteral("delete from caddependencia where coddependencia = :k"),
                           {{QStringLiteral("k"), coddependencia}}) > 0;
}

// ---- remarks and report card

bool SaveRemarks(db::Database& db, int codcli, const QString& remarks) {
    // False when no cadcliente row was updated.
    return db.execAffected(QStringLiteral("update cadcliente set ObsHistorico = :o where codcli = :c"),
                           {{QStringLiteral("o"), remarks}, {QStringLiteral("c"), codcli}}) > 0;
}

Fixed4 ReportCardPoints(const std::array<Fixed4, 4>& m, const QString& peso2) {
    // Example: grades 7, 8, 6, 9 give 30 when peso2 is "N" and 39 otherwise. Any other text,
    // including an empty one or a lowercase "n", counts the fourth twice.
    Fixed4 sum = m[0] + m[1] + m[2] + m[3];
    if (peso2 != QLatin1String("N")) sum += m[3];
    return sum;
}

// ---- a discipline added to or removed from a class

namespace {
// The class's 'Cursando' students of the year, one enrolment each (the lowest).
const char* const kCursandoStudents =
    "select codcli, min(codmatricula) codmatricula from cadmatricula "
    "where codturma = :t and periodoletivo = :ano and status = 'Cursando' group by codcli";

// Counts the class's 'Cursando' students (inside its class work).
ClassDisciplineResult ClassStudents(db::Database& db, const db::Params& params) {
    ClassDisciplineResult out;
    // Wrapped as a subquery so count(*) counts students, one per codcli after the group by, not
    // enrolments.
    out.students = db.scalar(QStringLiteral("select count(*) from (%1) s").arg(QString::fromLatin1(kCursandoStudents)),
                             params)
                       .toInt();
    return out;
}
}  // namespace

ClassDisciplineResult IncludeClassDiscipline(db::Database& db, int year, int codturma, int coddisciplina) {
    const db::Params params{{QStringLiteral("t"), codturma}, {QStringLiteral("ano"), year},
                            {QStringLiteral("d"), coddisciplina}};
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        ClassDisciplineResult out = ClassStudents(db, params);
        // What is missing is read without locks and added by its values: the class held, no other workstation adds
        // its grade rows meanwhile, and the table's auto-increment lock is held only while the insert takes its
        // keys. A new grade row holds no grade (grades::NewGradeRowColumns).
        const QStringList gradeColumns = grades::NewGradeRowColumns().split(QStringLiteral(", "));
        // Students who already hold a grade row for the class, year and discipline are skipped;
        // gradeRows is the row count InsertRows reports.
        out.gradeRows =
            db::InsertRows(
                db, QStringLiteral("notas"), gradeColumns,
                db::ReadValueRows(db,
                                  QStringLiteral("select s.codcli, :d, :t, :ano, s.codmatricula, %2 from (%1) s "
                                                 "where not exists (select 1 from notas n where n.codcli = s.codcli and "
                                                 "n.codturma = :t and n.codperiodo = :ano and n.coddisciplina = :d) "
                                                 "order by s.codcli")
                                      .arg(QString::fromLatin1(kCursandoStudents), grades::NewGradeRowDefaults()),
                                  params, int(gradeColumns.size())))
                .rows;
        // A discipline that feeds no transcript discipline gets its grade rows only.
        out.transcriptLines = grades::AddTranscriptLines(
            locks, grades::TranscriptLineColumns(),
            db::ReadValueRows(db,
                              QStringLiteral("select s.codcli, :ano, cd.coddisciplinah, "
                                             "(select codcolegio from cadparametos order by codcolegio desc limit 1), "
                                             "t.serie, t.seriehistorico, t.grauhistorico, t.codturmas from (%1) s "
                                             "join cadturmas t on t.codturmas = :t "
                                             "join caddisciplina cd on cd.coddisciplina = :d and cd.coddisciplinah is not "
                                             "null and cd.coddisciplinah <> 0 "
                                             "where not exists (select 1 from cadhistorico x where x.codcli = s.codcli "
                                             "and x.coddisciplinah = cd.coddisciplinah and x.anoletivo = :ano) "
                                             "order by s.codcli")
                                  .arg(QString::fromLatin1(kCursandoStudents)),
                              params, int(grades::TranscriptLineColumns().size())));
        // The transcript lines above come only from a caddisciplina whose coddisciplinah is
        // neither NULL nor 0. Their school is the highest codcolegio in cadparametos, NULL when
        // that table is empty. Series, level and class are taken from the class. A student who
        // already has that transcript discipline in that year, in any slot, is skipped.
        locks.commit();
        return out;
    });
}

ClassDisciplineResult ExcludeClassDiscipline(db::Database& db, int year, int codturma, int coddisciplina) {
    const db::Params params{{QStringLiteral("t"), codturma}, {QStringLiteral("ano"), year},
                            {QStringLiteral("d"), coddisciplina}};
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        // Students are counted before anything is deleted.
        ClassDisciplineResult out = ClassStudents(db, params);
        // Only students with a 'Cursando' enrolment in the class and year lose their grade rows;
        // others keep theirs.
        out.gradeRows = db.execAffected(
            QStringLiteral(
                "delete from notas where codturma = :t and codperiodo = :ano and coddisciplina = :d and codcli in "
                "(select codcli from cadmatricula where codturma = :t and periodoletivo = :ano "
                "and status = 'Cursando')"),
            params);
        // This delete filters by class and discipline only, and transcriptLines stays 0.
        db.exec(QStringLiteral("delete from disciplinas where codturma = :t and coddisciplina = :d"), params);
        locks.commit();
        return out;
    });
}

}  // namespace tessaly::transcripts
