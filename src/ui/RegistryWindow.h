#pragma once

#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListQuery.h"
#include "ui/RecordBinder.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QFormLayout;
class QHBoxLayout;
class QShowEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {

class QueryModel;

// Thrown by RegistryWindow::saveRow() when the row being saved no longer exists.
struct RowDeletedMeanwhile {};

// The registry window: tab "Listagem" (search box and list) and tab "Detalhes" (the fields), and
// the buttons "Novo [F1]", "Editar [F2]", "Salvar [F5]", "Cancelar [F6]", "Excluir [F8]",
// "Sair [ESC]". Each key acts as its button only while the button is enabled (and shown), and only
// in a window that takes that key (setButtonKeys()); the enabled buttons are the window's state.
//
// A derived window sets the table, the list and the fields in its constructor and overrides the
// hooks it needs:
//
//   TfrmCadastroCursos::TfrmCadastroCursos(QWidget* parent) : RegistryWindow(parent) {
//       setWindowTitle("Cadastro de Cursos");
//       setTable("cadcurso", "codcurso");
//       setList({{"codcurso", "Código"}, {"curso", "Curso"}, {"turno", "Turno"}}, {"curso"});
//       addField(Field::integer("codcurso").label("Código").readOnly());
//       addField(Field::text("curso").label("Curso:").upper().required());
//       addField(Field::radio("turno", {{"Matutino", "M"}, {"Vespetino", "V"}, {"Noturno", "N"}})
//                    .label("Turno do Curso:").initial("M"));
//   }
//
// Saving writes one bound statement (INSERT or UPDATE of the fields that are not read-only) inside
// one transaction with whatever saveRow() adds; a failed save shows the server's text and leaves the
// window editing with everything the user typed.
class RegistryWindow : public BaseWindow {
    Q_OBJECT
public:
    enum class State { Browsing, Inserting, Editing };
    // AppendUntilSaved: "Novo" starts an empty row that reaches the table at "Salvar".
    // InsertAtNew: "Novo" inserts the row at once (with its initial values); "Salvar" updates it and
    // "Cancelar" deletes it again.
    enum class InsertStyle { AppendUntilSaved, InsertAtNew };
    enum class Button { New, Edit, Save, Cancel, Delete, Exit };
    // Where "Excluir" is enabled: while a stored row is being edited (default), or also while a row
    // is shown, or never.
    enum class DeleteWhen { Editing, RowShown, Never };

    explicit RegistryWindow(QWidget* parent = nullptr);
    ~RegistryWindow() override;

    // ---- configuration (derived constructor)
    void setTable(const QString& table, const QString& keyColumn, bool autoIncrementKey = true);
    void setInsertStyle(InsertStyle style) { insertStyle_ = style; }
    // The list: its columns and the columns the search box looks in. `from` and `where` default to
    // the table and no condition; the order defaults to the first search column.
    void setList(const QList<ListColumn>& columns, const QStringList& searchColumns,
                 SearchMatch match = SearchMatch::Contains);
    ListQuery& listQuery() { return list_; }
    void setSearchCaption(const QString& caption);  // label above the search box
    void setSearchUpper(bool on);                   // search typed in upper case (default on)
    // The statement that reads the shown row; default "SELECT * FROM <table> WHERE <key> = :key".
    void setRowQuery(const QString& sqlWithKey) { rowSql_ = sqlWithKey; }
    void setDeleteWhen(DeleteWhen when) { deleteWhen_ = when; }
    void setRefreshListAfterChanges(bool on) { refreshAfterChanges_ = on; }
    void setStartOnDetails(bool on) { startOnDetails_ = on; }
    // Opens on "Detalhes" showing the list's first row (shown, not chosen: "Editar" stays off), or
    // on the empty "Detalhes" when the list is empty.
    void setStartOnFirstRow(bool on) { startOnFirstRow_ = startOnDetails_ = on; }
    // "Editar" is enabled when a row is chosen from the list (or by loadRow()) and disabled again
    // by "Salvar", "Cancelar" and "Excluir" until a row is chosen again. `on`: "Salvar" leaves it
    // enabled (the users window).
    // "&Novo [F1]", "&Editar [F2]", "&Salvar [F5]", "&Cancelar [F6]": Alt with the letter presses them.
    void useAccelerators();
    void setEditAfterSave(bool on) { editAfterSave_ = on; }
    // `on`: answering anything but Yes to the "Excluir" question ends the edit as "Cancelar" does,
    // leaving the buttons as after "Salvar" (the courses window); otherwise the edit goes on.
    void setDeclinedDeleteEndsEdit(bool on) { declinedDeleteEnds_ = on; }
    // `on`: a save refused for a missing field paints every required field aqua, the filled ones
    // too, and puts the focus on the first of them (the site logins window); otherwise only the
    // missing ones are painted and the first missing one gets the focus.
    void setMarkEveryRequired(bool on) { markEveryRequired_ = on; }
    // The buttons whose keys the window takes (F1, F2, F5, F6, F8 and Esc; all six by default). A
    // window whose buttons carry no keys names the ones it takes (the enrolment window: Esc only);
    // a key it does not take does nothing there.
    void setButtonKeys(const QList<Button>& buttons) { keyButtons_ = buttons; }

    // A field; a widget the toolkit creates is placed in detailForm() with the field's label.
    Field& addField(const Field& field);
    // A widget of the detail page that is enabled only while editing (besides the fields).
    void addDataControl(QWidget* widget);
    RecordBinder& binder() { return binder_; }

    // Messages (caption "Atenção"). Empty text: no message (or no question).
    struct Texts {
        QString required = QStringLiteral("Existem campos que faltam ser preenchidos, por favor, verique");
        QString saved;  // after a save, information icon
        QString deleteQuestion = QStringLiteral("Deseja realmente excluir este registro?");
        QString deleted;         // after a delete, information icon
        QString cancelQuestion;  // before "Cancelar" discards
        QString rowGone = QStringLiteral("Este registro não foi encontrado. Ele pode ter sido excluído.");
        // A save whose row another workstation deleted meanwhile; the window stays editing.
        QString deletedMeanwhile = Dialogs::deletedMeanwhile();
    };
    Texts& texts() { return texts_; }

    // ---- parts of the window
    QTabWidget* tabs() const { return tabs_; }
    QWidget* listPage() const { return listPage_; }
    QWidget* detailPage() const { return detailPage_; }
    QFormLayout* detailForm() const { return detailForm_; }
    QTableView* listView() const { return listView_; }
    QueryModel* listModel() const { return listModel_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QLabel* searchLabel() const { return searchLabel_; }
    QPushButton* button(Button which) const;
    QHBoxLayout* buttonBar() const { return buttonBar_; }  // room for the window's own buttons

    // Loads the lookups and the list and shows the first tab; runs by itself when the window is
    // first shown.
    void start();

    // ---- state
    State state() const { return state_; }
    bool isEditing() const { return state_ != State::Browsing; }
    bool hasRow() const { return hasRow_; }
    // The row shown, as read from the table (empty while none or while a new row is not stored).
    const db::Row& currentRow() const { return row_; }
    QVariant currentKey() const;
    bool rowStored() const { return stored_; }

    // ---- commands: the buttons and their keys
    void btnNovoClick();
    void btnAlterarClick();
    bool btnSalvarClick();  // true when saved
    void btnCancelarClick();
    void btnExcluirClick();
    void btnSairClick();
    // Shows a row in the detail tab (the list's double click and Enter), which enables "Editar"
    // unless `choose` is false (a row shown without being chosen). False while editing or when the
    // row is not found.
    bool loadRow(const QVariant& key, bool choose = true);
    // Runs the search again with the box's text.
    void refreshList();

protected:
    // ---- hooks
    // Values of a new row beyond the fields' initial values (dates, session user...).
    virtual void newRowValues(db::Row& values) { (void)values; }
    // False refuses "Editar" (show the reason).
    virtual bool canEdit(const db::Row& row) {
        (void)row;
        return true;
    }
    // Checks before saving, after the required fields; may adjust `values`. False keeps editing
    // (show the reason).
    virtual bool checkRow(db::Row& values, bool isNew) {
        (void)values;
        (void)isNew;
        return true;
    }
    // Writes the row; runs inside a transaction committed afterwards. The default inserts (and puts
    // the new key into `values`) or updates the columns whose values differ from the row as shown
    // (so a change another workstation made meanwhile to another column stays), and throws
    // RowDeletedMeanwhile when the row is gone. Overrides call it and add their statements.
    virtual void saveRow(db::Row& values, bool isNew);
    // After the commit (messages, prints). The saved row is shown already.
    virtual void afterSave(const db::Row& values, bool isNew) {
        (void)values;
        (void)isNew;
    }
    // False refuses "Excluir" (show the reason). Runs after the question.
    virtual bool canDelete(const db::Row& row) {
        (void)row;
        return true;
    }
    // Deletes the row; inside a transaction. The default deletes it by its key.
    virtual void deleteRow(const db::Row& row);
    // InsertAtNew: the row that "Novo" inserted, dropped by "Cancelar". Default: deleteRow().
    virtual void discardNewRow(const db::Row& row) { deleteRow(row); }
    // False keeps editing when "Cancelar" is pressed (ask here). Default: texts().cancelQuestion.
    virtual bool confirmCancel(bool isNew);
    // A row was shown (or the detail emptied: `row` empty); fill side panels.
    virtual void rowShown(const db::Row& row) { (void)row; }
    // After the buttons and data controls were set for the state; adjust the window's own.
    virtual void stateChanged() {}

    bool handleKey(QKeyEvent* event) override;
    bool canClose() override { return !isEditing(); }
    // Browsing, the keyboard rests on the page shown: the list's search box, else the page's first
    // enabled box, else the command the window offers next ("Novo", else "Editar"). Where "Salvar",
    // "Cancelar" and "Excluir" leave it.
    QWidget* restingFocus() override;
    void showEvent(QShowEvent* event) override;

    // For the hooks.
    void setState(State state);
    db::Database& database();
    QString table() const { return table_; }
    QString keyColumn() const { return key_; }

private:
    void buildLayout();
    void listActivated();
    void showEmpty();
    // Shows a stored row in the detail tab, browsing.
    void showRow(const db::Row& row);
    // Reads the row of `key` again and shows it (or the empty detail when it is gone), browsing.
    void showStored(const QVariant& key);
    void focusFirstField();
    void restFocus();
    std::optional<db::Row> readRow(const QVariant& key);

    RecordBinder binder_;
    ListQuery list_;
    Texts texts_;
    QString table_;
    QString key_;
    bool autoKey_ = true;
    QString rowSql_;
    InsertStyle insertStyle_ = InsertStyle::AppendUntilSaved;
    DeleteWhen deleteWhen_ = DeleteWhen::Editing;
    bool refreshAfterChanges_ = true;
    bool startOnDetails_ = false;
    bool startOnFirstRow_ = false;
    bool started_ = false;
    bool editAfterSave_ = false;
    bool markEveryRequired_ = false;
    bool declinedDeleteEnds_ = false;
    bool rowChosen_ = false;  // "Editar" may be enabled: a row was chosen since the last save
    QList<Button> keyButtons_{Button::New, Button::Edit, Button::Save, Button::Cancel, Button::Delete, Button::Exit};

    State state_ = State::Browsing;
    bool hasRow_ = false;
    bool stored_ = false;
    db::Row row_;
    QList<QWidget*> dataControls_;

    QTabWidget* tabs_ = nullptr;
    QWidget* listPage_ = nullptr;
    QWidget* detailPage_ = nullptr;
    QFormLayout* detailForm_ = nullptr;
    QTableView* listView_ = nullptr;
    QueryModel* listModel_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QHBoxLayout* buttonBar_ = nullptr;
    QPushButton* buttons_[6] = {};
};

}  // namespace tessaly::ui
