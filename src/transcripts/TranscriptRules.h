#pragma once

#include "core/Fixed4.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tessaly::transcripts {

// The twelve slots of a transcript: slot 1..9 is series 1..9 of level 1 (Ensino Fundamental),
// slot 10..12 series 1..3 of level 2 (Ensino Médio).
constexpr int kSlotCount = 12;
struct Slot {
    int serie = 0;
    int grau = 0;
};
Slot SlotAt(int slot);                   // 1..12
int SlotNumber(int serie, int grau);     // 0 when the pair is no transcript slot
QString SlotCaption(int slot);           // "1º Ano" .. "9º Ano", "1º Ano - 2º Grau" ..

// Result words of a slot (cadhistoricoaux.status) with the captions the window offers.
struct ResultWord {
    QString stored;
    QString caption;
};
const QList<ResultWord>& ResultWords();

// Group of a transcript discipline: "NC", "PD" or "PR" (anything else).
QString GroupAbbreviation(const QString& tipo);

// Two-letter state code of a state name as typed in the student registry (exact, upper case);
// empty when the name is not in the table.
QString NormaliseStateName(const QString& estado);

// A grade typed in the transcript's editing windows: blank is 0, above 10 becomes 10. A negative
// value or text that is no number gives nothing and the message to show.
std::optional<Fixed4> TranscriptGrade(const QString& text, QString* message = nullptr);

// A grade typed in a transcript line's grade box: blank is no grade (nullopt inside), above 10 becomes
// 10. A negative value or text that is no number gives nothing and the message to show.
std::optional<std::optional<Fixed4>> TypedLineGrade(const QString& text, QString* message = nullptr);

// A grade typed in the grade hub's correction of a transcript line, stored as typed: blank is no grade
// (nullopt inside), no limit and no rounding. A negative value, text that is no number, or a number the
// column cannot hold (from 10.000 on) gives nothing and the message to show.
std::optional<std::optional<Fixed4>> TypedHubGrade(const QString& text, QString* message = nullptr);

// The four bimester grades of a transcript line as the editing windows take them: each box typed in (a
// text in `typed`) by TypedLineGrade() (a blank box is no grade, never 0; above 10 is 10), each other box
// as it holds it (`held`, whatever it is: a stored grade above 10 stays); the final result the mean of the
// four when the four are there (missing otherwise), unrounded until stored to the column's two decimals.
// A refused grade gives nothing, its index (0..3) in `refused` and the message.
struct TranscriptGrades {
    std::array<std::optional<Fixed4>, 4> m;
    std::optional<Fixed4> resultado;
};
std::optional<TranscriptGrades> RuleTranscriptGrades(const std::array<std::optional<Fixed4>, 4>& held,
                                                     const std::array<std::optional<QString>, 4>& typed,
                                                     int* refused = nullptr, QString* message = nullptr);
// The final result of four transcript grades: their mean, to the column's two decimals.
Fixed4 TranscriptMean(const std::array<Fixed4, 4>& m);

// Decimals of transcript grades: 1 when `QtDigNotas` is 1, else 2.
int GradeDecimals(int qtDigNotas);
// The final result as the window lists it: rounded half away from zero when `Arrendondar` is "S",
// truncated otherwise, to GradeDecimals(qtDigNotas). The stored value is never changed.
Fixed4 ShownResult(Fixed4 stored, int qtDigNotas, bool roundResults);
// "7,5", "10", "6,25": decimal comma, no trailing zeros.
QString PlainGrade(Fixed4 value);

// One transcript line as the slot's list holds it (stored values; see ShownResult).
struct TranscriptLine {
    int codhistorico = 0;
    int coddisciplinah = 0;
    int codcli = 0;
    int anoletivo = 0;
    int codcolegio = 0;
    std::optional<int> ch;  // none when the line holds none (NULL)
    std::optional<int> frequencia;
    QString disciplinah;
    QString tipo;
    int ordem = 0;
    QString letra;  // resultadofinalletra
    std::optional<Fixed4> m[4];
    std::optional<Fixed4> resultado;
};

struct SchoolInfo {
    bool present = false;
    int codcolegio = 0;
    QString colegio, cidade, uf;
};

struct SlotData {
    QList<TranscriptLine> lines;  // list order: group, position, name
    QString status;               // the slot's result word; empty = none
    QString workloadText;         // the slot's "Carga Horária:" as typed
    SchoolInfo school;            // school of the list's first line
    int current = 0;              // the list's current line (the first unless the window says otherwise)
    // Year of the list's current line; 0 for an empty slot.
    int year() const { return lines.isEmpty() ? 0 : lines.at(current >= 0 && current < lines.size() ? current : 0).anoletivo; }
};

// A discipline the student owes from a slot.
struct OwedRow {
    int slot = 0;
    int coddisciplinah = 0;
    QString disciplinah, tipo;
    int ordem = 0;
    std::optional<Fixed4> nota;
};

// Everything the print needs of one student's transcript, gathered by the window.
struct TranscriptData {
    QString titulo, escola, diretor, secretario, mantenedor, cnpj, endereco, bairro, cep;
    QString naturalidade;  // "NATURALIDADE": the student's birthplace + " - " + state code
    QString companyCity;
    QString obs;  // the student's transcript remarks
    QDate issueDate;
    QDate today;
    int qtDigNotas = 1;
    bool roundResults = false;  // `Arrendondar` "S"
    bool retido = false;        // `RETIDO` "S"
    bool dependencia = false;   // `DEPENDENCIA` "S"
    std::array<SlotData, kSlotCount> perSlot;
    QList<OwedRow> owed;
};

// A discipline column of the print: one per group and name, in print order.
struct DisciplineColumn {
    int coddisciplinah = 0;
    QString tipo, disciplinah;
    int ordem = 0;
};
// The student's disciplines of the slots of one level (1 or 2), one per group and name, ordered by
// group, position and name.
QList<DisciplineColumn> LevelDisciplines(const TranscriptData& data, int grau);
QList<DisciplineColumn> OwedDisciplines(const TranscriptData& data);

constexpr int kDisciplineColumns = 21;
constexpr int kOwedColumns = 5;

struct TranscriptFill {
    QHash<QString, QString> params;  // names as the layouts read them
    QStringList leftOut;             // disciplines the layout has no column for
};

// The parameters of the one-page model (disciplines as columns, grade, workload and attendance per
// slot) and of the two-page model. Pure: everything comes from `data`.
TranscriptFill FillModel1(const TranscriptData& data);
TranscriptFill FillModel2(const TranscriptData& data);

// "05 DE MARCO DE 2012": the day, the month's name without accents in upper case, the year.
QString IssueDateText(const QDate& date);
// "10 de dezembro de 2025".
QString LongDate(const QDate& date);

// The question asked before printing when some disciplines do not fit.
QString LeftOutQuestion(const QStringList& leftOut);

}  // namespace tessaly::transcripts
