#include "receivables/BookletPrints.h"

#include "core/Text.h"

#include <QLocale>

namespace tessaly::receivables {

namespace {

const QString kStubDate = QStringLiteral("dd/MM/yyyy");

}  // namespace

QList<StubRow> BookletStubRows(db::Database& db, qint64 numped) {
    const QList<db::Row> rows = db.rows(
        QStringLiteral(
            "select contasreceber.codcli, cadcliente.cliente, contasreceber.codrec, contasreceber.numped, "
            "contasreceber.parcela, contasreceber.dtvencimento, contasreceber.vlliq, cadprod.descricao, "
            "cadmatricula.turno "
            "from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli "
            "left join pedidoitens on pedidoitens.numped = contasreceber.numped "
            "left join cadprod on cadprod.codprod = pedidoitens.codcurso "
            "left join cadmatricula on cadmatricula.codmatricula = contasreceber.codmatricula "
            "where contasreceber.numped = :n and contasreceber.dtquitacao is null "
            "and contasreceber.moeda in (select codmoeda from cadmoeda where tipo = 'CN') "
            "order by contasreceber.dtvencimento, contasreceber.codrec"),
        {{"n", numped}});
    QList<StubRow> out;
    for (const db::Row& r : rows) {
        StubRow s;
        s.codcli = r.value("codcli").toLongLong();
        s.cliente = r.value("cliente").toString();
        s.codrec = r.value("codrec").toLongLong();
        s.numped = r.value("numped").toLongLong();
        s.parcela = r.value("parcela").toString();
        s.dtvencimento = r.value("dtvencimento").toDate();
        s.vlliq = Money::fromVariant(r.value("vlliq"));
        s.descricao = r.value("descricao").toString();
        s.turno = r.value("turno").toString();
        out << s;
    }
    return out;
}

StubCompany ReadStubCompany(db::Database& db) {
    StubCompany c;
    const auto r = db.first(QStringLiteral("select fantasia, endereco, bairro, cidade, uf, telefone, FotoEmpresa "
                                           "from cadempresa order by codempresa limit 1"));
    if (!r) return c;
    c.fantasia = r->value("fantasia").toString();
    c.endereco = r->value("endereco").toString();
    c.bairro = r->value("bairro").toString();
    c.cidade = r->value("cidade").toString();
    c.uf = r->value("uf").toString();
    c.telefone = r->value("telefone").toString();
    c.logo = QImage::fromData(r->value("FotoEmpresa").toByteArray());
    return c;
}

StubMessages ReadStubMessages(db::Database& db, qint64 numped) {
    StubMessages m;
    // The booklet's own enrolment; a student's latest one only when the titles name none, so a
    // re-enrolment does not put next year's discount on this year's stubs.
    QVariant discount = db.scalar(
        QStringLiteral("select cadmatricula.VlDescontado from contasreceber join cadmatricula "
                       "on cadmatricula.codmatricula = contasreceber.codmatricula "
                       "where contasreceber.numped = :n order by contasreceber.codrec limit 1"),
        {{"n", numped}});
    if (!discount.isValid())
        discount = db.scalar(QStringLiteral("select cadmatricula.VlDescontado from cadmatricula where codcli = "
                                            "(select codcli from contasreceber where numped = :n limit 1) "
                                            "order by codmatricula desc limit 1"),
                             {{"n", numped}});
    m.discount = Money::fromVariant(discount);
    m.alternative =
        db.scalar(QStringLiteral("select CarneMensagensAlternativas from cadparametos limit 1")).toString() ==
        QLatin1String("S");
    return m;
}

print::TextPage StubPageA(const StubCompany& company, const QList<StubRow>& rows) {
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(QStringLiteral("Carnê do Alunos"));
    page.setMargins(10);
    page.setAccentRemoval(true);
    page.newPage();
    int block = 0;
    for (const StubRow& r : rows) {
        if (block == 4) {
            page.newPage();
            block = 0;
        }
        const int s = 1 + block * 15;
        for (int col : {10, 40, 70}) {
            page.text(s + 1, col, QLatin1Char('|') + company.fantasia, {17});
            page.text(s + 2, col, QStringLiteral("|"), {17});
            page.text(s + 3, col, QStringLiteral("|Codigo Aluno: %1").arg(r.codcli), {20});
            page.text(s + 4, col, QStringLiteral("|"), {17});
            page.text(s + 5, col, QStringLiteral("|Aluno  : ") + r.cliente, {20, print::Bold});
            page.text(s + 6, col, QStringLiteral("|"), {17});
            page.text(s + 7, col, QStringLiteral("|Parcela      : ") + r.parcela, {20});
            page.text(s + 7, col + 15, QStringLiteral("Turno  : ") + r.turno, {20});
            page.text(s + 8, col, QStringLiteral("|Curso        : ") + r.descricao, {20});
            page.text(s + 9, col, QStringLiteral("|"), {17});
            page.text(s + 10, col, QStringLiteral("|Valor        : _ _ _ _ _ _ _ _ _ _ _ _ _"), {20});
            page.text(s + 11, col, QStringLiteral("|Vencimento   : ") + r.dtvencimento.toString(kStubDate),
                      {17, print::Bold});
            page.text(s + 12, col, QStringLiteral("|Pago em      : ____/____/_______"), {17});
        }
        page.text(s + 14, 1, QString(95, QLatin1Char('-')));
        ++block;
    }
    return page;
}

print::TextPage StubPageB(const StubCompany& company, const QList<StubRow>& rows, const StubMessages& messages) {
    print::TextPage page(88, 98, 8, 12);
    page.setTitle(QStringLiteral("Carnês"));
    page.setMargins(5);
    page.setAccentRemoval(true);
    page.newPage();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    int block = 0;
    for (const StubRow& r : rows) {
        if (block == 4) {
            page.newPage();
            block = 0;
        }
        const int i = 1 + block * 21;
        const print::TextStyle plain{17};
        const print::TextStyle bold{17, print::Bold};
        for (int col : {10, 53}) {
            const int head = col + 13;
            // 25 × 18 mm: 12 columns at 12 cpi, 6 lines at 8 lpi.
            if (!company.logo.isNull()) page.picture(i, col, 6, 12, company.logo);
            page.text(i, head, company.fantasia, bold);
            page.text(i + 1, head, company.endereco, plain);
            page.text(i + 2, head, company.bairro, plain);
            page.text(i + 3, head, company.cidade + QStringLiteral(" - ") + company.uf, plain);
            page.text(i + 4, head, QStringLiteral("FONE: ") + company.telefone, plain);
            page.text(i + 7, col, QStringLiteral("ALUNO(A):"), plain);
            page.text(i + 7, col, QString(9, QLatin1Char(' ')) + r.cliente, bold);
            page.text(i + 8, col, QStringLiteral("PARCELA : ") + r.parcela, plain);
            page.text(i + 8, col + 20, QStringLiteral("LANÇ....: %1").arg(r.codrec), plain);
            page.text(i + 9, col, QStringLiteral("CURSO...: ") + r.descricao, plain);
            page.text(i + 10, col, QStringLiteral("TURNO...: ") + r.turno, plain);
            page.text(i + 12, col, QStringLiteral("VENC....: ") + r.dtvencimento.toString(kStubDate), bold);
            page.text(i + 12, col + 20, QStringLiteral("VALOR...: ") + r.vlliq.format(), bold);
            page.text(i + 14, col, QStringLiteral("PAGO EM.: ____/____/_______"), plain);
            page.text(i + 16, col, QStringLiteral("VL.PAGO.: _________________________"), plain);
            if (messages.alternative) {
                const QString month = StripAccents(brazil.monthName(r.dtvencimento.month())).toUpper();
                page.text(i + 18, col,
                          QStringLiteral("Pagando até o dia 10 do mês de %1, desconto de 10%").arg(month), plain);
                page.text(i + 19, col, QStringLiteral("Após vencimento, multa de 2% e juros de R$ 0,25 ao dia"),
                          plain);
            } else if (messages.discount > Money()) {
                page.text(i + 18, col, QStringLiteral("Pagando até o dia do vencimento "), plain);
                page.text(i + 19, col, QStringLiteral("o valor da mensalidade é de R$ ") + messages.discount.format(),
                          plain);
            } else {
                // The family's stub takes this line one column further right.
                page.text(i + 18, col == 53 ? 54 : col, QStringLiteral("Pague em dia o seu carnê."), plain);
            }
        }
        page.vrule(52, i, i + 20);
        page.text(i + 20, 1, QString(96, QLatin1Char('-')));
        ++block;
    }
    return page;
}

}  // namespace tessaly::receivables
