#pragma once

#include "shell/SingleRowWindow.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::shell {

// "Cadastro da Empresa": the school as a company (the first row of `cadempresa`): tax identity,
// names, address, the logo, the second establishment, the partners and the accountant. Opened by
// the action `CadEmpresa`. No function keys; Esc leaves (asking first when there are unsaved
// changes).
//
// Leaving a CNPJ or CPF edit checks its digits and warns ("Existe um erro do CNPJ informado"); the
// value can still be saved. The same wrong value is warned about once, so the warning never
// keeps the user in the edit.
//
// "Procurar Imagem" takes a BMP or JPEG file as the logo: the picture is stored as a bitmap in
// `FotoEmpresa` and the file name in `logotipo`. Cancelling the file dialog keeps the logo.
class TfrmCadastroEmpresa : public SingleRowWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroEmpresa(QWidget* parent = nullptr);
    ~TfrmCadastroEmpresa() override;

    // The file dialog of the logo buttons; tests put a function of their own (empty text: cancelled).
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The logo of the first establishment (picture and file name) and of the second (file name).
    void btnImagem2Click();
    void btnImagemEmpresa2Click();
    // The exit checks; true when the number is valid.
    bool edtCnpjExit(QLineEdit* edit);
    bool edtCpfExit(QLineEdit* edit);

    QLineEdit* edit(const QString& column) const;
    QLabel* imageEmpresa() const { return imageEmpresa_; }
    QLabel* labelImagem() const { return labelImagem_; }
    QByteArray logoPicture() const { return logo_; }

protected:
    void stateChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString chooseFile();
    void showLogo();
    // The warning of a wrong CPF or CNPJ, given once per wrong value; returns `valid`.
    bool taxIdChecked(QLineEdit* edit, bool valid, const QString& message);

    FileChooser chooser_;
    QByteArray logo_;
    QString logoName_;
    QHash<QLineEdit*, QString> warned_;
    QList<QLineEdit*> cnpjEdits_;
    QList<QLineEdit*> cpfEdits_;
    QLabel* imageEmpresa_ = nullptr;
    QLabel* labelImagem_ = nullptr;
    QPushButton* btnImagem2_ = nullptr;
    QPushButton* btnImagemEmpresa2_ = nullptr;
    QWidget* secondPage_ = nullptr;
};

}  // namespace tessaly::shell
