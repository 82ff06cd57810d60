/*
 * Tests the rules that turn a student's grade rows into a printable record, and the window that
 * shows and prints it. The rule tests build RecordGradeRow lists with RecordRowMaker, pass them to
 * BuildStudentRecord, and check the keyed field maps (fundamental, medio), the period lines and
 * the screen groups. The window test seeds a shared database with one student's grades from three
 * classes. It then drives the student picker, the record window and both print buttons, and reads
 * the reports through a capturing print sink.
 */
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/SharedDatabaseTest.h"
#include "transcripts/record/RecordLayouts.h"
#include "transcripts/record/StudentRecord.h"
#include "transcripts/record/TfrmFichaIndividual.h"
#include "ui/ScriptedDialogs.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// Type names that sort disciplines: the slot tests rely on kBase disciplines taking their slots
// before any kOther ones.
const QString kBase = QStringLiteral("Base Nacional Comum");
const QString kOther = QStringLiteral("Parte Diversificada");

// A null text means the grade is absent (nullopt); any other text goes through Fixed4::parse, so
// "5.25" keeps its two decimals until formatting.
std::optional<Fixed4> RecG(const char* text) {
    if (!text) return std::nullopt;
    return Fixed4::parse(QString::fromLatin1(text));
}

// Numbers codnota from 1 upward, so rows in one list never share a key; cargaNull is always false
// and the hour load defaults to 800.
struct RecordRowMaker {
    int next = 1;
    RecordGradeRow operator()(int serie, int grau, int year, int disc, const QString& name, const QString& tipo,
                              int ordem, std::array<const char*, 4> m, const char* media, const char* rec,
                              const char* situacao, int carga = 800) {
        RecordGradeRow r;
        r.codnota = next++;
        r.seriehistorico = serie;
        r.grauhistorico = grau;
        r.codperiodo = year;
        r.coddisciplinah = disc;
        r.disciplinah = name;
        r.tipo = tipo;
        r.ordem = ordem;
        for (int k = 0; k < 4; ++k) r.m[k] = RecG(m[k]);
        r.media = RecG(media);
        r.recuperacao = RecG(rec);
        r.situacao = QString::fromUtf8(situacao);
        r.cargaHoraria = carga;
        r.cargaNull = false;
        return r;
    }
};

// Letter case and a leading blank are ignored, and RECUPERACAO with or without accents both give
// RC; an unknown word or an empty one gives an empty code.
TEST(StudentRecordRules, SituationCodes) {
    const struct {
        const char* word;
        const char* code;
    } cases[] = {{"APROVADO", "AP"},    {"desistente", "DS"},      {"RECUPERACAO", "RC"}, {"RECUPERAÇÃO", "RC"},
                 {" REPROVADO", "RP"},  {"TRANSFERIDO", "TR"},    {"AVALIAÇÃO FINAL", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(RecordSituationCode(QString::fromUtf8(c.word)), c.code) << c.word;
}

// Two MATEMÁTICA rows of one year are averaged per column: bimester 1 is (6+8)/2 = 7,0, bimester 4
// is (6+8.5)/2 = 7.25, shown as 7,3 at one decimal, and the annual mark is (6+8)/2 = 7,0.
TEST(StudentRecordRules, GroupsSlotsYearsAndAverages) {
    RecordRowMaker row;
    const QString port = QString::fromUtf8("LÍNGUA PORTUGUESA");
    QList<RecordGradeRow> rows{
        // 1º ano: two class disciplines feed MATEMÁTICA; ARTE is of another type, in recovery.
        row(1, 1, 2019, 1, port, kBase, 1, {"7", "8", "9", "10"}, "8.5", nullptr, "APROVADO"),
        row(1, 1, 2019, 2, QString::fromUtf8("MATEMÁTICA"), kBase, 2, {"6", "6", "6", "6"}, "6", "0", "APROVADO"),
        row(1, 1, 2019, 2, QString::fromUtf8("MATEMÁTICA"), kBase, 2, {"8", "8", "8", "8.5"}, "8", "0", "REPROVADO"),
        row(1, 1, 2019, 3, "ARTE", kOther, 1, {"5", "5", "5", "5"}, "5", "5.25", "RECUPERAÇÃO"),
        // 7º ano failed in 2023, passed in 2024: the later one shows.
        row(7, 1, 2023, 1, port, kBase, 1, {"3", "3", "3", "3"}, "3", "2", "REPROVADO", 800),
        row(7, 1, 2024, 1, port, kBase, 1, {"9", "9", "9", "9"}, "9", nullptr, "APROVADO", 840),
        // Médio, 2º ano.
        row(2, 2, 2027, 4, QString::fromUtf8("FÍSICA"), kBase, 1, {"7", "7", "7", "7"}, "7", nullptr, "TRANSFERIDO", 1000),
    };
    // The second argument is the decimal setting: 1 formats with one decimal and a comma, so
    // recovery 5.25 becomes 5,3.
    const StudentRecord r = BuildStudentRecord(rows, 1);
    const auto& f = r.fundamental;
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"1S4SD1", "LÍNGUA PORTUGUESA"}, {"1S4SD2", "MATEMÁTICA"}, {"1S4SD9", "ARTE"},
        {"1S1GN1_1", "7,0"},  {"1S1GN4_1", "10,0"}, {"1S1GNA_1", "8,5"},  {"1S1GSIT_1", "AP"},
        {"1S1GN1_2", "7,0"},  {"1S1GN4_2", "7,3"},  {"1S1GNA_2", "7,0"},  {"1S1GSIT_2", "AP"},  // lowest key's word
        {"1S1GRC_9", "5,3"},  {"1S1GSIT_9", "RC"},  {"anoloetivo1", "ANO: 2019"}, {"cargaHoraria1", "800"},
        {"5S9SD1", "LÍNGUA PORTUGUESA"}, {"7S1GNA_1", "9,0"}, {"anoloetivo7", "ANO: 2024"}, {"cargaHoraria7", "840"},
    };
    // The 7º ano keys come from the 2024 row only: annual mark 9,0, load 840, year 2024.
    for (const auto& e : expected) EXPECT_EQ(f.value(e.name), QString::fromUtf8(e.value)) << e.name;
    EXPECT_FALSE(f.contains("1S1GRC_1"));  // no recovery
    EXPECT_FALSE(f.contains("7S1GRC_1"));  // the failed year's recovery is not shown
    EXPECT_FALSE(f.contains("anoloetivo2"));
    EXPECT_EQ(r.medio.value("1A3AD1"), QString::fromUtf8("FÍSICA"));
    EXPECT_EQ(r.medio.value("2A2GSIT_1"), "TR");
    EXPECT_EQ(r.medio.value("anoloetivo2"), "ANO: 2027");
    // One line per year shown, in this order; 2023 has no line because its failed attempt is
    // replaced by 2024.
    EXPECT_EQ(r.periodo, (QStringList{"2019 - 1º FUNDAMENTAL", "2024 - 7º FUNDAMENTAL", QString::fromUtf8("2027 - 2º MÉDIO")}));
    // Screen cells follow the list order.
    ASSERT_EQ(r.groups[0].disciplines.size(), 3);
    // The third cell of the first year belongs to ARTE, the third discipline in list order; it
    // holds the recovery 5,3.
    EXPECT_EQ(r.groups[0].years[0].cells[2].rec, "5,3");
    // The 2º ano of the first years has no rows, so its year entry keeps codperiodo 0.
    EXPECT_EQ(r.groups[0].years[1].codperiodo, 0);
    // Two decimals for any other setting.
    EXPECT_EQ(BuildStudentRecord(rows, 2).fundamental.value("1S1GNA_1"), "8,50");
    EXPECT_EQ(BuildStudentRecord(rows, 0).fundamental.value("1S1GRC_9"), "5,25");

    // A first bimester of zero keeps a discipline out of that year, and out of the list when always so.
    QList<RecordGradeRow> zero{row(3, 1, 2021, 5, "INGLÊS", kOther, 1, {"0", "8", "8", "8"}, "8", nullptr, "APROVADO")};
    // The only row has a first bimester of 0, so the record has no discipline and no period line.
    const StudentRecord z = BuildStudentRecord(zero, 1);
    EXPECT_TRUE(z.groups[0].disciplines.isEmpty());
    EXPECT_TRUE(z.periodo.isEmpty());
}

// Twelve common-base disciplines take slots 1..12, so ARTE follows at 13 rather than at a fixed
// start for other types. In the first years, OUTRA 6 lands at slot 14, past the 13-row table. It
// stays in the discipline list but is named in leftOut and gets no field.
TEST(StudentRecordRules, SlotsNeverCollideAndOverflowIsNamed) {
    RecordRowMaker row;
    QList<RecordGradeRow> rows;
    // Last years: twelve of the common base reach past slot 11, where the other types would start.
    for (int i = 1; i <= 12; ++i)
        rows << row(6, 1, 2022, i, QStringLiteral("BASE %1").arg(i, 2, 10, QLatin1Char('0')), kBase, i,
                    {"7", "7", "7", "7"}, "7", nullptr, "APROVADO");
    rows << row(6, 1, 2022, 50, "ARTE", kOther, 1, {"7", "7", "7", "7"}, "7", nullptr, "APROVADO");
    // First years: two of the base and six others: slots 9..14, the table has 13 rows.
    for (int i = 1; i <= 2; ++i)
        rows << row(2, 1, 2018, 100 + i, QStringLiteral("B%1").arg(i), kBase, i, {"7", "7", "7", "7"}, "7", nullptr, "AP");
    for (int i = 1; i <= 6; ++i)
        rows << row(2, 1, 2018, 200 + i, QStringLiteral("OUTRA %1").arg(i), kOther, i, {"7", "7", "7", "7"}, "7",
                    nullptr, "AP");
    const StudentRecord r = BuildStudentRecord(rows, 1);
    // Group 1 holds the last years (the 6ª série rows of 2022); group 0 holds the first years (the
    // 2018 rows).
    const auto& last = r.groups[1].disciplines;
    ASSERT_EQ(last.size(), 13);
    EXPECT_EQ(last[11].slot, 12);
    EXPECT_EQ(last[12].disciplinah, "ARTE");
    EXPECT_EQ(last[12].slot, 13);
    EXPECT_EQ(r.fundamental.value("5S9SD13"), "ARTE");
    EXPECT_EQ(r.fundamental.value("5S9SD12"), "BASE 12");
    EXPECT_EQ(r.groups[0].disciplines.last().slot, 14);
    EXPECT_EQ(r.groups[0].leftOut, QStringList{"OUTRA 6"});
    EXPECT_FALSE(r.fundamental.contains("1S4SD14"));
    EXPECT_EQ(r.fundamental.value("1S4SD13"), "OUTRA 5");
}

// Seeds one history discipline, MATEMÁTICA, linked through caddisciplina, plus three classes
// graded for ANA: 8ª fundamental failed in 2023, 8ª passed in 2024 with a load of 840, and 1º
// médio in 2025 with a load of 1000. BRUNO exists only so that the picker holds two students.
// QtDigNotas = 1 sets one decimal.
class StudentRecordWindowTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadturmas", "notas", "caddisciplina", "caddisciplinahistorico"});
        db().exec("update cadparametos set QtDigNotas = 1, parecer = '77/2015', validadeparecer = '2030-12-31'");
        db().exec("update cadempresa set fantasia = 'COLÉGIO DEMO', cidade = 'OLINDA'");
        codcli = db().exec("insert into cadcliente (cliente, mae, pai, naturalidade, nacionalidade, dtnascimento) "
                           "values ('ANA LIMA', 'MARIA LIMA', 'JOSÉ LIMA', 'OLINDA', 'BRASILEIRA', '2010-03-07')")
                     .lastInsertId()
                     .toInt();
        db().exec("insert into cadcliente (cliente) values ('BRUNO')");
        const int h = db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values "
                                "('MATEMÁTICA', 'Base Nacional Comum', 1)")
                          .lastInsertId()
                          .toInt();
        const int d = db().exec("insert into caddisciplina (disciplina, coddisciplinah) values ('MAT', :h)", {{"h", h}})
                          .lastInsertId()
                          .toInt();
        // Inserts a class with the given série, grau and load, and returns its new id so that
        // grade() can link to it.
        const auto cls = [&](int serie, int grau, int carga) {
            return db().exec("insert into cadturmas (turma, seriehistorico, grauhistorico, cargaHoraria) values "
                             "('T', :s, :g, :c)",
                             {{"s", serie}, {"g", grau}, {"c", carga}})
                .lastInsertId()
                .toInt();
        };
        // Writes the same mark into all four bimesters and into the media, so every average of
        // that row equals m.
        const auto grade = [&](int turma, int year, const char* m, const char* situacao) {
            db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, media, situacao) "
                      "values (:c, :d, :t, :y, :m, :m, :m, :m, :m, :s)",
                      {{"c", codcli}, {"d", d}, {"t", turma}, {"y", year}, {"m", m}, {"s", situacao}});
        };
        grade(cls(8, 1, 800), 2023, "4", "REPROVADO");
        grade(cls(8, 1, 840), 2024, "7.5", "APROVADO");
        grade(cls(1, 2, 1000), 2025, "9", "APROVADO");
    }
    int codcli = 0;
};

TEST_F(StudentRecordWindowTest, PickerRecordAndBothPrints) {
    // The picker lists both students until the filter "ANA" leaves one; that student's row then
    // opens the record window.
    TfrmFIndividual picker;
    EXPECT_EQ(picker.studentCount(), 2);
    picker.setFilter("ANA");
    ASSERT_EQ(picker.studentCount(), 1);
    picker.setCurrentStudent(0);
    const db::Row student = picker.currentStudent();
    ASSERT_EQ(student.value("codcli").toInt(), codcli);

    // Counts any dialog the window raises; the refresh and grid checks below expect none.
    ui::ScriptedDialogs dialogs;
    TfrmFichaIndividual w(student);
    w.show();
    EXPECT_EQ(w.periodo(), QString::fromUtf8("2024 - 8º FUNDAMENTAL\n2025 - 1º MÉDIO"));
    w.btnAtualizarClick();  // a second refresh does not repeat the lines
    EXPECT_EQ(w.periodo(), QString::fromUtf8("2024 - 8º FUNDAMENTAL\n2025 - 1º MÉDIO"));
    // The 8ª grid has one row, from 2024 only: column 5 holds the annual mark 7,5 and column 7 the
    // code AP.
    QTableWidget* eighth = w.yearGrid(RecordGroup::LastYears, 8);
    ASSERT_NE(eighth, nullptr);
    ASSERT_EQ(eighth->rowCount(), 1);
    EXPECT_EQ(eighth->item(0, 5)->text(), "7,5");
    EXPECT_EQ(eighth->item(0, 7)->text(), "AP");
    EXPECT_EQ(w.disciplineGrid(RecordGroup::Medio)->item(0, 0)->text(), QString::fromUtf8("MATEMÁTICA"));
    EXPECT_EQ(dialogs.count(), 0);

    // The sink keeps the last printed report, so each print below is read right after its button.
    print::CapturePrintSink capture;
    ASSERT_TRUE(w.btnImprimirClick());
    const print::PageReport* fundamental = capture.lastAs<print::PageReport>();
    ASSERT_NE(fundamental, nullptr);
    EXPECT_EQ(fundamental->pageCount(), 1);
    EXPECT_EQ(fundamental->pageLayout(0).orientation(), QPageLayout::Landscape);
    const QString dump = capture.lastText();
    // The text dump shows each field value followed by its key in braces, so these lines check
    // both the layout text and the values bound to the fundamental keys.
    for (const char* piece :
         {"SECRETARIA DE ESTADO DA EDUCAÇÃO BÁSICA", "COLÉGIO DEMO {nomeEscola}", "Unidade Escolar:",
          "OLINDA {municipio}", "77/2015 {parecer}", "31/12/2030 {validade}", "ANA LIMA {aluno}", "MARIA LIMA {mae}",
          "JOSÉ LIMA {pai}", "07/03/2010 {nascimento}", "BRASILEIRA {nacionalidade}", "1ª SÉRIE", "9ª SÉRIE",
          "ATIVIDADES", "ÁREA DE ESTUDO", "MATEMÁTICA {5S9SD1}", "7,5 {8S1GNA_1}", "AP {8S1GSIT_1}",
          "840 {cargaHoraria8}", "ANO: 2024 {anoloetivo8}", "CARGA HORÁRIA TOTAL", "MAPA CURRICULAR - LEI 9394/96",
          "LEGENDA", "= Nota Anual", "CONCEITO FINAL", "8ª Série", "OBS.: Em caso de Reprovação serão utilizados "
          "Fichas Suplementares", "Secretário Reg. Nº", "Diretor Reg Nº"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(piece))) << piece << "\n" << dump.toStdString();
    // The 2023 mark 4 would print as 4,0; its absence shows that the failed attempt is left out.
    EXPECT_FALSE(dump.contains("4,0"));  // the failed attempt

    // The médio print uses its own keys and year labels, for example 1A2GNA_1 for the 2025 mark
    // 9,0.
    ASSERT_TRUE(w.imprimirMedioClick());
    const QString medio = capture.lastText();
    for (const char* piece : {"1ª ANO", "3ª ANO", "MATEMÁTICA {1A3AD1}", "9,0 {1A2GNA_1}", "1000 {cargaHoraria1}",
                              "ANO: 2025 {anoloetivo1}", "1ª Ano", "ANA LIMA {aluno}"})
        EXPECT_TRUE(medio.contains(QString::fromUtf8(piece))) << piece << "\n" << medio.toStdString();
    // No fundamental discipline key appears in the médio report.
    EXPECT_FALSE(medio.contains("5S9SD"));
}

}  // namespace
