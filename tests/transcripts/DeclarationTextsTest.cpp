/*
 * Checks the pure text builders of school declarations against exact expected strings: the bodies
 * of the nine kinds and the closing, the series and level words, the parsing of typed amounts and
 * years, and the discharge paragraph. seventhGrade builds one shared input, and each test copies
 * it and overrides only the fields it varies. The bodies are compared character for character, so
 * every doubled blank in the expected strings is part of the rule being tested.
 */
#include "transcripts/Declarations.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// Fifteen blanks that open every declaration body and the closing line.
const QString I(15, QLatin1Char(' '));

// SeriesText and LevelText are dereferenced, so this input depends on both returning a value for 7
// and 1. The body renders the series upper-cased with its trailing blank kept: "7º ano " becomes
// "7º ANO  do", with two blanks before the next word.
DeclarationInput seventhGrade() {
    DeclarationInput in;
    in.aluno = "JOÃO DA SILVA";
    in.pai = "JOSÉ DA SILVA";
    in.mae = "MARIA DA SILVA";
    in.anoletivo = "2025";
    in.serie = *SeriesText(7, "7A");
    in.nivel = *LevelText(1);
    in.seriehistorico = 7;
    in.codmatricula = 12;
    in.disciplinas = "MATEMÁTICA, FÍSICA";
    in.responsavel = "MARIA DA SILVA";
    in.cpf = "123.456.789-09";
    // 250075 cents is what the body writes as "R$ 2.500,75" followed by the amount in words.
    in.valor = Money::fromCents(250075);
    in.complemento = "Cursou o 6º ano em 2019.";
    return in;
}

// The table follows the kind constants, so a failing row is labelled by its kind number through
// the streamed c.kind.
TEST(DeclarationTexts, BodiesOfTheNineKindsCharacterForCharacter) {
    const QString who = "Declaramos para os devidos fins de direito que, JOÃO DA SILVA, filho(a) de JOSÉ DA SILVA e "
                        "MARIA DA SILVA";
    const QString tax = "Declaramos para os devidos fins de direito que, MARIA DA SILVA inscrito no CPF 123.456.789-09 "
                        "é responsável financeiro (a) por JOÃO DA SILVA, que cursou o 7º ANO ";
    // This tail follows the tax text, which ends in "7º ANO ". The fundamental kind also expects
    // "em  2025" with two blanks, and both must match exactly.
    const QString amount = " , com despesa anual de R$ 2.500,75 (dois mil e quinhentos reais e setenta e cinco centavos).";
    const struct {
        int kind;
        QString body;
    } cases[] = {
        {Estudante, I + who + ", está regularmente matriculado(a) no 7º ANO  do Ensino Fundamental nesta unidade "
                              "escolar, no ano letivo de 2025 e tem frequentado regularmente."},
        {Aprovacao, I + who + ", concluiu com êxito, o 7º ANO  do Ensino Fundamental nesta unidade escolar, no ano "
                              "letivo de 2025. "},
        {Reprovacao, I + who + ", cursou o 7º ANO  do Ensino Fundamental nesta unidade escolar, no ano letivo de 2025 "
                               "e não obteve aprovação nas seguintes disciplinas: MATEMÁTICA, FÍSICA."},
        {Transferencia, I + who + ", solicitou, nesta data, transferência para outra unidade escolar com direito a "
                                  "matricular-se no 7º ANO ."},
        {ImpostoInfantil, I + tax + " da Educação Infantil em 2025" + amount},
        {ImpostoFundamental, I + tax + " do Ensino Fundamental em  2025" + amount},
        {ImpostoMedio, I + tax + " do Ensino Médio em 2025" + amount},
        {Quitacao, I + who + ", encontra-se quite com a nossa tesouraria."},
        {ExAluno, I + who + ". Cursou o 6º ano em 2019."},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclarationBody(c.kind, seventhGrade()), c.body) << c.kind;
    EXPECT_EQ(DeclarationClosing(), I + "Por ser verdade, firmo o presente documento.");
}

// A series of 0 uses the class name instead of "Nº ANO". With level 0 no "do Ensino ..." phrase is
// added, so "INFANTIL III nesta" has a single blank.
TEST(DeclarationTexts, InfantilClassNameAndNoLevel) {
    DeclarationInput in = seventhGrade();
    in.serie = *SeriesText(0, "Infantil III");
    in.nivel = *LevelText(0);
    in.seriehistorico = 0;
    const QString who = I + "Declaramos para os devidos fins de direito que, JOÃO DA SILVA, filho(a) de JOSÉ DA SILVA e "
                            "MARIA DA SILVA";
    EXPECT_EQ(DeclarationBody(Estudante, in), who + ", está regularmente matriculado(a) no INFANTIL III nesta unidade "
                                                     "escolar, no ano letivo de 2025 e tem frequentado regularmente.");
    EXPECT_EQ(DeclarationBody(Aprovacao, in),
              who + ", concluiu com êxito, o INFANTIL III nesta unidade escolar, no ano letivo de 2025. ");
    EXPECT_EQ(DeclarationBody(Reprovacao, in), who + ", cursou o INFANTIL III nesta unidade escolar, no ano letivo de "
                                                     "2025 e não obteve aprovação nas seguintes disciplinas: "
                                                     "MATEMÁTICA, FÍSICA.");
}

// Only 0 to 9 are accepted. 1 to 9 give "Nº ano " with a trailing blank, 0 returns the class name
// as typed, and 10 gives an empty optional. Level 2 is "médio" and 3 is refused.
TEST(DeclarationTexts, SeriesAndLevelWords) {
    EXPECT_EQ(SeriesText(1, "x"), QString("1º ano "));
    EXPECT_EQ(SeriesText(9, "x"), QString("9º ano "));
    EXPECT_EQ(SeriesText(0, "MATERNAL"), QString("MATERNAL"));
    EXPECT_FALSE(SeriesText(10, "x"));
    EXPECT_EQ(LevelText(2), QString("médio"));
    EXPECT_FALSE(LevelText(3));
}

// Amounts use dots between thousands and a comma before at most two decimals. Blank is zero, and
// one decimal digit means tens of cents ("1.234.567,8" is 123456780). A dot as decimal mark, a
// four-digit group or three decimals are refused.
TEST(DeclarationTexts, AmountsAndRefusals) {
    const struct {
        QString typed;
        std::optional<qint64> cents;
    } cases[] = {
        {"2.500,75", 250075}, {"0,00", 0},          {"", 0},           {"1.234.567,8", 123456780},
        {"2500.75", {}},      {"2.5000,00", {}},    {"abc", {}},       {"12,345", {}},
    };
    for (const auto& c : cases) {
        const auto amount = ParseDeclarationAmount(c.typed);
        // ASSERT rather than EXPECT, so *c.cents is only read when both sides hold a value.
        ASSERT_EQ(amount.has_value(), c.cents.has_value()) << c.typed.toStdString();
        if (amount) EXPECT_EQ(amount->cents(), *c.cents) << c.typed.toStdString();
    }
}

// A blank box gives the year of the date passed. Surrounding blanks are trimmed, and anything
// other than exactly four digits is refused, including a sign or a letter among the digits.
TEST(DeclarationTexts, YearOfTheBox) {
    const QDate today(2026, 3, 5);
    EXPECT_EQ(DeclarationYear("", today), 2026);
    EXPECT_EQ(DeclarationYear(" 2025 ", today), 2025);
    for (const char* bad : {"25", "20255", "2o25", "-202"}) EXPECT_FALSE(DeclarationYear(bad, today)) << bad;
}

// The serie is set directly here, bypassing SeriesText. The output trims the company name ("o
// ESCOLA DEMO,"), lower-cases the nationality, and the expected text keeps every missing or
// doubled blank around the commas exactly.
TEST(DeclarationTexts, DischargeParagraph) {
    DeclarationInput in = seventhGrade();
    in.serie = "7º ano ";
    DeclarationCompany company;
    company.fantasia = "ESCOLA DEMO ";
    company.cnpj = "12.345.678/0001-90";
    company.endereco = "RUA DO SOL";
    company.numero = "10";
    const DischargeParty party{"BRASILEIRA", "casada", "1234567", "111.222.333-44", "Rua A, 1"};
    EXPECT_EQ(DischargeText(in, party, company, 2025).toStdString(),
              "Declaramos para os devidos fins de quitação que o ESCOLA DEMO, inscrito no CNPJ sob o nº "
              "12.345.678/0001-90, situado a RUA DO SOL, 10, por seu representante legal, em cumprimento ao disposto "
              "na Lei 12.007/09,DECLARA A QUITAÇÃO da anuidade escolar referente ao ano de 2025 , nos termos do "
              "Contrato de Prestação de Serviços Educacionais celebrado com o Sr.(a), MARIA DA SILVA, brasileira, "
              "casada, portador (a) da carteira de identidade: 1234567,inscrito (a) no CPF sob o nº: 111.222.333-44, "
              "residente na Rua A, 1,responsável pelo aluno(a),JOÃO DA SILVA O(A) aluno(a) cursou no ano letivo de "
              "2025 o(a) 7º ano  do Ensino fundamental ,neste estabelecimento de ensino.");
}

}  // namespace
