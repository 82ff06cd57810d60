/*
 * Checks the enrolment documents side of the students module against a database the fixture
 * prepares. It covers the per-year document checklist and how a duplicate-student merge treats it,
 * the pending-documents report and its page layout, and the mirroring of final enrolment statuses
 * into grade rows. It also covers the SMS spreadsheet of guardians' mobiles, and the contract,
 * terms and request texts, including the school's own clause file. Each test builds rows through
 * fixture helpers such as addStudent, addEnrolment and addClass, then checks stored rows, returned
 * lists or rendered text.
 */
#include "StudentsFixture.h"

#include "students/DuplicateMerge.h"
#include "core/Paths.h"
#include "students/enrolment/EnrolmentContracts.h"
#include "students/enrolment/EnrolmentDocuments.h"
#include "students/enrolment/EnrolmentSms.h"
#include "students/enrolment/EnrolmentStatus.h"

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;

#include <QDir>
#include <QFile>

namespace {

class EnrolmentDocumentsTest : public StudentsFixture {
protected:
    void SetUp() override {
        StudentsFixture::SetUp();
        // The row counts on documentos below rely on that table holding only the rows these tests
        // create.
        startWithEmpty({"documentos"});
    }
    // A student of the class with the given pending documents (indexes of ChecklistItems()).
    qint64 pending(const QString& name, int turma, std::initializer_list<int> missing, int year = 2025) {
        const qint64 codcli = addStudent({{"cliente", name}});
        const int m = addEnrolment(codcli, turma, year);
        Checklist list = OpenChecklist(db(), codcli, m, year);
        // Indexes must lie within list.pending. An empty list leaves every flag false, so that
        // student is left out of PendingDocumentRows, as ANA is below.
        for (int i : missing) list.pending[i] = true;
        SaveChecklist(db(), list);
        return codcli;
    }
};

TEST_F(EnrolmentDocumentsTest, ChecklistKeepsOneRowPerStudentAndYear) {
    const qint64 aluno = addStudent();
    // Enrolment codes 10, 11 and 12 are not created by this test; the checklist row is found by
    // student and school year, and a new row starts with every flag false.
    const Checklist first = OpenChecklist(db(), aluno, 10, 2025);
    for (bool p : first.pending) EXPECT_FALSE(p);
    Checklist edited = first;
    edited.pending[2] = true;
    SaveChecklist(db(), edited);
    // Reopening with another enrolment of the same year returns the saved row with flag 2 still
    // set; the count on CodMatricula = 10 below shows the row keeps the enrolment it was first
    // opened with.
    const Checklist again = OpenChecklist(db(), aluno, 11, 2025);
    EXPECT_EQ(again.CodDocumento, first.CodDocumento);
    EXPECT_TRUE(again.pending[2]);
    EXPECT_NE(OpenChecklist(db(), aluno, 12, 2026).CodDocumento, first.CodDocumento);
    EXPECT_EQ(count("documentos", "CodCli = :c", {{"c", aluno}}), 2);
    EXPECT_EQ(count("documentos", "CodMatricula = 10"), 1);
    // A second row for the same student and year is refused by the database itself, not only
    // avoided by OpenChecklist.
    EXPECT_THROW(db().exec("insert into documentos (CodCli, AnoLetivo) values (:c, 2025)", {{"c", aluno}}), db::DbError);
}

TEST_F(EnrolmentDocumentsTest, MergeKeepsTheRightStudentsChecklistOfAYearBothHold) {
    const qint64 wrong = addStudent({{"cliente", "ANA"}}), right = addStudent({{"cliente", "ANA"}});
    Checklist w = OpenChecklist(db(), wrong, 1, 2025);
    w.pending[0] = true;
    SaveChecklist(db(), w);
    // wrong holds 2025 and 2024 and right holds only 2025. After the merge, right holds two rows:
    // its own 2025 row, kept by its code, and wrong's 2024 row. Wrong's 2025 row, pending flag and
    // all, is gone.
    OpenChecklist(db(), wrong, 2, 2024);
    const qint64 kept = OpenChecklist(db(), right, 3, 2025).CodDocumento;
    MergeDuplicateStudent(db(), wrong, right, true);
    EXPECT_EQ(count("documentos", "CodCli = :c", {{"c", right}}), 2);
    EXPECT_EQ(count("documentos", "CodCli = :c and AnoLetivo = 2025 and CodDocumento = :k", {{"c", right}, {"k", kept}}), 1);
    EXPECT_EQ(count("documentos", "CodCli = :c", {{"c", wrong}}), 0);
}

TEST_F(EnrolmentDocumentsTest, PendingListByClassAllClassesAndPageSplit) {
    const int a = addClass("1º ANO A", 2025), b = addClass("2º ANO B", 2025);
    // seriehistorico runs against the names (class A gets 2, class B gets 1), so the order checked
    // below follows that column and not the class name.
    db().exec("update cadturmas set grauhistorico = 1, seriehistorico = :s where codturmas = :t", {{"s", 2}, {"t", a}});
    db().exec("update cadturmas set grauhistorico = 1, seriehistorico = :s where codturmas = :t", {{"s", 1}, {"t", b}});
    const qint64 bia = pending("BIA", a, {0, 5});
    pending("ANA", a, {});  // nothing missing: never printed
    pending("CAIO", b, {3});
    pending("DORA", b, {1}, 2024);  // another year

    // No checklist exists for 2023, so the list is empty. For 2025, ANA (no flag set) and DORA
    // (year 2024) drop out, leaving CAIO and then BIA.
    EXPECT_TRUE(PendingDocumentRows(db(), 2023, {}).isEmpty());
    const QList<db::Row> all = PendingDocumentRows(db(), 2025, {});
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].value("cliente").toString(), "CAIO");  // class B comes first by year of study
    const print::TextPage page = PendingDocumentsPage(all, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 5)), {});
    const QStringList lines = page.pageText(0);
    EXPECT_EQ(lines[0], "RELATORIO DE DOCUMENTOS PENDENTES");
    EXPECT_EQ(lines[1], "DATA DO RELATORIO: 10/03/2025 09:05:00");
    EXPECT_EQ(lines[2], "USUARIO..........: SECRETARIA");
    EXPECT_EQ(lines[3], "TURMA............: TODAS");
    EXPECT_EQ(lines[5], "2º ANO B");
    // The student code is padded with zeros to five digits and followed by four spaces and the
    // name, e.g. code 7 gives "00007    CAIO".
    EXPECT_TRUE(lines[7].startsWith(QString("%1    CAIO").arg(all[0].value("codcli").toLongLong(), 5, 10, QChar('0'))));
    // Each student has two flag lines starting two lines below the name, each line holding three
    // texts; the second text on a line starts at column 25.
    const auto flags = page.textsAt(0, 9);
    ASSERT_EQ(flags.size(), 3);
    EXPECT_EQ(flags[0].text, "REGISTRO...............: N");
    EXPECT_EQ(flags[1].text, "COMPROVANTE DE ENDERECO: S");
    EXPECT_EQ(flags[1].column, 25);
    EXPECT_EQ(page.textsAt(0, 10)[2].text, "DOCUMENTOS RESPONSAVEL.: N");
    EXPECT_EQ(lines[11], "1º ANO A");
    EXPECT_TRUE(lines[13].contains("BIA"));
    EXPECT_EQ(page.textsAt(0, 16)[2].text, "DOCUMENTOS RESPONSAVEL.: S");

    const QList<db::Row> onlyA = PendingDocumentRows(db(), 2025, a);
    ASSERT_EQ(onlyA.size(), 1);
    EXPECT_EQ(onlyA[0].value("codcli").toLongLong(), bia);
    EXPECT_EQ(PendingDocumentsPage(onlyA, "X", {}, "1º ANO A").pageText(0)[3], "TURMA............: 1º ANO A");

    // After one block of class A, class B's blocks start at line 14, four lines apart: the fourteenth
    // starts on line 66 and goes on at line 6 of the next page, under the header.
    QList<db::Row> many{all[1]};
    // Rows print in the order given, so BIA's class A block comes first and the fourteen copies of
    // CAIO follow under a single class B heading. Indexes are 0-based: the first CAIO name is at
    // 13 and the fourteenth at 13 + 13 × 4 = 65. Its two flag lines move to indexes 5 and 6 of
    // page two, right after the repeated header, with no class heading repeated.
    for (int i = 0; i < 14; ++i) many << all[0];
    const print::TextPage split = PendingDocumentsPage(many, "X", {}, {});
    ASSERT_EQ(split.pageCount(), 2);
    EXPECT_TRUE(split.pageText(0)[65].contains("CAIO"));
    EXPECT_TRUE(split.pageText(1)[0].startsWith("RELATORIO"));
    EXPECT_TRUE(split.pageText(1)[5].startsWith("REGISTRO"));
    EXPECT_TRUE(split.pageText(1)[6].startsWith("TRANSFER"));
}

TEST_F(EnrolmentDocumentsTest, StatusIsMirroredIntoTheGradeRowsForTheFourFinalWords) {
    const struct {
        const char* status;
        const char* situation;  // nullptr: grade rows untouched
    } cases[] = {{"Aprovado", "APROVADO"},   {"Cancelado", nullptr},        {"Cursando", nullptr},
                 {"Desistente", "DESISTENTE"}, {"Remanejado", nullptr},     {"Reprovado", "REPROVADO"},
                 {"Trancado", nullptr},       {"Transferido", "TRANSFERIDO"}};
    // The table covers all eight words EnrolmentStatusWords returns; four of them are final and
    // mirrored into notas.
    ASSERT_EQ(EnrolmentStatusWords().size(), 8);
    const int turma = addClass("3º ANO", 2024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        db().exec("delete from notas");
        const int m = addEnrolment(addStudent(), turma, 2024);
        // Two grade rows of m, one with a null SituacaoOrig and one already holding RECUPERACAO,
        // plus one row of another enrolment (m + 1000) that must stay untouched.
        db().exec("insert into notas (codmatricula, situacao, SituacaoOrig) values (:m, 'APROVADO', null), "
                  "(:m, 'REPROVADO', 'RECUPERACAO'), (:o, 'APROVADO', null)",
                  {{"m", m}, {"o", m + 1000}});
        ASSERT_TRUE(ChangeEnrolmentStatus(db(), m, c.status));
        EXPECT_EQ(db().scalar("select status from cadmatricula where codmatricula = :m", {{"m", m}}).toString(), c.status);
        const QString expected = c.situation ? c.situation : "";
        // For a final word both rows of m take it; the row whose SituacaoOrig was null gets its
        // old situacao, APROVADO, copied there, and RECUPERACAO is kept. Other words leave notas
        // as inserted, which the count of 0 on the empty string checks.
        EXPECT_EQ(count("notas", "codmatricula = :m and situacao = :s", {{"m", m}, {"s", expected}}), c.situation ? 2 : 0);
        EXPECT_EQ(count("notas", "SituacaoOrig = 'APROVADO'"), c.situation ? 1 : 0);
        EXPECT_EQ(count("notas", "SituacaoOrig = 'RECUPERACAO'"), 1);
        EXPECT_EQ(count("notas", "codmatricula = :o and situacao = 'APROVADO' and SituacaoOrig is null", {{"o", m + 1000}}), 1);
    }
    // A later final status overwrites the situation only; the first computed one stays.
    const int m = addEnrolment(addStudent(), turma, 2024);
    db().exec("insert into notas (codmatricula, situacao) values (:m, 'RECUPERACAO')", {{"m", m}});
    // Transferido first copies RECUPERACAO into SituacaoOrig; Aprovado then only replaces
    // situacao.
    ChangeEnrolmentStatus(db(), m, "Transferido");
    ChangeEnrolmentStatus(db(), m, "Aprovado");
    const auto row = db().first("select situacao, SituacaoOrig from notas where codmatricula = :m", {{"m", m}});
    EXPECT_EQ(row->value("situacao").toString(), "APROVADO");
    EXPECT_EQ(row->value("SituacaoOrig").toString(), "RECUPERACAO");
    // An enrolment code with no row makes ChangeEnrolmentStatus return false.
    EXPECT_FALSE(ChangeEnrolmentStatus(db(), 999999, "Aprovado"));
}

TEST_F(EnrolmentDocumentsTest, SmsSheetHasTheMobilesAndMarksLandlines) {
    const int turma = addClass("1º ANO A", 2025);
    const struct {
        const char* name;
        const char* mobile;
        const char* digits;
        bool landline;
    } cases[] = {{"ANA", "(98)99876-5432", "98998765432", false},
                 {"BRUNO", "(98)3222-1111", "9832221111", true},
                 {"CAIO", "", "00000000000", true}};
    for (const auto& c : cases)
        addEnrolment(addStudent({{"cliente", c.name}, {"reponsavel", "RESP"}, {"resp_celular", c.mobile}}), turma, 2025);
    // DORA's Remanejado enrolment is left out of every sheet, and EVA's 2024 one shows only when
    // no year is given. That gives 3 + 1 = 4 rows for {} and 3 rows for 2025, so the last row is
    // 4, after the header on row 1.
    addEnrolment(addStudent({{"cliente", "DORA"}}), turma, 2025, "Remanejado");
    addEnrolment(addStudent({{"cliente", "EVA"}}), turma, 2024);
    EXPECT_TRUE(SmsRows(db(), 2023).isEmpty());
    EXPECT_EQ(SmsRows(db(), {}).size(), 4);
    print::Spreadsheet book = SmsSheet(SmsRows(db(), 2025));
    const auto& cells = book.sheet(0).cells();
    EXPECT_EQ(cells[1][4].cell.text(), "CELULAR");
    EXPECT_EQ(cells[1][1].style.font, "Verdana");
    EXPECT_EQ(cells[1][1].style.flags, print::Bold | print::Italic);
    EXPECT_EQ(cells[1][1].style.colour, QColor(Qt::yellow));
    EXPECT_EQ(cells[1][1].style.background, QColor(Qt::black));
    EXPECT_EQ(book.sheet(0).columnWidths().value(2), 42);
    ASSERT_EQ(book.sheet(0).lastRow(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cells[i + 2][2].cell.text(), cases[i].name);
        EXPECT_EQ(cells[i + 2][4].cell.text(), cases[i].digits);
        // Digits keep only the numbers of the mask. A 10-digit number and an empty one (eleven
        // zeros) both get FIXO in column 5, which mobile rows lack altogether.
        EXPECT_EQ(cells[i + 2].contains(5) && cells[i + 2][5].cell.text() == "FIXO", cases[i].landline);
    }
}

TEST_F(EnrolmentDocumentsTest, ContractTermsAndRequestAreFilledFromTheEnrolment) {
    const db::Row company{{"fantasia", "COLÉGIO MONTE VERDE"}, {"cnpj", "45.781.236/0001-40"}, {"endereco", "RUA A, 10"},
                          {"bairro", "CENTRO"}, {"cidade", "CAMPINAS"}, {"uf", "SP"}, {"razaosocial", "MONTE VERDE LTDA"},
                          {"socio1", "JOANA"}};
    const db::Row student{{"cliente", "ANA"}, {"dtnascimento", QDate(2015, 5, 31)}, {"pai", "PEDRO"}, {"mae", "MARIA"},
                          {"reponsavel", "MARIA"}, {"resp_nacionalidade", "BRASILEIRA"}, {"resp_estcivil", "CASADO(A)"},
                          {"resp_profissao", "PROFESSORA"}, {"resp_rg", "123"}, {"orgexp", "SSP"},
                          {"resp_cpf", "101.606.766-65"}, {"resp_end", "RUA B, 5"}, {"resp_bairro", "VILA"},
                          {"resp_cidade", "CAMPINAS"}, {"resp_uf", "SP"}, {"resp_cep", "13.050-650"}, {"rg", "LIVRO A-80"}};
    const db::Row schoolClass{{"turma", "1º ANO A"}, {"turno", "Vespertino"}};
    const auto parameters =
        ContractParameters(student, schoolClass, 2025, Money::parse("850,00"), Money::parse("800,00"));
    EXPECT_EQ(parameters.value("VLPARCELA"), "R$ 850,00");
    EXPECT_EQ(parameters.value("VLDESCONTO"), "R$ 800,00");
    EXPECT_EQ(parameters.value("DtNasc"), "31/05/2015");
    EXPECT_EQ(parameters.value("Serie"), "1º ANO A");
    const QString contract = EnrolmentContract(company, parameters, DefaultContractClauses()).dumpText();
    EXPECT_TRUE(contract.contains("CONTRATO DE PRESTAÇÃO DE SERVIÇOS EDUCACIONAIS PARA 2025"));
    EXPECT_TRUE(contract.contains("CNPJ: 45.781.236/0001-40"));
    EXPECT_TRUE(contract.contains("RUA A, 10, CENTRO, CAMPINAS-SP"));
    EXPECT_TRUE(contract.contains("R$ 850,00"));
    // No opening brace left in the text shows every placeholder in the default clauses was filled.
    EXPECT_FALSE(contract.contains("{"));

    // Only the first 170 characters are compared, so text after that point can change without
    // failing this check.
    EXPECT_EQ(ContractingParty(student).left(170),
              QString("CONTRATANTE: MARIA, BRASILEIRA,CASADO(A),PROFESSORA, portador do RG: 123 SSP e CPF: "
                      "101.606.766-65, residente e domiciliado(a) na RUA B, 5, Bairro VILA, CAMPINAS - SP, CEP: "
                      "13.050-650.  O presente").left(170));
    const QString terms = PedagogicalTerms(company, student, 2025).dumpText();
    EXPECT_TRUE(terms.contains("TERMOS PEDAGÓGICOS – ANO LETIVO DE 2025"));
    EXPECT_TRUE(terms.contains("ASSINATURA DO(A) GENITOR(A)"));
    EXPECT_TRUE(terms.contains("ASSINATURA DA ESCOLA"));

    const QString request = EnrolmentRequest(company, 321, student, schoolClass).dumpText();
    // The literals hold accented characters, so each is read as UTF-8 before the search.
    for (const char* text : {"REQUERIMENTO DE MATRÍCULA", "N° MATRÍCULA:", "REGISTRO: NOVO ( )   VELHO  (X)", "321",
                             "LIVRO A-80", "31/05/2015", "EM CASO DE EMERGÊNCIA AVISAR:", "101.606.766-65"})
        EXPECT_TRUE(request.contains(QString::fromUtf8(text))) << text;

    // The school's own clauses replace the default.
    QFile own(QDir(WorkFolder()).filePath("contrato_matricula.txt"));
    // A contrato_matricula.txt file in WorkFolder() takes the place of DefaultContractClauses(),
    // and MergeParameters fills {Aluno} with the student's name from the parameters.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("Cláusula da escola para {Aluno}.");
    own.close();
    EXPECT_EQ(MergeParameters(ContractClauses(), parameters), "Cláusula da escola para ANA.");
    own.remove();
    // Once the file is removed the default comes back, so ContractClauses reads the folder on each
    // call rather than keeping the first text it found.
    EXPECT_EQ(ContractClauses(), DefaultContractClauses());
}

}  // namespace
