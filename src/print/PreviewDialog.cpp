/*
 * Shows one page of a Document at a time as a rendered image in a scrolling view, with page
 * buttons, a zoom list, printing and PDF saving. Every change of page, of zoom or, in fit-to-width
 * mode, of window size goes through render, which redraws the image and enables the page buttons.
 * printDocument raises a printing flag that done, closeEvent and savePdf check, so the dialog
 * neither closes nor starts a second job while pages are being sent. A scope guard lowers that
 * flag on every way out of printDocument.
 */
#include "print/PreviewDialog.h"

#include "print/PrintJob.h"

#include "core/UserPrompts.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tessaly::print {

PreviewDialog::PreviewDialog(const Document& document, QWidget* parent) : QDialog(parent), document_(document) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(document.title().isEmpty() ? QStringLiteral("Visualização de impressão") : document.title());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // As much of a page as the screen shows, with room for the title bar and borders of the window.
    QSize size(980, 760);
    // With no screen to ask, the 980 x 760 default stays; otherwise each side is capped, so a 1366
    // x 728 available area gives 980 x 688.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(8, 40));
    resize(size);

    auto* bar = new QHBoxLayout;
    // Auto-default is off so that Enter does not go to a default button; keyPressEvent clicks the
    // focused button instead.
    auto button = [&](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("btnPrimeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    previous_ = button(QStringLiteral("btnAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior [PgUp]"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPagina"));
    pageLabel_->setMinimumWidth(130);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral("btnProxima"), QStringLiteral(">"), QStringLiteral("Próxima página [PgDown]"));
    last_ = button(QStringLiteral("btnUltima"), QStringLiteral(">|"), QStringLiteral("Última página"));

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // A zoom of 0 means fit to width, which render works out from the viewport width.
    zoomBox_->addItem(QStringLiteral("Largura da página"), 0.0);
    // Index 2 is the 100% entry; the signal is connected only further down, so this selection
    // calls no slot.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    bar->addStretch();
    print_ = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString());
    pdf_ = button(QStringLiteral("btnSalvarPdf"), QStringLiteral("Salvar PDF"), QString());
    close_ = button(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), QStringLiteral("[Esc]"));

    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("lblPaginaVisualizada"));
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(pageView_);
    // A resizable widget fills the viewport, so the label's centring keeps a small page in the
    // middle.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbImpressao"));
    progress_->setFormat(PrintProgressFormat());
    progress_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    layout->addWidget(progress_);

    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    // Stepping past either end is clamped by showPage, so these need no range check.
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(document_.pageCount() - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, &PreviewDialog::zoomChosen);
    connect(print_, &QPushButton::clicked, this, [this] { printDocument(); });
    connect(pdf_, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    render();
}

void PreviewDialog::showPage(int index) {
    // With an empty document the upper bound is -1 and qBound gives 0.
    page_ = qBound(0, index, document_.pageCount() - 1);
    render();
}

void PreviewDialog::setZoom(double zoom) {
    // A negative zoom is taken as 0, the fit-to-width mode.
    zoom_ = qMax(0.0, zoom);
    render();
}

void PreviewDialog::zoomChosen(int index) { setZoom(zoomBox_->itemData(index).toDouble()); }

void PreviewDialog::render() {
    const int pages = document_.pageCount();
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(pages));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < pages - 1);
    last_->setEnabled(page_ < pages - 1);

    double zoom = zoom_;
    // Fit to width: a page 800 px wide at 100% in a 1024 px viewport gives (1024 - 24) / 800 =
    // 1.25. The 0.2 floor stops a narrow window from giving a zero or negative zoom.
    if (zoom <= 0) {
        const double widthMm = document_.sheetSizeMm(page_).width();
        const double available = scroll_->viewport()->width() - 24;
        zoom = qMax(0.2, available / (widthMm / kMmPerInch * 96.0));
    }
    const double ratio = devicePixelRatioF();
    // Rendered at the screen's device pixel ratio and tagged with it, the image shows at its
    // logical size but sharp on high-density screens.
    QImage image = document_.renderPrintable(page_, 96.0 * zoom * ratio);
    image.setDevicePixelRatio(ratio);
    pageView_->setPixmap(QPixmap::fromImage(image));
}

bool PreviewDialog::printDocument() {
    // One job at a time, from the print dialog to the last page sent.
    if (printing_) return false;
    printing_ = true;
    // Close is disabled too, so no button can end the dialog while pages are sent.
    for (QPushButton* b : {print_, pdf_, close_}) b->setEnabled(false);
    const auto over = qScopeGuard([this] {
        progress_->hide();
        for (QPushButton* b : {print_, pdf_, close_}) b->setEnabled(true);
        // Disabled, the button lost the focus: it takes it back for the next copy.
        print_->setFocus(Qt::OtherFocusReason);
        printing_ = false;
    });
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes the document's layout first, so the dialog opens with it.
    document_.setUpPrinter(printer);
    // The program's print dialog, which takes only keys pressed once it shows.
    if (!ChoosePrinter(printer, 1, document_.pageCount(), this)) return false;
    PrintPrompts prompts = BoxPrompts(this);
    // SendToPrinter reports each page sent through this callback.
    prompts.progress = [this](int sent, int total) { showProgress(sent, total); };
    return SendToPrinter(document_, printer, prompts);
}

void PreviewDialog::showProgress(int sent, int total) {
    // Jobs of up to kPagesWithoutProgress pages show no bar; the range is reset only when the
    // total changes.
    if (total > kPagesWithoutProgress) {
        if (progress_->maximum() != total) progress_->setRange(0, total);
        progress_->setValue(sent);
        progress_->show();
    }
}

void PreviewDialog::done(int result) {
    // Reject through Esc or any other route is ignored while a job runs.
    if (printing_) return;
    QDialog::done(result);
}

void PreviewDialog::closeEvent(QCloseEvent* event) {
    // The window's own close button is refused during a job in the same way.
    if (printing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool PreviewDialog::savePdf() {
    if (printing_) return false;
    QString name = document_.title().isEmpty() ? QStringLiteral("relatorio") : document_.title();
    // Characters that file names on Windows cannot hold become underscores, so "Notas 5/A" becomes
    // "Notas 5_A".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The program's file dialog, which asks before a file that exists is replaced.
    const QString path = ChooseFileToSave(QStringLiteral("Salvar PDF"), QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), this);
    // An empty path means the user cancelled.
    if (path.isEmpty()) return false;
    return savePdfTo(path);
}

bool PreviewDialog::savePdfTo(const QString& path) {
    QString error;
    if (!document_.writePdf(path, &error)) {
        // The message writePdf filled in is shown to the user as it is.
        WarnUser(error, this);
        return false;
    }
    return true;
}

void PreviewDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the button that has the focus, as in every window of the program.
            if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
                if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
                    if (button->isEnabled()) button->click();
                    return;
                }
            }
            break;
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return;
        case Qt::Key_Home:
            // Home and End without Ctrl are left to QDialog.
            if (event->modifiers() & Qt::ControlModifier) {
                showPage(0);
                return;
            }
            break;
        case Qt::Key_End:
            if (event->modifiers() & Qt::ControlModifier) {
                showPage(document_.pageCount() - 1);
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

void PreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only fit-to-width depends on the viewport width, so a fixed zoom needs no redraw on resize.
    if (zoom_ <= 0) render();
}

}  // namespace tessaly::print
