/*
 * Turns one student's transcript data into the parameter map the two layouts print, and adds grade
 * parsing and date-text helpers. Twelve slots stand for nine years of grau 1 and three of grau 2.
 * Discipline columns are gathered from the slots' lines of a level, merged by group and name, and
 * sorted. Each slot is then looked up for each column to fill keys such as "m3col7". FillModel1
 * puts both levels in one set of columns, while FillModel2 keeps a list per level and an
 * owed-discipline block, then overwrites slots according to their status. Anything beyond the
 * column counts lands in leftOut, which LeftOutQuestion turns into a question.
 */
#include "transcripts/TranscriptRules.h"

#include "core/Text.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tessaly::transcripts {

// Slots 1–9 map to (slot, grau 1) and slots 10–12 to (slot − 9, grau 2); for example, slot 11 is
// year 2 of grau 2. Any other number gives a default Slot.
Slot SlotAt(int slot) {
    if (slot >= 1 && slot <= 9) return {slot, 1};
    if (slot >= 10 && slot <= 12) return {slot - 9, 2};
    return {};
}

// The inverse of SlotAt: (3, 2) gives 12 and (5, 1) gives 5. Anything out of range gives 0.
int SlotNumber(int serie, int grau) {
    if (grau == 1 && serie >= 1 && serie <= 9) return serie;
    if (grau == 2 && serie >= 1 && serie <= 3) return serie + 9;
    return 0;
}

// For example, slot 10 gives "1º Ano - 2º Grau". A slot whose grau is neither 1 nor 2 gives empty.
QString SlotCaption(int slot) {
    const Slot s = SlotAt(slot);
    if (s.grau == 1) return QStringLiteral("%1º Ano").arg(s.serie);
    if (s.grau == 2) return QStringLiteral("%1º Ano - 2º Grau").arg(s.serie);
    return {};
}

// Pairs each stored upper-case word with its caption. The list is built once, on first use.
const QList<ResultWord>& ResultWords() {
    static const QList<ResultWord> words = {
        {"APROVADO", "Aprovado"},       {"REPROVADO", "Reprovado"},         {"CURSANDO", "Cursando"},
        {"TRANSFERIDO", "Transferido"}, {"DEPENDENCIA", "Dependencia"},     {"SUPRIDA", "Suprida"},
        {"RECLASSIFICADO", "Reclassificado"}, {"DESISTENTE", "Desistente"},
    };
    return words;
}

// Anything other than the first two group names, empty included, prints as PR.
QString GroupAbbreviation(const QString& tipo) {
    if (tipo == QLatin1String("Base Nacional Comum")) return QStringLiteral("NC");
    if (tipo == QLatin1String("Parte Diversificada")) return QStringLiteral("PD");
    return QStringLiteral("PR");
}

// Keys are full upper-case names, some in both accented and plain spellings. For example, "SÃO
// PAULO" and "SAO PAULO" both give "SP". The lookup is exact, so lower case or any other spelling
// gives empty.
QString NormaliseStateName(const QString& estado) {
    static const QHash<QString, QString> codes = [] {
        const struct {
            const char* code;
            std::initializer_list<const char*> names;
        } table[] = {
            {"AC", {"ACRE"}},
            {"AL", {"ALAGOAS"}},
            {"AM", {"AMAZONAS"}},
            {"AP", {"AMAPÁ", "AMAPA"}},
            {"BA", {"BAHIA"}},
            {"CE", {"CEARÁ", "CEARA"}},
            {"DF", {"DISTRITO FEDERAL"}},
            {"ES", {"ESPÍRITO SANTO", "ESPIRITO SANTO"}},
            {"GO", {"GOIAS", "GOIÁS"}},
            {"MA", {"MARANHÃO", "MARANHAO"}},
            {"MG", {"MINAS GERAIS"}},
            {"MT", {"MATO GROSSO"}},
            {"MS", {"MATO GROSSO DO SUL"}},
            {"PA", {"PARÁ", "PARA"}},
            {"PB", {"PARAÍBA", "PARAIBA"}},
            {"PE", {"PERNAMBUCO", "PERNANBUCO"}},
            {"PI", {"PIAUI", "PIAUÍ"}},
            {"PR", {"PARANA", "PARANÁ"}},
            {"RJ", {"RIO DE JANEIRO"}},
            {"RN", {"RIO GRANDE DO NORTE"}},
            {"RO", {"RONDONIA", "RONDÔNIA"}},
            {"RR", {"RORAIMA"}},
            {"RS", {"RIO GRANDE DO SUL"}},
            {"SC", {"SANTA CATARINA"}},
            {"SE", {"SERGIPE"}},
            {"SP", {"SÃO PAULO", "SAO PAULO"}},
            {"TO", {"TOCANTINS"}},
        };
        QHash<QString, QString> out;
        for (const auto& row : table)
            for (const char* name : row.names) out.insert(QString::fromUtf8(name), QString::fromLatin1(row.code));
        return out;
    }();
    return codes.value(estado);
}

// Blank text gives a default Fixed4. Text that will not parse, or is negative, is refused with a
// message. Values above 10 are capped, so "12" gives 10.
std::optional<Fixed4> TranscriptGrade(const QString& text, QString* message) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Fixed4();
    bool ok = false;
    const Fixed4 v = Fixed4::parse(t, &ok);
    if (!ok || v.isNegative()) {
        if (message) *message = QStringLiteral("\"%1\" não é uma nota válida: informe um valor de 0 a 10.").arg(t);
        return std::nullopt;
    }
    return std::min(v, Fixed4::fromInt(10));
}

// The outer empty means refused, and an inner empty means accepted with no grade. Blank text
// therefore clears the grade instead of taking TranscriptGrade's default value.
std::optional<std::optional<Fixed4>> TypedLineGrade(const QString& text, QString* message) {
    using Typed = std::optional<std::optional<Fixed4>>;
    if (text.trimmed().isEmpty()) return Typed(std::in_place);  // accepted: no grade
    const auto v = TranscriptGrade(text, message);
    if (!v) return std::nullopt;
    return Typed(std::in_place, *v);
}

// Unlike line grades, these are not capped at 10. Any value from 0 up to, but not including, 10000
// is accepted, and "10000" is refused.
std::optional<std::optional<Fixed4>> TypedHubGrade(const QString& text, QString* message) {
    using Typed = std::optional<std::optional<Fixed4>>;
    const QString t = text.trimmed();
    if (t.isEmpty()) return Typed(std::in_place);  // cleared: no grade
    bool ok = false;
    const Fixed4 v = Fixed4::parse(t, &ok);
    if (!ok || v.isNegative() || v >= Fixed4::fromInt(10000)) {
        if (message)
            *message =
                QStringLiteral("\"%1\" não é uma nota válida: informe um número de 0 a 9.999,99, como 7,5.").arg(t);
        return std::nullopt;
    }
    return Typed(std::in_place, v);
}

// Grades with no typed text keep their held value. The first refused index is written to
// `refused`, and the later texts are not looked at. When all four grades are present the mean goes
// to resultado; otherwise resultado keeps its default.
std::optional<TranscriptGrades> RuleTranscriptGrades(const std::array<std::optional<Fixed4>, 4>& held,
                                                     const std::array<std::optional<QString>, 4>& typed, int* refused,
                                                     QString* message) {
    TranscriptGrades g;
    g.m = held;
    for (int k = 0; k < 4; ++k) {
        if (!typed[size_t(k)]) continue;  // not typed in: as it holds it
        const auto v = TypedLineGrade(*typed[size_t(k)], message);
        if (!v) {
            if (refused) *refused = k;
            return std::nullopt;
        }
        g.m[size_t(k)] = *v;
    }
    // A missing grade is no grade: the mean is worked out only from the four.
    if (g.m[0] && g.m[1] && g.m[2] && g.m[3]) g.resultado = TranscriptMean({*g.m[0], *g.m[1], *g.m[2], *g.m[3]});
    return g;
}

// The sum is divided by 4 with halves rounded away from zero, then rounded to two places. For
// example, 7 + 8 + 6,5 + 9 = 30,5, and 30,5 / 4 = 7,625 before roundTo(2).
Fixed4 TranscriptMean(const std::array<Fixed4, 4>& m) {
    return (m[0] + m[1] + m[2] + m[3]).dividedBy(qint64(4), Rounding::HalfAwayFromZero).roundTo(2);
}

// A setting of 1 gives one decimal, and every other value gives two.
int GradeDecimals(int qtDigNotas) { return qtDigNotas == 1 ? 1 : 2; }

// With one decimal, a stored 7,68 shows as 7,7 when rounded and as 7,6 when truncated.
Fixed4 ShownResult(Fixed4 stored, int qtDigNotas, bool roundResults) {
    const int d = GradeDecimals(qtDigNotas);
    return roundResults ? stored.roundTo(d) : stored.truncateTo(d);
}

// Formats to four decimals, then drops trailing zeros and a bare comma: 7,5000 becomes "7,5" and
// 8,0000 becomes "8".
QString PlainGrade(Fixed4 value) {
    QString t = value.format(4);
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith(',')) t.chop(1);
    return t;
}

namespace {

// Accents are stripped and the text upper-cased, so "Língua" and "LINGUA" compare equal.
QString sortKey(const QString& text) { return StripAccents(text).toUpper(); }

// One column per group and name, ordered by group, position and name; the lowest code stands for
// the group.
QList<DisciplineColumn> columnsOf(const QList<DisciplineColumn>& rows) {
    QList<DisciplineColumn> out;
    QHash<QString, int> at;
    for (const DisciplineColumn& r : rows) {
        // The '\x1f' separator keeps group and name apart inside the key.
        const QString key = sortKey(r.tipo) + '\x1f' + sortKey(r.disciplinah);
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, int(out.size()));
            out << r;
        } else if (r.coddisciplinah < out[*it].coddisciplinah) {
            out[*it] = r;
        }
    }
    // The sort is stable, so columns that compare equal keep the order in which they were first
    // seen.
    std::stable_sort(out.begin(), out.end(), [](const DisciplineColumn& a, const DisciplineColumn& b) {
        const int t = QString::compare(sortKey(a.tipo), sortKey(b.tipo));
        if (t != 0) return t < 0;
        if (a.ordem != b.ordem) return a.ordem < b.ordem;
        return QString::compare(sortKey(a.disciplinah), sortKey(b.disciplinah)) < 0;
    });
    return out;
}

// Model 1 prints only approvals and failures; every other status prints "---".
QString resultWord1(const QString& word) {
    if (word == QLatin1String("APROVADO")) return QStringLiteral("APROV");
    if (word == QLatin1String("REPROVADO")) return QStringLiteral("REPROV");
    return QStringLiteral("---");
}

// An empty status prints "---". The retido and dependencia flags change the wording of failures
// and dependencies, and every other word prints as stored.
QString resultWord2(const QString& word, const TranscriptData& d) {
    if (word.isEmpty()) return QStringLiteral("---");
    if (word == QLatin1String("REPROVADO")) return d.retido ? QStringLiteral("RETIDO") : word;
    if (word == QLatin1String("DEPENDENCIA")) return d.dependencia ? QStringLiteral("PROG.PARCIAL") : word;
    return word;
}

// Returns the first line with the code, or null.
const TranscriptLine* findByCode(const SlotData& slot, int code) {
    for (const TranscriptLine& l : slot.lines)
        if (l.coddisciplinah == code) return &l;
    return nullptr;
}

// Returns the first line with exactly this name (case and accents count), or null.
const TranscriptLine* findByName(const SlotData& slot, const QString& name) {
    for (const TranscriptLine& l : slot.lines)
        if (l.disciplinah == name) return &l;
    return nullptr;
}

// The two-page model finds a discipline in a slot by its name, then by the name without accents,
// then by its code (Ensino Médio slots skip the plain name).
const TranscriptLine* matchModel2(const SlotData& slot, int slotNumber, const DisciplineColumn& c) {
    // Step two compares each line's name with the column name stripped of accents, so it finds
    // only lines whose names are stored without accents.
    const TranscriptLine* l = slotNumber <= 9 ? findByName(slot, c.disciplinah) : nullptr;
    if (!l) l = findByName(slot, StripAccents(c.disciplinah));
    if (!l) l = findByCode(slot, c.coddisciplinah);
    return l;
}

// Returns false when there is no line, no resultado, or the shown value is zero. A zero therefore
// prints as the letter or a dash. `shown` is written only when resultado exists.
bool numeric(const TranscriptLine* l, const TranscriptData& d, Fixed4* shown) {
    if (!l || !l->resultado) return false;
    *shown = ShownResult(*l->resultado, d.qtDigNotas, d.roundResults);
    return !shown->isZero();
}

QString letterOrDash(const TranscriptLine* l) {
    return l && !l->letra.isEmpty() ? l->letra : QStringLiteral(" - ");
}

// Groups thousands the pt_BR way, so 1000 gives "1.000".
QString grouped(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

void setHeader(QHash<QString, QString>& p, const TranscriptData& d) {
    p["titulo"] = d.titulo;
    p["diretor"] = d.diretor;
    p["secretario"] = d.secretario;
    p["escola"] = d.escola;
    p["mantenedor"] = d.mantenedor;
    p["cnpj"] = d.cnpj;
}

// A school that is not present clears both keys.
void setSchool(QHash<QString, QString>& p, int s, const SchoolInfo& school) {
    p[QStringLiteral("col%1").arg(s)] = school.present ? school.colegio : QString();
    p[QStringLiteral("cid%1").arg(s)] = school.present ? school.cidade + " - " + school.uf : QString();
}

// For example, key("m", 3, 7) gives "m3col7".
QString key(const char* prefix, int s, int i) { return QStringLiteral("%1%2col%3").arg(QLatin1String(prefix)).arg(s).arg(i); }

}  // namespace

// Walks slots 1 to 12 and keeps only those of the level. perSlot is indexed from 0, hence s - 1.
QList<DisciplineColumn> LevelDisciplines(const TranscriptData& data, int grau) {
    QList<DisciplineColumn> rows;
    for (int s = 1; s <= kSlotCount; ++s) {
        if (SlotAt(s).grau != grau) continue;
        for (const TranscriptLine& l : data.perSlot[s - 1].lines) rows << DisciplineColumn{l.coddisciplinah, l.tipo, l.disciplinah, l.ordem};
    }
    return columnsOf(rows);
}

QList<DisciplineColumn> OwedDisciplines(const TranscriptData& data) {
    QList<DisciplineColumn> rows;
    for (const OwedRow& o : data.owed) rows << DisciplineColumn{o.coddisciplinah, o.tipo, o.disciplinah, o.ordem};
    return columnsOf(rows);
}

TranscriptFill FillModel1(const TranscriptData& d) {
    TranscriptFill out;
    auto& p = out.params;
    for (int s = 1; s <= kSlotCount; ++s) {
        const SlotData& slot = d.perSlot[s - 1];
        // The year is printed only for slots that have lines.
        p[QStringLiteral("an%1").arg(s)] = slot.lines.isEmpty() ? QString() : QString::number(slot.year());
    }
    setHeader(p, d);
    for (int s = 1; s <= kSlotCount; ++s) p[QStringLiteral("r%1").arg(s)] = resultWord1(d.perSlot[s - 1].status);
    for (int s = 1; s <= kSlotCount; ++s) setSchool(p, s, d.perSlot[s - 1].school);

    // Level 1 disciplines, then those the student has only in Ensino Médio slots.
    QList<DisciplineColumn> columns = LevelDisciplines(d, 1);
    QSet<QString> seen;
    // Uses the same key as columnsOf, so a grau 2 discipline whose name matches a grau 1 one,
    // ignoring case and accents, is not added twice. The merged column's code then serves the
    // lookup in grau 2 slots as well.
    for (const DisciplineColumn& c : columns) seen.insert(sortKey(c.tipo) + '\x1f' + sortKey(c.disciplinah));
    for (const DisciplineColumn& c : LevelDisciplines(d, 2))
        if (!seen.contains(sortKey(c.tipo) + '\x1f' + sortKey(c.disciplinah))) columns << c;

    // Workload is summed per slot over the numeric cells printed. ch<s> is rewritten at each one,
    // so it ends as the total. A slot with no numeric cell gets no ch key.
    std::array<qint64, kSlotCount> workload{};
    for (int i = 1; i <= columns.size(); ++i) {
        const DisciplineColumn& c = columns.at(i - 1);
        // Columns past kDisciplineColumns are only named in leftOut, and the loop goes on so that
        // all of them are collected.
        if (i > kDisciplineColumns) {
            out.leftOut << c.disciplinah;
            continue;
        }
        p[QStringLiteral("tp%1").arg(i)] = GroupAbbreviation(c.tipo);
        p[QStringLiteral("d%1").arg(i)] = c.disciplinah;
        for (int s = 1; s <= kSlotCount; ++s) {
            const TranscriptLine* l = findByCode(d.perSlot[s - 1], c.coddisciplinah);
            Fixed4 shown;
            if (numeric(l, d, &shown)) {
                p[key("m", s, i)] = PlainGrade(shown);
                // The sheet prints a line without workload or attendance as one of zero.
                const int frequencia = l->frequencia.value_or(0), ch = l->ch.value_or(0);
                // Slot 12 prints the plain number even for zero ("0%"). Other slots print "%"
                // alone for zero and the grouped number otherwise.
                p[key("f", s, i)] = s == 12           ? QString::number(frequencia) + "%"
                                    : frequencia == 0 ? QStringLiteral("%")
                                                      : grouped(frequencia) + "%";
                p[key("c", s, i)] = QString::number(ch);
                workload[s - 1] += ch;
                p[QStringLiteral("ch%1").arg(s)] = QString::number(workload[s - 1]);
            } else {
                p[key("m", s, i)] = letterOrDash(l);
                p[key("f", s, i)] = QStringLiteral(" - ");
                p[key("c", s, i)] = QStringLiteral(" - ");
            }
        }
    }
    return out;
}

TranscriptFill FillModel2(const TranscriptData& d) {
    TranscriptFill out;
    auto& p = out.params;
    const int decimals = GradeDecimals(d.qtDigNotas);
    p["DEPENDENCIA"] = d.dependencia ? QStringLiteral("PROGRESSÃO PARCIAL") : QStringLiteral("DEPENDÊNCIA");
    p["NATURALIDADE"] = d.naturalidade;
    for (int s = 1; s <= kSlotCount; ++s) {
        const SlotData& slot = d.perSlot[s - 1];
        p[QStringLiteral("an%1").arg(s)] = slot.lines.isEmpty() ? QString() : QString::number(slot.year());
    }
    setHeader(p, d);
    for (int s = 1; s <= kSlotCount; ++s) p[QStringLiteral("r%1").arg(s)] = resultWord2(d.perSlot[s - 1].status, d);
    for (int s = 1; s <= kSlotCount; ++s) setSchool(p, s, d.perSlot[s - 1].school);

    // Each level past kDisciplineColumns adds its extra names to leftOut. The loop below runs to
    // the length of the longer list.
    const QList<DisciplineColumn> lists[2] = {LevelDisciplines(d, 1), LevelDisciplines(d, 2)};
    for (const QList<DisciplineColumn>& list : lists)
        for (int i = kDisciplineColumns; i < list.size(); ++i) out.leftOut << list.at(i).disciplinah;
    const int columnCount = int(std::max(lists[0].size(), lists[1].size()));
    for (int i = 1; i <= columnCount; ++i) {
        if (i <= lists[0].size()) {
            p[QStringLiteral("tp%1").arg(i)] = GroupAbbreviation(lists[0].at(i - 1).tipo);
            p[QStringLiteral("d%1").arg(i)] = lists[0].at(i - 1).disciplinah;
        }
        if (i <= lists[1].size()) {
            p[QStringLiteral("2tp%1").arg(i)] = GroupAbbreviation(lists[1].at(i - 1).tipo);
            p[QStringLiteral("2d%1").arg(i)] = lists[1].at(i - 1).disciplinah;
        }
        for (int s = 1; s <= kSlotCount; ++s) {
            // Slots 1–9 read the grau 1 list and slots 10–12 the grau 2 list. A column past the
            // end of its list prints " - ".
            const QList<DisciplineColumn>& list = lists[s <= 9 ? 0 : 1];
            if (i > list.size()) {
                p[key("m", s, i)] = QStringLiteral(" - ");
                continue;
            }
            const TranscriptLine* l = matchModel2(d.perSlot[s - 1], s, list.at(i - 1));
            Fixed4 shown;
            p[key("m", s, i)] = numeric(l, d, &shown) ? shown.format(decimals) : letterOrDash(l);
        }
    }
    // Workload comes from the slot's stored text, not from a sum as in model 1.
    for (int s = 1; s <= kSlotCount; ++s) p[QStringLiteral("ch%1").arg(s)] = d.perSlot[s - 1].workloadText;

    // Dashing covers at least kDisciplineColumns columns, so a slot is dashed across the whole
    // sheet even when the lists are shorter.
    const int gradeColumns = std::max(kDisciplineColumns, columnCount);
    auto dashGrades = [&](int s) {
        for (int i = 1; i <= gradeColumns; ++i) p[key("m", s, i)] = QStringLiteral(" - ");
    };
    // A slot of the current year whose status is not APROVADO, REPROVADO or CURSANDO loses its
    // grades, year, school, city and workload. CURSANDO dashes the grades in any year but keeps
    // the rest.
    for (int s = 1; s <= kSlotCount; ++s) {
        const SlotData& slot = d.perSlot[s - 1];
        const QString& w = slot.status;
        // A slot of this year that has not ended prints an empty row.
        if (slot.year() == d.today.year() && w != QLatin1String("APROVADO") && w != QLatin1String("REPROVADO") &&
            w != QLatin1String("CURSANDO")) {
            dashGrades(s);
            for (const char* name : {"an", "col", "cid", "ch"}) p[QStringLiteral("%1%2").arg(QLatin1String(name)).arg(s)] = QString();
        }
        if (w == QLatin1String("CURSANDO")) dashGrades(s);
    }
    // Runs after the loop above, so transferred and withdrawn slots get their school and city back
    // even when cleared there, and even when the school is not marked present. Their grades are
    // dashed and their workload is emptied.
    for (int s = 1; s <= kSlotCount; ++s) {
        const SlotData& slot = d.perSlot[s - 1];
        if (slot.status != QLatin1String("TRANSFERIDO") && slot.status != QLatin1String("DESISTENTE")) continue;
        dashGrades(s);
        p[QStringLiteral("col%1").arg(s)] = slot.school.colegio;
        p[QStringLiteral("cid%1").arg(s)] = slot.school.cidade + " - " + slot.school.uf;
        p[QStringLiteral("ch%1").arg(s)] = QString();
    }
    p["endereco"] = d.endereco;
    p["bairro"] = d.bairro;
    p["cep"] = d.cep;
    // City, then the day with two digits, the month upper-cased without accents, and the year.
    p["data"] = d.companyCity + ", " + IssueDateText(d.issueDate);
    p["obs"] = d.obs;

    const QList<DisciplineColumn> owed = OwedDisciplines(d);
    // Owed disciplines past kOwedColumns are only named in leftOut.
    for (int k = 1; k <= owed.size(); ++k) {
        const DisciplineColumn& c = owed.at(k - 1);
        if (k > kOwedColumns) {
            out.leftOut << c.disciplinah;
            continue;
        }
        p[QStringLiteral("disc%1").arg(k)] = c.disciplinah;
        for (int s = 1; s <= kSlotCount; ++s) {
            const OwedRow* found = nullptr;
            // Takes the first owed row of the slot whose name matches exactly; codes are not
            // compared. A missing or zero grade prints " - ".
            for (const OwedRow& o : d.owed)
                if (o.slot == s && o.disciplinah == c.disciplinah) {
                    found = &o;
                    break;
                }
            p[QStringLiteral("dep%1col%2").arg(s).arg(k)] = found && found->nota && !found->nota->isZero()
                                                                ? found->nota->format(decimals)
                                                                : QStringLiteral(" - ");
        }
    }
    // Runs last, so SUPRIDA slots lose their school and city whatever was set above.
    for (int s = 1; s <= kSlotCount; ++s)
        if (d.perSlot[s - 1].status == QLatin1String("SUPRIDA")) {
            p[QStringLiteral("col%1").arg(s)] = QString();
            p[QStringLiteral("cid%1").arg(s)] = QString();
        }
    return out;
}

namespace {
// Lower-case month names, indexed by month − 1.
const char* const kMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                               "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
}

// An invalid date, a default QDate included, gives empty. The day is zero-padded and the month
// upper-cased without accents.
QString IssueDateText(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1 DE %2 DE %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(StripAccents(QString::fromUtf8(kMonths[date.month() - 1])).toUpper())
        .arg(date.year());
}

// The day is not padded, and the month keeps its accents and lower case.
QString LongDate(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1 de %2 de %3").arg(date.day()).arg(QString::fromUtf8(kMonths[date.month() - 1])).arg(date.year());
}

// Names are joined with ", ", in the order in which they were left out.
QString LeftOutQuestion(const QStringList& leftOut) {
    return QStringLiteral("O histórico não tem espaço para: %1. Essas disciplinas não serão impressas. "
                          "Deseja imprimir assim mesmo?")
        .arg(leftOut.join(", "));
}

}  // namespace tessaly::transcripts
