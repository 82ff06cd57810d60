#pragma once

#include "db/Database.h"
#include "students/timetable/Timetable.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QGridLayout;
class QTableWidget;
class QWidget;

namespace tessaly::students {

// The timetable grid of both timetable windows: "HORÁRIOS" and the seven weekdays, 90 and 140
// pixels wide at first, the hint about deletion; a double-click on a cell calls `deleteCell(row,
// column)`. As it is filled and resized its columns fill its width: "HORÁRIOS" as wide as its texts,
// a day without lessons as wide as its title, the days with lessons sharing the rest (140 at least).
QTableWidget* NewTimetableGrid(QWidget* parent, const std::function<void(int row, int column)>& deleteCell);
void ShowTimetable(QTableWidget* view, const TimetableGrid& grid);
// Every weekday column set to the width of the widest weekday plus `delta` pixels (at least 20);
// from then on the widths stay as set.
void ResizeWeekdayColumns(QTableWidget* view, int delta);

// The radio group "Dia da semana" with the seven weekday names (ids are `numdia`), Monday chosen;
// `row` receives the box's layout, for what else it holds.
QButtonGroup* NewWeekdayGroup(QWidget* parent, QGroupBox** box, QHBoxLayout** row);

// Fills a choice box with the rows of `sql` and returns them: the shown text from `textColumn`,
// each entry carries `keyColumn`. The entry chosen before stays chosen while its key is still
// offered, else the first entry is chosen. No signal of the box is sent. Throws db::DbError.
QList<db::Row> FillChoices(QComboBox* box, db::Database& db, const QString& sql, const db::Params& params,
                           const QString& keyColumn, const QString& textColumn);
// Refills a choice box with (text, key) entries, keeping the chosen key as FillChoices does.
void RefillChoices(QComboBox* box, const QList<std::pair<QString, QVariant>>& entries);
// `reread` runs each time the user clicks the box, before its list opens, so that rows added
// meanwhile on another workstation are offered.
void RereadOnClick(QComboBox* box, std::function<void()> reread);
// The key of the chosen entry; 0 when none.
int ChosenKey(const QComboBox* box);

}  // namespace tessaly::students
