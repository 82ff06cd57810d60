#pragma once

#include "cashdesk/DeskTitle.h"
#include "cashdesk/ReceivingDesk.h"
#include "ui/BaseWindow.h"

#include <QList>

#include <array>

class QBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class PagedGrid;
class PagedModel;
}
namespace tessaly::print {
class PrinterPanel;
}

namespace tessaly::cashdesk {

// "Recebimento de Títulos": the open tuition and sales titles, the paid and the scheduled ones,
// each tab with its due dates, a search and the tab's total; payoffs in full, for
// another amount, unified, with late charges and in part, scheduling and notes, the instalments
// and items behind a title, and the list printout.
class TfrmRecebimentoCaixa : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRecebimentoCaixa(QWidget* parent = nullptr);
    ~TfrmRecebimentoCaixa() override;

    // Run when the desk closes (the cash hub refreshes itself through it).
    void setOnLeave(std::function<void()> step) { onLeave_ = std::move(step); }

    // ---- parts (tests drive them)
    QTabWidget* tabs() const { return tabs_; }
    QTableView* grid(DeskTab tab) const { return page(tab).grid; }
    QLineEdit* searchBox(DeskTab tab) const { return page(tab).search; }
    QRadioButton* searchByCode(DeskTab tab) const { return page(tab).byCode; }
    QDateEdit* fromDate(DeskTab tab) const { return page(tab).from; }
    QDateEdit* toDate(DeskTab tab) const { return page(tab).to; }
    QLabel* totalLabel(DeskTab tab) const { return page(tab).total; }
    // The lists are read a page at a time as they are scrolled: the rows the grid holds now.
    int rowCount(DeskTab tab) const;
    db::Row rowAt(DeskTab tab, int row) const;  // a row held (the search applied)
    void selectRow(DeskTab tab, int row);
    DeskTab currentTab() const;
    QString salesTabActive() const { return salesTabActive_; }  // `DeskSalesTabActive`

    // ---- commands (menus and buttons)
    void Quitar(DeskTab tab);
    void QuitarParcial(DeskTab tab);
    void QuitarComJuros(DeskTab tab);
    void ReceberValorDiferente(DeskTab tab);
    void QuitarCarneUnificado(DeskTab tab);
    void TrocaNumerarios(DeskTab tab);
    void AgendarPagamento(DeskTab tab);
    void RetirardeAgendamento();
    void AdicionarObservacao();
    void btnImprimirClick();
    void btnSairClick();
    // Two copies of the settlement receipt of a title just settled: the booklet's instalments
    // (tuition) or the order's items (sales). A printer that fails says the title is settled.
    void PrintSettlementReceipt(qint64 codrec, bool tuition);
    QString settlementReceiptText(qint64 codrec, bool tuition);
    // Made when first wanted (F11, a receipt), or at opening when the receipt printer is switched on.
    print::PrinterPanel* printerPanel();
    void openInstalments();  // tuition grid: double click / Enter
    void openItems();        // sales grid: double click
    void UpdateTabTotals();
    // The sum of `vlliq` over the tab's dates, whatever the search (one aggregate statement).
    Money tabTotal(DeskTab tab);
    // Reads the tab's list again (its dates), keeping the search.
    void refresh(DeskTab tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool handleKey(QKeyEvent* event) override;
    void closing() override;

private:
    struct Page {
        QWidget* widget = nullptr;
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        QRadioButton* byName = nullptr;
        QRadioButton* byCode = nullptr;
        QLabel* searchLabel = nullptr;
        QLineEdit* search = nullptr;
        QTableView* grid = nullptr;
        ui::PagedModel* model = nullptr;
        ui::PagedGrid* chosen = nullptr;  // the grid's rows chosen, also those scrolled away from
        DeskMeans means;                  // the payment means the list was read with (and its total)
        QLabel* name = nullptr;
        QLabel* value = nullptr;
        QLabel* days = nullptr;
        QLabel* due = nullptr;
        QLabel* total = nullptr;
    };
    // The paid and scheduled tabs are built when first wanted (shown, or a part of them asked for).
    const Page& page(DeskTab tab) const;
    Page& page(DeskTab tab);
    void buildPage(DeskTab tab);
    QMenu* buildMenu(DeskTab tab);
    // Reads the tab's list from its first page: its dates and its search. `withMeans`: the payment
    // means are read again first (a refresh); a search narrows the list on the means it was read with.
    void readList(DeskTab tab, bool withMeans);
    // The grid's columns: titles, formats, order and widths.
    void showColumns(DeskTab tab);
    void applySearch(DeskTab tab);
    void showDetails(DeskTab tab);
    void tabChosen(int index);
    // The current row of the tab's list; nothing when the list is empty.
    std::optional<DeskTitle> current(DeskTab tab) const;
    // The cashier of the session; shows why not and gives nothing when he cannot receive.
    std::optional<Cashier> cashier();
    // After a payoff that found the title paid, changed or deleted at another workstation, or the day
    // changed since it was read: read again and tell.
    void refused(DeskTab tab, Payoff outcome);
    // True, with the tab's list read again and the cashier told, when the server's date is no longer
    // the one of the rows' read (or could not be read: the error shown): nothing may be done with them.
    bool dayMovedOn(DeskTab tab, const QList<QDate>& readOn);
    // Reads both open lists again; the sentence that says so.
    QString readOpenListsAgain();
    db::Database& database() { return db::Database::main(); }

    std::array<Page, 4> pages_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* btnImprimir_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    QString salesTabActive_ = QStringLiteral("N");
    int cashMeans_ = 0;
    print::PrinterPanel* printerPanel_ = nullptr;
    QBoxLayout* body_ = nullptr;
    std::function<void()> onLeave_;
};

}  // namespace tessaly::cashdesk
