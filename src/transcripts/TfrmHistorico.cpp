/*
 * Lists the students of cadcliente whose name contains the typed text and opens the transcript
 * window for the one chosen. Typing is uppercased in place and followed by a search that reloads
 * the model and selects its first row. Down moves from the search box to the list, and Enter or a
 * double click there calls pick. pick builds a TfrmHistoricoEscolar for the row's codcli and hands
 * it to the installed runner, or shows it modally when none is set.
 */
#include "transcripts/TfrmHistorico.h"

#include "core/Text.h"
#include "transcripts/TfrmHistoricoEscolar.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace tessaly::transcripts {

namespace {
// A function-local static holds the runner, so it is created on first use and shared by every
// picker window; while it is empty, pick falls back to exec.
TfrmHistorico::Runner& runner() {
    static TfrmHistorico::Runner r;
    return r;
}
}  // namespace

// Returns the runner installed before, so a caller can put it back once it is done.
TfrmHistorico::Runner TfrmHistorico::setRunner(Runner r) {
    Runner old = runner();
    runner() = std::move(r);
    return old;
}

TfrmHistorico::TfrmHistorico(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmHistorico"));
    setWindowTitle(QStringLiteral("Impressão de Histórico Escolar"));
    resize(720, 560);
    addTitle(QStringLiteral("Impressão de Histórico Escolar"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("DIGITE O NOME DO ALUNO"), workArea()));
    search_ = new QLineEdit(workArea());
    search_->setObjectName(QStringLiteral("edtPesquisa"));
    layout->addWidget(search_);
    list_ = new QTableView(workArea());
    list_->setObjectName(QStringLiteral("DBGrid1"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->setVisible(false);
    list_->setProperty("tessalyEnterPasses", true);
    model_ = new ui::QueryModel(this);
    model_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("ALUNO")});
    list_->setModel(model_);
    list_->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00"), list_));
    list_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list_, 1);
    // Rewriting the text would move the cursor to the end, so its position is saved and restored
    // and typing in the middle of the name stays in place.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = search_->cursorPosition();
            search_->setText(upper);
            search_->setCursorPosition(pos);
        }
    });
    ui::FollowText(search_, [this] { search(search_->text()); }, ui::FollowedSearch::Changes::Typed);
    connect(list_, &QTableView::doubleClicked, this, [this] { pick(); });
    // Fills the list once before anything is typed, so the window opens with students already
    // shown.
    search(QString());
    search_->setFocus();
}

void TfrmHistorico::search(const QString& text) {
    try {
        // The escaped text is wrapped in % on both sides, so a match may start anywhere in the
        // name: typing "SIL" finds "ANA SILVA".
        model_->load(QStringLiteral("select codcli, cliente from cadcliente where cliente like :texto "
                                    "order by cliente"),
                     {{"texto", "%" + LikeLiteral(text) + "%"}});
        // Selecting row 0 gives pick a current index right after each search, so Enter works
        // without touching the list first.
        if (model_->rowCount() > 0) list_->selectRow(0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmHistorico::rowCount() const { return model_->rowCount(); }
void TfrmHistorico::setCurrentRow(int row) { list_->selectRow(row); }

void TfrmHistorico::pick() {
    const QModelIndex at = list_->currentIndex();
    if (!at.isValid()) return;  // an empty list picks nobody
    const int codcli = model_->value(at.row(), QStringLiteral("codcli")).toInt();
    std::unique_ptr<TfrmHistoricoEscolar> window;
    // The transcript window reads the database while it is being built, so a DbError there is
    // reported and nothing opens.
    try {
        window = std::make_unique<TfrmHistoricoEscolar>(codcli, this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (runner())
        runner()(*window);
    else
        window->exec();
}

// Returning true marks the key as handled here; any other key, or these keys on another widget, is
// left to the base window.
bool TfrmHistorico::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && search_->hasFocus()) {
        list_->setFocus();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list_->hasFocus()) {
        pick();
        return true;
    }
    return false;
}

}  // namespace tessaly::transcripts
