/*
 * Builds the texts and page layouts of the school declarations. DeclarationBody picks one of nine
 * paragraphs by kind and fills it from DeclarationInput. DeclarationLayout places that paragraph
 * on an A4 page under the logo and title, followed by the closing, the dated place line, a
 * signature rule and the company footer. The discharge declaration has its own text and an A5
 * landscape layout with three tick-box lines. Small parsers check the amount and year typed for
 * these documents.
 */
#include "transcripts/Declarations.h"

#include "core/AmountInWords.h"
#include "core/Text.h"
#include "transcripts/TranscriptRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace tessaly::transcripts {

namespace {
// Fifteen spaces put in front of each paragraph, which gives a first-line indent in the monospaced
// Courier font.
const QString kIndent(15, QLatin1Char(' '));
const QString kOpening = QStringLiteral("Declaramos para os devidos fins de direito que, ");

// Inches of the layout, in millimetres.
constexpr double mmOf(double inches) { return inches * 25.4; }

print::ReportFont courier(double size, print::TextFlag flags = print::Plain) {
    return print::ReportFont(size, flags, QStringLiteral("Courier New"));
}
}  // namespace

QString DeclarationCaption(int kind) {
    // Indexed directly by kind; a kind outside 0..kDeclarationKinds-1 gives an empty caption.
    static const char* const captions[kDeclarationKinds] = {
        "Declaração de Estudante",          "Declaração de Aprovação",
        "Declaração de Reprovação",         "Declaração de Transferência",
        "Imposto de Renda (Ens. Infantil)", "Imposto de Renda (Ens. Fundamental)",
        "Imposto de Renda (Ens. Médio)",    "Declaração de Quitação",
        "Declaração de Ex-Aluno"};
    return kind >= 0 && kind < kDeclarationKinds ? QString::fromUtf8(captions[kind]) : QString();
}

bool IsTaxKind(int kind) { return kind == ImpostoInfantil || kind == ImpostoFundamental || kind == ImpostoMedio; }

// Code 0 returns the class name unchanged. Codes 1 to 9 give texts such as "3º ano " with a
// trailing space. Any other code gives nullopt.
std::optional<QString> SeriesText(int seriehistorico, const QString& turma) {
    if (seriehistorico == 0) return turma;
    if (seriehistorico >= 1 && seriehistorico <= 9) return QStringLiteral("%1º ano ").arg(seriehistorico);
    return std::nullopt;
}

// Maps codes 0, 1 and 2 to the level words; any other code gives nullopt.
std::optional<QString> LevelText(int grauhistorico) {
    switch (grauhistorico) {
    case 0: return QStringLiteral("infantil");
    case 1: return QStringLiteral("fundamental");
    case 2: return QStringLiteral("médio");
    default: return std::nullopt;
    }
}

QString DeclarationBody(int kind, const DeclarationInput& in) {
    const QString parents = in.aluno + ", filho(a) de " + in.pai + " e " + in.mae;
    // The student, approval and failure texts name the level after the series, except for the
    // Infantil classes whose series text is the class name itself.
    const QString serieNivel = in.seriehistorico != 0
                                   ? in.serie.toUpper() + QStringLiteral(" do Ensino ") + CapitaliseFirst(in.nivel)
                                   : in.serie.toUpper();
    QString text;
    switch (kind) {
    case Estudante:
        text = kOpening + parents + ", está regularmente matriculado(a) no " + serieNivel +
               " nesta unidade escolar, no ano letivo de " + in.anoletivo + " e tem frequentado regularmente.";
        break;
    case Aprovacao:
        text = kOpening + parents + ", concluiu com êxito, o " + serieNivel +
               " nesta unidade escolar, no ano letivo de " + in.anoletivo + ". ";
        break;
    case Reprovacao:
        text = kOpening + parents + ", cursou o " + serieNivel + " nesta unidade escolar, no ano letivo de " +
               in.anoletivo + " e não obteve aprovação nas seguintes disciplinas: " + in.disciplinas + ".";
        break;
    case Transferencia:
        text = kOpening + parents +
               ", solicitou, nesta data, transferência para outra unidade escolar com direito a matricular-se no " +
               in.serie.toUpper() + ".";
        break;
    case ImpostoInfantil:
    case ImpostoFundamental:
    case ImpostoMedio: {
        const QString level = kind == ImpostoInfantil      ? QStringLiteral(" da Educação Infantil em ")
                              : kind == ImpostoFundamental ? QStringLiteral(" do Ensino Fundamental em  ")
                                                           : QStringLiteral(" do Ensino Médio em ");
        text = kOpening + in.responsavel + " inscrito no CPF " + in.cpf + " é responsável financeiro (a) por " +
               in.aluno + ", que cursou o " + in.serie.toUpper() + level + in.anoletivo +
               " , com despesa anual de R$ " + in.valor.format() + " (" + AmountInWords(in.valor) + ").";
        break;
    }
    // The discharge kind here is a one-line statement. The full discharge text with party data
    // comes from DischargeText.
    case Quitacao: text = kOpening + parents + ", encontra-se quite com a nossa tesouraria."; break;
    case ExAluno: text = kOpening + parents + ". " + in.complemento; break;
    // An unknown kind returns an empty string, without the indent.
    default: return {};
    }
    return kIndent + text;
}

QString DeclarationClosing() { return kIndent + QStringLiteral("Por ser verdade, firmo o presente documento."); }

// Gives nullopt whenever Money::parse reports failure through its ok flag.
std::optional<Money> ParseDeclarationAmount(const QString& text) {
    bool ok = false;
    const Money amount = Money::parse(text, &ok);
    if (!ok) return std::nullopt;
    return amount;
}

// A blank text means the current year. Otherwise exactly four digits are required after trimming:
// " 2023 " gives 2023, and "23" gives nullopt.
std::optional<int> DeclarationYear(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return today.year();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

std::unique_ptr<print::PageReport> DeclarationLayout(int kind, const DeclarationInput& input,
                                                     const DeclarationCompany& company, const QDate& today) {
    // A4 with zero margins. Positions are written in inches and converted to millimetres through
    // mmOf.
    auto report = std::make_unique<print::PageReport>(QPageSize::A4);
    report->setTitle(DeclarationCaption(kind));
    report->setMargins(0);
    const print::ReportFont body = courier(10);
    {
        print::Band top = report->band(mmOf(3.35));
        top.picture(mmOf(1.12), mmOf(0.42), mmOf(1.95), mmOf(0.8), company.logo);
        if (kind == Estudante) {
            top.text(mmOf(5.3), mmOf(0.4), mmOf(0.9), 6, QStringLiteral("Matrícula:"), body);
            // The enrolment code is zero-padded to five digits, so 42 prints as "00042".
            top.text(mmOf(6.2), mmOf(0.4), mmOf(1.0), 6, QStringLiteral("%1").arg(input.codmatricula, 5, 10, QLatin1Char('0')),
                     courier(10, print::Bold));
        }
        top.text(0, mmOf(2.25), mmOf(8.27), 8, QStringLiteral("DECLARAÇÃO"), courier(14), Qt::AlignCenter);
    }
    const double left = mmOf(0.78), width = mmOf(6.6);
    // The body flows from the cursor below the top band, across a width of 6.6 in starting 0.78 in
    // from the left.
    report->memo(DeclarationBody(kind, input), body, Qt::AlignJustify, left, width);
    // The closing is aimed at 5.06 in, or 5.41 in for the failure declaration. The max keeps it at
    // least 4 mm below the body when the body runs past that mark.
    const double closingTop = mmOf(kind == Reprovacao ? 5.41 : 5.06);
    report->skip(std::max(4.0, closingTop - report->cursor()));
    report->memo(DeclarationClosing(), body, Qt::AlignJustify, left, width);

    // The place line sits at 6.85 in unless the closing ended less than 8 mm above that point.
    const double placeTop = std::max(mmOf(6.85), report->cursor() + 8);
    report->skip(placeTop - report->cursor());
    const double rest = mmOf(11.69) - placeTop - 1;
    print::Band bottom = report->band(rest);
    // This simplifies to mmOf(inches) − mmOf(6.85), so positions are offsets from 6.85 in.
    // Example: y(6.85) is 0 and y(8.08) is 1.23 in (31.2 mm). The whole bottom block moves down
    // along with placeTop.
    const auto y = [&](double inches) { return mmOf(inches) - placeTop + (placeTop - mmOf(6.85)); };
    bottom.text(mmOf(0.5), y(6.85), mmOf(7.35) - mmOf(0.5), 6,
                company.cidade.trimmed() + ", " + LongDate(today) + ".", body, Qt::AlignRight | Qt::AlignVCenter);
    // The signature rule is 4 in long, starting 3.3 in from the left.
    bottom.line(mmOf(3.3), y(8.08), mmOf(3.3) + mmOf(4.0), y(8.08));
    const print::ReportFont foot = courier(8);
    const double pageWidth = mmOf(8.27);
    bottom.text(0, y(10.17), pageWidth, 4, company.fantasia, foot, Qt::AlignCenter);
    bottom.text(0, y(10.33), pageWidth, 4, company.cnpj, foot, Qt::AlignCenter);
    bottom.text(0, y(10.54), pageWidth, 4,
                company.endereco + " - " + company.bairro + " - " + company.cidade + "-" + company.uf + ", " +
                    "CEP - " + company.cep,
                foot, Qt::AlignCenter);
    bottom.text(0, y(10.75), pageWidth, 4, company.mensagem, foot, Qt::AlignCenter);
    return report;
}

QString DischargeText(const DeclarationInput& in, const DischargeParty& party, const DeclarationCompany& company,
                      int year) {
    // Names are trimmed and the responsible person and student are upper-cased. The nationality is
    // lower-cased so it reads inside the sentence.
    return "Declaramos para os devidos fins de quitação que o " + company.fantasia.trimmed() +
           ", inscrito no CNPJ sob o nº " + company.cnpj.trimmed() + ", situado a " + company.endereco.trimmed() +
           ", " + company.numero.trimmed() +
           ", por seu representante legal, em cumprimento ao disposto na Lei 12.007/09,DECLARA A QUITAÇÃO da "
           "anuidade escolar referente ao ano de " +
           QString::number(year) + " , " + "nos termos do Contrato de Prestação de Serviços Educacionais celebrado com o" +
           " Sr.(a), " + in.responsavel.trimmed().toUpper() + ", " + party.nacionalidade.toLower() + ", " +
           party.estadoCivil + ", " + "portador (a) da carteira de identidade: " + party.rg + "," +
           "inscrito (a) no CPF sob o nº: " + party.cpf + ", residente na " + party.endereco +
           ",responsável pelo aluno(a)," + in.aluno.trimmed().toUpper() + " O(A) aluno(a) cursou no ano letivo de " +
           in.anoletivo + " o(a) " + in.serie + " do Ensino " + in.nivel + " ," + "neste estabelecimento de ensino.";
}

std::unique_ptr<print::PageReport> DischargeLayout(const DeclarationInput& input, const DischargeParty& party,
                                                   const DeclarationCompany& company, int year) {
    // A5 landscape with 10 mm margins. The header band and the flowing memos stack in call order
    // from the cursor.
    auto report = std::make_unique<print::PageReport>(QPageSize::A5, QPageLayout::Landscape);
    report->setTitle(DeclarationCaption(Quitacao));
    report->setMargins(10);
    const double w = report->contentWidth();
    const print::ReportFont small(9);
    {
        print::Band head = report->band(52);
        // The 50 mm logo box is centred: x = (w − 50) / 2.
        head.picture((w - 50) / 2, 0, 50, 20, company.logo, Qt::AlignHCenter | Qt::AlignTop);
        head.text(0, 21, w, 5,
                  company.endereco.trimmed() + "," + company.numero.trimmed() + " - " + company.bairro.trimmed(), small,
                  Qt::AlignCenter);
        head.text(0, 26, w, 5, company.cidade.trimmed() + "," + company.uf.trimmed(), small, Qt::AlignCenter);
        QString phones = "FONE(S): " + company.telefone.trimmed();
        // The second phone is appended after "/" only when it is not blank.
        if (!company.telefone2.trimmed().isEmpty()) phones += "/" + company.telefone2.trimmed();
        head.text(0, 31, w, 5, phones, small, Qt::AlignCenter);
        head.text(0, 36, w, 5, "CNPJ: " + company.cnpj.trimmed(), small, Qt::AlignCenter);
        head.text(0, 43, w, 8, QStringLiteral("D E C L A R A Ç Ã O"), {14, print::Bold}, Qt::AlignCenter);
    }
    report->memo(DischargeText(input, party, company, year), {10}, Qt::AlignJustify);
    report->skip(3);
    // Three statement lines with empty brackets to tick by hand, each followed by a 1 mm gap.
    for (const char* line :
         {"(   ) O referido(a) responsável, encontra-se quite com esta Instituição de Ensino.",
          "(   ) O referido(a) responsável, encontra-se em descumprimento de suas obrigações com a tesouraria nesta "
          "Instituição de Ensino.",
          "(   ) O referido(a) responsável, encontra-se em acordo com a tesoureira nesta Instituição de Ensino."}) {
        report->memo(QString::fromUtf8(line), {9}, Qt::AlignLeft);
        report->skip(1);
    }
    report->skip(3);
    // The closing line leaves day, month and the last digits of the year blank for handwriting.
    report->band(6).text(0, 0, w, 6,
                         company.cidade.trimmed() + " - " + company.uf.trimmed() + ", ____/____/20____", {10},
                         Qt::AlignRight | Qt::AlignVCenter);
    return report;
}

}  // namespace tessaly::transcripts
