// The receiving desk's printout of a whole school's tuition list, run as the program runs it (the C
// library's own memory settings): the preview shows it, it goes to a held print queue, and once the
// preview is closed the pages are let go of and the program's memory comes back near where it was.
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "print/PreviewDialog.h"
#include "print/PrintJob.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/ProcessMemory.h"
#include "support/TestDatabase.h"
#include "ui/Session.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <iostream>

using namespace tessaly;

namespace {

double residentMb() { return test::StatusMb("VmRSS"); }

// The program's preview of the printout and, from it, the print to the held queue "PDF" as the
// printer dialog leaves the printer.
class PreviewThenPrint : public print::PrintSink {
public:
    PreviewThenPrint() { previous_ = install(this); }
    ~PreviewThenPrint() override { install(previous_); }

    void preview(const print::Document& document) override {
        print::PreviewDialog dialog(document);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.showPage(document.pageCount() - 1);
        pages = document.pageCount();
        QPrinter printer(QPrinter::HighResolution);
        document.setUpPrinter(printer);
        printer.setPrinterName(QStringLiteral("PDF"));
        QStringList told;
        printed = print::SendToPrinter(document, printer,
                                       {[&](const QString& q) {
                                            told << q;
                                            return false;
                                        },
                                        [&](const QString& m) { told << m; }});
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        peakMb = test::StatusMb("VmHWM");
        dialog.reject();
    }
    bool print(const print::Document&) override { return false; }
    void openFile(const QString&) override {}
    void showChart(QChart*, const QString&) override {}

    int pages = 0;
    bool printed = false;
    double peakMb = 0;

private:
    print::PrintSink* previous_ = nullptr;
};

TEST(DeskPrintMemory, AWholeSchoolsTuitionListPrintedLeavesTheMemoryWhereItWas) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TESSALY_TEST_CUPS"))
        << "scripts/test starts a CUPS scheduler with the held queue \"PDF\" and names it in TESSALY_TEST_CUPS";
    test::TestDatabase database;
    db::Database& db = database.db();
    // A school of 20,000 students, each with twelve booklet instalments of this year; five are paid,
    // the other seven are the desk's tuition list (140,000 titles).
    const int year = db.scalar("select year(current_date)").toInt();
    db.exec("insert into cadbanco (codbanco, banco) values (2, 'CAIXA 2')");
    db.exec("insert into cadusuario (codusur, login, codcaixa, CodFunc) values (7, 'MARIA', 2, 3)");
    db.exec("insert into cadfunc (codfunc, nome) values (3, 'MARIA CAIXA')");
    db.exec("update cadparametos set moedadinheiro = 1, moedacarne = 2, ImpCupomParc = 'N'");
    db.exec(
        "insert into cadcliente (codcli, cliente) select seq, concat(elt(1 + mod(seq, 8), 'ANA', 'BRUNO', "
        "'CARLA', 'DANIEL', 'ELISA', 'FÁBIO', 'GISELE', 'HEITOR'), ' ', elt(1 + mod(seq div 8, 6), 'SOUZA', "
        "'SANTOS', 'ARAÚJO', 'LIMA', 'COSTA', 'PEREIRA'), ' ', seq) from seq_1_to_20000");
    db.exec(QStringLiteral(
                "insert into contasreceber (numped, codcli, parcela, vlliq, vltotal, dtfaturamento, dtvencimento, "
                "dtquitacao, moeda, moedaorig, acertado, codusur, nomeusur) select s.seq, s.seq, "
                "concat(m.seq, '/12'), 850, 850, makedate(%1, 1), makedate(%1, 1) + interval (m.seq - 1) month + "
                "interval 9 day, if(m.seq <= 5, makedate(%1, 1) + interval (m.seq - 1) month, null), 2, '2', "
                "'N', 7, 'MARIA' from seq_1_to_20000 s join seq_1_to_12 m")
                .arg(year));
    ui::Session::reset();
    ui::Session::write().CurrentLogin = QStringLiteral("MARIA");
    ui::Session::write().CurrentUserCode = QStringLiteral("7");
    ui::Session::write().CurrentCashDesk = QStringLiteral("2");

    auto desk = std::make_unique<cashdesk::TfrmRecebimentoCaixa>();
    desk->show();
    QApplication::setActiveWindow(desk.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    QTest::qWait(50);
    ASSERT_EQ(desk->totalLabel(cashdesk::DeskTab::Tuition)->text(), QStringLiteral("119.000.000,00"));
    PreviewThenPrint sink;
    const double before = residentMb();

    // Tab to "Imprimir", Enter: the preview, then the printer.
    auto* imprimir = desk->findChild<QPushButton*>(QStringLiteral("btnImprimir"));
    ASSERT_TRUE(imprimir);
    for (int presses = 0; QApplication::focusWidget() != imprimir; ++presses) {
        ASSERT_LT(presses, 40) << "Tab never reached \"Imprimir\"";
        test::PressKey(desk.get(), Qt::Key_Tab);
    }
    test::PressKey(desk.get(), Qt::Key_Return);
    EXPECT_EQ(sink.pages, (140000 + 58) / 59);
    EXPECT_TRUE(sink.printed);
    // The preview is gone; what was posted for when the printout ended has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);
    const double after = residentMb();

    const struct mallinfo2 heap = mallinfo2();
    std::cout << "resident memory with the desk open: " << qRound(before) << " MB; at the printout's peak: "
              << qRound(sink.peakMb) << " MB; after the preview closed: " << qRound(after) << " MB (" << sink.pages
              << " pages; heap in use " << heap.uordblks / (1 << 20) << " MB, free " << heap.fordblks / (1 << 20)
              << " MB, mapped " << heap.hblkhd / (1 << 20) << " MB)" << std::endl;
    RecordProperty("rss_before_mb", qRound(before));
    RecordProperty("rss_peak_mb", qRound(sink.peakMb));
    RecordProperty("rss_after_mb", qRound(after));
    EXPECT_LE(after - before, 100.0) << "the printout's memory was kept";
    desk.reset();
    ui::Session::reset();
}

}  // namespace
