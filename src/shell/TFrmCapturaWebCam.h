#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QCameraDevice>
#include <QDateTime>
#include <QImage>
#include <QImageCapture>
#include <QString>

#include <functional>
#include <optional>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

namespace tessaly::shell {

// "Capturar Web Cam": a photo of the student taken with the webcam. The picture is written as a
// bitmap named by the moment the window opened ("ddmmyyyy_hhmmss.bmp") into the photo folder (the
// work folder when the photo folder does not exist on this machine); several captures in one
// opening keep the last. The student registry opens it and takes the result:
//
//   TFrmCapturaWebCam webcam(db, this);
//   webcam.exec();
//   if (const auto picture = webcam.capturedImage()) ...   // webcam.capturedFileName() is its file
class TFrmCapturaWebCam : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TFrmCapturaWebCam(QWidget* parent = nullptr);
    TFrmCapturaWebCam(db::Database& db, QWidget* parent);
    ~TFrmCapturaWebCam() override;

    // "Ocorreu um erro ao tentar ativar a Webcam." and the advice that follows it.
    static QString ActivationErrorText();
    // "Não foi possível capturar a imagem da Webcam." and, on the next line, what the camera's error
    // means for the user (the camera's own words go to the log).
    static QString CaptureErrorText(QImageCapture::Error error);
    // "ddmmyyyy_hhmmss.bmp" of a moment.
    static QString PhotoFileName(const QDateTime& moment);

    void Button1Click();      // "Configurar": which camera to use
    void Button2Click();      // "Ativar" / "Desativar"
    void BtnCapturarClick();  // "Capturar"
    void BtnFecharClick();    // "Fechar": closes with the OK result

    // The last step of a capture: writes the frame as the photo file, shows it in "Capturada" and
    // hands it to the caller. False (after a message) when the file cannot be written.
    bool storeFrame(const QImage& frame);

    bool cameraActive() const { return active_; }
    QString folder() const { return folder_; }
    QString fileName() const { return fileName_; }
    QString filePath() const;
    // The picture of the last capture; nothing before one.
    std::optional<QImage> capturedImage() const;
    QString capturedFileName() const { return captured_.isNull() ? QString() : fileName_; }
    // Called at each capture with the file name (without folder) and the picture.
    void setOnCaptured(std::function<void(const QString& fileName, const QImage& picture)> callback) {
        onCaptured_ = std::move(callback);
    }

    QPushButton* btnConfigurar() const { return btnConfigurar_; }
    QPushButton* btnAtivar() const { return btnAtivar_; }
    QPushButton* btnCapturar() const { return btnCapturar_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    QLabel* Capturada() const { return capturada_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    bool switchOn();  // false after the error message
    void switchOff();
    void failActivation();
    void takePicture();

    QString folder_;
    QString fileName_;
    QCameraDevice device_;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QImageCapture* imageCapture_ = nullptr;
    QVideoWidget* preview_ = nullptr;
    QLabel* capturada_ = nullptr;
    QPushButton* btnConfigurar_ = nullptr;
    QPushButton* btnAtivar_ = nullptr;
    QPushButton* btnCapturar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
    QImage captured_;
    std::function<void(const QString&, const QImage&)> onCaptured_;
    bool active_ = false;
    bool capturePending_ = false;
    bool shownOnce_ = false;
};

// The webcam window over the program's connection, as the student registry opens it: the picture
// captured, or nothing when the window closed without a capture.
std::optional<QImage> CaptureStudentPhoto(QWidget* parent);

}  // namespace tessaly::shell
