#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace tessaly::print {

class TextPage;

// The thermal receipt printer: its settings (sections [PosPrinter] and [Barras] of tessaly.ini),
// the bytes a receipt text becomes for the chosen model, and the port they go to.
//
// A receipt is text lines carrying formatting tags: "</zera>" (reset), "</Linha_Simples>" (a rule
// as wide as the printer's columns), "<n>" / "</N>" (bold on / off) and "</corte_parcial>" (partial
// cut). Ports: a file or device path ("/dev/usb/lp0", "/dev/ttyS0", a file to look at),
// "TCP:host:port" (a network printer) or "RAW:queue" (a CUPS queue, sent unfiltered).

// The model list (index: name), the code pages and the ports offered in the panel.
QStringList PosPrinterModels();
QStringList PosCodePages();
QStringList PosPrinterPorts();
enum PosModel { ppTexto = 0 };
enum PosCodePage { pcNone = 0, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

struct PosPrinterSettings {
    // Stored, in this order, under [PosPrinter] ...
    int modelo = 0;
    QString porta;
    int colunas = 48;
    int espacoEntreLinhas = 0;
    int linhasBuffer = 0;
    int linhasPular = 0;
    bool cortarPapel = true;
    bool controlePorta = false;
    bool traduzirTags = true;
    bool ignorarTags = false;
    QString arqLog;
    int paginaDeCodigo = pc850;
    // ... and under [Barras].
    int barrasLargura = 0;
    int barrasAltura = 0;
    bool barrasHRI = false;
    // Applied at activation, never stored.
    int qrTipo = 2;
    int qrLarguraModulo = 4;
    int qrErrorLevel = 0;
    int logoKC1 = 32;
    int logoKC2 = 32;
    int logoFatorX = 4;
    int logoFatorY = 4;

    bool operator==(const PosPrinterSettings&) const = default;
};

// Reads the two sections of `iniPath`; a missing file, section, key or a value that is not of the
// key's type keeps the value of `base`. Booleans are true for a non-zero integer.
PosPrinterSettings LoadPosPrinterSettings(const QString& iniPath, const PosPrinterSettings& base);
// Writes the 15 stored keys (booleans "1"/"0") in place of the two sections, keeping every other
// line of the file as it was. False, with the reason, when the file cannot be written.
bool SavePosPrinterSettings(const QString& iniPath, const PosPrinterSettings& settings, QString* error = nullptr);

// The bytes of a receipt for the settings' model and code page: a partial cut first (GS V 1, only
// with "Cortar Papel"), then the text line by line, each ended by LF except a line of control tags
// only. The plain-text model sends no control bytes; with tags not decoded (or ignored) they are
// printed as they stand.
QByteArray EncodeReceipt(const QString& text, const PosPrinterSettings& settings);

// The receipt as the preview shows it: tags applied (bold, rules), one page as long as the text.
std::unique_ptr<TextPage> ReceiptPage(const QString& text, int columns = 48);

// The printer of one window: inactive until activate() succeeds.
class ReceiptPrinter {
public:
    const PosPrinterSettings& settings() const { return settings_; }
    void setSettings(const PosPrinterSettings& settings) { settings_ = settings; }
    bool isActive() const { return active_; }

    // Checks the model, the code page and that the port can be reached (a file or device opened for
    // writing, a TCP printer connected, a CUPS queue's client present). False with the reason.
    bool activate(QString* error);
    void deactivate() { active_ = false; }

    // Prints `copies` copies of the receipt, one after the other. False with the reason (the
    // printer is inactive, the port refused) when nothing or not everything was sent.
    bool print(const QString& text, int copies, QString* error);

private:
    PosPrinterSettings settings_;
    bool active_ = false;
};

// Sends `bytes` to `port` in one piece. False with the reason.
bool SendToPort(const QString& port, const QByteArray& bytes, QString* error);

}  // namespace tessaly::print
