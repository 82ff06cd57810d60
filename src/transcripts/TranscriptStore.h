#pragma once

#include "db/Database.h"
#include "transcripts/TranscriptRules.h"

#include <QHash>
#include <QList>

#include <array>
#include <optional>

namespace tessaly::transcripts {

// The result row of one slot (cadhistoricoaux): the one with the lowest key.
struct SlotResult {
    int codhistaux = 0;
    QString status;  // empty when NULL
    std::optional<int> cargahoraria;  // none when NULL
};

// Gives the student the twelve result rows he lacks, in one statement; rows already there (also
// those another workstation inserts at the same moment) are kept. Returns how many were added.
int SeedSlots(db::Database& db, int codcli);

// The student's transcript in a fixed number of statements: per slot its lines (group, position,
// name), its result row and the school of its first line.
std::array<SlotData, kSlotCount> LoadSlots(db::Database& db, int codcli,
                                           std::array<SlotResult, kSlotCount>* results = nullptr);
// The disciplines the student owes, every slot.
QList<OwedRow> LoadOwed(db::Database& db, int codcli);

// A result word chosen in the window; empty stores NULL ("Nenhum").
void SetSlotStatus(db::Database& db, int codhistaux, const QString& status);
void SetSlotWorkload(db::Database& db, int codhistaux, int cargahoraria);
// False when the line was gone already.
bool DeleteLine(db::Database& db, int codhistorico);
// The class of the student's "Cursando" enrolment of that year, for the report-card view.
std::optional<int> CardClass(db::Database& db, int codcli, int anoletivo);

// One row of the grade hub's transcript view: the lines of a student and year folded by
// discipline name; the line with the lowest key stands for the name and is the one edited.
struct HubLine {
    int coddisciplinah = 0;
    QString disciplinah;
    int codhistorico = 0;
    std::optional<Fixed4> m[4];
    std::optional<Fixed4> resultado;
};
QList<HubLine> LoadHubLines(db::Database& db, int codcli, int year);
// Writes the averages and the final result of one line that the user changed, as typed: no limit and no
// rounding, a cleared box is no grade (NULL). Each member: nothing for a box left as it was shown (its
// stored value stays), else the value to write (an empty one for NULL). False when the line was gone.
bool SaveHubLine(db::Database& db, int codhistorico, const std::array<std::optional<std::optional<Fixed4>>, 4>& m,
                 const std::optional<std::optional<Fixed4>>& resultado);

}  // namespace tessaly::transcripts
