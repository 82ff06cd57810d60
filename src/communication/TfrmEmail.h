#pragma once

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessaly::communication {

// "Enviar E-mail": a message to the vendor's support desk, optionally with one file in a zip
// archive, through the [suporte_mail] account.
class TfrmEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmail(QWidget* parent = nullptr);

    QLineEdit* subject() const { return edtAssunto_; }
    QPlainTextEdit* memo() const { return memo_; }
    QLabel* status() const { return lblStatus_; }
    QStringList statusHistory() const { return statusHistory_; }  // every status shown since opening
    // The archive of the attachment; it lives in a folder of this window and goes with it.
    QString archivePath() const;

    // The file-open dialog; tests put their own chooser here.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

    void SpeedButton1Click();  // Enviar
    void SpeedButton2Click();  // Anexar Arquivos
    void btnSairClick();

private:
    void setStatus(const QString& text);

    QLabel* lblEmitente_ = nullptr;
    QLabel* lblEmpresa_ = nullptr;
    QLineEdit* edtAssunto_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QTemporaryDir folder_;
    QStringList statusHistory_;
    std::function<QString()> chooseFile_;
};

}  // namespace tessaly::communication
