/*
 * Edits the one row of `cadempresa` on four pages: the company, a second establishment, two
 * partners and the accountant. The logo is held as BMP bytes in `logo_` and its file name in
 * `logoName_`, both bound as custom fields, so loading, saving and cancelling a row move them with
 * the other columns. The two CNPJ edits and three CPF edits are watched through eventFilter;
 * leaving one while editing with a wrong number warns once and takes focus back. `warned_`
 * remembers the last wrong text per edit and is emptied when editing ends.
 */
#include "shell/TfrmCadastroEmpresa.h"

#include "core/TaxId.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace tessaly::shell {

namespace {

using ui::Field;

// Masks in the old edit-mask notation ("9" an optional digit); the CNPJ takes letters in its first
// twelve places too (the alphanumeric CNPJ), its check digits are digits.
const QString kCnpjMask = QStringLiteral(">aa.aaa.aaa/aaaa-99;1;_");
const QString kCepMask = QStringLiteral("99.999-999");
const QString kPhoneMask = QStringLiteral("(99)9999-9999");

}  // namespace

TfrmCadastroEmpresa::TfrmCadastroEmpresa(QWidget* parent) : SingleRowWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroEmpresa"));
    setWindowTitle(QStringLiteral("Cadastro da Empresa"));
    resize(760, 600);
    setTable(QStringLiteral("cadempresa"), QStringLiteral("codempresa"));
    setFunctionKeys(false);
    // The window may be left while a row is being edited.
    setExitWhileEditing(true);
    btnAlterar()->setText(QStringLiteral("&Editar"));
    btnSalvar()->setText(QStringLiteral("&Salvar "));
    btnCancelar()->setText(QStringLiteral("&Cancelar"));

    auto text = [](const char* column, int width, const QString& label) {
        return Field::text(QLatin1String(column)).maxLength(width).label(label);
    };
    // Two upper-case characters under the label "UF".
    auto uf = [](const char* column) { return Field::text(QLatin1String(column)).maxLength(2).upper().label("UF"); };

    // ---- "Dados da Empresa"
    QFormLayout* first = addPage(QStringLiteral("Dados da Empresa"), QStringLiteral("tbsEmpresa"));
    place(first, Field::masked("cnpj", kCnpjMask).label(QStringLiteral("CNPJ:")).name("edtCnpj"));
    place(first, text("ie", 25, QStringLiteral("Incrição Estadual:")));
    place(first, Field::date("dtconstituicao").label(QStringLiteral("Data Constituição:")));
    place(first, text("razaosocial", 50, QStringLiteral("Razão Social:")));
    place(first, text("fantasia", 50, QStringLiteral("Nome Fantasia:")));
    place(first, text("endereco", 50, QStringLiteral("Endereço:")));
    place(first, text("bairro", 30, QStringLiteral("Bairro:")));
    place(first, text("cidade", 30, QStringLiteral("Cidade:")));
    place(first, Field::masked("cep", kCepMask).label(QStringLiteral("CEP:")));
    place(first, uf("uf"));
    place(first, Field::masked("telefone", kPhoneMask).label(QStringLiteral("Telefone:")));
    place(first, Field::masked("telefone2", kPhoneMask).label(QStringLiteral("Telefone2 :")));
    place(first, Field::masked("fax", kPhoneMask).label(QStringLiteral("Fax:")));
    place(first, text("email", 200, QStringLiteral("E-mail:")));
    place(first, text("mensagem", 60, QStringLiteral("Mensagem:")));

    imageEmpresa_ = new QLabel;
    imageEmpresa_->setObjectName(QStringLiteral("ImageEmpresa"));
    imageEmpresa_->setFixedSize(160, 120);
    imageEmpresa_->setFrameShape(QFrame::StyledPanel);
    imageEmpresa_->setAlignment(Qt::AlignCenter);
    labelImagem_ = new QLabel(QStringLiteral("Imagem:"));
    labelImagem_->setObjectName(QStringLiteral("LabelImagem"));
    btnImagem2_ = new QPushButton(QStringLiteral("Procurar Imagem"));
    btnImagem2_->setObjectName(QStringLiteral("btnImagem2"));
    btnImagem2_->setAutoDefault(false);
    first->addRow(labelImagem_, btnImagem2_);
    first->addRow(QString(), imageEmpresa_);
    connect(btnImagem2_, &QPushButton::clicked, this, &TfrmCadastroEmpresa::btnImagem2Click);
    // The logo travels with the row: the picture through the button (enabled while editing), the
    // file name through the label.
    place(nullptr, Field::custom(
                       "FotoEmpresa", btnImagem2_,
                       [this]() -> QVariant { return logo_.isEmpty() ? QVariant() : QVariant(logo_); },
                       [this](const QVariant& v) {
                           // Null or empty data leaves the picture label blank through showLogo.
                           logo_ = v.isNull() ? QByteArray() : v.toByteArray();
                           showLogo();
                       }));
    // Hidden placeholder widget: the file name has no edit of its own and shows only inside the
    // "Imagem:" label.
    auto* nameHolder = new QWidget(first->parentWidget());
    nameHolder->hide();
    place(nullptr, Field::custom(
                       "logotipo", nameHolder, [this]() -> QVariant { return logoName_; },
                       [this](const QVariant& v) {
                           logoName_ = v.toString();
                           labelImagem_->setText(QStringLiteral("Imagem:") +
                                                 (logoName_.isEmpty() ? QString() : QStringLiteral(" ") + logoName_));
                       }));

    // ---- "Dados da Empresa 2": the second establishment
    QFormLayout* second = addPage(QStringLiteral("Dados da Empresa 2"), QStringLiteral("tbsEmpresa2"));
    secondPage_ = second->parentWidget();
    place(second, Field::masked("cnpj2", kCnpjMask).label(QStringLiteral("CNPJ:")).name("edtCnpj2"));
    place(second, text("razaosocial2", 50, QStringLiteral("Razão Social:")));
    place(second, text("fantasia2", 50, QStringLiteral("Nome Fantasia:")));
    place(second, text("endereco2", 50, QStringLiteral("Endereço:")));
    place(second, text("bairro2", 30, QStringLiteral("Bairro:")));
    place(second, text("cidade2", 30, QStringLiteral("Cidade:")));
    place(second, uf("uf2"));
    place(second, Field::masked("cep2", kCepMask).label(QStringLiteral("CEP:")));
    place(second, Field::masked("2telefone", kPhoneMask).label(QStringLiteral("Telefone:")));
    place(second, Field::masked("2telefone2", kPhoneMask).label(QStringLiteral("Telefone2 :")));
    place(second, Field::masked("2fax", kPhoneMask).label(QStringLiteral("Fax:")));
    place(second, text("email2", 200, QStringLiteral("E-mail:")));
    place(second, text("logotipo2", 100, QStringLiteral("Imagem:")));
    btnImagemEmpresa2_ = new QPushButton(QStringLiteral("Procurar Imagem"));
    btnImagemEmpresa2_->setObjectName(QStringLiteral("btnImagemEmpresa2"));
    btnImagemEmpresa2_->setAutoDefault(false);
    second->addRow(QString(), btnImagemEmpresa2_);
    // Registered as a data control, separately from the columns placed on this page.
    addDataControl(btnImagemEmpresa2_);
    connect(btnImagemEmpresa2_, &QPushButton::clicked, this, &TfrmCadastroEmpresa::btnImagemEmpresa2Click);

    // ---- "Dados Sócios"
    QFormLayout* partners = addPage(QStringLiteral("Dados Sócios"), QStringLiteral("tbsSocios"));
    for (int n = 1; n <= 2; ++n) {
        QFormLayout* p =
            addGroup(partners, n == 1 ? QStringLiteral("Primeiro Sócio") : QStringLiteral("Segundo Sócio"));
        const QString s = QString::number(n);
        place(p, Field::text("socio" + s)
                     .maxLength(50)
                     .label(n == 1 ? QStringLiteral("Primeiro Sócio:") : QStringLiteral("Segundo Sócio:")));
        place(p, Field::text("enderecosocio" + s).maxLength(50).label(QStringLiteral("Endereço:")));
        place(p, Field::text("bairrosocio" + s).maxLength(30).label(QStringLiteral("Bairro:")));
        place(p, Field::text("cidadesocio" + s).maxLength(30).label(QStringLiteral("Cidade:")));
        place(p, Field::text("ufsocio" + s).maxLength(2).upper().label(QStringLiteral("UF")));
        place(p, Field::text("cpfsocio" + s)
                     .maxLength(n == 1 ? 15 : 17)
                     .label(QStringLiteral("CPF:"))
                     .name("edtCpfSocio" + s));
        place(p, Field::text("identidadesocio" + s).maxLength(20).label(QStringLiteral("Identidade:")));
        place(p, Field::text("telsocio" + s).maxLength(20).label(QStringLiteral("Telefone:")));
        place(p, Field::text("celsocio" + s).maxLength(20).label(QStringLiteral("Celular:")));
        if (n == 1) {
            place(p, text("socioNacionalidade", 50, QStringLiteral("Nacionalidade:")));
            place(p, text("socio_estcivil", 50, QStringLiteral("Estado Civil:")));
            place(p, text("socio_profi", 50, QStringLiteral("Profissão:")));
        }
    }

    // ---- "Dados Contador"
    QFormLayout* accountant = addPage(QStringLiteral("Dados Contador"), QStringLiteral("tbsContador"));
    place(accountant, text("empcont", 50, QStringLiteral("Empresa:")));
    place(accountant, text("cnpjcont", 20, QStringLiteral("CNPJ:")));
    place(accountant, text("enderecocont", 50, QStringLiteral("Endereço:")));
    place(accountant, text("bairrocont", 30, QStringLiteral("Bairro:")));
    place(accountant, text("cepcont", 12, QStringLiteral("CEP:")));
    place(accountant, text("cidadecont", 30, QStringLiteral("Cidade:")));
    place(accountant, uf("ufcont"));
    place(accountant, text("telcont", 20, QStringLiteral("Telefone:")));
    place(accountant, text("faxcont", 20, QStringLiteral("Fax:")));
    place(accountant, text("emailcont", 50, QStringLiteral("E-mail:")));
    place(accountant, text("contador", 50, QStringLiteral("Contator Responsável:")));
    place(accountant, text("crccont", 20, QStringLiteral("CRC:")));
    place(accountant, Field::text("cpfcont").maxLength(15).label(QStringLiteral("CPF:")).name("edtCpfContador"));
    place(accountant, text("identidadecont", 20, QStringLiteral("Identidade:")));
    place(accountant, text("celcont", 20, QStringLiteral("Celular:")));

    cnpjEdits_ = {edit("cnpj"), edit("cnpj2")};
    cpfEdits_ = {edit("cpfsocio1"), edit("cpfsocio2"), edit("cpfcont")};
    // Each tax-number edit is filtered by this window so leaving it can be checked in eventFilter.
    for (QLineEdit* e : cnpjEdits_ + cpfEdits_) e->installEventFilter(this);

    // A cancelled dialog gives an empty path, which btnImagem2Click treats as clearing the
    // picture.
    chooser_ = [](QWidget* parent) {
        return ui::Dialogs::openFile(QStringLiteral("Procurar Imagem"), QString(),
                                     QStringLiteral("BMP (*.bmp *.BMP);;JPG (*.jpg *.JPG *.jpeg *.JPEG)"), parent)
            .value_or(QString());
    };
}

TfrmCadastroEmpresa::~TfrmCadastroEmpresa() = default;

QLineEdit* TfrmCadastroEmpresa::edit(const QString& column) const {
    // binder() is reached through a non-const this; null when the column has no line edit.
    return qobject_cast<QLineEdit*>(const_cast<TfrmCadastroEmpresa*>(this)->binder().widget(column));
}

void TfrmCadastroEmpresa::stateChanged() {
    // The second establishment's page is open only while editing; the others show their fields.
    if (secondPage_) secondPage_->setEnabled(isEditing());
    // Ending an edit session forgets the warned numbers, so the next session warns about them
    // again.
    if (!isEditing()) warned_.clear();
}

// ---------------------------------------------------------------- logo

QString TfrmCadastroEmpresa::chooseFile() { return chooser_ ? chooser_(this) : QString(); }

void TfrmCadastroEmpresa::showLogo() {
    QPixmap pixmap;
    // Bytes that do not decode as an image also leave the pixmap null and the label cleared.
    if (!logo_.isEmpty()) pixmap.loadFromData(logo_);
    if (pixmap.isNull()) {
        imageEmpresa_->clear();
        return;
    }
    // Scaled to the fixed 160×120 label, keeping the aspect ratio.
    imageEmpresa_->setPixmap(pixmap.scaled(imageEmpresa_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmCadastroEmpresa::btnImagem2Click() {
    if (!isEditing()) return;
    const QString path = chooseFile();
    // No file chosen: the picture is cleared and the file name kept; "Salvar" stores that,
    // "Cancelar" brings the picture back.
    if (path.isEmpty()) {
        binder().setValue(QStringLiteral("FotoEmpresa"), QVariant());
        return;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // Only the extension is checked here; the reader below decides the real format from the file's
    // content.
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg")) {
        ui::Dialogs::warn(QStringLiteral("Formato diferente de jpg\rFormato atual : .") + info.suffix(),
                          ui::Dialogs::attention(), this);
        return;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    QByteArray bitmap;
    if (!image.isNull()) {
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        // Every accepted picture is re-encoded as BMP before it is stored, whatever its source
        // format.
        image.save(&buffer, "BMP");
    }
    // An unreadable file or a failed encode leaves both the picture and the file name unchanged.
    if (bitmap.isEmpty()) {
        ui::Dialogs::error(QStringLiteral("Não foi possível abrir a imagem ") + info.fileName() + QStringLiteral("."),
                           ui::Dialogs::attention(), this);
        return;
    }
    binder().setValue(QStringLiteral("FotoEmpresa"), bitmap);
    binder().setValue(QStringLiteral("logotipo"), info.fileName());
}

void TfrmCadastroEmpresa::btnImagemEmpresa2Click() {
    if (!isEditing()) return;
    const QString path = chooseFile();
    // Only the file name goes into `logotipo2`; no picture is read for the second establishment.
    if (path.isEmpty()) return;
    binder().setValue(QStringLiteral("logotipo2"), QFileInfo(path).fileName());
}

// ---------------------------------------------------------------- tax numbers

namespace {
// Nothing typed (the mask's punctuation at most): nothing to check while tabbing through.
bool nothingTyped(const QLineEdit* e) {
    // Any letter or digit counts as typed, so a mask with only its punctuation and placeholders
    // passes as empty.
    for (QChar c : e->text())
        if (c.isLetterOrNumber()) return false;
    return true;
}
}  // namespace

bool TfrmCadastroEmpresa::edtCnpjExit(QLineEdit* e) {
    // A null edit, an empty one or a valid CNPJ all pass; only a typed, invalid number warns.
    return taxIdChecked(e, !e || nothingTyped(e) || IsValidCnpj(e->text()),
                        QStringLiteral("Existe um erro do CNPJ informado"));
}

bool TfrmCadastroEmpresa::edtCpfExit(QLineEdit* e) {
    return taxIdChecked(e, !e || nothingTyped(e) || IsValidCpf(e->text()),
                        QStringLiteral("Existe um erro do CPF informado"));
}

bool TfrmCadastroEmpresa::taxIdChecked(QLineEdit* e, bool valid, const QString& message) {
    if (valid) {
        // A valid number drops the remembered wrong text, so a later wrong one warns again.
        warned_.remove(e);
        return true;
    }
    // A wrong number is reported once; leaving the edit again with it goes on.
    if (warned_.value(e, QStringLiteral("\x01")) != e->text()) {
        warned_.insert(e, e->text());
        ui::Dialogs::warn(message, ui::Dialogs::attention(), this);
        ui::TakeFocusBack(e);
    }
    return false;
}

bool TfrmCadastroEmpresa::eventFilter(QObject* watched, QEvent* event) {
    // Checks run only while editing and only for events ui::LeftByUser accepts.
    if (ui::LeftByUser(event) && isEditing()) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && e->isEnabled()) {
            if (cnpjEdits_.contains(e))
                edtCnpjExit(e);
            else if (cpfEdits_.contains(e))
                edtCpfExit(e);
        }
    }
    // The check's result is not used here; the event always goes on to the base filter.
    return SingleRowWindow::eventFilter(watched, event);
}

}  // namespace tessaly::shell
