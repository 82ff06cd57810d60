/*
 * Reads and writes a student's transcript tables. It seeds the twelve result rows of
 * cadhistoricoaux, loads lines, result rows, schools and owed disciplines into the per-slot
 * structures of TranscriptRules, and writes slot words, workloads, line deletions and grade-hub
 * corrections. Writes to cadhistorico lines go through students::RunLineWork, which takes the
 * line's class before the line. Seeding runs in a transaction that locks the student's row.
 * Loading places each row by SlotNumber, so the index into the per-slot array is the slot number
 * minus one.
 */
#include "transcripts/TranscriptStore.h"

#include "db/RowStatements.h"
#include "students/LockOrder.h"

namespace tessaly::transcripts {

namespace {

// A NULL or invalid column value is no grade; anything else goes through Fixed4::fromVariant, so a
// stored 0 stays a grade of 0 instead of becoming missing.
std::optional<Fixed4> grade(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Fixed4::fromVariant(v);
}

QVariant bind(Fixed4 v) { return v.toSql(2); }

}  // namespace

static int seedSlotsOnce(db::Database& db, int codcli) {
    // Two workstations opening one student's transcript at once take turns on the student's row
    // (InnoDB may refuse one of two concurrent insert-selects on the same key range outright);
    // the unique key on (codcli, seriehistorico, grauhistorico) still keeps a slot from being
    // written twice by anything else.
    db::Transaction transaction(db);
    db.exec(QStringLiteral("select codcli from cadcliente where codcli = :codcli for update"), {{"codcli", codcli}});
    // The derived table lists the twelve (serie, grau) pairs, 1..9 at level 1 and 1..3 at level 2.
    // The not-exists filter and insert ignore both drop pairs the student already has, so a
    // student with 10 of them gets 2 rows and execAffected returns 2; a fully seeded student gets
    // 0.
    const int added = db.execAffected(
        QStringLiteral("insert ignore into cadhistoricoaux (codcli, seriehistorico, grauhistorico) "
                       "select :codcli, s.serie, s.grau from ("
                       "select 1 serie, 1 grau union all select 2, 1 union all select 3, 1 union all "
                       "select 4, 1 union all select 5, 1 union all select 6, 1 union all select 7, 1 union all "
                       "select 8, 1 union all select 9, 1 union all select 1, 2 union all select 2, 2 union all "
                       "select 3, 2) s "
                       "where not exists (select 1 from cadhistoricoaux a where a.codcli = :codcli "
                       "and a.seriehistorico = s.serie and a.grauhistorico = s.grau)"),
        {{"codcli", codcli}});
    transaction.commit();
    return added;
}

// The whole of seedSlotsOnce, the row lock and the insert included, is what
// db::RetryOnLockConflict runs, so a retry starts from a fresh transaction.
int SeedSlots(db::Database& db, int codcli) {
    return db::RetryOnLockConflict(db, [&] { return seedSlotsOnce(db, codcli); });
}

std::array<SlotData, kSlotCount> LoadSlots(db::Database& db, int codcli, std::array<SlotResult, kSlotCount>* results) {
    std::array<SlotData, kSlotCount> perSlot;
    const db::Params p{{"codcli", codcli}};
    // Lines arrive ordered by group, position, name and key, so appending each to its slot leaves
    // every slot's list already in list order without a later sort.
    for (const db::Row& r : db.rows(
             QStringLiteral("select h.codhistorico, h.coddisciplinah, h.codcli, h.anoletivo, h.codcolegio, h.ch, "
                            "h.frequencia, h.m1, h.m2, h.m3, h.m4, h.resultadofinal, h.resultadofinalletra, "
                            "h.seriehistorico, h.grauhistorico, d.disciplinah, d.tipo, d.ordem "
                            "from cadhistorico h join caddisciplinahistorico d on d.coddisciplinah = h.coddisciplinah "
                            "where h.codcli = :codcli "
                            "order by d.tipo, d.ordem, d.disciplinah, h.codhistorico"),
             p)) {
        // A row whose series and level pair is no transcript slot gives 0 and is skipped, which
        // keeps the index s - 1 within the twelve slots.
        const int s = SlotNumber(r.value("seriehistorico").toInt(), r.value("grauhistorico").toInt());
        if (s == 0) continue;
        TranscriptLine l;
        l.codhistorico = r.value("codhistorico").toInt();
        l.coddisciplinah = r.value("coddisciplinah").toInt();
        l.codcli = r.value("codcli").toInt();
        l.anoletivo = r.value("anoletivo").toInt();
        l.codcolegio = r.value("codcolegio").toInt();
        l.ch = r.value("ch").toInt();
        l.frequencia = r.value("frequencia").toInt();
        l.disciplinah = r.value("disciplinah").toString();
        l.tipo = r.value("tipo").toString();
        l.ordem = r.value("ordem").toInt();
        l.letra = r.value("resultadofinalletra").toString();
        // Columns m1..m4 are read by a name built from k + 1, so m[0] holds m1 and m[3] holds m4.
        for (int k = 0; k < 4; ++k) l.m[k] = grade(r.value(QStringLiteral("m%1").arg(k + 1)));
        l.resultado = grade(r.value("resultadofinal"));
        perSlot[s - 1].lines << l;
    }
    // The lowest key of a slot is its result row.
    for (const db::Row& r : db.rows(QStringLiteral("select codhistaux, seriehistorico, grauhistorico, status, "
                                                   "cargahoraria from cadhistoricoaux where codcli = :codcli "
                                                   "order by codhistaux desc"),
                                    p)) {
        const int s = SlotNumber(r.value("seriehistorico").toInt(), r.value("grauhistorico").toInt());
        if (s == 0) continue;
        // Rows come in descending key order and each one overwrites its slot's fields, so the last
        // write, the lowest key, is the one that stays: with keys 40 and 12 in slot 3, slot 3 ends
        // with row 12's word and workload.
        perSlot[s - 1].status = r.value("status").toString();
        perSlot[s - 1].workloadText = QString::number(r.value("cargahoraria").toInt());
        // The result rows are copied out only when the caller passes an array; with nullptr only
        // the SlotData fields are filled.
        if (results)
            (*results)[s - 1] = {r.value("codhistaux").toInt(), r.value("status").toString(),
                                 r.value("cargahoraria").toInt()};
    }
    // One statement fetches every school that any of the student's lines names, keyed by code,
    // instead of one query per slot.
    QHash<int, SchoolInfo> schools;
    for (const db::Row& r : db.rows(QStringLiteral("select c.codcolegio, c.colegio, c.cidade, c.uf from cadcolegio c "
                                                   "where c.codcolegio in (select h.codcolegio from cadhistorico h "
                                                   "where h.codcli = :codcli)"),
                                    p))
        schools.insert(r.value("codcolegio").toInt(), {true, r.value("codcolegio").toInt(),
                                                       r.value("colegio").toString(), r.value("cidade").toString(),
                                                       r.value("uf").toString()});
    // Each non-empty slot takes the school of its first line in list order; a code absent from
    // cadcolegio gives a default SchoolInfo whose present flag is false.
    for (SlotData& slot : perSlot)
        if (!slot.lines.isEmpty()) slot.school = schools.value(slot.lines.first().codcolegio);
    return perSlot;
}

QList<OwedRow> LoadOwed(db::Database& db, int codcli) {
    QList<OwedRow> out;
    for (const db::Row& r : db.rows(
             QStringLiteral("select o.seriehistorico, o.grauhistorico, o.coddisciplinah, o.nota, d.disciplinah, "
                            "d.tipo, d.ordem from caddependencia o "
                            "join caddisciplinahistorico d on d.coddisciplinah = o.coddisciplinah "
                            "where o.codcli = :codcli order by o.coddependencia"),
             {{"codcli", codcli}})) {
        OwedRow o;
        // A row whose pair maps to no slot is kept here with slot 0, unlike LoadSlots, which drops
        // such rows; rows stay in coddependencia order.
        o.slot = SlotNumber(r.value("seriehistorico").toInt(), r.value("grauhistorico").toInt());
        o.coddisciplinah = r.value("coddisciplinah").toInt();
        o.disciplinah = r.value("disciplinah").toString();
        o.tipo = r.value("tipo").toString();
        o.ordem = r.value("ordem").toInt();
        o.nota = grade(r.value("nota"));
        out << o;
    }
    return out;
}

void SetSlotStatus(db::Database& db, int codhistaux, const QString& status) {
    db.exec(QStringLiteral("update cadhistoricoaux set status = :status where codhistaux = :codhistaux"),
            {{"status", status.isEmpty() ? QVariant() : QVariant(status)}, {"codhistaux", codhistaux}});
}

void SetSlotWorkload(db::Database& db, int codhistaux, int cargahoraria) {
    db.exec(QStringLiteral("update cadhistoricoaux set cargahoraria = :ch where codhistaux = :codhistaux"),
            {{"ch", cargahoraria}, {"codhistaux", codhistaux}});
}

bool DeleteLine(db::Database& db, int codhistorico) {
    // The line's class first, then the line: the order of every writer of a class's lines.
    return students::RunLineWork(
        db, codhistorico, [&](students::ClassLocks& locks, const std::optional<db::Row>& line) {
            // RunLineWork hands over the line as it reads it; an absent row means the line is
            // already gone, and false goes back without a write.
            if (!line) return false;
            db.exec(QStringLiteral("delete from cadhistorico where codhistorico = :codhistorico"),
                    {{"codhistorico", codhistorico}});
            locks.commit();
            return true;
        });
}

std::optional<int> CardClass(db::Database& db, int codcli, int anoletivo) {
    // The year is bound as text for the comparison with periodoletivo; with several "Cursando"
    // enrolments that year, the one with the lowest codmatricula decides the class.
    const QVariant v = db.scalar(QStringLiteral("select codturma from cadmatricula where codcli = :codcli "
                                                "and status = 'Cursando' and periodoletivo = :ano "
                                                "order by codmatricula limit 1"),
                                 {{"codcli", codcli}, {"ano", QString::number(anoletivo)}});
    // An invalid value from scalar is taken as no enrolment and gives no class.
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

QList<HubLine> LoadHubLines(db::Database& db, int codcli, int year) {
    // Only lines whose discipline some class discipline feeds; one row per name, the lowest key.
    QList<HubLine> out;
    for (const db::Row& r : db.rows(
             QStringLiteral("select h.codhistorico, h.coddisciplinah, d.disciplinah, h.m1, h.m2, h.m3, h.m4, "
                            "h.resultadofinal from cadhistorico h "
                            "join caddisciplinahistorico d on d.coddisciplinah = h.coddisciplinah "
                            "join (select min(h2.codhistorico) codhistorico from cadhistorico h2 "
                            "join caddisciplinahistorico d2 on d2.coddisciplinah = h2.coddisciplinah "
                            "where h2.codcli = :codcli and h2.anoletivo = :ano and exists (select 1 from "
                            "caddisciplina c where c.coddisciplinah = h2.coddisciplinah) "
                            "group by d2.disciplinah) f on f.codhistorico = h.codhistorico "
                            "order by d.disciplinah"),
             {{"codcli", codcli}, {"ano", year}})) {
        HubLine l;
        l.codhistorico = r.value("codhistorico").toInt();
        l.coddisciplinah = r.value("coddisciplinah").toInt();
        l.disciplinah = r.value("disciplinah").toString();
        for (int k = 0; k < 4; ++k) l.m[k] = grade(r.value(QStringLiteral("m%1").arg(k + 1)));
        l.resultado = grade(r.value("resultadofinal"));
        out << l;
    }
    return out;
}

bool SaveHubLine(db::Database& db, int codhistorico, const std::array<std::optional<std::optional<Fixed4>>, 4>& m,
                 const std::optional<std::optional<Fixed4>>& resultado) {
    db::Row changes;
    // As typed: no limit and no rounding by the program (the column keeps its two decimals); a cleared
    // grade is no grade.
    const auto set = [&](const QString& column, const std::optional<std::optional<Fixed4>>& value) {
        // An empty outer optional leaves the column out of the update; an empty inner one writes
        // NULL; a value is bound with four decimals. For m = {none, {none}, {7.25}, none} the
        // changes are m2 = NULL and m3 = 7.25.
        if (value) changes.insert(column, *value ? QVariant((*value)->toSql(4)) : QVariant());
    };
    for (int k = 0; k < 4; ++k) set(QStringLiteral("m%1").arg(k + 1), m[std::size_t(k)]);
    set(QStringLiteral("resultadofinal"), resultado);
    // With nothing changed, no lock is taken and the answer only says whether the line still
    // exists, so a vanished line still gives false.
    if (changes.isEmpty())
        return db::RowExists(db, QStringLiteral("cadhistorico"), QStringLiteral("codhistorico"), codhistorico);
    // The line's class first, then the line: the order of every writer of a class's lines.
    return students::RunLineWork(
        db, codhistorico, [&](students::ClassLocks& locks, const std::optional<db::Row>& line) {
            if (!line) return false;
            // UpdateRow writes only the columns collected in changes; every other column keeps its
            // stored value.
            db::UpdateRow(db, QStringLiteral("cadhistorico"), QStringLiteral("codhistorico"), codhistorico, changes);
            locks.commit();
            return true;
        });
}

}  // namespace tessaly::transcripts
