#pragma once

#include "print/Document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace tessaly::print {

// The preview of a printout: page navigation, zoom, "Imprimir" (printer dialog) and
// "Salvar PDF". The document must outlive the window. While a print job runs the window keeps
// repainting and shows the job's progress (a job of more than kPagesWithoutProgress pages), and it
// refuses another print, a PDF and its own closing, whoever asks; the keys and clicks of the user
// meanwhile are dropped (SendToPrinter). When the print ends "Imprimir" has the focus again.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreviewDialog(const Document& document, QWidget* parent = nullptr);

    int currentPage() const { return page_; }  // from 0
    void showPage(int index);
    // Zoom factor (1 = real size on a 96 dpi screen); 0 = fit the page width.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // The printer dialog, then the pages chosen there. False when cancelled or failed, or while a
    // print job runs already.
    bool printDocument();
    // Asks for a file name and writes the PDF. False when cancelled or failed.
    bool savePdf();
    bool savePdfTo(const QString& path);

    // Closing (Fechar, Esc, the window's own close) waits for a print job to end.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    void zoomChosen(int index);
    void showProgress(int sent, int total);

    const Document& document_;
    int page_ = 0;
    double zoom_ = 1.0;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageView_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* close_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool printing_ = false;
};

}  // namespace tessaly::print
