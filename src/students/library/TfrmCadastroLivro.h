#pragma once

#include "ui/RegistryWindow.h"

class QButtonGroup;
class QLabel;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::students {

// "Cadastro de Livro": the books of the library (`cadlivro`), searched by seven filters. A new book
// is "L" with today's date and the session's user. "Excluir [F8]" stays disabled: the key F8 deletes
// a stored book after the question. "Emprestado" is never set by hand, and a book held by an open
// loan that can still be returned is neither freed nor deleted here.
class TfrmCadastroLivro : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroLivro(QWidget* parent = nullptr);

    // Chooses a search filter (index into BookFilters()) and searches again.
    void chooseFilter(int filter);
    int filter() const { return filter_; }
    ui::CodeField* supplier() const { return supplier_; }
    QLabel* statusLine() const { return statusLine_; }
    // F8: deletes the stored book shown, after the question.
    void deleteByKey();

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    bool handleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showStatusOfListRow();

    int filter_ = 0;
    QButtonGroup* filters_ = nullptr;
    ui::CodeField* supplier_ = nullptr;
    QLabel* statusLine_ = nullptr;
};

}  // namespace tessaly::students
