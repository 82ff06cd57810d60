/*
 * Turns the parameters row into SchoolSettings and turns discipline lists between text and codes.
 * Each switch column counts as on only when it holds exactly "S". The science discipline list is
 * parsed from free text into distinct non-negative codes and written back joined by commas.
 * SchoolSwitches pairs each switch column with its check box caption.
 */
#include "shell/SchoolSettings.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessaly::shell {

namespace {
// Exact, case-sensitive match: "s", "Sim" or an empty value all read as off.
bool switchOn(const ui::NamedRow& row, const char* column) {
    return row.text(QLatin1String(column)) == QLatin1String("S");
}
}  // namespace

const QList<SchoolSwitch>& SchoolSwitches() {
    // A function-local static is built at the first call and the same object is returned
    // afterwards, so a caller may keep the reference. DisciplinasCiencias and TurmaCiencias are
    // not switches and are not listed.
    static const QList<SchoolSwitch> switches = {
        {"UsaLancamentoPorAluno", QStringLiteral("Lançamento de notas por aluno (uma disciplina de cada vez)")},
        {"RecuperacaoSubstituiMedia", QStringLiteral("A nota da recuperação final substitui a média anual")},
        {"BoletimMostraPontuacao", QStringLiteral("Boletim mostra a PONTUAÇÃO no lugar da MD. FINAL")},
        {"AgrupaCiencias", QStringLiteral("Agrupar as disciplinas de ciências em uma coluna CIÊNCIAS")},
        {"ImprimeContratoMatricula", QStringLiteral("Imprimir o contrato ao salvar a matrícula")},
        {"ImprimeTermosPedagogicos", QStringLiteral("Imprimir os termos pedagógicos após o contrato")},
        {"DeclaracaoQuitacaoExterna", QStringLiteral("Declaração de quitação pelo modelo DeclaraQuitacao.fr3")},
        {"DiplomaModeloAlternativo", QStringLiteral("Certificados no modelo alternativo")},
        {"CarneMensagensAlternativas", QStringLiteral("Carnê com as mensagens alternativas")},
        {"EstornaBordero", QStringLiteral("Permite estornar o faturamento de borderô")},
    };
    return switches;
}

bool ParseCodeList(const QString& text, QList<int>* codes) {
    QList<int> out;
    // Runs of commas, semicolons and whitespace count as one separator. For example "1, 2;3  2"
    // splits into 1, 2, 3, 2.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.toInt(&ok);
        // A part that is not a whole number fails the whole text, and so does an out-of-range or
        // negative one ("1,a", "-4").
        if (!ok || code < 0) return false;
        // A repeated code is dropped and first-seen order is kept: "3,1,3" gives [3,1].
        if (!out.contains(code)) out << code;
    }
    // The out-list is written only on success, so a failed parse leaves the caller's list as it
    // was. Empty text succeeds with an empty list.
    if (codes) *codes = out;
    return true;
}

// Nothing is checked here, and an empty list gives an empty string.
QString CodeListText(const QList<int>& codes) {
    QStringList parts;
    for (int c : codes) parts << QString::number(c);
    return parts.join(QLatin1Char(','));
}

SchoolSettings SchoolSettings::fromParameters(const ui::NamedRow& p) {
    SchoolSettings s;
    s.usaLancamentoPorAluno = switchOn(p, "UsaLancamentoPorAluno");
    s.recuperacaoSubstituiMedia = switchOn(p, "RecuperacaoSubstituiMedia");
    s.boletimMostraPontuacao = switchOn(p, "BoletimMostraPontuacao");
    s.agrupaCiencias = switchOn(p, "AgrupaCiencias");
    // A list stored by hand with anything else in it counts as empty rather than reaching SQL.
    if (!ParseCodeList(p.text(QStringLiteral("DisciplinasCiencias")), &s.disciplinasCiencias))
        s.disciplinasCiencias.clear();
    // A null or non-numeric value converts to 0.
    s.turmaCiencias = p.value(QStringLiteral("TurmaCiencias")).toInt();
    s.imprimeContratoMatricula = switchOn(p, "ImprimeContratoMatricula");
    s.imprimeTermosPedagogicos = switchOn(p, "ImprimeTermosPedagogicos");
    s.declaracaoQuitacaoExterna = switchOn(p, "DeclaracaoQuitacaoExterna");
    s.diplomaModeloAlternativo = switchOn(p, "DiplomaModeloAlternativo");
    s.carneMensagensAlternativas = switchOn(p, "CarneMensagensAlternativas");
    s.estornaBordero = switchOn(p, "EstornaBordero");
    return s;
}

SchoolSettings SchoolSettings::read(db::Database& db) { return fromParameters(ui::Parameters::read(db)); }

QString SchoolSettings::disciplinasCienciasSql() const {
    // For example [4,7] gives "4,7", and an empty list gives "0".
    return disciplinasCiencias.isEmpty() ? QStringLiteral("0") : CodeListText(disciplinasCiencias);
}

}  // namespace tessaly::shell
