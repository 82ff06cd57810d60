/*
 * Builds a student's enrolment documents, each as an A4 PageReport: the contract, the pedagogical
 * terms and the enrolment request. ContractCompany reads the school's data and
 * ReadContractSettings reads which documents are switched on. ContractParameters turns the student
 * and class rows into named values. MergeParameters puts those values into the clause text, which
 * ContractClauses reads from a file in the work folder or else takes from the built-in default.
 * The contract and the request share the company page header, and all three documents end with the
 * shared signature block.
 */
#include "students/enrolment/EnrolmentContracts.h"

#include "core/Paths.h"

#include <QDir>
#include <QFile>

namespace tessaly::students {

namespace {

QString col(const db::Row& row, const char* column) { return row.value(QString::fromLatin1(column)).toString(); }
// Formats a date column as dd/MM/yyyy with two-digit day and month.
QString dateText(const db::Row& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The school's header of the enrolment documents: logo, name, CNPJ and address.
void companyHeader(print::PageReport& report, const db::Row& company) {
    // The logo is loaded once, before the header callback, and is captured by value with the
    // company row so that each page draws it without loading it again.
    const QImage logo = print::PageReport::loadPicture(col(company, "logotipo"));
    // The header band is 32 high. The text lines sit beside a 30 by 26 logo, stacked from 0 to 23,
    // with a rule under them at 30.
    report.setPageHeader(32, [company, logo](print::Band& b) {
        b.picture(0, 0, 30, 26, logo);
        b.text(34, 0, b.width() - 34, 8, col(company, "fantasia"), {14, print::Bold});
        b.text(34, 8, b.width() - 34, 5, col(company, "mensagem"), {9, print::Italic});
        b.text(34, 13, b.width() - 34, 5, QStringLiteral("CNPJ: ") + col(company, "cnpj"), {9});
        b.text(34, 18, b.width() - 34, 5,
               col(company, "endereco") + QStringLiteral(", ") + col(company, "bairro") + QStringLiteral(", ") +
                   col(company, "cidade") + QLatin1Char('-') + col(company, "uf"),
               {9});
        b.text(34, 23, b.width() - 34, 5, QStringLiteral("Fone: ") + col(company, "telefone"), {9});
        b.line(0, 30, b.width(), 30);
    });
}

void signatures(print::PageReport& report, const QStringList& captions) {
    // Leaves a gap of 14 above the first signature. Each caption then gets its own band of 16,
    // with a line inset 30 from each side and the caption centred under it in the same 30-inset
    // span.
    report.skip(14);
    for (const QString& caption : captions) {
        print::Band b = report.band(16);
        b.line(30, 8, b.width() - 30, 8);
        b.text(30, 9, b.width() - 60, 5, caption, {9}, Qt::AlignCenter);
    }
}

}  // namespace

db::Row ContractCompany(db::Database& db) {
    // Takes the first company by codempresa. The left join on 1 = 1 pairs it with the parameters
    // row, so the logo column is the parameters' fotos text followed by the company's logotipo,
    // with either one empty when null. Returns an empty db::Row when the query finds no row.
    return db
        .first(QStringLiteral(
            "select e.razaosocial, e.socio1, e.socio_profi, e.socio_estcivil, e.socioNacionalidade, e.cnpj, "
            "e.cidadesocio1, e.ufsocio1, e.fantasia, e.mensagem, concat(ifnull(p.fotos, ''), ifnull(e.logotipo, '')) logotipo, "
            "e.endereco, e.bairro, e.cidade, e.uf, e.telefone, e.cep, e.email "
            "from cadempresa e left join cadparametos p on 1 = 1 order by e.codempresa limit 1"))
        .value_or(db::Row());
}

ContractSettings ReadContractSettings(db::Database& db) {
    ContractSettings s;
    // Only the exact text "S" turns a flag on. With no parameters row, the settings come back as
    // default-constructed.
    if (const auto row = db.first(
            QStringLiteral("select ImprimeContratoMatricula, ImprimeTermosPedagogicos from cadparametos limit 1"))) {
        s.contract = col(*row, "ImprimeContratoMatricula") == QLatin1String("S");
        s.terms = col(*row, "ImprimeTermosPedagogicos") == QLatin1String("S");
    }
    return s;
}

QMap<QString, QString> ContractParameters(const db::Row& student, const db::Row& schoolClass, int periodoletivo,
                                          const Money& vlmensalidade, const std::optional<Money>& vlDescontado) {
    QMap<QString, QString> p;
    // The keys match the {Name} placeholders that MergeParameters replaces in the clause text.
    p.insert(QStringLiteral("AnoLetivo"), QString::number(periodoletivo));
    p.insert(QStringLiteral("Aluno"), col(student, "cliente"));
    p.insert(QStringLiteral("Turma"), col(schoolClass, "turma"));
    p.insert(QStringLiteral("Turno"), col(schoolClass, "turno"));
    // Serie is filled from the class name as well, so {Serie} and {Turma} print the same text.
    p.insert(QStringLiteral("Serie"), col(schoolClass, "turma"));
    // Each pair maps a placeholder name to the student column it is filled from.
    const QList<QPair<const char*, const char*>> fromStudent{
        {"Endereco", "endereco"},        {"Bairro", "bairro"},           {"Cidade", "cidade"},
        {"CEP", "cep"},                  {"UF", "uf"},                   {"Tel", "tel1"},
        {"CPF", "cpf"},                  {"RG", "rg"},                   {"PAI", "pai"},
        {"MAE", "mae"},                  {"RESPONSAVEL", "reponsavel"},  {"RESP_ENDRECO", "resp_end"},
        {"RESP_BAIRRO", "resp_bairro"},  {"RESP_CIDADE", "resp_cidade"}, {"RESP_UF", "resp_uf"},
        {"RESP_CEP", "resp_cep"},        {"RESP_NACIONALIDADE", "resp_nacionalidade"},
        {"RESP_CPF", "resp_cpf"},        {"RESP_RG", "resp_rg"},         {"RESP_FONE", "resp_fone"},
        {"RESP_PARENTESCO", "resp_parentesco"},                          {"RESP_PROFISSAO", "resp_profissao"},
        {"RESP_ESTCIVIL", "resp_estcivil"}};
    for (const auto& [name, column] : fromStudent) p.insert(QString::fromLatin1(name), col(student, column));
    p.insert(QStringLiteral("DtNasc"), dateText(student, "dtnascimento"));
    p.insert(QStringLiteral("RESP_NASCIMENTO"), dateText(student, "resp_dtnascimento"));
    // Both amounts print as currency text; with no discounted value, VLDESCONTO prints a
    // default-constructed Money.
    p.insert(QStringLiteral("VLPARCELA"), vlmensalidade.formatCurrency());
    p.insert(QStringLiteral("VLDESCONTO"), vlDescontado.value_or(Money()).formatCurrency());
    return p;
}

QString DefaultContractClauses() {
    return QStringLiteral(
        "CONTRATANTE: {RESPONSAVEL}, {RESP_NACIONALIDADE}, {RESP_ESTCIVIL}, {RESP_PROFISSAO}, portador(a) do RG {RESP_RG} "
        "e do CPF {RESP_CPF}, residente na {RESP_ENDRECO}, Bairro {RESP_BAIRRO}, {RESP_CIDADE} - {RESP_UF}, CEP "
        "{RESP_CEP}, responsável pelo(a) aluno(a) {Aluno}, nascido(a) em {DtNasc}, filho(a) de {PAI} e de {MAE}.\n"
        "CLÁUSULA 1ª - O presente contrato tem por objeto a prestação de serviços educacionais ao(à) aluno(a) "
        "{Aluno}, na turma {Turma}, turno {Turno}, durante o ano letivo de {AnoLetivo}.\n"
        "CLÁUSULA 2ª - Pelos serviços, o CONTRATANTE pagará parcelas mensais de {VLPARCELA}, com desconto para "
        "{VLDESCONTO} quando pagas até o vencimento.\n"
        "CLÁUSULA 3ª - O atraso no pagamento sujeita o CONTRATANTE a multa e juros na forma da lei.\n"
        "CLÁUSULA 4ª - O CONTRATANTE declara conhecer o regimento interno e a proposta pedagógica da escola.\n"
        "CLÁUSULA 5ª - A rescisão deste contrato deve ser comunicada por escrito à secretaria da escola.\n"
        "CLÁUSULA 6ª - Fica eleito o foro da comarca da escola para dirimir as questões deste contrato.\n"
        "E por estarem de comum acordo, as partes assinam o presente contrato em duas vias.");
}

QString ContractClauses() {
    // The file is read as UTF-8 and trimmed. If it is missing, unreadable or blank, the built-in
    // clauses are used.
    QFile file(QDir(WorkFolder()).filePath(QStringLiteral("contrato_matricula.txt")));
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll()).trimmed();
        if (!text.isEmpty()) return text;
    }
    return DefaultContractClauses();
}

// Replaces every occurrence of {key} with its value, going through the keys in QMap's sorted
// order. Matching is case-sensitive, and a placeholder with no entry stays in the text as written.
QString MergeParameters(const QString& text, const QMap<QString, QString>& parameters) {
    QString merged = text;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        merged.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return merged;
}

print::PageReport EnrolmentContract(const db::Row& company, const QMap<QString, QString>& parameters,
                                    const QString& clauses) {
    print::PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Contrato de Matrícula"));
    // The same values are also set as report parameters, besides being merged into the clauses.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) report.setParameter(it.key(), it.value());
    companyHeader(report, company);
    print::Band title = report.band(14);
    title.text(0, 2, title.width(), 10,
               QStringLiteral("CONTRATO DE PRESTAÇÃO DE SERVIÇOS EDUCACIONAIS PARA ") + parameters.value(QStringLiteral("AnoLetivo")),
               {12, print::Bold}, Qt::AlignCenter);
    report.memo(MergeParameters(clauses, parameters), {10});
    report.skip(8);
    // A blank place-and-date line to be filled in by hand.
    report.band(6).text(0, 0, 170, 6, QStringLiteral("____________________, ____ de ____________ de ______."), {10});
    signatures(report, {QStringLiteral("CONTRATANTE"), QStringLiteral("CONTRATADA")});
    return report;
}

// Builds the guardian paragraph of the pedagogical terms. Unlike the clause placeholders, it also
// prints the orgexp column after the RG.
QString ContractingParty(const db::Row& g) {
    return QStringLiteral("CONTRATANTE: ") + col(g, "reponsavel") + QStringLiteral(", ") + col(g, "resp_nacionalidade") +
           QStringLiteral(",") + col(g, "resp_estcivil") + QStringLiteral(",") + col(g, "resp_profissao") +
           QStringLiteral(",") + QStringLiteral(" portador do RG: ") + col(g, "resp_rg") + QStringLiteral(" ") +
           col(g, "orgexp") + QStringLiteral(" e CPF: ") + col(g, "resp_cpf") + QStringLiteral(",") +
           QStringLiteral(" residente e domiciliado(a) na ") + col(g, "resp_end") + QStringLiteral(", Bairro ") +
           col(g, "resp_bairro") + QStringLiteral(",") + QStringLiteral(" ") + col(g, "resp_cidade") +
           QStringLiteral(" - ") + col(g, "resp_uf") + QStringLiteral(", CEP: ") + col(g, "resp_cep") +
           QStringLiteral(".  ") +
           QStringLiteral("O presente instrumento contratual possui como escopo a complementação do Contrato de "
                          "Prestação de Serviços Educacionais, no sentido de trazer melhor esclarecimento e segurança "
                          "para as partes no que toca a normas internas da instituição de ensino contratada, sendo "
                          "norteadas pelos itens abaixo:");
}

// No company page header is set here; the contracted party's data go into the first paragraph
// instead, and periodoletivo appears only in the title.
print::PageReport PedagogicalTerms(const db::Row& company, const db::Row& guardian, int periodoletivo) {
    print::PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Termos Pedagógicos"));
    print::Band title = report.band(14);
    title.text(0, 2, title.width(), 10,
               QStringLiteral("TERMOS PEDAGÓGICOS – ANO LETIVO DE ") + QString::number(periodoletivo), {12, print::Bold},
               Qt::AlignCenter);
    report.memo(QStringLiteral("CONTRATADA: ") + col(company, "razaosocial") + QStringLiteral(", inscrita no CNPJ sob o nº ") +
                    col(company, "cnpj") + QStringLiteral(", com sede na ") + col(company, "endereco") +
                    QStringLiteral(", Bairro ") + col(company, "bairro") + QStringLiteral(", ") + col(company, "cidade") +
                    QStringLiteral(" - ") + col(company, "uf") + QStringLiteral(", neste ato representada por ") +
                    col(company, "socio1") + QStringLiteral("."),
                {10});
    report.skip(3);
    report.memo(ContractingParty(guardian), {10});
    report.skip(3);
    report.memo(QStringLiteral(
                    "1. O material didático é adquirido na escola e não pode ser copiado.\n"
                    "2. O CONTRATANTE declara conhecer o regimento interno e o projeto pedagógico da escola.\n"
                    "3. O uso do uniforme é obrigatório, adquirido na escola.\n"
                    "4. A frequência exigida é superior a 70% das aulas; após 3 faltas consecutivas sem justificativa "
                    "os pais ou responsáveis serão avisados.\n"
                    "5. Não é permitida a fotocópia do material didático.\n"
                    "6. O(A) aluno(a) participará das atividades extracurriculares da escola.\n"
                    "7. Os pais ou responsáveis comparecerão às reuniões pedagógicas e de entrega de boletins.\n"
                    "8. A agenda escolar é adquirida na escola.\n"
                    "E por estarem de comum acordo, assinam o presente Contrato na presença das testemunhas abaixo, "
                    "para que produzam todos os efeitos legais."),
                {10});
    report.skip(8);
    report.band(6).text(0, 0, 170, 6, QStringLiteral("____________________, ____ de ____________ de ______."), {10});
    signatures(report, {QStringLiteral("ASSINATURA DO(A) GENITOR(A)"), QStringLiteral("ASSINATURA DA ESCOLA")});
    // Adds three witness lines, for name, RG and CPF, below the two signatures.
    for (const QString& line : {QStringLiteral("Testemunha:"), QStringLiteral("RG:"), QStringLiteral("CPF:")}) {
        print::Band b = report.band(8);
        b.text(0, 0, 120, 6, line + QStringLiteral(" ________________________________________"), {9});
    }
    return report;
}

print::PageReport EnrolmentRequest(const db::Row& company, int codmatricula, const db::Row& student,
                                   const db::Row& schoolClass) {
    print::PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Requerimento de Matrícula"));
    // The registration mark is fixed as old: regNovo is a blank and regVelho is an X.
    const QList<QPair<QString, QString>> parameters{
        {"regNovo", " "}, {"regVelho", "X"}, {"matricula", QString::number(codmatricula)},
        {"aluno", col(student, "cliente")}, {"dtNascimento", dateText(student, "dtnascimento")},
        {"registro", col(student, "rg")}, {"endereco", col(student, "endereco")}, {"bairro", col(student, "bairro")},
        {"cep", col(student, "cep")}, {"tel1", col(student, "tel1")}, {"cel", col(student, "tel2")},
        {"serie", col(schoolClass, "turma")}, {"turno", col(schoolClass, "turno")}, {"obs", col(student, "obs")},
        {"pai", col(student, "pai")}, {"mae", col(student, "mae")}, {"paiTrabalho", col(student, "empresapai")},
        {"maeTrabalho", col(student, "empresamae")}, {"paiTrabalhoFone", col(student, "telemppai")},
        {"maeTrabalhoFone", col(student, "telampmae")}, {"emergencia", col(student, "reponsavel")},
        {"emergenciaFone", col(student, "resp_fone")}, {"cpf", col(student, "resp_cpf")}};
    for (const auto& [name, value] : parameters) report.setParameter(name, value);
    // Reads values back from the report parameters, so the printed fields match what was set
    // above.
    auto p = [&report](const char* name) { return report.parameter(QString::fromLatin1(name)); };
    companyHeader(report, company);
    print::Band title = report.band(14);
    title.text(0, 2, title.width(), 10, QStringLiteral("REQUERIMENTO DE MATRÍCULA"), {13, print::Bold}, Qt::AlignCenter);
    // Each field is one band of 8, with a bold label at 0 and the value from 45. With a second
    // label, the first value is limited to 60 wide and the second pair starts at 108 and 138;
    // otherwise the value runs to the end of the band.
    auto field = [&report](const QString& label, const QString& value, const QString& label2 = {},
                           const QString& value2 = {}) {
        print::Band b = report.band(8);
        b.text(0, 0, 45, 6, label, {9, print::Bold});
        b.text(45, 0, label2.isEmpty() ? b.width() - 45 : 60, 6, value, {10});
        if (!label2.isEmpty()) {
            b.text(108, 0, 30, 6, label2, {9, print::Bold});
            b.text(138, 0, b.width() - 138, 6, value2, {10});
        }
    };
    field(QStringLiteral("N° MATRÍCULA:"), p("matricula"),
          QStringLiteral("REGISTRO: NOVO (") + p("regNovo") + QStringLiteral(")   VELHO  (") + p("regVelho") +
              QStringLiteral(")"));
    field(QStringLiteral("ALUNO(A):"), p("aluno"));
    field(QStringLiteral("DATA DE NASCIMENTO:"), p("dtNascimento"), QStringLiteral("REGISTRO:"), p("registro"));
    field(QStringLiteral("ENDEREÇO:"), p("endereco") + QStringLiteral(" - ") + p("bairro") + QStringLiteral(" - CEP ") + p("cep"));
    field(QStringLiteral("TELEFONE:"), p("tel1") + QStringLiteral("  ") + p("cel"));
    // These two fields print with empty values, to be filled in by hand.
    field(QStringLiteral("PONTO DE REFERÊNCIA:"), QString());
    field(QStringLiteral("COLÉGIO DE ORIGEM:"), QString());
    field(QStringLiteral("SÉRIE:"), p("serie"), QStringLiteral("TURNO:"), p("turno"));
    field(QStringLiteral("FILIAÇÃO:"), p("pai"), QStringLiteral(" LOCAL DE TRABALHO: "),
          p("paiTrabalho") + QStringLiteral(" ") + p("paiTrabalhoFone"));
    field(QString(), p("mae"), QStringLiteral(" LOCAL DE TRABALHO: "), p("maeTrabalho") + QStringLiteral(" ") + p("maeTrabalhoFone"));
    field(QStringLiteral("EMERGÊNCIA:"), p("emergencia"), QStringLiteral("EM CASO DE EMERGÊNCIA AVISAR:"), p("emergenciaFone"));
    field(QStringLiteral("OBS.:"), p("obs"));
    report.skip(8);
    // The place line starts with the company's city.
    report.band(6).text(0, 0, 170, 6, col(company, "cidade") + QStringLiteral(", ____ de ____________ de ______."), {10});
    signatures(report, {QStringLiteral("RESPONSÁVEL - CPF DO RESPONSÁVEL: ") + p("cpf"),
                        QStringLiteral("SECRETÁRIO(A) / DIRETOR(A)")});
    return report;
}

}  // namespace tessaly::students
