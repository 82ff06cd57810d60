#pragma once

#include "grades/reportcards/ReportCardRuns.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;

namespace tessaly::grades {

// The hub's report-card options: "Tipo de Impressão:" (rgTipoImpresao), "Tipo de Fonte:" (rgFonte) and
// "Nota Baixa:" (rgCor), read at print time.
class CardPrintOptions : public QWidget {
    Q_OBJECT
public:
    explicit CardPrintOptions(QWidget* parent = nullptr);
    CardPrintChoice choice() const;
    // Index of the checked item of a group: "rgTipoImpresao", "rgFonte" or "rgCor".
    void setChecked(const QString& group, int index);

private:
    QButtonGroup* addGroup(const QString& name, const QString& caption, const QStringList& items, int checked);
    QButtonGroup* device_ = nullptr;
    QButtonGroup* font_ = nullptr;
    QButtonGroup* colour_ = nullptr;
};

}  // namespace tessaly::grades
