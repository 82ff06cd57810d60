/*
 * Runs a browse-and-edit window over one table: a list page with a search box and a grid, and a
 * detail page whose fields are shown and read through the RecordBinder. The six buttons and their
 * function keys move the window between Browsing, Inserting and Editing, and setState turns
 * buttons, fields and extra data controls on or off to match. setTable, setList and addField
 * configure the window before start(), which runs once, on the first show or the first New. Save
 * checks required fields, reads the values, asks checkRow, then inserts or updates only the
 * changed columns in a transaction retried on lock conflicts, and reads the stored row back. The
 * virtual hooks (newRowValues, checkRow, canEdit, canDelete, discardNewRow, deleteRow, rowShown,
 * afterSave, stateChanged) are called at fixed points of these commands.
 */
#include "ui/RegistryWindow.h"

#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::ui {

namespace {
// Removes every key equal to `column` ignoring letter case, so "CodCli" and "codcli" both go.
// erase hands back the iterator after the removed entry, which is why only the else branch
// advances.
void removeColumn(db::Row& row, const QString& column) {
    for (auto i = row.begin(); i != row.end();) {
        if (i.key().compare(column, Qt::CaseInsensitive) == 0)
            i = row.erase(i);
        else
            ++i;
    }
}
}  // namespace

// buildLayout must run before setState, because setState enables and disables the buttons that
// buildLayout creates.
RegistryWindow::RegistryWindow(QWidget* parent) : BaseWindow(parent), binder_(this) {
    buildLayout();
    setState(State::Browsing);
}

RegistryWindow::~RegistryWindow() = default;

void RegistryWindow::buildLayout() {
    buttonBar_ = new QHBoxLayout(topBar());
    buttonBar_->setContentsMargins(4, 4, 4, 4);
    struct KeyRow {
        const char* name;
        QString caption;
    };
    // The index of each entry is the index the rest of the window reads through int(Button::...):
    // 0 New, 1 Edit, 2 Save, 3 Cancel, 4 Delete, 5 Exit. Reordering this table changes which
    // command each button runs.
    const KeyRow specs[6] = {
        {"btnNovo", QStringLiteral("Novo [F1]")},       {"btnAlterar", QStringLiteral("Editar [F2]")},
        {"btnSalvar", QStringLiteral("Salvar [F5]")},   {"btnCancelar", QStringLiteral("Cancelar [F6]")},
        {"btnExcluir", QStringLiteral("Excluir [F8]")}, {"btnSair", QStringLiteral("Sair [ESC]")},
    };
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(specs[i].caption, topBar());
        b->setObjectName(QString::fromLatin1(specs[i].name));
        b->setAutoDefault(false);
        CommandButton(b);
        buttons_[i] = b;
        // The stretch goes in before the sixth button only, so Exit sits alone at the right end of
        // the bar.
        if (i == 5) buttonBar_->addStretch(1);
        buttonBar_->addWidget(b);
    }
    connect(buttons_[0], &QPushButton::clicked, this, &RegistryWindow::btnNovoClick);
    connect(buttons_[1], &QPushButton::clicked, this, &RegistryWindow::btnAlterarClick);
    // A lambda, because btnSalvarClick returns whether the save went through; a click has no use
    // for that result.
    connect(buttons_[2], &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(buttons_[3], &QPushButton::clicked, this, &RegistryWindow::btnCancelarClick);
    connect(buttons_[4], &QPushButton::clicked, this, &RegistryWindow::btnExcluirClick);
    connect(buttons_[5], &QPushButton::clicked, this, &RegistryWindow::btnSairClick);

    auto* work = new QVBoxLayout(workArea());
    work->setContentsMargins(4, 4, 4, 4);
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    work->addWidget(tabs_);

    listPage_ = new QWidget;
    listPage_->setObjectName(QStringLiteral("tbsListagem"));
    auto* listLayout = new QVBoxLayout(listPage_);
    searchLabel_ = new QLabel(QStringLiteral("Digite o texto que deseja procurar:"), listPage_);
    searchEdit_ = new QLineEdit(listPage_);
    searchEdit_->setObjectName(QStringLiteral("edtLocalizar"));
    listView_ = new QTableView(listPage_);
    setSearchBox(searchEdit_, listView_);
    listView_->setObjectName(QStringLiteral("DBGrid1"));
    SetupGrid(listView_);
    listModel_ = new QueryModel(this);
    listView_->setModel(listModel_);
    listLayout->addWidget(searchLabel_);
    listLayout->addWidget(searchEdit_);
    listLayout->addWidget(listView_, 1);

    detailPage_ = new QWidget;
    detailPage_->setObjectName(QStringLiteral("tbsDetalhes"));
    auto* detailLayout = new QVBoxLayout(detailPage_);
    auto* formHost = new QWidget(detailPage_);
    // Fields added without a parent widget are laid out in this form by addField.
    detailForm_ = new QFormLayout(formHost);
    detailForm_->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(formHost);
    detailLayout->addStretch(1);

    tabs_->addTab(listPage_, QStringLiteral("Listagem"));
    tabs_->addTab(detailPage_, QStringLiteral("Detalhes"));

    TypeInUpperCase(searchEdit_);
    // The list follows the text, not each key: a burst typed at once is read once, for its whole text.
    FollowText(searchEdit_, [this] {
        // Nothing is queried before start(), so text set while the window is being configured does
        // not run the list statement early.
        if (started_) refreshList();
    });
    connect(listView_, &QTableView::doubleClicked, this, [this] { listActivated(); });
}

// ---------------------------------------------------------------- configuration

void RegistryWindow::setTable(const QString& table, const QString& keyColumn, bool autoIncrementKey) {
    table_ = table;
    key_ = keyColumn;
    autoKey_ = autoIncrementKey;
    // A `from` set earlier (a join, for instance) is kept; only an empty one defaults to the
    // quoted table name.
    if (list_.from.isEmpty()) list_.from = db::Identifier(table);
}

void RegistryWindow::setList(const QList<ListColumn>& columns, const QStringList& searchColumns, SearchMatch match) {
    list_.columns = columns;
    list_.searchColumns = searchColumns;
    list_.match = match;
    // With no order given, the list is sorted by the first search column.
    if (list_.orderBy.isEmpty() && !searchColumns.isEmpty()) list_.orderBy = searchColumns.first();
}

void RegistryWindow::setSearchCaption(const QString& caption) { searchLabel_->setText(caption); }

void RegistryWindow::useAccelerators() {
    for (Button b : {Button::New, Button::Edit, Button::Save, Button::Cancel}) {
        QPushButton* button = buttons_[int(b)];
        // The '&' makes the caption's first letter an Alt accelerator. The startsWith test keeps a
        // second call from adding another '&'. Delete and Exit are never given one.
        if (!button->text().startsWith(QLatin1Char('&'))) button->setText(QLatin1Char('&') + button->text());
    }
}

void RegistryWindow::setSearchUpper(bool on) { SetLetterCase(searchEdit_, on ? LetterCase::Upper : LetterCase::AsTyped); }

Field& RegistryWindow::addField(const Field& field) {
    Field& f = binder_.add(field);
    QWidget* w = f.widget();
    // Only a widget the binder created (it has no parent yet) is placed in the form. A widget from
    // a designed screen keeps its own place.
    if (w && !w->parentWidget()) {
        const FieldKind kind = f.definition().kind;
        // A check box or a radio group is added as a whole row with no separate label column.
        if (kind == FieldKind::Check || kind == FieldKind::Radio)
            detailForm_->addRow(w);
        else
            detailForm_->addRow(f.definition().label, w);
    }
    // A field added while a row is being edited becomes editable at once, in step with setState.
    binder_.setEditable(isEditing());
    return f;
}

void RegistryWindow::addDataControl(QWidget* widget) {
    dataControls_ << widget;
    // Extra controls are enabled only while inserting or editing; setState switches them from then
    // on.
    widget->setEnabled(isEditing());
}

QPushButton* RegistryWindow::button(Button which) const { return buttons_[int(which)]; }

db::Database& RegistryWindow::database() { return db::Database::main(); }

// The key is looked up in the shown row without letter case. It is invalid when no row is shown.
QVariant RegistryWindow::currentKey() const { return RowValue(row_, key_); }

// ---------------------------------------------------------------- start and list

void RegistryWindow::start() {
    // Guarded by started_, so the showEvent call and the New call run this body once only.
    if (started_) return;
    started_ = true;
    if (list_.from.isEmpty() && !table_.isEmpty()) list_.from = db::Identifier(table_);
    bool hasKey = false;
    for (const ListColumn& c : list_.columns)
        if (ResultName(c.field).compare(key_, Qt::CaseInsensitive) == 0) hasKey = true;
    // The key column is appended to the list when the list lacks it, because listActivated and
    // start read each row's key from the list model.
    if (!hasKey && !key_.isEmpty()) list_.columns.append(ListColumn{key_, key_, ColumnFormat::Text, {}, true});
    try {
        binder_.refreshLookups();
    } catch (const db::DbError& e) {
        // A failure to load the lookup lists is reported, and the window still opens with its
        // list.
        Dialogs::dbError(e, this);
    }
    refreshList();
    tabs_->setCurrentWidget(startOnDetails_ ? detailPage_ : listPage_);
    showEmpty();
    setState(State::Browsing);
    // Passes choose = false, so rowChosen_ is not set and Edit stays disabled until the user picks
    // a row.
    if (startOnFirstRow_ && listModel_->rowCount() > 0) loadRow(listModel_->value(0, ResultName(key_)), false);
}

void RegistryWindow::showEvent(QShowEvent* event) {
    // start() comes before the base showEvent, so the list is filled by the time the window first
    // appears.
    start();
    BaseWindow::showEvent(event);
    restAtOpening();
}

void RegistryWindow::refreshList() {
    // With neither a table, a `from` nor a build function, there is nothing to list.
    if (list_.from.isEmpty() && !list_.build) return;
    const auto [sql, params] = list_.statement(searchEdit_->text());
    try {
        listModel_->load(sql, params);
        ApplyColumns(listView_, listModel_, list_.columns);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
}

void RegistryWindow::listActivated() {
    // A double click while editing would drop what was typed, so it is ignored here (loadRow
    // refuses too).
    if (isEditing()) return;
    const QModelIndex index = listView_->currentIndex();
    if (!index.isValid()) return;
    const QVariant key = listModel_->value(index.row(), ResultName(key_));
    if (key.isValid()) loadRow(key);
}

std::optional<db::Row> RegistryWindow::readRow(const QVariant& key) {
    // A statement set in rowSql_ replaces the default select and must take the key as the :key
    // parameter.
    const QString sql = rowSql_.isEmpty()
                            ? QStringLiteral("SELECT * FROM ") + db::Identifier(table_) + QStringLiteral(" WHERE ") +
                                  db::Identifier(key_) + QStringLiteral(" = :key")
                            : rowSql_;
    return database().first(sql, {{QStringLiteral("key"), key}});
}

bool RegistryWindow::loadRow(const QVariant& key, bool choose) {
    // Returns false while inserting or editing, on a database error, and when the key no longer
    // has a row, for instance one deleted since the list was read.
    if (isEditing()) return false;
    std::optional<db::Row> row;
    try {
        row = readRow(key);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return false;
    }
    if (!row) {
        Dialogs::warn(texts_.rowGone, Dialogs::attention(), this);
        return false;
    }
    binder_.clearMarks();
    tabs_->setCurrentWidget(detailPage_);
    // Only a row the user picked marks rowChosen_, and Edit is enabled only for such a row.
    if (choose) rowChosen_ = true;
    showRow(*row);
    return true;
}

void RegistryWindow::showRow(const db::Row& row) {
    row_ = row;
    hasRow_ = true;
    stored_ = true;
    // The binder remembers this row as its baseline, so a later save updates only the columns
    // changed from it.
    binder_.load(row_);
    // Going through setState recomputes the buttons for the new hasRow_ and stored_.
    setState(State::Browsing);
    rowShown(row_);
}

void RegistryWindow::showStored(const QVariant& key) {
    std::optional<db::Row> row;
    try {
        row = readRow(key);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    // A row gone since the save or the cancel leaves the window empty and browsing.
    if (row) {
        showRow(*row);
    } else {
        showEmpty();
        setState(State::Browsing);
    }
}

void RegistryWindow::showEmpty() {
    // The state is left as it is; each caller sets it after clearing.
    row_.clear();
    hasRow_ = false;
    stored_ = false;
    binder_.clearMarks();
    binder_.clear();
    rowShown(row_);
}

// ---------------------------------------------------------------- state

void RegistryWindow::setState(State state) {
    state_ = state;
    const bool editing = state != State::Browsing;
    buttons_[int(Button::New)]->setEnabled(!editing);
    // Edit needs a shown row that exists in the table and was picked by the user.
    buttons_[int(Button::Edit)]->setEnabled(!editing && hasRow_ && stored_ && rowChosen_);
    buttons_[int(Button::Save)]->setEnabled(editing);
    buttons_[int(Button::Cancel)]->setEnabled(editing);
    bool canDeleteNow = false;
    // Example: while inserting, state is neither Editing nor Browsing, so Delete stays disabled
    // under every DeleteWhen.
    switch (deleteWhen_) {
        case DeleteWhen::Editing:
            canDeleteNow = state == State::Editing;
            break;
        case DeleteWhen::RowShown:
            canDeleteNow = state == State::Editing || (!editing && hasRow_ && stored_);
            break;
        case DeleteWhen::Never:
            break;
    }
    buttons_[int(Button::Delete)]->setEnabled(canDeleteNow);
    buttons_[int(Button::Exit)]->setEnabled(!editing);
    binder_.setEditable(editing);
    for (QWidget* w : dataControls_) w->setEnabled(editing);
    stateChanged();
}

void RegistryWindow::focusFirstField() {
    for (int i = 0; i < binder_.count(); ++i) {
        const Field& f = binder_.at(i);
        QWidget* w = f.widget();
        // Read-only fields and fields without a widget never take the first focus.
        if (f.definition().readOnly || !w) continue;
        // A code field takes the focus through its box.
        while (w->focusProxy()) w = w->focusProxy();
        if (!w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// ---------------------------------------------------------------- commands

namespace {
// Hidden or disabled buttons do nothing, so a function key or a direct call cannot run a command
// the current state forbids.
bool usable(QPushButton* b) { return b && !b->isHidden() && b->isEnabled(); }
}  // namespace

void RegistryWindow::btnNovoClick() {
    // start() runs first, so New works even when called before the window was ever shown.
    start();
    if (!usable(buttons_[int(Button::New)])) return;
    try {
        binder_.refreshLookups();
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    db::Row extra;
    newRowValues(extra);
    binder_.clearMarks();
    // InsertAtNew writes the row at once and shows it as the table stores it. stored_ is then
    // true, so Save updates only the changed columns and Cancel discards the row.
    if (insertStyle_ == InsertStyle::InsertAtNew) {
        db::Row values;
        for (int i = 0; i < binder_.count(); ++i) {
            const Field& f = binder_.at(i);
            if (f.definition().initial.isValid() && !f.definition().readOnly) values.insert(f.column(), f.definition().initial);
        }
        // extra is inserted after the initial values and wins: an initial status "A" with extra
        // status "B" inserts "B".
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) values.insert(it.key(), it.value());
        std::optional<db::Row> row;
        try {
            QVariant key;
            if (autoKey_) {
                // A generated key is left to the table; InsertRow's result is the key that is read
                // back.
                removeColumn(values, key_);
                key = InsertRow(database(), table_, values);
            } else {
                InsertRow(database(), table_, values);
                // Without a generated key, the key must be among the initial or extra values, or
                // the row cannot be read back.
                key = RowValue(values, key_);
            }
            row = readRow(key);
        } catch (const db::DbError& e) {
            Dialogs::dbError(e, this);
            return;
        }
        if (!row) {
            Dialogs::warn(texts_.rowGone, Dialogs::attention(), this);
            return;
        }
        row_ = *row;
        stored_ = true;
        hasRow_ = true;
        binder_.load(row_);
    } else {
        row_.clear();
        stored_ = false;
        hasRow_ = true;
        // stored_ false makes Save insert the row and makes setState keep Edit disabled.
        binder_.loadNew(extra);
    }
    tabs_->setCurrentWidget(detailPage_);
    setState(State::Inserting);
    focusFirstField();
}

void RegistryWindow::btnAlterarClick() {
    if (!usable(buttons_[int(Button::Edit)])) return;
    // canEdit can refuse the row before anything changes on screen.
    if (!canEdit(row_)) return;
    try {
        // The lookup lists are read again, so rows added elsewhere since the window opened can be
        // chosen.
        binder_.refreshLookups();
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    tabs_->setCurrentWidget(detailPage_);
    setState(State::Editing);
    focusFirstField();
}

void RegistryWindow::saveRow(db::Row& values, bool isNew) {
    (void)isNew;
    if (!stored_) {
        db::Row insert = values;
        // The key is removed from both rows; the generated key then goes into `values`, where
        // btnSalvarClick looks for the saved row's key.
        if (autoKey_) {
            removeColumn(insert, key_);
            removeColumn(values, key_);
            values.insert(key_, InsertRow(database(), table_, insert));
        } else {
            InsertRow(database(), table_, insert);
        }
    } else {
        // Only the columns that differ from what the fields read when the row was shown are
        // written. Untouched stored values are left alone.
        const db::Row changed = binder_.changedValues(values);
        // False means no row has the current key, so the row was deleted after it was shown.
        if (!UpdateFoundRow(database(), table_, key_, currentKey(), changed)) throw RowDeletedMeanwhile{};
    }
}

bool RegistryWindow::btnSalvarClick() {
    if (!usable(buttons_[int(Button::Save)])) return false;
    // A code typed in the box being edited (neither the key nor the button leaves it) is looked up, quietly:
    // the checks below see whether it names anyone, and say so once.
    if (auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        focus && focus->isModified() && !focus->isReadOnly())
        if (auto* field = qobject_cast<CodeField*>(focus->parentWidget()); field && field->edit() == focus)
            field->setCode(field->code(), CodeField::Check::Quiet);
    binder_.clearMarks();
    const QList<const Field*> missing = binder_.missingRequired();
    if (!missing.isEmpty()) {
        // With markEveryRequired_ every required field is painted; otherwise only the empty ones.
        // Focus goes to the first painted field.
        const QList<const Field*> marked = markEveryRequired_ ? binder_.requiredFields() : missing;
        binder_.markMissing(marked);
        if (!texts_.required.isEmpty()) Dialogs::info(texts_.required, Dialogs::attention(), this);
        if (QWidget* w = marked.first()->widget()) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    db::Row values;
    RecordBinder::Problem problem;
    // Read-only fields are not among `values`. An unreadable amount, number or date stops the
    // save, with its message, and focuses its field.
    if (!binder_.read(values, &problem)) {
        Dialogs::warn(problem.message, Dialogs::attention(), this);
        if (problem.field && problem.field->widget()) problem.field->widget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const bool isNew = state_ == State::Inserting;
    if (!checkRow(values, isNew)) return false;
    try {
        // Given up on a lock conflict, the save runs again from the start with what was typed.
        const db::Row typed = values;
        db::RetryOnLockConflict(database(), [&] {
            values = typed;
            db::Transaction transaction(database());
            saveRow(values, isNew);
            // The commit comes only after saveRow has returned, so a throwing saveRow is never
            // committed.
            transaction.commit();
        });
    } catch (const db::DbError& e) {
        // Nothing the user typed is touched: the window stays as it was, editing.
        Dialogs::dbError(e, this);
        return false;
    } catch (const RowDeletedMeanwhile&) {
        Dialogs::warn(texts_.deletedMeanwhile, Dialogs::attention(), this);
        return false;
    }
    QVariant key = RowValue(values, key_);
    // A read-only key field is not in `values`; the row then comes back by the key of the shown
    // row.
    if (!key.isValid() || key.isNull()) key = currentKey();
    // editAfterSave_ decides whether Edit is enabled on the row shown after the save.
    rowChosen_ = editAfterSave_;
    showStored(key);
    if (refreshAfterChanges_) refreshList();
    restFocus();
    if (!texts_.saved.isEmpty()) Dialogs::info(texts_.saved, Dialogs::attention(), this);
    afterSave(values, isNew);
    return true;
}

bool RegistryWindow::confirmCancel(bool isNew) {
    (void)isNew;
    // An empty question means cancel without asking.
    if (texts_.cancelQuestion.isEmpty()) return true;
    return Dialogs::ask(texts_.cancelQuestion, Dialogs::attention(), this);
}

void RegistryWindow::btnCancelarClick() {
    if (!usable(buttons_[int(Button::Cancel)])) return;
    const bool isNew = state_ == State::Inserting;
    if (!confirmCancel(isNew)) return;
    binder_.clearMarks();
    if (isNew) {
        // Only a row that New already wrote (InsertAtNew) needs removing. A failure is reported,
        // and the window still goes back to empty browsing.
        if (insertStyle_ == InsertStyle::InsertAtNew && stored_) {
            try {
                db::RetryOnLockConflict(database(), [&] {
                    db::Transaction transaction(database());
                    discardNewRow(row_);
                    transaction.commit();
                });
            } catch (const db::DbError& e) {
                Dialogs::dbError(e, this);
            }
            if (refreshAfterChanges_) refreshList();
        }
        showEmpty();
        setState(State::Browsing);
        restFocus();
        return;
    }
    // The edits are dropped by reading the stored row again. Edit stays disabled until the row is
    // picked anew.
    rowChosen_ = false;
    showStored(currentKey());
    restFocus();
}

// Deletes by the key column's value in the given row, with the name matched without letter case.
void RegistryWindow::deleteRow(const db::Row& row) { DeleteRow(database(), table_, key_, RowValue(row, key_)); }

void RegistryWindow::btnExcluirClick() {
    if (!usable(buttons_[int(Button::Delete)])) return;
    if (!texts_.deleteQuestion.isEmpty() && !Dialogs::ask(texts_.deleteQuestion, Dialogs::attention(), this)) {
        // With declinedDeleteEnds_, answering no while editing also ends the edit by showing the
        // stored row again.
        if (declinedDeleteEnds_ && state_ == State::Editing) {
            binder_.clearMarks();
            rowChosen_ = false;
            showStored(currentKey());
        }
        return;
    }
    // canDelete is asked only after the user has confirmed.
    if (!canDelete(row_)) return;
    try {
        db::RetryOnLockConflict(database(), [&] {
            db::Transaction transaction(database());
            deleteRow(row_);
            transaction.commit();
        });
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    showEmpty();
    setState(State::Browsing);
    if (refreshAfterChanges_) refreshList();
    restFocus();
    if (!texts_.deleted.isEmpty()) Dialogs::info(texts_.deleted, Dialogs::attention(), this);
}

void RegistryWindow::btnSairClick() {
    if (!usable(buttons_[int(Button::Exit)])) return;
    close();
}

QWidget* RegistryWindow::restingFocus() {
    // Focus rests, in order: on the search box of the list page, on the first box of the current
    // page, on New or Edit when usable, else wherever the base window chooses.
    if (tabs_->currentWidget() == listPage_ && searchEdit_->isVisibleTo(this) && searchEdit_->isEnabled())
        return searchEdit_;
    if (QWidget* box = FirstBox(tabs_->currentWidget(), true)) return box;
    for (Button b : {Button::New, Button::Edit})
        if (usable(buttons_[int(b)])) return buttons_[int(b)];
    return BaseWindow::restingFocus();
}

void RegistryWindow::restFocus() {
    if (QWidget* w = restingFocus()) w->setFocus(Qt::OtherFocusReason);
}

bool RegistryWindow::handleKey(QKeyEvent* event) {
    // The keypad modifier is ignored, so keypad Enter counts as Enter; any other modifier leaves
    // the key to others.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    // Each key is its button: it acts only while the button is shown and enabled.
    static const std::pair<int, Button> keys[] = {
        {Qt::Key_F1, Button::New},    {Qt::Key_F2, Button::Edit},   {Qt::Key_F5, Button::Save},
        {Qt::Key_F6, Button::Cancel}, {Qt::Key_F8, Button::Delete}, {Qt::Key_Escape, Button::Exit},
    };
    for (const auto& [key, which] : keys) {
        if (event->key() != key) continue;
        // The key is still consumed, so it does not reach another handler.
        if (!keyButtons_.contains(which)) return true;  // not a key of this window: nothing happens
        if (QPushButton* b = button(which); usable(b)) b->click();
        return true;
    }
    // Return on the grid opens the current row, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QApplication::focusWidget() == listView_) {
        listActivated();
        return true;
    }
    return false;
}

}  // namespace tessaly::ui
