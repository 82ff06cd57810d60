#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tessaly::test {

// Types text into a widget as the keyboard would. Non-ASCII characters ("São")
// go as key events carrying their text (QTest::keyClicks aborts on them).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
}

// Replaces the text of a line edit by typing.
inline void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    TypeText(edit, text);
}

}  // namespace tessaly::test
