/*
 * Builds the tuition-waiver window. Four radio buttons choose which field the typed text searches:
 * student, father, mother or CPF. Each typed change reloads the grid through WaiverListStatement,
 * and moving the current row refreshes the detail label under it. The context menu's one action
 * waives the current row's title with WaiveTitle, after a confirmation and after reading the
 * waiver account and the cash currency from the parameters table, and then reloads the list. Every
 * widget must exist before the first filter is checked, because that check runs chooseFilter and
 * search against them.
 */
#include "receivables/TfrmDispensaMensalidade.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {

// Indexed by the WaiverFilter value cast to int, in the same order as the radio button names in
// the constructor; chooseFilter reads the prompt for the chosen filter from here.
const char* const kPrompts[] = {"Digite o nome do aluno desejado:", "Digite o nome do pai do aluno desejado:",
                                "Digite o nome da mãe do aluno desejado:", "Digite o CPF do aluno desejado:"};

// The digits typed in the CPF box as the beginning of a CPF written "000.000.000-00"; nothing typed
// is no condition (DigitsOnly would make it a CPF of zeros).
QString CpfPrefix(const QString& text) {
    // Everything but digits is dropped first, including the mask's dots, dash and blank
    // placeholders, so the result depends only on the digits typed.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit()) digits += c;
    QString out;
    // Punctuation goes before the 4th, 7th and 10th digit, so a prefix never ends with a
    // separator: "1234" gives "123.4", ten digits give "123.456.789-0" and eleven give
    // "123.456.789-01".
    for (int i = 0; i < digits.size(); ++i) {
        if (i == 3 || i == 6) out += QLatin1Char('.');
        if (i == 9) out += QLatin1Char('-');
        out += digits.at(i);
    }
    return out;
}

}  // namespace

TfrmDispensaMensalidade::TfrmDispensaMensalidade(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmDispensaMensalidade"));
    setWindowTitle(QStringLiteral("Dispensa de Mensalidades"));
    addTitle(QStringLiteral("Dispensa de Mensalidades"));
    resize(1100, 640);

    auto* v = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"));
    filtros->setObjectName(QStringLiteral("rgFiltros"));
    auto* fl = new QHBoxLayout(filtros);
    const char* const names[] = {"Aluno", "Pai", "Mãe", "CPF"};
    // The loop index is cast to WaiverFilter, so the order of these names must match the enum and
    // kPrompts.
    for (int i = 0; i < 4; ++i) {
        filtros_[i] = new QRadioButton(QString::fromUtf8(names[i]));
        fl->addWidget(filtros_[i]);
        // Both the button turning on and the one turning off emit toggled; acting only on the one
        // turning on keeps a switch from searching twice.
        connect(filtros_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) chooseFilter(static_cast<WaiverFilter>(i));
        });
    }
    top->addWidget(filtros);
    auto* searchBox = new QVBoxLayout;
    prompt_ = new QLabel;
    prompt_->setObjectName(QStringLiteral("lblPesquisa"));
    pesquisa_ = new QLineEdit;
    pesquisa_->setObjectName(QStringLiteral("edtPesquisa"));
    connect(pesquisa_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Outside the CPF filter the text is forced to upper case. The cursor is put back because
        // setText moves it to the end. setText does not emit textEdited, so this does not run
        // again.
        if (filter_ != WaiverFilter::Cpf && text != text.toUpper()) {
            const int at = pesquisa_->cursorPosition();
            pesquisa_->setText(text.toUpper());
            pesquisa_->setCursorPosition(at);
        }
    });
    // Reloads the list as the user types; chooseFilter calls search itself after clearing the box.
    ui::FollowText(pesquisa_, [this] { search(); }, ui::FollowedSearch::Changes::Typed);
    searchBox->addWidget(prompt_);
    searchBox->addWidget(pesquisa_);
    top->addLayout(searchBox, 1);
    v->addLayout(top);

    model_ = new ui::QueryModel(this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    ui::SetupGrid(grid_);
    // Any change of the current row, including the row 0 that search selects, refreshes the panel
    // under the list.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmDispensaMensalidade::showCurrent);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grid_, 1);
    menu_ = new QMenu(this);
    dispensar_ = menu_->addAction(QStringLiteral("Dispensar Mensalidade"));
    dispensar_->setObjectName(QStringLiteral("DispensarMensalidade"));
    connect(dispensar_, &QAction::triggered, this, &TfrmDispensaMensalidade::dispensarMensalidadeClick);
    // customContextMenuRequested reports the point in viewport coordinates, so it is mapped from
    // the viewport to place the menu under the click.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    atual_ = new QLabel;
    atual_->setObjectName(QStringLiteral("pnlAtual"));
    // Plain text, so names read from the database are never taken as rich-text markup.
    atual_->setTextFormat(Qt::PlainText);
    atual_->setMinimumHeight(70);
    atual_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(atual_);

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> row = addButtonRow(buttons, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(row.at(0), &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);

    // Checking the first filter chooses it, which reads the list: once.
    filtros_[0]->setChecked(true);
}

// Clears the box and reloads, so switching filter never reuses text typed for another field. The
// limit of 14 fits a complete masked CPF "000.000.000-00".
void TfrmDispensaMensalidade::chooseFilter(WaiverFilter f) {
    filter_ = f;
    prompt_->setText(QString::fromUtf8(kPrompts[static_cast<int>(f)]));
    // The CPF box takes the CPF's mask; its empty (or partly typed) mask counts only by its digits.
    pesquisa_->setInputMask(f == WaiverFilter::Cpf ? ui::EditMask(QStringLiteral("999.999.999-99;1;_")).inputMask()
                                                   : QString());
    pesquisa_->clear();
    ui::LimitCharacters(pesquisa_, f == WaiverFilter::Cpf ? 14 : 60);
    search();
    pesquisa_->setFocus();
}

// In the CPF filter a half-typed mask such as "123.4__.___-__" becomes "123.4"; the other filters
// pass the text as typed.
QString TfrmDispensaMensalidade::typedText() const {
    return filter_ == WaiverFilter::Cpf ? CpfPrefix(pesquisa_->text()) : pesquisa_->text();
}

void TfrmDispensaMensalidade::search() {
    const auto [sql, params] = WaiverListStatement(filter_, typedText());
    try {
        // When the load fails, the error is shown and the grid, the widths and the panel stay as
        // they were.
        model_->load(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::ApplyColumns(grid_, model_,
                     {ui::ListColumn(QStringLiteral("codcli"), QStringLiteral("Código")),
                      ui::ListColumn(QStringLiteral("cliente"), QStringLiteral("Aluno")),
                      ui::ListColumn(QStringLiteral("parc"), QStringLiteral("Parc")),
                      ui::ListColumn(QStringLiteral("dtfaturamento"), QStringLiteral("Faturamento"),
                                     ui::ColumnFormat::Date),
                      ui::ListColumn(QStringLiteral("dtvencimento"), QStringLiteral("Vencimento"),
                                     ui::ColumnFormat::Date),
                      ui::ListColumn(QStringLiteral("vlliq"), QStringLiteral("Valor"), ui::ColumnFormat::Money),
                      ui::ListColumn(QStringLiteral("codrec"), QStringLiteral("Lancamento")),
                      ui::ListColumn(QStringLiteral("moeda"), QStringLiteral("Moeda")),
                      ui::ListColumn(QStringLiteral("mae"), QStringLiteral("Mãe")),
                      ui::ListColumn(QStringLiteral("pai"), QStringLiteral("Pai")),
                      ui::ListColumn(QStringLiteral("parcela"), QStringLiteral("Parcela"), ui::ColumnFormat::Text,
                                     {}, true)});
    // Widths are looked up by column name after ApplyColumns, so they follow each column wherever
    // the statement puts it.
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("codcli")), 70);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("cliente")), 260);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("parc")), 40);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("vlliq")), 90);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("codrec")), 90);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("moeda")), 90);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("mae")), 200);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("pai")), 200);
    // The first row becomes current on its student column. showCurrent also runs directly, so the
    // panel is cleared when there are no rows and refreshed when a reload does not change the
    // current row.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 1));
    showCurrent();
}

// Builds a three-line summary from named columns of the current row, with dates as dd/MM/yyyy and
// the amount through Money's format. With no current row the label is emptied.
void TfrmDispensaMensalidade::showCurrent() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) {
        atual_->clear();
        return;
    }
    const db::Row r = model_->rowAt(current.row());
    const QString date = QStringLiteral("dd/MM/yyyy");
    atual_->setText(
        QStringLiteral("Aluno: %1\nDt. Faturamento: %2    Dt. Vencimento.: %3    Valor.............: %4\n"
                       "Pai: %5    Mãe: %6\nParcela......: %7    Moeda.......: %8    Lançamento: %9")
            .arg(r.value("cliente").toString(), r.value("dtfaturamento").toDate().toString(date),
                 r.value("dtvencimento").toDate().toString(date), Money::fromVariant(r.value("vlliq")).format(),
                 r.value("pai").toString(), r.value("mae").toString(), r.value("parcela").toString(),
                 r.value("moeda").toString(), r.value("codrec").toString()));
}

// Runs only with a current row and a confirmed question. The context comes from the session and
// the clock; the account and currency come from the parameters.
void TfrmDispensaMensalidade::dispensarMensalidadeClick() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente dispensar essa mensalidade?"), ui::Dialogs::attention(),
                          this))
        return;
    WaiverContext context;
    context.login = ui::Session::CurrentLogin();
    context.userCode = ui::Session::CurrentUserCode();
    context.cashDesk = ui::Session::CurrentCashDesk();
    context.now = Clock::now();
    try {
        db::Database& db = db::Database::main();
        const auto p = db.first(QStringLiteral("select contadispensamensalidade, moedadinheiro from cadparametos"));
        // A missing parameters row counts as zero for both codes, so it gets the same message as
        // unset codes.
        context.account = p ? p->value("contadispensamensalidade").toInt() : 0;
        context.cashCurrency = p ? p->value("moedadinheiro").toInt() : 0;
        // Either code at zero returns here, before WaiveTitle and before the reload at the end.
        if (context.account == 0 || context.cashCurrency == 0) {
            ui::Dialogs::info(QStringLiteral("Por favor, verifique se o código da conta para dispensa de mensalidade "
                                             "e o código da moeda dinheiro estão informados nos parâmetros do sistema."),
                              ui::Dialogs::information(), this);
            return;
        }
        const WaiverOutcome out =
            WaiveTitle(db, ShownReceivable::fromRow(model_->rowAt(current.row())), context);
        if (!out.waived) ui::Dialogs::warn(out.message, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        // Nothing was written: the settlement and the payable share one transaction.
        ui::Dialogs::dbError(e, this);
    }
    // Reached after a waiver, a refusal or a database error, so the list matches the database
    // again; a cancelled question and missing parameters return earlier.
    search();
}

}  // namespace tessaly::receivables
