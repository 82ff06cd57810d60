#pragma once

#include "ui/BaseWindow.h"
#include "ui/ListQuery.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {

class QueryModel;

// A search window: a search box, a list and "Sair". The list follows the box's text (FollowedSearch):
// a change typed by hand runs the list's statement again, a burst of keys runs it once for its whole
// text; a double click or Enter on a row chooses it: the window calls its callback with the row, then
// closes. "Sair" (or Esc) closes without a choice.
//
// The list must name what it reads (`list.from` or `list.build`): a definition without it runs
// nothing and tells UnreadableListMessage(). A list the server cannot read tells it in Portuguese
// (UnreadableListMessage(e), or the toolkit's words for a lost connection or a lock), once until the
// list reads again; the server's own text stays in the box's details, for support.
struct PickerDefinition {
    QString title;          // window caption, "Procura de Aluno"
    QString searchCaption;  // "Digite o nome do Aluno:"
    ListQuery list;         // columns, source, search columns (pickers mostly look at the start)
    QString keyColumn;      // the column a code field takes back (result name)
    bool upper = true;      // search typed in upper case
};

class Picker : public BaseWindow {
    Q_OBJECT
public:
    explicit Picker(const PickerDefinition& definition, QWidget* parent = nullptr);
    ~Picker() override;

    // Called with the chosen row before the window closes.
    void onChosen(std::function<void(const db::Row&)> callback) { callback_ = std::move(callback); }

    // Shows the window modally; the chosen row, or nothing after "Sair".
    std::optional<db::Row> choose();
    static std::optional<db::Row> pick(const PickerDefinition& definition, QWidget* parent = nullptr);

    const PickerDefinition& definition() const { return spec_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QTableView* view() const { return view_; }
    QueryModel* model() const { return model_; }
    QPushButton* exitButton() const { return exitButton_; }

    // Runs the list for a text (the box's change does this).
    void search(const QString& text);
    // Chooses the current row of the list (double click, Enter). False when the list is empty.
    bool chooseCurrent();
    // Chooses a row of the list by its number.
    bool chooseRow(int row);
    std::optional<db::Row> chosen() const { return chosen_; }
    // Whether the last search could not read the list (the box then told the user).
    bool unreadable() const { return unreadable_; }

    // "Não foi possível ler esta lista. ..." (a list that names no table)
    static QString UnreadableListMessage();
    // The same for a list the server refused, with the refusal's number ("... lista (erro 1146). ..."),
    // or the toolkit's words for a lost connection or a lock.
    static QString UnreadableListMessage(const db::DbError& e);

protected:
    bool handleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Tells once that the list cannot be read (the server's words in the box's details); the keys
    // typed after it search again quietly.
    void tellUnreadable(const QString& message, const QString& details);

    PickerDefinition spec_;
    std::function<void(const db::Row&)> callback_;
    std::optional<db::Row> chosen_;
    bool loaded_ = false;
    bool unreadable_ = false;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QTableView* view_ = nullptr;
    QueryModel* model_ = nullptr;
    QPushButton* exitButton_ = nullptr;
};

}  // namespace tessaly::ui
