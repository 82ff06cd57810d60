#pragma once

#include "db/Database.h"
#include "ui/Picker.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace tessaly::ui {

// A code box with its description. Leaving the box runs its exit rule:
//   1. an empty code becomes "0";
//   2. the code is looked up (one bound statement, `:codigo`);
//   3. found: the description is shown and found() is emitted;
//   4. not found: the description is cleared, notFound() is emitted and, when a question is set,
//      the user is asked it ("Não foi encontrado esse aluno ... deseja procurar em uma lista?",
//      caption "Atenção"); Yes opens the picker, whose choice is written into the box and checked
//      again by the same rule. Otherwise the window's own not-found step runs, when it has one (a
//      message, the picker opened at once).
// Whatever the rule opens (the question, the picker, a message of the step) opens in the same event
// pass as the key that left the box, so the keys typed after that key wait for it (TypeAhead) instead
// of reaching the box the focus went to.
//
//   auto* aluno = new CodeField(this);
//   aluno->edit()->setObjectName("edtCodAluno");
//   aluno->setLookup("select codcli, cliente from cadcliente where codcli = :codigo", "cliente");
//   aluno->setNotFoundQuestion("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?");
//   aluno->setPicker(StudentPickerDefinition());
//   connect(aluno, &CodeField::found, this, [this](const db::Row& r) { ... });
class CodeField : public QWidget {
    Q_OBJECT
public:
    explicit CodeField(QWidget* parent = nullptr);
    ~CodeField() override;

    QLineEdit* edit() const { return edit_; }
    QLineEdit* description() const { return description_; }
    QToolButton* searchButton() const { return button_; }  // opens the picker; hidden without one

    // The lookup: a statement with `:codigo` (and `params`), and the column shown as description.
    void setLookup(const QString& sql, const QString& descriptionColumn, const db::Params& params = {});
    // Or a function of its own (nothing = not found).
    void setFinder(std::function<std::optional<db::Row>(const QString& code)> finder, const QString& descriptionColumn);
    void setNotFoundQuestion(const QString& text, const QString& caption = QStringLiteral("Atenção"));
    // The window's step for an unknown code, run once the rule itself is over (the picker may open from
    // it), before the key that left the box is done with; after the question, when one is set and did not
    // open the picker. `code` is the code looked up.
    void setNotFoundStep(std::function<void(const QString& code)> step) { notFoundStep_ = std::move(step); }
    // After No to the question the box keeps the focus.
    void setKeepFocusWhenDeclined(bool on) { keepFocus_ = on; }
    // Only digits may be typed (default on).
    void setDigitsOnly(bool on);

    // The picker the question (or the button) opens: its definition, or a factory for a picker of one's own.
    void setPicker(const PickerDefinition& definition);
    void setPickerFactory(std::function<std::unique_ptr<Picker>(QWidget* parent)> factory);
    bool hasPicker() const { return bool(factory_); }

    enum class Check {
        None,   // only the text
        Quiet,  // look up and show the description, no question (loading a stored row)
        Full,   // the exit rule
    };
    QString code() const;
    void setCode(const QVariant& code, Check check = Check::Quiet);
    void clear();

    // The exit rule; true when the code was found.
    bool check();
    bool isFound() const { return row_.has_value(); }
    std::optional<db::Row> row() const { return row_; }
    void setReadOnly(bool on);

    // Opens the picker; its choice goes into the box and runs the exit rule. True when one was chosen.
    bool openPicker();

signals:
    void found(const tessaly::db::Row& row);
    void notFound(const QString& code);
    void cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<db::Row> lookup(const QString& code);

    QLineEdit* edit_ = nullptr;
    QLineEdit* description_ = nullptr;
    QToolButton* button_ = nullptr;
    QString sql_;
    db::Params params_;
    QString descriptionColumn_;
    std::function<std::optional<db::Row>(const QString&)> finder_;
    QString question_;
    QString questionCaption_;
    std::function<void(const QString&)> notFoundStep_;
    std::function<std::unique_ptr<Picker>(QWidget*)> factory_;
    std::optional<db::Row> row_;
    bool keepFocus_ = false;
    bool busy_ = false;
};

}  // namespace tessaly::ui
