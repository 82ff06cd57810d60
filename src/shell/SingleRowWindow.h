#pragma once

#include "ui/BaseWindow.h"
#include "ui/RecordBinder.h"

#include <QList>
#include <QString>

class QFormLayout;
class QPushButton;
class QShowEvent;
class QTabWidget;

namespace tessaly::shell {

// The editor of a table that holds one row the program reads (the parameters, the company): tab
// pages of fields over the row and the buttons "Editar", "Salvar", "Cancelar" and "Sair".
//
// Browsing: fields disabled, "Editar" and "Sair" enabled. Editing (entered by "Editar", which starts
// a new row when the table has none): fields enabled, "Salvar" and "Cancelar" enabled. "Salvar"
// writes in one transaction only the columns the user changed (so a change made meanwhile on another
// workstation to other columns is kept) or inserts the row, then shows the row as stored; when the
// write fails the server's text is shown and the window stays editing with everything typed.
// "Cancelar" shows the stored row again.
//
// A derived window sets the table and its fields in its constructor, placing them on its pages:
//
//   setTable("cadparametos");
//   QFormLayout* form = addPage("Parâmetros Escolares");
//   place(form, ui::Field::decimal("maximanota", 2).label("Máxima Nota"));
class SingleRowWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    enum class State { Browsing, Editing };

    explicit SingleRowWindow(QWidget* parent = nullptr);
    ~SingleRowWindow() override;

    // `keyColumn` empty: the table has no key and exactly one row (updated as the first row).
    void setTable(const QString& table, const QString& keyColumn = {});
    // F2, F5 and F6 act as "Editar", "Salvar" and "Cancelar" (default on).
    void setFunctionKeys(bool on) { functionKeys_ = on; }
    // "Sair" (and Esc) stays enabled while editing (default off); unsaved changes are asked about.
    void setExitWhileEditing(bool on);

    ui::RecordBinder& binder() { return binder_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* btnAlterar() const { return btnAlterar_; }
    QPushButton* btnSalvar() const { return btnSalvar_; }
    QPushButton* btnCancelar() const { return btnCancelar_; }
    QPushButton* btnSair() const { return btnSair_; }

    // A page (a form in a scroll area) and a field on a form: the field's widget goes in with its
    // label (check boxes and radio groups carry their own caption).
    QFormLayout* addPage(const QString& caption, const QString& objectName = {});
    ui::Field& place(QFormLayout* form, const ui::Field& field);
    // A group box with a form of its own, placed on a form.
    static QFormLayout* addGroup(QFormLayout* form, const QString& title, const QString& objectName = {});
    // A widget enabled only while editing, besides the fields.
    void addDataControl(QWidget* widget);

    // Reads the row and shows the first page; runs by itself when the window is first shown.
    void start();
    // Reads the stored row again and shows it (browsing only).
    void reload();

    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Editing; }
    bool isNewRow() const { return isEditing() && !stored_; }
    // True while a row is being shown (lookups of code fields can tell loading from typing).
    bool isLoadingRow() const { return loading_; }
    // True when a field differs from the row shown.
    bool hasChanges() const;

    // The buttons (and their keys).
    void btnAlterarClick();
    bool btnSalvarClick();  // true when written
    void btnCancelarClick();
    void btnSairClick();

protected:
    // Values of a new row (shown in the fields).
    virtual void newRowValues(db::Row& values) { (void)values; }
    // Checks before writing; may adjust `values`. False keeps editing (show the reason first).
    virtual bool checkRow(db::Row& values, bool isNew) {
        (void)values;
        (void)isNew;
        return true;
    }
    // After the row was written and shown again.
    virtual void afterSave(bool isNew) { (void)isNew; }
    // The row was shown (empty when the table has none).
    virtual void rowShown(const db::Row& row) { (void)row; }
    // After the buttons and fields were set for the state.
    virtual void stateChanged() {}

    bool handleKey(QKeyEvent* event) override;
    bool canClose() override;
    // Browsing, the keyboard rests on the first box that takes it, else on "Editar" (the command the window
    // offers next), never on the tab bar.
    QWidget* restingFocus() override;
    void showEvent(QShowEvent* event) override;
    db::Database& database();

private:
    void setState(State state);
    void showRow(const db::Row& row);
    void rememberShown();
    bool readStored(db::Row* row);

    ui::RecordBinder binder_;
    QString table_;
    QString key_;
    bool functionKeys_ = true;
    bool exitWhileEditing_ = false;
    bool started_ = false;
    bool loading_ = false;
    bool stored_ = false;
    State state_ = State::Browsing;
    db::Row row_;
    db::Row shown_;  // the fields as read right after the row was shown
    QList<QWidget*> dataControls_;

    QTabWidget* pages_ = nullptr;
    QPushButton* btnAlterar_ = nullptr;
    QPushButton* btnSalvar_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
};

}  // namespace tessaly::shell
