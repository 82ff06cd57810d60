/*
 * Turns a student's grade rows into the individual record. LoadRecordRows reads the rows from the
 * database; BuildStudentRecord splits them over the three record groups, gives each discipline a
 * row slot, averages the grades per year and writes the results as named parameters for the print
 * layouts. Parameter names follow the layouts' pattern: discipline prefix plus slot for names, and
 * year, grade prefix, grade code and slot for cells. The small Record* functions give each group's
 * years, level, row count and the first slot of its second part.
 */
#include "transcripts/record/StudentRecord.h"

#include "core/Text.h"
#include "grades/GradeWords.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace tessaly::transcripts {

// Any value outside the three groups yields an empty list.
QList<int> RecordYears(RecordGroup g) {
    switch (g) {
        case RecordGroup::FirstYears: return {1, 2, 3, 4};
        case RecordGroup::LastYears: return {5, 6, 7, 8, 9};
        case RecordGroup::Medio: return {1, 2, 3};
    }
    return {};
}

// Matched against grauhistorico: both fundamental groups are level 1 and Medio is level 2.
int RecordLevel(RecordGroup g) { return g == RecordGroup::Medio ? 2 : 1; }

// First slot for disciplines outside the common base; the same rows where the layout tables start
// their second part.
int RecordFirstOtherSlot(RecordGroup g) {
    switch (g) {
        case RecordGroup::FirstYears: return 9;
        case RecordGroup::LastYears: return 11;
        case RecordGroup::Medio: return 15;
    }
    return 9;
}

// The row counts the layout tables draw; a discipline with a higher slot is not printed.
int RecordRows(RecordGroup g) { return g == RecordGroup::FirstYears ? 13 : 22; }

QString RecordCaption(RecordGroup g, int serie) {
    return g == RecordGroup::Medio ? QStringLiteral("%1º ANO ENSINO MÉDIO").arg(serie)
                                   : QStringLiteral("%1º ANO FUNDAMENTAL").arg(serie);
}

// An unmatched situation gives an empty code, which put() below then leaves out.
QString RecordSituationCode(const QString& situacao) {
    using namespace grades;
    if (SameWord(situacao, words::Aprovado)) return QStringLiteral("AP");
    if (SameWord(situacao, words::Desistente)) return QStringLiteral("DS");
    if (SameWord(situacao, words::Recuperacao)) return QStringLiteral("RC");
    if (SameWord(situacao, words::Reprovado)) return QStringLiteral("RP");
    if (SameWord(situacao, words::Transferido)) return QStringLiteral("TR");
    return {};
}

namespace {

const QString& recordBaseType() {
    static const QString name = QStringLiteral("Base Nacional Comum");
    return name;
}

// Accent-free, case-insensitive comparison, used both to sort and to recognise the base type.
int recordTextCompare(const QString& a, const QString& b) {
    return StripAccents(a).compare(StripAccents(b), Qt::CaseInsensitive);
}

QString recordDisciplinePrefix(RecordGroup g) {
    switch (g) {
        case RecordGroup::FirstYears: return QStringLiteral("1S4SD");
        case RecordGroup::LastYears: return QStringLiteral("5S9SD");
        case RecordGroup::Medio: return QStringLiteral("1A3AD");
    }
    return {};
}

// The average of the values that are there (as the database's avg()), rounded once for printing.
QString recordAverageText(const QList<std::optional<Fixed4>>& values, int digits, bool onlyAboveZero = false) {
    Fixed4 sum;
    qint64 count = 0;
    for (const auto& v : values)
        if (v) {
            sum += *v;
            ++count;
        }
    // With no values the cell stays empty rather than showing zero.
    if (count == 0) return {};
    // For example 7.5, none and 8.0 give 15.5 / 2 = 7.75.
    const Fixed4 average = sum.dividedBy(count, Rounding::HalfAwayFromZero);
    // For recovery, a zero or negative average counts as no value.
    if (onlyAboveZero && average <= Fixed4()) return {};
    return average.roundTo(digits).format(digits);
}

}  // namespace

StudentRecord BuildStudentRecord(const QList<RecordGradeRow>& rows, int qtDigNotas) {
    // One digit when qtDigNotas is 1, otherwise two.
    const int digits = qtDigNotas == 1 ? 1 : 2;
    StudentRecord record;
    for (int gi = 0; gi < 3; ++gi) {
        const RecordGroup g = kRecordGroups[gi];
        RecordGroupData& data = record.groups[gi];
        data.group = g;
        const QList<int> years = RecordYears(g);
        const int level = RecordLevel(g);
        QList<const RecordGradeRow*> mine;
        // A row belongs to the group when its level and year match and its first grade is present
        // and above zero.
        for (const RecordGradeRow& r : rows)
            if (r.grauhistorico == level && years.contains(r.seriehistorico) && r.m[0] && *r.m[0] > Fixed4())
                mine.append(&r);

        // The discipline list: by type, earliest school year, order and name.
        struct Entry {
            RecordDiscipline d;
            int firstYear = 0;
            int ordem = 0;
        };
        // One entry per coddisciplinah: name, type and order come from its first row, and
        // firstYear is the lowest codperiodo seen.
        QMap<int, Entry> found;
        for (const RecordGradeRow* r : mine) {
            auto it = found.find(r->coddisciplinah);
            if (it == found.end()) {
                Entry e;
                e.d = {r->coddisciplinah, r->disciplinah, r->tipo, 0};
                e.firstYear = r->codperiodo;
                e.ordem = r->ordem;
                found.insert(r->coddisciplinah, e);
            } else if (r->codperiodo < it->firstYear) {
                it->firstYear = r->codperiodo;
            }
        }
        QList<Entry> list = found.values();
        std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            if (const int c = recordTextCompare(a.d.tipo, b.d.tipo)) return c < 0;
            if (a.firstYear != b.firstYear) return a.firstYear < b.firstYear;
            if (a.ordem != b.ordem) return a.ordem < b.ordem;
            return recordTextCompare(a.d.disciplinah, b.d.disciplinah) < 0;
        });

        // Slots: the common base by position; the others after it, never on a slot already taken.
        int lastBase = 0;
        // A base-type discipline takes its position in the sorted list as its slot. If positions 0
        // to 9 are base, they get slots 1 to 10, and for FirstYears the rest are numbered from
        // max(9, 11) = 11.
        for (int i = 0; i < list.size(); ++i)
            if (recordTextCompare(list[i].d.tipo.trimmed(), recordBaseType()) == 0) {
                list[i].d.slot = i + 1;
                lastBase = i + 1;
            }
        int next = std::max(RecordFirstOtherSlot(g), lastBase + 1);
        for (Entry& e : list)
            if (e.d.slot == 0) e.d.slot = next++;

        // Both fundamental groups write into the same hash; their keys stay apart through the
        // discipline prefix and the year numbers.
        QHash<QString, QString>& params = g == RecordGroup::Medio ? record.medio : record.fundamental;
        const QString prefix = recordDisciplinePrefix(g);
        for (const Entry& e : list) {
            data.disciplines.append(e.d);
            // A discipline past the table's rows stays in the list and is named in leftOut, but
            // gets no name parameter.
            if (e.d.slot > RecordRows(g))
                data.leftOut.append(e.d.disciplinah);
            else
                params.insert(prefix + QString::number(e.d.slot), e.d.disciplinah);
        }

        for (int serie : years) {
            RecordYear year;
            year.serie = serie;
            year.cells.resize(data.disciplines.size());
            // A repeated year of study shows its latest school year.
            QList<const RecordGradeRow*> ofYear;
            // Keeps only the rows of the latest codperiodo for this year; a later school year
            // clears what was gathered before.
            for (const RecordGradeRow* r : mine)
                if (r->seriehistorico == serie) {
                    if (r->codperiodo > year.codperiodo) {
                        year.codperiodo = r->codperiodo;
                        ofYear.clear();
                    }
                    if (r->codperiodo == year.codperiodo) ofYear.append(r);
                }
            // With no row for this year an empty year is still appended, so the group keeps one
            // entry per year.
            if (year.codperiodo == 0) {
                data.years.append(year);
                continue;
            }
            // In codnota order, the first row with a workload gives the year's carga.
            std::sort(ofYear.begin(), ofYear.end(),
                      [](const RecordGradeRow* a, const RecordGradeRow* b) { return a->codnota < b->codnota; });
            const QString gradePrefix = QString::number(serie) + (level == 1 ? QStringLiteral("S1G") : QStringLiteral("A2G"));
            const QString yearNo = QString::number(serie);
            for (const RecordGradeRow* r : ofYear)
                if (!r->cargaNull) {
                    year.carga = QString::number(r->cargaHoraria);
                    break;
                }
            // The legend's anoloetivo keys show the school year; the workload key is set only when
            // some row had one.
            params.insert(QStringLiteral("anoloetivo") + yearNo, QStringLiteral("ANO: %1").arg(year.codperiodo));
            if (!year.carga.isEmpty()) params.insert(QStringLiteral("cargaHoraria") + yearNo, year.carga);

            for (int di = 0; di < data.disciplines.size(); ++di) {
                const RecordDiscipline& d = data.disciplines[di];
                QList<const RecordGradeRow*> linked;
                for (const RecordGradeRow* r : ofYear)
                    if (r->coddisciplinah == d.coddisciplinah) linked.append(r);
                if (linked.isEmpty()) continue;
                // Several rows of one discipline in one year are averaged column by column: the
                // four grades, media and recuperacao.
                std::array<QList<std::optional<Fixed4>>, 6> values;
                for (const RecordGradeRow* r : linked) {
                    for (int k = 0; k < 4; ++k) values[k].append(r->m[k]);
                    values[4].append(r->media);
                    values[5].append(r->recuperacao);
                }
                RecordCells& c = year.cells[di];
                c.n1 = recordAverageText(values[0], digits);
                c.n2 = recordAverageText(values[1], digits);
                c.n3 = recordAverageText(values[2], digits);
                c.n4 = recordAverageText(values[3], digits);
                c.na = recordAverageText(values[4], digits);
                c.rec = recordAverageText(values[5], digits, true);
                c.rf = RecordSituationCode(linked.first()->situacao);  // the row with the lowest key
                // Cells are filled even for left-out disciplines, but only slots the table draws
                // get parameters.
                if (d.slot > RecordRows(g)) continue;
                const QString slot = QString::number(d.slot);
                // Empty values are skipped, so the layout prints nothing in that cell.
                const auto put = [&](const char* name, const QString& value) {
                    if (!value.isEmpty()) params.insert(gradePrefix + QLatin1String(name) + slot, value);
                };
                put("N1_", c.n1);
                put("N2_", c.n2);
                put("N3_", c.n3);
                put("N4_", c.n4);
                put("NA_", c.na);
                put("RC_", c.rec);
                put("SIT_", c.rf);
            }
            // One period line for each year that has a school year.
            record.periodo.append(QStringLiteral("%1 - %2º %3")
                                      .arg(year.codperiodo)
                                      .arg(serie)
                                      .arg(level == 1 ? QStringLiteral("FUNDAMENTAL") : QStringLiteral("MÉDIO")));
            data.years.append(year);
        }
    }
    return record;
}

QList<RecordGradeRow> LoadRecordRows(db::Database& db, int codcli) {
    QList<RecordGradeRow> out;
    // A null grade becomes absent rather than zero, so the averages skip it.
    const auto grade = [](const QVariant& v) -> std::optional<Fixed4> {
        if (v.isNull()) return std::nullopt;
        return Fixed4::fromVariant(v);
    };
    for (const db::Row& r : db.rows(
             QStringLiteral("select n.codnota, n.codperiodo, t.seriehistorico, t.grauhistorico, t.cargaHoraria, "
                            "h.coddisciplinah, h.disciplinah, h.tipo, h.ordem, n.m1, n.m2, n.m3, n.m4, n.media, "
                            "n.recuperacao, n.situacao from notas n "
                            "join cadturmas t on t.codturmas = n.codturma "
                            "join caddisciplina d on d.coddisciplina = n.coddisciplina "
                            "join caddisciplinahistorico h on h.coddisciplinah = d.coddisciplinah "
                            "where n.codcli = :c and n.m1 > 0 and ((t.grauhistorico = 1 and t.seriehistorico "
                            "between 1 and 9) or (t.grauhistorico = 2 and t.seriehistorico between 1 and 3)) "
                            "order by n.codnota"),
             {{QStringLiteral("c"), codcli}})) {
        RecordGradeRow g;
        g.codnota = r.value(QStringLiteral("codnota")).toInt();
        g.codperiodo = r.value(QStringLiteral("codperiodo")).toInt();
        g.seriehistorico = r.value(QStringLiteral("seriehistorico")).toInt();
        g.grauhistorico = r.value(QStringLiteral("grauhistorico")).toInt();
        // The null is kept apart because toInt reads a null value as 0, the same as a real
        // workload of zero.
        g.cargaNull = r.value(QStringLiteral("cargaHoraria")).isNull();
        g.cargaHoraria = r.value(QStringLiteral("cargaHoraria")).toInt();
        g.coddisciplinah = r.value(QStringLiteral("coddisciplinah")).toInt();
        g.disciplinah = r.value(QStringLiteral("disciplinah")).toString();
        g.tipo = r.value(QStringLiteral("tipo")).toString();
        g.ordem = r.value(QStringLiteral("ordem")).toInt();
        for (int k = 0; k < 4; ++k) g.m[k] = grade(r.value(QStringLiteral("m%1").arg(k + 1)));
        g.media = grade(r.value(QStringLiteral("media")));
        g.recuperacao = grade(r.value(QStringLiteral("recuperacao")));
        g.situacao = r.value(QStringLiteral("situacao")).toString();
        out.append(g);
    }
    return out;
}

}  // namespace tessaly::transcripts
