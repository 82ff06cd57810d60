#pragma once

#include "communication/AnnouncementSend.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tessaly::communication {

// "Enviar Comunicado": builds a send list of unread announcements (one student, one class, every
// student of the year), pulls the families' readings from the cloud and pushes the list.
class TfrmEnviarComunicado : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEnviarComunicado(QWidget* parent = nullptr);

    void setScope(AnnouncementScope scope);
    void setCode(const QString& text);  // the code box, as typed
    void btnInserirClick();
    // "Atualizar": pulls the readings, then pushes the list. While they run, "Parar [Esc]" (Esc, the
    // window's closing) ends the one running at its next statement, the school and the cloud left as they
    // were before it.
    void btnAtualizarClick();
    // "Retirar Comunicado" on the list's current row.
    void retirarComunicado();
    const QList<Announcement>& sendList() const { return list_; }
    QTableWidget* grid() const { return grid_; }

private:
    void lookUpName();
    void showList();

    AnnouncementScope scope_ = AnnouncementScope::Student;
    QList<Announcement> list_;
    QRadioButton* rbAluno_ = nullptr;
    QRadioButton* rbTurma_ = nullptr;
    QRadioButton* rbTodos_ = nullptr;
    QLabel* lblCodigo_ = nullptr;
    QLabel* lblNome_ = nullptr;
    QLineEdit* edtCodigo_ = nullptr;
    QLineEdit* edtNome_ = nullptr;
    QPushButton* btnInserir_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QPushButton* btnParar_ = nullptr;  // "Parar [Esc]", shown while the pull and the push run
};

}  // namespace tessaly::communication
