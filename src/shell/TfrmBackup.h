#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QString>

class QLabel;
class QPushButton;

namespace tessaly::shell {

// "Backup do Sistema": one button copies the school database (a consistent dump) and the photo
// folder's pictures and documents into a new folder of the work folder named after the moment
// ("dd_mm_yyyy_hhmmss", with the subfolder "FotosDocumentos"). Runs only when the database server
// is this machine ("localhost" in sys.txt).
class TfrmBackup : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    TfrmBackup(db::Database& db, QWidget* parent);

    // "Backup": the whole copy; every outcome ends in a message.
    void Button2Click();

    QLabel* lblFotos() const { return lblFotos_; }  // the photo folder, beside "Fotos:"
    QPushButton* btnBackup() const { return btnBackup_; }
    QPushButton* btnSair() const { return btnSair_; }
    // The folder of the last copy that was written (empty before one).
    QString lastFolder() const { return lastFolder_; }

private:
    void build();

    db::Database& db_;
    QLabel* lblFotos_ = nullptr;
    QPushButton* btnBackup_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    QString lastFolder_;
};

}  // namespace tessaly::shell
