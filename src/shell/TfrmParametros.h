#pragma once

#include "shell/SingleRowWindow.h"

class QComboBox;
class QLineEdit;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::shell {

// "Parâmetros": the editor of the one row of `cadparametos` (grading, school-year dates, document
// texts, accounts and payment means, late charges) and of the school switches kept beside them.
// Opened by the action `CadParametro`.
//
// Code fields look their row up when left; an unknown code only warns ("Não foi encontrada a conta
// desejada, ...") and can still be saved. The cash and booklet currencies accept only payment means
// of kind "D" and "CN". Numbers are typed and shown with the decimal comma whatever the locale.
class TfrmParametros : public SingleRowWindow {
    Q_OBJECT
public:
    explicit TfrmParametros(QWidget* parent = nullptr);
    ~TfrmParametros() override;

    // The code field of an account, bank or currency column (`contamatricula`, `moedadinheiro`...).
    ui::CodeField* codeField(const QString& column) const;
    // The "% Juros Mês:" and "Vl. Mora Dia:" edits of the tab "Parâmetros Gerais", which show the
    // same columns as the tab "Financeiro".
    QLineEdit* edtJurosMes() const { return edtJurosMes_; }
    QLineEdit* edtMoraDia() const { return edtMoraDia_; }
    QComboBox* cbxColegio() const { return cbxColegio_; }

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    void afterSave(bool isNew) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CodeKind { Account, Bank, CashCurrency, BookletCurrency };
    ui::CodeField* addCode(class QFormLayout* form, const QString& column, const QString& caption, CodeKind kind);
    QLineEdit* mirror(const QString& objectName);

    QList<ui::CodeField*> codeFields_;
    QLineEdit* edtJurosMes_ = nullptr;
    QLineEdit* edtMoraDia_ = nullptr;
    QComboBox* cbxColegio_ = nullptr;
};

}  // namespace tessaly::shell
