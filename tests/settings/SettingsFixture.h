#pragma once

#include "db/Database.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

// One database for the program; every test starts from the seed rows of the parameters, the
// company, the users and the profiles, with every message box answered by a script.
class SettingsFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();
    // The shared database goes before the application does.
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    db::Database& db() { return shared_->db(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const db::Params& p = {}) {
        return db().scalar("select count(*) from " + db::Identifier(table) + " where " + where, p).toInt();
    }
    QVariant parameter(const QString& column) {
        return db().scalar("select " + db::Identifier(column) + " from cadparametos limit 1");
    }
    QVariant company(const QString& column) {
        return db().scalar("select " + db::Identifier(column) + " from cadempresa order by codempresa limit 1");
    }

    // Leaves a control as Tab does.
    static void leave(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    ui::ScriptedDialogs dialogs;

private:
    static std::unique_ptr<TestDatabase> shared_;
};

}  // namespace tessaly::test
