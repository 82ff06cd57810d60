#include "ui/ShownValue.h"

#include "ui/EditMask.h"
#include "ui/LeaveCheck.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

namespace tessaly::ui {

namespace {

const char* const kShownText = "tessalyShownText";
// The Qt input mask of a box that shows a stored text without it, to put back when the box is emptied.
const char* const kMaskHeldBack = "tessalyMaskHeldBack";
const char* const kWatchesEmptying = "tessalyWatchesEmptying";

bool editedSince(const QWidget* box, const QString& text) {
    const QVariant shown = box->property(kShownText);
    return !shown.isValid() || shown.toString() != text;
}

}  // namespace

void MarkShown(QLineEdit* edit) { edit->setProperty(kShownText, edit->text()); }

void MarkShown(QPlainTextEdit* edit) { edit->setProperty(kShownText, edit->toPlainText()); }

void ShowText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    MarkShown(edit);
}

void ShowText(QPlainTextEdit* edit, const QString& text) {
    edit->setPlainText(text);
    MarkShown(edit);
}

bool EditedSinceShown(const QLineEdit* edit) { return editedSince(edit, edit->text()); }

bool EditedSinceShown(const QPlainTextEdit* edit) { return editedSince(edit, edit->toPlainText()); }

namespace {

// Watches a box that shows what a refusal put in it, until the user types or leaves it.
class RefusedShown : public QObject {
public:
    RefusedShown(QLineEdit* box, const QString& meanwhile) : QObject(box), box_(box), meanwhile_(meanwhile) {
        setObjectName(QString::fromLatin1(kName));
        box->installEventFilter(this);
        QObject::connect(box, &QLineEdit::textEdited, this, [this] { done(); });
    }

    static constexpr const char* kName = "tessalyRefusedShown";
    // The one watching `box`, if any (the class has no meta-object of its own: found by its name).
    static RefusedShown* of(QLineEdit* box) {
        for (QObject* child : box->children())
            if (child->objectName() == QLatin1String(kName))
                if (auto* watcher = dynamic_cast<RefusedShown*>(child)) return watcher;
        return nullptr;
    }

    void done() {
        box_->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && LeftByUser(event)) {
            const QVariant shown = box_->property(kShownText);
            if (box_->text() == meanwhile_ && shown.isValid()) box_->setText(shown.toString());
            done();
        }
        return false;
    }

private:
    QLineEdit* box_;
    const QString meanwhile_;
};

}  // namespace

void ShowRefused(QLineEdit* box, const QString& meanwhile) {
    if (RefusedShown* earlier = RefusedShown::of(box)) earlier->done();
    box->setText(meanwhile);
    new RefusedShown(box, meanwhile);
    TakeFocusBack(box);
}

void ShowMaskedText(QLineEdit* edit, const EditMask& mask, const QString& text) {
    edit->setProperty(kMaskHeldBack, QVariant());
    if (mask.isEmpty()) {
        ShowText(edit, text);
        return;
    }
    if (edit->inputMask() != mask.inputMask()) edit->setInputMask(mask.inputMask());
    edit->setText(text);
    // Fits: every place the mask requires is filled and the mask gives back the very text stored
    // (nothing at all for an empty one).
    const bool fits = text.isEmpty() || (mask.fill(edit->displayText()) == EditMask::Fill::Complete &&
                                         mask.stored(edit->displayText()) == text);
    if (!fits) {
        edit->setInputMask(QString());
        edit->setText(text);
        edit->setProperty(kMaskHeldBack, mask.inputMask());
        if (!edit->property(kWatchesEmptying).toBool()) {
            edit->setProperty(kWatchesEmptying, true);
            // Emptied by the user, the box takes its mask again for what is typed next.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& now) {
                const QString held = edit->property(kMaskHeldBack).toString();
                if (!now.isEmpty() || held.isEmpty()) return;
                edit->setProperty(kMaskHeldBack, QVariant());
                edit->setInputMask(held);
            });
        }
    }
    MarkShown(edit);
}

std::optional<QString> MaskedTypedText(const QLineEdit* edit, const EditMask& mask) {
    if (mask.isEmpty()) return edit->text();
    QString display = edit->displayText();
    if (edit->inputMask().isEmpty()) {
        // A stored text shown without the mask, then edited: its letters and digits read as if typed
        // into the mask (the mask puts its own punctuation between them).
        QString typed;
        for (const QChar c : edit->text())
            if (c.isLetterOrNumber()) typed += c;
        if (typed.isEmpty()) return QStringLiteral("");
        QLineEdit scratch;
        scratch.setInputMask(mask.inputMask());
        scratch.setText(typed);
        display = scratch.displayText();
    }
    switch (mask.fill(display)) {
        case EditMask::Fill::Empty:
            return QStringLiteral("");
        case EditMask::Fill::Partial:
            return std::nullopt;
        case EditMask::Fill::Complete:
            break;
    }
    return mask.stored(display);
}

}  // namespace tessaly::ui
