/*
 * Builds the search window's widgets and drives its list: the box's text becomes a statement from
 * the definition's ListQuery, the QueryModel loads it, and the grid gets the definition's columns.
 * The first search runs when the window is first shown, unless typing has already run one. A
 * failed read is told once through tellUnreadable, and again only after a search has succeeded. A
 * chosen row goes to the callback and into chosen_ for choose(), and accept() ends the modal loop.
 */
#include "ui/Picker.h"

#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::ui {

Picker::Picker(const PickerDefinition& definition, QWidget* parent) : BaseWindow(parent), spec_(definition) {
    setWindowTitle(spec_.title);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    exitButton_ = addExitButton(QStringLiteral("Sair"));

    auto* layout = new QVBoxLayout(workArea());
    searchLabel_ = new QLabel(spec_.searchCaption, workArea());
    searchEdit_ = new QLineEdit(workArea());
    searchEdit_->setObjectName(QStringLiteral("edtLocalizar"));
    view_ = new QTableView(workArea());
    setSearchBox(searchEdit_, view_);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    SetupGrid(view_);
    model_ = new QueryModel(this);
    view_->setModel(model_);
    layout->addWidget(searchLabel_);
    layout->addWidget(searchEdit_);
    layout->addWidget(view_, 1);

    connect(exitButton_, &QPushButton::clicked, this, &Picker::close);
    // A double click chooses the row clicked; chooseRow refuses a row outside the list.
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    if (spec_.upper) TypeInUpperCase(searchEdit_);
    // The list follows the text, not each key: a burst typed at once is read once, for its whole text.
    FollowText(searchEdit_, [this] { search(searchEdit_->text()); });
}

Picker::~Picker() = default;

void Picker::showEvent(QShowEvent* event) {
    // search() sets loaded_ itself, so a search already run by typing before the window is shown
    // is not run twice.
    if (!loaded_) search(searchEdit_->text());
    BaseWindow::showEvent(event);
}

// Builds the message through the overload below, with an error that is neither a lost connection
// nor a lock, so both cases share one sentence.
QString Picker::UnreadableListMessage() { return UnreadableListMessage(db::DbError(QString(), {}, {})); }

QString Picker::UnreadableListMessage(const db::DbError& e) {
    // A lost connection or a lock has the toolkit's Portuguese words; any other refusal says nothing
    // the user can act on: the number for support, and the server's words in the details.
    if (e.connectionLost() || e.lockConflict()) return Dialogs::errorText(e);
    return db::NumberedSentence(
        QStringLiteral("Não foi possível ler esta lista%1. Tente novamente; se o erro continuar, informe o suporte."),
        e);
}

void Picker::search(const QString& text) {
    loaded_ = true;
    if (!spec_.list.hasSource()) {
        // Nothing to read from: a statement without its table would only bring the server's complaint.
        qWarning("tessaly::ui: the list of \"%s\" names no table", qUtf8Printable(spec_.title));
        // The model is closed so the grid shows no rows left from an earlier search.
        model_->close();
        tellUnreadable(UnreadableListMessage(), {});
        return;
    }
    const auto [sql, params] = spec_.list.statement(text);
    try {
        model_->load(sql, params);
        ApplyColumns(view_, model_, spec_.list.columns);
        // The first row is made current so Enter chooses it at once; chooseCurrent works from the
        // current index.
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
        // Cleared only after a read that succeeded, so the next failure is told again.
        unreadable_ = false;
    } catch (const db::DbError& e) {
        tellUnreadable(UnreadableListMessage(e), db::ServerWords(e));
    }
}

void Picker::tellUnreadable(const QString& message, const QString& details) {
    // While the list stays unreadable, each further failure is skipped quietly.
    if (unreadable_) return;
    unreadable_ = true;
    Dialogs::error(message, Dialogs::attention(), this, details);
}

bool Picker::chooseRow(int row) {
    // chooseCurrent passes -1 when there is no current index, so this returns false.
    if (row < 0 || row >= model_->rowCount()) return false;
    const db::Row chosen = model_->rowAt(row);
    // Stored before the callback and accept(), so choose() can return it once exec() is over.
    chosen_ = chosen;
    if (callback_) callback_(chosen);
    accept();
    return true;
}

bool Picker::chooseCurrent() {
    const QModelIndex index = view_->currentIndex();
    return chooseRow(index.isValid() ? index.row() : -1);
}

std::optional<db::Row> Picker::choose() {
    // Reset so that closing with "Sair" returns nothing, not a row chosen on an earlier show.
    chosen_.reset();
    exec();
    return chosen_;
}

std::optional<db::Row> Picker::pick(const PickerDefinition& definition, QWidget* parent) {
    Picker picker(definition, parent);
    return picker.choose();
}

bool Picker::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // Enter chooses only while the grid has focus; anywhere else false lets the key go on to its
    // other handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == view_) {
        chooseCurrent();
        return true;
    }
    return false;
}

}  // namespace tessaly::ui
