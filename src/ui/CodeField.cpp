/*
 * Builds a code box from an editable code, a "..." picker button (hidden until a factory is set)
 * and a read-only description. A code resolves through the caller's finder when one is set, else
 * through a bound statement on the main database. The event filter runs check() when the user
 * leaves the edit. check() may show the question, open the picker or run the not-found step, and a
 * picker's choice comes back through setCode with Check::Full. busy_ stops a second check while
 * one is running.
 */
#include "ui/CodeField.h"

#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/RecordBinder.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace tessaly::ui {

CodeField::CodeField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setMaximumWidth(90);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->hide();
    description_ = new QLineEdit(this);
    description_->setReadOnly(true);
    description_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    layout->addWidget(description_, 1);
    // Focusing the field focuses the code edit. The button and the description take no focus, so
    // Tab reaches only the code.
    setFocusProxy(edit_);
    setDigitsOnly(true);
    edit_->installEventFilter(this);
    connect(button_, &QToolButton::clicked, this, [this] { openPicker(); });
}

CodeField::~CodeField() = default;

void CodeField::setLookup(const QString& sql, const QString& descriptionColumn, const db::Params& params) {
    sql_ = sql;
    descriptionColumn_ = descriptionColumn;
    params_ = params;
    // A statement drops any finder set before. setFinder leaves sql_ in place, but lookup() tries
    // the finder first.
    finder_ = nullptr;
}

void CodeField::setFinder(std::function<std::optional<db::Row>(const QString&)> finder,
                          const QString& descriptionColumn) {
    finder_ = std::move(finder);
    descriptionColumn_ = descriptionColumn;
}

void CodeField::setNotFoundQuestion(const QString& text, const QString& caption) {
    question_ = text;
    questionCaption_ = caption;
}

void CodeField::setDigitsOnly(bool on) {
    // Up to 18 digits, and an empty text is allowed; an empty code becomes "0" only when check()
    // runs.
    if (on)
        edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), edit_));
    else
        edit_->setValidator(nullptr);
}

void CodeField::setPicker(const PickerDefinition& definition) {
    setPickerFactory([definition](QWidget* parent) { return std::make_unique<Picker>(definition, parent); });
}

void CodeField::setPickerFactory(std::function<std::unique_ptr<Picker>(QWidget*)> factory) {
    factory_ = std::move(factory);
    // Passing an empty function hides the button again, and hasPicker() turns false.
    button_->setVisible(bool(factory_));
}

QString CodeField::code() const { return edit_->text(); }

void CodeField::clear() {
    edit_->clear();
    description_->clear();
    row_.reset();
    emit cleared();
}

void CodeField::setReadOnly(bool on) {
    edit_->setReadOnly(on);
    button_->setEnabled(!on);
}

std::optional<db::Row> CodeField::lookup(const QString& code) {
    if (finder_) return finder_(code);
    if (sql_.isEmpty()) return std::nullopt;
    // The stored parameters are copied, so each lookup adds its own `codigo` without keeping it.
    db::Params params = params_;
    params.insert(QStringLiteral("codigo"), code);
    return db::Database::main().first(sql_, params);
}

void CodeField::setCode(const QVariant& code, Check check) {
    edit_->setText(code.isNull() ? QString() : code.toString());
    switch (check) {
        case Check::None:
            return;
        case Check::Full:
            this->check();
            return;
        case Check::Quiet:
            // When a stored row is loaded, an empty code is not looked up. A database error leaves
            // the code not found, with no dialog, no signal and no question.
            try {
                row_ = edit_->text().trimmed().isEmpty() ? std::nullopt : lookup(edit_->text().trimmed());
            } catch (const db::DbError&) {
                row_.reset();
            }
            description_->setText(row_ ? RowValue(*row_, descriptionColumn_).toString() : QString());
            return;
    }
}

bool CodeField::check() {
    if (busy_) return row_.has_value();
    busy_ = true;
    // For example, a box left blank is looked up, and shown, as "0".
    if (edit_->text().trimmed().isEmpty()) edit_->setText(QStringLiteral("0"));
    const QString code = edit_->text().trimmed();
    try {
        row_ = lookup(code);
    } catch (const db::DbError& e) {
        row_.reset();
        description_->clear();
        busy_ = false;
        // busy_ is already cleared when the error is shown. No found or notFound signal is emitted
        // for it.
        Dialogs::dbError(e, this);
        return false;
    }
    if (row_) {
        description_->setText(RowValue(*row_, descriptionColumn_).toString());
        // busy_ is cleared before found() is emitted, so a handler may run the rule again.
        busy_ = false;
        emit found(*row_);
        return true;
    }
    description_->clear();
    emit notFound(code);
    bool openList = false;
    if (!question_.isEmpty()) {
        openList = Dialogs::ask(question_, questionCaption_, this);
        if (!openList && keepFocus_) TakeFocusBack(edit_);
    }
    busy_ = false;
    // Yes opens the picker, and its choice is checked by the same rule. With No, or with no
    // picker, the not-found step runs.
    if (openList && hasPicker()) return openPicker();
    if (notFoundStep_) {
        // The step may destroy this field (its window closed). The QPointer tells whether row_ can
        // still be read.
        const QPointer<CodeField> self(this);
        notFoundStep_(code);
        return self && row_.has_value();  // the step may have chosen a code through the picker
    }
    return false;
}

bool CodeField::openPicker() {
    if (!factory_ || busy_) return false;
    std::unique_ptr<Picker> picker = factory_(window());
    if (!picker) return false;
    const QString keyColumn = picker->definition().keyColumn;
    bool chosen = false;
    // `chosen` is captured by reference, so the callback may only run while this call is still on
    // the stack.
    picker->onChosen([this, keyColumn, &chosen](const db::Row& row) {
        chosen = true;
        setCode(RowValue(row, keyColumn), Check::Full);
    });
    picker->choose();
    // True only when a row was chosen and its key was then found by the exit rule.
    return chosen && row_.has_value();
}

bool CodeField::eventFilter(QObject* watched, QEvent* event) {
    // Only the user leaving the box runs its rule: not a move the window makes itself.
    if (watched == edit_ && LeftByUser(event) && !busy_ && edit_->isEnabled() && !edit_->isReadOnly() &&
        edit_->isVisible())
        check();
    // The filter never consumes the event: the edit still gets its own leave handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tessaly::ui
