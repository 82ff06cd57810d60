// The student pickers of the cash desk, the students' windows and the counter are one picker: students
// of the same name come in one order in all of them, by code, as the list opens and as a name is typed.
#include "ProgramWindowsFixture.h"
#include "cashdesk/TfrmRecebimentoAvulso.h"
#include "cashdesk/TfrmReciboAvulso.h"
#include "receivables/sales/SalePickers.h"
#include "students/TfrmImportaDadosAlunos.h"
#include "support/ModalKeys.h"
#include "ui/Picker.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

class StudentPickers : public test::ProgramWindowsFixture {
protected:
    void TearDown() override {
        database_->db().exec("delete from cadcliente where codcli > :k", {{"k", before_}});
    }
    qint64 before_ = 0;
};

// The codes of the rows named `name`, in the order the picker lists them.
QList<qint64> namesakes(ui::Picker& picker, const QString& name) {
    picker.model()->fetchAll();
    QList<qint64> codes;
    for (int r = 0; r < picker.model()->rowCount(); ++r)
        if (picker.model()->value(r, "cliente").toString() == name) codes << picker.model()->value(r, "codcli").toLongLong();
    return codes;
}

}  // namespace

// A registry of a few hundred students and guardians, ten of them named ANA SOUZA spread through it: a
// list sorted by name alone comes from the server with the namesakes in no fixed order.
TEST_F(StudentPickers, TheDeskTheStudentsAndTheCounterListNamesakesInOneOrder) {
    db::Database& db = database_->db();
    before_ = db.scalar("select ifnull(max(codcli), 0) from cadcliente").toLongLong();
    db.exec("insert into cadcliente (cliente, endereco, bairro, cidade, uf, cpf) "
            "select if(seq % 60 = 0, 'ANA SOUZA', concat('ALUNO ', lpad(seq, 5, '0'))), 'RUA DAS FLORES 123', "
            "'CENTRO', 'RECIFE', 'PE', '' from seq_1_to_600");
    QList<qint64> expected;
    for (const db::Row& r : db.rows("select codcli from cadcliente where cliente = 'ANA SOUZA' and codcli > :k "
                                    "order by codcli",
                                    {{"k", before_}}))
        expected << r.value("codcli").toLongLong();
    ASSERT_EQ(expected.size(), 10);

    const struct {
        const char* picker;
        ui::PickerDefinition definition;
    } pickers[] = {
        {"Inserir Contas Receber Avulso: Procura Aluno", cashdesk::TfrmProcuraAlunoLancamento()},
        {"Emissão de Recibo Avulso: Pesquisa Aluno Recibo Avulso", cashdesk::TfrmPesquisaClienteAvulso()},
        {"Importa Dados de Alunos", students::TfrmImportaDadosAlunos::Definition()},
        {"Venda de Produtos e Serviços: Procura de Aluno", receivables::sales::TfrmProcuraClientes::Definition()},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.picker);
        ui::ScriptedDialogs dialogs;
        ui::Picker picker(p.definition);
        picker.show();
        QApplication::setActiveWindow(&picker);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        EXPECT_EQ(namesakes(picker, "ANA SOUZA"), expected) << "as the list opens";
        test::TypeKeys(&picker, "ana s");
        ASSERT_EQ(picker.searchEdit()->text(), "ANA S");
        EXPECT_EQ(namesakes(picker, "ANA SOUZA"), expected) << "as the name is typed";
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
        picker.close();
    }
}
