#include "communication/TfrmCadLoginSite.h"
#include "communication/TfrmGerarArqSite.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using communication::SiteFile;

namespace {

class SiteWindows : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadloginsite", "caddisciplina"});
        Settings::setValue("site/pasta_exportacao", dir.path() + "/site");
    }
    void TearDown() override {
        Settings::setValue("site/pasta_exportacao", QVariant());
        Clock::reset();
    }
    QTemporaryDir dir;
};

TEST_F(SiteWindows, ExportAsksWritesIntoTheFolderAndReports) {
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    db().exec("insert into caddisciplina (coddisciplina, disciplina) values (1, 'ARTE')");
    communication::TfrmGerarArqSite w;
    EXPECT_EQ(w.yearEdit()->text(), "2025");
    const QString path = QDir(dir.path() + "/site").filePath("Disciplinas.txt");

    ui::ScriptedDialogs dialogs;
    dialogs.answerNo();
    EXPECT_FALSE(w.exportFile(SiteFile::Disciplinas));
    EXPECT_FALSE(QFile::exists(path));

    dialogs.answerYes();
    EXPECT_TRUE(w.exportFile(SiteFile::Disciplinas));
    EXPECT_EQ(dialogs.last().text, "Arquivo " + QDir::toNativeSeparators(path) + " gravado com sucesso.");
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Inforamção"));
    EXPECT_FALSE(w.findChild<QProgressBar*>("Gauge1")->isVisible());
    EXPECT_TRUE(QFile::exists(path));

    // A folder that cannot be made: a message, nothing claimed.
    QFile blocker(dir.path() + "/arquivo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings::setValue("site/pasta_exportacao", dir.path() + "/arquivo/site");
    dialogs.answerYes();
    EXPECT_FALSE(w.exportFile(SiteFile::Disciplinas));
    EXPECT_TRUE(dialogs.last().text.startsWith(QString::fromUtf8("Não foi possível criar a pasta"))) << dialogs.last().text.toStdString();
}

TEST_F(SiteWindows, LoginRegistryRefusalsAndTheHiddenPassword) {
    db().exec("insert into cadloginsite (codusur, login, senha, email, status) values (1, 'ADMIN', 'X', 'a@b', 'S')");
    communication::TfrmCadLoginSite w;
    w.start();
    ui::ScriptedDialogs dialogs;

    // The list never carries the password.
    for (int c = 0; c < w.listModel()->columnCount(); ++c)
        EXPECT_NE(w.listModel()->headerData(c, Qt::Horizontal).toString(), "Senha");

    // The login of code 1 stays as it is.
    ASSERT_TRUE(w.loadRow(1));
    w.btnAlterarClick();
    EXPECT_FALSE(w.isEditing());

    auto edit = [&](const char* name) { return qobject_cast<QLineEdit*>(w.binder().widget(name)); };
    w.btnNovoClick();
    edit("login")->setText("MAE.ANA");
    edit("senha")->setText("SEGREDO");
    EXPECT_FALSE(w.btnSalvarClick());  // e-mail empty
    EXPECT_EQ(dialogs.last().text, "Existem campos que faltam ser preenchidos, por favor, verique");
    EXPECT_TRUE(w.isEditing());
    EXPECT_EQ(count("cadloginsite"), 1);

    edit("email")->setText("Mae.Ana@Escola.BR");
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Registro salvo com sucesso.");
    const auto row = db().first("select login, senha, email, status from cadloginsite where codusur <> 1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("login").toString(), "MAE.ANA");
    EXPECT_EQ(row->value("senha").toString(), "SEGREDO");
    EXPECT_EQ(row->value("email").toString(), "mae.ana@escola.br");
    EXPECT_EQ(row->value("status").toString(), "S");
}

}  // namespace
