/*
 * Reads and writes the concept text of one bimester in an enrolment's notasconceito row, and finds
 * which bimester has already started from the four start dates. ConceptColumn is the only place
 * that turns a bimester number into a column name. Both LoadConcept and SaveConcept go through it,
 * so a bimester outside 1..4 throws before any statement runs.
 */
#include "grades/Concepts.h"

namespace tessaly::grades {

QString ConceptColumn(int bimester) {
    if (bimester < 1 || bimester > 4) throw db::DbError(QStringLiteral("Bimestre inválido: %1").arg(bimester), {}, {});
    return QStringLiteral("conceito%1b").arg(bimester);
}

std::optional<QString> LoadConcept(db::Database& db, int codmatricula, int bimester) {
    // The column name cannot be a bound parameter, so it is spliced into the statement text;
    // ConceptColumn limits it to four fixed names.
    const auto row = db.first(QStringLiteral("select %1 conceito from notasconceito where codmatricula = :m")
                                  .arg(db::Identifier(ConceptColumn(bimester))),
                              {{QStringLiteral("m"), codmatricula}});
    if (!row) return std::nullopt;
    return row->value(QStringLiteral("conceito")).toString();
}

void SaveConcept(db::Database& db, const ConceptOwner& owner, int bimester, const QString& text) {
    const QString column = db::Identifier(ConceptColumn(bimester));
    // On a key collision, only codperiodo and this bimester's column are overwritten; codcli and
    // the other bimesters' concepts keep their stored values.
    db.exec(
        QStringLiteral("insert into notasconceito (codmatricula, codcli, codperiodo, %1) values (:m, :c, :ano, :texto) "
                       "on duplicate key update codperiodo = values(codperiodo), %1 = values(%1)")
            .arg(column),
        {{QStringLiteral("m"), owner.codmatricula},
         {QStringLiteral("c"), owner.codcli},
         {QStringLiteral("ano"), owner.year},
         {QStringLiteral("texto"), text}});
}

int StartedBimester(const QDate& today, const std::array<QDate, 4>& starts, bool periodExists) {
    if (!periodExists) return 0;
    int selected = 0;
    // Each started bimester overwrites the one before it, so the highest one wins, and invalid
    // dates are skipped without stopping the loop. Example: today is 10 Jun and the starts are 1
    // Feb, 20 Apr, 1 Jul and 20 Sep, so the result is 2.
    for (int k = 0; k < 4; ++k)
        if (starts[k].isValid() && starts[k] <= today) selected = k + 1;
    return selected;
}

}  // namespace tessaly::grades
