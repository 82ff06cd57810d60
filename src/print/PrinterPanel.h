#pragma once

#include "print/ReceiptPrinter.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaly::print {

// The receipt printer's settings panel, hidden until F11: model, port, columns, spacing, cut,
// tags, log, code page, bar code, QR code and logo, and "Ativar" / "Desativar". Each window that
// prints receipts carries one, with a printer of its own; all read and write the same settings file.
class PrinterPanel : public QFrame {
    Q_OBJECT
public:
    // `iniPath`: the settings file (tessaly.ini). `showError` tells the user why an activation failed.
    PrinterPanel(const QString& iniPath, std::function<void(const QString&)> showError, QWidget* parent = nullptr);

    ReceiptPrinter& printer() { return printer_; }
    bool isActive() const { return printer_.isActive(); }

    // The panel as it stands (what an activation hands the printer).
    PosPrinterSettings panelSettings() const;
    void showSettings(const PosPrinterSettings& settings);

    // Reads the settings file into the panel; a missing key keeps the printer's own value.
    void LoadPosPrinterSettings();
    // Writes the panel to the settings file.
    bool SavePosPrinterSettings(QString* error);
    // "Ativar" / "Desativar". On success the settings file is written and the panel hidden; on
    // failure the error is shown and neither the panel nor the file changes.
    void bAtivarClick();
    // Opening of a window whose parameter asks for the receipt printer: load and activate.
    void loadAndActivate();
    void toggle() { setVisible(!isVisible()); }

    QComboBox* modelList() const { return cbxModelo_; }
    QComboBox* portBox() const { return cbxPorta_; }
    QComboBox* codePageList() const { return cbxPagCodigo_; }
    QSpinBox* columnsBox() const { return seColunas_; }
    QCheckBox* cutBox() const { return cbCortarPapel_; }
    QLineEdit* logBox() const { return edLog_; }
    QPushButton* activateButton() const { return bAtivar_; }

private:
    QSpinBox* spin(const QString& name, int min, int max, int value);
    QCheckBox* check(const QString& name, const QString& caption, bool on);
    void showDriverState();
    void openLog();

    QString iniPath_;
    std::function<void(const QString&)> showError_;
    ReceiptPrinter printer_;
    QComboBox* cbxModelo_ = nullptr;
    QComboBox* cbxPorta_ = nullptr;
    QComboBox* cbxPagCodigo_ = nullptr;
    QSpinBox* seColunas_ = nullptr;
    QSpinBox* seEspLinhas_ = nullptr;
    QSpinBox* seBuffer_ = nullptr;
    QSpinBox* seLinhasPular_ = nullptr;
    QCheckBox* cbCortarPapel_ = nullptr;
    QCheckBox* cbControlePorta_ = nullptr;
    QCheckBox* cbTraduzirTags_ = nullptr;
    QCheckBox* cbIgnorarTags_ = nullptr;
    QLineEdit* edLog_ = nullptr;
    QSpinBox* seBarrasLargura_ = nullptr;
    QSpinBox* seBarrasAltura_ = nullptr;
    QCheckBox* cbHRI_ = nullptr;
    QSpinBox* seQRCodeTipo_ = nullptr;
    QSpinBox* seQRCodeLarguraModulo_ = nullptr;
    QSpinBox* seQRCodeErrorLevel_ = nullptr;
    QSpinBox* seLogoKC1_ = nullptr;
    QSpinBox* seLogoKC2_ = nullptr;
    QSpinBox* seLogoFatorX_ = nullptr;
    QSpinBox* seLogoFatorY_ = nullptr;
    QPushButton* bAtivar_ = nullptr;
};

}  // namespace tessaly::print
