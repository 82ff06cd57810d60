#pragma once

#include "db/Database.h"
#include "grades/HubSelection.h"
#include "ui/BaseWindow.h"

#include <QStringList>

class QFormLayout;
class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::pending {

// What every pending-grade window is: a few labels of what it shows over a read-only grid; a
// double-click on a row (or Enter in the grid) opens the next window of its chain for that row.
class PendingListWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }
    // The text of a label made by addInfo() (by its object name).
    QString infoText(const QString& objectName) const;
    // The row under the grid's cursor (empty when none).
    db::Row currentRow() const;
    // Opens the next window of the chain for the current row (nothing at the end of a chain).
    void openCurrent();

protected:
    PendingListWindow(const QString& objectName, const QString& caption, QWidget* parent);
    QLabel* addInfo(const QString& caption, const QString& objectName, const QString& text = {});
    // "Imprimir" (when printable) and "Sair" in the top bar.
    void addButtons(bool printable);
    // Loads the grid; the columns named in `hidden` are not shown, the column "Qtde" shows "00".
    void load(const ListStatement& list, const QStringList& headers, const QStringList& hidden = {});
    virtual void openRow(const db::Row& row) { Q_UNUSED(row); }
    virtual void printClick() {}
    bool handleKey(QKeyEvent* event) override;
    QFormLayout* infoLayout() const { return info_; }

private:
    QFormLayout* info_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::pending
