#pragma once

#include "core/Money.h"
#include "print/PageReport.h"

#include <QDate>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::transcripts {

// The kinds of declaration, in the order of the window's "Tipo:" choice.
enum DeclarationKind {
    Estudante = 0,
    Aprovacao = 1,
    Reprovacao = 2,
    Transferencia = 3,
    ImpostoInfantil = 4,
    ImpostoFundamental = 5,
    ImpostoMedio = 6,
    Quitacao = 7,
    ExAluno = 8,
};
inline constexpr int kDeclarationKinds = 9;
QString DeclarationCaption(int kind);
// The three income-tax kinds, the only ones that read the amount.
bool IsTaxKind(int kind);

// The series text of the panel: the class name for year of study 0, "1º ano " .. "9º ano " (with
// its trailing blank) for 1..9; nullopt for any other value (the box keeps what it had).
std::optional<QString> SeriesText(int seriehistorico, const QString& turma);
// "infantil", "fundamental", "médio" for grau 0, 1, 2; nullopt otherwise.
std::optional<QString> LevelText(int grauhistorico);

// What the panel holds when "Imprimir" is pressed.
struct DeclarationInput {
    QString aluno, pai, mae, anoletivo;
    QString serie;  // the panel's series text, as typed ("7º ano ")
    QString nivel;  // the panel's level text ("fundamental")
    int seriehistorico = 0;
    int codmatricula = 0;
    QString disciplinas;
    QString responsavel, cpf;
    Money valor;
    QString complemento;
};

// The body paragraph of a declaration, opened by 15 blanks, exactly as the layout prints it.
QString DeclarationBody(int kind, const DeclarationInput& in);
// "Por ser verdade, firmo o presente documento." opened by 15 blanks.
QString DeclarationClosing();

// The amount box of the tax kinds: "2.500,75" -> 2500,75; nullopt when the text is not an amount
// in Brazilian form ("2500.75", letters). Blank reads as zero.
std::optional<Money> ParseDeclarationAmount(const QString& text);

// The school year of the window: the box's text, or the current year when it is blank; nullopt
// when it is anything but four digits.
std::optional<int> DeclarationYear(const QString& text, const QDate& today);

// What the header and the footer print of the establishment.
struct DeclarationCompany {
    QString fantasia, mensagem, endereco, numero, bairro, cidade, uf, telefone, telefone2, cnpj, cep;
    QImage logo;
};

// One of the nine declarations on A4 portrait.
std::unique_ptr<print::PageReport> DeclarationLayout(int kind, const DeclarationInput& in,
                                                     const DeclarationCompany& company, const QDate& today);

// The responsible person's data that the discharge paragraph names (from the list row).
struct DischargeParty {
    QString nacionalidade, estadoCivil, rg, cpf, endereco;
};
// The discharge paragraph of the A5 layout.
QString DischargeText(const DeclarationInput& in, const DischargeParty& party, const DeclarationCompany& company,
                      int year);
// The discharge declaration on A5 landscape (the school switch "DeclaracaoQuitacaoExterna").
std::unique_ptr<print::PageReport> DischargeLayout(const DeclarationInput& in, const DischargeParty& party,
                                                   const DeclarationCompany& company, int year);

}  // namespace tessaly::transcripts
