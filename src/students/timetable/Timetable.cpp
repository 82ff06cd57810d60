/*
 * Holds the timetable logic the windows share: the weekday table, slot time parsing and checks,
 * the SQL texts and loaders, the locked insert of a lesson, the deletes and the two printouts. A
 * grid is built in two steps: EmptyGrid loads every slot and labels column 0, then FillGrid places
 * each lesson in the row of its codhorario and the column of its numdia. InsertLesson runs one
 * locked transaction and reruns it when the database reports a lock conflict.
 */
#include "students/timetable/Timetable.h"

#include "core/Text.h"
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QHash>
#include <QRegularExpression>

namespace tessaly::students {

// numdia doubles as the grid column, and TimetableHeaders appends the titles in this order, so
// header i+1 belongs to numdia i+1.
const QList<Weekday>& Weekdays() {
    static const QList<Weekday> days{
        {1, QStringLiteral("Domingo"), QStringLiteral("DOMINGO")},
        {2, QStringLiteral("Segunda-feira"), QStringLiteral("SEGUNDA")},
        {3, QStringLiteral("Terça-feira"), QStringLiteral("TERÇA")},
        {4, QStringLiteral("Quarta-feira"), QStringLiteral("QUARTA")},
        {5, QStringLiteral("Quinta-feira"), QStringLiteral("QUINTA")},
        {6, QStringLiteral("Sexta-feira"), QStringLiteral("SEXTA")},
        {7, QStringLiteral("Sábado"), QStringLiteral("SÁBADO")},
    };
    return days;
}

// Hours come from characters 0-1 and minutes from 3-4, with the separator unchecked and unparsable
// pieces read as 0; "07:00" to "07:50" gives 50 + 0 * 60 - 0 = 50, and "07:50" to "09:10" gives 10
// + 2 * 60 - 50 = 80. An end before the start gives a negative length.
std::optional<int> ComputeSlotWorkload(const QString& start, const QString& end) {
    const QString s = start.trimmed();
    const QString e = end.trimmed();
    if (s.size() <= 3 || e.size() <= 3) return std::nullopt;
    const int hh1 = s.mid(0, 2).toInt();
    const int hh2 = e.mid(0, 2).toInt();
    const int mm1 = s.mid(3, 2).toInt();
    const int mm2 = e.mid(3, 2).toInt();
    return mm2 + (hh2 - hh1) * 60 - mm1;
}

namespace {
// Only exactly two digits, a colon and two digits pass the pattern; anything else, and
// out-of-range values such as "25:00" that fromString rejects, yields an invalid QTime.
QTime SlotTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d\\d:\\d\\d$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch()) return {};
    return QTime::fromString(t, QStringLiteral("HH:mm"));
}
}  // namespace

QString SlotTimesProblem(const QString& start, const QString& end) {
    if (!SlotTime(start).isValid()) return QStringLiteral("Informe uma hora inicial válida (HH:MM).");
    if (!SlotTime(end).isValid()) return QStringLiteral("Informe uma hora final válida (HH:MM).");
    // Equal times are rejected as well, so a slot that passes has a positive length; the start is
    // checked first, so when both times are bad the message names the start.
    if (SlotTime(end) <= SlotTime(start)) return QStringLiteral("A hora final deve ser posterior à hora inicial.");
    return {};
}

std::optional<std::pair<QString, QString>> LockSlotTimes(db::Database& db, int codhorario) {
    // "for update" holds the slot row until the caller's transaction ends, so no other workstation
    // can change the times between this read and the save; time_format yields the "HH:MM" texts
    // ComputeSlotWorkload expects.
    const auto row = db.first(QStringLiteral("select time_format(horainicial, '%H:%i') as h1, "
                                             "time_format(horafinal, '%H:%i') as h2 from cadhorarios "
                                             "where codhorario = :h for update"),
                              {{"h", codhorario}});
    if (!row) return std::nullopt;
    return std::make_pair(row->value(QStringLiteral("h1")).toString(), row->value(QStringLiteral("h2")).toString());
}

std::optional<int> SchoolYear(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}$"));
    const QString t = text.trimmed();
    // The trimmed text must be exactly four digits; three or five digits, a sign or inner spaces
    // give nothing.
    if (!pattern.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

QString Slot::label(int position) const {
    return QStringLiteral("%1ª) %2 / %3")
        .arg(position)
        .arg(start.toString(QStringLiteral("HH:mm")), end.toString(QStringLiteral("HH:mm")));
}

QString SlotListSql() {
    // codhorario breaks ties between equal start times, so the row order of the grids stays the
    // same from one load to the next.
    return QStringLiteral(
        "select codhorario, horainicial, horafinal, cargahoraria from cadhorarios order by horainicial, codhorario");
}

QList<Slot> LoadSlots(db::Database& db) {
    QList<Slot> slotRows;
    for (const db::Row& r : db.rows(SlotListSql()))
        slotRows.append({r.value("codhorario").toInt(), r.value("horainicial").toTime(), r.value("horafinal").toTime(),
                      r.value("cargahoraria").toInt()});
    return slotRows;
}

QString TeacherChoicesSql() {
    return QStringLiteral(
        "select codfunc, nome, coalesce(nullif(trim(apelido), ''), nome) nome2 from cadfunc "
        "where professor = 'S' and ativo = 'S' order by nome2, codfunc");
}

QString YearClassesSql() {
    return QStringLiteral(
        "select codturmas, turma, turno, serie, codperiodoletivo from cadturmas where codperiodoletivo = :ano "
        "order by grauhistorico, seriehistorico, turma, codturmas");
}

// Returns the first matching row; the position is the slot's index in start order.
int TimetableGrid::rowOf(int codhorario) const {
    for (int i = 0; i < slotRows.size(); ++i)
        if (slotRows.at(i).codhorario == codhorario) return i;
    return -1;
}

QStringList TimetableHeaders() {
    QStringList headers{QStringLiteral("HORÁRIOS")};
    for (const Weekday& d : Weekdays()) headers << d.title;
    return headers;
}

namespace {
// Each row starts as 8 empty strings with the slot label in column 0, so cell() and the printout
// find every weekday column even when no lesson fills it.
TimetableGrid EmptyGrid(db::Database& db) {
    TimetableGrid grid;
    grid.slotRows = LoadSlots(db);
    for (int i = 0; i < grid.slotRows.size(); ++i) {
        QStringList row(8);
        row[0] = grid.slotRows.at(i).label(i + 1);
        grid.cells.append(row);
    }
    return grid;
}

// Lessons in a slot missing from slotRows, or with numdia outside 1..7, are skipped; a later row
// overwrites an earlier one in the same cell, so only the last lesson of the query order shows
// there. `second` names the column written after " / ".
void FillGrid(TimetableGrid& grid, const QList<db::Row>& lessons, const QString& second) {
    for (const db::Row& r : lessons) {
        const int row = grid.rowOf(r.value("codhorario").toInt());
        const int column = r.value("numdia").toInt();
        if (row < 0 || column < 1 || column > 7) continue;
        grid.cells[row][column] = r.value("disciplina").toString() + QStringLiteral(" / ") + r.value(second).toString();
    }
}
}  // namespace

TimetableGrid LoadClassTimetable(db::Database& db, int codturma, int year) {
    TimetableGrid grid = EmptyGrid(db);
    FillGrid(grid,
             db.rows("select aulas.codhorario, aulas.numdia, caddisciplina.disciplina, cadfunc.nome "
                     "from aulas join caddisciplina on caddisciplina.coddisciplina = aulas.coddisciplina "
                     "join cadhorarios on cadhorarios.codhorario = aulas.codhorario "
                     "join cadfunc on cadfunc.codfunc = aulas.codfuncionario "
                     "where aulas.codturma = :c and aulas.anoletivo = :y order by aulas.numdia, aulas.codhorario",
                     {{"c", codturma}, {"y", year}}),
             QStringLiteral("nome"));
    return grid;
}

TimetableGrid LoadTeacherTimetable(db::Database& db, int codfunc, int year) {
    TimetableGrid grid = EmptyGrid(db);
    // cadhorarios is not joined here; lessons in a removed slot still drop out because rowOf
    // returns -1 for them.
    FillGrid(grid,
             db.rows("select aulas.codhorario, aulas.numdia, caddisciplina.disciplina, cadturmas.turma "
                     "from aulas join caddisciplina on caddisciplina.coddisciplina = aulas.coddisciplina "
                     "join cadturmas on cadturmas.codturmas = aulas.codturma "
                     "where aulas.codfuncionario = :f and aulas.anoletivo = :y order by aulas.numdia",
                     {{"f", codfunc}, {"y", year}}),
             QStringLiteral("turma"));
    return grid;
}

static LessonResult insertLessonOnce(db::Database& db, const Lesson& lesson, const QString& teacherName) {
    db::Transaction tx(db);
    // Teacher first, then class, on every workstation: the two locks never wait on each other crosswise.
    const bool teacherFound =
        db.first("select codfunc from cadfunc where codfunc = :f for update", {{"f", lesson.codfuncionario}})
            .has_value();
    const bool classFound =
        db.first("select codturmas from cadturmas where codturmas = :c for update", {{"c", lesson.codturma}})
            .has_value();
    // Nothing is committed on this or any other early return. When both rows are missing the
    // message names the teacher, since teacherFound is tested first.
    if (!teacherFound || !classFound)
        return {LessonOutcome::Missing, teacherFound ? QStringLiteral("Turma não encontrada.")
                                                     : QStringLiteral("Professor(a) não encontrado(a).")};
    // The slot, weekday and year are shared; the teacher query copies add :f and the class query
    // copies add :c.
    const db::Params slot{{"h", lesson.codhorario}, {"d", lesson.numdia}, {"y", lesson.anoletivo}};
    db::Params teacher = slot;
    teacher.insert("f", lesson.codfuncionario);
    // The left join keeps a lesson whose class row is gone, so the slot still counts as busy with
    // an empty class name; ordering by id names the earliest lesson.
    if (auto busy = db.first("select cadturmas.turma from aulas left join cadturmas on cadturmas.codturmas = aulas.codturma "
                             "where aulas.codfuncionario = :f and aulas.codhorario = :h and aulas.numdia = :d "
                             "and aulas.anoletivo = :y order by aulas.id limit 1",
                             teacher))
        return {LessonOutcome::TeacherBusy, QStringLiteral("Para esse horário o professor ") + teacherName +
                                                QStringLiteral(" está ocupado com a turma ") +
                                                busy->value("turma").toString()};
    db::Params cls = slot;
    cls.insert("c", lesson.codturma);
    if (auto busy = db.first(
            "select caddisciplina.disciplina from aulas left join caddisciplina on caddisciplina.coddisciplina = "
            "aulas.coddisciplina where aulas.codturma = :c and aulas.codhorario = :h and aulas.numdia = :d "
            "and aulas.anoletivo = :y order by aulas.id limit 1",
            cls))
        return {LessonOutcome::ClassBusy, QStringLiteral("Esse horário nesse dia já está ocupado com a disciplina ") +
                                              busy->value("disciplina").toString()};
    // The stored weekday name comes from Weekdays(); a numdia outside 1..7 leaves it empty.
    QString diasemana;
    for (const Weekday& d : Weekdays())
        if (d.numdia == lesson.numdia) diasemana = d.diasemana;
    db.exec("insert into aulas (coddisciplina, codfuncionario, codhorario, codturma, diasemana, anoletivo, numdia) "
            "values (:disc, :f, :h, :c, :w, :y, :d)",
            {{"disc", lesson.coddisciplina},
             {"f", lesson.codfuncionario},
             {"h", lesson.codhorario},
             {"c", lesson.codturma},
             {"w", diasemana},
             {"y", lesson.anoletivo},
             {"d", lesson.numdia}});
    // The checks and the insert become visible together, so another workstation's check, waiting
    // on the same locks, sees this lesson.
    tx.commit();
    return {};
}

LessonResult InsertLesson(db::Database& db, const Lesson& lesson, const QString& teacherName) {
    // A retry reruns the whole attempt, locks and checks included, so it sees what the conflicting
    // workstation committed.
    return db::RetryOnLockConflict(db, [&] { return insertLessonOnce(db, lesson, teacherName); });
}

// Returns 0 when the cell is empty, and more than 1 when several lessons share the class, year,
// weekday and slot.
int DeleteClassLesson(db::Database& db, int codturma, int year, int numdia, int codhorario) {
    return db.execAffected(
        "delete from aulas where anoletivo = :y and numdia = :d and codhorario = :h and codturma = :c",
        {{"y", year}, {"d", numdia}, {"h", codhorario}, {"c", codturma}});
}

int DeleteTeacherLesson(db::Database& db, int codfunc, int year, int numdia, int codhorario) {
    return db.execAffected(
        "delete from aulas where anoletivo = :y and numdia = :d and codhorario = :h and codfuncionario = :f",
        {{"y", year}, {"d", numdia}, {"h", codhorario}, {"f", codfunc}});
}

int DeleteLesson(db::Database& db, qint64 id) {
    return db.execAffected("delete from aulas where id = :id", {{"id", id}});
}

std::unique_ptr<print::TextPage> TimetablePrint(const TimetableGrid& grid, const QString& heading) {
    using print::TextStyle;
    auto page = std::make_unique<print::TextPage>(66, 150, 6, 12);
    page->setTitle(QStringLiteral("Horário Escolar"));
    page->setPaper(QPageSize::A4, QPageLayout::Landscape);
    page->setAccentRemoval(true);
    const QString separator = ReportSeparator() + QString(54, QLatin1Char('-'));
    // Columns 0 and 2..6 print the slot and Monday to Friday (numdia 2..6); Sunday and Saturday
    // are left out. Each entry of `at` is the print column of the matching grid column.
    const QList<int> columns{0, 2, 3, 4, 5, 6};
    const QList<int> at{1, 15, 40, 65, 90, 115};
    const QStringList headers = TimetableHeaders();
    page->centre(2, 75, QStringLiteral("Horário Escolar"), TextStyle(print::Bold | print::Expanded));
    page->centre(3, 75, heading, TextStyle(12, print::Bold));
    page->text(6, 1, separator);
    for (int i = 0; i < columns.size(); ++i)
        page->text(7, at.at(i), QStringLiteral("|") + headers.at(columns.at(i)), TextStyle(12, print::Bold));
    page->text(7, 149, QStringLiteral("|"), TextStyle(12));
    page->text(8, 1, separator);
    for (int row = 0; row < grid.cells.size(); ++row) {
        const int line = 9 + row;
        for (int i = 0; i < columns.size(); ++i)
            page->text(line, at.at(i), QStringLiteral("|") + grid.cell(row, columns.at(i)).left(30), TextStyle(17));
        page->text(line, 149, QStringLiteral("|"), TextStyle(12));
    }
    return page;
}

QList<LessonClass> ClassesWithLessons(db::Database& db) {
    QList<LessonClass> classes;
    QHash<QString, int> names;
    // The join with aulas and the group by give one row per class that has at least one lesson.
    for (const db::Row& r :
         db.rows("select cadturmas.codturmas, cadturmas.turma, cadturmas.turno, cadturmas.codperiodoletivo "
                 "from cadturmas join aulas on aulas.codturma = cadturmas.codturmas "
                 "group by cadturmas.codturmas, cadturmas.turma, cadturmas.turno, cadturmas.codperiodoletivo "
                 "order by cadturmas.turma, cadturmas.codperiodoletivo, cadturmas.codturmas")) {
        LessonClass c{r.value("codturmas").toInt(), r.value("turma").toString(), r.value("turno").toString(),
                      r.value("codperiodoletivo").toInt(), {}};
        names[c.turma] += 1;
        classes.append(c);
    }
    // Runs after every class is counted, so both classes sharing a name get the year beside it:
    // two classes named "1A" each show as "1A (year)", while a name used once stays bare.
    for (LessonClass& c : classes)
        c.shown = names.value(c.turma) > 1 ? QStringLiteral("%1 (%2)").arg(c.turma).arg(c.year) : c.turma;
    return classes;
}

QString ClassLessonsSql() {
    // The inner joins drop lessons whose discipline, slot, teacher or class rows are gone; the
    // group by folds lessons that match on every grouped column into one row.
    return QStringLiteral(
        "select aulas.anoletivo, aulas.diasemana, caddisciplina.disciplina, cadhorarios.horainicial, "
        "cadhorarios.horafinal, cadhorarios.cargahoraria, cadfunc.nome, cadturmas.turma, aulas.numdia "
        "from aulas, caddisciplina, cadhorarios, cadfunc, cadturmas "
        "where aulas.coddisciplina = caddisciplina.coddisciplina and aulas.codhorario = cadhorarios.codhorario "
        "and aulas.codfuncionario = cadfunc.codfunc and aulas.codturma = cadturmas.codturmas "
        "and aulas.codturma = :codturma "
        "group by aulas.anoletivo, aulas.diasemana, caddisciplina.disciplina, cadhorarios.horainicial, "
        "cadhorarios.horafinal, cadhorarios.cargahoraria, cadfunc.nome, cadturmas.turma, aulas.numdia, "
        "aulas.codhorario "
        "order by aulas.numdia, aulas.codhorario");
}

std::unique_ptr<print::PageReport> LessonListReport(const LessonClass& chosen, const QList<db::Row>& lessons) {
    using print::ReportTable;
    auto report = std::make_unique<print::PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Relação de Horários"));
    const QList<ReportTable::Column> columns{{QStringLiteral("Dia"), 30},      {QStringLiteral("Disciplina"), 50},
                                             {QStringLiteral("Início"), 16},   {QStringLiteral("Fim"), 16},
                                             {QStringLiteral("C.H."), 12},     {QStringLiteral("Professor"), 56}};
    // The lambda holds its own copy of chosen, since it runs when the report lays out its pages,
    // after this function has returned.
    report->setPageHeader(22, [chosen](print::Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Horários"), {14, print::Bold},
               Qt::AlignHCenter | Qt::AlignVCenter);
        b.text(0, 10, 16, 6, QStringLiteral("Turma:"), {10, print::Bold});
        b.text(16, 10, 90, 6, chosen.turma, {10});
        b.text(110, 10, 16, 6, QStringLiteral("Turno:"), {10, print::Bold});
        b.text(126, 10, 50, 6, chosen.turno, {10});
    });
    ReportTable table(*report, columns);
    table.setFont({9});
    table.setHeaderFont({9, print::Bold});
    table.header();
    // Start and end print as "HH:mm"; cargahoraria prints as its stored number.
    const auto hhmm = [](const QVariant& v) { return v.toTime().toString(QStringLiteral("HH:mm")); };
    for (const db::Row& r : lessons)
        table.row({r.value("diasemana").toString(), r.value("disciplina").toString(), hhmm(r.value("horainicial")),
                   hhmm(r.value("horafinal")), r.value("cargahoraria").toString(), r.value("nome").toString()});
    return report;
}

}  // namespace tessaly::students
