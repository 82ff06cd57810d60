/*
 * A dialog that shows a live webcam preview beside the last captured picture, saves each capture
 * as a bitmap file and hands it to the caller. The constructor fixes the folder and the file name
 * once, from the moment the window opens. showEvent starts the camera once, through a queued call.
 * switchOn builds the capture session on its first run and replaces the QCamera only when the
 * chosen device changes. A capture either fires at once or waits for readyForCaptureChanged
 * through capturePending_. Each captured frame reaches storeFrame, which writes the file, reloads
 * it, shows it and calls onCaptured_.
 */
#include "shell/TFrmCapturaWebCam.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "shell/ProgramStart.h"
#include "ui/Dialogs.h"

#include <QCamera>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace tessaly::shell {

// Delegates to the main constructor over db::Database::main(), so both constructors end in the
// same folder and file-name setup.
TFrmCapturaWebCam::TFrmCapturaWebCam(QWidget* parent) : TFrmCapturaWebCam(db::Database::main(), parent) {}

TFrmCapturaWebCam::TFrmCapturaWebCam(db::Database& db, QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("FrmCapturaWebCam"));
    setWindowTitle(QStringLiteral("Capturar Web Cam"));
    build();
    resize(720, 420);

    // FormCreate: the photo folder of the parameters, or the work folder when it is not on this
    // machine; the file is named by the moment of the opening.
    QString folder;
    // A database error is shown but not rethrown: folder stays empty and the fallback below
    // applies.
    try {
        folder = PhotoFolder(db);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // An empty or missing photo folder falls back to the work folder with a trailing slash; an
    // existing photo folder is used exactly as the parameters give it.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = WorkFolder() + QLatin1Char('/');
    folder_ = folder;
    // Fixed once per opening, so every capture in this window writes the same file; opened at
    // 14:05:09, the name ends in "_140509.bmp".
    fileName_ = PhotoFileName(Clock::now());
}

// Stops the camera before its Qt children are destroyed along with the window.
TFrmCapturaWebCam::~TFrmCapturaWebCam() { switchOff(); }

QString TFrmCapturaWebCam::ActivationErrorText() {
    return QStringLiteral(
        "Ocorreu um erro ao tentar ativar a Webcam.\rCertifique-se de que a câmera esteja "
        "conctacda e corretamente configurada.");
}

// Maps each known capture error to advice. Any other value, NoError included, falls to the default
// text, which carries its numeric code.
QString TFrmCapturaWebCam::CaptureErrorText(QImageCapture::Error error) {
    QString why;
    switch (error) {
        case QImageCapture::NotReadyError:
            why = QStringLiteral("A câmera ainda não está pronta: aguarde um instante e tente de novo.");
            break;
        case QImageCapture::ResourceError:
            why = QStringLiteral(
                "A câmera não respondeu: confira se ela está conectada e se nenhum outro programa a está usando.");
            break;
        case QImageCapture::OutOfSpaceError:
            why = QStringLiteral("Não há espaço livre no disco para a imagem.");
            break;
        case QImageCapture::NotSupportedFeatureError:
            why = QStringLiteral("Esta câmera não permite capturar imagens.");
            break;
        case QImageCapture::FormatError:
            why = QStringLiteral("A câmera entregou a imagem num formato que não pôde ser lido.");
            break;
        default:
            why = QStringLiteral("Confira se a câmera está conectada (erro de captura %1).").arg(int(error));
            break;
    }
    // The "\r" puts the advice on the line after the heading, as ActivationErrorText does.
    return QStringLiteral("Não foi possível capturar a imagem da Webcam.\r") + why;
}

QString TFrmCapturaWebCam::PhotoFileName(const QDateTime& moment) {
    // "hh" is the 24-hour hour with a leading zero, so 09:07:05 gives a name ending in
    // "_090705.bmp".
    return moment.toString(QStringLiteral("ddMMyyyy_hhmmss")) + QStringLiteral(".bmp");
}

void TFrmCapturaWebCam::build() {
    addTitle(QStringLiteral("Capturar Web Cam"));

    // Both pictures sit in one row with stretch 1, so they split the width equally, and each keeps
    // at least 320x240.
    auto* layout = new QVBoxLayout(workArea());
    auto* pictures = new QHBoxLayout;
    preview_ = new QVideoWidget(workArea());
    preview_->setObjectName(QStringLiteral("Camera1"));
    preview_->setMinimumSize(320, 240);
    capturada_ = new QLabel(workArea());
    capturada_->setObjectName(QStringLiteral("Capturada"));
    capturada_->setMinimumSize(320, 240);
    capturada_->setAlignment(Qt::AlignCenter);
    capturada_->setFrameShape(QFrame::StyledPanel);
    pictures->addWidget(preview_, 1);
    pictures->addWidget(capturada_, 1);
    layout->addLayout(pictures, 1);

    // "Fechar" stands apart at the right.
    const QList<QPushButton*> buttons = addButtonRow(layout,
                                                     {{QStringLiteral("Configurar"), QStringLiteral("Button1")},
                                                      {QStringLiteral("Ativar"), QStringLiteral("Button2")},
                                                      {QStringLiteral("Capturar"), QStringLiteral("BtnCapturar")},
                                                      {QStringLiteral("Fechar"), QStringLiteral("BtnFechar")}},
                                                     3);
    // The indices follow the order of the list given to addButtonRow.
    btnConfigurar_ = buttons.at(0);
    btnAtivar_ = buttons.at(1);
    btnCapturar_ = buttons.at(2);
    btnFechar_ = buttons.at(3);

    connect(btnConfigurar_, &QPushButton::clicked, this, &TFrmCapturaWebCam::Button1Click);
    connect(btnAtivar_, &QPushButton::clicked, this, &TFrmCapturaWebCam::Button2Click);
    connect(btnCapturar_, &QPushButton::clicked, this, &TFrmCapturaWebCam::BtnCapturarClick);
    connect(btnFechar_, &QPushButton::clicked, this, &TFrmCapturaWebCam::BtnFecharClick);
}

void TFrmCapturaWebCam::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    // The preview starts when the window comes up.
    if (!shownOnce_) {
        shownOnce_ = true;
        // The zero timer runs switchOn after the show event returns. The active_ check skips it
        // when the camera was already turned on in between.
        QTimer::singleShot(0, this, [this] {
            if (!active_) switchOn();
        });
    }
}

QString TFrmCapturaWebCam::filePath() const { return PhotoFilePath(folder_, fileName_); }

std::optional<QImage> TFrmCapturaWebCam::capturedImage() const {
    // A null captured_ means no frame has been stored yet in this opening.
    if (captured_.isNull()) return std::nullopt;
    return captured_;
}

void TFrmCapturaWebCam::failActivation() {
    // Stops first, so active_ is false and the button reads "Ativar" before the message appears.
    switchOff();
    ui::Dialogs::error(ActivationErrorText(), ui::Dialogs::attention(), this);
}

bool TFrmCapturaWebCam::switchOn() {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        failActivation();
        return false;
    }
    // Device choice: the remembered device_ while it is still connected; otherwise the system
    // default, or the first input when there is no default. An unplugged device_ therefore falls
    // back to the default.
    QCameraDevice device = device_;
    if (device.isNull() || !inputs.contains(device))
        device = QMediaDevices::defaultVideoInput().isNull() ? inputs.first() : QMediaDevices::defaultVideoInput();
    // The session and the image capture are created once per window and reused, so their signals
    // are never connected twice when the camera is reactivated.
    if (!session_) {
        session_ = new QMediaCaptureSession(this);
        imageCapture_ = new QImageCapture(this);
        session_->setImageCapture(imageCapture_);
        session_->setVideoOutput(preview_);
        // Every captured frame goes to storeFrame; the request id is ignored.
        connect(imageCapture_, &QImageCapture::imageCaptured, this,
                [this](int, const QImage& frame) { storeFrame(frame); });
        connect(imageCapture_, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
            // Completes a capture that BtnCapturarClick requested while the camera was not yet
            // ready.
            if (ready && capturePending_) takePicture();
        });
        connect(imageCapture_, &QImageCapture::errorOccurred, this,
                [this](int, QImageCapture::Error error, const QString& text) {
                    // Clearing the pending flag keeps a later readiness from firing a failed
                    // request again. The camera's own text goes only to the log.
                    capturePending_ = false;
                    qWarning("tessaly::shell: webcam capture failed: error %d: %s", int(error), qUtf8Printable(text));
                    ui::Dialogs::error(CaptureErrorText(error), ui::Dialogs::attention(), this);
                });
    }
    // The QCamera is replaced only when the device changes; setCamera below puts the new one into
    // the existing session.
    if (!camera_ || camera_->cameraDevice() != device) {
        delete camera_;
        camera_ = new QCamera(device, this);
        connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
            // failActivation clears active_, so further errors from the same failed camera raise
            // no second message.
            if (error != QCamera::NoError && active_) failActivation();
        });
        session_->setCamera(camera_);
    }
    device_ = device;
    camera_->start();
    // Only errors reported at once are checked here; later ones arrive through errorOccurred.
    if (camera_->error() != QCamera::NoError) {
        failActivation();
        return false;
    }
    active_ = true;
    btnAtivar_->setText(QStringLiteral("Desativar"));
    return true;
}

void TFrmCapturaWebCam::switchOff() {
    capturePending_ = false;
    // The null checks let it run when no camera was ever created, for example from the destructor.
    if (camera_) camera_->stop();
    active_ = false;
    if (btnAtivar_) btnAtivar_->setText(QStringLiteral("Ativar"));
}

void TFrmCapturaWebCam::Button1Click() {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        failActivation();
        return;
    }
    QDialog chooser(this);
    chooser.setWindowTitle(QStringLiteral("Configurar"));
    auto* layout = new QVBoxLayout(&chooser);
    layout->addWidget(new QLabel(QStringLiteral("Câmera:"), &chooser));
    auto* cameras = new QComboBox(&chooser);
    for (const QCameraDevice& d : inputs) cameras->addItem(d.description());
    // The chooser opens on device_, or on the first entry when device_ is not listed: indexOf
    // gives -1 and qMax turns it into 0.
    cameras->setCurrentIndex(qMax(0, inputs.indexOf(device_)));
    layout->addWidget(cameras);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel leaves device_ unchanged.
    if (chooser.exec() != QDialog::Accepted) return;
    device_ = inputs.value(cameras->currentIndex());
    // A running camera is restarted so the new device takes effect now; a stopped one picks it up
    // at its next switchOn.
    if (active_) {
        switchOff();
        switchOn();
    }
}

void TFrmCapturaWebCam::Button2Click() {
    if (active_)
        switchOff();
    else
        switchOn();
}

void TFrmCapturaWebCam::takePicture() {
    // Cleared first so a later readiness does not fire again. capture() returns a negative id on
    // failure, and only a failure with an error set is reported.
    capturePending_ = false;
    if (imageCapture_->capture() < 0 && imageCapture_->error() != QImageCapture::NoError) {
        qWarning("tessaly::shell: webcam capture refused: error %d: %s", int(imageCapture_->error()),
                 qUtf8Printable(imageCapture_->errorString()));
        ui::Dialogs::error(CaptureErrorText(imageCapture_->error()), ui::Dialogs::attention(), this);
    }
}

void TFrmCapturaWebCam::BtnCapturarClick() {
    // Capturar also turns on a stopped camera; when that fails, switchOn has already shown the
    // message.
    if (!active_ && !switchOn()) return;
    if (imageCapture_->isReadyForCapture())
        takePicture();
    else
        capturePending_ = true;  // taken as soon as the camera is ready
}

// Gets a false result without any message when the frame or the path is empty.
bool TFrmCapturaWebCam::storeFrame(const QImage& frame) {
    if (frame.isNull()) return false;
    const QString path = filePath();
    if (path.isEmpty()) return false;
    // Creates the folder and any missing parents before writing.
    QDir().mkpath(folder_);
    // Several captures in one opening keep only the last picture.
    if (QFile::exists(path)) QFile::remove(path);
    // Written as BMP whatever the suffix of the path.
    if (!frame.save(path, "BMP")) {
        ui::Dialogs::error(QStringLiteral("Não foi possível gravar a foto em ") + QDir::toNativeSeparators(path),
                           ui::Dialogs::attention(), this);
        return false;
    }
    // Rereads the file so captured_ and the preview hold what was written; the frame itself is
    // used if the reread fails.
    QImage stored(path);
    if (stored.isNull()) stored = frame;
    captured_ = stored;
    // Scaled to the label's current size, keeping the aspect ratio.
    capturada_->setPixmap(
        QPixmap::fromImage(stored.scaled(capturada_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The callback gets the file name without the folder.
    if (onCaptured_) onCaptured_(fileName_, captured_);
    btnFechar_->setFocus();
    return true;
}

void TFrmCapturaWebCam::BtnFecharClick() { accept(); }

std::optional<QImage> CaptureStudentPhoto(QWidget* parent) {
    // Runs modally; the result depends only on whether a frame was stored, not on how the window
    // was closed.
    TFrmCapturaWebCam webcam(db::Database::main(), parent);
    webcam.exec();
    return webcam.capturedImage();
}

}  // namespace tessaly::shell
