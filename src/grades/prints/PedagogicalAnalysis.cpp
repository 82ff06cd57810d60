#include "grades/prints/PedagogicalAnalysis.h"

#include "core/Decimal.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace tessaly::grades::prints {

namespace {
// The bimester average column (a fixed list: never text from outside).
QString PedagogicalAverageColumn(int bimester) { return QStringLiteral("notas.m%1").arg(qBound(1, bimester, 4)); }

// The grade rows of the year's 'Cursando' enrolments with their class, student and discipline, and
// the place of the class and discipline names in the server's order (equal names share a place).
// Ordered by student name, so that the walk gives the students' order.
// The classes and disciplines with their names and their places in the server's order of the names
// (equal names share a place): small tables, read apart so that the grade rows carry only codes into
// the sort by student.
const QString kPedagogicalNames = QStringLiteral(
    "select 0 kind, codturmas code, turma name, dense_rank() over (order by turma) ordem from cadturmas "
    "union all "
    "select 1, coddisciplina, disciplina, dense_rank() over (order by disciplina) from caddisciplina");

// The grade rows of the year's studying enrolments, by student name and code.
const QString kPedagogicalRead = QStringLiteral(
    "select notas.codturma, notas.coddisciplina, notas.codcli, cadcliente.cliente%1 "
    "from notas join cadcliente on cadcliente.codcli = notas.codcli "
    "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula and cadmatricula.codcli = notas.codcli "
    "where notas.codperiodo = :ano and cadmatricula.status = 'Cursando'%2 "
    "order by cadcliente.cliente, notas.codcli");

constexpr int kMeanScale = 6;  // the server's places of a quotient of two-place decimals

// Grades and sums as the server gives a decimal(6,2) column and its sum. The texts are kept: a year's
// grades take few values.
class PedagogicalGradeTexts {
public:
    QVariant operator()(qint64 raw) {
        auto it = texts_.constFind(raw);
        if (it == texts_.cend()) it = texts_.insert(raw, QVariant(Fixed4::fromRaw(raw).toSql(2)));
        return *it;
    }

private:
    QHash<qint64, QVariant> texts_;
};

// sum / count at the server's six places, half away from zero, in millionths.
qint64 PedagogicalMean(qint64 sumRaw, qint64 count) {
    return detail::DivideRounded(__int128(sumRaw) * 100, count, Rounding::HalfAwayFromZero);
}
QVariant PedagogicalMeanValue(qint64 millionths) {
    return detail::FormatScaled(millionths, kMeanScale, kMeanScale, QLatin1Char('.'), QChar());
}
}  // namespace

PedagogicalGrades PedagogicalGrades::read(db::Database& db, int year, const QList<int>& bimesters, int codturma) {
    PedagogicalGrades out;
    QString columns;
    for (int k : bimesters) {
        if (k < 1 || k > 4 || out.bimesters_.contains(k)) continue;
        out.bimesters_ << k;
        columns += QStringLiteral(", ") + PedagogicalAverageColumn(k);
    }
    db::Params params{{QStringLiteral("ano"), year}};
    QString where;
    if (codturma > 0) {
        where = QStringLiteral(" and notas.codturma = :turma");
        params.insert(QStringLiteral("turma"), codturma);
    }
    // Code -> the class's or discipline's name and place; a grade row whose class or discipline is
    // not registered is left out, as a join would leave it.
    QHash<int, Name> known[2];
    {
        QSqlQuery names = db.read(kPedagogicalNames);
        names.setForwardOnly(true);
        while (names.next()) {
            const int code = names.value(1).toInt();
            known[names.value(0).toInt() == 0 ? 0 : 1].insert(code, {code, names.value(2), names.value(3).toInt()});
        }
    }
    QSqlQuery q = db.read(kPedagogicalRead.arg(columns, where), params);
    q.setForwardOnly(true);
    QHash<int, int> turmaAt, disciplinaAt;
    // The index in `names` of the class or discipline of `code`; -1 when it is not registered.
    const auto nameIndex = [](const QHash<int, Name>& registered, QHash<int, int>& at, QList<Name>& names, int code) {
        auto found = at.constFind(code);
        if (found == at.cend()) {
            const auto name = registered.constFind(code);
            if (name == registered.cend()) return -1;
            found = at.insert(code, int(names.size()));
            names.append(*name);
        }
        return *found;
    };
    int lastCliente = 0;
    bool anyCliente = false;
    while (q.next()) {
        Line line;
        line.turma = nameIndex(known[0], turmaAt, out.turmas_, q.value(0).toInt());
        line.disciplina = nameIndex(known[1], disciplinaAt, out.disciplinas_, q.value(1).toInt());
        if (line.turma < 0 || line.disciplina < 0) continue;
        // The rows come by student name and code: a new code is the next student.
        const int cliente = q.value(2).toInt();
        if (!anyCliente || cliente != lastCliente) {
            out.clientes_.append({cliente, q.value(3), int(out.clientes_.size())});
            lastCliente = cliente;
            anyCliente = true;
        }
        line.cliente = int(out.clientes_.size()) - 1;
        for (int i = 0; i < out.bimesters_.size(); ++i) {
            const QVariant v = q.value(4 + i);
            if (!v.isNull()) line.grade[out.bimesters_.at(i) - 1] = Fixed4::fromSql(v.toString()).raw();
        }
        out.lines_.append(line);
    }
    return out;
}

RowTable PedagogicalGrades::view(PedagogicalView view, int bimester, Fixed4 passGrade) const {
    Q_ASSERT(holds(bimester));
    const int k = qBound(1, bimester, 4) - 1;
    struct Group {
        const Line* line = nullptr;  // the group's first row: its class, discipline and student
        qint64 value = kNoGrade;     // max, min or the grade counted
        qint64 sum = 0;
        qint64 count = 0;
        std::array<qint64, 6> order{};  // the list's order, then codes for the ties the names leave
    };
    // Groups: class, discipline and student for the best and lowest grades; class, discipline and
    // the grade itself for the counts; class and discipline for the means. The rows come student by
    // student, so a student's groups are looked up among that student's rows only.
    const bool perStudent = view == PedagogicalView::BestGrades || view == PedagogicalView::LowestGrades;
    const qsizetype classDisciplines = turmas_.size() * disciplinas_.size();
    QList<int> slot(classDisciplines, -1);
    QList<qsizetype> touched;
    QHash<std::pair<qsizetype, qint64>, int> valueSlot;
    QList<Group> groups;
    groups.reserve(perStudent ? lines_.size() : classDisciplines);
    int student = -1;
    for (const Line& line : lines_) {
        const qint64 grade = line.grade[k];
        const qsizetype place = qsizetype(line.turma) * disciplinas_.size() + line.disciplina;
        if (perStudent && line.cliente != student) {
            for (qsizetype t : touched) slot[t] = -1;
            touched.clear();
            student = line.cliente;
        }
        int* index = nullptr;
        int counted = -1;
        if (view == PedagogicalView::GradeCounts) {
            counted = valueSlot.value({place, grade}, -1);
            index = &counted;
        } else {
            index = &slot[place];
        }
        if (*index < 0) {
            *index = int(groups.size());
            groups.append({&line, view == PedagogicalView::GradeCounts ? grade : kNoGrade, 0, 0, {}});
            if (view == PedagogicalView::GradeCounts) valueSlot.insert({place, grade}, *index);
            if (perStudent) touched << place;
        }
        Group* g = &groups[*index];
        switch (view) {
            case PedagogicalView::BestGrades:
                if (grade != kNoGrade && (g->value == kNoGrade || grade > g->value)) g->value = grade;
                break;
            case PedagogicalView::LowestGrades:
                if (grade != kNoGrade && (g->value == kNoGrade || grade < g->value)) g->value = grade;
                break;
            case PedagogicalView::GradeCounts:
                ++g->count;
                break;
            case PedagogicalView::AverageByClass:
                if (grade != kNoGrade) {
                    g->sum += grade;
                    ++g->count;
                }
                break;
        }
    }

    QList<Group*> kept;
    kept.reserve(groups.size());
    const qint64 pass = passGrade.raw();
    for (Group& g : groups) {
        if (view == PedagogicalView::BestGrades && (g.value == kNoGrade || g.value < pass)) continue;
        if (view == PedagogicalView::LowestGrades && (g.value == kNoGrade || g.value >= pass)) continue;
        const Name& turma = turmas_.at(g.line->turma);
        const Name& disciplina = disciplinas_.at(g.line->disciplina);
        switch (view) {
            case PedagogicalView::BestGrades:
            case PedagogicalView::LowestGrades:
                g.order = {view == PedagogicalView::BestGrades ? -g.value : g.value,
                           disciplina.order,
                           turma.order,
                           g.line->cliente,
                           turma.code,
                           disciplina.code};
                break;
            case PedagogicalView::GradeCounts:
                // The grade descending, a missing one (the server's lowest value) last.
                g.order = {disciplina.order,
                           turma.order,
                           g.value == kNoGrade ? std::numeric_limits<qint64>::max() : -g.value,
                           turma.code,
                           disciplina.code,
                           0};
                break;
            case PedagogicalView::AverageByClass:
                g.order = {turma.order, disciplina.order, turma.code, disciplina.code, 0, 0};
                break;
        }
        kept << &g;
    }
    std::sort(kept.begin(), kept.end(), [](const Group* a, const Group* b) { return a->order < b->order; });

    RowTable out;
    switch (view) {
        case PedagogicalView::BestGrades:
        case PedagogicalView::LowestGrades:
            out.fields = QStringList{QStringLiteral("turma"), QStringLiteral("cliente"), QStringLiteral("disciplina"),
                                     QStringLiteral("nota")};
            break;
        case PedagogicalView::GradeCounts:
            out.fields = QStringList{QStringLiteral("turma"), QStringLiteral("disciplina"), QStringLiteral("nota"),
                                     QStringLiteral("Quantidade")};
            break;
        case PedagogicalView::AverageByClass:
            out.fields = QStringList{QStringLiteral("turma"), QStringLiteral("disciplina"), QStringLiteral("media")};
            break;
    }
    out.rows.reserve(kept.size());
    PedagogicalGradeTexts gradeText;
    for (const Group* g : kept) {
        const QVariant& turma = turmas_.at(g->line->turma).text;
        const QVariant& disciplina = disciplinas_.at(g->line->disciplina).text;
        switch (view) {
            case PedagogicalView::BestGrades:
            case PedagogicalView::LowestGrades:
                out.rows << QVariantList{turma, clientes_.at(g->line->cliente).text, disciplina, gradeText(g->value)};
                break;
            case PedagogicalView::GradeCounts:
                out.rows << QVariantList{turma, disciplina, g->value == kNoGrade ? QVariant() : gradeText(g->value),
                                         g->count};
                break;
            case PedagogicalView::AverageByClass:
                out.rows << QVariantList{
                    turma, disciplina,
                    g->count == 0 ? QVariant() : PedagogicalMeanValue(PedagogicalMean(g->sum, g->count))};
                break;
        }
    }
    return out;
}

RowTable PedagogicalGrades::bestPerformances(int bimester, Fixed4 target) const {
    Q_ASSERT(holds(bimester));
    const int k = qBound(1, bimester, 4) - 1;
    struct Student {
        const Line* line = nullptr;
        qint64 sum = 0;
        qint64 max = kNoGrade;
        qint64 rows = 0;
        qint64 media = 0;  // millionths
    };
    // Per student and class; the rows come student by student.
    QList<int> slot(turmas_.size(), -1);
    QList<int> touched;
    QList<Student> students;
    students.reserve(clientes_.size());
    int student = -1;
    for (const Line& line : lines_) {
        if (line.cliente != student) {
            for (int t : touched) slot[t] = -1;
            touched.clear();
            student = line.cliente;
        }
        int& index = slot[line.turma];
        if (index < 0) {
            index = int(students.size());
            students.append({&line});
            touched << line.turma;
        }
        Student& s = students[index];
        ++s.rows;
        const qint64 grade = line.grade[k];
        if (grade == kNoGrade) continue;
        s.sum += grade;
        if (s.max == kNoGrade || grade > s.max) s.max = grade;
    }
    // The mean is compared and ordered at the server's six places.
    const qint64 floor = target.raw() * 100;
    QList<Student*> kept;
    for (Student& s : students) {
        if (s.max == kNoGrade) continue;  // no grade: the sum, and so the mean, is NULL
        s.media = PedagogicalMean(s.sum, s.rows);
        if (s.media >= floor) kept << &s;
    }
    std::sort(kept.begin(), kept.end(), [this](const Student* a, const Student* b) {
        if (a->media != b->media) return a->media > b->media;
        return std::tuple(a->line->cliente, turmas_.at(a->line->turma).order, turmas_.at(a->line->turma).code) <
               std::tuple(b->line->cliente, turmas_.at(b->line->turma).order, turmas_.at(b->line->turma).code);
    });
    RowTable out{{QStringLiteral("turma"), QStringLiteral("cliente"), QStringLiteral("media"),
                  QStringLiteral("max_nota"), QStringLiteral("soma_pontos"), QStringLiteral("codcli"),
                  QStringLiteral("codturma"), QStringLiteral("qt_disciplinas")},
                 {}};
    out.rows.reserve(kept.size());
    PedagogicalGradeTexts gradeText;
    for (const Student* s : kept) {
        const Name& turma = turmas_.at(s->line->turma);
        const Name& cliente = clientes_.at(s->line->cliente);
        out.rows << QVariantList{turma.text,
                                 cliente.text,
                                 PedagogicalMeanValue(s->media),
                                 gradeText(s->max),
                                 gradeText(s->sum),
                                 cliente.code,
                                 turma.code,
                                 s->rows};
    }
    return out;
}

ListStatement MostAbsences(int year) {
    // The days of the year as a range, so that the day's index serves.
    return {QStringLiteral("select cadturmas.turma, cadcliente.cliente, count(*) Faltas "
                           "from frequencia join cadcliente on cadcliente.codcli = frequencia.codcli "
                           "join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
                           "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
                           "where frequencia.tipo = 'FALTOU' and frequencia.data between :de and :ate "
                           "and cadmatricula.periodoletivo = :ano and cadmatricula.status = 'Cursando' "
                           "group by cadturmas.codturmas, cadcliente.codcli "
                           "order by Faltas desc, cadturmas.turma, cadcliente.cliente"),
            {{QStringLiteral("de"), QDate(year, 1, 1)},
             {QStringLiteral("ate"), QDate(year, 12, 31)},
             {QStringLiteral("ano"), year}}};
}

}  // namespace tessaly::grades::prints
