/*
 * Drives the report-card prints of the hub. read gathers the parameters, the grade settings, the
 * first company row, the layout options and the card request into one Context. Each print method
 * then sets the CardForm, loads the cards with LoadCards, and sends text cards to the preview and
 * project reports to the preview or the printer. The stage that ReportCardStage gives, together
 * with the semester-recovery and prize switches, decides which bimester columns are filled and
 * which project is chosen. printStudent and printFinalGrade cut the input down to its first
 * student before read, so the request holds only that one.
 */
#include "grades/reportcards/ReportCardRuns.h"

#include "core/Clock.h"
#include "grades/GradeRules.h"
#include "grades/reportcards/ReportCardStage.h"
#include "print/PrintSink.h"
#include "shell/SchoolSettings.h"
#include "students/lists/IdCard.h"
#include "ui/Session.h"

namespace tessaly::grades {

namespace {

// Column names are compared without regard to case, because the row's keys keep whatever case the
// select returned. A column that is not there gives an empty string. Each field scans the row from
// the start.
CardSchool SchoolOf(const db::Row& r, const QImage& picture) {
    const auto v = [&r](const char* column) {
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return it.value().toString();
        return QString();
    };
    // The values are listed in CardSchool's member order, with the picture last.
    return {v("fantasia"), v("endereco"), v("bairro"), v("cidade"), v("uf"), v("telefone"), v("mensagem"), picture};
}

// A parameter that is missing or is not a date gives a null QDate, which ReleaseDate later turns
// into 30 December.
CardCalendar CalendarOf(const ui::NamedRow& p) {
    const auto d = [&p](const char* column) { return p.value(QLatin1String(column)).toDate(); };
    return {d("DtDigBimestre1"), d("DtDigBimestre2"), d("DtDigBimestre3"), d("DtDigBimestre4"),
            d("DtDigResultadoFinal")};
}

}  // namespace

// Everything one print run needs, read once by read. semester and prize pick the card kind and the
// project.
struct ReportCardPrinter::Context {
    ui::NamedRow parameters;
    GradeParameters grades;
    CardLayoutOptions layout;
    ProjectContext project;
    CardRequest request;
    bool semester = false;
    bool prize = false;
};

// The company row is the first cadempresa row by its first column, or an empty row when the table
// is empty, so SchoolOf then gives empty strings. The same digit count goes into the layout, the
// project and the request, so the text cards and the projects format grades alike.
ReportCardPrinter::Context ReportCardPrinter::read(const CardRunInput& in, const CardPrintChoice& choice) {
    Context c;
    c.parameters = ui::Parameters::read(db_);
    c.grades = GradeParameters::fromRow(c.parameters);
    const QDate today = Clock::today();
    const db::Row company =
        db_.first(QStringLiteral("select * from cadempresa order by 1 limit 1")).value_or(db::Row());
    const int digits = c.grades.gridDigits();
    const QString peso2 = in.classRow.value(QStringLiteral("peso2")).toString();

    CardLayoutOptions& o = c.layout;
    o.device = choice.device;
    o.typeface = choice.typeface;
    o.lowInRed = choice.lowInRed;
    o.digits = digits;
    o.showPoints = shell::SchoolSettings::fromParameters(c.parameters).boletimMostraPontuacao;
    o.mediaBimestre = c.grades.mediaBimestre;
    o.mediaAnual = c.grades.mediaAnual;
    o.turma = in.classRow.value(QStringLiteral("turma")).toString();
    o.turno = in.classRow.value(QStringLiteral("turno")).toString();
    o.year = in.year;
    o.now = Clock::now();
    // The text cards use the hub's picture, while the projects load the company logo file; an
    // empty file name gives an empty QImage.
    o.school = SchoolOf(company, in.hubPicture);
    o.stage = ReportCardStage(today, CalendarOf(c.parameters), in.year);

    const QString logo = students::CompanyLogoFile(db_, company);
    c.project = {SchoolOf(company, logo.isEmpty() ? QImage() : print::PageReport::loadPicture(logo)), in.year, digits,
                 today};

    c.request.year = in.year;
    c.request.codturma = in.classRow.value(QStringLiteral("codturmas")).toInt();
    c.request.peso2 = peso2;
    c.request.digits = digits;
    c.request.pointsExtra = DateBefore(c.grades.dtLimDigPremio, today);
    c.request.students = in.students;
    // The comparison is case-sensitive: only an exact "S" turns semester recoveries on.
    c.semester = c.parameters.text(QStringLiteral("RecuperacaoSemestral")) == QLatin1String("S");
    c.prize = c.grades.premioVelunda;
    return c;
}

// Recomputes the stage the same way read does, from a fresh read of the parameters.
int ReportCardPrinter::stage(int year) {
    return ReportCardStage(Clock::today(), CalendarOf(ui::Parameters::read(db_)), year);
}

void ReportCardPrinter::printStudent(const CardRunInput& input, const CardPrintChoice& choice) {
    // With no students, nothing is read or printed.
    if (input.students.isEmpty()) return;
    CardRunInput one = input;
    one.students = {input.students.first()};
    Context c = read(one, choice);
    c.request.form = CardForm::OneStudent;
    const QList<CardStudent> cards = LoadCards(db_, c.request);
    // At stage 4 with the prize rule, the prize project replaces the text card.
    if (c.layout.stage == 4 && c.prize) {
        print::Preview(ProjectReport(CardProject::RvPremio, cards, c.project));
        return;
    }
    print::TextPage page = NewCardPage(choice.device, choice.typeface);
    // The semester card needs the semester switch and a stage other than 0; at stage 0 even a
    // semester school gets the plain card.
    if (c.semester && c.layout.stage != 0)
        PrintSemesterReportCard(page, cards.first(), c.layout);
    else
        PrintReportCardText(page, cards.first(), c.layout);
    print::Preview(page);
}

void ReportCardPrinter::printClass(const CardRunInput& input, const CardPrintChoice& choice) {
    if (input.students.isEmpty()) return;
    Context c = read(input, choice);
    c.request.form = CardForm::ClassRun;
    const QList<CardStudent> cards = LoadCards(db_, c.request);
    const int stage = c.layout.stage;

    // The first matching branch wins, so at stage 4 the prize project comes before the semester
    // fourth-bimester project. Stages 0 and 1, and non-semester schools outside the prize case,
    // get no project.
    std::optional<CardProject> project;
    if (stage == 4 && c.prize)
        project = CardProject::RvPremio;
    else if (c.semester && stage == 5)
        project = CardProject::RvRecuperacao_REC;
    else if (c.semester && stage == 4)
        project = CardProject::RvBoletimBimestre4_REC;
    else if (c.semester && stage == 3)
        project = CardProject::RvBoletimBimestre3_REC_1;
    else if (c.semester && stage == 2)
        project = CardProject::RvBoletimBimestre2_REC_1;

    print::TextPage page = NewCardPage(choice.device, choice.typeface);
    // Every student gets a text card, whether or not a project is printed as well.
    for (const CardStudent& s : cards) {
        if (c.semester && stage != 0)
            PrintSemesterReportCard(page, s, c.layout);
        else
            PrintReportCardText(page, s, c.layout);
    }
    // The project goes straight to the printer. One the printer did not take has been reported to
    // the user by the print layer; the text cards are a document of their own and still come to
    // the preview.
    if (project) print::PrintDirect(ProjectReport(*project, cards, c.project));
    print::Preview(page);
}

// An empty choice is enough here, because the final-grade project uses only c.project and the
// request, not the text layout.
void ReportCardPrinter::printFinalGrade(const CardRunInput& input) {
    if (input.students.isEmpty()) return;
    CardRunInput one = input;
    one.students = {input.students.first()};
    Context c = read(one, {});
    c.request.form = CardForm::FinalGrade;
    print::Preview(ProjectReport(CardProject::RvRecuperacao, LoadCards(db_, c.request), c.project));
}

// Reads the company row and the logo on its own, without read, since concept cards need neither
// the parameters nor a card request.
void ReportCardPrinter::printConcepts(int year, int bimester, int codcli, int codturma) {
    const db::Row company =
        db_.first(QStringLiteral("select * from cadempresa order by 1 limit 1")).value_or(db::Row());
    const QString logo = students::CompanyLogoFile(db_, company);
    const QImage picture = logo.isEmpty() ? QImage() : print::PageReport::loadPicture(logo);
    print::Preview(ConceptCardReport(LoadConceptCards(db_, year, bimester, codcli, codturma), bimester, year, picture));
}

}  // namespace tessaly::grades
