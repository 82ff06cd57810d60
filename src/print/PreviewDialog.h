#pragma once

#include "print/Document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tessaly::print {

// The preview of a printout: page navigation, zoom, "Imprimir" (printer dialog) and
// "Salvar PDF". The document must outlive the window.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreviewDialog(const Document& document, QWidget* parent = nullptr);

    int currentPage() const { return page_; }  // from 0
    void showPage(int index);
    // Zoom factor (1 = real size on a 96 dpi screen); 0 = fit the page width.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // The printer dialog, then the pages chosen there. False when cancelled or failed.
    bool printDocument();
    // Asks for a file name and writes the PDF. False when cancelled or failed.
    bool savePdf();
    bool savePdfTo(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void zoomChosen(int index);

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
};

}  // namespace tessaly::print
