#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessaly::shell {

// "Bíblia Sagrada": the verses of `biblia` by testament, book and chapter, one verse at a time.
// Reads whatever the table holds; never writes it.
class TfrmBiblia : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmBiblia(QWidget* parent = nullptr);
    TfrmBiblia(db::Database& db, QWidget* parent);

    // The drop-downs "Testamento:", "Livro:", "Capítulo:" (item data: the number).
    QComboBox* DBLookupComboBox1() const { return cboTestamento_; }
    QComboBox* DBLookupComboBox2() const { return cboLivro_; }
    QComboBox* DBLookupComboBox3() const { return cboCapitulo_; }
    // The verse shown.
    QLabel* lblTestamento() const { return lblTestamento_; }
    QLabel* lblLivro() const { return lblLivro_; }
    QLabel* lblCapitulo() const { return lblCapitulo_; }
    QLabel* lblVersiculo() const { return lblVersiculo_; }
    QPlainTextEdit* TEXTO() const { return texto_; }
    QPushButton* button(const QString& caption) const;  // "Primeiro", "Anterior", "Próximo", "Último", "Sair [ESC]"

    // A choice in a drop-down (what the user's pick runs).
    void DBLookupComboBox1CloseUp();  // testament: its books, the first chapter of its first book
    void DBLookupComboBox2CloseUp();  // book: its chapters, the first chapter
    void DBLookupComboBox3CloseUp();  // chapter: its verses
    // The same, picking by number; false when the list has no such entry.
    bool chooseTestament(int id);
    bool chooseBook(int id);
    bool chooseChapter(int chapter);

    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();

    int verseCount() const { return int(verses_.size()); }
    int verseIndex() const { return index_; }  // -1 when no verse is shown

    // Re-reads a list as opening a drop-down does, keeping the entry chosen.
    void reloadTestaments();
    void reloadBooks();
    void reloadChapters();

private:
    struct Verse {
        QString testament;
        QString book;
        int chapter = 0;
        int verse = 0;
        QString text;
    };

    void build();
    int currentTestament() const;
    int currentBook() const;
    int bookTestament() const;
    void loadBooks(int testament);  // 0: every book
    void loadChapters(int testament, int book);
    void loadVerses(int testament, int book, int chapter);
    void showVerse(int index);

    db::Database& db_;
    QComboBox* cboTestamento_ = nullptr;
    QComboBox* cboLivro_ = nullptr;
    QComboBox* cboCapitulo_ = nullptr;
    QLabel* lblTestamento_ = nullptr;
    QLabel* lblLivro_ = nullptr;
    QLabel* lblCapitulo_ = nullptr;
    QLabel* lblVersiculo_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    QList<QPushButton*> buttons_;
    int booksTestament_ = 0;  // the testament whose books the list holds; 0: every book
    QList<Verse> verses_;
    int index_ = -1;
};

}  // namespace tessaly::shell
