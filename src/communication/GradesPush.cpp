#include "communication/GradesPush.h"

#include "core/Fixed4.h"
#include "core/Text.h"

#include <QDate>
#include <QRegularExpression>

namespace tessaly::communication {

namespace {

constexpr int kGradesBatch = 250;

const QDate& baseDate() {
    static const QDate d(1899, 12, 30);
    return d;
}

// The statement's text with its values written in, for the memo (never executed).
QString cloudGradeStatementText(const CloudGradeRow& row) {
    const QStringList& columns = CloudGradeColumns();
    QString text = QStringLiteral("insert into notas \n");
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant& v = row.values.at(i);
        QString value;
        if (v.typeId() == QMetaType::QDate) value = v.toDate().toString(QStringLiteral("yyyyMMdd"));
        else if (v.typeId() == QMetaType::Int) value = v.toString();
        else value = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        text += (i == 0 ? QStringLiteral(" set ") : QStringLiteral("\n,  ")) + columns.at(i) + QLatin1Char('=') + value;
    }
    return text;
}

}  // namespace

const QStringList& CloudGradeColumns() {
    static const QStringList c = {"fantasia",       "cnpj",           "imeiPai",        "imeiMae",
                                  "imeiResponsavel", "codcli",        "cliente",        "disciplina",
                                  "m1",             "m2",             "m3",             "m4",
                                  "media",          "premio",         "recuperacao",    "situacao",
                                  "turma",          "turno",          "codperiodo",     "DtDigBimestre1",
                                  "DtDigBimestre2", "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
                                  "DtLimDigPremio", "ordemboletim"};
    return c;
}

void InsertCloudGrades(db::Database& cloud, const QList<CloudGradeRow>& rows, qsizetype from, qsizetype count) {
    const QStringList& columns = CloudGradeColumns();
    QStringList tuples;
    db::Params params;
    for (qsizetype r = 0; r < count; ++r) {
        QStringList names;
        for (int c = 0; c < columns.size(); ++c) {
            const QString name = QStringLiteral("v%1_%2").arg(r).arg(c);
            names << QLatin1Char(':') + name;
            params.insert(name, rows.at(from + r).values.at(c));
        }
        tuples << QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    cloud.exec(QStringLiteral("insert into notas (%1) values %2").arg(columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
               params);
}

QString CloudGradeText(const QVariant& value) {
    if (value.isNull() || value.toString().trimmed().isEmpty()) return {};
    QString text = Fixed4::fromVariant(value).toSql(4);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QList<CloudGradeRow> CloudGradeRows(db::Database& local, int year, QString* cnpjDigits) {
    const auto company = local.first(QStringLiteral("select fantasia, cnpj from cadempresa order by codempresa limit 1"));
    const QString raw = company ? company->value("cnpj").toString() : QString();
    if (!raw.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        throw GradesPushRefused(QStringLiteral("O CNPJ da empresa não está informado no cadastro da empresa. "
                                               "Informe-o antes de atualizar as notas na nuvem."));
    const QString cnpj = DigitsOnly(raw);
    if (cnpjDigits) *cnpjDigits = cnpj;
    const QString fantasia = StripAccents(company->value("fantasia").toString());

    const auto p = local.first(QStringLiteral(
        "select DtDigBimestre1, DtDigBimestre2, DtDigBimestre3, DtDigBimestre4, DtDigResultadoFinal, DtLimDigPremio"
        " from cadparametos limit 1"));
    QVariantList dates;
    const char* dateColumns[] = {"DtDigBimestre1", "DtDigBimestre2",      "DtDigBimestre3",
                                 "DtDigBimestre4", "DtDigResultadoFinal", "DtLimDigPremio"};
    for (const char* c : dateColumns) {
        const QDate d = p ? p->value(QLatin1String(c)).toDate() : QDate();
        dates << QVariant(d.isValid() ? d : baseDate());
    }

    // One row per student and discipline: the grade row of lowest code when there are several.
    QSqlQuery q = local.read(QStringLiteral(
        "select c.IMEIPai, c.IMEIMae, c.IMEIResponsavel, c.codcli, c.cliente, d.disciplina, n.m1, n.m2, n.m3, n.m4,"
        " n.media, n.premio, n.recuperacao, n.situacao, t.turma, t.turno, n.codperiodo, d.ordemboletim"
        " from (select min(codnota) as codnota from notas where codperiodo = :ano1 group by codcli, coddisciplina) f"
        " join notas n on n.codnota = f.codnota"
        " join cadcliente c on c.codcli = n.codcli"
        " join caddisciplina d on d.coddisciplina = n.coddisciplina"
        " join cadturmas t on t.codturmas = n.codturma"
        " where exists (select 1 from cadmatricula m where m.codcli = c.codcli and m.periodoletivo = :ano2"
        "               and m.status = 'cursando')"
        " and (length(trim(c.IMEIPai)) > 5 or length(trim(c.IMEIMae)) > 5 or length(trim(c.IMEIResponsavel)) > 5)"
        " order by t.turma, c.codcli, d.ordemboletim, d.coddisciplina"),
        {{"ano1", year}, {"ano2", year}});
    QList<CloudGradeRow> rows;
    while (q.next()) {
        CloudGradeRow r;
        r.student = StripAccents(q.value(4).toString());
        r.discipline = StripAccents(q.value(5).toString());
        r.className = StripAccents(q.value(14).toString());
        r.values << fantasia << cnpj << q.value(0).toString() << q.value(1).toString() << q.value(2).toString()
                 << q.value(3).toString() << r.student << r.discipline;
        for (int i = 6; i <= 10; ++i) r.values << CloudGradeText(q.value(i));
        r.values << StripAccents(q.value(11).toString()) << CloudGradeText(q.value(12))
                 << StripAccents(q.value(13).toString()) << r.className
                 << StripAccents(q.value(15).toString()).toUpper() << DigitsOnly(q.value(16).toString());
        r.values << dates;
        r.values << QVariant(q.value(17).toInt());
        rows << r;
    }
    return rows;
}

GradesPushResult PushCloudGrades(db::Database& cloud, const QString& cnpjDigits, const QList<CloudGradeRow>& rows,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress) {
    GradesPushResult result;
    const int total = int(rows.size());
    db::Transaction tx(cloud);
    cloud.exec(QStringLiteral("delete from notas where cnpj = :cnpj"), {{"cnpj", cnpjDigits}});
    for (qsizetype from = 0; from < rows.size(); from += kGradesBatch) {
        const qsizetype count = std::min<qsizetype>(kGradesBatch, rows.size() - from);
        try {
            InsertCloudGrades(cloud, rows, from, count);
            result.rows += int(count);
        } catch (const db::DbError& e) {
            if (e.connectionLost()) throw;
            // A refused batch left nothing behind (the statement is undone alone): row by row now.
            for (qsizetype r = from; r < from + count; ++r) {
                try {
                    InsertCloudGrades(cloud, rows, r, 1);
                    ++result.rows;
                } catch (const db::DbError& rowError) {
                    if (rowError.connectionLost()) throw;
                    ++result.failed;
                    result.failedStatements << cloudGradeStatementText(rows.at(r));
                    result.failedWords << db::ServerWords(rowError);
                }
            }
        }
        if (progress) progress(int(from + count), total, rows.at(from + count - 1));
    }
    tx.commit();
    return result;
}

}  // namespace tessaly::communication
