#include "communication/SiteExport.h"

#include "core/Fixed4.h"
#include "core/Money.h"
#include "core/Paths.h"
#include "core/Text.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace tessaly::communication {

namespace {

// Characters 0x80..0x9F of Windows-1252 (0 where the code page has none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString siteField(const QString& text) { return text + QLatin1Char('|'); }

}  // namespace

QString SiteFileName(SiteFile file) {
    switch (file) {
    case SiteFile::Notas: return QStringLiteral("Notas.txt");
    case SiteFile::Acessos: return QStringLiteral("Acessos.txt");
    case SiteFile::Alunos: return QStringLiteral("Alunos.txt");
    case SiteFile::Financeiro: return QStringLiteral("Financeiro.txt");
    case SiteFile::Disciplinas: return QStringLiteral("Disciplinas.txt");
    }
    return {};
}

QString SiteExportFolder() {
    const QString folder = Settings::text(QStringLiteral("site/pasta_exportacao")).trimmed();
    return folder.isEmpty() ? WorkFolder() : folder;
}

QString SiteNumber(const QVariant& value, int digits) {
    const qlonglong n = value.isNull() ? 0 : value.toLongLong();
    if (n < 0) return QLatin1Char('-') + QString::number(-n).rightJustified(digits - 1, QLatin1Char('0'));
    return QString::number(n).rightJustified(digits, QLatin1Char('0'));
}

QString SiteText(const QVariant& value, int width) {
    return (value.isNull() ? QString() : value.toString()).leftJustified(width, QLatin1Char(' '));
}

QString SiteGrade(const QVariant& value) {
    const QString text = Fixed4::fromVariant(value).toSql(2);  // "7.50", "-0.25"
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString body = negative ? text.mid(1) : text;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    if (point < 2) body = QString(2 - point, QLatin1Char('0')) + body;
    return negative ? QLatin1Char('-') + body : body;
}

QString SiteAmount(const QVariant& value) {
    return Money::fromVariant(value).toSql().rightJustified(10, QLatin1Char(' '));
}

QByteArray ToWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] != 0 && kCp1252High[i] == u) byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

QStringList SiteFileLines(db::Database& db, SiteFile file, const QString& year, const QDate& today) {
    QStringList lines;
    auto run = [&](const QString& sql, const db::Params& params, auto&& line) {
        QSqlQuery q = db.exec(sql, params);
        while (q.next()) lines << line(q);
    };
    switch (file) {
    case SiteFile::Notas: {
        bool ok = false;
        const int ano = year.trimmed().toInt(&ok);
        if (!ok) return lines;
        run(QStringLiteral("select notas.codnota, notas.codcli, notas.coddisciplina, notas.codturma, notas.codperiodo,"
                           " notas.m1, notas.m2, notas.m3, notas.m4, notas.recuperacao, notas.media, notas.situacao,"
                           " notas.codmatricula, notas.premio, cadcliente.CodLoginPai, cadcliente.CodLoginMae"
                           " from notas, cadcliente where cadcliente.codcli = notas.codcli and notas.codperiodo = :ano"
                           " order by notas.codnota"),
            {{"ano", ano}}, [](const QSqlQuery& q) {
                QString l;
                for (int i = 0; i < 4; ++i) l += siteField(SiteNumber(q.value(i)));
                l += siteField(SiteNumber(q.value(4), 4));
                for (int i = 5; i < 11; ++i) l += siteField(SiteGrade(q.value(i)));
                l += siteField(SiteText(q.value(11), 10));
                l += siteField(SiteNumber(q.value(12)));
                l += siteField(SiteText(q.value(13), 30));
                l += siteField(SiteNumber(q.value(14)));
                l += siteField(SiteNumber(q.value(15)));
                return l;
            });
        break;
    }
    case SiteFile::Acessos:
        run(QStringLiteral("select codusur, login, senha, email, status from cadloginsite order by codusur"), {},
            [](const QSqlQuery& q) {
                return siteField(SiteNumber(q.value(0))) + siteField(SiteText(q.value(1), 50)) +
                       siteField(SiteText(q.value(2), 50)) + siteField(SiteText(q.value(3), 100)) +
                       siteField(SiteText(q.value(4), 5));
            });
        break;
    case SiteFile::Alunos:
        // One line per student studying now, with the enrolment of lowest code among those.
        run(QStringLiteral("select c.codcli, m.codmatricula, m.numchamada, c.CodLoginMae, c.CodLoginPai,"
                           " c.cliente, c.pai, c.cpfpai, c.mae, c.cpfmae"
                           " from (select codcli, min(codmatricula) as codmatricula from cadmatricula"
                           "       where status = :status group by codcli) f"
                           " join cadmatricula m on m.codmatricula = f.codmatricula"
                           " join cadcliente c on c.codcli = f.codcli order by c.codcli"),
            {{"status", QStringLiteral("Cursando")}}, [](const QSqlQuery& q) {
                QString l;
                for (int i = 0; i < 5; ++i) l += siteField(SiteNumber(q.value(i)));
                l += siteField(SiteText(QuoteToBlank(q.value(5).toString()), 80));
                l += siteField(SiteText(QuoteToBlank(q.value(6).toString()), 80));
                l += siteField(SiteText(q.value(7), 15));
                l += siteField(SiteText(QuoteToBlank(q.value(8).toString()), 80));
                l += siteField(SiteText(q.value(9), 15));
                return l;
            });
        break;
    case SiteFile::Financeiro:
        run(QStringLiteral("select r.codcli, sum(r.vlliq) as total, c.CodLoginPai, c.CodLoginMae"
                           " from contasreceber r join cadcliente c on c.codcli = r.codcli"
                           " where r.dtvencimento < :hoje and r.dtquitacao is null"
                           " group by r.codcli, c.CodLoginPai, c.CodLoginMae having total > 0 order by r.codcli"),
            {{"hoje", today}}, [](const QSqlQuery& q) {
                return siteField(SiteNumber(q.value(0))) + siteField(SiteAmount(q.value(1))) +
                       siteField(SiteNumber(q.value(2))) + siteField(SiteNumber(q.value(3)));
            });
        break;
    case SiteFile::Disciplinas:
        run(QStringLiteral("select coddisciplina, disciplina from caddisciplina order by coddisciplina"), {},
            [](const QSqlQuery& q) {
                return siteField(SiteNumber(q.value(0))) +
                       siteField(SiteText(QuoteToBlank(q.value(1).toString()), 80));
            });
        break;
    }
    return lines;
}

QString WriteSiteFile(db::Database& db, SiteFile file, const QString& folder, const QString& year, const QDate& today,
                      const std::function<void(int, int)>& progress) {
    const QStringList lines = SiteFileLines(db, file, year, today);
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder).toStdString());
    const QString path = QDir(folder).filePath(SiteFileName(file));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, out.errorString()).toStdString());
    const int total = int(lines.size());
    for (int i = 0; i < total; ++i) {
        out.write(ToWindows1252(lines.at(i)));
        out.write("\r\n", 2);
        if (progress) progress(i + 1, total);
    }
    if (!out.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, out.errorString()).toStdString());
    return path;
}

}  // namespace tessaly::communication
