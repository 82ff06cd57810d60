#pragma once

#include "receivables/reports/OpenTitles.h"
#include "ui/BaseWindow.h"

class QLabel;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Títulos em Aberto": supplier payables and student titles due today or overdue, with totals.
class TfrmTitulosEmAberto : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmTitulosEmAberto(QWidget* parent = nullptr);

    void showTab(PendingTab tab);
    // A right click on a tab: the caption line takes the tab's caption (the current tab stays);
    // the overdue supplier titles are read again.
    void tabRightClicked(PendingTab tab);
    ui::QueryModel* model(PendingTab tab) const { return models_[int(tab)]; }
    QLabel* totalLabel(PendingTab tab) const { return totals_[int(tab)]; }
    QLabel* captionLine() const { return caption_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    void loadTab(int tab);

    QLabel* caption_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* views_[4] = {};
    ui::QueryModel* models_[4] = {};
    QLabel* totals_[4] = {};
};

}  // namespace tessaly::receivables
