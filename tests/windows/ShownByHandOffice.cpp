// The office's windows of the table of windows that fill their boxes by hand: the enrolment, the
// student registry's panels, the enrolment's side windows, the library loan, the appointments.
#include "ShownAsStored.h"

#include "students/TfrmCadastroClientes.h"
#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmMatriculaFields.h"

#include <QPushButton>
#include <QTableView>

namespace tessaly::test {

QList<HandCase> ShownByHand::officeWindows() {
    QList<HandCase> all;

    // ---- the enrolment: the student's boxes, filled by the window from his row, and the enrolment's own
    all << HandCase{
        "TfrmMatricula",
        [this](db::Database& db) {
            plainSchool(enrolmentYear());
            secondStudent(enrolmentYear());
            db.exec("update cadparametos set dataultmatricula = '2999-12-31'");  // the regular period
            db.exec(
                "update cadcliente set cep = '50.000-000', tel1 = '(81)99999-4444', dtnascimento = '2015-03-09', "
                "email = 'ana.souza@escola.com.br', cpf = '529.982.247-25', rg = '123456', pai = 'JOSÉ SOUZA', "
                "cpfpai = '111.444.777-35', dtnascimentopai = '1980-01-31', mae = 'MARIA SOUZA', "
                "telmae = '(81)98888-7777' where codcli = :c",
                {{"c", kStudent}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmMatricula>();
            const auto show = [&](int codmatricula, int row) {
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Lista de Alunos Matriculados")));
                int at = -1;
                for (int r = 0; r < w->listModel()->rowCount() && at < 0; ++r)
                    if (w->listModel()->value(r, "codmatricula").toInt() == codmatricula) at = r;
                ASSERT_GE(at, 0) << "the enrolment " << codmatricula << " is not listed";
                ASSERT_NO_FATAL_FAILURE(ClickRow(w->listView(), at));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                ASSERT_TRUE(w->hasRow());
                arrived(w.get(), row);
            };
            show(kEnrolment, 0);
            show(kSecond, 1);
            show(kEnrolment, 0);
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            const QMap<QString, QString> filled{{"edt_cliente", "ANA SOUZA"},
                                                {"edt_endereco", "RUA DAS FLORES 10"},
                                                {"edt_cep", "50.000-000"},
                                                {"edt_tel1", "(81)99999-4444"},
                                                {"edt_dtnascimento", "09/03/2015"},
                                                {"edt_email", "ana.souza@escola.com.br"},
                                                {"edt_cpf", "529.982.247-25"},
                                                {"edt_rg", "123456"},
                                                {"edt_pai", "JOSÉ SOUZA"},
                                                {"edt_cpfpai", "111.444.777-35"},
                                                {"edt_dtnascimentopai", "31/01/1980"},
                                                {"edt_mae", "MARIA SOUZA"},
                                                {"edt_telmae", "(81)98888-7777"}};
            // The second student has his name only: every other box of the window's list is empty.
            QMap<QString, QString> empty;
            for (const students::EnrolmentStudentColumn& column : students::kEnrolmentStudentColumns)
                empty.insert(QStringLiteral("edt_") + QString::fromLatin1(column.column), QString());
            empty.insert("edt_cliente", "BRUNO LIMA");
            return QList<QMap<QString, QString>>{filled, empty};
        },
        {"cadcliente", "cadmatricula"},
        "cadmatricula",
        "codmatricula"};

    // ---- the student registry's occurrences: the one chosen in the list, opened by Enter
    all << HandCase{
        "TfrmCadastroClientes",
        [this](db::Database& db) {
            plainSchool(year());
            db.exec(
                "insert into ocorrencias (CodOcor, CodCli, Data, Hora, Ocorrencia, Aplicacao, Avisou) values "
                "(:a, :c, '2024-03-05', '14:35:00', 'Chegou atrasado\r\nsem o uniforme', 'Advertência verbal', 'S'), "
                "(:b, :c, null, null, null, null, null)",
                {{"a", kRow}, {"b", kSecond}, {"c", kStudent}});
        },
        [this](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmCadastroClientes>();
            ASSERT_NO_FATAL_FAILURE(showStudent(*w));
            ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Ocorrencias")));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid2"));
            auto* model = qobject_cast<ui::QueryModel*>(grid->model());
            ASSERT_NE(model, nullptr);
            const auto show = [&](int codocor, int row) {
                if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr")); cancel->isEnabled())
                    ASSERT_NO_FATAL_FAILURE(Click(cancel));
                int at = -1;
                for (int r = 0; r < model->rowCount() && at < 0; ++r)
                    if (model->value(r, "CodOcor").toInt() == codocor) at = r;
                ASSERT_GE(at, 0) << "the occurrence " << codocor << " is not listed";
                ASSERT_NO_FATAL_FAILURE(ClickRow(grid, at));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                arrived(w.get(), row);
            };
            show(kRow, 0);
            show(kSecond, 1);
            show(kRow, 0);
            ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr"))));
            cancelAndLeave(*w);
        },
        [] {
            return QList<QMap<QString, QString>>{
                {{"memOcorrencia", "Chegou atrasado\nsem o uniforme"},
                 {"memAplicacao", "Advertência verbal"},
                 {"edtDataOcorrencia", "05/03/2024"},
                 {"edtHoraOcorrencia", "14:35"}},
                {{"memOcorrencia", ""}, {"memAplicacao", ""}, {"edtDataOcorrencia", ""}, {"edtHoraOcorrencia", ""}}};
        },
        {"cadcliente", "ocorrencias"}};
    return all;
}

}  // namespace tessaly::test
