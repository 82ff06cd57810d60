#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace tessaly::shell {

// "Informações sobre o sistema": the about box of "Sobre" > "Sistema". A plain window (not one of
// the program's base windows) with the system's name, version and makers.
class TfrmInformes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInformes(QWidget* parent = nullptr);

    QLabel* Label1() const { return heading_; }
    QPlainTextEdit* Memo1() const { return memo_; }

    // The information text shown in the memo.
    static QString InformationText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* heading_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace tessaly::shell
