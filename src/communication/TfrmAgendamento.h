#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QDate>
#include <QString>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace tessaly::communication {

class TfrmAgendamento;

// "Procura Aluno": finds a student by the student's, the mother's or the father's name and writes
// the chosen code into the appointment window.
class TfrmProcuraCleinteServico : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmProcuraCleinteServico(TfrmAgendamento* opener, QWidget* parent = nullptr);

    enum class Filter { Aluno, Mae, Pai };
    void chooseFilter(Filter filter);
    QLineEdit* searchEdit() const { return edtBusca_; }
    QLabel* prompt() const { return lblFiltro_; }
    QStandardItemModel* model() const { return model_; }
    void search(const QString& text);
    bool chooseRow(int row);

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    TfrmAgendamento* opener_;
    Filter filter_ = Filter::Aluno;
    QLabel* lblFiltro_ = nullptr;
    QLineEdit* edtBusca_ = nullptr;
    QList<QPushButton*> filterButtons_;
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
};

// "Agendamento de Serviços": the appointments of a day on a month calendar, a colour-coded list and
// the details of one appointment with its student.
class TfrmAgendamento : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAgendamento(QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return calendar_; }
    QLabel* dateLabel() const { return lblData_; }
    QLabel* countLabel() const { return lblQtde_; }
    QTabWidget* pages() const { return pages_; }
    QStandardItemModel* list() const { return model_; }
    QTableView* listView() const { return view_; }
    QLineEdit* serviceDate() const { return edtDtServico_; }
    QLineEdit* serviceTime() const { return edtHora_; }
    QLineEdit* studentCode() const { return edtCodCli_; }
    QPlainTextEdit* service() const { return memoServico_; }
    QLabel* studentName() const { return lblCliente_; }
    QLabel* photo() const { return imgFoto_; }
    QString photoFile() const { return photoFile_; }
    qint64 current() const { return current_; }
    QPushButton* button(const QString& objectName) const;

    // The day chosen on the calendar (a click): the list, the long date and the count.
    void chooseDay(const QDate& day);
    void btnNovoClick();
    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnConfirmarClick() { changeStatus(QStringLiteral("C")); }
    void btnDescartarClick() { changeStatus(QStringLiteral("D")); }
    void btnReabrirClick() { changeStatus(QStringLiteral("A")); }
    void btnSairClick() { close(); }
    // A list row chosen (double click, Enter): it becomes the current appointment.
    void selectRow(int row);
    // The student code box was left: an empty box becomes "0", the student and the photo are shown.
    void studentCodeLeft();
    void btnProcuraClick();

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDay();
    void setEditing(bool editing);
    void showAppointment(const db::Row& row);
    void showStudent();
    void changeStatus(const QString& status);

    QDate day_;
    qint64 current_ = 0;
    bool editing_ = false;
    QString photoFolder_;
    QString photoFile_;
    QTabWidget* pages_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QLabel* lblData_ = nullptr;
    QLabel* lblQtde_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QLineEdit* edtCodAgenda_ = nullptr;
    QLineEdit* edtDtAgenda_ = nullptr;
    QLineEdit* edtStatus_ = nullptr;
    QLineEdit* edtDtServico_ = nullptr;
    QLineEdit* edtHora_ = nullptr;
    QLineEdit* edtCodCli_ = nullptr;
    QPushButton* btnProcura_ = nullptr;
    QPlainTextEdit* memoServico_ = nullptr;
    QLabel* lblCliente_ = nullptr;
    QLabel* lblTel1_ = nullptr;
    QLabel* lblTel2_ = nullptr;
    QLabel* lblTel3_ = nullptr;
    QLabel* lblEndereco_ = nullptr;
    QLabel* lblCidade_ = nullptr;
    QLabel* lblBairro_ = nullptr;
    QLabel* imgFoto_ = nullptr;
};

}  // namespace tessaly::communication
