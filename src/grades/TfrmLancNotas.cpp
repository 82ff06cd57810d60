/*
 * Opens the averages-entry grid for the discipline chosen in the chooser; the base window loads
 * the grid and editing is switched on at once, and this class adds only the header lines.
 */
#include "grades/TfrmLancNotas.h"

namespace tessaly::grades {

TfrmLancNotas::TfrmLancNotas(const TfrmRelDisciplinas& chooser, QWidget* parent)
    : GradeGridWindow(chooser, EntryMode::Averages, parent) {
    setObjectName(QStringLiteral("frmLancNotas"));
    LoadGradeGrid();
    setEditing(true);
}

// qtDigNotas is padded to two digits, so 2 shows as "02"; the header lists the discipline, the
// class, then the parameters.
QStringList TfrmLancNotas::headerLines() const {
    const GradeParameters& p = ctx_.parameters;
    return {disciplina_,
            turma_,
            QStringLiteral("Quantidade de Dígitos Nota: %1").arg(p.qtDigNotas, 2, 10, QLatin1Char('0')),
            QStringLiteral("Usa 3 notas por Bimestre quando a turma não for pêso 2: %1")
                .arg(p.usa3Notas ? QStringLiteral("S") : QStringLiteral("N")),
            QStringLiteral("Turma tem Pêso 2: %1").arg(ctx_.grading.peso2),
            QStringLiteral("Digitação Limite do Prêmio: %1").arg(ShownDate(p.dtLimDigPremio)),
            QStringLiteral("Digitação do Resultado Final: %1").arg(ShownDate(p.dtDigResultadoFinal))};
}

}  // namespace tessaly::grades
