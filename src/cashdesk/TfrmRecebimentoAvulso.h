#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "ui/BaseWindow.h"
#include "ui/Picker.h"

#include <QDate>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessaly::cashdesk {

// The box turns what is typed into upper case, keeping the cursor.
void UpperCaseTyping(QLineEdit* box);

// An ad-hoc receipt: money that belongs to no order or booklet, recorded as a title of order 0
// already paid in cash, booked to the ad-hoc account ("Avulso") or to the fee account ("Taxa").
struct AdHocEntry {
    qint64 codcli = 0;
    QString historico;
    Money valor;
    QDate dtvencimento;
    QDate dtquitacao;
    bool taxa = false;                      // "Taxa": the fee account; "Avulso": the ad-hoc account
    QString colegio = QStringLiteral("N");  // "N" Escola, "S" Colégio
};
struct AdHocClerk {
    int codusur = 0;
    QString login;
    int codcaixa = 0;  // `CurrentCashDesk`
};

// Records the title in one insert; empty when recorded, else the message that refused it (nothing
// written). A payment dated other than today is written with `cxencerrado` on that date: it stays
// out of the open cash session.
QString RecordAdHocTitle(db::Database& db, const AdHocEntry& entry, const AdHocClerk& clerk);

// "Procura Aluno": the program's student picker (anyone of the student registry, enrolled or not).
ui::PickerDefinition TfrmProcuraAlunoLancamento();

// "Inserir Contas Receber Avulso", opened from the cash hub's "Fazer Lançamento Avulso".
class TfrmRecebimentoAvulso : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRecebimentoAvulso(QWidget* parent = nullptr);

    QLineEdit* edtAluno() const { return edtAluno_; }
    QLineEdit* edtHistorico() const { return edtHistorico_; }
    QLineEdit* edtValor() const { return edtValor_; }
    QLineEdit* edtVencimento() const { return edtVencimento_; }
    QLineEdit* edtQuitacao() const { return edtQuitacao_; }
    QComboBox* cmbTipo() const { return cmbTipo_; }
    QRadioButton* rbColegio() const { return rbColegio_; }
    QLabel* lblCliente() const { return lblCliente_; }
    bool recorded() const { return recorded_; }

    void edtAlunoExit();
    void btnNovoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStudent(const std::optional<db::Row>& student);

    bool recorded_ = false;
    QLineEdit* edtAluno_ = nullptr;
    QLineEdit* edtHistorico_ = nullptr;
    QLineEdit* edtValor_ = nullptr;
    QLineEdit* edtVencimento_ = nullptr;
    QLineEdit* edtQuitacao_ = nullptr;
    QComboBox* cmbTipo_ = nullptr;
    QRadioButton* rbEscola_ = nullptr;
    QRadioButton* rbColegio_ = nullptr;
    QLabel* lblCliente_ = nullptr;
    QLabel* lblEndereco_ = nullptr;
    QLabel* lblBairro_ = nullptr;
    QLabel* lblCidade_ = nullptr;
};

}  // namespace tessaly::cashdesk
