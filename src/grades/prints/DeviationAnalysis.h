#pragma once

#include "db/Database.h"
#include "grades/HubSelection.h"
#include "print/TextPage.h"

#include <QList>
#include <QString>

#include <memory>

namespace tessaly::grades::prints {

// Spread of the bimester averages of a school year, over the grade rows of 'Cursando' enrolments,
// computed by the server: `desvio` the sample standard deviation (n - 1; null for a single value) with
// six decimals, `media` the mean, `pontos` the sum, `count` the rows. Zero averages count; null ones
// are left out of the first three but counted. Groups whose mean is not above zero are left out; the
// largest spread first, null spreads last. `bimester` is 1..4.

// Per class: codturmas, turma, desvio, media, pontos, count.
ListStatement ClassDeviations(int year, int bimester);
// Per student and class: turma, desvio, media, pontos, count, cliente, codmatricula, codcli, codturma.
ListStatement StudentDeviations(int year, int bimester);
// Per discipline of a class: disciplina, desvio, media, pontos, count.
ListStatement DisciplineDeviations(int year, int bimester, int codturma);
// One student's average of the bimester in each discipline of the student's class, report-card order:
// disciplina, media.
ListStatement StudentBimesterAverages(int year, int bimester, int codturma, int codcli, int codmatricula);

// "1º Bimestre" .. "4º Bimestre".
QString BimesterCaption(int bimester);
// A decimal as the server returned it ("7.123457") with a comma and `decimals` places; empty for null.
QString DecimalText(const QVariant& value, int decimals);

enum class DeviationPrint { Classes, Students, Disciplines, StudentAverages };
// The text print of a list; `subtitles` are the lines under the title (line 4 and on). Long lists go
// on under their headings on further pages.
std::unique_ptr<print::TextPage> DeviationPage(DeviationPrint kind, const QList<db::Row>& rows,
                                               const QStringList& subtitles);

}  // namespace tessaly::grades::prints
