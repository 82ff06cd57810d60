#include "SettingsFixture.h"

#include "shell/TfrmCadastroEmpresa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "support/ClerkTimeouts.h"
#include "support/Typing.h"
#include "support/Workstation.h"

using namespace tessaly;
using shell::TfrmCadastroEmpresa;
using test::SettingsFixture;

namespace {

const QString kCnpjError = QString::fromUtf8("Existe um erro do CNPJ informado");
const QString kCpfError = QString::fromUtf8("Existe um erro do CPF informado");

QString writePicture(const QTemporaryDir& dir, const QString& name, const char* format, const QColor& colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

QColor firstPixel(const QByteArray& picture) {
    QImage image;
    image.loadFromData(picture);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

}  // namespace

using TfrmCadastroEmpresaTest = SettingsFixture;

TEST_F(TfrmCadastroEmpresaTest, CnpjAndCpfAreCheckedWhenLeftAndOnlyWarn) {
    TfrmCadastroEmpresa w;
    w.start();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Cadastro da Empresa"));
    ASSERT_EQ(w.pages()->count(), 4);
    EXPECT_EQ(w.pages()->tabText(1), QString::fromUtf8("Dados da Empresa 2"));
    w.btnAlterarClick();
    QLineEdit* cnpj = w.edit("cnpj");
    QLineEdit* cnpj2 = w.edit("cnpj2");
    ASSERT_NE(cnpj, nullptr);

    const struct {
        const char* typed;
        bool valid;
    } cases[] = {
        {"11222333000181", true},
        {"11222333000182", false},
        {"12ABC34501DE35", true},  // alphanumeric, typed through the mask
        {"12abc34501de35", true},  // the mask makes the letters upper case
        {"12ABC34501DE36", false},
        {"1122233300", false},      // incomplete
        {"", true},                 // empty: nothing to check while tabbing through
        {"00000000000000", false},  // one repeated digit
    };
    for (const auto& c : cases) {
        dialogs.clear();
        test::Retype(cnpj, QString::fromLatin1(c.typed));
        leave(cnpj);
        EXPECT_EQ(dialogs.contains(kCnpjError), !c.valid) << c.typed << " -> " << cnpj->text().toStdString();
    }
    test::Retype(cnpj, "12ABC34501DE35");
    EXPECT_EQ(cnpj->text(), "12.ABC.345/01DE-35");

    // The second establishment's number is checked on its own.
    dialogs.clear();
    test::Retype(cnpj, "11222333000181");
    test::Retype(cnpj2, "11222333000118");
    leave(cnpj2);
    EXPECT_TRUE(dialogs.contains(kCnpjError));
    // The same wrong number is not reported again when the edit is left again.
    dialogs.clear();
    leave(cnpj2);
    EXPECT_TRUE(dialogs.empty());

    QLineEdit* cpf = w.edit("cpfsocio1");
    const struct {
        const char* typed;
        bool valid;
    } cpfs[] = {
        {"529.982.247-25", true},
        {"52998224725", true},
        {"710.465.634-08", true},
        {"529.982.247-24", false},
        {"111.111.111-11", false},
        {"529.982", false},
        {"", true},
    };
    for (const auto& c : cpfs) {
        dialogs.clear();
        test::Retype(cpf, QString::fromLatin1(c.typed));
        leave(cpf);
        EXPECT_EQ(dialogs.contains(kCpfError), !c.valid) << c.typed;
    }
    dialogs.clear();
    test::Retype(w.edit("cpfcont"), "123.456.789-00");
    leave(w.edit("cpfcont"));
    EXPECT_TRUE(dialogs.contains(kCpfError));

    // Wrong numbers are still saved as typed.
    test::Retype(w.edit("cpfsocio2"), "111.111.111-11");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(company("cnpj2").toString(), "11.222.333/0001-18");
    EXPECT_EQ(company("cpfsocio2").toString(), "111.111.111-11");
    EXPECT_EQ(company("cnpj").toString(), "11.222.333/0001-81");
}

TEST_F(TfrmCadastroEmpresaTest, TheLogoComesFromAPictureFileAndACancelledDialogClearsIt) {
    QTemporaryDir dir;
    const QString jpeg = writePicture(dir, "logo.jpg", "JPG", Qt::red);
    const QString bmp = writePicture(dir, "OUTRO.BMP", "BMP", Qt::blue);
    const QString png = writePicture(dir, "logo.png", "PNG", Qt::green);
    QFile broken(dir.filePath("quebrado.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    db().exec("update cadempresa set logotipo2 = 'segunda.bmp'");

    QString next;
    TfrmCadastroEmpresa w;
    w.setFileChooser([&next](QWidget*) { return next; });
    w.start();
    EXPECT_TRUE(w.logoPicture().isEmpty());
    w.btnAlterarClick();
    next = jpeg;
    w.btnImagem2Click();
    EXPECT_EQ(w.labelImagem()->text(), "Imagem: logo.jpg");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_TRUE(dialogs.empty());  // no message after a save
    const QByteArray stored = company("FotoEmpresa").toByteArray();
    EXPECT_TRUE(stored.startsWith("BM"));      // kept as a bitmap
    EXPECT_GT(firstPixel(stored).red(), 240);  // a JPEG is not exact
    EXPECT_EQ(company("logotipo").toString(), "logo.jpg");
    EXPECT_EQ(company("logotipo2").toString(), "segunda.bmp");  // the second establishment's logo stays
    EXPECT_FALSE(w.imageEmpresa()->pixmap().isNull());

    // Cancelling the file dialog clears the picture and keeps the file name; "Cancelar" brings the
    // picture back.
    w.btnAlterarClick();
    next.clear();
    w.btnImagem2Click();
    EXPECT_TRUE(w.logoPicture().isEmpty());
    EXPECT_EQ(w.labelImagem()->text(), "Imagem: logo.jpg");
    w.btnCancelarClick();
    EXPECT_EQ(w.logoPicture(), stored);
    EXPECT_EQ(company("FotoEmpresa").toByteArray(), stored);

    // Another format: a message, nothing changes; a file that is no picture: a message too.
    w.btnAlterarClick();
    next = png;
    w.btnImagem2Click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Formato diferente de jpg\rFormato atual : .png"));
    next = broken.fileName();
    w.btnImagem2Click();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não foi possível abrir a imagem quebrado.jpg."));
    EXPECT_EQ(w.logoPicture(), stored);
    // Capital extensions are the same formats.
    next = bmp;
    w.btnImagem2Click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(firstPixel(company("FotoEmpresa").toByteArray()).blue(), 255);
    EXPECT_EQ(company("logotipo").toString(), "OUTRO.BMP");

    // The second establishment's logo has its own button and touches nothing else.
    w.btnAlterarClick();
    next = jpeg;
    w.btnImagemEmpresa2Click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(company("logotipo2").toString(), "logo.jpg");
    EXPECT_EQ(company("logotipo").toString(), "OUTRO.BMP");

    // A window opened later shows the stored picture.
    TfrmCadastroEmpresa again;
    again.start();
    EXPECT_EQ(again.logoPicture(), company("FotoEmpresa").toByteArray());
    EXPECT_FALSE(again.imageEmpresa()->pixmap().isNull());

    // A cancelled dialog and "Salvar": the picture is gone, the file name stays.
    w.btnAlterarClick();
    next.clear();
    w.btnImagem2Click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_TRUE(company("FotoEmpresa").isNull());
    EXPECT_EQ(company("logotipo").toString(), "OUTRO.BMP");
}

TEST_F(TfrmCadastroEmpresaTest, AFailedSaveKeepsEverythingTypedAndEditing) {
    TfrmCadastroEmpresa w;
    w.start();
    w.btnAlterarClick();
    test::Retype(w.edit("fantasia"), "ESCOLA NOVA");
    test::Retype(w.edit("mensagem"), "EDUCAR E CUIDAR");
    db().exec("alter table cadempresa drop column mensagem");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_TRUE(w.isEditing());
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(w.edit("fantasia")->text(), "ESCOLA NOVA");
    EXPECT_EQ(company("fantasia").toString(), "NOME DA ESCOLA");

    db().exec("alter table cadempresa add mensagem varchar(60) default null after email");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(company("fantasia").toString(), "ESCOLA NOVA");
    EXPECT_EQ(company("mensagem").toString(), "EDUCAR E CUIDAR");
}

// "Salvar" while another workstation holds the company's row, at the program's own timeouts (a read
// timeout of 3 s in tessaly.ini, whose lock wait is shorter): the wait ends as a lock conflict, the save runs
// again with what was typed and lands once the row is let go; the clerk reads no conflict.
TEST_F(TfrmCadastroEmpresaTest, ASaveMetByAHeldRowRunsAgainAndLands) {
    test::ClerkWithReadTimeout clerk(db(), shared().name(), 3);
    const qint64 clerkId = clerk.db().scalar("select connection_id()").toLongLong();
    TfrmCadastroEmpresa w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.btnAlterar(), Qt::LeftButton);
    ASSERT_TRUE(w.isEditing());
    test::Retype(w.edit("fantasia"), "ESCOLA NOVA");
    {
        const auto other = test::HoldUntilWaitedTwice(
            shared().name(), "select codempresa from cadempresa for update", {}, clerkId);
        QTest::mouseClick(w.btnSalvar(), Qt::LeftButton);
        ASSERT_TRUE(other->finished(15000));
    }
    EXPECT_FALSE(w.isEditing());
    EXPECT_FALSE(dialogs.contains(db::LockConflictMessage()));
    EXPECT_EQ(company("fantasia").toString(), "ESCOLA NOVA");
}

TEST_F(TfrmCadastroEmpresaTest, WithNoCompanyEditarThenSalvarInsertsIt) {
    db().exec("delete from cadempresa");
    TfrmCadastroEmpresa w;
    w.start();
    w.btnAlterarClick();
    EXPECT_TRUE(w.isNewRow());
    test::Retype(w.edit("fantasia"), "ESCOLA ALFA");
    test::Retype(w.edit("cep"), "01234567");
    test::Retype(w.edit("2telefone"), "1133334444");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("cadempresa"), 1);
    EXPECT_EQ(company("fantasia").toString(), "ESCOLA ALFA");
    EXPECT_EQ(company("cep").toString(), "01.234-567");
    EXPECT_EQ(company("2telefone").toString(), "(11)3333-4444");

    w.btnAlterarClick();
    test::Retype(w.edit("cidade"), "SANTOS");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("cadempresa"), 1);
    EXPECT_EQ(company("cidade").toString(), "SANTOS");
}

TEST_F(TfrmCadastroEmpresaTest, EscLeavesAndAsksFirstWhenChangesWouldBeLost) {
    TfrmCadastroEmpresa w;
    w.show();
    EXPECT_FALSE(w.edit("cnpj2")->isEnabled());
    QTest::keyClick(&w, Qt::Key_F2);  // no function keys here
    EXPECT_FALSE(w.isEditing());
    w.btnAlterarClick();
    EXPECT_TRUE(w.btnSair()->isEnabled());
    test::Retype(w.edit("bairro"), "CENTRO");
    dialogs.answerNo();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Question);
    dialogs.answerYes();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(company("bairro").toString(), "CENTRO");
}

TEST_F(TfrmCadastroEmpresaTest, AnEditOfACompanyRemovedMeanwhileIsStoredAgain) {
    TfrmCadastroEmpresa w;
    w.start();
    w.btnAlterarClick();
    test::Retype(w.edit("fantasia"), "ESCOLA BETA");
    db().exec("delete from cadempresa");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("cadempresa"), 1);
    EXPECT_EQ(company("fantasia").toString(), "ESCOLA BETA");
    EXPECT_EQ(company("razaosocial").toString(), "NOME DA ESCOLA");
    EXPECT_EQ(w.edit("fantasia")->text(), "ESCOLA BETA");
}

// By keys: a wrong CNPJ or CPF left by Tab or by Enter says so once and gets the focus back; left
// again unchanged it lets the user go on.
TEST_F(TfrmCadastroEmpresaTest, AWrongNumberLeftByKeysGetsTheFocusBackOnce) {
    for (const char* column : {"cnpj", "cpfsocio1"}) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(column) + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            TfrmCadastroEmpresa w;
            w.start();
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.btnAlterarClick();
            QLineEdit* box = w.edit(column);
            for (QWidget* p = box; p; p = p->parentWidget())
                if (w.pages()->indexOf(p) >= 0) w.pages()->setCurrentWidget(p);
            box->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(w.focusWidget(), box);
            dialogs.clear();
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClicks(box, QString::fromLatin1(column) == QLatin1String("cnpj") ? "11222333000182" : "52998224724");
            QTest::keyClick(box, Qt::Key(key));
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromLatin1(column) == QLatin1String("cnpj") ? kCnpjError : kCpfError});
            EXPECT_EQ(w.focusWidget(), box);
            dialogs.clear();
            QTest::keyClick(box, Qt::Key(key));
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_TRUE(dialogs.empty());
            EXPECT_NE(w.focusWidget(), box);
            w.btnCancelarClick();
        }
    }
}
