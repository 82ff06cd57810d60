#pragma once

#include "communication/SiteExport.h"
#include "ui/BaseWindow.h"

class QLineEdit;
class QProgressBar;

namespace tessaly::communication {

// "Exportação de Arquivo do Site": one button per export file, a school year for the grades.
class TfrmGerarArqSite : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmGerarArqSite(QWidget* parent = nullptr);

    // Asks, writes the file into the export folder, reports. True when the file was written.
    bool exportFile(SiteFile file);

    QLineEdit* yearEdit() const { return edtAnoLetivo_; }

private:
    QLineEdit* edtAnoLetivo_ = nullptr;
    QProgressBar* gauge_ = nullptr;
};

}  // namespace tessaly::communication
