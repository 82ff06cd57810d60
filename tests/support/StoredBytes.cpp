#include "support/StoredBytes.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace tessaly::test {

namespace {

QString lower(const QString& s) { return s.toLower(); }

struct CatalogueColumn {
    QString name, type, dataType;
    bool nullable = true;
    bool autoIncrement = false;
};

QList<CatalogueColumn> catalogue(db::Database& db, const QString& table) {
    QList<CatalogueColumn> out;
    for (const db::Row& r : db.rows(QStringLiteral("select COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, IS_NULLABLE, EXTRA "
                                                   "from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                                                   "and TABLE_NAME = :t order by ORDINAL_POSITION"),
                                    {{"t", table}}))
        out << CatalogueColumn{r.value("COLUMN_NAME").toString(), r.value("COLUMN_TYPE").toString().toLower(),
                               r.value("DATA_TYPE").toString().toLower(),
                               r.value("IS_NULLABLE").toString() == QLatin1String("YES"),
                               r.value("EXTRA").toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive)};
    return out;
}

QString quoted(const QString& name) { return QLatin1Char('`') + QString(name).replace('`', "``") + QLatin1Char('`'); }

// A pattern repeated and cut to `length` characters.
QString filled(const QString& pattern, int length) {
    QString out;
    while (out.size() < length) out += pattern;
    return out.left(length);
}

int lengthOf(const QString& type, int otherwise) {
    static const QRegularExpression re(QStringLiteral("^\\w+\\((\\d+)"));
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : otherwise;
}

QVariant null() { return QVariant(QMetaType(QMetaType::QString)); }

// Texts of the columns whose names say what they hold.
std::optional<QString> namedText(const QString& column, Stored kind) {
    const QString c = lower(column);
    auto pick = [kind](const char* full, const char* mixed, const char* upper, const char* older) {
        switch (kind) {
            case Stored::FullText: return QString::fromUtf8(full);
            case Stored::MixedCase: return QString::fromUtf8(mixed);
            case Stored::UpperCase: return QString::fromUtf8(upper);
            default: return QString::fromUtf8(older);
        }
    };
    if (c.contains(QLatin1String("cnpj"))) return pick("11.222.333/0001-81", "Isento", "ISENTO", "11222333000181");
    if (c.contains(QLatin1String("cpf"))) return pick("529.982.247-25", "529.982.247-25 ", "52998224725 ", "52998224725");
    if (c == QLatin1String("cep") || c.startsWith(QLatin1String("cep")) || c.endsWith(QLatin1String("_cep")) ||
        c.endsWith(QLatin1String("cep")))
        return pick("50.000-000", "50000-000", "50.000000", "50000000");
    if (c.contains(QLatin1String("email")) || c.contains(QLatin1String("e_mail")))
        return pick("ana.souza@escola.com.br", "Pai.Jose@Escola.COM", "MAE@EXAMPLE.ORG", "Mae@Example.org");
    if (c.startsWith(QLatin1String("tel")) || c.contains(QLatin1String("fone")) || c.contains(QLatin1String("celular")) ||
        c.contains(QLatin1String("_tel")) || c == QLatin1String("fax"))
        return pick("(81) 99999-4444", "8133334444", "81 3333.4444", "(81)3333-4444");
    return std::nullopt;
}

}  // namespace

QString StoredName(Stored kind) {
    switch (kind) {
        case Stored::FullText: return QStringLiteral("full-length text");
        case Stored::MixedCase: return QStringLiteral("mixed case");
        case Stored::UpperCase: return QStringLiteral("capitals");
        case Stored::NullOrEmpty: return QStringLiteral("NULL or empty");
        case Stored::EmptyTexts: return QStringLiteral("empty texts, zero dates");
        case Stored::OlderForms: return QStringLiteral("older forms, boundary dates, large amounts");
    }
    return {};
}

QVariant UnusualValue(const QString& column, const QString& columnType, bool nullable, Stored kind) {
    const QString type = columnType.toLower();
    const QString base = type.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 0, 0);
    const bool isUnsigned = type.contains(QLatin1String("unsigned"));
    if (kind == Stored::NullOrEmpty && nullable) return null();

    static const QSet<QString> texts{"char", "varchar", "tinytext", "text", "mediumtext", "longtext"};
    if (texts.contains(base)) {
        const bool memo = base.endsWith(QLatin1String("text"));
        const int length = memo ? 400 : lengthOf(type, 1);
        if (kind == Stored::NullOrEmpty || kind == Stored::EmptyTexts) return QStringLiteral("");
        if (length <= 2) {  // a flag
            switch (kind) {
                case Stored::FullText: return QStringLiteral("S").left(length);
                case Stored::MixedCase: return QStringLiteral("s");
                case Stored::UpperCase: return QStringLiteral("X");
                default: return QStringLiteral("N");
            }
        }
        if (const auto named = namedText(column, kind)) return named->left(length);
        if (memo) {
            switch (kind) {
                case Stored::FullText: return filled(QStringLiteral("linha 1  ção d'Ávila\r\n"), length);
                case Stored::MixedCase: return QStringLiteral("Primeira linha\r\n\r\nsEGUNDA  lInHa\r\n");
                case Stored::UpperCase: return QStringLiteral("OBSERVAÇÃO EM MAIÚSCULAS \r\n");
                default: return QStringLiteral("linha só com LF\nsem fim");
            }
        }
        switch (kind) {
            case Stored::FullText: return filled(QStringLiteral("São  João d'Ávila Ç "), length - 1) + QLatin1Char('x');
            case Stored::MixedCase: return QStringLiteral("dA sIlva mOuRa").left(length);
            case Stored::UpperCase: return QStringLiteral("JOSÉ DA SILVA ").left(length);
            default: return QStringLiteral("Rua A,12 - apto.3").left(length);
        }
    }
    static const QSet<QString> integers{"tinyint", "smallint", "mediumint", "int", "integer", "bigint"};
    if (integers.contains(base)) {
        if (kind == Stored::NullOrEmpty || kind == Stored::EmptyTexts) return 0;
        const bool tiny = base == QLatin1String("tinyint");
        const bool small = base == QLatin1String("smallint");
        switch (kind) {
            case Stored::FullText: return tiny ? 99 : small ? 9999 : 987654;  // a code no list holds
            case Stored::MixedCase: return 1;
            case Stored::UpperCase: return tiny ? 7 : 4321;
            default: return isUnsigned ? 0 : (tiny ? 100 : 1000);
        }
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("float") ||
        base == QLatin1String("double")) {
        if (kind == Stored::NullOrEmpty || kind == Stored::EmptyTexts) return QStringLiteral("0");
        static const QRegularExpression ps(QStringLiteral("\\((\\d+),(\\d+)\\)"));
        const auto m = ps.match(type);
        const int intDigits = m.hasMatch() ? m.captured(1).toInt() - m.captured(2).toInt() : 8;
        const int scale = m.hasMatch() ? m.captured(2).toInt() : 2;
        auto fit = [&](const char* big, const char* small) {
            QString v = QString::fromLatin1(intDigits >= 5 ? big : small);
            if (scale < 2) v = v.section(QLatin1Char('.'), 0, 0);
            return v;
        };
        switch (kind) {
            case Stored::FullText: return fit("12345.67", "9.99");
            case Stored::MixedCase: return fit("0.01", "0.01");
            case Stored::UpperCase: return fit("98765.43", "1.5");
            default: return fit("1000.00", "10.00");
        }
    }
    if (base == QLatin1String("date") || base == QLatin1String("datetime") || base == QLatin1String("timestamp")) {
        const bool withTime = base != QLatin1String("date");
        QString day;
        switch (kind) {
            case Stored::FullText: day = QStringLiteral("2099-12-31"); break;
            case Stored::MixedCase: day = QStringLiteral("2024-02-29"); break;
            case Stored::UpperCase: day = QStringLiteral("2000-01-01"); break;
            case Stored::OlderForms: day = QStringLiteral("1900-01-01"); break;
            default: day = QStringLiteral("0000-00-00"); break;
        }
        if (base == QLatin1String("timestamp") && (day.startsWith(QLatin1String("1900")) || day.startsWith(QLatin1String("2099"))))
            day = QStringLiteral("2037-12-31");
        return withTime ? day + (kind == Stored::FullText ? QStringLiteral(" 23:59:59") : QStringLiteral(" 00:00:00"))
                        : day;
    }
    if (base == QLatin1String("time"))
        return kind == Stored::FullText ? QStringLiteral("23:59:59") : QStringLiteral("00:00:00");
    if (base == QLatin1String("year")) return 2024;
    return {};  // pictures and the like: the column keeps its default
}

db::Row StoreUnusualRow(db::Database& db, const QString& table, Stored kind, const db::Row& fixed) {
    QSet<QString> given;
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it) given.insert(lower(it.key()));
    QStringList names, marks;
    db::Params params;
    db::Row written;
    int i = 0;
    for (const CatalogueColumn& c : catalogue(db, table)) {
        QVariant v;
        if (given.contains(lower(c.name))) {
            for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it)
                if (lower(it.key()) == lower(c.name)) v = it.value();
        } else if (c.autoIncrement) {
            continue;
        } else {
            v = UnusualValue(c.name, c.type, c.nullable, kind);
            if (!v.isValid()) continue;
        }
        const QString mark = QStringLiteral("v%1").arg(i++);
        names << quoted(c.name);
        marks << QLatin1Char(':') + mark;
        params.insert(mark, v);
        written.insert(c.name, v);
    }
    const QString mode = db.scalar(QStringLiteral("select @@session.sql_mode")).toString();
    db.exec(QStringLiteral("set session sql_mode = ''"));
    try {
        db.exec(QStringLiteral("replace into %1 (%2) values (%3)").arg(quoted(table), names.join(", "), marks.join(", ")),
                params);
    } catch (...) {
        db.exec(QStringLiteral("set session sql_mode = :m"), {{"m", mode}});
        throw;
    }
    db.exec(QStringLiteral("set session sql_mode = :m"), {{"m", mode}});
    return written;
}

QMap<QString, QString> RowBytes(db::Database& db, const QString& table, const QString& where, const db::Params& params) {
    QStringList picks, order;
    const QList<CatalogueColumn> columns = catalogue(db, table);
    for (int i = 0; i < columns.size(); ++i)
        // hex() of a number is the number in hexadecimal, cut to a whole one: through concat() every
        // column gives the bytes of its text, the places of a decimal included.
        picks << QStringLiteral("if(%1 is null, 'NULL', hex(concat(%1))) c%2").arg(quoted(columns[i].name)).arg(i);
    for (const db::Row& r : db.rows(QStringLiteral("select COLUMN_NAME from information_schema.STATISTICS where "
                                                   "TABLE_SCHEMA = database() and TABLE_NAME = :t and INDEX_NAME = "
                                                   "'PRIMARY' order by SEQ_IN_INDEX"),
                                    {{"t", table}}))
        order << quoted(r.value("COLUMN_NAME").toString());
    QMap<QString, QString> out;
    if (picks.isEmpty()) return out;
    const QList<db::Row> rows = db.rows(QStringLiteral("select %1 from %2 where %3%4")
                                            .arg(picks.join(", "), quoted(table), where,
                                                 order.isEmpty() ? QString() : " order by " + order.join(", ")),
                                        params);
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < columns.size(); ++i)
            out.insert(r == 0 ? columns[i].name : QStringLiteral("%1#%2").arg(columns[i].name).arg(r),
                       rows[r].value(QStringLiteral("c%1").arg(i)).toString());
    return out;
}

QMap<QString, QString> TableChecksums(db::Database& db, const QStringList& except) {
    QSet<QString> left;
    for (const QString& t : except) left.insert(lower(t));
    QStringList tables;
    for (const db::Row& r : db.rows(QStringLiteral("select TABLE_NAME from information_schema.TABLES where "
                                                   "TABLE_SCHEMA = database() and TABLE_TYPE = 'BASE TABLE' "
                                                   "order by TABLE_NAME")))
        if (!left.contains(lower(r.value("TABLE_NAME").toString()))) tables << quoted(r.value("TABLE_NAME").toString());
    QMap<QString, QString> out;
    if (tables.isEmpty()) return out;
    for (const db::Row& r : db.rows(QStringLiteral("checksum table ") + tables.join(", ")))
        out.insert(r.value("Table").toString().section(QLatin1Char('.'), -1), r.value("Checksum").toString());
    return out;
}

QStringList ChangedBytes(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                         const QStringList& declared) {
    QSet<QString> skip;
    for (const QString& d : declared) skip.insert(lower(d));
    auto readable = [](const QString& hex) {
        if (hex == QLatin1String("NULL")) return hex;
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        return QLatin1Char('\'') + QString::fromUtf8(bytes).replace("\r", "\\r").replace("\n", "\\n") + QLatin1Char('\'');
    };
    QStringList out;
    QStringList keys = before.keys();
    for (const QString& k : after.keys())
        if (!before.contains(k)) keys << k;
    for (const QString& k : keys) {
        if (skip.contains(lower(k.section(QLatin1Char('#'), 0, 0)))) continue;
        const QString a = before.value(k, QStringLiteral("(none)")), b = after.value(k, QStringLiteral("(none)"));
        if (a != b) out << k + QStringLiteral(": ") + readable(a) + QStringLiteral(" -> ") + readable(b);
    }
    return out;
}

}  // namespace tessaly::test
