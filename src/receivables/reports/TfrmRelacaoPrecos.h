#pragma once

#include "ui/BaseWindow.h"

class QButtonGroup;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Price list of services ('N'), resale products ('S') or every product (courses only there).
enum class PriceListKind { Services, Products, All };
QString PriceListSql(PriceListKind kind);

// "Tabela de Preços".
class TfrmRelacaoPrecos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoPrecos(QWidget* parent = nullptr);

    bool btnListarClick();
    void btnImprimirClick();
    void choose(PriceListKind kind);  // the radio choice (does not list by itself)

    ui::QueryModel* model() const { return model_; }

private:
    PriceListKind chosen() const;

    QButtonGroup* kinds_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables::reports
