#pragma once

#include "ui/BaseWindow.h"
#include "ui/RecordBinder.h"

#include <functional>

class QPushButton;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::payables {

// Edit of one payable ("Edição de Contas a Pagar"), paid or not: supplier, dates, value, amount paid,
// history, account and cash account. Leaving the window (Sair, Esc) writes the columns the user changed,
// while the title still holds the money and state it was shown with (SaveShownPayable), then tells the
// opener, which positions its list on the title again; a title paid or changed elsewhere meanwhile is not
// written, and the clerk chooses to leave without what he typed or to stay with it. An empty value, or one not above
// zero, and a date that is not valid are refused with a message, and the window stays open with what
// was typed.
//
// Opened through the action registry under its class name, the window reads the title from its owner's
// property "coddebito" and, after saving, calls the owner's invokable `payableEdited(qlonglong)` when it
// has one.
class TfrmEdicaoContPagar : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmEdicaoContPagar(qint64 coddebito, std::function<void(qint64)> edited, QWidget* parent = nullptr);
    // The registry's way: the title and the answer come from the owner (see above).
    explicit TfrmEdicaoContPagar(QWidget* owner);

    ui::RecordBinder& binder() { return binder_; }
    ui::CodeField* supplierField() const { return supplier_; }
    ui::CodeField* accountField() const { return account_; }
    bool loaded() const { return loaded_; }

    // Writes the changes; false (after the message) when something typed cannot be stored.
    bool save();
    void btnSairClick();

protected:
    bool canClose() override;

private:
    void build();
    void load();

    qint64 coddebito_ = 0;
    std::function<void(qint64)> edited_;
    ui::RecordBinder binder_;
    ui::CodeField* supplier_ = nullptr;
    ui::CodeField* account_ = nullptr;
    db::Row shown_;  // the title as the window read it
    bool loaded_ = false;
    bool saved_ = false;
};

}  // namespace tessaly::payables
