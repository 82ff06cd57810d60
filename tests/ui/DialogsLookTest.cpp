#include "db/Database.h"
#include "print/PreviewDialog.h"
#include "print/TextPage.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// The darkest pixel of a label as shown and the colour of its background.
struct Ink {
    int text = 255;
    int background = 0;
};
Ink inkOf(QWidget* label) {
    // Grabbed within its window: a label paints no background of its own.
    QWidget* window = label->window();
    const QImage image = window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size())).toImage();
    Ink ink;
    ink.background = luminance(image.pixel(1, 1));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink.text = qMin(ink.text, luminance(image.pixel(x, y)));
    return ink;
}

// Runs `look` on the modal box `open` shows, then closes the box.
void whileShown(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen = true;
        look(box);
        if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
    });
    open();
    EXPECT_TRUE(seen);
}

}  // namespace

// A window whose style sheet paints its labels white (the login) opens boxes that still read dark
// on light.
TEST(DialogsLook, BoxesReadDarkOnLightWhateverTheirOpener) {
    QDialog login;
    login.setStyleSheet("QDialog { background: #1d3c6e; } QLabel { color: white; }");
    login.show();
    whileShown([&] { Dialogs::warn(QStringLiteral("Senha ou login errado."), Dialogs::attention(), &login); },
               [](QWidget* box) {
                   auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                   ASSERT_NE(label, nullptr);
                   EXPECT_EQ(label->text(), QStringLiteral("Senha ou login errado."));
                   const Ink ink = inkOf(label);
                   EXPECT_LT(ink.text, 100);
                   EXPECT_GT(ink.background, 180);
               });
    whileShown([&] { Dialogs::input(Dialogs::attention(), QStringLiteral("Digite a nova senha:"), {}, true, &login); },
               [](QWidget* box) {
                   QLabel* label = nullptr;
                   for (QLabel* l : box->findChildren<QLabel*>())
                       if (l->text() == QStringLiteral("Digite a nova senha:")) label = l;
                   ASSERT_NE(label, nullptr);
                   const Ink ink = inkOf(label);
                   EXPECT_LT(ink.text, 100);
                   EXPECT_GT(ink.background, 180);
               });
}

// An input box is as wide as its caption needs on the title bar, beside the window's icon and its
// buttons, also when its prompt is short ("Receber Valor Diferente" of a sales title).
TEST(DialogsLook, AnInputBoxShowsItsWholeCaption) {
    ApplyApplicationLook();
    const QString caption = QStringLiteral("Receber Valor Diferente");
    whileShown([&] { Dialogs::input(caption, QStringLiteral("Informe o valor recebido deste título:")); },
               [&](QWidget* box) {
                   QFont title = box->font();
                   title.setBold(true);
                   const int icons = 4 * 24;  // the window's icon and three buttons
                   EXPECT_GE(box->width(), QFontMetrics(title).horizontalAdvance(caption) + icons);
               });
}

// A preview taller than the screen opens inside its available area, frame included, and reads well.
TEST(DialogsLook, ThePreviewOpensInsideTheScreen) {
    ApplyApplicationLook();
    print::TextPage page(66, 96);
    page.text(1, 1, QStringLiteral("RELACAO DE ALUNOS"));
    print::PreviewDialog preview(page);
    preview.move(0, -12);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // The test screen is 800 pixels wide, narrower than the preview's buttons need: its height and
    // its place are what a 768-pixel screen shows wrong.
    const QRect area = preview.screen()->availableGeometry();
    const QRect frame = preview.frameGeometry();
    EXPECT_GE(frame.top(), area.top());
    EXPECT_LE(frame.bottom(), area.bottom());
    EXPECT_GE(frame.left(), area.left());
    auto* label = preview.findChild<QLabel*>(QStringLiteral("lblPagina"));
    ASSERT_NE(label, nullptr);
    const Ink ink = inkOf(label);
    EXPECT_LT(ink.text, 100);
    EXPECT_GT(ink.background, 180);
}

// Qt's own dialogs speak Portuguese once its translations are loaded.
TEST(DialogsLook, QtsOwnDialogsSpeakPortuguese) {
    ASSERT_TRUE(LoadQtTranslations()) << "qt6-translations-l10n is not installed";
    QFileDialog dialog(nullptr, QStringLiteral("Salvar PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList captions;
    for (QAbstractButton* b : buttons->buttons()) captions << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(captions.contains(QStringLiteral("Salvar"))) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Cancelar"))) << captions.join('|').toStdString();
}

// A box that stands for the server's words says its Portuguese sentence and keeps the words, with
// their number, behind Qt's own "Mostrar detalhes..." button: hidden until the button is pressed
// (by keys: Tab onto it, Space), then there to read and copy for support.
TEST(DialogsLook, TheServersWordsWaitBehindShowDetails) {
    ASSERT_TRUE(LoadQtTranslations()) << "qt6-translations-l10n is not installed";
    const db::DbError refused = db::DbError::fromServer(
        QStringLiteral("You have an error in your SQL syntax; check the manual near 'selec' at line 1"),
        QStringLiteral("selec 1"), QStringLiteral("1064"));
    whileShown([&] { Dialogs::dbError(refused); },
               [](QWidget* box) {
                   auto* message = qobject_cast<QMessageBox*>(box);
                   ASSERT_NE(message, nullptr);
                   EXPECT_EQ(message->text(), QStringLiteral("O servidor do banco de dados recusou esta operação (erro "
                                                             "1064). Se o erro continuar, informe o suporte."));
                   QPushButton* details = nullptr;
                   for (QPushButton* b : box->findChildren<QPushButton*>())
                       if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Mostrar detalhes...")) details = b;
                   ASSERT_NE(details, nullptr) << "no \"Mostrar detalhes...\" button";
                   auto* words = box->findChild<QTextEdit*>();
                   ASSERT_NE(words, nullptr);
                   EXPECT_FALSE(words->isVisible());
                   QApplication::setActiveWindow(box);
                   for (int tabs = 0; box->focusWidget() != details; ++tabs) {
                       ASSERT_LT(tabs, 5) << "Tab never reached the button";
                       QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Tab);
                   }
                   QTest::keyClick(details, Qt::Key_Space);
                   EXPECT_TRUE(words->isVisible());
                   EXPECT_EQ(
                       words->toPlainText().toStdString(),
                       "Erro 1064: You have an error in your SQL syntax; check the manual near 'selec' at line 1");
               });
    // A box of the program's own text has no such button.
    whileShown([] { Dialogs::error(QStringLiteral("Selecione um Registro")); },
               [](QWidget* box) {
                   EXPECT_EQ(box->findChild<QTextEdit*>(), nullptr);
                   for (QPushButton* b : box->findChildren<QPushButton*>())
                       EXPECT_FALSE(b->text().contains(QStringLiteral("detalhes"))) << b->text().toStdString();
               });
}

// A question over a list: the rows under their titles, amounts to the right, as tall as its rows up
// to half the screen (then they scroll); Enter answers "Sim", Esc "Não"; a scripted answerer reads it
// all as one text.
TEST(DialogsLook, AQuestionOverAListFitsTheScreenAndAnswersByKeys) {
    TableQuestion q;
    q.caption = QStringLiteral("Quitar Carnê Unificado");
    q.text = QStringLiteral("Confira os títulos:");
    q.headers = QStringList{QStringLiteral("LANÇAMENTO"), QStringLiteral("VALOR")};
    q.amounts = {1};
    q.footer = QStringLiteral("Total");
    q.question = QStringLiteral("Deseja baixar estes títulos?");
    for (int i = 1; i <= 200; ++i) q.rows << QStringList{QString::number(i), QStringLiteral("1.234,56")};
    EXPECT_EQ(q.plainText().split('\r').mid(2, 2),
              (QStringList{QStringLiteral("LANÇAMENTO | VALOR"), QStringLiteral("1 | 1.234,56")}));

    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->property("dialogText").toString(), Dialogs::displayText(q.plainText()));
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->sizeHint().height(), screen.height());
            EXPECT_LE(box->sizeHint().width(), screen.width());
            auto* table = box->findChild<QTableWidget*>(QStringLiteral("tableRows"));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->rowCount(), 200);
            EXPECT_TRUE(table->item(0, 1)->textAlignment() & Qt::AlignRight);
            answered = true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key(key));
        });
        EXPECT_EQ(Dialogs::ask(q), key == Qt::Key_Return);
        EXPECT_TRUE(answered);
    }

    QString shown;
    Dialogs::setAnswerer([&](const ShownDialog& d) {
        shown = d.text;
        return DialogAnswer{false, {}};
    });
    EXPECT_FALSE(Dialogs::ask(q));
    Dialogs::setAnswerer({});
    EXPECT_EQ(shown, q.plainText());
}
