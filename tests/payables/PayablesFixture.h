#pragma once

#include "core/Clock.h"
#include "core/Money.h"
#include "db/Database.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Picker.h"
#include "ui/RecordBinder.h"

#include <QDate>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tessaly::test {

// Empty payables tables on a shared database; today is fixed at 15/06/2025 and user 7 "ANA" is logged.
// The line edit of a bound field.
inline QLineEdit* lineEdit(ui::RecordBinder& binder, const char* column) {
    return qobject_cast<QLineEdit*>(binder.widget(QString::fromLatin1(column)));
}

// Answers the next picker that opens (modally) like a user: types `text`, chooses the first row.
class PickerAnswer {
public:
    explicit PickerAnswer(const QString& text) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, text] {
            auto* picker = qobject_cast<ui::Picker*>(QApplication::activeModalWidget());
            if (!picker) return;
            timer_.stop();
            shown_ = true;
            picker->searchEdit()->setText(text);
            picker->chooseRow(0);
        });
        timer_.start();
    }
    bool shown() const { return shown_; }

private:
    QTimer timer_;
    bool shown_ = false;
};

class PayablesFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QDate today() { return QDate(2025, 6, 15); }

    qint64 addSupplier(const QString& name, const QString& fantasia = {});
    qint64 addEmployee(const QString& name);
    qint64 addAccount(const QString& descricao, int group = 0);
    // An open payable: to a supplier (codfornec) or an employee (codfunc), due on `due`.
    qint64 addPayable(qint64 codfornec, qint64 codfunc, qint64 codconta, const QString& valor, const QDate& due,
                      const QString& historico = QStringLiteral("COMPRA DE MATERIAL"));
    db::Row payable(qint64 coddebito);
    // Pays the title in full at `on` for the value stored there now (as a list read just before would
    // show it): true when it was paid.
    static bool payAsListed(db::Database& on, qint64 coddebito, const QString& userCode);
    // A second workstation: another connection to the same database.
    std::unique_ptr<db::Database> secondConnection();

    // A key as the user presses it: to the control that has the focus.
    static void press(QWidget* w, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == w ? focus : w, key);
    }
};

}  // namespace tessaly::test
