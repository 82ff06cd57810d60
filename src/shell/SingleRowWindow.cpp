/*
 * Implements an editor for a table read as one row. The row is read (readStored), shown through
 * the binder, and the field values right after showing are kept in shown_. "Editar" rereads the
 * row and fills new-row values when the table has none. "Salvar" checks required fields, binder
 * values and checkRow, then inserts or updates only the columns that differ from shown_ inside a
 * transaction retried on lock conflicts. The stored row is then shown again. The flags stored_ and
 * loading_ and the rows row_ and shown_ are shared state that every step reads or resets.
 */
#include "shell/SingleRowWindow.h"

#include "ui/Dialogs.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly::shell {

namespace {

// Each command and its key pass through this check, so F2, F5, F6 or Esc cannot do what a hidden
// or disabled button cannot.
bool usableRowButton(QPushButton* b) { return b && !b->isHidden() && b->isEnabled(); }

// An absent column (invalid QVariant) and a stored NULL both count as no value.
bool isNullStored(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Tries the exact column name first, then a case-insensitive match, so a key given as "Codigo"
// still finds "codigo". No match gives an invalid QVariant.
QVariant storedValueOf(const db::Row& row, const QString& column) {
    const auto exact = row.constFind(column);
    if (exact != row.constEnd()) return exact.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

}  // namespace

SingleRowWindow::SingleRowWindow(QWidget* parent) : ui::BaseWindow(parent), binder_(this) {
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    auto makeButton = [this, bar](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, topBar());
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter typed in a field from pressing a bar button.
        b->setAutoDefault(false);
        ui::CommandButton(b);
        bar->addWidget(b);
        return b;
    };
    btnAlterar_ = makeButton("btnAlterar", QStringLiteral("&Editar [F2]"));
    btnSalvar_ = makeButton("btnSalvar", QStringLiteral("&Salvar [F5]"));
    btnCancelar_ = makeButton("btnCancelar", QStringLiteral("&Cancelar [F6]"));
    // The stretch pushes "Sair" to the right end of the bar.
    bar->addStretch(1);
    btnSair_ = makeButton("btnSair", QStringLiteral("Sair [ESC]"));
    connect(btnAlterar_, &QPushButton::clicked, this, &SingleRowWindow::btnAlterarClick);
    connect(btnSalvar_, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar_, &QPushButton::clicked, this, &SingleRowWindow::btnCancelarClick);
    connect(btnSair_, &QPushButton::clicked, this, &SingleRowWindow::btnSairClick);

    auto* work = new QVBoxLayout(workArea());
    work->setContentsMargins(4, 4, 4, 4);
    pages_ = new QTabWidget(workArea());
    pages_->setObjectName(QStringLiteral("PageControl1"));
    work->addWidget(pages_);
    // This must run after the buttons exist, because setState dereferences them. Here stateChanged
    // runs as this class's empty version, since the derived part is not built yet.
    setState(State::Browsing);
}

SingleRowWindow::~SingleRowWindow() = default;

void SingleRowWindow::setTable(const QString& table, const QString& keyColumn) {
    table_ = table;
    key_ = keyColumn;
}

void SingleRowWindow::setExitWhileEditing(bool on) {
    exitWhileEditing_ = on;
    // Reapplies the current state so the enabled state of "Sair" follows at once.
    setState(state_);
}

db::Database& SingleRowWindow::database() { return db::Database::main(); }

QFormLayout* SingleRowWindow::addPage(const QString& caption, const QString& objectName) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    if (!objectName.isEmpty()) page->setObjectName(objectName);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    scroll->setWidget(page);
    // The page grows with the scroll area, and the new tab goes after the existing ones.
    pages_->addTab(scroll, caption);
    return form;
}

ui::Field& SingleRowWindow::place(QFormLayout* form, const ui::Field& field) {
    // The binder keeps its own copy of the field, and the returned reference points to that copy.
    ui::Field& f = binder_.add(field);
    QWidget* w = f.widget();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Short values get a box of their size.
        const ui::FieldDefinition& s = f.definition();
        int chars = 0;
        // Width in characters: a mask "99/99/9999;_" gives 10 (the text before ';'). Numbers get
        // 14, and text with a limit up to 30 gets that limit. The maximum is then
        // averageCharWidth*(chars+3)+16, and longer text keeps the full width.
        if (s.kind == ui::FieldKind::Masked)
            chars = int(s.mask.section(QLatin1Char(';'), 0, 0).size());
        else if (s.kind == ui::FieldKind::Integer || s.kind == ui::FieldKind::Decimal || s.kind == ui::FieldKind::Money)
            chars = 14;
        else if (s.maxLength > 0 && s.maxLength <= 30)
            chars = s.maxLength;
        if (chars > 0) edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (chars + 3) + 16);
    }
    // Only a widget that has no parent yet goes on the form, so one the derived window placed
    // itself is not added twice.
    if (form && w && !w->parentWidget()) {
        const ui::FieldKind kind = f.definition().kind;
        if (kind == ui::FieldKind::Check || kind == ui::FieldKind::Radio)
            form->addRow(w);
        else
            form->addRow(f.definition().label, w);
    }
    // A field placed after the window started takes the current editability.
    binder_.setEditable(isEditing());
    return f;
}

QFormLayout* SingleRowWindow::addGroup(QFormLayout* form, const QString& title, const QString& objectName) {
    auto* box = new QGroupBox(title);
    if (!objectName.isEmpty()) box->setObjectName(objectName);
    auto* inner = new QFormLayout(box);
    form->addRow(box);
    return inner;
}

void SingleRowWindow::addDataControl(QWidget* widget) {
    dataControls_ << widget;
    // From here on, setState switches this widget together with the fields.
    widget->setEnabled(isEditing());
}

// ---------------------------------------------------------------- reading

void SingleRowWindow::start() {
    // showEvent runs at every show and btnAlterarClick also calls start, so this guard makes the
    // row read only once.
    if (started_) return;
    started_ = true;
    try {
        // A lookup failure is shown, but the row is still read.
        binder_.refreshLookups();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reload();
    pages_->setCurrentIndex(0);
}

QWidget* SingleRowWindow::restingFocus() {
    if (QWidget* box = ui::FirstBox(this, true)) return box;
    if (btnAlterar_ && btnAlterar_->isVisibleTo(this) && btnAlterar_->isEnabled()) return btnAlterar_;
    return ui::BaseWindow::restingFocus();
}

void SingleRowWindow::showEvent(QShowEvent* event) {
    // The row is read before the base class shows the window, then the resting focus is placed.
    start();
    ui::BaseWindow::showEvent(event);
    restAtOpening();
}

bool SingleRowWindow::readStored(db::Row* row) {
    QString sql = QStringLiteral("SELECT * FROM ") + db::Identifier(table_);
    db::Params params;
    // Three queries are possible. With no key, any one row is read. With a stored row whose key is
    // not null, that row is read by key. Otherwise the row with the lowest key is read.
    if (key_.isEmpty()) {
        sql += QStringLiteral(" LIMIT 1");
    } else {
        const QVariant key = storedValueOf(row_, key_);
        if (stored_ && !isNullStored(key)) {
            sql += QStringLiteral(" WHERE ") + db::Identifier(key_) + QStringLiteral(" = :chave");
            params.insert(QStringLiteral("chave"), key);
        } else {
            sql += QStringLiteral(" ORDER BY ") + db::Identifier(key_) + QStringLiteral(" LIMIT 1");
        }
    }
    std::optional<db::Row> found = database().first(sql, params);
    // This fallback runs only after a lookup by key found nothing.
    if (!found && !key_.isEmpty() && !params.isEmpty()) {
        // The row was removed meanwhile: the first one is the company again.
        found = database().first(QStringLiteral("SELECT * FROM ") + db::Identifier(table_) +
                                 QStringLiteral(" ORDER BY ") + db::Identifier(key_) + QStringLiteral(" LIMIT 1"));
    }
    // An empty table gives false and leaves *row untouched.
    if (!found) return false;
    *row = *found;
    return true;
}

void SingleRowWindow::reload() {
    db::Row row;
    bool found = false;
    try {
        found = readStored(&row);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    row_ = found ? row : db::Row{};
    stored_ = found;
    setState(State::Browsing);
    showRow(row_);
}

void SingleRowWindow::showRow(const db::Row& row) {
    // loading_ stays true only while the binder loads, so isLoadingRow lets field handlers ignore
    // these changes. clearMarks drops earlier missing-field marks.
    loading_ = true;
    binder_.clearMarks();
    binder_.load(row);
    loading_ = false;
    rememberShown();
    rowShown(row);
}

void SingleRowWindow::rememberShown() {
    // What the fields read right after showing the row: a field reads differently from it only
    // when the user changed it.
    shown_.clear();
    // When a field cannot be read, shown_ stays empty, so hasChanges counts every field as changed
    // and a save writes them all.
    if (!binder_.read(shown_)) shown_.clear();
}

bool SingleRowWindow::hasChanges() const {
    // A new row always counts as changed, and so does a field that cannot be read. Values are
    // compared with SameStoredValue.
    if (!isEditing()) return false;
    if (!stored_) return true;
    db::Row values;
    if (!binder_.read(values)) return true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (!shown_.contains(it.key()) || !ui::SameStoredValue(it.value(), shown_.value(it.key()))) return true;
    return false;
}

// ---------------------------------------------------------------- state and commands

void SingleRowWindow::setState(State state) {
    state_ = state;
    const bool editing = state == State::Editing;
    btnAlterar_->setEnabled(!editing);
    btnSalvar_->setEnabled(editing);
    btnCancelar_->setEnabled(editing);
    // "Sair" stays enabled while editing only when setExitWhileEditing(true) was called.
    btnSair_->setEnabled(!editing || exitWhileEditing_);
    binder_.setEditable(editing);
    for (QWidget* w : dataControls_) w->setEnabled(editing);
    // This runs last, so overrides see the final enabled state of the buttons and fields.
    stateChanged();
}

void SingleRowWindow::btnAlterarClick() {
    // Pressing F2 before the window was ever shown still reads the row once first.
    start();
    if (!usableRowButton(btnAlterar_)) return;
    try {
        binder_.refreshLookups();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The row as it is now: another workstation may have saved since it was shown.
    reload();
    // With no stored row, the fields get newRowValues through loadNew and rowShown gets an empty
    // row. rememberShown records them, though hasChanges treats a new row as changed anyway.
    if (!stored_) {
        db::Row values;
        newRowValues(values);
        loading_ = true;
        binder_.loadNew(values);
        loading_ = false;
        rememberShown();
        rowShown(row_);
    }
    pages_->setCurrentIndex(0);
    setState(State::Editing);
    // Focus goes to the first enabled, focusable, non-read-only field in binder order.
    for (int i = 0; i < binder_.count(); ++i) {
        QWidget* w = binder_.at(i).widget();
        if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !binder_.at(i).definition().readOnly) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

bool SingleRowWindow::btnSalvarClick() {
    if (!usableRowButton(btnSalvar_)) return false;
    // Checks run in this order: required fields, then the binder's own reading (format problems),
    // then checkRow. Nothing is written unless all three pass.
    binder_.clearMarks();
    const QList<const ui::Field*> missing = binder_.missingRequired();
    if (!missing.isEmpty()) {
        binder_.markMissing(missing);
        ui::Dialogs::info(QStringLiteral("Existem campos que faltam ser preenchidos, por favor, verique"),
                          ui::Dialogs::attention(), this);
        if (QWidget* w = missing.first()->widget()) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    db::Row values;
    ui::RecordBinder::Problem problem;
    if (!binder_.read(values, &problem)) {
        ui::Dialogs::warn(problem.message, ui::Dialogs::attention(), this);
        if (problem.field && problem.field->widget()) problem.field->widget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Captured before the write, since stored_ is changed after it.
    const bool isNew = !stored_;
    if (!checkRow(values, isNew)) return false;

    QVariant newKey;
    bool insertedAgain = false;  // the row was removed meanwhile and the edit became it again
    try {
        db::Database& db = database();
        // Given up on a lock conflict, the save runs again from the start with what was typed.
        db::RetryOnLockConflict(db, [&] {
            // The lambda may run again after a lock conflict, so the results of an earlier attempt
            // are reset first.
            newKey = QVariant();
            insertedAgain = false;
            db::Transaction transaction(db);
            // Columns left empty take their defaults.
            auto insertRow = [&]() {
                db::Row insert;
                for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                    if (!isNullStored(it.value()) &&
                        (key_.isEmpty() || it.key().compare(key_, Qt::CaseInsensitive) != 0))
                        insert.insert(it.key(), it.value());
                const qint64 id = ui::InsertRow(db, table_, insert);
                if (!key_.isEmpty()) newKey = id;
            };
            if (isNew) {
                insertRow();
            } else {
                // Only columns differing from shown_ are written. For example, if the user changed
                // only maximanota, only that column is updated, and another workstation's change
                // to other columns stays.
                db::Row changed;
                for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                    if (!shown_.contains(it.key()) || !ui::SameStoredValue(it.value(), shown_.value(it.key())))
                        changed.insert(it.key(), it.value());
                // With nothing changed no statement runs, but the transaction still commits and
                // the row is read again.
                if (!changed.isEmpty()) {
                    int affected = 0;
                    QString where;
                    db::Params whereParams;
                    if (!key_.isEmpty()) {
                        affected = ui::UpdateRow(db, table_, key_, storedValueOf(row_, key_), changed);
                        where = QStringLiteral(" WHERE ") + db::Identifier(key_) + QStringLiteral(" = :chave");
                        whereParams.insert(QStringLiteral("chave"), storedValueOf(row_, key_));
                    } else {
                        QStringList sets;
                        db::Params params;
                        int i = 0;
                        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it, ++i) {
                            const QString name = QStringLiteral("v%1").arg(i);
                            sets << db::Identifier(it.key()) + QStringLiteral(" = :") + name;
                            params.insert(name, it.value());
                        }
                        affected = db.execAffected(QStringLiteral("UPDATE ") + db::Identifier(table_) +
                                                       QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                                                       QStringLiteral(" LIMIT 1"),
                                                   params);
                    }
                    // The row was removed meanwhile (the update found nothing): the edit becomes the row
                    // again rather than being lost.
                    if (affected == 0 &&
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Identifier(table_) + where, whereParams)
                                .toInt() == 0) {
                        insertRow();
                        insertedAgain = true;
                    }
                }
            }
            transaction.commit();
        });
    } catch (const db::DbError& e) {
        // Nothing typed is lost: the window stays editing.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // With a key, the reinserted row gets newKey below, so reload reads it by its new id. Without
    // a key, reload reads the only row anyway.
    if (insertedAgain && !key_.isEmpty()) stored_ = false;
    if (!key_.isEmpty() && newKey.isValid()) {
        row_.insert(key_, newKey);
        stored_ = true;
    }
    // Showing the stored row brings back values set by the server and returns to Browsing before
    // afterSave runs.
    reload();
    afterSave(isNew);
    return true;
}

void SingleRowWindow::btnCancelarClick() {
    if (!usableRowButton(btnCancelar_)) return;
    // Discards what was typed by reading the stored row again. This also returns to Browsing.
    reload();
}

void SingleRowWindow::btnSairClick() {
    if (!usableRowButton(btnSair_)) return;
    close();
}

bool SingleRowWindow::canClose() {
    // While editing, closing is refused unless setExitWhileEditing was set. With it set, the user
    // is asked only when hasChanges is true, and the default answer is no.
    if (!isEditing()) return true;
    if (!exitWhileEditing_) return false;
    if (hasChanges() && !ui::Dialogs::ask(QStringLiteral("Existem alterações que não foram salvas. Deseja sair sem "
                                                         "salvá-las?"),
                                          ui::Dialogs::question(), this, false))
        return false;
    // Leaves editing before the window closes.
    setState(State::Browsing);
    return true;
}

bool SingleRowWindow::handleKey(QKeyEvent* event) {
    // The keypad modifier is ignored so keypad keys count. Any other modifier (Shift+F2) passes
    // the key on.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    switch (event->key()) {
        case Qt::Key_F2:
            // With function keys off, false lets the key go elsewhere.
            if (!functionKeys_) return false;
            btnAlterarClick();
            return true;
        case Qt::Key_F5:
            if (!functionKeys_) return false;
            btnSalvarClick();
            return true;
        case Qt::Key_F6:
            if (!functionKeys_) return false;
            btnCancelarClick();
            return true;
        case Qt::Key_Escape:
            // Esc is always consumed, even when "Sair" is disabled and nothing happens.
            btnSairClick();
            return true;
        default:
            return false;
    }
}

}  // namespace tessaly::shell
