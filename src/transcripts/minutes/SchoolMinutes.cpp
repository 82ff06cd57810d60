/*
 * Builds the school minutes of one class and year in memory from its grade rows, and does the
 * database reads and writes they need. MakeClassMinutes first fills missing annual averages
 * through CompleteMissingAverages, then loads the grade rows and passes them, with the students in
 * the window's order, to BuildMinutes. BuildMinutes takes its columns from MinutesColumns and
 * groups each student's rows by column. It picks a status with MinutesCode and MinutesResultCode,
 * places the grades, and ends with ClearEmptyMinuteColumns. RenumberMinutesRoll rewrites roll-call
 * numbers in a transaction that is retried on lock conflicts and locks the class row first.
 */
#include "transcripts/minutes/SchoolMinutes.h"

#include "core/Text.h"
#include "grades/GradeRules.h"
#include "grades/GradeStore.h"
#include "grades/GradeWords.h"
#include "shell/SchoolSettings.h"
#include "students/LockOrder.h"
#include "students/RollCall.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace tessaly::transcripts {

namespace {

// Discipline names sort as the database's collation does: without regard to case or accents.
bool minutesNameLess(const QString& a, const QString& b) {
    // Ties after stripping accents and case fall back to plain QString order, so the ordering
    // stays strict: "Física" and "FISICA" compare equal on the first test, and the ordinal
    // comparison then decides.
    const int c = StripAccents(a).compare(StripAccents(b), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

bool minutesHasGrade(const MinutesGradeRow& r) {
    // A row counts as graded when its annual average is above zero, when the loader saw some
    // bimester above zero, or when any entry of `m` is above zero.
    return r.media > Fixed4() || r.anyBimester || std::any_of(r.m.begin(), r.m.end(), [](Fixed4 v) { return v > Fixed4(); });
}

const QString& sciencesName() {
    // A function-local static gives one shared instance, so callers can keep the returned
    // reference.
    static const QString name = QStringLiteral("CIÊNCIAS");
    return name;
}

// One row of a student under one column, as the minutes read it.
struct MinutesCell {
    MinutesColumn column;
    // The annual average cut to options.digits; for the grouped sciences it is replaced later by
    // the average of their finals.
    Fixed4 nota;
    // Left at zero for the grouped sciences, so their averaged nota is what gets printed.
    Fixed4 recuperacao;
    QString code;
};

}  // namespace

QString MinutesCode(const QString& situacao) {
    using namespace grades;
    // Each known situation word maps to its two-letter code; an empty situation, or any other
    // word, falls through to an empty string.
    if (SameWord(situacao, words::Aprovado)) return QStringLiteral("AP");
    if (SameWord(situacao, words::Reprovado)) return QStringLiteral("RP");
    if (SameWord(situacao, words::Transferido)) return QStringLiteral("TR");
    if (SameWord(situacao, words::Desistente)) return QStringLiteral("DE");
    return {};
}

QString MinutesResultCode(const QString& firstCode, int reprovados, bool anyDesistente, bool anyTransferido) {
    // A first code that is not blank wins unless some discipline is REPROVADO: "AP" with
    // reprovados 1 gives "RP". With no first code, DE comes before TR, and TR before RP.
    const QString f = firstCode.trimmed();
    if (!f.isEmpty()) return reprovados > 0 ? QStringLiteral("RP") : f;
    if (anyDesistente) return QStringLiteral("DE");
    if (anyTransferido) return QStringLiteral("TR");
    if (reprovados > 0) return QStringLiteral("RP");
    return {};
}

QList<MinutesColumn> MinutesColumns(const QList<MinutesGradeRow>& rows, const MinutesOptions& options) {
    // Keyed by transcript discipline, so several class disciplines that share one coddisciplinah
    // make one column; insert replaces the value, so the name kept is the one from the last such
    // row.
    QMap<int, QString> found;
    bool sciences = false;
    for (const MinutesGradeRow& r : rows) {
        // When grouping, a science row never gets its own column; it can only switch on the single
        // sciences column, and only if its situation is not null and it has a grade.
        if (options.groupSciences && options.sciencesDisciplines.contains(r.coddisciplina)) {
            if (!r.situacaoNull && minutesHasGrade(r)) sciences = true;
            continue;
        }
        // The grouped form counts bimester grades too; otherwise only an annual average above zero
        // makes a column.
        const bool counts = options.groupSciences ? minutesHasGrade(r) : r.media > Fixed4();
        if (counts) found.insert(r.coddisciplinah, r.disciplinah);
    }
    QList<MinutesColumn> columns;
    for (auto it = found.cbegin(); it != found.cend(); ++it) columns.append({it.key(), it.value()});
    if (sciences) columns.append({kSciencesColumn, sciencesName()});
    // The sort is stable, so equal names keep the QMap order (ascending coddisciplinah), with the
    // sciences column after them.
    std::stable_sort(columns.begin(), columns.end(), [](const MinutesColumn& a, const MinutesColumn& b) {
        return minutesNameLess(a.disciplinah, b.disciplinah);
    });
    return columns;
}

void ClearEmptyMinuteColumns(QList<MinutesLine>& lines) {
    // Only a present zero counts; a blank (nullopt) is not a zero.
    const auto isZero = [](const std::optional<Fixed4>& v) { return v && v->isZero(); };
    for (MinutesLine& line : lines) {
        // A TR or DE line loses every grade, zeros or not.
        if (line.status == QLatin1String("TR") || line.status == QLatin1String("DE")) {
            for (auto& g : line.grades) g.reset();
            continue;
        }
        // Left to right: a column just emptied no longer counts as a zero for the one before it.
        for (int n = 0; n + 1 < line.grades.size(); ++n)
            if (isZero(line.grades[n]) && isZero(line.grades[n + 1])) line.grades[n].reset();
        // After the walk, [0,0,0,5] becomes [blank,blank,0,5], because the last zero is followed
        // by a 5. Index 24, the 25th column, is blanked whenever it is zero, whatever follows it.
        if (line.grades.size() >= 25 && isZero(line.grades[24])) line.grades[24].reset();
    }
}

Minutes BuildMinutes(const QList<MinutesStudent>& students, const QList<MinutesGradeRow>& allRows,
                     const MinutesOptions& options) {
    Minutes out;
    out.columns = MinutesColumns(allRows, options);
    QHash<int, int> columnAt;
    // Maps a column key (a transcript discipline or kSciencesColumn) to its index in out.columns
    // and in each line's grades.
    for (int i = 0; i < out.columns.size(); ++i) columnAt.insert(out.columns[i].coddisciplinah, i);

    QHash<int, QList<const MinutesGradeRow*>> byStudent;
    // These pointers point into allRows and are used only within this call.
    for (const MinutesGradeRow& r : allRows) byStudent[r.codcli].append(&r);

    // Counts every student, including those with no rows, so sequential numbers match the
    // students' positions.
    int k = 1;
    for (const MinutesStudent& s : students) {
        QList<const MinutesGradeRow*> rows = byStudent.value(s.codcli);
        // Ascending codnota, so the first row seen for a column, which the cell keeps, is the one
        // with the lowest key.
        std::sort(rows.begin(), rows.end(),
                  [](const MinutesGradeRow* a, const MinutesGradeRow* b) { return a->codnota < b->codnota; });

        // The student's rows, one per column: the row with the lowest key among those with a situation
        // and a grade; the grouped sciences average their final grades.
        QMap<int, MinutesCell> cells;  // by column key
        QList<Fixed4> scienceFinals;
        QSet<int> desistente, transferido, reprovado;
        bool anyDesistente = false, anyTransferido = false;
        for (const MinutesGradeRow* r : rows) {
            const QString code = MinutesCode(r->situacao);
            // These flags take any row, even one with a null situation or no grade; the
            // per-discipline sets below take only graded rows with a situation.
            anyDesistente = anyDesistente || code == QLatin1String("DE");
            anyTransferido = anyTransferido || code == QLatin1String("TR");
            if (r->situacaoNull || !minutesHasGrade(*r)) continue;
            if (code == QLatin1String("DE")) desistente.insert(r->coddisciplinah);
            if (code == QLatin1String("TR")) transferido.insert(r->coddisciplinah);
            if (code == QLatin1String("RP")) reprovado.insert(r->coddisciplinah);
            const bool science = options.groupSciences && options.sciencesDisciplines.contains(r->coddisciplina);
            const int key = science ? kSciencesColumn : r->coddisciplinah;
            // Every graded science row adds its final (a nonzero recovery, else the average),
            // although only the first one builds the cell.
            if (science) scienceFinals.append(r->recuperacao.isZero() ? r->media : r->recuperacao);
            // A later row for a column that already has a cell adds nothing to the cell.
            if (cells.contains(key)) continue;
            MinutesCell cell;
            cell.column = {key, science ? sciencesName() : r->disciplinah};
            cell.nota = r->media.truncateTo(options.digits);
            cell.recuperacao = science ? Fixed4() : r->recuperacao;
            cell.code = code;
            cells.insert(key, cell);
        }
        if (cells.contains(kSciencesColumn) && !scienceFinals.isEmpty()) {
            // Example with digits 1: finals 7.5 and 8.25 sum to 15.75; divided by 2 with
            // truncation this is 7.875, then cut to 7.8.
            Fixed4 sum;
            for (Fixed4 v : scienceFinals) sum += v;
            // The average of the science grades, cut to the grade digits like every printed grade.
            cells[kSciencesColumn].nota =
                sum.dividedBy(qint64(scienceFinals.size()), Rounding::Truncate).truncateTo(options.digits);
        }
        // values() come in column-key order; the name sort makes ordered.first() the
        // alphabetically first discipline, and its code feeds MinutesResultCode.
        QList<MinutesCell> ordered = cells.values();
        std::stable_sort(ordered.begin(), ordered.end(), [](const MinutesCell& a, const MinutesCell& b) {
            return minutesNameLess(a.column.disciplinah, b.column.disciplinah);
        });

        MinutesLine line;
        // With numberByRoll the enrolment's roll-call number is printed, otherwise the running
        // count k.
        line.numero = options.numberByRoll ? s.numchamada : k;
        line.cliente = s.cliente;
        // Resizing fills every column with nullopt, so a discipline the student has no cell for
        // prints blank.
        line.grades.resize(out.columns.size());
        const int d = int(desistente.size()), t = int(transferido.size()), rp = int(reprovado.size());
        line.status = MinutesResultCode(ordered.isEmpty() ? QString() : ordered.first().code, rp, anyDesistente,
                                        anyTransferido);
        if (!ordered.isEmpty()) {
            // A DESISTENTE discipline forces DE. A TRANSFERIDO one sets TR only when nothing is
            // REPROVADO, and otherwise keeps the code worked out above. In both cases no grade is
            // placed.
            if (d > 0) {
                line.status = QStringLiteral("DE");
            } else if (t > 0) {
                if (rp == 0) line.status = QStringLiteral("TR");
            } else {
                for (const MinutesCell& c : ordered) {
                    const int at = columnAt.value(c.column.coddisciplinah, -1);
                    if (at < 0) continue;  // no column: the discipline has no annual average in the class
                    // A nonzero recovery goes in as stored, otherwise the truncated average.
                    line.grades[at] = c.recuperacao.isZero() ? c.nota : c.recuperacao;
                }
            }
        }
        out.lines.append(line);
        ++k;
    }
    // Run once every line is built, so the zero rules see whole lines.
    ClearEmptyMinuteColumns(out.lines);
    return out;
}

// ---- reading and writing

QList<MinutesStudent> LoadMinutesStudents(db::Database& db, int year, int codturma, bool byRoll) {
    // Only these two fixed texts are put into the %1 of the query.
    const QString order = byRoll ? QStringLiteral("numchamada, cliente") : QStringLiteral("cliente, numchamada");
    QList<MinutesStudent> out;
    // Grouping by student gives one line per student even with several enrolments in the class and
    // year, taking the lowest enrolment key and roll-call number.
    for (const db::Row& r :
         db.rows(QStringLiteral("select min(m.codmatricula) codmatricula, c.codcli, c.cliente, "
                                "min(m.numchamada) numchamada from cadcliente c "
                                "join cadmatricula m on m.codcli = c.codcli "
                                "where m.periodoletivo = :ano and m.codturma = :turma "
                                "and m.status not in ('REMANEJADO', 'CANCELADO', 'TRANCADO') "
                                "group by c.codcli, c.cliente order by %1")
                     .arg(order),
                 {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}})) {
        MinutesStudent s;
        s.codmatricula = r.value(QStringLiteral("codmatricula")).toInt();
        s.codcli = r.value(QStringLiteral("codcli")).toInt();
        s.cliente = r.value(QStringLiteral("cliente")).toString();
        s.numchamada = r.value(QStringLiteral("numchamada")).toInt();
        out.append(s);
    }
    return out;
}

QList<MinutesGradeRow> LoadMinutesRows(db::Database& db, int year, int codturma, bool onlyClassDisciplines) {
    // Keeps only disciplines listed for this class; the trailing space joins the clause to "order
    // by".
    const QString classOnly =
        onlyClassDisciplines ? QStringLiteral("and exists (select 1 from disciplinas dt where dt.codturma = n.codturma "
                                              "and dt.coddisciplina = n.coddisciplina) ")
                             : QString();
    QList<MinutesGradeRow> out;
    for (const db::Row& r : db.rows(
             QStringLiteral("select n.codnota, n.codcli, n.coddisciplina, h.coddisciplinah, h.disciplinah, n.media, "
                            "n.recuperacao, (n.m1 > 0 or n.m2 > 0 or n.m3 > 0 or n.m4 > 0) bimestres, n.situacao "
                            "from notas n "
                            "join caddisciplina d on d.coddisciplina = n.coddisciplina "
                            "join caddisciplinahistorico h on h.coddisciplinah = d.coddisciplinah "
                            "where n.codturma = :turma and n.codperiodo = :ano %1order by n.codnota")
                 .arg(classOnly),
             {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}})) {
        MinutesGradeRow g;
        g.codnota = r.value(QStringLiteral("codnota")).toInt();
        g.codcli = r.value(QStringLiteral("codcli")).toInt();
        g.coddisciplina = r.value(QStringLiteral("coddisciplina")).toInt();
        g.coddisciplinah = r.value(QStringLiteral("coddisciplinah")).toInt();
        g.disciplinah = r.value(QStringLiteral("disciplinah")).toString();
        g.media = Fixed4::fromVariant(r.value(QStringLiteral("media")));
        g.recuperacao = Fixed4::fromVariant(r.value(QStringLiteral("recuperacao")));
        // The query returns the bimester test as a boolean expression, read here as 1 for true.
        g.anyBimester = r.value(QStringLiteral("bimestres")).toInt() == 1;
        const QVariant situacao = r.value(QStringLiteral("situacao"));
        // Kept apart from the text because toString of a null gives an empty string, and the
        // builders skip rows with a null situation.
        g.situacaoNull = situacao.isNull();
        g.situacao = situacao.toString();
        out.append(g);
    }
    return out;
}

int CompleteMissingAverages(db::Database& db, int year, int codturma, int digits, bool recoveryReplaces) {
    // The class first, then its rows: the order of every writer of the class's grades.
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        grades::ClassGrading grading;
        // The class's peso2 is read only while its lock is held; otherwise "N" is used.
        grading.peso2 = locks.holds(codturma) ? grades::ReadClassGrading(db, codturma).peso2 : QStringLiteral("N");
        grades::GradeParameters p;
        p.qtDigNotas = digits;
        p.recuperacaoSubstituiMedia = recoveryReplaces;
        // The digits written to the store stay in 0..4: 6 gives 4, -1 gives 0.
        const int storeDigits = std::clamp(digits, 0, 4);

        // Only a row whose four bimester averages are all there gets an annual average: a missing one is no
        // average, never a 0. The rows are found first and then locked by their key, as every grade writer
        // locks them.
        QList<int> keys;
        // This search runs without locks; the rows it finds are locked next and checked again.
        for (const db::Row& r :
             db.rows(QStringLiteral("select codnota from notas where codperiodo = :ano and codturma = :turma "
                                    "and ifnull(media, 0) = 0 and m1 is not null and m2 is not null "
                                    "and m3 is not null and m4 is not null "
                                    "and (m1 > 0 or m2 > 0 or m3 > 0 or m4 > 0)"),
                     {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}}))
            keys << r.value(QStringLiteral("codnota")).toInt();
        // Locks the found rows by key and returns their current contents, keyed by codnota.
        const QMap<int, db::Row> locked = locks.gradeRows(keys);
        // The class grid's weights without the bimester recoveries, rounded to the grade digits: the annual
        // average's rule in the form of average entry, which the store's guard follows too.
        const grades::AnnualAverageForm form{grades::EntryMode::Averages, grading, p};
        QList<QPair<int, grades::GradeWrite>> writes;
        for (const db::Row& r : locked) {
            std::array<grades::MaybeGrade, 4> m;
            for (int i = 0; i < 4; ++i) {
                const QVariant v = r.value(QStringLiteral("m%1").arg(i + 1));
                if (!v.isNull()) m[i] = Fixed4::fromVariant(v);
            }
            const QVariant media = r.value(QStringLiteral("media"));
            // Another writer may have filled the average between the search and the lock.
            if (!media.isNull() && !Fixed4::fromVariant(media).isZero()) continue;  // written meanwhile
            grades::MaybeGrade worked = grades::AnnualAverageOfGrades(form.mode, m, {}, grading, p);
            // No average can be worked out from these bimesters, so the row is left as it is.
            if (!worked) continue;
            const Fixed4 recovery = Fixed4::fromVariant(r.value(QStringLiteral("recuperacao")));
            // The recovery is rounded, not truncated, to the store digits when it replaces the
            // worked average.
            if (recoveryReplaces && recovery > Fixed4()) worked = recovery.roundTo(storeDigits);
            writes << qMakePair(r.value(QStringLiteral("codnota")).toInt(),
                                grades::GradeWrite{{{QStringLiteral("media"), worked->toSql(storeDigits)}}, {}, form});
        }
        // All writes are saved under the held locks and committed together; the count returned is
        // the number of rows written.
        grades::SaveGradeRows(locks, locked, writes);
        locks.commit();
        return int(writes.size());
    });
}

Minutes MakeClassMinutes(db::Database& db, int year, int codturma, const QList<MinutesStudent>& students,
                         bool onlyClassDisciplines, bool numberByRoll) {
    const auto parameters = db.first(QStringLiteral("select QtDigNotas from cadparametos limit 1"));
    // With no parameters row the grades use one decimal.
    const int digits = parameters ? parameters->value(QStringLiteral("QtDigNotas")).toInt() : 1;
    const shell::SchoolSettings settings = shell::SchoolSettings::read(db);
    // Run before the rows are loaded, so averages written now appear in these minutes.
    CompleteMissingAverages(db, year, codturma, digits, settings.recuperacaoSubstituiMedia);
    MinutesOptions options;
    options.digits = std::clamp(digits, 0, 4);
    options.numberByRoll = numberByRoll;
    // Sciences are grouped only for the one class named in the settings.
    options.groupSciences = settings.agrupaCiencias && settings.turmaCiencias == codturma;
    options.sciencesDisciplines = settings.disciplinasCiencias;
    return BuildMinutes(students, LoadMinutesRows(db, year, codturma, onlyClassDisciplines), options);
}

static int renumberMinutesRollOnce(db::Database& db, int year, int codturma, const QList<int>& enrolmentsInOrder) {
    // Returning 0 when the class row is missing leaves the transaction uncommitted.
    db::Transaction tx(db);
    // "for update" locks the class row before the enrolments are read and written.
    if (!db.first(QStringLiteral("select codturmas from cadturmas where codturmas = :t for update"),
                  {{QStringLiteral("t"), codturma}}))
        return 0;
    QSet<int> still;
    for (const db::Row& r : db.rows(QStringLiteral("select codmatricula from cadmatricula where codturma = :t "
                                                   "and periodoletivo = :ano"),
                                    {{QStringLiteral("t"), codturma}, {QStringLiteral("ano"), year}}))
        still.insert(r.value(QStringLiteral("codmatricula")).toInt());
    QList<int> order;
    for (int m : enrolmentsInOrder)
        if (still.contains(m) && !order.contains(m)) order.append(m);
    students::WriteRollCall(db, order);
    tx.commit();
    return int(order.size());
}

int RenumberMinutesRoll(db::Database& db, int year, int codturma, const QList<int>& enrolmentsInOrder) {
    // Each retry runs the whole attempt again in a new transaction.
    return db::RetryOnLockConflict(db, [&] { return renumberMinutesRollOnce(db, year, codturma, enrolmentsInOrder); });
}

}  // namespace tessaly::transcripts
