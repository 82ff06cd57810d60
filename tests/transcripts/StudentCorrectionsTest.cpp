#include "support/SharedDatabaseTest.h"
#include "transcripts/StudentCorrections.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

class StudentCorrections : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente"});
        db().exec("insert into cadcliente (codcli, cliente, mae, pai, dtnascimento, naturalidade, EstadoOrigem) values"
                  " (1, 'ANA LIMA', 'EVA LIMA', 'RUI LIMA', '2010-03-07', 'OLINDA', 'PE'),"
                  " (2, 'BIA ROCHA', 'EVA ROCHA', 'JOSÉ ROCHA', '2011-05-02', 'NATAL', 'RN')");
    }
    db::Row student(int codcli) {
        return *db().first("select cliente, mae, pai, dtnascimento, naturalidade, EstadoOrigem from cadcliente "
                           "where codcli = :c",
                           {{"c", codcli}});
    }
};

TEST_F(StudentCorrections, DiplomaPanelWritesItsFourColumnsAndClearsAnEmptyBirthDate) {
    const db::Row untouched = student(2);
    EXPECT_EQ(transcripts::SaveCertificateStudent(db(), 1, {"ANA LIMA SOUZA", "RECIFE", "PE", QDate(2010, 4, 8)}), 1);
    db::Row ana = student(1);
    EXPECT_EQ(ana.value("cliente").toString(), "ANA LIMA SOUZA");
    EXPECT_EQ(ana.value("dtnascimento").toDate(), QDate(2010, 4, 8));
    EXPECT_EQ(ana.value("naturalidade").toString(), "RECIFE");
    EXPECT_EQ(ana.value("EstadoOrigem").toString(), "PE");
    EXPECT_EQ(ana.value("mae").toString(), "EVA LIMA");  // not a column of the diploma's panel

    EXPECT_EQ(transcripts::SaveCertificateStudent(db(), 1, {"ANA LIMA SOUZA", "RECIFE", "PE", QDate()}), 1);
    EXPECT_TRUE(student(1).value("dtnascimento").isNull());
    EXPECT_EQ(student(2), untouched);
    EXPECT_EQ(transcripts::SaveCertificateStudent(db(), 99, {"NINGUÉM", "", "", QDate()}), 0);
}

TEST_F(StudentCorrections, DeclarationPanelWritesTheThreeNames) {
    const db::Row untouched = student(1);
    EXPECT_EQ(transcripts::SaveDeclarationStudent(db(), 2, {"BIA R. ROCHA", "EVA R. ROCHA", "JOSÉ ROCHA"}), 1);
    const db::Row bia = student(2);
    EXPECT_EQ(bia.value("cliente").toString(), "BIA R. ROCHA");
    EXPECT_EQ(bia.value("mae").toString(), "EVA R. ROCHA");
    EXPECT_EQ(bia.value("pai").toString(), QString::fromUtf8("JOSÉ ROCHA"));
    EXPECT_EQ(bia.value("naturalidade").toString(), "NATAL");
    EXPECT_EQ(student(1), untouched);
    EXPECT_EQ(transcripts::SaveDeclarationStudent(db(), 99, {"NINGUÉM", "", ""}), 0);
}

}  // namespace
