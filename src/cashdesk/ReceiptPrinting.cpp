/*
 * Creates the receipt printer's panel for a cash-desk window and prints receipts through it. Any
 * failure becomes an error box that can be followed by an on-screen preview of the same text.
 */
#include "cashdesk/ReceiptPrinting.h"

#include "core/Paths.h"
#include "print/PrintSink.h"
#include "print/PrinterPanel.h"
#include "print/TextPage.h"
#include "ui/Dialogs.h"

namespace tessaly::cashdesk {

print::PrinterPanel* NewPrinterPanel(QWidget* parent, bool switchedOn) {
    // Errors the panel reports go to an error box parented to the window that owns the panel.
    auto* panel = new print::PrinterPanel(
        Settings::file(), [parent](const QString& error) { ui::Dialogs::error(error, ui::Dialogs::attention(), parent); },
        parent);
    if (switchedOn) panel->loadAndActivate();
    return panel;
}

bool PrintReceipt(print::PrinterPanel& panel, const QString& text, int copies, const QString& note, QWidget* parent) {
    QString error;
    // Printing is tried only on an active panel. When it fails, whatever it wrote into `error`
    // ends the message shown.
    if (panel.isActive() && panel.printer().print(text, copies, &error)) return true;
    // When the panel is inactive, print was never called, so the reason is written here.
    if (!panel.isActive())
        error = QStringLiteral("A impressora de recibos não está ativa: configure-a e ative-a no painel da "
                               "impressora (F11).");
    const QString lead = note.isEmpty() ? QString() : note + QStringLiteral("\n\n");
    ui::Dialogs::error(lead + QStringLiteral("O recibo não foi impresso. ") + error, ui::Dialogs::attention(), parent);
    // The preview is offered in both failure cases, and the result stays false either way.
    if (ui::Dialogs::ask(QStringLiteral("Deseja ver o recibo na tela?"), QStringLiteral("Recibo"), parent))
        print::Preview(*print::ReceiptPage(text));
    return false;
}

}  // namespace tessaly::cashdesk
