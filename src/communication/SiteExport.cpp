#include "communication/SiteExport.h"

#include "core/Fixed4.h"
#include "core/Money.h"
#include "core/Paths.h"
#include "core/SystemErrors.h"
#include "core/Text.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tessaly::communication {

namespace {

// Characters 0x80..0x9F of Windows-1252 (0 where the code page has none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The fields are written straight into the line's Windows-1252 bytes, each followed by "|": a
// year's Notas.txt has a dozen thousand lines of sixteen fields.
void appendWindows1252(QByteArray& out, const QString& text) {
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
}

// The decimal digits of `n` with at least `width` of them (zeros in front).
void appendSiteDigits(QByteArray& out, quint64 n, int width) {
    char digits[20];
    int first = 20;
    do {
        digits[--first] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    const int count = 20 - first;
    if (count < width) out.append(width - count, '0');
    out.append(digits + first, count);
}

void appendSiteNumber(QByteArray& out, const QVariant& value, int digits) {
    const qlonglong n = value.isNull() ? 0 : value.toLongLong();
    if (n < 0) out.append('-');
    appendSiteDigits(out, n < 0 ? quint64(0) - quint64(n) : quint64(n), n < 0 ? digits - 1 : digits);
    out.append('|');
}

// The separator and the line end belong to the file, never to the data: a "|", CR, LF or any other
// control character inside a text (an import or another client can store one) is written as a
// blank, one for one, so the field keeps its width and the line its count of fields.
QString siteFieldText(const QVariant& value) {
    QString text = value.isNull() ? QString() : value.toString();
    for (QChar& c : text)
        if (c == QLatin1Char('|') || c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text;
}

void appendSiteText(QByteArray& out, const QVariant& value, int width) {
    const QString text = siteFieldText(value);
    appendWindows1252(out, text);
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append('|');
}

void appendSiteGrade(QByteArray& out, const QVariant& value) {
    const qint64 hundredths = Fixed4::fromVariant(value).roundTo(2).raw() / (Fixed4::Scale / 100);
    if (hundredths < 0) out.append('-');
    const quint64 magnitude = hundredths < 0 ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    appendSiteDigits(out, magnitude / 100, 2);
    out.append('.');
    appendSiteDigits(out, magnitude % 100, 2);
    out.append('|');
}

void appendSiteAmount(QByteArray& out, const QVariant& value) {
    out.append(SiteAmount(value).toLatin1());
    out.append('|');
}

// Runs the file's one statement and hands each line (Windows-1252, without its CR LF) to `sink`
// with the count of lines so far and in all.
void forEachSiteLine(db::Database& db, SiteFile file, const QString& year, const QDate& today,
                     const std::function<void(const QByteArray&, int, int)>& sink) {
    QByteArray line;
    auto run = [&](const QString& sql, const db::Params& params, auto&& fill) {
        QSqlQuery q = db.read(sql, params);
        const int total = std::max(q.size(), 0);
        int done = 0;
        while (q.next()) {
            line.resize(0);
            fill(q);
            ++done;
            sink(line, done, std::max(total, done));
        }
    };
    switch (file) {
    case SiteFile::Notas: {
        bool ok = false;
        const int ano = year.trimmed().toInt(&ok);
        if (!ok) return;
        // The grades come as their text: the driver would also turn each decimal into a double.
        run(QStringLiteral("select notas.codnota, notas.codcli, notas.coddisciplina, notas.codturma, notas.codperiodo,"
                           " cast(notas.m1 as char), cast(notas.m2 as char), cast(notas.m3 as char),"
                           " cast(notas.m4 as char), cast(notas.recuperacao as char), cast(notas.media as char),"
                           " notas.situacao,"
                           " notas.codmatricula, notas.premio, cadcliente.CodLoginPai, cadcliente.CodLoginMae"
                           " from notas, cadcliente where cadcliente.codcli = notas.codcli and notas.codperiodo = :ano"
                           " order by notas.codnota"),
            {{"ano", ano}}, [&](const QSqlQuery& q) {
                for (int i = 0; i < 4; ++i) appendSiteNumber(line, q.value(i), 11);
                appendSiteNumber(line, q.value(4), 4);
                for (int i = 5; i < 11; ++i) appendSiteGrade(line, q.value(i));
                appendSiteText(line, q.value(11), 10);
                appendSiteNumber(line, q.value(12), 11);
                appendSiteText(line, q.value(13), 30);
                appendSiteNumber(line, q.value(14), 11);
                appendSiteNumber(line, q.value(15), 11);
            });
        break;
    }
    case SiteFile::Acessos:
        run(QStringLiteral("select codusur, login, senha, email, status from cadloginsite order by codusur"), {},
            [&](const QSqlQuery& q) {
                appendSiteNumber(line, q.value(0), 11);
                appendSiteText(line, q.value(1), 50);
                appendSiteText(line, q.value(2), 50);
                appendSiteText(line, q.value(3), 100);
                appendSiteText(line, q.value(4), 5);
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
            {{"status", QStringLiteral("Cursando")}}, [&](const QSqlQuery& q) {
                for (int i = 0; i < 5; ++i) appendSiteNumber(line, q.value(i), 11);
                appendSiteText(line, QuoteToBlank(q.value(5).toString()), 80);
                appendSiteText(line, QuoteToBlank(q.value(6).toString()), 80);
                appendSiteText(line, q.value(7), 15);
                appendSiteText(line, QuoteToBlank(q.value(8).toString()), 80);
                appendSiteText(line, q.value(9), 15);
            });
        break;
    case SiteFile::Financeiro:
        run(QStringLiteral("select r.codcli, sum(r.vlliq) as total, c.CodLoginPai, c.CodLoginMae"
                           " from contasreceber r join cadcliente c on c.codcli = r.codcli"
                           " where r.dtvencimento < :hoje and r.dtquitacao is null"
                           " group by r.codcli, c.CodLoginPai, c.CodLoginMae having total > 0 order by r.codcli"),
            {{"hoje", today}}, [&](const QSqlQuery& q) {
                appendSiteNumber(line, q.value(0), 11);
                appendSiteAmount(line, q.value(1));
                appendSiteNumber(line, q.value(2), 11);
                appendSiteNumber(line, q.value(3), 11);
            });
        break;
    case SiteFile::Disciplinas:
        run(QStringLiteral("select coddisciplina, disciplina from caddisciplina order by coddisciplina"), {},
            [&](const QSqlQuery& q) {
                appendSiteNumber(line, q.value(0), 11);
                appendSiteText(line, QuoteToBlank(q.value(1).toString()), 80);
            });
        break;
    }
}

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
    QByteArray out;
    appendSiteNumber(out, value, digits);
    out.chop(1);
    return QString::fromLatin1(out);
}

QString SiteText(const QVariant& value, int width) { return siteFieldText(value).leftJustified(width, QLatin1Char(' ')); }

QString SiteGrade(const QVariant& value) {
    QByteArray out;
    appendSiteGrade(out, value);
    out.chop(1);
    return QString::fromLatin1(out);
}

QString SiteAmount(const QVariant& value) {
    return Money::fromVariant(value).toSql().rightJustified(10, QLatin1Char(' '));
}

QByteArray ToWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    appendWindows1252(out, text);
    return out;
}

QString WriteSiteFile(db::Database& db, SiteFile file, const QString& folder, const QString& year, const QDate& today,
                      const std::function<void(int, int)>& progress) {
    if (!QDir().mkpath(folder)) throw SiteExportError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    const QString path = QDir(folder).filePath(SiteFileName(file));
    QSaveFile out(path);
    const auto cannotWrite = [&] {
        return SiteExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                                   .arg(path, FileErrorReason(out, FileUse::Write)));
    };
    if (!out.open(QIODevice::WriteOnly)) throw cannotWrite();
    // One pass: each line goes to the file as the statement gives its row.
    forEachSiteLine(db, file, year, today, [&](const QByteArray& line, int done, int total) {
        out.write(line);
        out.write("\r\n", 2);
        if (progress) progress(done, total);
    });
    if (!out.commit()) throw cannotWrite();
    // Acessos.txt holds every parent's site password in clear, the others grades and debts: the file
    // is this account's alone, also where it replaced an older one with wider rights.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

}  // namespace tessaly::communication
