#pragma once

#include "db/Database.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::shell {

// "Lumora - Sistema de Tessaly": the login. Accepted, it has written the session values
// (ui::Session) and outcome() holds what the main window shows; Rejected is "Cancelar" (Esc);
// Refused is an inactive user. After Rejected or Refused the program ends.
class TLogin : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Refused = 2 };

    // What the main window shows after a login.
    struct Display {
        QString greeting;            // LabelBomdia
        bool pendingGrades = false;  // LabelPendencias visible
        QString userPanel;           // status panel 2
        QString cashDeskPanel;       // status panel 3 (empty: no cash desk)
        QString logoffCaption;       // "Logoff de: " + login
    };

    explicit TLogin(db::Database& db, QWidget* parent = nullptr);

    QLineEdit* ValorNome() const { return valorNome_; }
    QLineEdit* ValorSenha() const { return valorSenha_; }
    QPushButton* BitBtn1() const { return bitBtn1_; }
    QPushButton* BitBtn2() const { return bitBtn2_; }
    const Display& display() const { return display_; }

    // "OK": the login proper; leaving the password box runs it.
    void BitBtn1Click();
    // "Cancelar" (Esc).
    void BitBtn2Click();
    void reject() override;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The forced change of the default password (masked input boxes).
    void ChangeDefaultPassword(const QString& userCode);

    db::Database& db_;
    QLineEdit* valorNome_ = nullptr;
    QLineEdit* valorSenha_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
    QLabel* label7_ = nullptr;
    Display display_;
    bool busy_ = false;
    bool finished_ = false;
};

}  // namespace tessaly::shell
