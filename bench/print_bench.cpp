// The report layers at full size: a 200-page character listing and a 200-page banded
// report, each laid out and written to PDF; "s/page" is the time per page.
//
// BM_DeskListOnABorderedPrinter: the receiving desk's whole tuition list of 70,771 titles ("Relação de
// Simples Conferência do Caixa", 1,200 A4 pages, laid out once) printed through Document::print on the
// test print system's "PDF-Margens" queue, whose driver declares a border that differs side to side
// (left 3, top 12, right 9, bottom 5 mm), against the same document through the same path on its "PDF"
// queue, which declares none (the reference, printed right after it in every iteration). scripts/bench
// starts that print system (scripts/localcups, its jobs held) and names it in TESSALY_TEST_CUPS; the
// held jobs are cancelled between measurements, outside the timing. Reported: `pages`, `ratio` (goal:
// at most 1.2) and `placed_against_border`, the pages the bordered run placed by the marks of the
// document measured against the border (every page; none in the reference).
#include "bench/BenchDatabase.h"
#include "cashdesk/DeskListPrint.h"
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <optional>

#include <cups/cups.h>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly::print;

constexpr int kBenchPages = 200;

TextPage BenchListing() {
    TextPage page(66, 96);
    page.setTitle(QStringLiteral("Relação de Alunos"));
    page.setAccentRemoval(true);
    page.setPageHeader([](TextPage& p) {
        p.centre(1, 48, QStringLiteral("RELAÇÃO DE ALUNOS POR TURMA"), {15, Bold});
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.text(2, 1, QStringLiteral("Impresso por: secretaria"), {17});
        p.text(3, 1, QString(96, QLatin1Char('-')));
    });
    page.setBody(4, 63);
    for (int row = 1; row <= kBenchPages * 60; ++row) {
        const int line = page.nextLine();
        page.text(line, 1, QString::number(row).rightJustified(5, QLatin1Char('0')), {12, Bold});
        page.text(line, 8, QStringLiteral("Aluno da Conceição Número %1").arg(row), {17});
        page.centre(line, 60, row % 2 ? QStringLiteral("Cursando") : QStringLiteral("Aprovado"));
        page.right(line, 96, QStringLiteral("%L1").arg(row * 123.45, 0, 'f', 2), {12});
    }
    return page;
}

PageReport BenchReport() {
    PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Mapa das Notas"));
    QImage logo(300, 150, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 160));
    report.setPageHeader(30, [logo](Band& b) {
        b.picture(0, 0, 30, 15, logo);
        b.text(35, 0, b.width() - 70, 8, QStringLiteral("Mapa das Notas"), {14, Bold}, Qt::AlignCenter);
        b.pageCounter(b.width() - 50, 16, 50, 6);
        b.line(0, 28, b.width(), 28, 0.4);
    });
    report.setPageFooter(8, [](Band& b) { b.text(0, 2, 120, 6, QStringLiteral("Assinatura:"), {9, Bold}); });
    const QStringList disciplines{QStringLiteral("Português"), QStringLiteral("Matemática"),
                                  QStringLiteral("Ciências"),  QStringLiteral("História"),
                                  QStringLiteral("Geografia"), QStringLiteral("Inglês"),
                                  QStringLiteral("Artes"),     QStringLiteral("Educação Física")};
    for (int student = 1; student <= kBenchPages; ++student) {
        report.beginGroup();
        Band group = report.band(16);
        group.text(0, 0, 8, 16, QStringLiteral("ALUNO"), {7, Bold}, Qt::AlignCenter, 90);
        group.text(10, 2, 150, 7, QStringLiteral("Aluno(a): Estudante Número %1").arg(student), {11, Bold});
        ReportTable table(report, {{QStringLiteral("Disciplinas"), 60},
                                   {QStringLiteral("1º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("2º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("3º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("4º Bim."), 20, Qt::AlignRight},
                                   {QStringLiteral("Situação"), 40, Qt::AlignCenter}});
        table.header();
        for (const QString& d : disciplines)
            table.row({d, QStringLiteral("7,5"), QStringLiteral("8,0"), QStringLiteral("6,5"), QStringLiteral("9,0"),
                       QStringLiteral("APROVADO")});
        report.skip(3);
        report.memo(QStringLiteral("O aluno demonstrou interesse, participação e evolução na leitura, na escrita e "
                                   "no raciocínio lógico ao longo do ano letivo, com frequência regular."),
                    {9});
    }
    return report;
}

void SecondsPerPage(benchmark::State& state) {
    state.counters["pages"] = kBenchPages;
    state.counters["s/page"] =
        benchmark::Counter(kBenchPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TextListing200PagesToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        const TextPage page = BenchListing();
        if (page.pageCount() != kBenchPages || !page.writePdf(dir.filePath(QStringLiteral("listagem.pdf")))) {
            state.SkipWithError("listing not written");
            return;
        }
    }
    SecondsPerPage(state);
}
BENCHMARK(BM_TextListing200PagesToPdf)->Unit(benchmark::kMillisecond);

void BM_BandedReport200PagesToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        const PageReport report = BenchReport();
        if (report.pageCount() != kBenchPages || !report.writePdf(dir.filePath(QStringLiteral("mapa.pdf")))) {
            state.SkipWithError("report not written");
            return;
        }
    }
    SecondsPerPage(state);
}
BENCHMARK(BM_BandedReport200PagesToPdf)->Unit(benchmark::kMillisecond);

// --- A long printout on a printer with a border

constexpr int kDeskPages = 1200;
// Full pages of 59 titles, and a last one of 30 with the total.
constexpr int kDeskTitles = (kDeskPages - 1) * 59 + 30;

const TextPage& DeskTuitionList() {
    static const TextPage page = [] {
        qsizetype at = 0;
        const QStringList surnames{QStringLiteral("DA CONCEIÇÃO"), QStringLiteral("SANTOS"), QStringLiteral("ARAÚJO"),
                                   QStringLiteral("FALCÃO"), QStringLiteral("GONÇALVES")};
        return tessaly::cashdesk::DeskListPrint(
            [&]() -> std::optional<tessaly::db::Row> {
                if (at >= kDeskTitles) return std::nullopt;
                const int i = int(at++);
                return tessaly::db::Row{
                    {QStringLiteral("codrec"), 100000 + i},
                    {QStringLiteral("cliente"),
                     QStringLiteral("ALUNO %1 %2").arg(i / 12).arg(surnames.at(i % surnames.size()))},
                    {QStringLiteral("moeda"), QStringLiteral("CARNÊ")},
                    {QStringLiteral("dtvencimento"), QDate(2026, 1 + i % 12, 10)},
                    {QStringLiteral("dtquitacao"), QVariant()},
                    {QStringLiteral("atraso"), i % 40 - 20},
                    {QStringLiteral("Vldescontado"), QStringLiteral("%1.50").arg(300 + i % 700)},
                    {QStringLiteral("vlliq"), QStringLiteral("%1.50").arg(300 + i % 700)},
                };
            },
            tessaly::cashdesk::DeskTab::Tuition, QStringLiteral("Recebimento de Títulos"),
            tessaly::Money::fromCents(1234567890), QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9)));
    }();
    return page;
}

// Prints `document` whole on `queue`; what the run did, or nothing when it was not printed.
std::optional<PrintRun> PrintOn(const Document& document, const char* queue) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromLatin1(queue));
    if (printer.printerName() != QLatin1String(queue)) return std::nullopt;
    printer.setDocName(document.title());
    PrintRun run;
    if (!document.print(printer, Document::Paper::Own, {}, &run)) return std::nullopt;
    return run;
}

void BM_DeskListOnABorderedPrinter(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("TESSALY_TEST_CUPS")) {
        state.SkipWithError("no print system: scripts/bench starts one and names it in TESSALY_TEST_CUPS");
        return;
    }
    if (!tessaly::bench::SharedDatabaseOrSkip(state)) return;
    const TextPage& list = DeskTuitionList();
    if (list.pageCount() != kDeskPages) {
        state.SkipWithError("the list is not 1,200 pages long");
        return;
    }
    const char* bordered = "PDF-Margens";
    const char* borderless = "PDF";
    int placed = -1, placedInReference = -1;
    bool printed = true;
    tessaly::bench::TimeBesideReference(
        state,
        [&] {
            // The held jobs of the run before go, so that the queues hold one job at a time.
            for (const char* queue : {bordered, borderless})
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, CUPS_JOBID_ALL, 1);
        },
        [&] {
            const std::optional<PrintRun> run = PrintOn(list, bordered);
            printed = printed && run && run->pages == kDeskPages;
            placed = run ? run->againstBorder : -1;
        },
        [&] {
            const std::optional<PrintRun> run = PrintOn(list, borderless);
            printed = printed && run && run->pages == kDeskPages;
            placedInReference = run ? run->againstBorder : -1;
        });
    for (const char* queue : {bordered, borderless}) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, CUPS_JOBID_ALL, 1);
    if (!printed || placedInReference != 0) {
        state.SkipWithError("the list was not printed whole on both queues");
        return;
    }
    state.counters["pages"] = kDeskPages;
    state.counters["placed_against_border"] = placed;
}
BENCHMARK(BM_DeskListOnABorderedPrinter)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
