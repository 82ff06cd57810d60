#pragma once

#include "cashdesk/Conciliation.h"
#include "cashdesk/TfrmParcelamentoCaixa.h"

#include <QList>
#include <QString>

namespace tessaly::cashdesk {

// "Parcelamento da Conciliação" (every pending title of the customer) and "Conciliação dos
// Pedidos Selecionados" (the hub's selection): the plan's draft editor on the merged value; "Sair"
// concludes, or abandons the drafts when the instalments fall short. Prints nothing.
class TfrmParcelamentoConciliacao : public TfrmParcelamentoCaixa {
    Q_OBJECT
public:
    TfrmParcelamentoConciliacao(const ConciliationScope& scope, const QString& cliente, const MergedTitles& merged,
                                QWidget* parent = nullptr);

    bool concluded() const { return concluded_; }
    void btnSairClick() override;

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    ConciliationScope scope_;
    MergedTitles merged_;
    bool concluded_ = false;
};

// Opens the re-split for the hub: reads the merged titles, shows a refusal, or runs the window
// modally. True when titles were re-split.
bool OpenConciliation(QWidget* parent, const ConciliationScope& scope, const QString& cliente);

}  // namespace tessaly::cashdesk
