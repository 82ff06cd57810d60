#pragma once

#include "receivables/PaymentBooklet.h"
#include "ui/BaseWindow.h"

#include <QList>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Gerador de Carnês": the first tab loads an enrolment without a booklet, shows its schedule of
// up to twelve instalments and generates the booklet (one order, its course item and one title per
// instalment) through GenerateBooklet(); the second, "Impressão de Carnês", lists the open
// booklets and corrects a booklet's course.
class TfrmGeradorCarne : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmGeradorCarne(QWidget* parent = nullptr);
    ~TfrmGeradorCarne() override;

    struct ScheduleLine {
        QLabel* number = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* due = nullptr;
        QLabel* currency = nullptr;
        QLineEdit* reference = nullptr;
    };

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* edtCodAluno() const { return codAluno_; }
    QLabel* lblAluno() const { return aluno_; }
    QLineEdit* edtCodCurso() const { return codCurso_; }
    QLabel* lblCurso() const { return curso_; }
    QLineEdit* edtMensalidade() const { return mensalidade_; }
    QLineEdit* edtPrimeiroVencimento() const { return vencimento_; }
    QLineEdit* edtQtParcelas() const { return parcelas_; }
    QLineEdit* edtValorDesconto() const { return desconto_; }
    const ScheduleLine& line(int k) const { return lines_.at(k - 1); }  // k = 1..12
    QLabel* lblTotal() const { return total_; }
    QPushButton* btnGerarCarne() const { return gerar_; }
    QPushButton* btnGerarBoleto() const { return boleto_; }
    QPushButton* btnTurmas() const { return turmas_; }
    std::optional<BookletEnrolment> loadedEnrolment() const { return enrolment_; }
    std::optional<BookletCurrency> currency() const { return currency_; }

    // The second tab.
    QLineEdit* edtPeriodo() const { return periodo_; }
    QLineEdit* edtNome() const { return nome_; }
    QTableView* gridCarnes() const { return grid_; }
    ui::QueryModel* carnesModel() const { return model_; }
    QMenu* carnesMenu() const { return menu_; }
    QAction* actCorrigirCurso() const { return corrigirCurso_; }
    QGroupBox* pnlCurso() const { return pnlCurso_; }
    QListWidget* lstCursos() const { return cursos_; }
    QPushButton* btnCorrigir() const { return corrigir_; }

    // Exits of the boxes (the focus leaving them runs these). False when the value was refused and
    // the focus went back to the box.
    void edtCodAlunoExit();
    bool edtPrimeiroVencimentoExit();
    bool edtMensalidadeExit();
    bool edtQtParcelasExit();
    bool edtValor01Exit();
    void btnGerarCarneClick();
    void btnTurmasClick();
    // The open-booklets list and the course correction.
    void searchBooklets();
    void corrigirCursoClick();  // shows the panel "Selecione o Curso"
    void btnCorrigirClick();
    void btnSairCursoClick();
    // "Unir Carnês" and "Excluir Carnê" on the selected rows of the list.
    QAction* actUnirCarnes() const { return unirCarnes_; }
    QAction* actExcluirCarne() const { return excluirCarne_; }
    void unirCarnesClick();
    // "Imprimir Carnê do Aluno Selecionado": the current row's booklet on stub page B.
    QAction* actImprimirCarne() const { return imprimirCarne_; }
    void imprimirCarneClick();
    QAction* actImprimirCarneUnificado() const { return imprimirUnificado_; }
    QAction* actImprimirCarneSemValores() const { return imprimirSemValores_; }
    void imprimirCarneUnificadoClick();   // the unified leaves of the selected row's student
    void imprimirCarneSemValoresClick();  // the page report without values of the selected booklet
    void excluirCarneClick();

    // The picker (tests replace it; nullptr: TfrmProcuraAluno). It returns the chosen enrolment code.
    using PickerRunner = std::function<std::optional<int>(QWidget* parent)>;
    static PickerRunner setPickerRunner(PickerRunner runner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildGeneratorTab(QWidget* tab);
    void buildBookletsTab(QWidget* tab);
    void readCurrency();
    void fillSchedule();
    void clearSchedule();
    void updateTotal();
    void loadEnrolment(const BookletEnrolment& e);
    void unload();
    // "Deseja imprimir o carnê na impressora Jato de Tinta?": the page report with values, or stub page A.
    void printNewBooklet(qint64 numped);
    // The selected row's booklet: stub page B, or the page report without values.
    void printSelectedBooklet(bool withValues);
    std::optional<int> runPicker();
    QList<int> selectedBookletRows() const;
    void restoreCurrent(qint64 numped);
    void refuse(QLineEdit* edit, const QString& text, const QString& caption);

    QTabWidget* tabs_ = nullptr;
    QLineEdit* codAluno_ = nullptr;
    QLabel* aluno_ = nullptr;
    QLabel* matricula_ = nullptr;
    QLineEdit* codCurso_ = nullptr;
    QLabel* curso_ = nullptr;
    QLineEdit* mensalidade_ = nullptr;
    QLineEdit* vencimento_ = nullptr;
    QLineEdit* parcelas_ = nullptr;
    QLineEdit* desconto_ = nullptr;
    QList<ScheduleLine> lines_;
    QLabel* total_ = nullptr;
    QPushButton* gerar_ = nullptr;
    QPushButton* boleto_ = nullptr;
    QPushButton* turmas_ = nullptr;

    QLineEdit* periodo_ = nullptr;
    QLineEdit* nome_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* corrigirCurso_ = nullptr;
    QAction* unirCarnes_ = nullptr;
    QAction* imprimirCarne_ = nullptr;
    QAction* excluirCarne_ = nullptr;
    QAction* imprimirUnificado_ = nullptr;
    QAction* imprimirSemValores_ = nullptr;
    QGroupBox* pnlCurso_ = nullptr;
    QListWidget* cursos_ = nullptr;
    QPushButton* corrigir_ = nullptr;

    std::optional<BookletEnrolment> enrolment_;
    std::optional<BookletCurrency> currency_;
    bool busy_ = false;
    bool shownOnce_ = false;
};

}  // namespace tessaly::receivables
