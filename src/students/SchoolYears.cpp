/*
 * Derives school years from today's date, creates a school-year row in cadperiodoletivo, and
 * offers two small registry helpers. The year rules are pure functions of the date.
 * EnsureSchoolYear writes one row spanning the whole calendar year, from 1 January to 31 December.
 */
#include "students/SchoolYears.h"

#include "core/Text.h"

namespace tessaly::students {

// 15 November 2025 gives 2026; 31 October 2025 gives 2025.
int NewClassYear(const QDate& today) { return today.month() >= 11 ? today.year() + 1 : today.year(); }

// 1 June 2025 gives 2026; 31 May 2025 gives 2025.
int ClassCopyYear(const QDate& today) { return today.month() >= 6 ? today.year() + 1 : today.year(); }

QString SchoolYearDescription(int year) { return QStringLiteral("PERIODO LETIVO DE %1").arg(year); }

bool EnsureSchoolYear(db::Database& db, int year) {
    // The result comes from the affected-row count: an ignored duplicate affects no row, so it
    // returns false.
    return db.execAffected(
               // Another workstation may have made it a moment ago: the key then keeps one row.
               "insert ignore into cadperiodoletivo (codletivo, descricao, inicio, fim) "
               "values (:ano, :descricao, :inicio, :fim)",
               {{"ano", year},
                {"descricao", SchoolYearDescription(year)},
                {"inicio", QDate(year, 1, 1)},
                {"fim", QDate(year, 12, 31)}}) > 0;
}

QString LikeLiteral(const QString& text) { return tessaly::LikeLiteral(text); }

bool CourseInUse(db::Database& db, int codcurso) {
    return db.first("select 1 from cadprod where codcurso = :curso limit 1", {{"curso", codcurso}}).has_value();
}

}  // namespace tessaly::students
