// A stored text shown in a masked box: with the mask when the mask gives it back as stored, as stored
// otherwise; left alone it counts as not edited (never refused, never rewritten); typed over, it is
// read through the mask.
#include "support/ModalKeys.h"
#include "ui/BaseWindow.h"
#include "ui/EditMask.h"
#include "ui/ShownValue.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tessaly;
using namespace tessaly::ui;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

namespace {

const EditMask kPhone(QStringLiteral("!\\(99\\)00000-0000;1;_"));
const EditMask kCpf(QStringLiteral("000.000.000-00;1;_"));

class TfrmMascaras : public BaseWindow {
public:
    TfrmMascaras() {
        auto* layout = new QVBoxLayout(workArea());
        before = new QLineEdit(workArea());
        box = new QLineEdit(workArea());
        after = new QLineEdit(workArea());
        memo = new QPlainTextEdit(workArea());
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(box), static_cast<QWidget*>(after),
                           static_cast<QWidget*>(memo)})
            layout->addWidget(w);
    }
    QLineEdit* before;
    QLineEdit* box;
    QLineEdit* after;
    QPlainTextEdit* memo;
};

}  // namespace

TEST(ShownValue, AStoredTextTheMaskCannotHoldIsShownAsStoredAndNeverRefusedUntilTyped) {
    TfrmMascaras w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    const struct {
        const char* what;
        const EditMask& mask;
        QString stored;
        QString shown;  // the box's text
        bool masked;    // the box shows it through its mask
        std::function<void()> keys;  // typed in the box after it was shown (none: passed through by Tab)
        bool edited;
        std::optional<QString> typed;  // what the box gives once edited (nullopt: refused as partial)
    } cases[] = {
        {"phone in the mask's form", kPhone, "(81)99999-4444", "(81)99999-4444", true, {}, false, {}},
        {"8-digit landline of an older installation", kPhone, "(81)3333-4444", "(81)3333-4444", false, {}, false, {}},
        {"phone without punctuation", kPhone, "8133334444", "8133334444", false, {}, false, {}},
        {"CPF without punctuation", kCpf, "52998224725", "52998224725", false, {}, false, {}},
        {"CPF with punctuation", kCpf, "529.982.247-25", "529.982.247-25", true, {}, false, {}},
        {"nothing stored", kCpf, "", "..-", true, {}, false, {}},
        {"older phone with a digit added", kPhone, "(81)3333-4444",
         "(81)3333-4444", false, [&w] { TypeKeys(&w, "5"); }, true, QStringLiteral("(81)33334-4445")},
        {"older phone cut short", kPhone, "(81)3333-4444", "(81)3333-4444", false,
         [&w] {
             for (int i = 0; i < 4; ++i) PressKey(&w, Qt::Key_Backspace);
         },
         true, std::nullopt},
        {"typed and taken back", kPhone, "8133334444", "8133334444", false,
         [&w] {
             TypeKeys(&w, "9");
             PressKey(&w, Qt::Key_Backspace);
         },
         false, {}},
        {"emptied: the mask comes back for what is typed", kCpf, "52998224725", "52998224725", false,
         [&w] {
             PressKey(&w, Qt::Key_A, Qt::ControlModifier);
             PressKey(&w, Qt::Key_Delete);
             PressKey(&w, Qt::Key_Home);
             TypeKeys(&w, "11144477735");
         },
         true, QStringLiteral("111.444.777-35")},
        {"emptied and left empty", kCpf, "52998224725", "52998224725", false,
         [&w] {
             PressKey(&w, Qt::Key_A, Qt::ControlModifier);
             PressKey(&w, Qt::Key_Delete);
         },
         true, QStringLiteral("")},
        {"half a CPF typed in the mask", kCpf, "", "..-", true,
         [&w] {
             PressKey(&w, Qt::Key_Home);
             TypeKeys(&w, "52998");
         },
         true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowMaskedText(w.box, c.mask, c.stored);
        EXPECT_EQ(w.box->text(), c.shown);
        EXPECT_EQ(!w.box->inputMask().isEmpty(), c.masked);
        // Through the box by Tab, as a clerk passing over it.
        w.before->setFocus(Qt::OtherFocusReason);
        PressKey(&w, Qt::Key_Tab);
        ASSERT_TRUE(w.box->hasFocus());
        if (c.keys) {
            PressKey(&w, Qt::Key_End);
            c.keys();
        }
        PressKey(&w, Qt::Key_Tab);
        EXPECT_TRUE(w.after->hasFocus());
        EXPECT_EQ(EditedSinceShown(w.box), c.edited) << w.box->text().toStdString();
        if (c.edited) EXPECT_EQ(MaskedTypedText(w.box, c.mask), c.typed);
    }

    // A memo shows CR LF as one line break: left alone, it is not edited.
    ShowText(w.memo, QStringLiteral("linha 1\r\nlinha 2"));
    w.memo->setFocus(Qt::OtherFocusReason);
    PressKey(&w, Qt::Key_End);
    EXPECT_FALSE(EditedSinceShown(w.memo));
    TypeKeys(&w, "!");
    EXPECT_TRUE(EditedSinceShown(w.memo));
}
