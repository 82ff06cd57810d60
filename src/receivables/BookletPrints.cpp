/*
 * Reads the open booklet-currency titles, the school's heading and the stub message settings, then
 * lays them out in four formats. StubRowsWhere is the single row query. Every StubRow list it
 * returns is ordered by due date and code, and each layout relies on that order. The formats are:
 * the text pages A and B; the continuous-form leaves for a unified booklet or for one student; and
 * the A4 page report with two stubs per title. kStubDate is the date format shared by all of them.
 */
#include "receivables/BookletPrints.h"

#include "core/Text.h"
#include "shell/ProgramStart.h"

#include <QLocale>

namespace tessaly::receivables {

namespace {

// Day, month and year on every stub, in that order.
const QString kStubDate = QStringLiteral("dd/MM/yyyy");

}  // namespace

namespace {

// The print query: open titles of a currency of kind "CN", the course of the order's item
// (pedidoitens.codcurso, so "Corrigir Curso" shows) and the shift of the titles' enrolment.
// `where` is one of this file's fixed conditions.
QList<StubRow> StubRowsWhere(db::Database& db, const char* where, const db::Params& params) {
    // The where text is interpolated and its placeholders are bound from params. It must therefore
    // only come from this file's fixed conditions. The left joins keep titles with no item,
    // product or enrolment; for those, descricao and turno convert from NULL to empty text. The
    // inner join drops titles whose client row is missing.
    const QList<db::Row> rows = db.rows(
        QStringLiteral(
            "select contasreceber.codcli, cadcliente.cliente, contasreceber.codrec, contasreceber.numped, "
            "contasreceber.parcela, contasreceber.dtvencimento, contasreceber.vlliq, cadprod.descricao, "
            "cadmatricula.turno "
            "from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli "
            "left join pedidoitens on pedidoitens.numped = contasreceber.numped "
            "left join cadprod on cadprod.codprod = pedidoitens.codcurso "
            "left join cadmatricula on cadmatricula.codmatricula = contasreceber.codmatricula "
            "where %1 and contasreceber.dtquitacao is null "
            "and contasreceber.moeda in (select codmoeda from cadmoeda where tipo = 'CN') "
            "order by contasreceber.dtvencimento, contasreceber.codrec")
            .arg(QLatin1String(where)),
        params);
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

}  // namespace

QList<StubRow> BookletStubRows(db::Database& db, qint64 numped) {
    return StubRowsWhere(db, "contasreceber.numped = :n", {{"n", numped}});
}

UnifiedStubRows UnifiedBookletRows(db::Database& db, qint64 codcli) {
    UnifiedStubRows out;
    // The first open booklet-currency title that carries a CodUni above 0 decides the booklet,
    // taken in order of numped and then codrec. When there is no such title, the value converts to
    // 0.
    out.CodUni = db.scalar(QStringLiteral("select CodUni from contasreceber where codcli = :c and CodUni > 0 "
                                          "and dtquitacao is null "
                                          "and moeda in (select codmoeda from cadmoeda where tipo = 'CN') "
                                          "order by numped, codrec limit 1"),
                           {{"c", codcli}})
                     .toInt();
    // With a unified booklet, the rows are every open title carrying that number, including the
    // other members' titles. Otherwise they are only this student's own open titles.
    out.rows = out.CodUni > 0 ? StubRowsWhere(db, "contasreceber.CodUni = :u", {{"u", out.CodUni}})
                              : StubRowsWhere(db, "contasreceber.codcli = :c", {{"c", codcli}});
    return out;
}

StubCompany ReadStubCompany(db::Database& db) {
    StubCompany c;
    // Only the lowest codempresa is read. Without any company row, the heading stays empty.
    const auto r = db.first(QStringLiteral("select fantasia, endereco, bairro, cidade, uf, telefone, FotoEmpresa, "
                                           "mensagem, logotipo from cadempresa order by codempresa limit 1"));
    if (!r) return c;
    c.mensagem = r->value("mensagem").toString();
    // The file is looked up only when the path is not empty. This image feeds the page reports,
    // while the stored FotoEmpresa below feeds stub page B.
    const QString file = shell::PhotoFilePath(shell::PhotoFolder(db), r->value("logotipo").toString());
    if (!file.isEmpty()) c.foto = print::PageReport::loadPicture(file);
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
    // The fallback runs only when the first query gives no valid value. That happens when the
    // order's titles join no enrolment. The student's highest codmatricula is then used.
    if (!discount.isValid())
        discount = db.scalar(QStringLiteral("select cadmatricula.VlDescontado from cadmatricula where codcli = "
                                            "(select codcli from contasreceber where numped = :n limit 1) "
                                            "order by codmatricula desc limit 1"),
                             {{"n", numped}});
    m.discount = Money::fromVariant(discount);
    // The setting counts as on only for the exact text "S".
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
        // The same stub is printed three times across the line, at columns 10, 40 and 70.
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
            // The heading starts 13 columns right of the stub, clear of the 12-column logo.
            const int head = col + 13;
            // The code and the value: at 30 on the school's stub, at 83 on the family's.
            const int right = col == 53 ? 83 : 30;
            // 25 × 18 mm: 12 columns at 12 cpi, 6 lines at 8 lpi.
            if (!company.logo.isNull()) page.picture(i, col, 6, 12, company.logo);
            page.text(i, head, company.fantasia, bold);
            page.text(i + 1, head, company.endereco, plain);
            page.text(i + 2, head, company.bairro, plain);
            page.text(i + 3, head, company.cidade + QStringLiteral(" - ") + company.uf, plain);
            page.text(i + 4, head, QStringLiteral("FONE: ") + company.telefone, plain);
            page.text(i + 7, col, QStringLiteral("ALUNO(A):"), plain);
            // The name is printed over the label's line after nine spaces, the width of
            // "ALUNO(A):", so the bold name follows the label.
            page.text(i + 7, col, QString(9, QLatin1Char(' ')) + r.cliente, bold);
            page.text(i + 8, col, QStringLiteral("PARCELA : ") + r.parcela, plain);
            page.text(i + 8, right, QStringLiteral("LANÇ....: %1").arg(r.codrec), plain);
            page.text(i + 9, col, QStringLiteral("CURSO...: ") + r.descricao, plain);
            page.text(i + 10, col, QStringLiteral("TURNO...: ") + r.turno, plain);
            page.text(i + 12, col, QStringLiteral("VENC....: ") + r.dtvencimento.toString(kStubDate), bold);
            page.text(i + 12, right, QStringLiteral("VALOR...: ") + r.vlliq.format(), bold);
            page.text(i + 14, col, QStringLiteral("PAGO EM.: ____/____/_______"), plain);
            page.text(i + 16, col, QStringLiteral("VL.PAGO.: _________________________"), plain);
            // The order matters: the alternative messages win over the enrolment discount, and the
            // fixed reminder is used only when neither applies.
            if (messages.alternative) {
                // The month comes from the due date, uppercased without accents. Month 3 gives
                // "março", printed as "MARCO".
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
        // A vertical rule at column 52 splits the school's stub from the family's across all 21
        // lines of the block.
        page.vrule(52, i, i + 20);
        page.text(i + 20, 1, QString(96, QLatin1Char('-')));
        ++block;
    }
    return page;
}

QString InstalmentNumber(const QString& parcela) {
    bool ok = false;
    // Only the text before the first "/" counts. "12" with no slash gives "12", "A/12" fails to
    // parse and gives "00", and 123 gives "123", because 2 is a minimum width.
    const int n = parcela.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    return QStringLiteral("%1").arg(ok ? n : 0, 2, 10, QLatin1Char('0'));
}

namespace {

print::TextPage UnifiedLeafPage() {
    // A leaf is 24 lines. Callers add the pages with newPage, so a list with no rows produces no
    // leaf.
    print::TextPage page(24, 96, 6, 12);
    page.setTitle(QStringLiteral("Carnê Unificado"));
    page.setMargins(10);
    page.setFormPaper();  // a leaf of the continuous form, not a sheet
    page.setAccentRemoval(true);
    return page;
}

// The foot of an instalment's last leaf: the student code, the total, the number and the due date.
void UnifiedLeafFoot(print::TextPage& page, const StubRow& last, const Money& total) {
    // A total of zero or less prints no foot at all.
    if (total <= Money()) return;
    page.text(16, 2, QStringLiteral("OBS.: O pagamento efetuado antes do vencimento terá 10% de desconto."), {20});
    // The same value is repeated at three columns, one for each part of the form.
    for (int col : {37, 49, 72}) page.text(5, col, QString::number(last.codcli), {17});
    for (int col : {35, 59, 82}) page.text(18, col, total.format(), {12});
    for (int col : {2, 49, 66}) page.text(20, col, InstalmentNumber(last.parcela), {17});
    for (int col : {10, 57, 81}) page.text(20, col, last.dtvencimento.toString(kStubDate), {17});
}

// The left part of a title's line: code, name, course and value at the school's pitch.
void UnifiedLeafLine(print::TextPage& page, int line, const StubRow& r) {
    // The name is cut to 20 characters at column 2 so that it stays clear of the course at column
    // 21.
    page.text(line, 2, QStringLiteral("%1 %2").arg(r.codrec).arg(r.cliente.left(20)), {17});
    page.text(line, 21, r.descricao, {17});
    page.text(line, 37, r.vlliq.format(), {17});
    for (int col : {62, 86}) page.text(line, col, r.vlliq.format(), {20});
}

}  // namespace

print::TextPage UnifiedLeaves(const QList<StubRow>& rows) {
    print::TextPage page = UnifiedLeafPage();
    // The instalment labels in the order of their first due date.
    QStringList labels;
    // Labels keep the order in which they first appear. Since the rows come sorted by due date,
    // that is the order of each label's earliest due date.
    for (const StubRow& r : rows)
        if (!labels.contains(r.parcela)) labels << r.parcela;
    constexpr int kLinesPerLeaf = 8;  // lines 8 to 15, above the foot
    for (const QString& label : labels) {
        QList<StubRow> titles;
        Money total;
        for (const StubRow& r : rows)
            if (r.parcela == label) {
                titles << r;
                total += r.vlliq;
            }
        for (int k = 0; k < titles.size(); ++k) {
            if (k % kLinesPerLeaf == 0) page.newPage();
            const StubRow& r = titles.at(k);
            const int line = 8 + k % kLinesPerLeaf;
            UnifiedLeafLine(page, line, r);
            for (int col : {48, 72}) page.text(line, col, QStringLiteral("%1 %2").arg(r.codrec).arg(r.cliente.left(13)), {20});
            for (int col : {59, 83}) page.text(line, col, r.descricao.left(6), {20});
        }
        // The foot goes only on the label's last leaf and carries the total of all its titles. The
        // student code is that of the last title, which may belong to any member. titles is never
        // empty, because every label came from a row.
        UnifiedLeafFoot(page, titles.last(), total);
    }
    return page;
}

print::TextPage StudentLeaves(const QList<StubRow>& rows) {
    print::TextPage page = UnifiedLeafPage();
    // Each title gets its own leaf and its own value as the foot's total, so a title of zero value
    // gets no foot.
    for (const StubRow& r : rows) {
        page.newPage();
        UnifiedLeafLine(page, 8, r);
        for (int col : {48, 72}) page.text(8, col, r.cliente.left(10), {20});
        for (int col : {55, 79}) page.text(8, col, r.descricao.left(10), {20});
        for (int col : {48, 72}) page.text(9, col, QString::number(r.codrec), {17});
        UnifiedLeafFoot(page, r, r.vlliq);
    }
    return page;
}

QString InkjetDiscountLine(const StubMessages& messages) {
    // The priority is the same as the message lines of stub page B: alternative first, then a
    // positive discount, then the fixed text.
    if (messages.alternative) return QStringLiteral("Pagando até o dia 10");
    if (messages.discount > Money())
        return QStringLiteral("Pagando até o dia do vencimento o valor da mensalidade é de R$ ") +
               messages.discount.format();
    return QStringLiteral("Evite acréscimos pague em dias o seu carnê.");
}

namespace {

// Millimetres per inch. Every band position below is in millimetres.
constexpr double kInch = 25.4;

// One stub of the page reports, `x` millimetres from the band's left edge.
void ReportStub(print::Band& b, double x, const StubCompany& company, const StubRow& r, bool withValues,
                const QString& VlDecontado, const QString& Mensagem) {
    using print::Bold;
    using print::Italic;
    using print::ReportFont;
    const QString arial = QStringLiteral("Arial");
    const ReportFont label(8, print::Plain, arial);
    const ReportFont value(8, Bold, arial);
    const ReportFont small(7, print::Plain, arial);
    // The width is 3.65 × 25.4 − 4 = 88.71 mm. The inner width iw is 87.21 mm.
    const double w = 3.65 * kInch - 4;  // the stub, less a gap before the next one
    const double in = x + 1.5;          // inside the border
    const double iw = w - 1.5;
    b.line(x, 1, x, b.height() - 1);
    // The picture box is 1.35 × 0.66 inches (34.29 × 16.76 mm), and the heading text is centred in
    // the rest of the stub to its right.
    b.picture(in, 1, 1.35 * kInch, 0.66 * kInch, company.foto);
    const double hx = in + 1.35 * kInch + 1;
    const double hw = x + w - hx;
    b.text(hx, 1, hw, 4, company.fantasia, value, Qt::AlignCenter);
    b.text(hx, 5, hw, 3.5, company.endereco + QStringLiteral(" - ") + company.bairro, small, Qt::AlignCenter);
    b.text(hx, 8.5, hw, 3.5, company.cidade + QStringLiteral(" - ") + company.uf, small, Qt::AlignCenter);
    b.text(hx, 12, hw, 3.5, QStringLiteral("TELEFONE: ") + company.telefone, small, Qt::AlignCenter);

    // The name, on a second line when it does not fit on one.
    const ReportFont name(8, Bold | Italic, arial);
    const double nx = in + 14;
    const double nw = x + w - nx;
    QString first = r.cliente;
    QString second;
    // The last word moves to the second line until the first line fits or has no space left. "ANA
    // MARIA DE SOUZA" becomes "ANA MARIA DE" and "SOUZA", then "ANA MARIA" and "DE SOUZA". The
    // second line is not wrapped again, only clipped.
    while (print::PageReport::textWidth(first, name) > nw && first.contains(QLatin1Char(' '))) {
        const int cut = first.lastIndexOf(QLatin1Char(' '));
        second = first.mid(cut + 1) + (second.isEmpty() ? QString() : QStringLiteral(" ") + second);
        first = first.left(cut);
    }
    b.text(in, 19, 14, 4, QStringLiteral("Aluno...:"), label);
    b.text(nx, 19, nw, 4, first, name).clip = true;
    if (!second.isEmpty()) b.text(nx, 23, nw, 4, second, name).clip = true;

    // A grey-filled box sits behind the instalment and code line, 0.23 inch tall.
    b.box(in, 27.5, iw, 0.23 * kInch, 0.2, QColor(215, 215, 215));
    b.text(in + 1, 27.5, 13, 0.23 * kInch, QStringLiteral("Parcela:"), label);
    b.text(in + 14, 27.5, 20, 0.23 * kInch, r.parcela, value);
    b.text(in + 42, 27.5, 19, 0.23 * kInch, QStringLiteral("Lançamento:"), label);
    b.text(in + 61, 27.5, iw - 62, 0.23 * kInch, QString::number(r.codrec), value);

    b.text(in, 35, 13, 4, QStringLiteral("Curso..:"), label);
    b.text(in + 13, 35, iw - 13, 4, r.descricao, value).clip = true;
    b.text(in, 39, 13, 4, QStringLiteral("Turno...:"), label);
    b.text(in + 13, 39, iw - 13, 4, r.turno, value);

    // The three charges share the inner width equally. Each label is followed by a writing line
    // that stops 2 mm short of the next third.
    const double third = iw / 3;
    const QStringList charges{QStringLiteral("Juros:"), QStringLiteral("Mora:"), QStringLiteral("Vl. Recebido:")};
    for (int k = 0; k < charges.size(); ++k) {
        const double cx = in + k * third;
        const double lw = print::PageReport::textWidth(charges.at(k), label) + 1;
        b.text(cx, 44, lw, 4, charges.at(k), label);
        b.line(cx + lw, 47.5, cx + third - 2, 47.5);
    }

    b.text(in, 49, 19, 4, QStringLiteral("Vencimento:"), label);
    b.text(in + 19, 49, 25, 4, r.dtvencimento.toString(kStubDate), value);
    b.text(in + 46, 49, 23, 4, QStringLiteral("Valor..........:"), label);
    // Without values, a line to write the amount on takes the value's place, and the two message
    // lines below are left out.
    if (withValues)
        b.text(in + 69, 49, iw - 69, 4, r.vlliq.format(), value);
    else
        b.line(in + 69, 52.5, in + iw - 1, 52.5);
    b.text(in, 54, iw, 4, QStringLiteral("Pago  em _____/______/_____"), label);
    if (withValues) {
        b.text(in, 59, iw, 4, VlDecontado, label).justify = true;
        b.text(in, 63, iw, 4, Mensagem, label).justify = true;
    }
}

}  // namespace

print::PageReport BookletPageReport(const StubCompany& company, const QList<StubRow>& rows, bool withValues,
                                    const QString& VlDecontado, const QString& Mensagem) {
    print::PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Carnês"));
    // The data region: 7.99 × 11.44 inches, 0.14 and 0.11 inch from the sheet's corner.
    report.setMargins(QMarginsF(0.14 * kInch, 0.11 * kInch, 210 - (0.14 + 7.99) * kInch, 297 - (0.11 + 11.44) * kInch));
    // The two texts are stored as report parameters and read back from there for each stub, so
    // every stub prints what the report holds.
    report.setParameter(QStringLiteral("VlDecontado"), VlDecontado);
    report.setParameter(QStringLiteral("Mensagem"), Mensagem);
    for (const StubRow& r : rows) {
        // Each band is 2.6867 inches (about 68.24 mm) high, one band per title.
        print::Band b = report.band(2.6867 * kInch);
        // The two identical stubs start at 0.5 and 4.27 inches (12.7 and 108.46 mm). The first one
        // ends at about 101.4 mm, before the second begins.
        for (double x : {0.5, 4.27})
            ReportStub(b, x * kInch, company, r, withValues, report.parameter(QStringLiteral("VlDecontado")),
                       report.parameter(QStringLiteral("Mensagem")));
        b.line(0, b.height() - 0.2, b.width(), b.height() - 0.2);
    }
    return report;
}

}  // namespace tessaly::receivables
