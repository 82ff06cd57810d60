/*
 * Tests the webcam capture window and the client map window on the shared fixture. The webcam
 * tests fix the clock, so the photo's file name comes from that moment. One test checks that,
 * without a camera, activating and capturing both show the same error and write nothing. Another
 * passes frames in directly and checks that the last one is the photo on disk, in memory and on
 * screen. A test without the fixture checks the Portuguese sentence for each capture error. The
 * map tests set the company's address in SetUp and read the route address the window hands to the
 * fixture's URL opener.
 */
#include "UtilitiesFixture.h"

#include "shell/TFrmCapturaWebCam.h"
#include "shell/TfrmMapaCliente.h"
#include "support/LogCapture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPushButton>
#include <QUrlQuery>

using namespace tessaly;
using utilitiestest::UtilitiesSuite;

class Webcam : public UtilitiesSuite {
protected:
    void SetUp() override {
        UtilitiesSuite::SetUp();
        // At 2012-03-05 14:07:09 the expected name is "05032012_140709.bmp": day, month and year,
        // an underscore, then hours, minutes and seconds.
        Clock::setFixed(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    }
};

TEST_F(Webcam, WithoutACameraSaysSoAndWritesNothing) {
    // The test needs activation to fail, so it cannot run where a camera is present.
    if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this machine has a camera";
    const QString photos = scratch() + "/fotos";
    QDir().mkpath(photos);
    // An existing folder is used for photos, so filePath is expected to point into it.
    db().exec("update cadparametos set fotos = :f", {{"f", photos}});
    shell::TFrmCapturaWebCam w(db(), nullptr);
    EXPECT_EQ(w.windowTitle(), "Capturar Web Cam");
    EXPECT_EQ(w.filePath(), photos + "/05032012_140709.bmp");
    bool called = false;
    w.setOnCaptured([&](const QString&, const QImage&) { called = true; });

    const QString error = QString::fromUtf8(
        "Ocorreu um erro ao tentar ativar a Webcam.\rCertifique-se de que a câmera "
        "esteja conctacda e corretamente configurada.");
    // The test expects one error box, a camera that is still inactive and a button still labelled
    // "Ativar".
    w.Button2Click();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(dialogs.last().text, error);
    EXPECT_FALSE(w.cameraActive());
    EXPECT_EQ(w.btnAtivar()->text(), "Ativar");

    // Capturing with no camera is expected to show the same sentence again, with no file, no
    // image, no name and no callback.
    w.BtnCapturarClick();
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.last().text, error);
    EXPECT_FALSE(QFileInfo::exists(w.filePath()));
    EXPECT_FALSE(w.capturedImage().has_value());
    EXPECT_TRUE(w.capturedFileName().isEmpty());
    EXPECT_FALSE(called);
}

TEST_F(Webcam, TheLastCaptureIsThePhotoAndItsNameGoesToTheCaller) {
    // The photo folder named here does not exist, which sends the picture to the work folder.
    db().exec("update cadparametos set fotos = :f", {{"f", scratch() + "/nao_existe"}});
    shell::TFrmCapturaWebCam w(db(), nullptr);
    // The photo folder is not on this machine: the work folder keeps the picture.
    EXPECT_EQ(w.filePath(), work() + "/05032012_140709.bmp");
    QStringList names;
    w.setOnCaptured([&](const QString& name, const QImage&) { names << name; });

    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // storeFrame takes the frame straight from the test, so this test runs with or without a
    // camera. The clock is fixed, so both frames report the same name. The second frame replaces
    // the first, which leaves a blue file, a blue captured image and one .bmp in the work folder.
    ASSERT_TRUE(w.storeFrame(red));
    ASSERT_TRUE(w.storeFrame(blue));
    EXPECT_EQ(names, (QStringList{"05032012_140709.bmp", "05032012_140709.bmp"}));
    EXPECT_EQ(w.capturedFileName(), "05032012_140709.bmp");
    const QImage stored(w.filePath(), "BMP");
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.pixelColor(10, 10), QColor(Qt::blue));
    ASSERT_TRUE(w.capturedImage().has_value());
    EXPECT_EQ(w.capturedImage()->pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_FALSE(w.Capturada()->pixmap().isNull());
    EXPECT_TRUE(QDir(work()).entryList({"*.bmp"}, QDir::Files).size() == 1);
    EXPECT_TRUE(dialogs.empty());
}

// A capture the camera refuses reads as the window's sentence and what the refusal means, never the
// camera's own (English) words.
TEST(WebcamCapture, EachCaptureErrorReadsAsItsPortugueseSentence) {
    // The lead ends in "\r", which joins it to the sentence of each case.
    const QString lead = QString::fromUtf8("Não foi possível capturar a imagem da Webcam.\r");
    const struct {
        QImageCapture::Error error;
        const char* shown;
    } cases[] = {
        {QImageCapture::NotReadyError, "A câmera ainda não está pronta: aguarde um instante e tente de novo."},
        {QImageCapture::ResourceError,
         "A câmera não respondeu: confira se ela está conectada e se nenhum outro programa a está usando."},
        {QImageCapture::OutOfSpaceError, "Não há espaço livre no disco para a imagem."},
        {QImageCapture::NotSupportedFeatureError, "Esta câmera não permite capturar imagens."},
        {QImageCapture::FormatError, "A câmera entregou a imagem num formato que não pôde ser lido."},
        {QImageCapture::NoError, "Confira se a câmera está conectada (erro de captura 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = shell::TFrmCapturaWebCam::CaptureErrorText(c.error);
        EXPECT_EQ(shown, lead + QString::fromUtf8(c.shown));
        // No English word may reach the user, whatever the camera reports.
        EXPECT_TRUE(test::EnglishWords(shown).isEmpty()) << shown.toStdString();
    }
}

class AddressMap : public UtilitiesSuite {
protected:
    void SetUp() override {
        UtilitiesSuite::SetUp();
        // The company address holds "&" and ",", so the origin also tests escaping inside a query
        // value.
        db().exec("update cadempresa set endereco = :e, cidade = :c, uf = 'SP'",
                  {{"e", QString::fromUtf8("Av. Brasil, 100 & Cia")}, {"c", "Campinas"}});
    }
    static QString queryValue(const QUrl& url, const QString& name) {
        // FullyDecoded gives the value as typed, so it can be compared with the plain address
        // text.
        return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
    }
};

TEST_F(AddressMap, OpensTheRouteWithEveryAddressEscaped) {
    const QString street = QString::fromUtf8("Rua D'Ávila </script><script>alert(1)</script>, 12 #3");
    // The street carries a quote, angle brackets, spaces and "#". The destination is street, city
    // and state joined by " , ".
    shell::TfrmMapaCliente w({street, QString::fromUtf8("São Paulo"), "SP"}, db(), nullptr);
    EXPECT_EQ(w.windowTitle(), "Mapa");
    const QString origin = QString::fromUtf8("Av. Brasil, 100 & Cia , Campinas , SP");
    const QString destination = street + QString::fromUtf8(" , São Paulo , SP");
    EXPECT_EQ(w.edtOrigem()->text(), origin);
    EXPECT_EQ(w.edtDestino()->text(), destination);

    // Showing the window is expected to open the route exactly once.
    w.show();
    ASSERT_EQ(urls.size(), 1);
    const QUrl url = urls.first();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(queryValue(url, "origin"), origin);
    EXPECT_EQ(queryValue(url, "destination"), destination);
    EXPECT_EQ(queryValue(url, "api"), "1");
    const QString sent = QString::fromLatin1(url.toEncoded());
    // Each of these characters must appear percent-encoded in the address that is sent.
    for (const char* raw : {"<", ">", "'", " ", "#"})
        EXPECT_FALSE(sent.contains(QLatin1String(raw))) << raw << " in " << sent.toStdString();
    // The "&" and "," of the addresses stay inside their values.
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 4);

    // A corrected destination is drawn again.
    w.edtDestino()->setText("Rua Nova , Campinas , SP");
    // btnTracarClick reads the edited destination box, not the address the window was built with.
    w.btnTracarClick();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(queryValue(urls.last(), "destination"), "Rua Nova , Campinas , SP");
    EXPECT_TRUE(dialogs.empty());
    w.close();
}

TEST_F(AddressMap, TheServiceAndItsKeyComeFromTheSettings) {
    // The template's {origem}, {destino} and {chave} are filled from the addresses and the key.
    // The key holds "&" and "=", so it must arrive as one value.
    Settings::setValue("mapa/url_rota", "https://mapas.example/rota?de={origem}&para={destino}&key={chave}");
    Settings::setValue("mapa/chave", "abc&def=1");
    // A student without a city still gets a route.
    shell::TfrmMapaCliente w({"Rua X", "", "SP"}, db(), nullptr);
    // An empty city leaves two spaces between the separators: "Rua X" + " , " + "" + " , " + "SP".
    EXPECT_EQ(w.edtDestino()->text(), "Rua X ,  , SP");
    w.btnTracarClick();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().host(), "mapas.example");
    EXPECT_EQ(queryValue(urls.first(), "para"), "Rua X ,  , SP");
    EXPECT_EQ(queryValue(urls.first(), "key"), "abc&def=1");
}
