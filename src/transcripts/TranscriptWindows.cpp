#include "transcripts/TranscriptWindows.h"

#include "grades/HubSelection.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "transcripts/TfrmEmissaoDiploma.h"
#include "transcripts/TfrmHistorico.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TranscriptRegistries.h"
#include "transcripts/minutes/TfrmAtaEscolar.h"
#include "transcripts/record/TfrmFichaIndividual.h"
#include "ui/ActionRegistry.h"

namespace tessaly::transcripts {

void RegisterTranscriptWindows() {
    RegisterTranscriptRegistries();
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmHistorico"),
                                       [](QWidget* owner) { return new TfrmHistorico(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEmissaDeclaracao"),
                                       [](QWidget* owner) { return new TfrmEmissaDeclaracao(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEmissaoDiploma"),
                                       [](QWidget* owner) { return new TfrmEmissaoDiploma(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmAtaEscolar"),
                                       [](QWidget* owner) { return new TfrmAtaEscolar(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmFIndividual"),
                                       [](QWidget* owner) { return new TfrmFIndividual(owner); });
    // Opened by the grade hub, on the hub's selection.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoHistorico"), [](QWidget* owner) -> QDialog* {
        const auto* hub = dynamic_cast<const grades::HubNavigator*>(owner);
        return new TfrmManutencaoHistorico(hub ? hub->selection() : grades::HubSelection{}, owner);
    });
}

}  // namespace tessaly::transcripts
