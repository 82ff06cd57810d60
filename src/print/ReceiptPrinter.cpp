/*
 * Holds the receipt printer's choice lists, reads and writes its keys in the settings file, turns
 * receipt text into printer bytes, lays the same text out as a preview page, and delivers bytes to
 * a network printer, a CUPS queue through lp, or a file or device. ReceiptPrinter::activate checks
 * the settings and probes the port once; print then encodes the text with EncodeReceipt and passes
 * it to SendToPort once per copy. The stored model and code page are positions in PosPrinterModels
 * and PosCodePages. posKeys is the one table that both LoadPosPrinterSettings and
 * SavePosPrinterSettings walk.
 */
#include "print/ReceiptPrinter.h"

#include "core/SystemErrors.h"
#include "print/PrintSpool.h"
#include "print/SocketErrors.h"
#include "print/TextPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpSocket>

#include <iconv.h>

#include <array>
#include <functional>
#include <optional>

namespace tessaly::print {

// A name's position here is the number stored as modelo (the panel's list index and the Modelo
// key), so reordering or inserting changes what saved files mean; activate accepts only 0 to
// size()-1.
QStringList PosPrinterModels() {
    return {QStringLiteral("ppTexto"),      QStringLiteral("ppEscPosEpson"), QStringLiteral("ppEscBematech"),
            QStringLiteral("ppEscDaruma"),  QStringLiteral("ppEscVox"),      QStringLiteral("ppEscDiebold"),
            QStringLiteral("ppEscEpsonP2"), QStringLiteral("ppCustomPos"),   QStringLiteral("ppEscPosStar"),
            QStringLiteral("ppEscZJiang"),  QStringLiteral("ppEscGPrinter"), QStringLiteral("ppEscDatecs"),
            QStringLiteral("ppEscSunmi"),   QStringLiteral("ppExterno")};
}

// As with the models, the position is the stored paginaDeCodigo; escTable and iconvName switch on
// the same numbers through the pc constants.
QStringList PosCodePages() {
    return {QStringLiteral("pcNone"), QStringLiteral("pc437"),  QStringLiteral("pc850"), QStringLiteral("pc852"),
            QStringLiteral("pc860"),  QStringLiteral("pcUTF8"), QStringLiteral("pc1252")};
}

QStringList PosPrinterPorts() {
    // The serial and USB ports the system has (at most 64), then the usual names.
    QStringList ports;
    // QDir::System is needed because device nodes are not regular files; matches come sorted by
    // name, and only the first 64 are kept.
    const QStringList found = QDir(QStringLiteral("/dev")).entryList(
        {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System, QDir::Name);
    for (int i = 0; i < found.size() && i < 64; ++i) ports << QStringLiteral("/dev/") + found.at(i);
    // These names are offered even when /dev lacks them; a name already found is not repeated.
    for (const char* p : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/usb/lp0"})
        if (!ports.contains(QLatin1String(p))) ports << QLatin1String(p);
    // An absolute file in the temporary directory, so portProblem accepts it and each receipt is
    // appended to it.
    ports << QDir(QDir::tempPath()).filePath(QStringLiteral("ecf.txt"));
    ports << QStringLiteral("TCP:192.168.0.31:9100");
    // "RAW:" alone is refused by portProblem until a queue name follows it.
    ports << QStringLiteral("RAW:");
    return ports;
}

// ---------------------------------------------------------------- settings file

namespace {

// One stored key: its section, name, and how it is read and written.
struct PosKey {
    const char* section;
    const char* name;
    std::function<QString(const PosPrinterSettings&)> write;
    std::function<bool(PosPrinterSettings&, const QString&)> read;
};

// Surrounding spaces are allowed; an unparsable value such as "abc" or an empty one leaves the
// member as it was and reports false.
std::function<bool(PosPrinterSettings&, const QString&)> readInt(int PosPrinterSettings::*member) {
    return [member](PosPrinterSettings& s, const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        if (ok) s.*member = n;
        return ok;
    };
}
// Any nonzero number is true ("2" gives true, "0" false); a word such as "true" does not parse and
// leaves the member unchanged.
std::function<bool(PosPrinterSettings&, const QString&)> readBool(bool PosPrinterSettings::*member) {
    return [member](PosPrinterSettings& s, const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        if (ok) s.*member = n != 0;
        return ok;
    };
}
// The text is kept untrimmed, so "Porta= /dev/ttyS0" stores a leading space; the printer trims the
// port where it uses it.
std::function<bool(PosPrinterSettings&, const QString&)> readText(QString PosPrinterSettings::*member) {
    return [member](PosPrinterSettings& s, const QString& v) {
        s.*member = v;
        return true;
    };
}
std::function<QString(const PosPrinterSettings&)> writeInt(int PosPrinterSettings::*member) {
    return [member](const PosPrinterSettings& s) { return QString::number(s.*member); };
}
std::function<QString(const PosPrinterSettings&)> writeBool(bool PosPrinterSettings::*member) {
    return [member](const PosPrinterSettings& s) { return s.*member ? QStringLiteral("1") : QStringLiteral("0"); };
}
std::function<QString(const PosPrinterSettings&)> writeText(QString PosPrinterSettings::*member) {
    return [member](const PosPrinterSettings& s) { return s.*member; };
}

// The keys of one section must stay together: SavePosPrinterSettings opens a new header whenever
// the section differs from the previous key's, so interleaving would write a section twice.
const QList<PosKey>& posKeys() {
    using S = PosPrinterSettings;
    static const QList<PosKey> keys{
        {"PosPrinter", "Modelo", writeInt(&S::modelo), readInt(&S::modelo)},
        {"PosPrinter", "Porta", writeText(&S::porta), readText(&S::porta)},
        {"PosPrinter", "Colunas", writeInt(&S::colunas), readInt(&S::colunas)},
        {"PosPrinter", "EspacoEntreLinhas", writeInt(&S::espacoEntreLinhas), readInt(&S::espacoEntreLinhas)},
        {"PosPrinter", "LinhasBuffer", writeInt(&S::linhasBuffer), readInt(&S::linhasBuffer)},
        {"PosPrinter", "LinhasPular", writeInt(&S::linhasPular), readInt(&S::linhasPular)},
        {"PosPrinter", "CortarPapel", writeBool(&S::cortarPapel), readBool(&S::cortarPapel)},
        {"PosPrinter", "ControlePorta", writeBool(&S::controlePorta), readBool(&S::controlePorta)},
        {"PosPrinter", "TraduzirTags", writeBool(&S::traduzirTags), readBool(&S::traduzirTags)},
        {"PosPrinter", "IgnorarTags", writeBool(&S::ignorarTags), readBool(&S::ignorarTags)},
        {"PosPrinter", "ArqLog", writeText(&S::arqLog), readText(&S::arqLog)},
        {"PosPrinter", "PaginaDeCodigo", writeInt(&S::paginaDeCodigo), readInt(&S::paginaDeCodigo)},
        {"Barras", "Largura", writeInt(&S::barrasLargura), readInt(&S::barrasLargura)},
        {"Barras", "Altura", writeInt(&S::barrasAltura), readInt(&S::barrasAltura)},
        {"Barras", "HRI", writeBool(&S::barrasHRI), readBool(&S::barrasHRI)},
    };
    return keys;
}

// "[Name]" -> "Name"; empty when the line is no section header.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    // "[]" gives an empty name and is therefore not treated as a header.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2);
    return {};
}

// Both sections belong to the printer: Save drops and rewrites them as one block, whatever their
// case in the file.
bool isPrinterSection(const QString& name) {
    return name.compare(QLatin1String("PosPrinter"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Barras"), Qt::CaseInsensitive) == 0;
}

// A missing or unreadable file gives no lines. The empty piece after a final newline is dropped so
// that each save does not add a blank line. A lone "\r" is left in place.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// Lines before any header, lines without '=', and lines of other sections are skipped. Names match
// regardless of case, and for a repeated key the last parsable value wins: "[barras]" then
// "largura = 3" sets barrasLargura to 3.
PosPrinterSettings LoadPosPrinterSettings(const QString& iniPath, const PosPrinterSettings& base) {
    PosPrinterSettings s = base;
    // Read as the profile file stands: values are taken literally (a Windows path keeps its "\").
    QString section;
    for (const QString& line : fileLines(iniPath)) {
        const QString header = sectionOf(line);
        if (!header.isEmpty()) {
            section = header;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !isPrinterSection(section)) continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        for (const PosKey& k : posKeys())
            if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
                name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
                // The read works on a copy, so the settings change only when the value parses.
                PosPrinterSettings tried = s;
                if (k.read(tried, value)) s = tried;
            }
    }
    return s;
}

bool SavePosPrinterSettings(const QString& iniPath, const PosPrinterSettings& settings, QString* error) {
    // Builds the replacement block: "[PosPrinter]" with its 12 keys, then "[Barras]" with 3, in
    // posKeys order.
    QStringList ours;
    QString open;
    for (const PosKey& k : posKeys()) {
        if (open != QLatin1String(k.section)) {
            open = QLatin1String(k.section);
            ours << QLatin1Char('[') + open + QLatin1Char(']');
        }
        ours << QLatin1String(k.name) + QLatin1Char('=') + k.write(settings);
    }
    // Every other line stays; the two sections take the place of the first of them (or the end).
    QStringList out;
    bool placed = false;
    bool skipping = false;
    // Example: "[Geral]", "X=1", "[PosPrinter]", "Modelo=2", "[Outra]", "Y=2" becomes "[Geral]",
    // "X=1", a blank line, the new block, a blank line, "[Outra]", "Y=2".
    for (const QString& line : fileLines(iniPath)) {
        const QString header = sectionOf(line);
        // The skip state changes only at a header, so every line inside a printer section,
        // comments included, is dropped.
        if (!header.isEmpty()) skipping = isPrinterSection(header);
        if (skipping) {
            if (!placed) {
                // A blank line separates the block from a preceding line that is not blank.
                if (!out.isEmpty() && !out.last().trimmed().isEmpty()) out << QString();
                out << ours << QString();
                placed = true;
            }
            continue;
        }
        out << line;
    }
    // With no printer section in the file (or no file), the block goes at the end.
    if (!placed) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty()) out << QString();
        out << ours;
    }
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file intact.
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly) || file.write((out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 ||
        !file.commit()) {
        if (error)
            *error =
                QStringLiteral("Não foi possível gravar %1: %2.").arg(iniPath, FileErrorReason(file, FileUse::Write));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- bytes

namespace {

// Tags match case-sensitively: "<n>" turns bold on and "</N>" turns it off, while "<N>" stays
// plain text.
const QString kTagReset = QStringLiteral("</zera>");
const QString kTagRule = QStringLiteral("</Linha_Simples>");
const QString kTagBoldOn = QStringLiteral("<n>");
const QString kTagBoldOff = QStringLiteral("</N>");
const QString kTagCut = QStringLiteral("</corte_parcial>");

const QRegularExpression& receiptTags() {
    // A plain alternation of the five literal tags; EncodeReceipt and ReceiptPage both scan lines
    // with it.
    static const QRegularExpression re(QStringLiteral("</zera>|</Linha_Simples>|<n>|</N>|</corte_parcial>"));
    return re;
}

// The ESC t number of a code page; -1: none is sent.
int escTable(int codePage) {
    switch (codePage) {
        case pc437: return 0;
        case pc850: return 2;
        case pc852: return 18;
        case pc860: return 3;
        case pc1252: return 16;
        default: return -1;
    }
}

// pcNone and any unknown page use ISO-8859-1.
const char* iconvName(int codePage) {
    switch (codePage) {
        case pc437: return "IBM437";
        case pc850: return "IBM850";
        case pc852: return "IBM852";
        case pc860: return "IBM860";
        case pc1252: return "CP1252";
        case pcUTF8: return "UTF-8";
        default: return "ISO-8859-1";
    }
}

// Text in the printer's code page; a character the page lacks prints as "?".
QByteArray inCodePage(const QString& text, int codePage) {
    const QByteArray utf8 = text.toUtf8();
    // UTF-8 needs no conversion, so the bytes go out as they are.
    if (codePage == pcUTF8) return utf8;
    iconv_t cd = iconv_open(iconvName(codePage), "UTF-8");
    // If the converter cannot be opened, the text falls back to Latin-1.
    if (cd == iconv_t(-1)) return text.toLatin1();
    QByteArray out;
    out.reserve(utf8.size());
    std::array<char, 16> buffer{};
    // Converting one character at a time means one the page lacks costs only that character: for
    // example, a euro sign in pc437 prints "?" and the rest of the line still converts. ASCII
    // bypasses the converter.
    for (const uint cp : text.toUcs4()) {
        if (cp < 0x80) {
            out.append(char(cp));
            continue;
        }
        // Each character is turned back into UTF-8 because the converter was opened to read UTF-8.
        QByteArray one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        char* in = one.data();
        size_t inLeft = size_t(one.size());
        char* o = buffer.data();
        size_t outLeft = buffer.size();
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1))
            out.append('?');
        else
            out.append(buffer.data(), int(buffer.size() - outLeft));
        // Resets the converter after each character so a failed conversion leaves no shift state
        // for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

// Works line by line: without tag decoding each line goes out converted, followed by "\n"; with
// it, text between tags is converted and each tag becomes control bytes or a rule.
QByteArray EncodeReceipt(const QString& text, const PosPrinterSettings& s) {
    const bool escModel = s.modelo != ppTexto;
    const bool decodeTags = s.traduzirTags && !s.ignorarTags;
    const QByteArray cut("\x1dV\x01", 3);
    QByteArray out;
    // On an ESC model with cutting on, the receipt starts with the cut bytes, before any text.
    if (escModel && s.cortarPapel) out += cut;
    // The rule is one dash per column, at least one: with 48 columns, 48 dashes.
    const QString rule(qMax(1, s.colunas), QLatin1Char('-'));
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A text ending in "\n" leaves a final empty piece, which adds one more "\n": "A\n" gives
    // "A\n\n".
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        // With tags off, or ignored, tags go out as literal text in the code page.
        if (!decodeTags) {
            out += inCodePage(line, s.paginaDeCodigo) + '\n';
            continue;
        }
        bool printable = false;  // the line prints something besides control tags
        int at = 0;
        auto it = receiptTags().globalMatch(line);
        auto plain = [&](const QString& part) {
            if (part.isEmpty()) return;
            out += inCodePage(part, s.paginaDeCodigo);
            printable = true;
        };
        while (it.hasNext()) {
            const auto m = it.next();
            plain(line.mid(at, m.capturedStart() - at));
            at = m.capturedEnd();
            const QString tag = m.captured();
            // The rule is handled before the model test, so the plain-text model prints it too.
            if (tag == kTagRule) {
                plain(rule);
            } else if (!escModel) {
                continue;  // the plain-text model sends no control bytes
            } else if (tag == kTagReset) {
                out += QByteArray("\x1b@", 2);
                // After the reset bytes, the code page's table number is sent whenever escTable
                // gives one.
                if (const int n = escTable(s.paginaDeCodigo); n >= 0) out += QByteArray("\x1bt", 2) + char(n);
            } else if (tag == kTagBoldOn) {
                out += QByteArray("\x1b" "E\x01", 3);
            } else if (tag == kTagBoldOff) {
                out += QByteArray("\x1b" "E\x00", 3);
            } else if (tag == kTagCut) {
                // A cut tag sends nothing when cutting is off.
                if (s.cortarPapel) out += cut;
            }
        }
        plain(line.mid(at));
        // A line holding only control tags adds no "\n": "</zera>" sends just the reset bytes,
        // "<n>TOTAL</N>" sends bold on, TOTAL, bold off and "\n", and an empty line sends "\n".
        if (printable || !line.contains(receiptTags())) out += '\n';
    }
    return out;
}

// Lays the receipt out as a one-page A4 text preview. It splits on "\n" only, and the page starts
// with one row per line plus 2 before being shrunk to fit.
std::unique_ptr<TextPage> ReceiptPage(const QString& text, int columns) {
    QStringList lines = text.split(QLatin1Char('\n'));
    auto page = std::make_unique<TextPage>(qMax(1, int(lines.size())) + 2, columns, 6, 12);
    page->setPaper(QPageSize::A4);
    page->setTitle(QStringLiteral("Recibo"));
    int row = 0;
    for (const QString& line : lines) {
        // Lines of control tags only take no room, as on the printer.
        QString bare = line;
        bare.remove(receiptTags());
        // Skips the same tag-only lines that EncodeReceipt sends without a newline; a line with a
        // rule still takes a row.
        if (bare.isEmpty() && line.contains(receiptTags()) && !line.contains(kTagRule)) continue;
        ++row;
        int column = 1;
        bool bold = false;
        int at = 0;
        auto put = [&](const QString& part) {
            if (part.isEmpty()) return;
            // The column advances by the part's length in UTF-16 units, and bold follows the most
            // recent bold tag on the line.
            page->text(row, column, part, bold ? TextStyle(Bold) : TextStyle());
            column += int(part.size());
        };
        auto it = receiptTags().globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            put(line.mid(at, m.capturedStart() - at));
            at = m.capturedEnd();
            // Here the rule is `columns` wide; reset and cut tags just disappear.
            if (m.captured() == kTagRule) put(QString(columns, QLatin1Char('-')));
            if (m.captured() == kTagBoldOn) bold = true;
            if (m.captured() == kTagBoldOff) bold = false;
        }
        put(line.mid(at));
    }
    // Trims the page to the rows used plus 2: three printed rows give a length of 5.
    page->setPageLength(qMax(1, row) + 2);
    return page;
}

// ---------------------------------------------------------------- ports

namespace {

struct TcpAddress {
    QString host;
    quint16 port = 0;
};
std::optional<TcpAddress> tcpAddress(const QString& port) {
    // "TCP:host:port"; the port defaults to 9100.
    const QString rest = port.mid(4).trimmed();
    // The last colon splits host from port.
    const int colon = rest.lastIndexOf(QLatin1Char(':'));
    TcpAddress a;
    a.host = colon < 0 ? rest : rest.left(colon);
    bool ok = true;
    const uint n = colon < 0 ? 9100u : rest.mid(colon + 1).toUInt(&ok);
    if (a.host.isEmpty() || !ok || n == 0 || n > 65535) return std::nullopt;
    a.port = quint16(n);
    return a;
}

// The prefixes match regardless of case, so "tcp:" and "raw:" work too.
bool isTcp(const QString& port) { return port.startsWith(QLatin1String("TCP:"), Qt::CaseInsensitive); }
bool isRaw(const QString& port) { return port.startsWith(QLatin1String("RAW:"), Qt::CaseInsensitive); }

// Bounds the connect, each write and the disconnect separately.
constexpr int kTcpTimeoutMs = 3000;

// Why `port` cannot be used as written (empty when it can): a TCP address, a CUPS queue with its
// client present, or an absolute path of a file or device.
QString portProblem(const QString& port) {
    if (port.isEmpty()) return QStringLiteral("Nenhuma porta de impressora configurada.");
    if (isTcp(port))
        return tcpAddress(port) ? QString()
                                : QStringLiteral("Porta \"%1\" inválida: use TCP:endereço:porta.").arg(port);
    if (isRaw(port)) {
        if (port.mid(4).trimmed().isEmpty()) return QStringLiteral("Informe a fila da impressora depois de RAW:.");
        if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
            return QStringLiteral("O comando lp (CUPS) não está instalado.");
        return {};
    }
    // A relative name such as "ecf.txt" is refused rather than being resolved against the working
    // directory.
    if (!QDir::isAbsolutePath(port))
        return QStringLiteral("Porta \"%1\" não disponível: informe o caminho do dispositivo ou arquivo, "
                              "TCP:endereço:porta ou RAW:fila.")
            .arg(port);
    return {};
}

// A connection to a TCP printer; false with the reason.
bool connectTcp(QTcpSocket& socket, const QString& port, QString* why) {
    // Precondition: portProblem has accepted `port`, since the address is dereferenced without a
    // check.
    const auto a = tcpAddress(port);
    socket.connectToHost(a->host, a->port);
    if (socket.waitForConnected(kTcpTimeoutMs)) return true;
    *why = QStringLiteral("A impressora %1 não respondeu: %2.").arg(port, SocketErrorReason(socket, a->host, a->port));
    return false;
}

// A file or device opened for appending, as a printer takes one receipt after another.
bool openPortFile(QFile& file, QString* why) {
    // Append mode creates a missing file, and each receipt goes after the previous ones.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
    *why = QStringLiteral("Não foi possível abrir a porta %1: %2.")
               .arg(file.fileName(), FileErrorReason(file, FileUse::Write));
    return false;
}

}  // namespace

// Delivers `bytes` to the port named by `portText` and returns false with a Portuguese reason in
// `error` when it cannot.
bool SendToPort(const QString& portText, const QByteArray& bytes, QString* error) {
    const QString port = portText.trimmed();
    QString why = portProblem(port);
    auto fail = [&] {
        if (error) *error = why;
        return false;
    };
    if (!why.isEmpty()) return fail();
    if (isTcp(port)) {
        QTcpSocket socket;
        if (!connectTcp(socket, port, &why)) return fail();
        qint64 sent = 0;
        // Writes may be partial, so the loop continues from `sent` until everything is out; an
        // error or a write timeout ends it early.
        while (sent < bytes.size()) {
            const qint64 n = socket.write(bytes.constData() + sent, bytes.size() - sent);
            if (n < 0) break;
            sent += n;
            if (!socket.waitForBytesWritten(kTcpTimeoutMs)) break;
        }
        if (sent < bytes.size()) {
            const auto a = tcpAddress(port);
            why = QStringLiteral("A impressora %1 não recebeu o recibo: %2.")
                      .arg(port, SocketErrorReason(socket, a->host, a->port));
            return fail();
        }
        socket.disconnectFromHost();
        // Waits for the socket to close so the connection has shut down before the socket is
        // destroyed.
        if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(kTcpTimeoutMs);
        return true;
    }
    if (isRaw(port)) {
        const QString queue = port.mid(4).trimmed();
        QProcess process;
        // The bytes go to lp's standard input with "-o raw", so the queue passes them through
        // unfiltered.
        process.start(QStandardPaths::findExecutable(QStringLiteral("lp")),
                      {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
        if (!process.waitForStarted()) {
            why = QStringLiteral("Não foi possível chamar o lp: %1.").arg(ProcessErrorReason(process));
            return fail();
        }
        process.write(bytes);
        process.closeWriteChannel();
        // A hang beyond 30 seconds or a crash of lp counts as refused.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
            why = QStringLiteral("A fila %1 recusou o recibo: %2.").arg(queue, ProcessErrorReason(process));
            return fail();
        }
        if (process.exitCode() != 0) {
            // lp's own words (English) go to the log; the print system says in Portuguese what is
            // wrong with the queue when it knows.
            qWarning("tessaly::print: lp -d %s refused the receipt: exit code %d: %s", qUtf8Printable(queue),
                     process.exitCode(),
                     qUtf8Printable(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
            // The spool in force, which tests may replace, says in Portuguese why the queue does
            // not take jobs; otherwise the message gives lp's exit code.
            why = PrintSpool::current().refusal(queue);
            if (why.isEmpty())
                why = QStringLiteral("A fila %1 recusou o recibo (o lp terminou com o código %2).")
                          .arg(queue)
                          .arg(process.exitCode());
            return fail();
        }
        return true;
    }
    QFile file(port);
    if (!openPortFile(file, &why)) return fail();
    // A short write or a failed flush counts as a failure, with the file's error as the reason.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        why = QStringLiteral("Erro ao enviar para a porta %1: %2.").arg(port, FileErrorReason(file, FileUse::Write));
        return fail();
    }
    return true;
}

bool ReceiptPrinter::activate(QString* error) {
    // Cleared first, so any failure leaves the printer inactive, even one that was active before.
    active_ = false;
    QString why;
    if (settings_.modelo < 0 || settings_.modelo >= PosPrinterModels().size())
        why = QStringLiteral("Escolha o modelo da impressora.");
    else if (settings_.paginaDeCodigo < 0 || settings_.paginaDeCodigo >= PosCodePages().size())
        why = QStringLiteral("Escolha a página de código.");
    else
        why = portProblem(settings_.porta.trimmed());
    // The printer must answer now: a network printer connects, a file or device opens.
    const QString port = settings_.porta.trimmed();
    // A network printer is probed by connecting and disconnecting; a RAW queue is checked only for
    // lp being present.
    if (why.isEmpty() && isTcp(port)) {
        QTcpSocket socket;
        if (connectTcp(socket, port, &why)) socket.disconnectFromHost();
    } else if (why.isEmpty() && !isRaw(port)) {
        // The file or device is opened and closed again as `file` leaves scope; a missing file is
        // created here.
        QFile file(port);
        openPortFile(file, &why);
    }
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    active_ = true;
    return true;
}

bool ReceiptPrinter::print(const QString& text, int copies, QString* error) {
    if (!active_) {
        if (error) *error = QStringLiteral("A impressora de recibos não está ativa.");
        return false;
    }
    // The receipt is encoded once and the same bytes go out for every copy.
    const QByteArray bytes = EncodeReceipt(text, settings_);
    // Each copy is a separate delivery. The first failure stops the loop, though earlier copies
    // have already gone out; zero or negative copies send nothing and return true.
    for (int i = 0; i < copies; ++i)
        if (!SendToPort(settings_.porta, bytes, error)) return false;
    return true;
}

}  // namespace tessaly::print
