#include "communication/TfrmCadLoginSite.h"
#include "communication/TfrmGerarArqSite.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "support/SharedDatabaseTest.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

    // A file that cannot be written (a folder stands in its place): why, in Portuguese, naming it.
    const QString blocked = dir.path() + "/outra/Disciplinas.txt";
    ASSERT_TRUE(QDir().mkpath(blocked));
    Settings::setValue("site/pasta_exportacao", dir.path() + "/outra");
    dialogs.answerYes();
    EXPECT_FALSE(w.exportFile(SiteFile::Disciplinas));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Não foi possível gravar o arquivo %1: %1 é uma pasta, não um arquivo.").arg(blocked));
    EXPECT_FALSE(w.findChild<QProgressBar*>("Gauge1")->isVisible());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

// While a file of 450 lines is written, a second export (its button), Esc, "Sair", a close and reject()
// arrive from a timer that the writing lets run: nothing else starts, the window stays open, and the
// file is written once.
TEST_F(SiteWindows, AnExportStartsNothingElseAndStaysOpenWhileItWrites) {
    Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 0)));
    db().exec(
        "insert into caddisciplina (coddisciplina, disciplina) "
        "select seq, concat('DISCIPLINA ', seq) from seq_1_to_450");
    communication::TfrmGerarArqSite w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* button = w.findChild<QPushButton*>("btnDisciplinas");
    auto* gauge = w.findChild<QProgressBar*>("Gauge1");
    ASSERT_TRUE(button && gauge);
    ui::ScriptedDialogs dialogs;
    dialogs.answerYes();
    dialogs.answerYes();  // for a second export, were one asked
    bool fired = false, stayed = false;
    int firedAt = -1;
    QTimer::singleShot(0, &w, [&] {
        fired = true;
        firedAt = gauge->value();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::mouseClick(w.findChild<QPushButton*>("btnSair"), Qt::LeftButton);
        w.close();
        w.reject();
        stayed = w.isVisible();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(fired) << "the writing let no timer run";
    EXPECT_GT(firedAt, 0);
    EXPECT_LT(firedAt, 450);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(w.isVisible());
    const QString path = QDir(dir.path() + "/site").filePath("Disciplinas.txt");
    EXPECT_EQ(dialogs.texts().join(" | ").toStdString(),
              ("Deseja gerar o arquivo agora? | Arquivo " + QDir::toNativeSeparators(path) + " gravado com sucesso.")
                  .toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 450);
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

// A refused save paints the empty ones of login, password and e-mail aqua and leaves the filled ones
// as they are; "Cancelar" and a save that passes take the colour away.
TEST_F(SiteWindows, LoginRegistryPaintsItsBoxesAquaWhenOneIsMissing) {
    communication::TfrmCadLoginSite w;
    w.start();
    w.show();
    ui::ScriptedDialogs dialogs;
    const QColor aqua(0, 255, 255);
    const char* columns[] = {"login", "senha", "email"};
    auto edit = [&](const char* name) { return qobject_cast<QLineEdit*>(w.binder().widget(name)); };
    const struct {
        const char* login;
        const char* senha;
        const char* email;
    } cases[] = {{"", "", ""}, {"PAI.JOAO", "", ""}, {"", "SEGREDO", "pai@escola.br"}, {"PAI.JOAO", "SEGREDO", "  "}};
    for (const auto& c : cases) {
        const std::string label = std::string(c.login) + "/" + c.senha + "/" + c.email;
        w.btnNovoClick();
        edit("login")->setText(c.login);
        edit("senha")->setText(c.senha);
        edit("email")->setText(c.email);
        EXPECT_FALSE(w.btnSalvarClick()) << label;
        EXPECT_EQ(dialogs.last().text, "Existem campos que faltam ser preenchidos, por favor, verique") << label;
        EXPECT_TRUE(w.isEditing()) << label;
        // Any box missing turns all three aqua, the filled ones too; the focus goes to the login.
        EXPECT_EQ(w.focusWidget(), edit("login")) << label;
        for (const char* column : columns) {
            QLineEdit* box = edit(column);
            EXPECT_EQ(box->property("tessalyMark").value<QColor>(), aqua) << label << " " << column;
            // What the user sees: aqua behind the box unless the focus (yellow) is on it.
            if (box != QApplication::focusWidget())
                EXPECT_EQ(box->palette().color(QPalette::Base), aqua) << label << " " << column;
        }
        w.btnCancelarClick();
        for (const char* column : columns)
            EXPECT_NE(edit(column)->palette().color(QPalette::Base), aqua) << label << " " << column << " after Cancelar";
    }
    EXPECT_EQ(count("cadloginsite"), 0);

    // Filling the missing box and saving again takes the colour away.
    w.btnNovoClick();
    edit("login")->setText("PAI.JOAO");
    edit("senha")->setText("SEGREDO");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(edit("email")->property("tessalyMark").value<QColor>(), aqua);
    edit("email")->setText("pai@escola.br");
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Registro salvo com sucesso.");
    for (const char* column : columns) {
        EXPECT_FALSE(edit(column)->property("tessalyMark").value<QColor>().isValid()) << column;
        EXPECT_NE(edit(column)->palette().color(QPalette::Base), aqua) << column;
    }
    EXPECT_EQ(count("cadloginsite"), 1);
}

}  // namespace
