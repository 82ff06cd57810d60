/*
 * Edits the library's books in a registry window: a list page searched under one of the filters
 * from BookFilters(), and a detail page whose fields map to columns of `cadlivro`. The base window
 * drives the record cycle and calls back into this class: newRowValues stamps a new book, checkRow
 * checks the status the user picked, saveRow checks it again under a row lock, and canDelete with
 * deleteRow refuse deleting a book that BookDeleteRefusal objects to. Supplier, registration and
 * last-loan data are shown in read-only boxes. Deleting is reached only through F8, which
 * handleKey sends to deleteByKey.
 */
#include "students/library/TfrmCadastroLivro.h"

#include "core/Clock.h"
#include "students/ListWindowParts.h"
#include "students/library/Books.h"
#include "students/library/TfrmProcFornec.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTime>

#include <functional>

namespace tessaly::students {

namespace {

// Builds a box that only displays a value: it is read-only and never takes the keyboard, so Tab
// skips it. The object name is the column it shows.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Runs a check that gives a refusal (empty: none); a refusal or a failed statement is shown. True
// when nothing refuses.
bool NothingRefuses(QWidget* window, const std::function<QString()>& refusalOf) {
    // Stays empty unless the check returns a refusal. The empty string means "nothing refuses".
    QString refusal;
    try {
        refusal = refusalOf();
    } catch (const db::DbError& e) {
        // A database error counts as a refusal, so the caller stops just as it would on a refusal
        // text.
        ui::Dialogs::dbError(e, window);
        return false;
    }
    if (refusal.isEmpty()) return true;
    ui::Dialogs::warn(refusal, ui::Dialogs::attention(), window);
    return false;
}

}  // namespace

TfrmCadastroLivro::TfrmCadastroLivro(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroLivro"));
    setWindowTitle(QStringLiteral("Cadastro de Livro"));
    setTable(QStringLiteral("cadlivro"), QStringLiteral("codlivro"));
    // The base window never deletes on its own. Deleting goes through deleteByKey (F8), and
    // canDelete and deleteRow check it there.
    setDeleteWhen(DeleteWhen::Never);
    resize(1000, 680);

    setList({{"codlivro", QStringLiteral("Código")},
             {"livro", QStringLiteral("Livro")},
             {"editora", QStringLiteral("Editora")},
             {"secao", QStringLiteral("Seção")},
             {"autor", QStringLiteral("Autor")},
             {"tipo", QString()},
             {"status", QString()}},
            {QStringLiteral("livro")}, ui::SearchMatch::StartsWith);
    // The list stays empty until something is typed.
    listQuery().build = [this](const QString& text) -> std::pair<QString, db::Params> {
        const QString columns = QStringLiteral("codlivro, livro, editora, secao, autor, tipo, status");
        // With an empty search, a query that can match no row still gives the grid its seven
        // columns, so headers and widths stay in place while the list is empty.
        if (text.isEmpty()) return {QStringLiteral("select %1 from cadlivro where 1 = 0").arg(columns), {}};
        // The search depends on the filter chosen (filter_), so chooseFilter must refresh the list
        // whenever filter_ changes.
        return BookSearch(filter_, text, false, columns);
    };
    KeepColumnWidths(listView(), {60, 330, 170, 130, 170, 60});
    searchEdit()->setObjectName(QStringLiteral("edt"));

    // The seven filters above the search box, and the status line under the list.
    auto* group = new QGroupBox(QStringLiteral("Filtros"), listPage());
    group->setObjectName(QStringLiteral("rg"));
    auto* row = new QHBoxLayout(group);
    // Each radio's id in the group is its index in BookFilters(). idClicked passes that index
    // straight to chooseFilter.
    filters_ = new QButtonGroup(this);
    for (int i = 0; i < BookFilters().size(); ++i) {
        auto* radio = new QRadioButton(BookFilters().at(i).caption, group);
        filters_->addButton(radio, i);
        row->addWidget(radio);
    }
    row->addStretch(1);
    statusLine_ = new QLabel(listPage());
    statusLine_->setObjectName(QStringLiteral("lblStatus"));
    // The filter group and the status line are added only if the list page's layout is a box
    // layout. The group goes above the search box and the status line below the list.
    if (auto* layout = qobject_cast<QBoxLayout*>(listPage()->layout())) {
        layout->insertWidget(0, group);
        layout->addWidget(statusLine_);
    }
    connect(filters_, &QButtonGroup::idClicked, this, &TfrmCadastroLivro::chooseFilter);
    // The status line follows the row that was clicked, using the row's `status` value.
    connect(listView(), &QTableView::clicked, this, [this] { showStatusOfListRow(); });
    // Called here so that the first filter starts out checked and its prompt is the search caption
    // before the window is shown.
    chooseFilter(0);

    using ui::Field;
    addField(Field::integer(QStringLiteral("codlivro")).label(QStringLiteral("Código")).readOnly());
    addField(Field::text(QStringLiteral("livro")).label(QStringLiteral("Livro")).upper().maxLength(80).name(QStringLiteral("edtLivro")));
    supplier_ = new ui::CodeField(detailPage());
    supplier_->edit()->setObjectName(QStringLiteral("edtFornec"));
    // The lookup reads the supplier by its code, and the `fantasia` column becomes the name shown
    // beside the code.
    supplier_->setLookup(QStringLiteral("select codfornec, fantasia from cadfornec where codfornec = :codigo"),
                         QStringLiteral("fantasia"));
    supplier_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrado esse fornecedor nos cadastros. Deseja pocurar em numa lista?"));
    // When the user agrees to search, TfrmProcFornec opens as the picker, owned by the field's
    // window.
    supplier_->setPickerFactory([](QWidget* owner) { return std::make_unique<TfrmProcFornec>(owner); });
    detailForm()->addRow(QStringLiteral("Cód. Fornecedor"), supplier_);
    addField(Field::code(QStringLiteral("codfornec"), supplier_).label(QStringLiteral("Cód. Fornecedor")));
    addField(Field::date(QStringLiteral("dtcompra")).label(QStringLiteral("Dt. Compra")));
    addField(Field::money(QStringLiteral("vlcompra")).label(QStringLiteral("Vl. Compra:")));
    addField(Field::text(QStringLiteral("autor")).label(QStringLiteral("Autor:")).upper().maxLength(50));
    addField(Field::text(QStringLiteral("editora")).label(QStringLiteral("Editora:")).upper().maxLength(50));
    addField(Field::text(QStringLiteral("secao")).label(QStringLiteral("Seção")).upper().maxLength(35));
    addField(Field::text(QStringLiteral("codbarras")).label(QStringLiteral("Código de Barras")).maxLength(20));
    addField(Field::text(QStringLiteral("codisbn")).label(QStringLiteral("Código ISBN")).maxLength(30));
    addField(Field::text(QStringLiteral("PalavraChave")).label(QStringLiteral("Palavra Chave")).upper().maxLength(100));
    // The status is saved as the BookStatus value of the option chosen. A new record starts with
    // Available ("Livre").
    addField(Field::radio(QStringLiteral("status"), {{QStringLiteral("Danificado"), BookStatus::Damaged},
                                                     {QStringLiteral("Emprestado"), BookStatus::Lent},
                                                     {QStringLiteral("Livre"), BookStatus::Available},
                                                     {QStringLiteral("Perdido"), BookStatus::Lost},
                                                     {QStringLiteral("Vendido"), BookStatus::Sold}})
                 .label(QStringLiteral("Status:"))
                 .initial(BookStatus::Available));

    // Who registered the book and its last loan: shown, never written here.
    auto* registered = new QGroupBox(QStringLiteral("Cadatrado por:"), detailPage());
    auto* registeredForm = new QHBoxLayout(registered);
    auto* lastLoan = new QGroupBox(QStringLiteral("Dados último empréstimo:"), detailPage());
    auto* lastLoanForm = new QHBoxLayout(lastLoan);
    // Puts a caption and a read-only box in a row. A width of 0 lets the box stretch to fill the
    // row; any other width caps the box at that width.
    auto addShown = [](QHBoxLayout* layout, QWidget* parent, const QString& caption, const QString& column, int width) {
        QLineEdit* edit = ReadOnlyEdit(parent, column);
        if (width) edit->setMaximumWidth(width);
        layout->addWidget(new QLabel(caption, parent));
        layout->addWidget(edit, width ? 0 : 1);
        return edit;
    };
    addField(Field::text(QStringLiteral("usuario"), addShown(registeredForm, registered, QStringLiteral("Usuário:"),
                                                             QStringLiteral("usuario"), 0))
                 .readOnly());
    addField(Field::integer(QStringLiteral("codusur"), addShown(registeredForm, registered,
                                                                QStringLiteral("Cód. Usuário:"), QStringLiteral("codusur"), 70))
                 .readOnly());
    addField(Field::date(QStringLiteral("dtcadastro"), addShown(registeredForm, registered,
                                                                QStringLiteral("Dt. Cadastro:"), QStringLiteral("dtcadastro"), 100))
                 .readOnly());
    addField(Field::date(QStringLiteral("dtultemprestimo"),
                         addShown(lastLoanForm, lastLoan, QStringLiteral("Data:"), QStringLiteral("dtultemprestimo"), 100))
                 .readOnly());
    QLineEdit* hour = addShown(lastLoanForm, lastLoan, QStringLiteral("Hora:"), QStringLiteral("horaultemprestimo"), 60);
    // The hour is only shown, never written. The getter gives an empty value, and the setter
    // accepts either a QTime or a text starting "HH:mm". For example, "14:35:10" is cut to
    // "14:35". A null or unreadable value leaves the box blank.
    addField(Field::custom(
                 QStringLiteral("horaultemprestimo"), hour, [] { return QVariant(); },
                 [hour](const QVariant& v) {
                     const QTime t = v.typeId() == QMetaType::QTime ? v.toTime()
                                                                    : QTime::fromString(v.toString().left(5), QStringLiteral("HH:mm"));
                     hour->setText(t.isValid() && !v.isNull() ? t.toString(QStringLiteral("HH:mm")) : QString());
                 })
                 .readOnly());
    addField(Field::text(QStringLiteral("usuarioultemprestimo"),
                         addShown(lastLoanForm, lastLoan, QStringLiteral("Usuário:"), QStringLiteral("usuarioultemprestimo"), 120))
                 .readOnly());
    addField(Field::integer(QStringLiteral("codalunoultemprestimo"),
                            addShown(lastLoanForm, lastLoan, QStringLiteral("Cód. Aluno:"),
                                     QStringLiteral("codalunoultemprestimo"), 70))
                 .readOnly());
    addField(Field::text(QStringLiteral("alunoultemprestimo"),
                         addShown(lastLoanForm, lastLoan, QStringLiteral("Aluno.......:"), QStringLiteral("alunoultemprestimo"), 0))
                 .readOnly());
    detailForm()->addRow(registered);
    detailForm()->addRow(lastLoan);

    texts().deleteQuestion = QStringLiteral("Tem certeza de que deseja excluir esse registro?");
    texts().deleted = QStringLiteral("Registro excluído com sucesso.");
}

void TfrmCadastroLivro::chooseFilter(int filter) {
    // Keeps the index inside the filter list. With seven filters, 9 becomes 6 and -1 becomes 0.
    filter_ = qBound(0, filter, int(BookFilters().size()) - 1);
    // The radio is checked only when it isn't already, so a call made from code agrees with the
    // buttons. A click has already checked it.
    if (QAbstractButton* b = filters_->button(filter_); b && !b->isChecked()) b->setChecked(true);
    setSearchCaption(BookFilters().at(filter_).registryPrompt);
    refreshList();
}

void TfrmCadastroLivro::showStatusOfListRow() {
    const QModelIndex index = listView()->currentIndex();
    // With no current row, the status line is cleared.
    statusLine_->setText(index.isValid() ? BookStatusLine(listModel()->value(index.row(), QStringLiteral("status")).toString())
                                         : QString());
}

void TfrmCadastroLivro::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("dtcadastro"), Clock::today());
    values.insert(QStringLiteral("codusur"), ui::Session::CurrentUserCode());
    values.insert(QStringLiteral("usuario"), ui::Session::CurrentLogin());
}

bool TfrmCadastroLivro::checkRow(db::Row& values, bool isNew) {
    // For a stored book, the status it had when loaded is what the change is judged from. A new
    // book has no earlier status.
    const QString stored = isNew ? QString() : currentRow().value(QStringLiteral("status")).toString();
    if (!NothingRefuses(this, [&] {
            // A new book is checked under key 0, since it has no code yet.
            return HandStatusRefusal(database(), isNew ? 0 : currentKey().toInt(), stored,
                                     values.value(QStringLiteral("status")).toString());
        }))
        return false;
    if (isNew) {
        newRowValues(values);
        // Keeps the status the user chose. A status only goes in as Available when the row has
        // none.
        values.insert(QStringLiteral("status"), values.value(QStringLiteral("status"), BookStatus::Available));
    }
    return true;
}

void TfrmCadastroLivro::saveRow(db::Row& values, bool isNew) {
    // A new book has no stored status to compare with, so only the base save runs.
    if (!isNew) {
        // The status is looked at again under the row's lock: a loan or a return saved meanwhile on
        // another workstation is not overwritten by the status this window showed.
        const QString shown = currentRow().value(QStringLiteral("status")).toString();
        const QString now = database()
                                .scalar(QStringLiteral("select status from cadlivro where codlivro = :c for update"),
                                        {{"c", currentKey()}})
                                .toString();
        const QString wanted = values.value(QStringLiteral("status")).toString();
        // If the user left the status unchanged, the column is dropped from the update, so
        // whatever is stored now stays.
        if (wanted == shown) {
            values.remove(QStringLiteral("status"));
        } else {
            // A changed status is judged against the value just read under the lock, not the one
            // the window loaded. The throw makes the save fail with the refusal as its message.
            const QString refusal = HandStatusRefusal(database(), currentKey().toInt(), now, wanted, true);
            if (!refusal.isEmpty()) throw db::DbError(refusal, {}, {});
        }
    }
    ui::RegistryWindow::saveRow(values, isNew);
}

bool TfrmCadastroLivro::canDelete(const db::Row& row) {
    // Checked before the deletion is asked or run. A refusal or a database error stops it.
    return NothingRefuses(this, [&] { return BookDeleteRefusal(database(), row.value(QStringLiteral("codlivro")).toInt()); });
}

void TfrmCadastroLivro::deleteRow(const db::Row& row) {
    const int codlivro = row.value(QStringLiteral("codlivro")).toInt();
    // Locks the book's row first, so the check below and the deletion see the same loans.
    database().scalar(QStringLiteral("select codlivro from cadlivro where codlivro = :c for update"), {{"c", codlivro}});
    const QString refusal = BookDeleteRefusal(database(), codlivro, true);
    if (!refusal.isEmpty()) throw db::DbError(refusal, {}, {});
    ui::RegistryWindow::deleteRow(row);
}

void TfrmCadastroLivro::deleteByKey() {
    // F8 acts on a stored book shown (browsed or being edited), never on a new one; the button
    // itself stays disabled.
    if (!hasRow() || !rowStored() || state() == State::Inserting) return;
    QPushButton* excluir = button(Button::Delete);
    // The Delete button is enabled just for btnExcluirClick. setState with the current state then
    // applies the state again after the click.
    excluir->setEnabled(true);
    btnExcluirClick();
    setState(state());
}

void TfrmCadastroLivro::showEvent(QShowEvent* event) {
    ui::RegistryWindow::showEvent(event);
    // What the user types first is a search.
    if (!isEditing()) searchEdit()->setFocus(Qt::OtherFocusReason);
}

bool TfrmCadastroLivro::handleKey(QKeyEvent* event) {
    // Only F8 on its own (keypad flag allowed) is taken, and it is always consumed, even when
    // deleteByKey does nothing. Every other key goes to the base window.
    if (event->key() == Qt::Key_F8 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        deleteByKey();
        return true;
    }
    return ui::RegistryWindow::handleKey(event);
}

}  // namespace tessaly::students
