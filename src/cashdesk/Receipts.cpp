#include "cashdesk/Receipts.h"

#include "core/Decimal.h"
#include "core/Text.h"

namespace tessaly::cashdesk {

namespace {

// Every fixed-width row is laid out to this total: the dash and blank lines, the dotted lines, and
// the 9 + 3 + 10 + 26 columns of amountRow.
constexpr int kReceiptWidth = 48;

QString receiptDash() { return QString(kReceiptWidth, QLatin1Char('-')); }
// A line of blanks, used between blocks and before the cut tag.
QString receiptBlank() { return QString(kReceiptWidth, QLatin1Char(' ')); }

// `text` ending at column `width` (blanks before it; none when it is as long or longer).
QString flushRight(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// Label, dots and amount filling the line exactly.
QString dottedLine(const QString& label, const Money& amount) {
    // The amount keeps its full text and only the number of dots varies. For the 15-character
    // label "VALOR A RECEBER" and an 8-character amount, 48 − 15 − 8 = 25 dots.
    const QString value = amount.format();
    const int dots = kReceiptWidth - int(label.size()) - int(value.size());
    // When the label and the amount together pass 48 characters, no dots are added and the line
    // runs past the width rather than being cut.
    return label + QString(qMax(0, dots), QLatin1Char('.')) + value;
}

// Names are printed without accents and cut to a single line.
QString plainName(const QString& text) { return StripAccents(text).trimmed().left(kReceiptWidth); }

bool hasNumber(const QString& text) {
    // Its digits read as a number above zero.
    const QString d = DigitsOnly(text);
    // Only digits count, so punctuation is ignored. "000.000.000-00" and an empty field hold no
    // digit other than zero and give false, which keeps blank CPFs, CNPJs and phones off the
    // receipt.
    for (const QChar c : d)
        if (c != QLatin1Char('0')) return true;
    return false;
}

QString code6(const QString& code) {
    bool ok = false;
    // Surrounding blanks are dropped before the code is parsed.
    const qint64 n = code.trimmed().toLongLong(&ok);
    // A numeric code is padded with zeros to six digits, so "42" becomes "000042". Longer numbers
    // are not cut, and a code that is not a number is printed as stored.
    return ok ? QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) : code;
}

// Unit price times quantity, rounded half away from zero to the centavo.
Money lineSubtotal(const Money& punit, const Fixed4& qt) {
    // The price in cents times the quantity's raw value is computed in 128 bits so the product
    // cannot overflow 64 bits, then divided by Fixed4::Scale. A quantity of 1,5 has a raw value of
    // 1.5 × Scale, so 1250 cents gives 1875 cents. Exactly half a cent rounds away from zero.
    return Money::fromCents(
        detail::DivideRounded(__int128(punit.cents()) * qt.raw(), Fixed4::Scale, Rounding::HalfAwayFromZero));
}

QString amountRow(const QString& quantity, const Money& price, const Money& subtotal) {
    // The quantity ends at column 9, " x " fills columns 10 to 12, the price ends at column 22 and
    // the subtotal at column 48: 9 + 3 + 10 + 26 = 48.
    return flushRight(quantity, 9) + QStringLiteral(" x ") + flushRight(price.format(), 10) +
           flushRight(subtotal.format(), 26);
}

QStringList headerLines(const QString& title, int indent, const ReceiptHeader& h) {
    // The leading tags go to the printer as they are. "PEDIDO" carries the order number padded
    // with zeros to at least four digits, so 7 prints as 0007.
    return {QStringLiteral("</zera>"),
            QStringLiteral("</Linha_Simples>"),
            QStringLiteral("<n>") + QString(indent, QLatin1Char(' ')) + title + QStringLiteral("</N>"),
            QStringLiteral("</Linha_Simples>"),
            QStringLiteral("IMPRESSO POR: ") + h.login,
            QStringLiteral("IMPRESSO EM.: ") + h.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            QStringLiteral("</Linha_Simples>"),
            QStringLiteral("PEDIDO.......: ") + QStringLiteral("%1").arg(h.numped, 4, 10, QLatin1Char('0')),
            receiptDash()};
}

QStringList addressLines(const QString& cliente, const QString& endereco, const QString& bairro, const QString& cidade,
                         const QString& uf, const QStringList& phones) {
    // City and state share one line, joined by " - " even when either is empty. The "TELEFONES:"
    // heading is printed even when no phone passes the filter below.
    QStringList lines{plainName(cliente), endereco, bairro, cidade + QStringLiteral(" - ") + uf, receiptBlank(),
                      QStringLiteral("TELEFONES:")};
    for (const QString& t : phones)
        if (hasNumber(t)) lines << QStringLiteral(" * ") + t;
    lines << receiptDash();
    return lines;
}

QStringList footerLines(const QString& attendant, int thanksIndent) {
    // The thanks line uses the same <n> and </N> tags as the titles, and is indented by
    // `thanksIndent` blanks, which each receipt chooses.
    QStringList lines{QStringLiteral("ASS:____________________________________________"),
                      QStringLiteral("ATENDENTE: ") + attendant,
                      receiptDash(),
                      receiptBlank(),
                      QStringLiteral("<n>") + QString(thanksIndent, QLatin1Char(' ')) +
                          QStringLiteral("OBRIGADO PELA PREFERENCIA</N>")};
    // Three blank lines come before the partial-cut tag, which ends every receipt.
    lines << receiptBlank() << receiptBlank() << receiptBlank() << QStringLiteral("</corte_parcial>");
    return lines;
}

const QString kItemsHeading1 = QStringLiteral("<n>CODIGO UND DESCRICAO</N>");
const QString kItemsHeading2 = QStringLiteral("<n>       QTDE      P.UINT.                SUBTOTAL</N>");

}  // namespace

QString QuantityText(const Fixed4& qt) {
    // The quantity is formatted with four decimals, then trailing zeros and a bare comma are
    // dropped: "1,5000" gives "1,5" and "2,0000" gives "2".
    QString text = qt.format(4);
    // Zeros are trimmed only after a comma, so a whole number such as "10" keeps its zero.
    if (text.contains(QLatin1Char(','))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char(','))) text.chop(1);
    }
    return text;
}

QStringList SaleReceiptLines(const ReceiptHeader& header, const receivables::SaleForPlan& sale,
                             const QList<ReceiptPayment>& payments) {
    // A nonzero pending title marks a sale sent from the cash hub, and zero marks the sales entry.
    const bool fromHub = sale.pendingCodrec != 0;
    // 21 blanks centre the six-letter title: (48 − 6) / 2 = 21.
    QStringList lines = headerLines(QStringLiteral("RECIBO"), 21, header);
    if (hasNumber(sale.cpf)) lines << QStringLiteral("CPF: ") + sale.cpf;
    // The CNPJ is printed only from the sales entry, and only when it holds a nonzero digit.
    if (!fromHub && hasNumber(sale.cnpj)) lines << QStringLiteral("CNPJ: ") + sale.cnpj;
    lines << addressLines(sale.cliente, sale.endereco, sale.bairro, sale.cidade, sale.uf,
                          {sale.tel1, sale.tel2, sale.tel3});
    if (!fromHub) lines << kItemsHeading1 << kItemsHeading2 << receiptDash();
    Money goods, services;
    for (const receivables::SaleLine& item : sale.items) {
        // Code, unit and description are joined first and then cut at 48 characters, so a long
        // description loses its end.
        lines << (code6(item.codprod) + QLatin1Char(' ') + item.und + QStringLiteral("  ") +
                  StripAccents(item.descricao).trimmed())
                     .left(kReceiptWidth);
        // The subtotal on this row is recomputed as price times quantity, while the totals below
        // add up each item's stored `vlliq`.
        lines << amountRow(QuantityText(item.qt), item.punit, lineSubtotal(item.punit, item.qt));
        if (fromHub) lines << QStringLiteral(" ");
        // Goods ("S", "Mercadoria" in the product registry) are the products; the rest services.
        (item.revenda == QLatin1String("S") ? goods : services) += item.vlliq;
    }
    if (!fromHub) lines << receiptDash();
    // 20 blanks put "PAGAMENTO" near the middle: (48 − 9) / 2 is 19.5.
    lines << QStringLiteral("<n>") + QString(20, QLatin1Char(' ')) + QStringLiteral("PAGAMENTO</N>") << receiptDash();
    // Each payment gets one dotted line, in the order given. An empty list leaves nothing between
    // the two dash lines.
    for (const ReceiptPayment& p : payments) lines << dottedLine(p.forma, p.valor);
    lines << receiptDash();
    lines << dottedLine(QStringLiteral("VALOR DOS PRODUTOS"), goods)
          << dottedLine(QStringLiteral("VALOR DOS SERVICOS"), services)
          << dottedLine(QStringLiteral("VALOR A RECEBER"), fromHub ? sale.total : goods + services) << receiptDash();
    // The 25-character thanks would need 11.5 blanks to centre exactly: (48 − 25) / 2. The sale
    // receipt uses 12 and the settlement receipt uses 11.
    lines << footerLines(header.attendant, 12);
    return lines;
}

QStringList SettlementReceiptLines(const ReceiptHeader& header, const ReceiptCustomer& c, bool tuition,
                                   const QList<ReceiptInstalment>& instalments,
                                   const QList<receivables::SaleLine>& items, const Money& toReceive) {
    // 15 blanks centre the 18-character title: (48 − 18) / 2 = 15.
    QStringList lines = headerLines(QStringLiteral("RECIBO DE QUITACAO"), 15, header);
    lines << addressLines(c.cliente, c.endereco, c.bairro, c.cidade, c.uf, {c.tel1, c.tel2, c.tel3});
    // Only one of the two lists is printed: the tuition receipt ignores `items`, and the other
    // receipt ignores `instalments`.
    if (tuition) {
        for (const ReceiptInstalment& i : instalments) {
            // Each instalment line is the title code padded with zeros to six digits, six blanks
            // and the month label, cut to 48 characters.
            lines << (QStringLiteral("%1").arg(i.codrec, 6, 10, QLatin1Char('0')) + QString(6, QLatin1Char(' ')) +
                      StripAccents(i.mes).trimmed())
                         .left(kReceiptWidth);
            // Seven blanks and "01" fill the same 9 columns that amountRow gives the quantity, and
            // the instalment's value stands as both price and subtotal.
            lines << QString(7, QLatin1Char(' ')) + QStringLiteral("01") + QStringLiteral(" x ") +
                         flushRight(i.vlliq.format(), 10) + flushRight(i.vlliq.format(), 26);
        }
    } else {
        lines << kItemsHeading1 << kItemsHeading2 << receiptDash();
        for (const receivables::SaleLine& item : items) {
            // Five blanks take the place of the unit that the sale receipt prints after the code.
            lines << (code6(item.codprod) + QString(5, QLatin1Char(' ')) + StripAccents(item.descricao).trimmed())
                         .left(kReceiptWidth);
            lines << amountRow(QuantityText(item.qt), item.punit, lineSubtotal(item.punit, item.qt));
        }
        lines << receiptDash();
    }
    // The amount due is the `toReceive` passed in, not a sum of the printed lines.
    lines << dottedLine(QStringLiteral("VALOR A RECEBER"), toReceive) << receiptDash();
    lines << footerLines(header.attendant, 11);
    return lines;
}

std::optional<SettlementReceiptData> ReadSettlementReceipt(db::Database& db, qint64 codrec, bool tuition) {
    // Left joins keep the title when its customer, user or employee is missing, and the missing
    // fields then read as empty strings.
    const auto title = db.first(
        QStringLiteral("select contasreceber.numped, contasreceber.codcli, contasreceber.vlliq, cadcliente.cliente, "
                       "cadcliente.endereco, cadcliente.bairro, cadcliente.cidade, cadcliente.uf, cadcliente.tel1, "
                       "cadcliente.tel2, cadcliente.tel3, cadfunc.nome "
                       "from contasreceber "
                       "left join cadcliente on contasreceber.codcli = cadcliente.codcli "
                       "left join cadusuario on contasreceber.codusur = cadusuario.codusur "
                       "left join cadfunc on cadusuario.CodFunc = cadfunc.codfunc "
                       "where contasreceber.codrec = :codrec"),
        {{"codrec", codrec}});
    // When no row matches `codrec`, there is no receipt.
    if (!title) return std::nullopt;
    auto text = [&](const char* c) { return title->value(QLatin1String(c)).toString(); };
    SettlementReceiptData d;
    // Only the order number and the attendant are set in the header. `login` and `printedAt` keep
    // their default values.
    d.header.numped = title->value(QStringLiteral("numped")).toLongLong();
    d.header.attendant = text("nome");
    d.customer = {text("cliente"), text("endereco"), text("bairro"), text("cidade"),
                  text("uf"),      text("tel1"),     text("tel2"),   text("tel3")};
    // The amount due is the title's stored net value.
    d.toReceive = Money::fromVariant(title->value(QStringLiteral("vlliq")));
    if (tuition) {
        // Every instalment of the booklet, paid or not, as the desk's instalments view lists them.
        const auto rows = db.rows(
            QStringLiteral("select contasreceber.codrec, contasreceber.vlliq, "
                           "concat(elt(month(contasreceber.dtvencimento), 'Janeiro', 'Fevereiro', 'Março', 'Abril', "
                           "'Maio', 'Junho', 'Julho', 'Agosto', 'Setembro', 'Outubro', 'Novembro', 'Dezembro'), '/', "
                           "year(contasreceber.dtvencimento)) as mes "
                           "from contasreceber "
                           "inner join cadmoeda on contasreceber.moedaorig = cadmoeda.codmoeda and cadmoeda.tipo = 'CN' "
                           "inner join pedidoitens on contasreceber.numped = pedidoitens.numped "
                           "inner join cadprod on pedidoitens.codcurso = cadprod.codprod "
                           "where contasreceber.codcli = :codcli and contasreceber.numped = :numped "
                           "order by contasreceber.dtvencimento, contasreceber.codrec"),
            {{"codcli", title->value(QStringLiteral("codcli"))}, {"numped", d.header.numped}});
        // The instalments share the title's customer and order, have a means of kind 'CN', and are
        // ordered by due date and then by code. The server builds `mes` from the month name and
        // year of the due date.
        for (const db::Row& r : rows)
            d.instalments << ReceiptInstalment{r.value(QStringLiteral("codrec")).toLongLong(),
                                               r.value(QStringLiteral("mes")).toString(),
                                               Money::fromVariant(r.value(QStringLiteral("vlliq")))};
    } else {
        // The order's items come in entry order by `iditem`. Because the join is inner, only items
        // whose product is in the product registry are read.
        const auto rows = db.rows(QStringLiteral("select pedidoitens.codprod, cadprod.und, cadprod.descricao, "
                                                 "pedidoitens.qt, pedidoitens.punit, pedidoitens.vlliq, cadprod.revenda "
                                                 "from pedidoitens inner join cadprod on pedidoitens.codprod = cadprod.codprod "
                                                 "where pedidoitens.numped = :numped order by pedidoitens.iditem"),
                                  {{"numped", d.header.numped}});
        for (const db::Row& r : rows) {
            receivables::SaleLine l;
            l.codprod = r.value(QStringLiteral("codprod")).toString();
            l.und = r.value(QStringLiteral("und")).toString();
            l.descricao = r.value(QStringLiteral("descricao")).toString();
            // `qt`, `punit` and `vlliq` feed the amount rows and the totals that
            // SettlementReceiptLines prints.
            l.qt = Fixed4::fromVariant(r.value(QStringLiteral("qt")));
            l.punit = Money::fromVariant(r.value(QStringLiteral("punit")));
            l.vlliq = Money::fromVariant(r.value(QStringLiteral("vlliq")));
            l.revenda = r.value(QStringLiteral("revenda")).toString();
            d.items << l;
        }
    }
    // The result carries either the instalments or the items, and the other list stays empty.
    return d;
}

}  // namespace tessaly::cashdesk
