#include "communication/GradesPush.h"

#include "core/Fixed4.h"
#include "core/Text.h"
#include "db/ManyRows.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace tessaly::communication {

namespace {

const QDate& baseDate() {
    static const QDate d(1899, 12, 30);
    return d;
}

// The row's statement with its values written in, for the memo (never executed): every cloud column in
// its order, the shared ones from `shared`, the row's own from `own`.
QString cloudGradeStatementText(const QList<QPair<QString, QVariant>>& shared, const QVariantList& own) {
    const QStringList& columns = CloudGradeColumns();
    QString text = QStringLiteral("insert into notas \n");
    for (int i = 0; i < columns.size(); ++i) {
        QVariant v;
        for (const auto& [column, value] : shared)
            if (column == columns.at(i)) v = value;
        const qsizetype at = CloudGradeRowColumns().indexOf(columns.at(i));
        if (at >= 0) v = own.value(at);
        QString value;
        if (v.typeId() == QMetaType::QDate) value = v.toDate().toString(QStringLiteral("yyyyMMdd"));
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            value = v.toString();
        else value = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        text += (i == 0 ? QStringLiteral(" set ") : QStringLiteral("\n,  ")) + columns.at(i) + QLatin1Char('=') + value;
    }
    return text;
}

// The rows to send and their order: one per student and discipline (the grade row of lowest code when
// there are several), of the students studying in the year whose family registered a device.
const char* const kRowsToSend =
    " from (select min(codnota) as codnota from notas where codperiodo = :ano1 group by codcli, coddisciplina) f"
    " join notas n on n.codnota = f.codnota"
    " join cadcliente c on c.codcli = n.codcli"
    " join caddisciplina d on d.coddisciplina = n.coddisciplina"
    " join cadturmas t on t.codturmas = n.codturma"
    " where exists (select 1 from cadmatricula m where m.codcli = c.codcli and m.periodoletivo = :ano2"
    "               and m.status = 'cursando')"
    " and (length(trim(c.IMEIPai)) > 5 or length(trim(c.IMEIMae)) > 5 or length(trim(c.IMEIResponsavel)) > 5)"
    " order by t.turma, c.codcli, d.ordemboletim, d.coddisciplina";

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

const QStringList& CloudGradeRowColumns() {
    static const QStringList c = {
        "imeiPai",    "imeiMae",     "imeiResponsavel", "codcli", "cliente",     "disciplina", "m1",    "m2",
        "m3",         "m4",          "media",           "premio", "recuperacao", "situacao",   "turma", "turno",
        "codperiodo", "ordemboletim"};
    return c;
}

QString CloudGradeText(const QVariant& value) {
    if (value.isNull() || value.toString().trimmed().isEmpty()) return {};
    QString text = Fixed4::fromVariant(value).toSql(4);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

CloudGradeSource::CloudGradeSource(db::Database& local, int year, int rowsPerRead)
    : local_(local), perRead_(rowsPerRead) {
    const auto company = local.first(QStringLiteral("select fantasia, cnpj from cadempresa order by codempresa limit 1"));
    const QString raw = company ? company->value("cnpj").toString() : QString();
    if (!raw.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        throw GradesPushRefused(QStringLiteral("O CNPJ da empresa não está informado no cadastro da empresa. "
                                               "Informe-o antes de atualizar as notas na nuvem."));
    cnpj_ = DigitsOnly(raw);
    shared_ << qMakePair(QStringLiteral("fantasia"), QVariant(StripAccents(company->value("fantasia").toString())))
            << qMakePair(QStringLiteral("cnpj"), QVariant(cnpj_));

    const auto p = local.first(QStringLiteral(
        "select DtDigBimestre1, DtDigBimestre2, DtDigBimestre3, DtDigBimestre4, DtDigResultadoFinal, DtLimDigPremio"
        " from cadparametos limit 1"));
    for (const char* c : {"DtDigBimestre1", "DtDigBimestre2", "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
                          "DtLimDigPremio"}) {
        const QDate d = p ? p->value(QLatin1String(c)).toDate() : QDate();
        shared_ << qMakePair(QString::fromLatin1(c), QVariant(d.isValid() ? d : baseDate()));
    }

    QSqlQuery q =
        local.read(QStringLiteral("select n.codnota") + QLatin1String(kRowsToSend), {{"ano1", year}, {"ano2", year}});
    while (q.next()) keys_ << q.value(0).toInt();
}

QList<CloudGradeRow> CloudGradeSource::next() {
    if (at_ >= keys_.size()) return {};
    const QList<int> slice = keys_.mid(at_, perRead_);
    at_ += slice.size();
    QVariantList values;
    QHash<int, qsizetype> place;
    for (qsizetype i = 0; i < slice.size(); ++i) {
        values << slice.at(i);
        place.insert(slice.at(i), i);
    }
    db::Params params;
    const QString in = db::BindList(values, QStringLiteral("k"), params);
    QSqlQuery q = local_.read(
        QStringLiteral("select n.codnota, c.IMEIPai, c.IMEIMae, c.IMEIResponsavel, c.codcli, c.cliente, d.disciplina,"
                       " n.m1, n.m2, n.m3, n.m4, n.media, n.premio, n.recuperacao, n.situacao, t.turma, t.turno,"
                       " n.codperiodo, d.ordemboletim"
                       " from notas n join cadcliente c on c.codcli = n.codcli"
                       " join caddisciplina d on d.coddisciplina = n.coddisciplina"
                       " join cadturmas t on t.codturmas = n.codturma"
                       " where n.codnota in (%1)")
            .arg(in),
        params);
    // In the order of the keys.
    QList<CloudGradeRow> rows(slice.size());
    QList<bool> found(slice.size(), false);
    while (q.next()) {
        const qsizetype at = place.value(q.value(0).toInt(), -1);
        if (at < 0) continue;
        CloudGradeRow& r = rows[at];
        found[at] = true;
        r.student = StripAccents(q.value(5).toString());
        r.discipline = StripAccents(q.value(6).toString());
        r.className = StripAccents(q.value(15).toString());
        r.values << q.value(1).toString() << q.value(2).toString() << q.value(3).toString() << q.value(4).toString()
                 << r.student << r.discipline;
        for (int i = 7; i <= 11; ++i) r.values << CloudGradeText(q.value(i));
        r.values << StripAccents(q.value(12).toString()) << CloudGradeText(q.value(13))
                 << StripAccents(q.value(14).toString()) << r.className
                 << StripAccents(q.value(16).toString()).toUpper() << DigitsOnly(q.value(17).toString())
                 << QVariant(q.value(18).toInt());
    }
    // A row deleted since its key was read is not sent.
    QList<CloudGradeRow> out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (found.at(i)) out << rows.at(i);
    return out;
}

GradesPushResult PushCloudGrades(db::Database& cloud, CloudGradeSource& source,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress) {
    GradesPushResult result;
    db::Transaction tx(cloud);
    cloud.exec(QStringLiteral("delete from notas where cnpj = :cnpj"), {{"cnpj", source.cnpj()}});
    db::RowInserter inserter(cloud, QStringLiteral("notas"), CloudGradeRowColumns());
    for (const auto& [column, value] : source.shared()) inserter.setConstant(column, value);
    // The last row handed over: a statement goes before the next row joins it, so at each statement it
    // is the statement's last.
    CloudGradeRow last;
    inserter.onSent([&](qint64 handled) {
        if (progress) progress(int(handled), source.total(), last);
    });
    inserter.onRowRefused([&](const QVariantList& own, const db::DbError& e) {
        ++result.failed;
        result.failedStatements << cloudGradeStatementText(source.shared(), own);
        result.failedWords << db::ServerWords(e);
    });
    while (!source.atEnd())
        for (const CloudGradeRow& row : source.next()) {
            inserter.add(row.values);
            last = row;
        }
    result.rows = inserter.finish().rows;
    tx.commit();
    return result;
}

}  // namespace tessaly::communication
