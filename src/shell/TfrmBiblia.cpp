/*
 * Browses the `biblia` table read-only, narrowing from testament to book to chapter and then
 * stepping through that chapter's verses one at a time. Each list is filled with its signals
 * blocked, so only the user's pick (`activated`) or an explicit call to a CloseUp method moves the
 * chain on: a testament loads its books and falls through to the first book, a book loads its
 * chapters and the first chapter, a chapter loads its verses into `verses_`. `index_` points into
 * `verses_` and drives the labels and text; it is -1 whenever nothing is shown. Opening a
 * drop-down re-reads its list first, keeping the current entry when it is still there.
 */
#include "shell/TfrmBiblia.h"

#include "ui/Dialogs.h"
#include "ui/RereadingComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tessaly::shell {

namespace {

// Item data role that holds a book's testament number beside its own number in the book list, so a
// book picked from the full list still knows its testament.
constexpr int kTestamentRole = Qt::UserRole + 1;

// Fills a drop-down with (number, name) rows without announcing a choice; keeps the entry of
// `keep` when the new list has it.
void fillCombo(QComboBox* combo, const QList<db::Row>& rows, const QString& idColumn, const QString& nameColumn,
               const QVariant& keep) {
    // Blocks the combo's signals so clearing and refilling does not emit index changes while the
    // list is being rebuilt.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const db::Row& row : rows) {
        combo->addItem(row.value(nameColumn).toString(), row.value(idColumn).toInt());
        // Only the book query returns a `testamento` column; testament rows get no extra role
        // data.
        if (row.contains(QStringLiteral("testamento")))
            combo->setItemData(combo->count() - 1, row.value(QStringLiteral("testamento")).toInt(), kTestamentRole);
    }
    // An invalid `keep` means nothing was chosen, so the list stays unchosen. A kept number
    // missing from the new rows also gives -1 through findData: keeping book 5 after switching to
    // a testament without it leaves no book chosen.
    combo->setCurrentIndex(keep.isValid() ? combo->findData(keep) : -1);
}

// Puts a drop-down on the entry of `value`; false when the list has none.
bool pick(QComboBox* combo, int value) {
    // Matches on item data (the number), not on the shown text.
    const int i = combo->findData(value);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    return true;
}

}  // namespace

// Delegates to the main constructor with the application's main database.
TfrmBiblia::TfrmBiblia(QWidget* parent) : TfrmBiblia(db::Database::main(), parent) {}

TfrmBiblia::TfrmBiblia(db::Database& db, QWidget* parent) : ui::BaseWindow(parent), db_(db) {
    setObjectName(QStringLiteral("frmBiblia"));
    setWindowTitle(QStringLiteral("Bíblia Sagrada"));
    build();
    resize(700, 480);
    // FormCreate: the testaments and every book; no verse until a choice is made.
    reloadTestaments();
    // Testament 0 asks loadBooks for every book, so a book can be picked before any testament.
    loadBooks(0);
    // Starts with the verse labels and text empty, since `verses_` is still empty.
    showVerse(-1);
}

void TfrmBiblia::build() {
    addTitle(QStringLiteral("Bíblia Sagrada"));

    auto* layout = new QVBoxLayout(workArea());
    auto* choices = new QGridLayout;
    auto* testaments = new ui::RereadingComboBox(workArea());
    auto* books = new ui::RereadingComboBox(workArea());
    auto* chapters = new ui::RereadingComboBox(workArea());
    // Each drop-down re-reads its list just before it opens, so rows added meanwhile appear
    // without reopening the window.
    testaments->beforePopup = [this] { reloadTestaments(); };
    books->beforePopup = [this] { reloadBooks(); };
    chapters->beforePopup = [this] { reloadChapters(); };
    cboTestamento_ = testaments;
    cboLivro_ = books;
    cboCapitulo_ = chapters;
    cboTestamento_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    cboLivro_->setObjectName(QStringLiteral("DBLookupComboBox2"));
    cboCapitulo_->setObjectName(QStringLiteral("DBLookupComboBox3"));
    choices->addWidget(new QLabel(QStringLiteral("Testamento:"), workArea()), 0, 0);
    choices->addWidget(new QLabel(QStringLiteral("Livro:"), workArea()), 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Capítulo:"), workArea()), 0, 2);
    choices->addWidget(cboTestamento_, 1, 0);
    choices->addWidget(cboLivro_, 1, 1);
    choices->addWidget(cboCapitulo_, 1, 2);
    choices->setColumnStretch(0, 2);
    choices->setColumnStretch(1, 3);
    choices->setColumnStretch(2, 1);
    layout->addLayout(choices);

    auto* box = new QGroupBox(workArea());
    auto* shown = new QGridLayout(box);
    auto value = [box](const QString& name) {
        auto* label = new QLabel(box);
        label->setObjectName(name);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        return label;
    };
    lblTestamento_ = value(QStringLiteral("DBText1"));
    lblLivro_ = value(QStringLiteral("DBText2"));
    lblCapitulo_ = value(QStringLiteral("DBText3"));
    lblVersiculo_ = value(QStringLiteral("DBText4"));
    shown->addWidget(new QLabel(QStringLiteral("Testamento:"), box), 0, 0);
    shown->addWidget(lblTestamento_, 0, 1);
    shown->addWidget(new QLabel(QStringLiteral("Livro:"), box), 0, 2);
    shown->addWidget(lblLivro_, 0, 3);
    shown->addWidget(new QLabel(QStringLiteral("Capítulo:"), box), 0, 4);
    shown->addWidget(lblCapitulo_, 0, 5);
    shown->addWidget(new QLabel(QStringLiteral("Versículo:"), box), 0, 6);
    shown->addWidget(lblVersiculo_, 0, 7);
    texto_ = new QPlainTextEdit(box);
    texto_->setObjectName(QStringLiteral("TEXTO"));
    texto_->setReadOnly(true);
    QFont big = texto_->font();
    big.setPointSize(big.pointSize() + 3);
    texto_->setFont(big);
    shown->addWidget(texto_, 1, 0, 1, 8);
    shown->setColumnStretch(3, 1);
    layout->addWidget(box, 1);

    // Buttons come back in the order listed; the connects below and button() rely on that order
    // and on the exact captions.
    buttons_ = addButtonRow(layout,
                            {{QStringLiteral("Primeiro"), QStringLiteral("btnPrimeiro")},
                             {QStringLiteral("Anterior"), QStringLiteral("btnAnterior")},
                             {QStringLiteral("Próximo"), QStringLiteral("btnProximo")},
                             {QStringLiteral("Último"), QStringLiteral("btnUltimo")},
                             {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                            4);
    connect(buttons_.at(0), &QPushButton::clicked, this, &TfrmBiblia::btnPrimeiroClick);
    connect(buttons_.at(1), &QPushButton::clicked, this, &TfrmBiblia::btnAnteriorClick);
    connect(buttons_.at(2), &QPushButton::clicked, this, &TfrmBiblia::btnProximoClick);
    connect(buttons_.at(3), &QPushButton::clicked, this, &TfrmBiblia::btnUltimoClick);
    // "Sair [ESC]" closes the window through the QDialog base.
    connect(buttons_.at(4), &QPushButton::clicked, this, &QDialog::close);

    // `activated` fires only on a user pick, not on the programmatic index changes made while
    // filling or chaining.
    connect(cboTestamento_, &QComboBox::activated, this, [this] { DBLookupComboBox1CloseUp(); });
    connect(cboLivro_, &QComboBox::activated, this, [this] { DBLookupComboBox2CloseUp(); });
    connect(cboCapitulo_, &QComboBox::activated, this, [this] { DBLookupComboBox3CloseUp(); });
}

QPushButton* TfrmBiblia::button(const QString& caption) const {
    // Exact caption match; returns null when no button carries that text.
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// ---------------------------------------------------------------- lists

int TfrmBiblia::currentTestament() const {
    // No choice reads as 0, which the CloseUp methods take as "nothing chosen" and return early.
    return cboTestamento_->currentIndex() < 0 ? 0 : cboTestamento_->currentData().toInt();
}

int TfrmBiblia::currentBook() const { return cboLivro_->currentIndex() < 0 ? 0 : cboLivro_->currentData().toInt(); }

int TfrmBiblia::bookTestament() const {
    // The testament stored with the book row (kTestamentRole), not the one shown in the testament
    // list.
    return cboLivro_->currentIndex() < 0 ? 0 : cboLivro_->currentData(kTestamentRole).toInt();
}

void TfrmBiblia::reloadTestaments() {
    // Captured before refilling so the chosen testament survives the reload when it still exists.
    const QVariant keep = cboTestamento_->currentIndex() < 0 ? QVariant() : cboTestamento_->currentData();
    try {
        // One line per testament number, whatever the names its verses carry.
        fillCombo(cboTestamento_,
                  db_.rows(QStringLiteral("select TESTAMENTO_ID as id, min(Testamento) as nome from biblia "
                                          "where TESTAMENTO_ID is not null group by TESTAMENTO_ID "
                                          "order by TESTAMENTO_ID")),
                  QStringLiteral("id"), QStringLiteral("nome"), keep);
    } catch (const db::DbError& e) {
        // A failed query reports the error and leaves the combo as it was.
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmBiblia::loadBooks(int testament) {
    const QVariant keep = cboLivro_->currentIndex() < 0 ? QVariant() : cboLivro_->currentData();
    // Remembered so reloadBooks re-reads the same list (one testament or all) when the drop-down
    // opens.
    booksTestament_ = testament;
    try {
        const QString sql = QStringLiteral(
                                "select livro_id as id, min(LIVRO) as nome, min(TESTAMENTO_ID) as testamento "
                                "from biblia where livro_id is not null") +
                            (testament ? QStringLiteral(" and TESTAMENTO_ID = :t") : QString()) +
                            QStringLiteral(" group by livro_id order by livro_id");
        // The `:t` parameter is bound only when the filter clause is part of the SQL.
        fillCombo(cboLivro_, db_.rows(sql, testament ? db::Params{{QStringLiteral("t"), testament}} : db::Params{}),
                  QStringLiteral("id"), QStringLiteral("nome"), keep);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmBiblia::reloadBooks() { loadBooks(booksTestament_); }

void TfrmBiblia::loadChapters(int testament, int book) {
    // Keeps the chosen chapter across a reload, but DBLookupComboBox2CloseUp clears the selection
    // before calling this so a new book does not inherit it.
    const QVariant keep = cboCapitulo_->currentIndex() < 0 ? QVariant() : cboCapitulo_->currentData();
    try {
        const QList<db::Row> rows =
            db_.rows(QStringLiteral("select distinct CAPITULO as capitulo from biblia "
                                    "where TESTAMENTO_ID = :t and livro_id = :l and CAPITULO is not null "
                                    "order by CAPITULO"),
                     {{QStringLiteral("t"), testament}, {QStringLiteral("l"), book}});
        const QSignalBlocker block(cboCapitulo_);
        cboCapitulo_->clear();
        for (const db::Row& row : rows) {
            const int chapter = row.value(QStringLiteral("capitulo")).toInt();
            cboCapitulo_->addItem(QString::number(chapter), chapter);
        }
        cboCapitulo_->setCurrentIndex(keep.isValid() ? cboCapitulo_->findData(keep) : -1);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmBiblia::reloadChapters() {
    // With no book chosen the chapter list is left untouched.
    if (currentBook() != 0) loadChapters(bookTestament(), currentBook());
}

void TfrmBiblia::loadVerses(int testament, int book, int chapter) {
    // Cleared before the query, so a failed read leaves an empty list and the display is blanked
    // rather than showing the previous chapter.
    verses_.clear();
    try {
        const QList<db::Row> rows =
            db_.rows(QStringLiteral("select Testamento, LIVRO, CAPITULO, VERSICULO, TEXTO from biblia "
                                    "where TESTAMENTO_ID = :t and livro_id = :l and CAPITULO = :c order by VERSICULO"),
                     {{QStringLiteral("t"), testament}, {QStringLiteral("l"), book}, {QStringLiteral("c"), chapter}});
        for (const db::Row& row : rows)
            verses_ << Verse{
                row.value(QStringLiteral("Testamento")).toString(), row.value(QStringLiteral("LIVRO")).toString(),
                row.value(QStringLiteral("CAPITULO")).toInt(), row.value(QStringLiteral("VERSICULO")).toInt(),
                row.value(QStringLiteral("TEXTO")).toString()};
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // A chapter with verses always opens at its first verse.
    showVerse(verses_.isEmpty() ? -1 : 0);
}

void TfrmBiblia::showVerse(int index) {
    // Any index outside `verses_` becomes -1, which blanks every label and the text.
    index_ = (index >= 0 && index < verses_.size()) ? index : -1;
    if (index_ < 0) {
        lblTestamento_->clear();
        lblLivro_->clear();
        lblCapitulo_->clear();
        lblVersiculo_->clear();
        texto_->clear();
        return;
    }
    const Verse& v = verses_.at(index_);
    lblTestamento_->setText(v.testament);
    lblLivro_->setText(v.book);
    lblCapitulo_->setText(QString::number(v.chapter));
    lblVersiculo_->setText(QString::number(v.verse));
    texto_->setPlainText(v.text);
}

// ---------------------------------------------------------------- choices

void TfrmBiblia::DBLookupComboBox1CloseUp() {
    const int testament = currentTestament();
    // No testament chosen: nothing changes.
    if (!testament) return;
    {
        const QSignalBlocker block(cboLivro_);
        // Dropping the book choice first makes loadBooks keep nothing from the previous testament.
        cboLivro_->setCurrentIndex(-1);
    }
    loadBooks(testament);
    // A testament with no books still clears chapters and re-reads verses, so the previous book's
    // verses do not stay on screen.
    if (cboLivro_->count() == 0) {
        cboCapitulo_->clear();
        loadVerses(testament, 0, 0);
        return;
    }
    {
        const QSignalBlocker block(cboLivro_);
        cboLivro_->setCurrentIndex(0);
    }
    // Called directly because the blocked index change above emits nothing; this opens the first
    // book's first chapter.
    DBLookupComboBox2CloseUp();
}

void TfrmBiblia::DBLookupComboBox2CloseUp() {
    const int book = currentBook();
    if (!book) return;
    // The book carries its own testament: a book chosen from the full list shows its verses, and the
    // testament list follows it.
    const int testament = bookTestament();
    if (testament != currentTestament()) {
        const QSignalBlocker block(cboTestamento_);
        // Only the testament combo is moved; `booksTestament_` is unchanged, so a book list
        // showing every book stays that way.
        cboTestamento_->setCurrentIndex(cboTestamento_->findData(testament));
    }
    {
        const QSignalBlocker block(cboCapitulo_);
        cboCapitulo_->setCurrentIndex(-1);
    }
    loadChapters(testament, book);
    // The book opens at its first chapter (chapter 1 in a whole bible; a book held in part opens
    // where its text begins).
    {
        const QSignalBlocker block(cboCapitulo_);
        cboCapitulo_->setCurrentIndex(cboCapitulo_->count() > 0 ? 0 : -1);
    }
    // With no chapters the read falls back to chapter 1.
    loadVerses(testament, book, cboCapitulo_->count() > 0 ? cboCapitulo_->itemData(0).toInt() : 1);
}

void TfrmBiblia::DBLookupComboBox3CloseUp() {
    if (cboCapitulo_->currentIndex() < 0 || !currentBook()) return;
    // Uses the book's own testament, so a chapter works even when the testament list shows
    // another.
    loadVerses(bookTestament(), currentBook(), cboCapitulo_->currentData().toInt());
}

bool TfrmBiblia::chooseTestament(int id) {
    if (!pick(cboTestamento_, id)) return false;
    // Setting the index from code emits no `activated`, so the pick's follow-up runs explicitly.
    DBLookupComboBox1CloseUp();
    return true;
}

bool TfrmBiblia::chooseBook(int id) {
    if (!pick(cboLivro_, id)) return false;
    DBLookupComboBox2CloseUp();
    return true;
}

bool TfrmBiblia::chooseChapter(int chapter) {
    if (!pick(cboCapitulo_, chapter)) return false;
    DBLookupComboBox3CloseUp();
    return true;
}

// ---------------------------------------------------------------- moving

void TfrmBiblia::btnPrimeiroClick() {
    if (!verses_.isEmpty()) showVerse(0);
}

void TfrmBiblia::btnAnteriorClick() {
    // Also does nothing when `index_` is -1.
    if (index_ > 0) showVerse(index_ - 1);
}

void TfrmBiblia::btnProximoClick() {
    // Needs a shown verse; at the last verse the click does nothing.
    if (index_ >= 0 && index_ + 1 < verses_.size()) showVerse(index_ + 1);
}

void TfrmBiblia::btnUltimoClick() {
    // int() cast because `size()` is qsizetype.
    if (!verses_.isEmpty()) showVerse(int(verses_.size()) - 1);
}

}  // namespace tessaly::shell
