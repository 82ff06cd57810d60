#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <optional>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

// "Emissão de Declaração": the students enrolled in a school year and, for the chosen one, a panel
// that prints one of nine declarations. The panel shows the student's and the parents' names in
// capitals and may correct them: printed at once, the names changed written to the student's row by
// "Fechar" (the others keep their stored bytes), dropped by "Sair [ESC]".
class TfrmEmissaDeclaracao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEmissaDeclaracao(QWidget* parent = nullptr);

    // The list for the typed name and the year of the box (edtChange).
    void refreshList();
    int rowCount() const;
    void setCurrentRow(int row);
    // Opens the panel for the current row (ImprimirDeclarao1Click); false when it did not open.
    bool openPanel();
    bool panelOpen() const;
    void chooseKind(int kind);  // RadioGroup1Click
    int kind() const;
    // Prints the chosen declaration (btnImprimirClick); false when a message stopped it.
    bool printDeclaration();
    // Writes the names changed and goes back to the list (Button1Click).
    void closePanel();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void kindChanged();
    QLineEdit* addField(QGridLayout* grid, int row, int column, const QString& caption, const char* name);

    QLineEdit* edtAno_ = nullptr;
    QLineEdit* edt_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QLineEdit* edtAluno_ = nullptr;
    QLineEdit* edtMae_ = nullptr;
    QLineEdit* edtPai_ = nullptr;
    QLineEdit* edtResponsavel_ = nullptr;
    QLineEdit* edtSerie_ = nullptr;
    QLineEdit* edtNivel_ = nullptr;
    QLineEdit* edtAnoLetivo_ = nullptr;
    QLineEdit* edtCPF_ = nullptr;
    QLineEdit* edtDisciplinas_ = nullptr;
    QLineEdit* edtValor_ = nullptr;
    QLabel* lblValor_ = nullptr;
    QLabel* lblComplemento_ = nullptr;
    QPlainTextEdit* mmComplemento_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
    int listYear_ = 0;  // the year the list was read for: the panel's grades, expense and texts use it
    db::Row row_;       // the list row the panel was opened for
};

}  // namespace tessaly::transcripts
