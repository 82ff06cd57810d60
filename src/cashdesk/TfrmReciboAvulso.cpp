/*
 * Builds and prints a receipt for any payer and amount. When editing of the value box ends,
 * ReadReceiptAmount parses it, the amount is stored and the read-only words box is filled. The
 * search button fills the payer boxes from the student picker. Printing gathers the boxes into a
 * StandAloneReceipt and, depending on the user's answer, renders it as a fixed-grid text page or
 * as an A4 page report. Both layouts read the company's name, address and logo from the database
 * at print time.
 */
#include "cashdesk/TfrmReciboAvulso.h"

#include "cashdesk/PayoffWindowParts.h"
#include "cashdesk/TfrmRecebimentoAvulso.h"
#include "core/AmountInWords.h"
#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/StudentPicker.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/Picker.h"
#include "ui/Session.h"

#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QImage>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tessaly::cashdesk {

// Strips "R$" wherever it occurs and all spaces, takes a leading minus, then splits at the last
// '.' or ','. Everything before that separator loses its separators and becomes the whole part;
// everything after it is the fraction, at most two digits. Worked: "R$ 1.250,50" becomes
// "1.250,50", the last separator is at index 5, whole is "1250" and decimals "50", so "1250.50"
// goes to Money::fromSql. "1250" has no separator and becomes "1250.0", ",5" becomes "0.5", and
// "1.250" is rejected because three digits follow its last separator.
std::optional<Money> ReadReceiptAmount(const QString& typed) {
    QString t = typed.trimmed();
    t.remove(QStringLiteral("R$"));
    t.remove(QLatin1Char(' '));
    bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    // Only digits and separators may remain, so letters, a second minus or an empty string give
    // nothing.
    if (t.isEmpty() || !QRegularExpression(QStringLiteral("^[0-9.,]+$")).match(t).hasMatch()) return std::nullopt;
    // lastIndexOf returns -1 when a character is absent, so lastSep is -1 only when neither
    // separator occurs.
    const int lastSep = int(std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(','))));
    QString whole = lastSep >= 0 ? t.left(lastSep) : t;
    const QString decimals = lastSep >= 0 ? t.mid(lastSep + 1) : QString();
    whole.remove(QLatin1Char('.'));
    whole.remove(QLatin1Char(','));
    // A lone separator such as "," leaves both parts empty and is rejected.
    if (decimals.size() > 2 || (whole.isEmpty() && decimals.isEmpty())) return std::nullopt;
    bool ok = false;
    const Money m = Money::fromSql((whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
                                       (decimals.isEmpty() ? QStringLiteral("0") : decimals),
                                   &ok);
    // Text fromSql cannot read gives nothing. The minus is applied only after parsing, by
    // subtracting from a default-constructed Money.
    if (!ok) return std::nullopt;
    return negative ? Money() - m : m;
}

namespace {

// Company details printed on both receipt layouts; every text field stays empty and the logo null
// when no company row exists.
struct ReceiptCompany {
    QString fantasia, cnpj, ie, telefone, fax, mensagem, cidade, endereco, bairro, uf, cep;
    QImage logo;
};

// Reads the company with the lowest codempresa and, through a subquery, the fotos folder from the
// first cadparametos row. The logo file is that folder joined with logotipo. An empty logotipo
// leaves the logo null, and so does a file QImage cannot load; the report layout then skips the
// logo.
ReceiptCompany receiptCompany(db::Database& db) {
    ReceiptCompany c;
    const auto row = db.first(QStringLiteral(
        "select e.fantasia, e.cnpj, e.ie, e.telefone, e.fax, e.mensagem, e.cidade, e.endereco, e.bairro, e.uf, e.cep, "
        "e.logotipo, (select p.fotos from cadparametos p limit 1) as fotos from cadempresa e order by e.codempresa "
        "limit 1"));
    if (!row) return c;
    // Reads a column of the single row as text, so a NULL column yields an empty string.
    auto v = [&](const char* column) { return row->value(QString::fromLatin1(column)).toString(); };
    c = {v("fantasia"), v("cnpj"), v("ie"), v("telefone"), v("fax"), v("mensagem"), v("cidade"),
         v("endereco"), v("bairro"), v("uf"), v("cep"), QImage()};
    if (!v("logotipo").isEmpty()) c.logo = QImage(QDir(v("fotos")).filePath(v("logotipo")));
    return c;
}

// The amount spelled out by AmountInWords and upper-cased to match the receipt's capitals; the
// window and both layouts use it.
QString receiptWords(const Money& amount) { return AmountInWords(amount).toUpper(); }

}  // namespace

// Lays out the dot-matrix receipt on a 33-row, 80-column text grid. Rows 1–8 are the page header.
// Rows 9–31 hold the payer, the boxed amount, what it refers to, city and date, and the signature
// line with the operator's login under it.
std::unique_ptr<print::TextPage> StandAloneReceiptPage(db::Database& db, const StandAloneReceipt& r) {
    const ReceiptCompany c = receiptCompany(db);
    auto page = std::make_unique<print::TextPage>(33, 80, 6, 12);
    page->setTitle(QStringLiteral("Recibo Avulso"));
    page->setAccentRemoval(true);
    // The header lambda is stored in the page and outlives this function, so the company record is
    // captured by value rather than by reference.
    page->setPageHeader([c](print::TextPage& p) {
        p.text(1, 1, QString(80, QLatin1Char('=')));
        p.centre(2, 40, c.fantasia, print::Bold | print::Expanded);
        p.text(3, 5, QStringLiteral("CNPJ: ") + c.cnpj + QStringLiteral(" INSCRIÇÃO ESTADUAL: ") + c.ie, {10});
        p.text(4, 20, QStringLiteral("TELEFONE: ") + c.telefone + QStringLiteral("  FAX: ") + c.fax, print::Bold);
        p.text(5, 10, c.mensagem.left(70), print::Bold);
        p.text(6, 1, QString(80, QLatin1Char('=')));
        p.centre(7, 40, QStringLiteral("R E C I B O "), print::Bold | print::Expanded);
        p.text(8, 1, QString(80, QLatin1Char('-')));
    });
    page->newPage();
    page->text(9, 1, QStringLiteral("RECEBEMOS DO(A) SR(A): "), {10});
    page->text(10, 1, r.cliente, print::Bold);
    page->text(12, 1, QStringLiteral("ENDEREÇO:              "), {10});
    page->text(13, 1, r.endereco + QStringLiteral(" - ") + r.bairro, print::Bold);
    page->text(14, 1, r.cidade + QStringLiteral(" - ") + r.uf, print::Bold);
    // The double-line box of the amount.
    page->hrule(17, 1, 80);
    page->hrule(20, 1, 80);
    page->vrule(1, 17, 20);
    page->vrule(80, 17, 20);
    page->text(18, 2, QStringLiteral("A IMPORTÂNCIA DE: ") + r.amount.formatCurrency(), print::Bold);
    page->text(19, 2, QLatin1Char('(') + receiptWords(r.amount) + QLatin1Char(')'), {12, print::Bold});
    page->text(23, 1, QStringLiteral("REFERENTE A:"), {10});
    page->text(24, 1, r.referente, {10});
    // The city is the company's, not the payer's, and the date is the one carried in the receipt
    // rather than read here.
    page->text(27, 1, c.cidade + QStringLiteral(", ") + r.date.toString(QStringLiteral("dd/MM/yyyy")), {10});
    page->text(30, 1, QStringLiteral("ASSINATUTA DO EMITENTE: _____________________________"), {10});
    page->text(31, 30, r.login, print::Bold);
    return page;
}

// Builds the A4 layout as bands stacked top to bottom, each spanning the full content width:
// title, optional logo, company header, a rule, the dated place line, then payer, amount, words,
// reference and signature. The payer, reference and amount are also set as named report
// parameters.
std::unique_ptr<print::PageReport> StandAloneReceiptReport(db::Database& db, const StandAloneReceipt& r) {
    const ReceiptCompany c = receiptCompany(db);
    auto report = std::make_unique<print::PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Recibo Avulso"));
    report->setParameter(QStringLiteral("RESPONSAVEL"), r.cliente);
    report->setParameter(QStringLiteral("REFERENTE"), r.referente);
    report->setParameter(QStringLiteral("VALOR"), r.amount.formatCurrency());
    const double w = report->contentWidth();
    // Adds one band of height h holding a single text that spans the whole width; the font
    // defaults to size 10 and the alignment to left, vertically centred.
    auto line = [&](double h, const QString& text, const print::ReportFont& font = {10},
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        report->band(h).text(0, 0, w, h, text, font, align);
    };
    line(12, QStringLiteral("RECIBO"), {18, print::Bold}, Qt::AlignCenter);
    // The logo band is added only when the image loaded, so without a logo the company lines move
    // up by its 28 units.
    if (!c.logo.isNull()) report->band(28).picture(0, 0, w, 26, c.logo, Qt::AlignHCenter | Qt::AlignTop);
    line(6, c.mensagem, {10}, Qt::AlignCenter);
    line(6, c.endereco + QStringLiteral(" - ") + c.bairro + QStringLiteral(" - ") + c.cidade + QStringLiteral("-") + c.uf +
                QStringLiteral(", CEP - ") + c.cep,
         {9}, Qt::AlignCenter);
    line(6, c.cnpj, {9}, Qt::AlignCenter);
    report->band(4).line(0, 2, w, 2);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The date is written in Brazilian Portuguese long form whatever the system locale is.
    line(10, c.cidade + QStringLiteral(", ") + brazil.toString(r.date, QLocale::LongFormat) + QLatin1Char('.'), {10},
         Qt::AlignRight | Qt::AlignVCenter);
    line(8, c.fantasia, {11, print::Bold});
    line(8, QStringLiteral("RECEBEMOS DO(A) SR(A): ") + r.cliente);
    line(8, QStringLiteral("ENDEREÇO: ") + r.endereco);
    line(8, QStringLiteral("BAIRRO: ") + r.bairro);
    line(8, QStringLiteral("CIDADE: ") + r.cidade + QStringLiteral(" - ") + r.uf);
    line(10, r.amount.formatCurrency(), {12, print::Bold});
    line(8, receiptWords(r.amount) + QLatin1Char('.'));
    line(8, QStringLiteral("REFERENTE A: ") + r.referente + QLatin1Char('.'));
    line(24, QStringLiteral("ASSINATUTA DO EMITENTE"), {10}, Qt::AlignCenter | Qt::AlignBottom);
    return report;
}

// Starts from the student picker definition, retitles its second column and appends four address
// columns. btnPesquisarClick reads those columns by name from the chosen row, so they must stay in
// the list.
ui::PickerDefinition TfrmPesquisaClienteAvulso() {
    ui::PickerDefinition definition = receivables::StudentPickerDefinition(
        QStringLiteral("Pesquisa Aluno Recibo Avulso"), QStringLiteral("Digite o nome do aluno desejado:"));
    definition.list.columns[1].title = QStringLiteral("Aluno");
    // The payer's address, which the receipt takes from the chosen row.
    for (const char* column : {"endereco", "bairro", "cidade", "uf"})
        definition.list.columns << ui::ListColumn(QString::fromLatin1(column), QString(), ui::ColumnFormat::Text, {}, true);
    return definition;
}

// Builds the top bar with the search, print and exit buttons, then a form of line edits. Every box
// except the value box forces upper-case typing.
TfrmReciboAvulso::TfrmReciboAvulso(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmReciboAvulso"));
    setWindowTitle(QStringLiteral("Emissão de Recibo Avulso"));
    resize(720, 420);
    addTitle(QStringLiteral("Emissão de Recibo Avulso"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar [F5]"), topBar());
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir [F3]"), topBar());
    for (QPushButton* b : {pesquisar, imprimir}) {
        // Kept from becoming the dialog's default button, so Enter in a box does not fire search
        // or print.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    connect(pesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(addExitButton(), &QPushButton::clicked, this, &QWidget::close);

    auto* form = new QFormLayout(workArea());
    auto box = [this](const char* name, bool upper = true) {
        auto* e = new QLineEdit(workArea());
        e->setObjectName(QString::fromLatin1(name));
        if (upper) UpperCaseTyping(e);
        return e;
    };
    edtValor_ = box("edtValor", false);
    edtValor_->setMaximumWidth(160);
    // Filtered so that a mouse click empties the box; see eventFilter.
    edtValor_->installEventFilter(this);
    edtExtenso_ = box("edtExtenso");
    // Filled only by edtValorExit, with the amount in words.
    edtExtenso_->setReadOnly(true);
    edtCliente_ = box("edtCliente");
    edtEndereco_ = box("edtEndereco");
    edtBairro_ = box("edtBairro");
    edtCidade_ = box("edtCidade");
    edtUF_ = box("edtUF");
    // The state box takes at most two characters.
    ui::LimitCharacters(edtUF_, 2);
    edtUF_->setMaximumWidth(50);
    edtReferente_ = box("edtReferente");
    form->addRow(QStringLiteral("Valor:"), edtValor_);
    form->addRow(QStringLiteral("Valor por extenso:"), edtExtenso_);
    form->addRow(QStringLiteral("Cliente:"), edtCliente_);
    form->addRow(QStringLiteral("Endereço:"), edtEndereco_);
    form->addRow(QStringLiteral("Bairro:"), edtBairro_);
    form->addRow(QStringLiteral("Cidade:"), edtCidade_);
    form->addRow(QStringLiteral("UF"), edtUF_);
    form->addRow(QStringLiteral("Referente a:"), edtReferente_);
    // Leaving the value box parses it, warns about bad text and reformats good text.
    ui::OnEditingFinished(edtValor_, this, [this] { edtValorExit(); });
}

// A mouse press on the value box clears it, so a new amount can be typed over the formatted one.
// The event is not consumed here; it is still handed to the base class.
bool TfrmReciboAvulso::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtValor_ && event->type() == QEvent::MouseButtonPress) edtValor_->clear();
    return ui::BaseWindow::eventFilter(watched, event);
}

// On success, stores the amount, shows it in words and rewrites the box as currency;
// btnImprimirClick takes that currency text as the sign the box was already read. On failure,
// warns, keeps the previous amount_ and returns false.
bool TfrmReciboAvulso::edtValorExit() {
    const auto amount = ReadReceiptAmount(edtValor_->text());
    if (!amount) {
        ui::Dialogs::warn(QStringLiteral("'%1' não é um valor válido.").arg(edtValor_->text()), ui::Dialogs::attention(),
                          this);
        return false;
    }
    amount_ = *amount;
    edtExtenso_->setText(receiptWords(amount_));
    edtValor_->setText(amount_.formatCurrency());
    return true;
}

// Copies the payer's name and address from the chosen picker row into the boxes; cancelling the
// picker leaves them as they were.
void TfrmReciboAvulso::btnPesquisarClick() {
    ui::Picker picker(TfrmPesquisaClienteAvulso(), this);
    picker.setObjectName(QStringLiteral("frmPesquisaClienteAvulso"));
    if (const auto row = picker.choose()) {
        edtCliente_->setText(row->value(QStringLiteral("cliente")).toString());
        edtEndereco_->setText(row->value(QStringLiteral("endereco")).toString());
        edtBairro_->setText(row->value(QStringLiteral("bairro")).toString());
        edtCidade_->setText(row->value(QStringLiteral("cidade")).toString());
        edtUF_->setText(row->value(QStringLiteral("uf")).toString());
    }
}

// Text not starting with "R$" has not been reformatted by edtValorExit, so it is read now, and a
// bad amount stops printing.
void TfrmReciboAvulso::btnImprimirClick() {
    if (!edtValor_->text().startsWith(QStringLiteral("R$")) &&
        !ui::RunEditingStep(edtValor_, [this] { return edtValorExit(); }))
        return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja imprimir o Recibo agora?"), ui::Dialogs::attention(), this)) return;
    // Yes prints the text-grid page; no prints the A4 page report.
    const bool dotMatrix = ui::Dialogs::ask(QStringLiteral("Em formato matricial?"), ui::Dialogs::question(), this);
    // The receipt is stamped with the session login and today's date; nothing is saved.
    const StandAloneReceipt r{amount_,         edtCliente_->text(), edtEndereco_->text(),
                              edtBairro_->text(), edtCidade_->text(), edtUF_->text(),
                              edtReferente_->text(), ui::Session::CurrentLogin(), Clock::today()};
    // Both layouts query the company row, so a database error is shown in place of a preview.
    try {
        db::Database& db = db::Database::main();
        if (dotMatrix)
            print::Preview(*StandAloneReceiptPage(db, r));
        else
            print::Preview(*StandAloneReceiptReport(db, r));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::cashdesk
