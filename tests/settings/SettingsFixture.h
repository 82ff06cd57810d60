#pragma once

#include "db/Database.h"
#include "support/SharedDatabaseTest.h"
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
class SettingsFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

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
};

}  // namespace tessaly::test
