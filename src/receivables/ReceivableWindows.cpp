#include "receivables/ReceivableWindows.h"

#include "receivables/TfrmDispensaMensalidade.h"
#include "receivables/TfrmEdicaoMensalidades.h"
#include "receivables/TfrmGeradorCarne.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "receivables/TfrmRecalssificacao.h"
#include "receivables/TfrmRelcalculoMensalidade.h"
#include "ui/ActionRegistry.h"

namespace tessaly::receivables {

void RegisterReceivableWindows() {
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmGeradorCarne"),
                                       [](QWidget* owner) { return new TfrmGeradorCarne(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEdicaoMensalidades"),
                                       [](QWidget* owner) { return new TfrmEdicaoMensalidades(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelcalculoMensalidade"),
                                       [](QWidget* owner) { return new TfrmRelcalculoMensalidade(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmDispensaMensalidade"),
                                       [](QWidget* owner) { return new TfrmDispensaMensalidade(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoTitulos"),
                                       [](QWidget* owner) { return new TfrmManutencaoTitulos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRecalssificacao"),
                                       [](QWidget* owner) { return new TfrmRecalssificacao(owner); });
}

}  // namespace tessaly::receivables
