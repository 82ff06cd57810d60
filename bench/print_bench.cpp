// The report layers at full size: a 200-page character listing and a 200-page banded
// report, each laid out and written to PDF; "s/page" is the time per page.
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QTemporaryDir>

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

}  // namespace
