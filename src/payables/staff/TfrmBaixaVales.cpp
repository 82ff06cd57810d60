/*
 * Lists open vouchers for employees whose names begin with the typed text, and settles the
 * selected one. Typing upper-cases the box, and Edit1Change reloads the list through
 * SettlementListQuery. showSelected copies the current row into the "Detalhes" labels and records
 * shown_ and shownValue_. btnQuitarClick passes these to SettleVoucher, so the settlement is
 * checked against the amount the user saw, and the result chooses the message. After a settlement
 * the list is reloaded, so the settled voucher drops out of it.
 */
#include "payables/staff/TfrmBaixaVales.h"

#include "payables/staff/StaffVouchers.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {
// The box starts with this prompt as real text, not as a placeholder, so Edit1Change has to treat
// exactly this text as no name at all.
const char* const kSettlementPrompt = "DIGITE O NOME DO FUNCIONÁRIO DESEJADO";
// historico is read but not shown as a column; showSelected shows it on "Detalhes".
const QList<ui::ListColumn>& settlementColumns() {
    static const QList<ui::ListColumn> columns = {
        {"codvale", QStringLiteral("Cód.Vale")},
        {"dtvale", QStringLiteral("Dt.Vale"), ui::ColumnFormat::Date},
        {"codfunc", QStringLiteral("Cód.Func.")},
        {"nome", QStringLiteral("Funcionário")},
        {"dtvenc", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
        {"valor", QStringLiteral("Valor"), ui::ColumnFormat::Money},
        {"historico", QString(), ui::ColumnFormat::Text, QString(), true},
    };
    return columns;
}
}  // namespace

TfrmBaixaVales::TfrmBaixaVales(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmBaixaVales"));
    setWindowTitle(QStringLiteral("Baixa de Vales"));
    resize(900, 540);

    auto* bar = new QHBoxLayout(topBar());
    auto* quitar = new QPushButton(QStringLiteral("Quitar"), topBar());
    quitar->setObjectName(QStringLiteral("btnQuitar"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), topBar());
    sair->setObjectName(QStringLiteral("SpeedButton1"));
    bar->addWidget(quitar);
    bar->addWidget(sair);
    bar->addStretch();
    connect(quitar, &QPushButton::clicked, this, &TfrmBaixaVales::btnQuitarClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    work->addWidget(tabs_);
    auto* listPage = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(listPage);
    edit1_ = new QLineEdit(QString::fromUtf8(kSettlementPrompt), listPage);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    listLayout->addWidget(edit1_);
    list_ = new QTableView(listPage);
    list_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(list_);
    model_ = new ui::QueryModel(this);
    list_->setModel(model_);
    FitColumnsOnLoad(list_);
    listLayout->addWidget(list_);
    // The context menu entry runs the same settlement as the "Quitar" button.
    auto* quitarMenu = new QAction(QStringLiteral("Quitar"), list_);
    connect(quitarMenu, &QAction::triggered, this, &TfrmBaixaVales::btnQuitarClick);
    list_->addAction(quitarMenu);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    tabs_->addTab(listPage, QStringLiteral("Listagem"));

    auto* detailPage = new QWidget(tabs_);
    auto* form = new QFormLayout(detailPage);
    // The seven captions follow the order of the texts list in showSelected, which fills the
    // labels by index; both lists must keep the same order and count.
    for (const char* caption : {"Número do Vale:", "Código Funcionário:", "Funcionário:", "Histórico:", "Dt. Vale:",
                                "Dt. Vencimento:", "Valor:"}) {
        auto* label = new QLabel(detailPage);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        form->addRow(QString::fromUtf8(caption), label);
        details_ << label;
    }
    tabs_->addTab(detailPage, QStringLiteral("Detalhes"));

    // textEdited fires only for the user's own edits, so the setText here does not trigger itself
    // again. The cursor is put back because setText moves it to the end.
    connect(edit1_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = edit1_->cursorPosition();
        edit1_->setText(t.toUpper());
        edit1_->setCursorPosition(at);
    });
    // Each typed change runs Edit1Change with the box's text as it is at that moment.
    ui::FollowText(edit1_, [this] { Edit1Change(edit1_->text()); }, ui::FollowedSearch::Changes::Typed);
    connect(list_, &QTableView::doubleClicked, this, [this] {
        showSelected();
        // Index 1 is the "Detalhes" tab, added second.
        tabs_->setCurrentIndex(1);
    });
    // Any switch of tab refreshes the details from the current row, so "Detalhes" never keeps an
    // older row.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { showSelected(); });
    // An empty name lists every open voucher.
    Edit1Change(QString());
}

void TfrmBaixaVales::Edit1Change(const QString& text) {
    // The prompt the box starts with is no name.
    const QString name = text == QString::fromUtf8(kSettlementPrompt) ? QString() : text.trimmed();
    try {
        const auto q = SettlementListQuery(name);
        model_->load(q.first, q.second);
        ui::ApplyColumns(list_, model_, settlementColumns());
        // Runs after every load, because each load replaces the rows that are coloured.
        ShowOverdueVouchersInRed(list_, model_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmBaixaVales::showSelected() {
    const int row = list_->currentIndex().row();
    // Reset first, so that no valid row leaves 0, which btnQuitarClick reads as "nothing
    // selected". shownValue_ is left as it was and is not used while shown_ is 0.
    shown_ = 0;
    // The row is -1 with no current index, and can be past the end after a reload that shortened
    // the list.
    if (row < 0 || row >= model_->rowCount()) {
        for (QLabel* l : details_) l->clear();
        return;
    }
    const db::Row r = model_->rowAt(row);
    shown_ = r.value(QStringLiteral("codvale")).toLongLong();
    // Kept as shown; SettleVoucher compares it with the stored amount and returns Changed when
    // they differ.
    shownValue_ = Money::fromVariant(r.value(QStringLiteral("valor")));
    const QStringList texts{r.value(QStringLiteral("codvale")).toString(),
                            r.value(QStringLiteral("codfunc")).toString(),
                            r.value(QStringLiteral("nome")).toString(),
                            r.value(QStringLiteral("historico")).toString(),
                            ui::FormatDate(r.value(QStringLiteral("dtvale"))),
                            ui::FormatDate(r.value(QStringLiteral("dtvenc"))),
                            ui::FormatMoney(r.value(QStringLiteral("valor")))};
    // texts.value(i) gives an empty string for any label beyond the list.
    for (int i = 0; i < details_.size(); ++i) details_[i]->setText(texts.value(i));
}

bool TfrmBaixaVales::btnQuitarClick() {
    // Re-reads the current row, so the settlement targets what is selected now rather than what
    // "Detalhes" showed last.
    showSelected();
    if (shown_ == 0) {
        ui::Dialogs::info(QStringLiteral("Não há vale selecionado para quitar."), ui::Dialogs::attention(), this);
        return false;
    }
    // Declining writes nothing and only reports the cancellation.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja quitar esse vale?"), ui::Dialogs::attention(), this)) {
        ui::Dialogs::info(QStringLiteral("A operação foi cancelada com sucesso."), ui::Dialogs::information(), this);
        return false;
    }
    SettleResult result = SettleResult::AlreadySettled;
    try {
        // SettleVoucher writes everything or nothing. On a DbError the message is shown and the
        // list is not reloaded.
        result = SettleVoucher(db::Database::main(), shown_, shownValue_, ui::Session::CurrentUserCode(),
                               ui::Session::CurrentLogin());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // Reloads with the box's current text, then refreshes the details for whichever row is current
    // after the reload.
    Edit1Change(edit1_->text());
    showSelected();
    if (result != SettleResult::Settled) {
        // Changed and Gone get their own texts; the only remaining case, AlreadySettled, gets the
        // already-settled text. Nothing was written by this call.
        ui::Dialogs::warn(result == SettleResult::Changed ? VoucherChangedText()
                          : result == SettleResult::Gone  ? VoucherGoneText()
                                                          : VoucherAlreadySettledText(),
                          ui::Dialogs::attention(), this);
        return false;
    }
    ui::Dialogs::info(QStringLiteral("Vale quitado com sucesso."), ui::Dialogs::information(), this);
    return true;
}

}  // namespace tessaly::payables
