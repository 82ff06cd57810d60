/*
 * Builds the receipt printer's settings panel and keeps it in step with the panel's own
 * ReceiptPrinter. Model, code page, port, the spin boxes and the cut box push each change into the
 * printer as it happens. The other checks and the log name reach the printer only through
 * panelSettings() when "Ativar" is pressed. LoadPosPrinterSettings fills the widgets from the
 * settings file, and a successful activation writes them back with SavePosPrinterSettings. When an
 * activation fails, the printer's previous settings are put back, the model and port boxes are
 * redrawn from them with their signals blocked, and the error goes to the showError callback.
 */
#include "print/PrinterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly::print {

PrinterPanel::PrinterPanel(const QString& iniPath, std::function<void(const QString&)> showError, QWidget* parent)
    : QFrame(parent), iniPath_(iniPath), showError_(std::move(showError)) {
    setObjectName(QStringLiteral("PrinterPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    // The model list starts with no selection (-1), so the user must pick one;
    // ReceiptPrinter::activate refuses -1 with "Escolha o modelo da impressora.".
    cbxModelo_ = new QComboBox(this);
    cbxModelo_->setObjectName(QStringLiteral("cbxModelo"));
    cbxModelo_->addItems(PosPrinterModels());
    cbxModelo_->setCurrentIndex(-1);
    cbxPorta_ = new QComboBox(this);
    cbxPorta_->setObjectName(QStringLiteral("cbxPorta"));
    // The port box is editable and starts with no item and empty text, so no port is set until one
    // is typed, chosen or loaded; activate refuses an empty port.
    cbxPorta_->setEditable(true);
    cbxPorta_->addItems(PosPrinterPorts());
    cbxPorta_->setCurrentIndex(-1);
    cbxPorta_->setEditText({});
    cbxPorta_->setMinimumWidth(220);
    cbxPagCodigo_ = new QComboBox(this);
    cbxPagCodigo_->setObjectName(QStringLiteral("cbxPagCodigo"));
    cbxPagCodigo_->addItems(PosCodePages());
    cbxPagCodigo_->setCurrentIndex(-1);
    cbxModelo_->setMinimumWidth(160);

    // The ranges also bound values loaded from the file: a stored Colunas=2000 shows as 999, and
    // that clamped value is what the printer gets.
    seColunas_ = spin(QStringLiteral("seColunas"), 1, 999, 48);
    seEspLinhas_ = spin(QStringLiteral("seEspLinhas"), 0, 255, 0);
    seBuffer_ = spin(QStringLiteral("seBuffer"), 0, 255, 0);
    seLinhasPular_ = spin(QStringLiteral("seLinhasPular"), 0, 255, 0);
    cbCortarPapel_ = check(QStringLiteral("cbCortarPapel"), QStringLiteral("Cortar Papel"), true);
    cbControlePorta_ = check(QStringLiteral("cbControlePorta"), QStringLiteral("Controle Porta"), false);
    cbTraduzirTags_ = check(QStringLiteral("cbTraduzirTags"), QStringLiteral("TraduzirTags"), true);
    cbIgnorarTags_ = check(QStringLiteral("cbIgnorarTags"), QStringLiteral("IgnorarTags"), false);
    // A relative log name; openLog resolves it against the application's directory.
    edLog_ = new QLineEdit(QStringLiteral("PosPrinter.log"), this);
    edLog_->setObjectName(QStringLiteral("edLog"));
    auto* sbLog = new QToolButton(this);
    sbLog->setObjectName(QStringLiteral("SbArqLog"));
    sbLog->setText(QStringLiteral("..."));
    connect(sbLog, &QToolButton::clicked, this, [this] { openLog(); });

    // Each call puts a caption in `column` and its widget in the next column, so three pairs fill
    // columns 0 to 5 of the current row; column 6 takes the spare width and keeps them packed to
    // the left.
    int row = 0;
    auto labelled = [&](const QString& caption, QWidget* w, int column) {
        grid->addWidget(new QLabel(caption, this), row, column);
        grid->addWidget(w, row, column + 1);
    };
    labelled(QStringLiteral("Modelo"), cbxModelo_, 0);
    labelled(QStringLiteral("Porta"), cbxPorta_, 2);
    labelled(QStringLiteral("Pag.codigo"), cbxPagCodigo_, 4);
    ++row;
    labelled(QStringLiteral("Colunas"), seColunas_, 0);
    labelled(QStringLiteral("Espaços"), seEspLinhas_, 2);
    labelled(QStringLiteral("Buffer"), seBuffer_, 4);
    ++row;
    labelled(QStringLiteral("Linhas Pular"), seLinhasPular_, 0);
    grid->addWidget(cbCortarPapel_, row, 2, 1, 2);
    grid->addWidget(cbControlePorta_, row, 4, 1, 2);
    ++row;
    grid->addWidget(cbTraduzirTags_, row, 0, 1, 2);
    grid->addWidget(cbIgnorarTags_, row, 2, 1, 2);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new QLabel(QStringLiteral("Arq.Log:"), this));
    logRow->addWidget(edLog_, 1);
    logRow->addWidget(sbLog);
    grid->addLayout(logRow, row, 4, 1, 2);
    grid->setColumnStretch(6, 1);

    auto* groups = new QHBoxLayout;
    outer->addLayout(groups);
    // Builds one titled box per call, one row per item; an item with an empty label spans both
    // columns, as the HRI check does.
    auto group = [&](const QString& caption, const QList<QPair<QString, QWidget*>>& items) {
        auto* box = new QGroupBox(caption, this);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 4, 6, 4);
        int r = 0;
        for (const auto& [label, w] : items) {
            if (label.isEmpty()) {
                g->addWidget(w, r++, 0, 1, 2);
                continue;
            }
            g->addWidget(new QLabel(label, box), r, 0);
            g->addWidget(w, r++, 1);
        }
        groups->addWidget(box);
    };
    seBarrasLargura_ = spin(QStringLiteral("seBarrasLargura"), 0, 5, 1);
    seBarrasAltura_ = spin(QStringLiteral("seBarrasAltura"), 0, 255, 0);
    cbHRI_ = check(QStringLiteral("cbHRI"), QStringLiteral("Exibe Numero"), false);
    group(QStringLiteral("Cod.Barras"),
          {{QStringLiteral("Largura"), seBarrasLargura_}, {QStringLiteral("Altura"), seBarrasAltura_}, {{}, cbHRI_}});
    seQRCodeTipo_ = spin(QStringLiteral("seQRCodeTipo"), 1, 2, 2);
    seQRCodeLarguraModulo_ = spin(QStringLiteral("seQRCodeLarguraModulo"), 1, 16, 4);
    seQRCodeErrorLevel_ = spin(QStringLiteral("seQRCodeErrorLevel"), 0, 3, 0);
    group(QStringLiteral("QRCode"), {{QStringLiteral("Tipo"), seQRCodeTipo_},
                                     {QStringLiteral("Largura Mod."), seQRCodeLarguraModulo_},
                                     {QStringLiteral("ErrorLevel"), seQRCodeErrorLevel_}});
    seLogoKC1_ = spin(QStringLiteral("seLogoKC1"), 32, 126, 32);
    seLogoKC2_ = spin(QStringLiteral("seLogoKC2"), 32, 126, 32);
    seLogoFatorX_ = spin(QStringLiteral("seLogoFatorX"), 1, 4, 4);
    seLogoFatorY_ = spin(QStringLiteral("seLogoFatorY"), 1, 4, 4);
    group(QStringLiteral("LogoTipo"), {{QStringLiteral("KC1"), seLogoKC1_},
                                       {QStringLiteral("KC2"), seLogoKC2_},
                                       {QStringLiteral("FatorX"), seLogoFatorX_},
                                       {QStringLiteral("FatorY"), seLogoFatorY_}});
    // The stretch pushes "Ativar" to the right end of the group row, aligned with the bottom of
    // the boxes.
    groups->addStretch(1);
    bAtivar_ = new QPushButton(QStringLiteral("Ativar"), this);
    bAtivar_->setObjectName(QStringLiteral("bAtivar"));
    // With autoDefault off, the button does not become a dialog's default button, so Enter pressed
    // in a field does not activate or deactivate the printer.
    bAtivar_->setAutoDefault(false);
    groups->addWidget(bAtivar_, 0, Qt::AlignBottom);
    connect(bAtivar_, &QPushButton::clicked, this, [this] { bAtivarClick(); });

    // The printer takes the model, the code page, the port, the numbers and the cut at once; the
    // other checks wait for the activation.
    connect(cbxModelo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The index is -1 when the list shows no selection, for example after showSettings gets an
        // out-of-range model; the printer then keeps its previous model.
        PosPrinterSettings s = printer_.settings();
        if (i >= 0) s.modelo = i;
        printer_.setSettings(s);
    });
    connect(cbxPagCodigo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        PosPrinterSettings s = printer_.settings();
        if (i >= 0) s.paginaDeCodigo = i;
        printer_.setSettings(s);
    });
    connect(cbxPorta_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        PosPrinterSettings s = printer_.settings();
        // Runs on every keystroke, so the printer's port follows the box as it is typed, trimmed.
        s.porta = text.trimmed();
        printer_.setSettings(s);
    });
    // Pointers to members map each spin box onto the int it feeds. A new numeric setting needs a
    // pair here as well as lines in panelSettings and showSettings.
    const QList<QPair<QSpinBox*, int PosPrinterSettings::*>> numbers{
        {seColunas_, &PosPrinterSettings::colunas},           {seEspLinhas_, &PosPrinterSettings::espacoEntreLinhas},
        {seBuffer_, &PosPrinterSettings::linhasBuffer},       {seLinhasPular_, &PosPrinterSettings::linhasPular},
        {seBarrasLargura_, &PosPrinterSettings::barrasLargura}, {seBarrasAltura_, &PosPrinterSettings::barrasAltura},
        {seQRCodeTipo_, &PosPrinterSettings::qrTipo},         {seQRCodeLarguraModulo_, &PosPrinterSettings::qrLarguraModulo},
        {seQRCodeErrorLevel_, &PosPrinterSettings::qrErrorLevel}, {seLogoKC1_, &PosPrinterSettings::logoKC1},
        {seLogoKC2_, &PosPrinterSettings::logoKC2},           {seLogoFatorX_, &PosPrinterSettings::logoFatorX},
        {seLogoFatorY_, &PosPrinterSettings::logoFatorY}};
    // These connections are made only after every widget has its starting value, so building the
    // panel pushes nothing into the printer.
    for (const auto& [box, member] : numbers)
        connect(box, &QSpinBox::valueChanged, this, [this, member](int v) {
            PosPrinterSettings s = printer_.settings();
            s.*member = v;
            printer_.setSettings(s);
        });
    connect(cbCortarPapel_, &QCheckBox::toggled, this, [this](bool on) {
        PosPrinterSettings s = printer_.settings();
        s.cortarPapel = on;
        printer_.setSettings(s);
    });
    // The panel starts hidden; toggle() shows it.
    hide();
}

QSpinBox* PrinterPanel::spin(const QString& name, int min, int max, int value) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setMaximumWidth(90);
    s->setRange(min, max);
    // The value is set after the range so a starting value outside it is clamped.
    s->setValue(value);
    return s;
}

QCheckBox* PrinterPanel::check(const QString& name, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

// Reads every widget. The port is trimmed and the log name is not; a model or code page with no
// selection comes out as -1.
PosPrinterSettings PrinterPanel::panelSettings() const {
    PosPrinterSettings s;
    s.modelo = cbxModelo_->currentIndex();
    s.porta = cbxPorta_->currentText().trimmed();
    s.colunas = seColunas_->value();
    s.espacoEntreLinhas = seEspLinhas_->value();
    s.linhasBuffer = seBuffer_->value();
    s.linhasPular = seLinhasPular_->value();
    s.cortarPapel = cbCortarPapel_->isChecked();
    s.controlePorta = cbControlePorta_->isChecked();
    s.traduzirTags = cbTraduzirTags_->isChecked();
    s.ignorarTags = cbIgnorarTags_->isChecked();
    s.arqLog = edLog_->text();
    s.paginaDeCodigo = cbxPagCodigo_->currentIndex();
    s.barrasLargura = seBarrasLargura_->value();
    s.barrasAltura = seBarrasAltura_->value();
    s.barrasHRI = cbHRI_->isChecked();
    s.qrTipo = seQRCodeTipo_->value();
    s.qrLarguraModulo = seQRCodeLarguraModulo_->value();
    s.qrErrorLevel = seQRCodeErrorLevel_->value();
    s.logoKC1 = seLogoKC1_->value();
    s.logoKC2 = seLogoKC2_->value();
    s.logoFatorX = seLogoFatorX_->value();
    s.logoFatorY = seLogoFatorY_->value();
    return s;
}

// An index outside a list becomes -1, meaning no selection. Each change made here fires the live
// connections, so the printer takes those values at once.
void PrinterPanel::showSettings(const PosPrinterSettings& s) {
    cbxModelo_->setCurrentIndex(s.modelo >= 0 && s.modelo < cbxModelo_->count() ? s.modelo : -1);
    cbxPorta_->setEditText(s.porta);
    seColunas_->setValue(s.colunas);
    seEspLinhas_->setValue(s.espacoEntreLinhas);
    seBuffer_->setValue(s.linhasBuffer);
    seLinhasPular_->setValue(s.linhasPular);
    cbCortarPapel_->setChecked(s.cortarPapel);
    cbControlePorta_->setChecked(s.controlePorta);
    cbTraduzirTags_->setChecked(s.traduzirTags);
    cbIgnorarTags_->setChecked(s.ignorarTags);
    edLog_->setText(s.arqLog);
    cbxPagCodigo_->setCurrentIndex(s.paginaDeCodigo >= 0 && s.paginaDeCodigo < cbxPagCodigo_->count() ? s.paginaDeCodigo
                                                                                                     : -1);
    seBarrasLargura_->setValue(s.barrasLargura);
    seBarrasAltura_->setValue(s.barrasAltura);
    cbHRI_->setChecked(s.barrasHRI);
}

void PrinterPanel::LoadPosPrinterSettings() {
    // The printer's current settings are the base, so a key missing from the file or unreadable
    // there keeps the printer's value.
    const PosPrinterSettings read = print::LoadPosPrinterSettings(iniPath_, printer_.settings());
    showSettings(read);
    // The checks that wait for the activation are held by the panel only.
    PosPrinterSettings s = printer_.settings();
    // Set directly because an out-of-range model or code page shows as -1, which the list
    // connections ignore; this way the printer still holds exactly what was read.
    s.modelo = read.modelo;
    s.porta = read.porta;
    s.paginaDeCodigo = read.paginaDeCodigo;
    printer_.setSettings(s);
}

bool PrinterPanel::SavePosPrinterSettings(QString* error) {
    // Saves the widgets, not the printer's settings, so a check changed since the last activation
    // is saved too.
    return print::SavePosPrinterSettings(iniPath_, panelSettings(), error);
}

// Redraws only the model and port boxes from the printer. The signal blockers stop the redraw from
// feeding the same values back through the live connections.
void PrinterPanel::showDriverState() {
    const PosPrinterSettings& s = printer_.settings();
    const QSignalBlocker blockModel(cbxModelo_);
    const QSignalBlocker blockPort(cbxPorta_);
    cbxModelo_->setCurrentIndex(s.modelo >= 0 && s.modelo < cbxModelo_->count() ? s.modelo : -1);
    cbxPorta_->setEditText(s.porta);
}

void PrinterPanel::bAtivarClick() {
    // Deactivating writes nothing to the settings file and leaves the panel as it is.
    if (printer_.isActive()) {
        printer_.deactivate();
        bAtivar_->setText(QStringLiteral("Ativar"));
        return;
    }
    // The panel stays disabled during activation, which can wait up to the TCP timeout for a
    // network printer.
    setEnabled(false);
    // Includes whatever the live connections have already pushed, so a failure restores the
    // printer to the panel's earlier live state, not to the last activation.
    const PosPrinterSettings before = printer_.settings();
    printer_.setSettings(panelSettings());
    QString error;
    bool ok = printer_.activate(&error);
    // The file is written only after the printer answers. A failed save undoes the activation, so
    // an active printer always matches the file.
    if (ok && !SavePosPrinterSettings(&error)) {
        printer_.deactivate();
        ok = false;
    }
    setEnabled(true);
    if (!ok) {
        // The printer is rolled back before the boxes are redrawn, so showDriverState shows the
        // restored model and port.
        printer_.setSettings(before);
        showDriverState();
        if (showError_) showError_(error);
        return;
    }
    bAtivar_->setText(QStringLiteral("Desativar"));
    showDriverState();
    hide();
}

void PrinterPanel::loadAndActivate() {
    // Loading first fills the panel, and the activation then takes its settings from the panel; a
    // failure reaches the user through showError like a click would.
    LoadPosPrinterSettings();
    bAtivarClick();
}

void PrinterPanel::openLog() {
    const QString text = edLog_->text().trimmed();
    if (text.isEmpty()) return;
    // "PosPrinter.log" becomes a file in the application's directory. The path is not checked
    // before it is handed to the desktop, and the result of openUrl is ignored.
    const QString path = QFileInfo(text).isAbsolute() ? text : QDir(QCoreApplication::applicationDirPath()).filePath(text);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace tessaly::print
