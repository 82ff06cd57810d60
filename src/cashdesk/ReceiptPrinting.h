#pragma once

#include <QString>

class QWidget;

namespace tessaly::print {
class PrinterPanel;
}

namespace tessaly::cashdesk {

// The receipt printer's panel of a cash-desk window: settings in tessaly.ini, errors in the error
// box. With `switchedOn` (the parameter ImpCupomParc "S") the settings are loaded and the printer
// activated at once; a failure is shown and the window opens anyway.
print::PrinterPanel* NewPrinterPanel(QWidget* parent, bool switchedOn);

// Prints `copies` copies of the receipt on the panel's printer. When the printer is not active or
// fails, the error box says why, led by `note` (what was already done), and offers the receipt on
// screen. False when it was not printed.
bool PrintReceipt(print::PrinterPanel& panel, const QString& text, int copies, const QString& note, QWidget* parent);

}  // namespace tessaly::cashdesk
