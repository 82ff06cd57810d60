// Column types as the upkeep compares them, stored texts read as dates, and the yearly roll-forward.
#include "core/Clock.h"
#include "db/Schema.h"
#include "db/SchemaNames.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace tessaly::db {

// ---------------------------------------------------------------- the yearly roll-forward

namespace detail {

// One calendar year, not 365 days, so that a 29 February in between does not pull the dates back a
// day. It moves the row while the end of the fourth bimester lies in an earlier year than today.
QString RollForwardStatement() {
    static const char* columns[] = {
        "DtDigBimestre1", "DtDigBimestre2",   "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
        "DtLimDigPremio", "dataultmatricula", "b1_inicio",      "b1_fim",         "b2_inicio",
        "b2_fim",         "b3_inicio",        "b3_fim",         "b4_inicio",      "b4_fim"};
    QStringList sets;
    for (const char* c : columns) sets << QStringLiteral("%1 = adddate(%1, interval 1 year)").arg(QLatin1String(c));
    return "update cadparametos set " + sets.join(", ") + " where YEAR(b4_fim) < :year";
}

bool SchoolYearBehind(Database& db) {
    return db.scalar(QStringLiteral("select count(*) from cadparametos where YEAR(b4_fim) < :year"),
                     {{"year", Clock::today().year()}})
               .toInt() > 0;
}

int RollForward(Database& db) { return db.execAffected(RollForwardStatement(), {{"year", Clock::today().year()}}); }

}  // namespace detail

int RollSchoolYearForward(Database& db, int lockWaitSeconds) {
    // A plain read, which waits for nobody; the row is written once a year.
    if (!detail::SchoolYearBehind(db)) return 0;
    db.setLockWait(lockWaitSeconds);
    // The connection's own waits again, as every connection has them.
    auto restore = [&db] { db.setLockWait(); };
    int moved = 0;
    try {
        moved = detail::RollForward(db);
    } catch (const DbError&) {
        try {
            restore();
        } catch (const DbError&) {
            // The statement's own error is the one to report.
        }
        throw;
    }
    restore();
    return moved;
}

// ---------------------------------------------------------------- column types

ColumnType ColumnType::parse(const QString& definition) {
    static const QRegularExpression re(
        R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?((?:\s+(?:unsigned|signed|zerofill)\b)*))",
        QRegularExpression::CaseInsensitiveOption);
    ColumnType t;
    const auto m = re.match(definition);
    if (!m.hasMatch()) return t;
    t.base = m.captured(1).toLower();
    if (t.base == QLatin1String("integer")) t.base = QStringLiteral("int");
    if (t.base == QLatin1String("numeric") || t.base == QLatin1String("dec")) t.base = QStringLiteral("decimal");
    if (!m.captured(2).isEmpty()) t.length = m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) t.scale = m.captured(3).toInt();
    t.isUnsigned = m.captured(4).contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    return t;
}

namespace detail {

qint64 TextCapacity(const ColumnType& t) {
    if (t.base == QLatin1String("char") || t.base == QLatin1String("varchar")) return t.length < 0 ? 1 : t.length;
    if (t.base == QLatin1String("tinytext")) return 255;
    if (t.base == QLatin1String("text")) return 65535;
    if (t.base == QLatin1String("mediumtext")) return 16777215;
    if (t.base == QLatin1String("longtext")) return 4294967295LL;
    return -1;
}

bool IsDateType(const ColumnType& t) { return t.base == QLatin1String("date") || t.base == QLatin1String("datetime"); }

}  // namespace detail

namespace {

int integerRank(const QString& base) {
    static const char* const ranks[] = {"tinyint", "smallint", "mediumint", "int", "bigint"};
    for (int i = 0; i < 5; ++i)
        if (base == QLatin1String(ranks[i])) return i + 1;
    return 0;
}

}  // namespace

bool IsWider(const ColumnType& wanted, const ColumnType& present) {
    const qint64 wantText = detail::TextCapacity(wanted), haveText = detail::TextCapacity(present);
    if (wantText >= 0 && haveText >= 0) return wantText > haveText;
    const int wantInt = integerRank(wanted.base), haveInt = integerRank(present.base);
    // A signed type of a larger size holds every unsigned value of a smaller one; an unsigned
    // one would refuse the negative values.
    if (wantInt > 0 && haveInt > 0) return wantInt > haveInt && (!wanted.isUnsigned || present.isUnsigned);
    if (wanted.base == QLatin1String("decimal") && present.base == QLatin1String("decimal")) {
        const int wantScale = std::max(wanted.scale, 0), haveScale = std::max(present.scale, 0);
        const int wantDigits = (wanted.length < 0 ? 10 : wanted.length) - wantScale;
        const int haveDigits = (present.length < 0 ? 10 : present.length) - haveScale;
        return wantDigits >= haveDigits && wantScale >= haveScale && (wantDigits > haveDigits || wantScale > haveScale);
    }
    return wanted.base == QLatin1String("datetime") && present.base == QLatin1String("date");
}

QString StoredDateTime::toSql(bool withTime) const {
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    return withTime ? day + ' ' + time.toString(QStringLiteral("HH:mm:ss")) : day;
}

StoredDateTime ParseStoredDateTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // The day and the time are read each by itself: a QDateTime would put them on the local clock, where
    // a skipped midnight (or the hour after it) is no time at all.
    static const struct {
        const char* day;
        char between;
        const char* time;
    } forms[] = {{"dd/MM/yyyy", ' ', "HH:mm:ss"}, {"dd/MM/yyyy", ' ', "HH:mm"},    {"d/M/yyyy", ' ', "H:mm:ss"},
                 {"d/M/yyyy", ' ', "H:mm"},       {"yyyy-MM-dd", ' ', "HH:mm:ss"}, {"yyyy-MM-dd", ' ', "HH:mm"},
                 {"yyyy-MM-dd", 'T', "HH:mm:ss"}};
    for (const auto& f : forms) {
        const qsizetype at = t.indexOf(QLatin1Char(f.between));
        if (at < 0) continue;
        const QDate day = QDate::fromString(t.left(at), QLatin1String(f.day));
        const QTime time = QTime::fromString(t.mid(at + 1), QLatin1String(f.time));
        if (day.isValid() && time.isValid()) return {day, time};
    }
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate day = QDate::fromString(t, QLatin1String(f));
        if (day.isValid()) return {day, QTime(0, 0)};
    }
    return {};
}

StoredDateTime StoredDateTimeOf(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return {dt.date(), dt.time()};
    }
    if (value.typeId() == QMetaType::QDate) return {value.toDate(), QTime(0, 0)};
    return ParseStoredDateTime(value.toString());
}

}  // namespace tessaly::db
