/*
 * Registers the transcript windows with ui::ActionRegistry, each under its action name as a
 * factory that receives the owner widget. Windows opened by the transcript window's slot commands
 * receive the owner's TranscriptSelection and the owner itself as TranscriptHost, found with
 * dynamic_cast. When the owner is no transcript window, they get a default selection and a null
 * host instead of failing. The hub's row editor likewise takes its selection from an owner that is
 * a grades::HubNavigator. The transcript registries are registered before any window.
 */
#include "transcripts/TranscriptWindows.h"

#include "grades/HubSelection.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "transcripts/TfrmEmissaoDiploma.h"
#include "transcripts/TfrmCadastroDependencias.h"
#include "transcripts/TfrmConsultaBoletim.h"
#include "transcripts/TfrmHistorico.h"
#include "transcripts/TfrmInclusaoDisciplina.h"
#include "transcripts/TfrmIncluiExcluirDisciplinas.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/TfrmObsHistorico.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TranscriptRegistries.h"
#include "transcripts/minutes/TfrmAtaEscolar.h"
#include "transcripts/record/TfrmFichaIndividual.h"
#include "ui/ActionRegistry.h"

#include <QWidget>

namespace tessaly::transcripts {

namespace {
// The transcript window that opens an editing window; its selection is what the window works on.
TranscriptHost* OpeningTranscript(QWidget* owner) { return dynamic_cast<TranscriptHost*>(owner); }
// A default TranscriptSelection has slot 0, codcli 0 and codhistorico 0, so a child opened from
// another owner sees no slot, no student and no line.
TranscriptSelection OpeningSelection(QWidget* owner) {
    const TranscriptHost* host = OpeningTranscript(owner);
    return host ? host->transcriptSelection() : TranscriptSelection{};
}
}  // namespace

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
        // An owner that is not a grade hub gives a default HubSelection, so the editor still
        // opens, with an empty selection.
        return new TfrmManutencaoHistorico(hub ? hub->selection() : grades::HubSelection{}, owner);
    });
    // The transcript window's slot commands.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoNotasHistorico"), [](QWidget* owner) {
        return new TfrmManutencaoNotasHistorico(OpeningSelection(owner), OpeningTranscript(owner), owner);
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmInclusaoDisciplina"), [](QWidget* owner) {
        return new TfrmInclusaoDisciplina(OpeningSelection(owner), OpeningTranscript(owner), owner);
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroDependencias"), [](QWidget* owner) {
        return new TfrmCadastroDependencias(OpeningSelection(owner), OpeningTranscript(owner), owner);
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmObsHistorico"), [](QWidget* owner) {
        TranscriptHost* host = OpeningTranscript(owner);
        // Without a transcript host, the remarks window gets student code 0 and a null host, so it
        // has no transcript to refresh after a change.
        return new TfrmObsHistorico(host ? host->studentCode() : 0, host, owner);
    });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmConsultaBoletim"), [](QWidget* owner) {
        const TranscriptSelection s = OpeningSelection(owner);
        // The report card takes only the student, the class and the year from the selection;
        // codturma and cardYear stay 0 unless the transcript window filled them.
        return new TfrmConsultaBoletim(s.codcli, s.codturma, s.cardYear, owner);
    });
    // The school search of the row editor and of the owed disciplines: one window under both names.
    for (const char* name : {"TfrmProcColegio", "TfrmProcuraColegio"})
        ui::ActionRegistry::registerWindow(QString::fromLatin1(name),
                                           [](QWidget* owner) -> QDialog* { return NewSchoolPicker(owner).release(); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmIncluiExcluirDisciplinas"),
                                       [](QWidget* owner) { return new TfrmIncluiExcluirDisciplinas(owner); });
}

}  // namespace tessaly::transcripts
