#include "grades/GradeStore.h"

#include "db/ManyRows.h"

#include "grades/GradeWords.h"
#include "students/LockOrder.h"
#include "ui/Session.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tessaly::grades {

namespace {

// The integers of `values`, for a bound list.
QVariantList Values(const QList<int>& values) { return QVariantList(values.cbegin(), values.cend()); }

// The rows `select` reads without locks, a value for each of `columns` (a list joined by ", "), added to
// `table` by their values. Only inside a work whose locks keep every other workstation from adding them
// meanwhile. Returns the rows added.
int AddRowsRead(db::Database& db, const QString& table, const QString& columns, const QString& select,
                const db::Params& params) {
    const QStringList names = columns.split(QStringLiteral(", "));
    return db::InsertRows(db, table, names, db::ReadValueRows(db, select, params, int(names.size()))).rows;
}

// "(:m0,:m1,...)" with the enrolments bound into `params`.
QString EnrolmentList(const QList<StudentRef>& students, db::Params& params) {
    QVariantList enrolments;
    for (const StudentRef& s : students) enrolments << s.codmatricula;
    return '(' + db::BindList(enrolments, QStringLiteral("m"), params) + ')';
}

// The transcript line's identity: year, transcript discipline, school, student, series and level.
const char* const kLineMissing =
    "not exists (select 1 from cadhistorico x where x.anoletivo = :ano and x.coddisciplinah = d.coddisciplinah "
    "and x.codcolegio <=> p.codcolegio and x.codcli = n.codcli and x.seriehistorico <=> t.seriehistorico "
    "and x.grauhistorico <=> t.grauhistorico)";

// The complete transcript lines (series, level, class, product) missing for the transcript disciplines of
// the grade rows chosen by `rowFilter`, one per student and transcript discipline, each as the values of
// TranscriptLineColumns(), read without locks. With `students` (a select of `codcli`), the grade rows are
// read from those students, each along his own rows, rather than from the class's rows.
QList<QVariantList> MissingTranscriptLines(db::Database& db, const QString& rowFilter, const db::Params& params,
                                           const QString& students = {}) {
    const QString rows = students.isEmpty()
                             ? QStringLiteral("notas n ")
                             : QStringLiteral("(%1) s straight_join notas n on n.codcli = s.codcli ").arg(students);
    const QString sql =
        QStringLiteral(
            "select distinct n.codcli, :ano, d.coddisciplinah, p.codcolegio, t.serie, t.seriehistorico, "
            "t.grauhistorico, t.codturmas "
            "from %3"
            "join caddisciplina d on d.coddisciplina = n.coddisciplina "
            "join caddisciplinahistorico h on h.coddisciplinah = d.coddisciplinah "
            "join cadturmas t on t.codturmas = n.codturma "
            "join (select codcolegio from cadparametos order by codcolegio desc limit 1) p "
            "where n.codturma = :turma and n.codperiodo = :ano and %1 and %2 order by n.codcli, d.coddisciplinah")
            .arg(rowFilter, QString::fromLatin1(kLineMissing), rows);
    return db::ReadValueRows(db, sql, params, int(TranscriptLineColumns().size()));
}


QVariant Bindable(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Fixed4>()) return value.value<Fixed4>().toSql(4);
    return value;
}

void WriteChanges(db::Database& db, int codnota, const GradeChanges& changes) {
    if (changes.isEmpty()) return;
    QStringList sets;
    db::Params params{{QStringLiteral("codnota"), codnota}};
    int i = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it, ++i) {
        if (!IsGradeColumn(it.key()))
            throw db::DbError(QStringLiteral("Coluna de notas desconhecida: %1").arg(it.key()), {}, {});
        const QString name = QStringLiteral("v%1").arg(i);
        sets << QStringLiteral("%1 = :%2").arg(db::Identifier(it.key()), name);
        params.insert(name, Bindable(it.value()));
    }
    db.exec(QStringLiteral("update notas set %1 where codnota = :codnota").arg(sets.join(QStringLiteral(", "))),
            params);
}

// A statement over many rows that the server refused for one of them (a trigger, a value out of range):
// the rows are written again one by one, inside the same transaction (the server undid only the
// refused statement), until the refused one is found: `found` names it. The caller rolls everything back.
// A lost connection or a lock conflict has ended the transaction: nothing is tried then.
template <typename Rows, typename WriteOne, typename Found>
void FindRefusedRow(db::Database& db, const db::DbError& e, const Rows& rows, WriteOne writeOne, Found found) {
    if (e.connectionLost() || e.lockConflict() || !db.inTransaction()) return;
    for (const auto& row : rows) {
        try {
            writeOne(row);
        } catch (const db::DbError&) {
            found(row);
            return;
        }
    }
}

// A grade of `row` with `changes` written over it; nullopt for NULL.
MaybeGrade GradeAfter(const db::Row& row, const GradeChanges& changes, const QString& column) {
    const QVariant v = changes.contains(column) ? changes.value(column) : row.value(column);
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const Fixed4 value = Fixed4::fromVariant(v, &ok);
    return ok ? MaybeGrade(value) : std::nullopt;
}

// The annual average's terms of `row` with `changes` written over it.
AnnualTerms AnnualTermsAfter(const db::Row& row, const GradeChanges& changes) {
    static const std::array<QString, 4> averages{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"),
                                                 QStringLiteral("m4")};
    static const std::array<QString, 4> recoveries{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                                                   QStringLiteral("r4")};
    AnnualTerms t;
    for (int k = 0; k < 4; ++k) {
        t.m[k] = GradeAfter(row, changes, averages.at(k));
        t.r[k] = GradeAfter(row, changes, recoveries.at(k));
    }
    return t;
}

// The rule's form of a write that names none: the school's entry mode, the class's switches and the
// parameters, read once per class of a save.
class FormsOfRows {
public:
    explicit FormsOfRows(db::Database& db) : db_(db) {}
    AnnualAverageForm of(const db::Row& row, const GradeWrite& write) {
        if (write.form) return *write.form;
        const int codturma = row.value(QStringLiteral("codturma")).toInt();
        const auto it = forms_.constFind(codturma);
        if (it != forms_.cend()) return *it;
        if (!parameters_) parameters_ = ReadGradeParameters(db_);
        const AnnualAverageForm form{SchoolEntryMode(*parameters_), ReadClassGrading(db_, codturma), *parameters_};
        forms_.insert(codturma, form);
        return form;
    }

private:
    db::Database& db_;
    std::optional<GradeParameters> parameters_;
    QMap<int, AnnualAverageForm> forms_;
};

// Every write of a grade row, whoever worked its values out, leaves the annual average the rule gives
// (FollowAnnualAverage): worked out again from the terms as the row will hold them when the write changes
// one of them (empty while one is missing, never left from terms no longer stored), and kept as stored
// when it changes none, unless the write brings what the rule works out from them (a recalculation). An
// annual average the user typed, and a final recovery that replaces it, are kept.
void KeepAnnualAverageSound(const db::Row& stored, GradeWrite& write, const AnnualAverageForm& form) {
    const QString media = QStringLiteral("media");
    if (write.typed.contains(media)) return;
    const AnnualTerms before = AnnualTermsAfter(stored, {}), after = AnnualTermsAfter(stored, write.changes);
    const MaybeGrade storedMedia = GradeAfter(stored, {}, media);
    const MaybeGrade written = GradeAfter(stored, write.changes, media);
    const MaybeGrade recovery = GradeAfter(stored, write.changes, QStringLiteral("recuperacao"));
    if (form.parameters.recuperacaoSubstituiMedia && recovery && !recovery->isZero() && written &&
        (*written == *recovery || *written == recovery->roundTo(form.parameters.storeDigits(form.mode))))
        return;  // the final recovery replaces the annual average
    if (write.changes.contains(media) &&
        written == AnnualAverageOfGrades(form.mode, after.m, after.r, form.grading, form.parameters))
        return;  // what the rule works out from the terms as they will be stored
    const MaybeGrade ruled = FollowAnnualAverage(form, after, before, storedMedia);
    if (ruled == storedMedia && stored.value(media).isNull() == !ruled)
        write.changes.remove(media);
    else
        write.changes.insert(media, ruled ? QVariant(ruled->toSql(4)) : QVariant());
}

// How a write of many rows treats a row's name.
enum class Naming {
    AsWritten,  // the name is written only when the write brings it
    // A row written that has no name takes its student's, as `stored` read it beside the row
    // (ClassLocks::gradeRowsWithStudents); one that has a name keeps it.
    Unnamed,
};

// The changes of many grade rows (already locked, as `stored` holds them), in one statement, each kept
// sound first. `step` names the row the server refused. Returns what was written into each row.
QList<QPair<int, GradeChanges>> WriteManyChanges(students::ClassLocks& locks, const QMap<int, db::Row>& stored,
                                                 QList<QPair<int, GradeWrite>> writes, ClassSaveStep* step,
                                                 Naming naming = Naming::AsWritten) {
    db::Database& db = locks.db();
    FormsOfRows forms(db);
    QList<QPair<int, GradeChanges>> rows;
    const QString aluno = QStringLiteral("aluno");
    for (auto& [codnota, write] : writes) {
        const db::Row& row = stored.value(codnota);
        KeepAnnualAverageSound(row, write, forms.of(row, write));
        // The row is locked: the name it holds now is the name it holds when the statement reaches it.
        if (naming == Naming::Unnamed && !write.changes.isEmpty() && !write.changes.contains(aluno) &&
            row.value(aluno).isNull()) {
            const QVariant name = row.value(students::ClassLocks::kStudentName);
            if (!name.isNull()) write.changes.insert(aluno, name);
        }
        rows << qMakePair(codnota, write.changes);
    }
    QList<QPair<qint64, QVariantMap>> changed;
    for (const auto& row : rows) {
        for (auto it = row.second.cbegin(); it != row.second.cend(); ++it)
            if (!IsGradeColumn(it.key()))
                throw db::DbError(QStringLiteral("Coluna de notas desconhecida: %1").arg(it.key()), {}, {});
        if (!row.second.isEmpty()) changed << qMakePair(qint64(row.first), row.second);
    }
    if (changed.isEmpty()) return rows;
    try {
        db::UpdateRowsFromJson(db, QStringLiteral("notas"), QStringLiteral("codnota"), changed);
    } catch (const db::DbError& e) {
        FindRefusedRow(
            db, e, changed, [&](const auto& row) { WriteChanges(db, int(row.first), row.second); },
            [&](const auto& row) {
                if (step) *step = ClassSaveStep{int(row.first), 0};
            });
        throw;
    }
    return rows;
}

// The transcript lines of many students of one discipline (RebuildTranscriptRow), in a fixed number of
// statements whatever their number: the grade rows they come from and the lines' keys read together, the
// missing lines added, and every line's averages written at once, the lines locked by key in ascending
// order as the write reaches them.
// `step` names the student whose line the server refused.
// `knownH`, when given, is the discipline's transcript discipline as the work read it already.
void RebuildManyIn(students::ClassLocks& locks, int year, int codturma, int coddisciplina, const QList<int>& codclis,
                   int digits, ClassSaveStep* step, const std::optional<QVariant>& knownH = std::nullopt) {
    if (codclis.isEmpty()) return;
    db::Database& db = locks.db();
    const QVariant h =
        knownH ? *knownH
               : db.scalar(QStringLiteral("select coddisciplinah from caddisciplina where coddisciplina = :d"),
                           {{QStringLiteral("d"), coddisciplina}});
    if (h.isNull() || h.toInt() == 0) return;
    db::Params params{{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}, {QStringLiteral("h"), h.toInt()}};
    const QString students = '(' + db::BindList(Values(codclis), QStringLiteral("c"), params) + ')';

    // The line's identity: year, transcript discipline, school, student, series and level of the class.
    const QString lineIdentity = QStringLiteral(
        "x.anoletivo = :ano and x.coddisciplinah = :h and x.codcolegio <=> p.codcolegio "
        "and x.seriehistorico <=> t.seriehistorico and x.grauhistorico <=> t.grauhistorico");
    // The students' lines, with what a missing one takes from the class and the school, in one read without
    // locks; none when the class, the school or the transcript discipline is not there. The first read brings
    // the grade rows the lines come from beside them, as rows of their own (`fonte`), in the same statement.
    const QString linesRead =
        QStringLiteral(
            "select 0 fonte, x.codcli, null m1, null m2, null m3, null m4, null media, null recuperacao, "
            "t.serie, t.seriehistorico, t.grauhistorico, p.codcolegio, "
            "exists (select 1 from caddisciplinahistorico where coddisciplinah = :h) known, x.codhistorico "
            "from cadturmas t join (select codcolegio from cadparametos order by codcolegio desc limit 1) p "
            "left join cadhistorico x on %1 and x.codcli in %2 where t.codturmas = :turma")
            .arg(lineIdentity, students);
    const QString sourcesRead =
        QStringLiteral(
            "select 1, n.codcli, n.m1, n.m2, n.m3, n.m4, n.media, n.recuperacao, null, null, null, null, "
            "null, null from notas n join caddisciplina d on d.coddisciplina = n.coddisciplina "
            "where n.codcli in %1 and n.codturma = :turma and n.codperiodo = :ano and d.coddisciplinah = :h")
            .arg(students);
    QMap<int, QList<TranscriptSource>> sources;
    QMap<qint64, int> lineStudent;
    QVariantList newLine;  // a new line's values after its student (TranscriptLineColumns); none without its
                           // transcript discipline
    db::Params identity = params;  // the school, series and level the lines were read with
    const auto readLines = [&](bool withSources) {
        for (const db::Row& r :
             db.rows(withSources ? linesRead + QStringLiteral(" union all ") + sourcesRead : linesRead, params)) {
            if (r.value(QStringLiteral("fonte")).toInt() == 1) {
                auto read = [&](const char* column) -> std::optional<Fixed4> {
                    const QVariant v = r.value(QString::fromLatin1(column));
                    if (v.isNull()) return std::nullopt;
                    return Fixed4::fromVariant(v);
                };
                sources[r.value(QStringLiteral("codcli")).toInt()] << TranscriptSource{
                    read("m1"), read("m2"), read("m3"), read("m4"), read("media"), read("recuperacao")};
                continue;
            }
            identity.insert(QStringLiteral("colegio"), r.value(QStringLiteral("codcolegio")));
            identity.insert(QStringLiteral("seriehistorico"), r.value(QStringLiteral("seriehistorico")));
            identity.insert(QStringLiteral("grauhistorico"), r.value(QStringLiteral("grauhistorico")));
            if (r.value(QStringLiteral("known")).toBool())
                newLine = {year, h.toInt(), r.value(QStringLiteral("codcolegio")), r.value(QStringLiteral("serie")),
                           r.value(QStringLiteral("seriehistorico")), r.value(QStringLiteral("grauhistorico")),
                           codturma};
            if (!r.value(QStringLiteral("codhistorico")).isNull())
                lineStudent.insert(r.value(QStringLiteral("codhistorico")).toLongLong(),
                                   r.value(QStringLiteral("codcli")).toInt());
        }
    };
    readLines(true);
    if (!newLine.isEmpty()) {
        // The students whose grade rows have no line yet get one (a transcript discipline that is there), and
        // their lines are read again.
        const QList<int> lined = lineStudent.values();
        QList<QVariantList> missing;
        for (auto it = sources.cbegin(); it != sources.cend(); ++it)
            if (!lined.contains(it.key())) missing << (QVariantList{it.key()} + newLine);
        if (AddTranscriptLines(locks, TranscriptLineColumns(), missing) > 0) readLines(false);
    }
    if (lineStudent.isEmpty()) return;

    QList<QPair<qint64, QVariantMap>> lines;
    for (auto it = lineStudent.cbegin(); it != lineStudent.cend(); ++it) {
        const TranscriptAverages a = AverageTranscript(sources.value(it.value()), digits);
        // A grade no grade row holds (a line brought from an older installation, or typed in the line's
        // editor) is left as the line stores it: never a 0 in its place.
        QVariantMap columns;
        const std::pair<const char*, const MaybeGrade*> grades[] = {
            {"m1", &a.m1}, {"m2", &a.m2}, {"m3", &a.m3}, {"m4", &a.m4}, {"resultadofinal", &a.resultadoFinal}};
        for (const auto& [column, value] : grades)
            if (*value) columns.insert(QString::fromLatin1(column), value->value().toSql(digits));
        if (!columns.isEmpty()) lines << qMakePair(it.key(), columns);
    }
    // Locked as the write reaches them, by their key in ascending order, as every writer of these lines
    // locks them. The identity they were read with is asked again: a line another workstation moved
    // meanwhile is left alone. (The series and level are the class's, whose row the work holds.)
    const QString readIdentity = QStringLiteral(
        "x.anoletivo = :ano and x.coddisciplinah = :h and x.codcolegio <=> :colegio "
        "and x.seriehistorico <=> :seriehistorico and x.grauhistorico <=> :grauhistorico");
    auto write = [&](const QList<QPair<qint64, QVariantMap>>& some) {
        locks.writeLines(some, {}, readIdentity, identity);
    };
    try {
        write(lines);
    } catch (const db::DbError& e) {
        FindRefusedRow(
            db, e, lines, [&](const auto& line) { write({line}); },
            [&](const auto& line) {
                if (step) *step = ClassSaveStep{0, lineStudent.value(line.first)};
            });
        throw;
    }
}

// The lines of each discipline rebuilt together. `transcriptDisciplines`, when given, holds each
// discipline's transcript discipline as the work read it already (coddisciplina -> coddisciplinah).
void RebuildEachDiscipline(students::ClassLocks& locks, int year, int codturma, const QList<TranscriptKey>& rebuild,
                           int digits, ClassSaveStep* step,
                           const QMap<int, QVariant>* transcriptDisciplines = nullptr) {
    QMap<int, QList<int>> byDiscipline;
    for (const TranscriptKey& key : rebuild)
        if (!byDiscipline[key.coddisciplina].contains(key.codcli)) byDiscipline[key.coddisciplina] << key.codcli;
    for (auto it = byDiscipline.cbegin(); it != byDiscipline.cend(); ++it) {
        std::optional<QVariant> h;
        if (transcriptDisciplines && transcriptDisciplines->contains(it.key()))
            h = transcriptDisciplines->value(it.key());
        RebuildManyIn(locks, year, codturma, it.key(), it.value(), digits, step, h);
    }
}

}  // namespace

namespace {

// The conditions of what the class's checks add, for the enrolment `s` (cadmatricula), spelt once for
// the inserts and for the look at what is missing.
// A discipline `d` of the class without the student's grade row of the year, whatever its enrolment.
const char* const kGradeRowMissing =
    "not exists (select 1 from notas n where n.coddisciplina = d.coddisciplina and n.codperiodo = :ano "
    "and n.codturma = :turma and n.codcli = s.codcli)";
// The student's grade rows `n` of the class and year with the auxiliary disciplines `c` linked to
// theirs, and the auxiliary row missing.
const char* const kAuxiliaryRowsOfStudent =
    "notas n join notasauxconexao c on c.CodDisciplina = n.coddisciplina and c.CodTurma = :turma "
    "join caddisciplina a on a.coddisciplina = c.CodAux";
const char* const kAuxiliaryRowMissing =
    "not exists (select 1 from notasaux x where x.codNota = n.codnota and x.coddisciplina = c.CodAux)";

}  // namespace

QString NewGradeRowColumns() {
    return QStringLiteral(
        "codcli, coddisciplina, codturma, codperiodo, codmatricula, r1, f1, f2, f3, f4, f_recuperacao");
}

QString NewGradeRowDefaults() { return QStringLiteral("null, 0, 0, 0, 0, 0"); }

const QStringList& TranscriptLineColumns() {
    static const QStringList columns{QStringLiteral("codcli"),         QStringLiteral("anoletivo"),
                                     QStringLiteral("coddisciplinah"), QStringLiteral("codcolegio"),
                                     QStringLiteral("codprod"),        QStringLiteral("seriehistorico"),
                                     QStringLiteral("grauhistorico"),  QStringLiteral("codturma")};
    return columns;
}

int AddTranscriptLines(students::ClassLocks& locks, const QStringList& columns, const QList<QVariantList>& missing) {
    if (missing.isEmpty()) return 0;
    // A line is its student's, whichever class's work adds it: the work holds the students' rows, so no other
    // work adds one of their lines meanwhile (it begins again holding them when it did not).
    QList<qint64> students;
    for (const QVariantList& line : missing) students << line.at(0).toLongLong();
    locks.holdStudents(students);
    return db::InsertRows(locks.db(), QStringLiteral("cadhistorico"), columns, missing).rows;
}

FillResult FillGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students,
                         const FillOptions& options) {
    if (students.isEmpty()) return {};
    // Adding lines, the work holds the students' rows from its start (AddTranscriptLines).
    QList<qint64> codclis;
    if (options.transcriptLines)
        for (const StudentRef& s : students) codclis << s.codcli;
    return students::RunClassWork(db, codclis, {codturma}, [&](students::ClassLocks& locks) {
        FillResult out;
        if (!locks.holds(codturma)) return out;
        db::Params params{{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}};
        const QString enrolments = EnrolmentList(students, params);

        // What is missing is read without locks and added by its values: the class held, no other workstation
        // adds the class's grade rows or their auxiliary rows meanwhile, and the insert of listed values holds
        // the table's auto-increment lock only while it takes its keys (an "insert ... select" held it for the
        // whole statement, while its read waited for the end of an index another check held).
        if (options.gradeRows) {
            // One row per student and discipline, whatever the number of his enrolments in the list.
            out.gradeRows = AddRowsRead(
                db, QStringLiteral("notas"), NewGradeRowColumns(),
                QStringLiteral("select s.codcli, d.coddisciplina, :turma, :ano, min(s.codmatricula), %3 "
                               "from cadmatricula s "
                               "join disciplinas d on d.codturma = :turma "
                               "join caddisciplina cd on cd.coddisciplina = d.coddisciplina "
                               "where s.codmatricula in %1 and %2 group by s.codcli, d.coddisciplina "
                               "order by s.codcli, d.coddisciplina")
                    .arg(enrolments, QString::fromLatin1(kGradeRowMissing), NewGradeRowDefaults()),
                params);
        }

        if (options.auxiliaryRows) {
            out.auxiliaryRows = AddRowsRead(
                db, QStringLiteral("notasaux"), QStringLiteral("codNota, codcli, CodTurma, periodo, coddisciplina"),
                QStringLiteral("select distinct n.codnota, n.codcli, :turma, :ano, c.CodAux "
                               "from %2 "
                               "join cadmatricula s on s.codcli = n.codcli and s.codmatricula in %1 "
                               "where n.codturma = :turma and n.codperiodo = :ano and %3 order by n.codnota, c.CodAux")
                    .arg(enrolments, QString::fromLatin1(kAuxiliaryRowsOfStudent),
                         QString::fromLatin1(kAuxiliaryRowMissing)),
                params);
        }

        if (options.transcriptLines) {
            // The students of the list: a pass of a few students reads their rows alone, not the class's.
            out.transcriptLines = AddTranscriptLines(
                locks, TranscriptLineColumns(),
                MissingTranscriptLines(
                    db, QStringLiteral("true"), params,
                    QStringLiteral("select distinct codcli from cadmatricula where codmatricula in %1").arg(enrolments)));
        }
        locks.commit();
        return out;
    });
}

QHash<int, MissingRows> StudentsMissingRows(db::Database& db, int year, int codturma,
                                            const QList<StudentRef>& students) {
    QHash<int, MissingRows> out;
    if (students.isEmpty()) return out;
    db::Params params{{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}};
    const QString enrolments = EnrolmentList(students, params);
    const QString sql =
        QStringLiteral(
            "select s.codmatricula, "
            "exists (select 1 from disciplinas d join caddisciplina cd on cd.coddisciplina = d.coddisciplina "
            "where d.codturma = :turma and %2) notas, "
            "exists (select 1 from %3 where n.codcli = s.codcli and n.codturma = :turma and n.codperiodo = :ano "
            "and %4) auxiliares, "
            "exists (select 1 from notas n join caddisciplina d on d.coddisciplina = n.coddisciplina "
            "join caddisciplinahistorico h on h.coddisciplinah = d.coddisciplinah "
            "join cadturmas t on t.codturmas = n.codturma "
            "join (select codcolegio from cadparametos order by codcolegio desc limit 1) p "
            "where n.codcli = s.codcli and n.codturma = :turma and n.codperiodo = :ano and %5) linhas "
            "from cadmatricula s where s.codmatricula in %1")
            .arg(enrolments, QString::fromLatin1(kGradeRowMissing), QString::fromLatin1(kAuxiliaryRowsOfStudent),
                 QString::fromLatin1(kAuxiliaryRowMissing), QString::fromLatin1(kLineMissing));
    for (const db::Row& r : db.rows(sql, params))
        out.insert(r.value(QStringLiteral("codmatricula")).toInt(),
                   MissingRows{r.value(QStringLiteral("notas")).toBool(), r.value(QStringLiteral("auxiliares")).toBool(),
                               r.value(QStringLiteral("linhas")).toBool()});
    return out;
}

FillResult EnsureStudentGradeRows(db::Database& db, int year, int codturma, const StudentRef& student) {
    const QVariant first = db.scalar(
        QStringLiteral("select d.coddisciplina from disciplinas d join caddisciplina cd on cd.coddisciplina = "
                       "d.coddisciplina where d.codturma = :t order by cd.disciplina, cd.coddisciplina limit 1"),
        {{QStringLiteral("t"), codturma}});
    if (first.isValid()) {
        const int rows =
            db.scalar(QStringLiteral("select count(*) from notas where coddisciplina = :d and codperiodo = "
                                     ":ano and codturma = :t and codcli = :c and codmatricula = :m"),
                      {{QStringLiteral("d"), first},
                       {QStringLiteral("ano"), year},
                       {QStringLiteral("t"), codturma},
                       {QStringLiteral("c"), student.codcli},
                       {QStringLiteral("m"), student.codmatricula}})
                .toInt();
        if (rows == 1) return {};
    }
    return FillGradeRows(db, year, codturma, {student}, FillOptions{});
}

FillResult FillStudentGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students) {
    return FillGradeRows(db, year, codturma, students, FillOptions{});
}

FillResult CheckClassGradeRows(db::Database& db, int year, int codturma, const QList<StudentRef>& students) {
    return FillGradeRows(db, year, codturma, students, FillOptions{false});
}

int CheckTranscriptRows(db::Database& db, int year, int codturma, int codcli) {
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        if (!locks.holds(codturma)) return 0;
        const int added = AddTranscriptLines(
            locks, TranscriptLineColumns(),
            MissingTranscriptLines(
                db, QStringLiteral("n.codcli = :c"),
                {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}, {QStringLiteral("c"), codcli}}));
        locks.commit();
        return added;
    });
}

int NameUnnamedGradeRows(students::ClassLocks& locks, const QList<int>& codnotas) {
    if (codnotas.isEmpty()) return 0;
    db::Database& db = locks.db();
    db::Params params;
    const QString list = db::BindList(Values(codnotas), QStringLiteral("n"), params);
    // The names are read, not locked: a student's row comes before the classes in the order of the locks,
    // and this work holds its class already. Every listed row's name goes to the write, which names those
    // still without one: the statements sent are the same whatever the rows hold.
    QList<db::KeyedValues> names;
    for (const db::Row& r : db.rows(QStringLiteral("select n.codnota, c.cliente from notas n "
                                                   "join cadcliente c on c.codcli = n.codcli where n.codnota in (%1)")
                                        .arg(list),
                                    params))
        names << db::KeyedValues{r.value(QStringLiteral("codnota")).toLongLong(),
                                 {{QStringLiteral("aluno"), r.value(QStringLiteral("cliente"))}}};
    return db::UpdateRowsFromJson(db, QStringLiteral("notas"), QStringLiteral("codnota"), names, {},
                                  QStringLiteral("x.aluno is null"));
}

ClassGrading ReadClassGrading(db::Database& db, int codturma) {
    ClassGrading g;
    if (const auto cls = db.first(QStringLiteral("select peso2, QtNotas from cadturmas where codturmas = :t"),
                                  {{QStringLiteral("t"), codturma}})) {
        g.peso2 = cls->value(QStringLiteral("peso2")).toString().trimmed();
        g.qtNotas = cls->value(QStringLiteral("QtNotas")).toInt();
    }
    return g;
}

std::optional<db::Row> ReadStoredGradeRow(db::Database& db, int codnota) {
    return db.first(QStringLiteral("select * from notas where codnota = :n"), {{QStringLiteral("n"), codnota}});
}

std::optional<db::Row> ReadStudentGradeRow(db::Database& db, int year, int codturma, int coddisciplina, int codcli) {
    return db.first(QStringLiteral("select * from notas where codcli = :c and coddisciplina = :d and codperiodo = :a "
                                   "and codturma = :t order by codnota limit 1"),
                    {{QStringLiteral("c"), codcli},
                     {QStringLiteral("d"), coddisciplina},
                     {QStringLiteral("a"), year},
                     {QStringLiteral("t"), codturma}});
}

int AddMissingDisciplineRows(db::Database& db, int year, int codturma, int coddisciplina,
                             const QList<StudentRef>& students) {
    if (students.isEmpty()) return 0;
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        const int added = AddMissingDisciplineRows(locks, year, codturma, coddisciplina, students);
        locks.commit();
        return added;
    });
}

int AddMissingDisciplineRows(students::ClassLocks& locks, int year, int codturma, int coddisciplina,
                             const QList<StudentRef>& students) {
    if (students.isEmpty() || !locks.holds(codturma)) return 0;
    db::Params params{
        {QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}, {QStringLiteral("d"), coddisciplina}};
    const QString enrolments = EnrolmentList(students, params);
    // One row per student, whatever the number of his enrolments in the list: read without locks (the class
    // held) and added by their values, as the class's checks add theirs.
    return AddRowsRead(locks.db(), QStringLiteral("notas"), NewGradeRowColumns(),
                       QStringLiteral("select s.codcli, :d, :turma, :ano, min(s.codmatricula), %2 "
                                      "from cadmatricula s where s.codmatricula in %1 and not exists (select 1 from "
                                      "notas n where n.coddisciplina = :d and n.codperiodo = :ano and n.codturma = "
                                      ":turma and n.codcli = s.codcli) group by s.codcli order by s.codcli")
                           .arg(enrolments, NewGradeRowDefaults()),
                       params);
}

int AddMissingAuxiliaryRows(db::Database& db, int year, int codturma, int coddisciplina, int codnota, int codcli) {
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        if (!locks.holds(codturma)) return 0;
        const int added = AddRowsRead(
            db, QStringLiteral("notasaux"), QStringLiteral("codNota, codcli, CodTurma, periodo, coddisciplina"),
            QStringLiteral("select :n, :c, :t, :a, x.CodAux from notasauxconexao x "
                           "join caddisciplina d on d.coddisciplina = x.CodAux "
                           "where x.CodDisciplina = :d and x.CodTurma = :t and not exists (select 1 from notasaux y "
                           "where y.codNota = :n and y.coddisciplina = x.CodAux) order by x.CodAux"),
            {{QStringLiteral("n"), codnota},
             {QStringLiteral("c"), codcli},
             {QStringLiteral("t"), codturma},
             {QStringLiteral("a"), year},
             {QStringLiteral("d"), coddisciplina}});
        locks.commit();
        return added;
    });
}

QList<db::Row> ReadAuxiliaryRows(db::Database& db, int codturma, int coddisciplina, int codnota) {
    return db.rows(
        QStringLiteral("select x.*, d.disciplina from notasaux x join caddisciplina d on d.coddisciplina = x.coddisciplina "
                       "join notasauxconexao c on c.CodAux = x.coddisciplina and c.CodDisciplina = :d and c.CodTurma = :t "
                       "where x.codNota = :n order by d.disciplina limit 2"),
        {{QStringLiteral("n"), codnota}, {QStringLiteral("d"), coddisciplina}, {QStringLiteral("t"), codturma}});
}

void SaveAuxiliaryNote(db::Database& db, int id, const QString& column, const MaybeGrade& value) {
    static const QRegularExpression note(QStringLiteral("^n[1-3]b[1-4]$"));
    if (!note.match(column).hasMatch())
        throw db::DbError(QStringLiteral("Coluna de notas auxiliares desconhecida: %1").arg(column), {}, {});
    db.exec(QStringLiteral("update notasaux set %1 = :v where id = :id").arg(db::Identifier(column)),
            {{QStringLiteral("v"), value ? QVariant(value->roundTo(2).toSql(2)) : QVariant()}, {QStringLiteral("id"), id}});
}

bool IsGradeColumn(const QString& column) {
    static const QSet<QString> columns = [] {
        QSet<QString> s{QStringLiteral("aluno"),        QStringLiteral("r1"),          QStringLiteral("r2"),
                        QStringLiteral("r3"),           QStringLiteral("r4"),          QStringLiteral("recuperacao"),
                        QStringLiteral("media"),        QStringLiteral("situacao"),    QStringLiteral("premio"),
                        QStringLiteral("SituacaoOrig"), QStringLiteral("codmatricula")};
        for (int k = 1; k <= 4; ++k) {
            s << QStringLiteral("m%1").arg(k);
            for (int i = 1; i <= 3; ++i) s << QStringLiteral("n%1b%2").arg(i).arg(k);
        }
        return s;
    }();
    return columns.contains(column);
}

void SaveGradeChanges(students::ClassLocks& locks, const db::Row& locked, const GradeWrite& write) {
    GradeWrite sound = write;
    KeepAnnualAverageSound(locked, sound, FormsOfRows(locks.db()).of(locked, sound));
    WriteChanges(locks.db(), locked.value(QStringLiteral("codnota")).toInt(), sound.changes);
}

void SaveGradeChanges(db::Database& db, int codnota, const GradeWrite& write) {
    if (write.changes.isEmpty()) return;
    // The row's class first, then the row.
    const QVariant codturma =
        db.scalar(QStringLiteral("select codturma from notas where codnota = :n"), {{QStringLiteral("n"), codnota}});
    students::RunClassWork(db, codturma.toInt(), [&](students::ClassLocks& locks) {
        const std::optional<db::Row> locked = locks.gradeRow(codnota);
        if (!locked)
            throw db::DbError(QStringLiteral("A nota %1 foi excluída por outro usuário.").arg(codnota), {}, {});
        SaveGradeChanges(locks, *locked, write);
        locks.commit();
    });
}

void SaveClassGrades(db::Database& db, int year, int codturma, const QList<QPair<int, GradeChanges>>& rows,
                     const QList<TranscriptKey>& rebuild, int digits) {
    QList<int> codnotas;
    QList<QPair<int, GradeWrite>> writes;
    for (const auto& [codnota, changes] : rows) {
        codnotas << codnota;
        writes << qMakePair(codnota, GradeWrite{changes, QSet<QString>(changes.keyBegin(), changes.keyEnd()), {}});
    }
    students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        WriteManyChanges(locks, locks.gradeRows(codnotas), writes, nullptr);
        RebuildEachDiscipline(locks, year, codturma, rebuild, digits, nullptr);
        locks.commit();
    });
}

bool ChangesTranscriptLine(const GradeChanges& changes) {
    for (const char* column : {"m1", "m2", "m3", "m4", "media", "recuperacao"})
        if (changes.contains(QString::fromLatin1(column))) return true;
    return false;
}

void SaveClassGrades(db::Database& db, int year, int codturma, const QList<int>& codnotas,
                     const StoredRowMerge& merge, int digits, ClassSaveStep* step) {
    ClassSaveStep unused;
    if (!step) step = &unused;
    students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        *step = ClassSaveStep{};
        QList<TranscriptKey> rebuild;
        QMap<int, QVariant> transcriptDisciplines;
        if (!codnotas.isEmpty()) {
            // The rows with what names them and what their lines are rebuilt from, in the statement that locks
            // them.
            const QMap<int, db::Row> stored = locks.gradeRowsWithStudents(codnotas);
            QList<QPair<int, GradeWrite>> writes;
            for (int codnota : codnotas) {
                *step = ClassSaveStep{codnota, 0};
                const auto it = stored.constFind(codnota);
                if (it == stored.cend())
                    throw db::DbError(QStringLiteral("A nota %1 foi excluída por outro usuário.").arg(codnota), {}, {});
                writes << qMakePair(codnota, merge(*it));
            }
            *step = ClassSaveStep{};
            // What was written, as the store's rule left it, decides the lines rebuilt; the rows written that
            // have no name take their student's in the same statement.
            for (const auto& [codnota, changes] : WriteManyChanges(locks, stored, writes, step, Naming::Unnamed)) {
                if (!ChangesTranscriptLine(changes)) continue;
                const db::Row& row = stored.value(codnota);
                const int coddisciplina = row.value(QStringLiteral("coddisciplina")).toInt();
                rebuild << TranscriptKey{row.value(QStringLiteral("codcli")).toInt(), coddisciplina};
                transcriptDisciplines.insert(coddisciplina, row.value(students::ClassLocks::kTranscriptDiscipline));
            }
        }
        RebuildEachDiscipline(locks, year, codturma, rebuild, digits, step, &transcriptDisciplines);
        locks.commit();
    });
}

void SaveGradeRows(students::ClassLocks& locks, const QMap<int, db::Row>& locked,
                   const QList<QPair<int, GradeWrite>>& writes) {
    for (const auto& row : writes)
        if (!locked.contains(row.first))
            throw db::DbError(QStringLiteral("A nota %1 foi excluída por outro usuário.").arg(row.first), {}, {});
    WriteManyChanges(locks, locked, writes, nullptr);
}

void RebuildTranscriptRows(db::Database& db, int year, int codturma, int coddisciplina, const QList<int>& codclis,
                           int digits) {
    students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        RebuildManyIn(locks, year, codturma, coddisciplina, codclis, digits, nullptr);
        locks.commit();
    });
}

void RebuildTranscriptRows(students::ClassLocks& locks, int year, int codturma, int coddisciplina,
                           const QList<int>& codclis, int digits) {
    RebuildManyIn(locks, year, codturma, coddisciplina, codclis, digits, nullptr);
}

void RebuildTranscriptRow(db::Database& db, int year, int codturma, const TranscriptKey& key, int digits) {
    RebuildTranscriptRows(db, year, codturma, key.coddisciplina, {key.codcli}, digits);
}

int RecalcClassSituation(db::Database& db, int year, int codturma, int coddisciplina) {
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        if (!locks.holds(codturma)) return 0;
        const bool weight2 = ReadClassGrading(db, codturma).peso2 == QLatin1String("S");
        // The rows are locked as the statement reaches them along the class's index: by key, ascending.
        const int changed = db.execAffected(
            QStringLiteral("update notas set situacao = case when %1 >= :limite then :aprovado else :recuperacao end "
                           "where coddisciplina = :d and codperiodo = :ano and codturma = :t and %1 is not null "
                           "and (situacao is null or trim(situacao) not in (:transferido, :desistente)) "
                           "and (premio is null or trim(premio) <> :passou)")
                .arg(weight2 ? QStringLiteral("m1 + m2 + m3 + m4 + m4") : QStringLiteral("m1 + m2 + m3 + m4")),
            {{QStringLiteral("limite"), weight2 ? 35 : 28},
             {QStringLiteral("aprovado"), words::Aprovado},
             {QStringLiteral("recuperacao"), words::Recuperacao},
             {QStringLiteral("transferido"), words::Transferido},
             {QStringLiteral("desistente"), words::Desistente},
             {QStringLiteral("passou"), words::PassouPorPremio},
             {QStringLiteral("d"), coddisciplina},
             {QStringLiteral("ano"), year},
             {QStringLiteral("t"), codturma}});
        locks.commit();
        return changed;
    });
}

std::optional<GradeRow> ReadGradeRow(db::Database& db, int codnota) {
    const auto r = db.first(QStringLiteral("select * from notas where codnota = :n"), {{QStringLiteral("n"), codnota}});
    if (!r) return std::nullopt;
    return GradeRowFrom(*r);
}

GradeRow GradeRowFrom(const db::Row& row) {
    const db::Row* r = &row;
    GradeRow g;
    auto whole = [&](const char* c) { return r->value(QString::fromLatin1(c)).toInt(); };
    auto grade = [&](const QString& c) { return Fixed4::fromVariant(r->value(c)); };
    g.codnota = whole("codnota");
    g.codcli = whole("codcli");
    g.coddisciplina = whole("coddisciplina");
    g.codturma = whole("codturma");
    g.codperiodo = whole("codperiodo");
    g.codmatricula = whole("codmatricula");
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i) g.notes[i][k] = grade(QStringLiteral("n%1b%2").arg(i + 1).arg(k + 1));
        g.grades.m[k] = grade(QStringLiteral("m%1").arg(k + 1));
        g.grades.r[k] = grade(QStringLiteral("r%1").arg(k + 1));
    }
    g.recuperacao = grade(QStringLiteral("recuperacao"));
    g.media = grade(QStringLiteral("media"));
    g.situacao = r->value(QStringLiteral("situacao")).toString();
    g.premio = r->value(QStringLiteral("premio")).toString();
    return g;
}

GradeParameters ReadGradeParameters(db::Database& db) { return GradeParameters::fromRow(ui::Parameters::read(db)); }

}  // namespace tessaly::grades
