/*
 * Tests the receipt printer layer. It covers saving and loading settings in the PosPrinter and
 * Barras sections of an INI file, and turning a tagged receipt into the selected model's bytes. It
 * also covers sending those bytes to a file, a TCP printer, a device or a raw print queue, and the
 * Portuguese texts for ports and socket errors that fail. The remaining tests cover the tag-free
 * preview page and the PrinterPanel, which saves its settings only after a successful activation.
 * File helpers and a byte builder feed exact byte comparisons.
 */
#include "print/PrinterPanel.h"
#include "print/ReceiptPrinter.h"
#include "print/SocketErrors.h"
#include "print/TextPage.h"
#include "support/LogCapture.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly::print;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only leaves the helper; the calling test carries on.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The tags exercised below each have a visible effect in the expectations. "zera" sends the reset
// and code page commands. "Linha_Simples" draws a row of dashes as wide as the columns. "n" turns
// bold on and off. "corte_parcial" cuts the paper. The accented "JOSÉ Ç" tests the code page
// mapping.
const QString kReceipt = QStringLiteral(
    "</zera>\n"
    "</Linha_Simples>\n"
    "<n>  RECIBO</N>\n"
    "JOSÉ Ç\n"
    "</corte_parcial>");

// Each value is narrowed to one char, so values such as 0x90 become a single raw byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

}  // namespace

TEST(ReceiptPrinterSettings, SavedKeysComeBackAndOtherLinesStay) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("tessaly.ini");
    // The existing file has sections before and after PosPrinter, plus an unknown key Velha. The
    // expectation shows Velha dropped and the other sections kept as they were.
    writeText(ini,
              "[database]\nuser=escola\n\n[PosPrinter]\nModelo=9\nVelha=1\n\n[Barras]\nLargura=5\n\n[mail]\nhost=smtp\n");
    PosPrinterSettings s;
    s.modelo = 1;
    s.porta = QStringLiteral("c:\\temp\\ecf.txt");
    s.colunas = 40;
    s.linhasPular = 3;
    s.cortarPapel = false;
    s.controlePorta = true;
    s.arqLog = QStringLiteral("PosPrinter.log");
    s.paginaDeCodigo = 6;
    s.barrasLargura = 1;
    s.barrasHRI = true;
    ASSERT_TRUE(SavePosPrinterSettings(ini, s));
    EXPECT_EQ(readAll(ini),
              QByteArray("[database]\nuser=escola\n\n"
                         "[PosPrinter]\nModelo=1\nPorta=c:\\temp\\ecf.txt\nColunas=40\nEspacoEntreLinhas=0\n"
                         "LinhasBuffer=0\nLinhasPular=3\nCortarPapel=0\nControlePorta=1\nTraduzirTags=1\n"
                         "IgnorarTags=0\nArqLog=PosPrinter.log\nPaginaDeCodigo=6\n"
                         "[Barras]\nLargura=1\nAltura=0\nHRI=1\n\n"
                         "[mail]\nhost=smtp\n"));
    // The QR code and logo values are never stored: they come back from the base.
    PosPrinterSettings back = LoadPosPrinterSettings(ini, PosPrinterSettings{});
    // Saving then loading from default settings gives back every stored field.
    EXPECT_EQ(back, s);
}

TEST(ReceiptPrinterSettings, MissingOrUnreadableKeysKeepTheDriversValues) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("tessaly.ini");
    PosPrinterSettings base;
    base.barrasLargura = 0;
    // With no file at all, the base comes back unchanged.
    EXPECT_EQ(LoadPosPrinterSettings(ini, base), base);  // no file at all
    writeText(ini, "[PosPrinter]\nColunas=abc\nCortarPapel=2\nPaginaDeCodigo=\n[Outra]\nModelo=5\n");
    const PosPrinterSettings read = LoadPosPrinterSettings(ini, base);
    // "abc" is not an integer, so the default of 48 columns is kept.
    EXPECT_EQ(read.colunas, 48);
    EXPECT_TRUE(read.cortarPapel);  // a non-zero integer is true
    // An empty value is unreadable and keeps the base's code page.
    EXPECT_EQ(read.paginaDeCodigo, pc850);
    EXPECT_EQ(read.modelo, 0);  // another section's key
}

TEST(ReceiptPrinterBytes, TagsBecomeTheModelsCommands) {
    PosPrinterSettings esc;
    esc.modelo = 1;
    esc.colunas = 4;
    // The common body with 4 columns gives four dashes, the bold on and off sequences around "
    // RECIBO", and the two accented letters as one byte each.
    const QByteArray escBody = bytes({0x1b, '@', 0x1b, 't', 2}) + "----\n" + bytes({0x1b, 'E', 1}) + "  RECIBO" +
                               bytes({0x1b, 'E', 0}) + "\n" + "JOS" + bytes({0x90}) + " " + bytes({0x80}) + "\n";
    PosPrinterSettings noCut = esc;
    noCut.cortarPapel = false;
    PosPrinterSettings latin = esc;
    latin.paginaDeCodigo = pc1252;
    PosPrinterSettings text = esc;
    text.modelo = ppTexto;
    PosPrinterSettings ignored = esc;
    ignored.ignorarTags = true;
    // The cut command; with cortarPapel on, it appears at the start of the receipt as well as
    // where the tag stands.
    const QByteArray cut = bytes({0x1d, 'V', 1});
    struct Case {
        const char* name;
        PosPrinterSettings settings;
        QByteArray expected;
    };
    const Case cases[] = {
        {"ESC/POS, code page 850, cut before and at the tag", esc, cut + escBody + cut},
        {"no cut", noCut, escBody},
        {"code page 1252", latin,
         cut + bytes({0x1b, '@', 0x1b, 't', 16}) + "----\n" + bytes({0x1b, 'E', 1}) + "  RECIBO" + bytes({0x1b, 'E', 0}) +
             "\nJOS" + bytes({0xc9}) + " " + bytes({0xc7}) + "\n" + cut},
        {"plain text sends no control bytes", text, QByteArray("----\n  RECIBO\nJOS") + bytes({0x90}) + " " +
                                                        bytes({0x80}) + "\n"},
        {"ignored tags print as text", ignored,
         cut + QByteArray("</zera>\n</Linha_Simples>\n<n>  RECIBO</N>\nJOS") + bytes({0x90}) + " " + bytes({0x80}) +
             "\n</corte_parcial>\n"},
    };
    // Comparing spaced hex strings makes a failure show which byte differs.
    for (const Case& c : cases) EXPECT_EQ(EncodeReceipt(kReceipt, c.settings).toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(ReceiptPrinterPorts, AReceiptReachesAFileAndATcpPrinterByteForByte) {
    QTemporaryDir dir;
    PosPrinterSettings s;
    s.modelo = 1;
    s.porta = dir.filePath("cupom.prn");
    ReceiptPrinter printer;
    printer.setSettings(s);
    QString error;
    // Printing before activate fails with its own message.
    EXPECT_FALSE(printer.print(kReceipt, 1, &error));
    EXPECT_EQ(error, QStringLiteral("A impressora de recibos não está ativa."));
    ASSERT_TRUE(printer.activate(&error)) << error.toStdString();
    // Two copies append the same encoding twice to the file port.
    ASSERT_TRUE(printer.print(kReceipt, 2, &error)) << error.toStdString();
    const QByteArray one = EncodeReceipt(kReceipt, s);
    EXPECT_EQ(readAll(s.porta), one + one);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // A TCP port is written as "TCP:host:port".
    s.porta = QStringLiteral("TCP:127.0.0.1:%1").arg(server.serverPort());
    printer.setSettings(s);
    ASSERT_TRUE(printer.activate(&error)) << error.toStdString();
    ASSERT_TRUE(server.waitForNewConnection(3000));
    // Activation opens a connection of its own to check the printer, which is discarded here;
    // printing then opens a new one.
    delete server.nextPendingConnection();  // the activation's check
    ASSERT_TRUE(printer.print(kReceipt, 1, &error)) << error.toStdString();
    ASSERT_TRUE(server.waitForNewConnection(3000));
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray received = peer->readAll();
    while (peer->state() == QAbstractSocket::ConnectedState && peer->waitForReadyRead(3000)) received += peer->readAll();
    received += peer->readAll();
    EXPECT_EQ(received.toHex(' '), one.toHex(' '));

    // Ports that cannot take a receipt say why.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("LPT1"), QStringLiteral("TCP:"),
                               dir.filePath("sem/pasta/cupom.prn")}) {
        s.porta = bad;
        printer.setSettings(s);
        EXPECT_FALSE(printer.activate(&error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(printer.isActive());
    }
}

// Ports that cannot take a receipt say why in Portuguese, naming the port, the folder or the address;
// the system's own words go to the log.
TEST(ReceiptPrinterPorts, APortThatCannotTakeTheReceiptSaysWhyInPortuguese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The probe's port is free again once it closes, so a connection to it is refused.
    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // The raw queue case below goes through a CUPS scheduler that the test script starts.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TESSALY_TEST_CUPS"))
        << "scripts/test starts a CUPS scheduler and names its socket in TESSALY_TEST_CUPS";
    tessaly::test::LogCapture log;
    const struct {
        const char* name;
        QString port;
        QString shown;
    } cases[] = {
        {"missing folder", root + "/sem/pasta/cupom.prn",
         QStringLiteral("Não foi possível abrir a porta %1/sem/pasta/cupom.prn: a pasta %1/sem/pasta não existe.")
             .arg(root)},
        {"a folder", root,
         QStringLiteral("Não foi possível abrir a porta %1: %1 é uma pasta, não um arquivo.").arg(root)},
        {"nothing listens", QStringLiteral("TCP:127.0.0.1:%1").arg(closedPort),
         QStringLiteral("A impressora TCP:127.0.0.1:%1 não respondeu: o endereço 127.0.0.1 recusou a conexão na porta "
                        "%1; confira o endereço, a porta e se o aparelho está ligado.")
             .arg(closedPort)},
        {"no such address", QStringLiteral("TCP:impressora-do-caixa.invalid:9100"),
         QStringLiteral("A impressora TCP:impressora-do-caixa.invalid:9100 não respondeu: o endereço "
                        "impressora-do-caixa.invalid não foi encontrado na rede.")},
    };
    PosPrinterSettings s;
    s.modelo = 1;
    ReceiptPrinter printer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        s.porta = c.port;
        printer.setSettings(s);
        QString error;
        EXPECT_FALSE(printer.activate(&error));
        EXPECT_EQ(error, c.shown);
        // The port and the printer's name are the settings' own (a reserved ".invalid" name above).
        const QString ours = QString(error).remove(c.port).remove(QStringLiteral("impressora-do-caixa.invalid"));
        // EnglishWords finds no English word left once the names taken from the settings are
        // removed.
        EXPECT_TRUE(tessaly::test::EnglishWords(ours).isEmpty()) << error.toStdString();
        // The system's own error text goes only to the log.
        EXPECT_FALSE(log.text().isEmpty());
        EXPECT_FALSE(printer.isActive());
    }

    // A device that opens but takes nothing: the receipt is refused at the write.
    s.porta = QStringLiteral("/dev/full");
    printer.setSettings(s);
    QString error;
    ASSERT_TRUE(printer.activate(&error)) << error.toStdString();
    EXPECT_FALSE(printer.print(kReceipt, 1, &error));
    EXPECT_EQ(error, QStringLiteral(
                         "Erro ao enviar para a porta /dev/full: não há espaço livre no disco para gravar /dev/full."));

    // A raw queue the print system does not have: the print system's words, not lp's.
    log.clear();
    // A RAW port sends the bytes to the named queue with lp; the log keeps the command line while
    // the user sees the print system's message.
    EXPECT_FALSE(SendToPort(QStringLiteral("RAW:fila-que-nao-existe"), EncodeReceipt(kReceipt, s), &error));
    EXPECT_EQ(error,
              QStringLiteral("A impressora fila-que-nao-existe não foi encontrada: o documento não foi impresso."));
    EXPECT_TRUE(log.text().contains(QStringLiteral("lp -d fila-que-nao-existe"))) << log.text().toStdString();

    // The settings file in a folder that is not there.
    EXPECT_FALSE(SavePosPrinterSettings(root + "/sem/tessaly.ini", s, &error));
    EXPECT_EQ(error,
              QStringLiteral("Não foi possível gravar %1/sem/tessaly.ini: a pasta %1/sem não existe.").arg(root));
}

// Each failure of a network connection has its clause, naming the address and port.
TEST(ReceiptPrinterPorts, EachNetworkErrorReadsAsItsPortugueseClause) {
    const struct {
        QAbstractSocket::SocketError error;
        const char* shown;
    } cases[] = {
        {QAbstractSocket::ConnectionRefusedError,
         "o endereço 192.168.0.50 recusou a conexão na porta 9100; confira o endereço, a porta e se o aparelho está "
         "ligado"},
        {QAbstractSocket::HostNotFoundError, "o endereço 192.168.0.50 não foi encontrado na rede"},
        {QAbstractSocket::SocketTimeoutError,
         "o endereço 192.168.0.50 não respondeu na porta 9100 a tempo; confira se o aparelho está ligado e conectado "
         "à rede"},
        {QAbstractSocket::RemoteHostClosedError, "o endereço 192.168.0.50 encerrou a conexão"},
        {QAbstractSocket::NetworkError, "a rede deste computador falhou ao falar com 192.168.0.50"},
        {QAbstractSocket::SocketAccessError, "este usuário do computador não tem permissão para usar a rede"},
        {QAbstractSocket::SocketResourceError, "este computador está sem recursos de rede livres"},
        {QAbstractSocket::UnknownSocketError,
         "falha de rede ao falar com 192.168.0.50 na porta 9100 (erro de rede -1)"},
        {QAbstractSocket::ProxyConnectionRefusedError,
         "falha de rede ao falar com 192.168.0.50 na porta 9100 (erro de rede 14)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = SocketErrorText(c.error, QStringLiteral("192.168.0.50"), 9100);
        EXPECT_EQ(shown.toStdString(), std::string(c.shown));
        EXPECT_TRUE(tessaly::test::EnglishWords(shown).isEmpty()) << shown.toStdString();
    }
}

TEST(ReceiptPrinterBytes, ThePreviewShowsTheReceiptWithoutTags) {
    // With 6 columns the line tag becomes six dashes, and the other tags leave no text, while the
    // accents stay readable.
    const auto page = ReceiptPage(kReceipt, 6);
    EXPECT_EQ(page->dumpText(), QStringLiteral("------\n  RECIBO\nJOSÉ Ç\n\n\n"));
}

TEST(ReceiptPrinterPanel, OnlyASuccessfulActivationWritesTheSettings) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("tessaly.ini");
    QStringList errors;
    {
        // Never loaded: the panel's own values (48 columns, bar width 1, the log's name) are written.
        PrinterPanel panel(ini, [&](const QString& e) { errors << e; });
        // Only index choices are made here; the panel's own defaults supply the columns, bar width
        // and log name checked below.
        panel.modelList()->setCurrentIndex(1);
        panel.codePageList()->setCurrentIndex(2);
        panel.portBox()->setEditText(dir.filePath("cupom.prn"));
        panel.show();
        // On success the panel hides itself, relabels its button "Desativar" and writes the INI
        // file.
        panel.bAtivarClick();
        ASSERT_TRUE(panel.isActive()) << errors.join('|').toStdString();
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.activateButton()->text(), QStringLiteral("Desativar"));
        const PosPrinterSettings saved = LoadPosPrinterSettings(ini, {});
        EXPECT_EQ(saved.colunas, 48);
        EXPECT_EQ(saved.barrasLargura, 1);
        EXPECT_EQ(saved.arqLog, QStringLiteral("PosPrinter.log"));
        EXPECT_EQ(saved.porta, dir.filePath("cupom.prn"));
    }
    // A copy of the file, to prove that the failed activation below leaves it byte for byte the
    // same.
    const QByteArray before = readAll(ini);
    {
        PrinterPanel panel(ini, [&](const QString& e) { errors << e; });
        // Loading refills the controls from the INI file, as the model and port checks show.
        panel.LoadPosPrinterSettings();
        EXPECT_EQ(panel.modelList()->currentIndex(), 1);
        EXPECT_EQ(panel.portBox()->currentText(), dir.filePath("cupom.prn"));
        // LPT1 cannot take a receipt, so activation fails and reports one error through the
        // callback, even though the columns were changed.
        panel.portBox()->setEditText(QStringLiteral("LPT1"));
        panel.columnsBox()->setValue(40);
        panel.bAtivarClick();
        EXPECT_FALSE(panel.isActive());
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(readAll(ini), before);  // the failed activation wrote nothing
    }
}
