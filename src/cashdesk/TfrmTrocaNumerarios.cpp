#include "cashdesk/TfrmTrocaNumerarios.h"

#include "cashdesk/PaymentPlan.h"
#include "cashdesk/PayoffWindowParts.h"
#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/TfrmParcelamentoConciliacao.h"
#include "core/AmountInWords.h"
#include "core/Clock.h"
#include "core/Decimal.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "receivables/ReceivableTitle.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Picker.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

constexpr int kSwapKind = 2;

// a × b / c, rounded half away from zero (c > 0).
qint64 swapMulDiv(qint64 a, qint64 b, qint64 c) {
    return detail::DivideRounded(__int128(a) * b, c, Rounding::HalfAwayFromZero);
}

}  // namespace

SwapTotals LoadSwapTotals(db::Database& db, const QList<qint64>& selected, const Money& discount,
                          const QDate& currentDue) {
    SwapTotals t;
    if (selected.isEmpty()) return t;
    db::Params params;
    const QString in = BoundKeyList(selected, params, QStringLiteral("s"));
    for (const db::Row& r : db.rows(QStringLiteral("select codrec, vlliq, VlDescontado, VlComissao, dtfaturamento, NumPedOrig "
                                                   "from contasreceber where dtfaturamento is not null and codrec") +
                                        in + QStringLiteral(" order by codrec"),
                                    params)) {
        if (t.codrecs.isEmpty()) {
            t.firstBilling = r.value(QStringLiteral("dtfaturamento")).toDate();
            t.numPedOrig = r.value(QStringLiteral("NumPedOrig")).toLongLong();
        }
        t.codrecs << r.value(QStringLiteral("codrec")).toLongLong();
        const Money vlliq = Money::fromVariant(r.value(QStringLiteral("vlliq")));
        const Money punctual = Money::fromVariant(r.value(QStringLiteral("VlDescontado")));
        t.titles += vlliq;
        t.punctual += punctual > Money() ? punctual : vlliq;
        t.commission += Money::fromVariant(r.value(QStringLiteral("VlComissao")));
    }
    t.S = t.titles - discount;
    t.amountToPay = currentDue < Clock::today() ? t.S : t.punctual;
    t.percent = t.S > Money() ? Fixed4::fromRaw(swapMulDiv(t.commission.cents(), 100 * Fixed4::Scale, t.S.cents()))
                              : Fixed4();
    return t;
}

QList<Money> SpreadSwapCommission(const QList<Money>& values, const Money& S, const Money& commission) {
    QList<Money> out;
    if (S <= Money()) {
        for (int i = 0; i < values.size(); ++i) out << Money();
        return out;
    }
    Money sum, given;
    for (const Money& v : values) {
        sum += v;
        out << Money::fromCents(swapMulDiv(v.cents(), commission.cents(), S.cents()));
        given += out.last();
    }
    if (!out.isEmpty() && sum == S) out.last() += commission - given;
    return out;
}

QString AddSwapMeans(db::Database& db, qint64 numped, const SwapMeans& m) {
    if (m.valor <= Money()) return QStringLiteral("Informe um valor válido");
    if (!m.dtvencimento.isValid()) return QStringLiteral("Informe uma data de vencimento válida.");
    const auto means = db.first(QStringLiteral("select moeda, txadministrativa, tipo from cadmoeda where codmoeda = :c"),
                                {{"c", m.codmoeda}});
    if (!means) return QStringLiteral("Escolha a forma de pagamento.");
    if (means->value(QStringLiteral("tipo")).toString() == QLatin1String("CH") &&
        !db.first(QStringLiteral("select codbanco from bancos where codbanco = :b"), {{"b", m.numBanco}}))
        return QStringLiteral("O banco informado não existe.");
    db.exec(QStringLiteral("insert into cadformapag (parcela, dtvencimento, forma, numped, valor, tipo, codmoeda, "
                           "txadministrativa, documento, autorizacao, NumCheque, NumBanco, NossoNumero) values "
                           "(:parcela, :due, :forma, :numped, :valor, :tipo, :codmoeda, :tx, :doc, :aut, :cheque, "
                           ":banco, :nosso)"),
            {{"parcela", m.parcela},
             {"due", m.dtvencimento},
             {"forma", means->value(QStringLiteral("moeda")).toString()},
             {"numped", numped},
             {"valor", m.valor.toSql()},
             {"tipo", kSwapKind},
             {"codmoeda", m.codmoeda},
             {"tx", Fixed4::fromVariant(means->value(QStringLiteral("txadministrativa"))).toSql()},
             {"doc", m.documento},
             {"aut", m.autorizacao},
             {"cheque", m.numCheque},
             {"banco", m.numBanco},
             {"nosso", m.nossoNumero}});
    return {};
}

QList<SwapMeans> SwapDrafts(db::Database& db, qint64 numped) {
    QList<SwapMeans> out;
    for (const db::Row& r : db.rows(
             QStringLiteral("select cadformapag.*, cadmoeda.tipo as tipomoeda from cadformapag "
                            "left join cadmoeda on cadmoeda.codmoeda = cadformapag.codmoeda "
                            "where numped = :numped and cadformapag.tipo = :tipo order by dtvencimento, codforma"),
             {{"numped", numped}, {"tipo", kSwapKind}})) {
        SwapMeans m;
        m.codforma = r.value(QStringLiteral("codforma")).toLongLong();
        m.parcela = r.value(QStringLiteral("parcela")).toInt();
        m.dtvencimento = r.value(QStringLiteral("dtvencimento")).toDate();
        m.codmoeda = r.value(QStringLiteral("codmoeda")).toInt();
        m.forma = r.value(QStringLiteral("forma")).toString();
        m.tipo = r.value(QStringLiteral("tipomoeda")).toString();
        m.valor = Money::fromVariant(r.value(QStringLiteral("valor")));
        m.txadministrativa = Fixed4::fromVariant(r.value(QStringLiteral("txadministrativa")));
        m.documento = r.value(QStringLiteral("documento")).toString();
        m.autorizacao = r.value(QStringLiteral("autorizacao")).toString();
        m.numCheque = r.value(QStringLiteral("NumCheque")).toString();
        m.numBanco = r.value(QStringLiteral("NumBanco")).toInt();
        m.nossoNumero = r.value(QStringLiteral("NossoNumero")).toString();
        out << m;
    }
    return out;
}

bool RemoveSwapMeans(db::Database& db, qint64 codforma) {
    return db.execAffected(QStringLiteral("delete from cadformapag where codforma = :c and tipo = :tipo"),
                           {{"c", codforma}, {"tipo", kSwapKind}}) > 0;
}

void AbandonSwap(db::Database& db, qint64 numped) {
    db.exec(QStringLiteral("delete from cadformapag where numped = :numped and tipo = :tipo"),
            {{"numped", numped}, {"tipo", kSwapKind}});
}

// One run of ConcludeCurrencySwap; the public function runs it again once after a lock conflict.
static SwapOutcome concludeSwapOnce(db::Database& db, const SwapContext& swap, const SwapClerk& clerk) {
    SwapOutcome out;
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    // Nothing left to pay is no swap: the titles would go for nothing.
    if (swap.totals.S <= Money()) return refuse(DiscountTakesEverythingMessage());
    db::Transaction tx(db);
    db.exec(QStringLiteral("select codforma from cadformapag where numped = :numped and tipo = :tipo for update"),
            {{"numped", swap.numped}, {"tipo", kSwapKind}});
    const QList<SwapMeans> drafts = SwapDrafts(db, swap.numped);
    if (drafts.isEmpty()) return refuse(QStringLiteral("Esta troca de numerários já foi gravada em outra estação."));

    // The replaced titles go only while still open: locked by key in ascending order, deleted by key.
    receivables::LockTitles(db, swap.totals.codrecs);
    for (const qint64 codrec : swap.totals.codrecs)
        if (db.execAffected(QStringLiteral("delete contasreceber from contasreceber force index (primary) "
                                           "where codrec = :codrec and dtquitacao is null"),
                            {{"codrec", codrec}}) != 1)
            return refuse(QStringLiteral("O título %1 foi recebido ou excluído em outra estação. A troca de numerários "
                                         "não foi gravada.")
                              .arg(codrec));

    const QDateTime now = Clock::now();
    const QDate today = now.date();
    Money handed;
    QList<Money> values;
    for (const SwapMeans& d : drafts) {
        handed += d.valor;
        values << d.valor;
    }
    if (handed > swap.totals.amountToPay) {
        out.credit = handed - swap.totals.amountToPay;
        db.exec(QStringLiteral("insert into credcli (NumPedOrig, codcli, valor, codusuario, usuario, dtlancamento, "
                               "hrlancamento) values (:numped, :codcli, :valor, :codusur, :login, :d, :t)"),
                {{"numped", swap.numped},
                 {"codcli", swap.codcli},
                 {"valor", out.credit.toSql()},
                 {"codusur", clerk.codusur},
                 {"login", clerk.login},
                 {"d", today},
                 {"t", now.time()}});
    }

    const QList<Money> commissions = SpreadSwapCommission(values, swap.totals.S, swap.totals.commission);
    const QString historico = StripAccents(swap.historico);
    const QString logText = QStringLiteral("Troca de numerários dia %1 às %2 por %3")
                                .arg(today.toString(QStringLiteral("dd/MM/yyyy")),
                                     now.time().toString(QStringLiteral("HH:mm:ss")), clerk.login);
    for (int i = 0; i < drafts.size(); ++i) {
        const SwapMeans& d = drafts.at(i);
        // A means of the cash kind is received at once, at the user's desk.
        const bool cash = d.tipo == QLatin1String("D");
        const QSqlQuery q = db.exec(
            QStringLiteral(
                "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, acertado, dtvencimento, "
                "txadministrativa, moeda, lote, codusur, nomeusur, moedaorig, numerodocumento, autorizacao, NumCheque, "
                "NumBanco, cxencerrado, StatusCH, historico, VlComissao, PERCCOMISS, NumPedOrig, NossoNumero, "
                "dtquitacao, codbanco, codusurbaixa, codconta, codcaixa) values (:numped, :codcli, :parcela, :vlliq, "
                ":fat, 'S', :due, :tx, :moeda, '0', :codusur, :login, :moedaorig, :doc, :aut, :cheque, :banco, :cx, "
                ":status, :hist, :comissao, :perc, :pedorig, :nosso, :quit, :codbanco, :baixa, :conta, :caixa)"),
            {{"numped", swap.numped},
             {"codcli", swap.codcli},
             {"parcela", QString::number(i + 1)},
             {"vlliq", d.valor.toSql()},
             {"fat", swap.totals.firstBilling},
             {"due", d.dtvencimento},
             {"tx", Money::fromScaled(d.txadministrativa.raw(), 4, Rounding::HalfAwayFromZero).toSql()},
             {"moeda", d.codmoeda},
             {"codusur", clerk.codusur},
             {"login", clerk.login},
             {"moedaorig", QString::number(d.codmoeda)},
             {"doc", d.documento},
             {"aut", d.autorizacao},
             {"cheque", d.numCheque},
             {"banco", QString::number(d.numBanco)},
             {"cx", clerk.cashSessionOpen ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(today)},
             {"status", today >= d.dtvencimento ? QStringLiteral("CA") : QStringLiteral("CP")},
             {"hist", historico},
             {"comissao", commissions.at(i).toSql()},
             {"perc", swap.totals.percent.toSql()},
             {"pedorig", swap.totals.numPedOrig},
             {"nosso", d.nossoNumero},
             {"quit", cash ? QVariant(today) : QVariant(QMetaType(QMetaType::QDate))},
             {"codbanco", cash ? QVariant(clerk.cashDesk) : QVariant(QMetaType(QMetaType::Int))},
             {"baixa", cash ? QVariant(clerk.codusur) : QVariant(QMetaType(QMetaType::Int))},
             {"conta", cash && clerk.salesAccount ? QVariant(*clerk.salesAccount) : QVariant(QMetaType(QMetaType::Int))},
             {"caixa", cash ? QVariant(clerk.cashDesk) : QVariant(QMetaType(QMetaType::Int))}});
        const qint64 codrec = q.lastInsertId().toLongLong();
        out.created << codrec;
        db.exec(QStringLiteral("insert into portador (DtPorte, HrPorte, CodFunc, Historico, CodUsuario, Usuario, CodRec) "
                               "values (:d, :t, :codfunc, :hist, :codusur, :login, :codrec)"),
                {{"d", today},
                 {"t", now.time()},
                 {"codfunc", clerk.codfunc},
                 {"hist", logText},
                 {"codusur", clerk.codusur},
                 {"login", clerk.login},
                 {"codrec", codrec}});
    }
    AbandonSwap(db, swap.numped);
    tx.commit();
    out.done = true;
    return out;
}

SwapOutcome ConcludeCurrencySwap(db::Database& db, const SwapContext& swap, const SwapClerk& clerk) {
    return db::RetryOnLockConflict(db, [&] { return concludeSwapOnce(db, swap, clerk); });
}

QString SwapReference(db::Database& db, const QList<qint64>& codrecs) {
    if (codrecs.isEmpty()) return {};
    db::Params params;
    const QString in = BoundKeyList(codrecs, params, QStringLiteral("s"));
    QStringList parts;
    qint64 order = -1;
    for (const db::Row& r : db.rows(QStringLiteral("select numped, parcela from contasreceber where codrec") + in +
                                        QStringLiteral(" order by numped, dtvencimento, codrec"),
                                    params)) {
        const qint64 numped = r.value(QStringLiteral("numped")).toLongLong();
        if (numped != order) {
            parts << QStringLiteral("pedido %1, parcela %2").arg(numped).arg(r.value(QStringLiteral("parcela")).toString());
            order = numped;
        } else {
            parts.last() += QStringLiteral(", ") + r.value(QStringLiteral("parcela")).toString();
        }
    }
    return parts.join(QStringLiteral("; "));
}

std::unique_ptr<print::TextPage> SwapReceiptPage(db::Database& db, const SwapReceipt& r) {
    auto page = std::make_unique<print::TextPage>(66, 96, 6, 12);
    page->setTitle(QStringLiteral("Recibo"));
    page->setAccentRemoval(true);
    const auto company = db.first(QStringLiteral(
        "select fantasia, endereco, numero, cidade, uf, bairro, telefone from cadempresa order by codempresa limit 1"));
    auto c = [&](const char* column) { return company ? company->value(QString::fromLatin1(column)).toString() : QString(); };
    const QString date = QStringLiteral("dd/MM/yyyy");
    page->right(1, 96, QStringLiteral("Impresso em.: ") + r.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), {20});
    page->right(2, 96, QStringLiteral("Impresso por: ") + r.login, {20});
    page->centre(3, 46, QStringLiteral("RECIBO"), print::Expanded);
    page->right(3, 96, QStringLiteral("Faturamento.: ") + r.billing.toString(date), {20});
    page->right(4, 96, QStringLiteral("Vencimento..: ") + r.due.toString(date), {20});
    page->right(5, 96, QStringLiteral("Quitação....: ") + r.printedAt.date().toString(date), {20});
    page->centre(6, 46, c("fantasia"), {12, print::Bold});
    page->centre(7, 46, c("endereco") + QStringLiteral(", ") + c("numero") + QStringLiteral(" - ") + c("cidade") +
                            QStringLiteral("-") + c("uf"),
                 {12});
    page->centre(8, 46, c("bairro") + QStringLiteral(" - Fone: ") + c("telefone"), {12});
    page->text(15, 1, QStringLiteral("   Recebemos de "), {12});
    page->text(15, 1, QString(16, QLatin1Char(' ')) + r.cliente, {12, print::Bold});
    page->text(16, 1, QStringLiteral("a quantia de "), {12});
    page->text(16, 1, QString(13, QLatin1Char(' ')) + r.amount.format() + QStringLiteral(" (") + AmountInWords(r.amount) +
                          QLatin1Char(')'),
               {12, print::Bold});
    page->text(17, 1, QStringLiteral("referente ao título ") + r.reference + QLatin1Char('.'), {12});
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString longDate = StripAccents(
        brazil.toString(r.printedAt.date(), QStringLiteral("dddd' , 'dd' de 'MMMM' de 'yyyy")).toUpper());
    page->right(21, 96, c("cidade") + QStringLiteral(", ") + longDate + QLatin1Char('.'), {17});
    page->centre(24, 46, QString(50, QLatin1Char('_')), {12});
    page->centre(25, 46, QStringLiteral("ASSINATURA"), {12});
    return page;
}

// ---------------------------------------------------------------- the window

namespace {

QLineEdit* swapBox(QWidget* parent, const char* name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

}  // namespace

TfrmTrocaNumerarios::TfrmTrocaNumerarios(const QList<qint64>& selected, const DeskTitle& current, QWidget* parent)
    : ui::BaseWindow(parent), selected_(selected), current_(current) {
    setObjectName(QStringLiteral("frmTrocaNumerarios"));
    setWindowTitle(QStringLiteral("Troca de Numerários / Negociação"));
    setEscapeCloses(false);
    resize(1000, 640);
    addTitle(QStringLiteral("Troca de Numerários / Negociação"));
    connect(addExitButton(), &QPushButton::clicked, this, [this] { btnSairClick(); });

    auto* body = new QVBoxLayout(workArea());
    body->setContentsMargins(8, 6, 8, 6);
    auto* head = new QGroupBox(QStringLiteral("Títulos"), workArea());
    auto* headGrid = new QGridLayout(head);
    auto* lblCliente = PayoffValue(QStringLiteral("lblCliente"), current_.cliente);
    lblCliente->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblValor_ = PayoffValue(QStringLiteral("lblValor"));
    auto* lblPedido = PayoffValue(QStringLiteral("lblPedido"), QString::number(current_.numped));
    edtDesconto_ = swapBox(head, "edtDesconto", 120);
    edtDesconto_->setText(QStringLiteral("0,00"));
    edtDesconto_->setAlignment(Qt::AlignRight);
    headGrid->addWidget(new QLabel(QStringLiteral("Cliente:")), 0, 0);
    headGrid->addWidget(lblCliente, 0, 1, 1, 5);
    headGrid->addWidget(new QLabel(QStringLiteral("Valor..:")), 1, 0);
    headGrid->addWidget(lblValor_, 1, 1);
    headGrid->addWidget(new QLabel(QStringLiteral("Pedido:")), 1, 2);
    headGrid->addWidget(lblPedido, 1, 3);
    headGrid->addWidget(new QLabel(QStringLiteral("Desconto Global:")), 1, 4);
    headGrid->addWidget(edtDesconto_, 1, 5);
    headGrid->setColumnStretch(1, 1);
    headGrid->setColumnStretch(3, 1);
    body->addWidget(head);

    auto* entry = new QGroupBox(QStringLiteral("Novo Numerário"), workArea());
    auto* g = new QGridLayout(entry);
    edtParcela_ = swapBox(entry, "edtParcela", 60);
    cmbMoeda_ = new QComboBox(entry);
    cmbMoeda_->setObjectName(QStringLiteral("cmbMoeda"));
    cmbMoeda_->setMinimumWidth(180);
    edtVencimento_ = swapBox(entry, "edtVencimento", 110);
    edtVencimento_->setInputMask(ui::EditMask(QStringLiteral("00/00/0000;1;_")).inputMask());
    edtValor_ = swapBox(entry, "edtValor", 120);
    edtValor_->setAlignment(Qt::AlignRight);
    edtDocumento_ = swapBox(entry, "edtDocumento");
    edtAutorizacao_ = swapBox(entry, "edtAutorizacao");
    edtNumCheque_ = swapBox(entry, "edtNumCheque");
    edtNumBanco_ = swapBox(entry, "edtNumBanco", 80);
    edtNossoNumero_ = swapBox(entry, "edtNossoNumero");
    edtHistorico_ = swapBox(entry, "edtHistorico");
    edtHistorico_->setEnabled(false);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    edtNumCheque_->setValidator(digits);
    edtNumBanco_->setValidator(digits);
    for (QLineEdit* e : {edtDocumento_, edtAutorizacao_, edtNumCheque_, edtNumBanco_, edtNossoNumero_})
        e->setText(QStringLiteral("0"));
    edtNumCheque_->setEnabled(false);
    edtNumBanco_->setEnabled(false);
    edtNossoNumero_->setEnabled(false);
    btnAdicionar_ = new QPushButton(QStringLiteral("&Adicionar"), entry);
    btnAdicionar_->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar_->setAutoDefault(false);
    int col = 0;
    auto put = [&](int row, const QString& caption, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(caption, entry), row, col);
        g->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    put(0, QStringLiteral("Parcela"), edtParcela_);
    put(0, QStringLiteral("Moeda"), cmbMoeda_);
    put(0, QStringLiteral("Vencimento"), edtVencimento_);
    put(0, QStringLiteral("Valor"), edtValor_);
    col = 0;
    put(1, QStringLiteral("Documento"), edtDocumento_);
    put(1, QStringLiteral("Autorização"), edtAutorizacao_);
    put(1, QStringLiteral("Nº Cheque:"), edtNumCheque_);
    put(1, QStringLiteral("Nº Banco:"), edtNumBanco_);
    col = 0;
    put(2, QStringLiteral("Nosso Número:"), edtNossoNumero_);
    put(2, QStringLiteral("Histórico Global:"), edtHistorico_, 3);
    g->addWidget(btnAdicionar_, 2, col);
    body->addWidget(entry);

    grid_ = PaymentDraftsGrid(workArea(), QStringLiteral("grdNumerarios"),
                              {QStringLiteral("Parcela"), QStringLiteral("Forma"), QStringLiteral("Vencimento"),
                               QStringLiteral("Valor"), QStringLiteral("Autorização"), QStringLiteral("Documento"),
                               QStringLiteral("Nº Cheque"), QStringLiteral("Nº Banco"), QStringLiteral("NossoNumero")},
                              [this] { ExcluirLancamentoClick(); });
    body->addWidget(grid_, 1);

    const PaymentDraftTotals totals = AddPaymentDraftTotals(body);
    lblValorParcelas_ = totals.sum;
    lblQtdeParcelas_ = totals.count;
    lblSaldo_ = totals.balance;

    connect(btnAdicionar_, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(edtDesconto_, &QLineEdit::editingFinished, this, [this] { edtDescontoExit(); });
    connect(edtNumBanco_, &QLineEdit::editingFinished, this, [this] { edtNumBancoExit(); });
    connect(edtNumCheque_, &QLineEdit::editingFinished, this, [this] {
        if (edtNumCheque_->text().isEmpty()) edtNumCheque_->setText(QStringLiteral("0"));
    });
    connect(cmbMoeda_, &QComboBox::activated, this, [this](int i) { chooseMeans(cmbMoeda_->itemData(i).toInt()); });
    cmbMoeda_->installEventFilter(this);

    try {
        db::Database& db = db::Database::main();
        historico_ = db.scalar(QStringLiteral("select historico from contasreceber where codrec = :c"),
                               {{"c", current_.codrec}})
                         .toString();
        reference_ = SwapReference(db, selected_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    edtHistorico_->setText(historico_);
    refreshMeans();
    cmbMoeda_->setCurrentIndex(-1);
    recompute(Money());
    refreshDrafts();
    edtParcela_->setText(QString::number(drafts_.size() + 1));
    edtVencimento_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmTrocaNumerarios::recompute(const Money& discount) {
    try {
        totals_ = LoadSwapTotals(db::Database::main(), selected_, discount, current_.dtvencimento);
        discount_ = discount;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    lblValor_->setText(totals_.amountToPay.format());
}

void TfrmTrocaNumerarios::refreshMeans() {
    const QVariant chosen = cmbMoeda_->currentData();
    try {
        const QList<db::Row> rows = db::Database::main().rows(QStringLiteral("select codmoeda, moeda from cadmoeda order by moeda"));
        cmbMoeda_->clear();
        for (const db::Row& r : rows)
            cmbMoeda_->addItem(r.value(QStringLiteral("moeda")).toString(), r.value(QStringLiteral("codmoeda")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    cmbMoeda_->setCurrentIndex(chosen.isValid() ? cmbMoeda_->findData(chosen) : -1);
}

bool TfrmTrocaNumerarios::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbMoeda_ && event->type() == QEvent::MouseButtonPress) refreshMeans();
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmTrocaNumerarios::refreshDrafts() {
    try {
        drafts_ = SwapDrafts(db::Database::main(), current_.numped);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    draftsSum_ = Money();
    grid_->setRowCount(int(drafts_.size()));
    for (int r = 0; r < drafts_.size(); ++r) {
        const SwapMeans& d = drafts_.at(r);
        draftsSum_ += d.valor;
        const QStringList cells{QString::number(d.parcela), d.forma, d.dtvencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                d.valor.format(), d.autorizacao, d.documento, d.numCheque, QString::number(d.numBanco),
                                d.nossoNumero};
        for (int c = 0; c < cells.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    lblValorParcelas_->setText(draftsSum_.format());
    lblQtdeParcelas_->setText(QStringLiteral("%1").arg(drafts_.size(), 2, 10, QLatin1Char('0')));
    lblSaldo_->setText((totals_.amountToPay - draftsSum_).format());
    // The discount is settled before the first means.
    edtDesconto_->setEnabled(drafts_.isEmpty());
}

void TfrmTrocaNumerarios::chooseMeans(int codmoeda) {
    cmbMoeda_->setCurrentIndex(cmbMoeda_->findData(codmoeda));
    btnAdicionar_->setEnabled(true);
    QString kind;
    try {
        kind = db::Database::main()
                   .scalar(QStringLiteral("select tipo from cadmoeda where codmoeda = :c"), {{"c", codmoeda}})
                   .toString();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    const bool card = kind == QLatin1String("CC"), cheque = kind == QLatin1String("CH"), slip = kind == QLatin1String("DS");
    for (QLineEdit* e : {edtDocumento_, edtAutorizacao_}) {
        if (!card) e->setText(QStringLiteral("0"));
        e->setEnabled(card);
    }
    for (QLineEdit* e : {edtNumCheque_, edtNumBanco_}) {
        if (!cheque) e->setText(QStringLiteral("0"));
        e->setEnabled(cheque);
    }
    edtNossoNumero_->setEnabled(slip);
}

bool TfrmTrocaNumerarios::bankKnown() {
    bool known = false;
    try {
        known = db::Database::main()
                    .first(QStringLiteral("select codbanco from bancos where codbanco = :b"),
                           {{"b", edtNumBanco_->text().toInt()}})
                    .has_value();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    if (known) return true;
    ui::Dialogs::warn(QStringLiteral("O banco informado não existe."), ui::Dialogs::attention(), this);
    // "Relação de Bancos": the cashier reads the number and types it.
    ui::PickerDefinition definition;
    definition.title = QStringLiteral("Relação de Bancos");
    definition.searchCaption = QStringLiteral("Digite o Nome do Banco desejado:");
    definition.list.columns = {{QStringLiteral("codbanco"), QStringLiteral("Nº Banco")}, {QStringLiteral("banco"), QStringLiteral("Banco")}};
    definition.list.from = QStringLiteral("bancos");
    definition.list.searchColumns = {QStringLiteral("banco")};
    definition.list.match = ui::SearchMatch::StartsWith;
    definition.list.orderBy = QStringLiteral("banco");
    definition.keyColumn = QStringLiteral("codbanco");
    ui::Picker banks(definition, this);
    banks.setObjectName(QStringLiteral("frmListaBancos"));
    banks.choose();
    btnAdicionar_->setEnabled(false);
    return false;
}

void TfrmTrocaNumerarios::edtNumBancoExit() {
    if (edtNumBanco_->text().isEmpty()) edtNumBanco_->setText(QStringLiteral("0"));
    if (bankKnown()) btnAdicionar_->setEnabled(true);
}

void TfrmTrocaNumerarios::edtDescontoExit() {
    if (edtDesconto_->text().trimmed().isEmpty()) edtDesconto_->setText(QStringLiteral("0"));
    const auto typed = TypedAmount(edtDesconto_->text());
    if (!typed || typed->isNegative()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    if (*typed > totals_.S) {
        ui::Dialogs::warn(QStringLiteral("O valor do desconto supera o valor do título!"), ui::Dialogs::attention(), this);
        return;
    }
    // A discount of the whole amount would swap the titles for nothing.
    if (*typed >= totals_.titles) {
        ui::Dialogs::warn(DiscountTakesEverythingMessage(), ui::Dialogs::attention(), this);
        return;
    }
    recompute(*typed);
    refreshDrafts();
}

void TfrmTrocaNumerarios::btnAdicionarClick() {
    if (cmbMoeda_->currentIndex() < 0) {
        ui::Dialogs::warn(QStringLiteral("Escolha a forma de pagamento."), ui::Dialogs::attention(), this);
        return;
    }
    const auto amount = TypedAmount(edtValor_->text());
    if (!amount || *amount <= Money()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    const QDate due = QDate::fromString(edtVencimento_->text(), QStringLiteral("dd/MM/yyyy"));
    const Money balance = totals_.amountToPay - draftsSum_;
    const QString exceeds = QStringLiteral("O valor das parcelas supera ou já iguala ao valor do pedido. Deseja continuar?");
    if (!drafts_.isEmpty() && balance == Money() && !ui::Dialogs::ask(exceeds, ui::Dialogs::attention(), this)) return;
    if ((draftsSum_ + *amount > totals_.S || balance.isNegative()) &&
        !ui::Dialogs::ask(exceeds, ui::Dialogs::attention(), this))
        return;
    SwapMeans m;
    m.parcela = edtParcela_->text().toInt();
    m.dtvencimento = due;
    m.codmoeda = cmbMoeda_->currentData().toInt();
    m.valor = *amount;
    m.documento = edtDocumento_->text();
    m.autorizacao = edtAutorizacao_->text();
    m.numCheque = edtNumCheque_->text();
    m.numBanco = edtNumBanco_->text().toInt();
    m.nossoNumero = edtNossoNumero_->text();
    QString refusal;
    try {
        refusal = AddSwapMeans(db::Database::main(), current_.numped, m);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (refusal == QLatin1String("O banco informado não existe.")) {
        bankKnown();
        return;
    }
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return;
    }
    refreshDrafts();
    edtParcela_->setText(QString::number(m.parcela + 1));
    edtParcela_->setFocus();
    if (due.isValid()) edtVencimento_->setText(NextPlanDueDate(due).toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmTrocaNumerarios::ExcluirLancamentoClick() {
    if (RemoveChosenDraft(this, grid_, drafts_.size(),
                          [this](int row) { RemoveSwapMeans(db::Database::main(), drafts_.at(row).codforma); }))
        refreshDrafts();
}

void TfrmTrocaNumerarios::leave() {
    leaving_ = true;
    close();
}

void TfrmTrocaNumerarios::btnSairClick() {
    refreshDrafts();
    if (drafts_.isEmpty()) {
        recompute(Money());
        refreshDrafts();
    }
    const Money balance = totals_.amountToPay - draftsSum_;
    if (balance.isNegative()) {
        if (!ui::Dialogs::ask(QStringLiteral("O valor das parcelas supera ou já iguala ao valor do pedido. Deseja "
                                             "continuar e gerar crédito?"),
                              ui::Dialogs::attention(), this))
            return;
    } else if (balance > Money() && !drafts_.isEmpty()) {
        if (!ui::Dialogs::ask(QStringLiteral("Por favor informe o resto das parcelas, caso contrário excluirei todo o "
                                             "parcelamento. Deseja realmente fechar esta rotina?"),
                              ui::Dialogs::attention(), this))
            return;
        try {
            AbandonSwap(db::Database::main(), current_.numped);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
        leave();
        return;
    }
    db::Database& db = db::Database::main();
    try {
        if (!drafts_.isEmpty()) {
            const ui::NamedRow parameters = ui::Parameters::read();
            const QString account = DigitsOnly(parameters.text(QStringLiteral("contavendamerc")));
            SwapClerk clerk{ui::Session::CurrentUserCode().toInt(),
                            ui::Session::CurrentLogin(),
                            ui::Session::CurrentEmployeeCode().toInt(),
                            ui::Session::CurrentCashDesk().toInt(),
                            account.isEmpty() ? std::nullopt : std::optional<int>(account.toInt()),
                            ui::Session::CashSessionOpen() != QLatin1String("N")};
            const SwapOutcome done =
                ConcludeCurrencySwap(db, {current_.numped, current_.codcli, historico_, totals_}, clerk);
            if (!done.done) {
                refreshDrafts();
                ui::Dialogs::warn(done.refusal, ui::Dialogs::attention(), this);
                return;
            }
            concluded_ = true;
        }
        SwapReceipt receipt{current_.cliente, totals_.amountToPay, reference_, current_.dtfaturamento,
                            current_.dtvencimento, ui::Session::CurrentLogin(), Clock::now()};
        print::Preview(*SwapReceiptPage(db, receipt));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    leave();
}

bool TfrmTrocaNumerarios::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        btnSairClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::cashdesk
