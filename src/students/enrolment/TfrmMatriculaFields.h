/*
 * Describes the student boxes of the enrolment window as tables, plus the duplicate-enrolment
 * question that its checks share. Each student column is listed with the place it goes (the "Dados
 * do Aluno" group or one of four tabs), its caption and an entry mask. The S/N check boxes and the
 * marital-status radio groups with their stored values have their own tables. The layout code
 * walks these arrays in order to create and place the widgets, so the order of the entries decides
 * where each box lands on screen.
 */
#pragma once

#include <QString>

#include <utility>

// The enrolment window's student boxes and the question its checks share; used by the files of
// TfrmMatricula only.

namespace tessaly::students {

// Declared inline, so the TfrmMatricula files that include this header share one object instead of
// each making its own copy.
inline const QString kEnrolmentDuplicateQuestion =
    QStringLiteral("Esse aluno já está cadastrado para esse ano letivo e nessa turma. Deseja alterar esse período letivo?");

// The student columns shown and edited in the window: where, column, caption and the entry mask
// (old notation) or empty. Where: the "Dados do Aluno" group, then the tabs below it.
enum EnrolmentStudentPlace { StudentGroup, FatherTab, MotherTab, GuardianTab, OtherTab };
// `place` is used directly as an index into five-element arrays in the layout code, and the tabs
// are built by looping from FatherTab to OtherTab. The enum values must therefore stay consecutive
// from 0, in this order.
struct EnrolmentStudentColumn {
    EnrolmentStudentPlace place;
    const char* column;
    // Every caption ends in one trailing character, the colon, which the layout chops off to get
    // the plain name it keeps per column ("CPF:" becomes "CPF").
    const char* caption;
    // An empty string means no input mask. Otherwise ui::EditMask converts it to a Qt input mask,
    // and the column is remembered as masked.
    const char* mask;
};
// The repeated masks are spelled once here and undefined right after the table, so these macro
// names do not reach the files that include this header.
#define ENROLMENT_CPF_MASK "000.000.000-00;1;_"
#define ENROLMENT_CEP_MASK "00.000-000;1;_"
#define ENROLMENT_PHONE_MASK "!\\(99\\)00000-0000;1;_"
// The order within each place sets the grid position: three label-and-box pairs per row, left to
// right. "cep" is StudentGroup entry 5, so it goes on row 1 (5/3), with its label in column 4 and
// its box in column 5.
inline constexpr EnrolmentStudentColumn kEnrolmentStudentColumns[] = {
    {StudentGroup, "cliente", "Nome:", ""},
    {StudentGroup, "endereco", "Endereço:", ""},
    {StudentGroup, "bairro", "Bairro:", ""},
    {StudentGroup, "cidade", "Cidade:", ""},
    {StudentGroup, "uf", "UF:", ""},
    {StudentGroup, "cep", "CEP:", ENROLMENT_CEP_MASK},
    {StudentGroup, "tel1", "Telefone 1:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "tel2", "Telefone 2:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "tel3", "Telefone 3:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "dtnascimento", "Dt. Nascimento:", "!99/99/0000;1;_"},
    {StudentGroup, "nacionalidade", "Nacionalidade:", ""},
    {StudentGroup, "naturalidade", "Naturalidade:", ""},
    {StudentGroup, "EstadoOrigem", "Estado Origem:", ""},
    {StudentGroup, "email", "E-mail:", ""},
    {StudentGroup, "dttransferencia", "Dt. Transferência:", ""},
    {StudentGroup, "rg", "Registro de Nascimento:", ""},
    {StudentGroup, "cpf", "CPF:", ENROLMENT_CPF_MASK},
    {FatherTab, "pai", "Nome do Pai:", ""},
    {FatherTab, "identidadepai", "Identidade:", ""},
    {FatherTab, "cpfpai", "CPF:", ENROLMENT_CPF_MASK},
    {FatherTab, "dtnascimentopai", "Dt. Nascimento:", ""},
    {FatherTab, "enderecopai", "Endereço:", ""},
    {FatherTab, "numeropai", "Número:", ""},
    {FatherTab, "bairropai", "Bairro:", ""},
    {FatherTab, "cidadepai", "Cidade:", ""},
    {FatherTab, "ceppai", "CEP:", ENROLMENT_CEP_MASK},
    {FatherTab, "telcontatopai", "Tel. Contato:", ENROLMENT_PHONE_MASK},
    {FatherTab, "contatopai", "Contato:", ""},
    {FatherTab, "telpai", "Telefone:", ENROLMENT_PHONE_MASK},
    {FatherTab, "emailPae", "E-mail:", ""},
    {FatherTab, "IMEIPai", "IMEI Pai (CELULAR ANDROID):", ""},
    {FatherTab, "profissaopai", "Profissão:", ""},
    {FatherTab, "empresapai", "Empresa:", ""},
    {FatherTab, "telemppai", "Tel. Empresa:", ""},
    {MotherTab, "mae", "Nome da Mãe:", ""},
    {MotherTab, "identidademae", "Identidade:", ""},
    {MotherTab, "cpfmae", "CPF:", ENROLMENT_CPF_MASK},
    {MotherTab, "dtnascimentomae", "Dt. Nascimento:", ""},
    {MotherTab, "enderecomae", "Endereço:", ""},
    {MotherTab, "numeromae", "Número:", ""},
    {MotherTab, "bairromae", "Bairro:", ""},
    {MotherTab, "cidademae", "Cidade:", ""},
    {MotherTab, "cepmae", "CEP:", ENROLMENT_CEP_MASK},
    {MotherTab, "telcontatomae", "Tel. Contato:", ENROLMENT_PHONE_MASK},
    {MotherTab, "contatomae", "Contato:", ""},
    {MotherTab, "telmae", "Telefone:", ENROLMENT_PHONE_MASK},
    {MotherTab, "emailMae", "E-mail:", ""},
    {MotherTab, "IMEIMae", "IMEI Mãe (CELULAR ANDROID):", ""},
    {MotherTab, "profissaomae", "Profissão:", ""},
    {MotherTab, "empresamae", "Empresa:", ""},
    {MotherTab, "telampmae", "Tel. Empresa:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "reponsavel", "Responsável:", ""},
    {GuardianTab, "resp_rg", "RG:", ""},
    {GuardianTab, "resp_cpf", "CPF:", ENROLMENT_CPF_MASK},
    {GuardianTab, "resp_dtnascimento", "Dt. Nascimento:", ""},
    {GuardianTab, "resp_end", "Endereço:", ""},
    {GuardianTab, "resp_numero", "Número:", ""},
    {GuardianTab, "resp_bairro", "Bairro:", ""},
    {GuardianTab, "resp_cidade", "Cidade:", ""},
    {GuardianTab, "resp_uf", "UF:", ""},
    {GuardianTab, "resp_cep", "CEP:", ENROLMENT_CEP_MASK},
    {GuardianTab, "resp_fone", "Telefone:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "resp_celular", "Celular:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "emailResponsavel", "E-mail:", ""},
    {GuardianTab, "IMEIResponsavel", "IMEI Responsável (CELULAR ANDROID):", ""},
    {GuardianTab, "resp_profissao", "Profissão:", ""},
    {GuardianTab, "resp_parentesco", "Parentesco:", ""},
    {GuardianTab, "resp_nacionalidade", "Nacionalidade:", ""},
    {GuardianTab, "resp_naturalidade", "Naturalidade:", ""},
    {OtherTab, "Enfermidade", "Qual Enfermidade:", ""},
    {OtherTab, "Tratamento", "Qual Tratamento:", ""},
};
#undef ENROLMENT_CPF_MASK
#undef ENROLMENT_CEP_MASK
#undef ENROLMENT_PHONE_MASK

// The "S"/"N" boxes of "Demais Dados do Aluno" ("bolsista" also decides the fee panels).
inline constexpr std::pair<const char*, const char*> kEnrolmentStudentChecks[] = {
    {"TratSaude", "Faz algum tratamento de saúde?"},
    {"PortEnfermidade", "É portador de alguma enfermidade? "},
    {"BolsaFamilia", "Participa do programa Bolsa Família"},
    {"bolsista", "Aluno Bolsita"},
    {"EducReligiosa", "Opção por Educação Religiosa"},
    {"NescEspeciais", "Necessidades Educacionais Especiais"},
};

// The marital-status groups: column, tab.
inline constexpr std::pair<const char*, EnrolmentStudentPlace> kEnrolmentMaritalGroups[] = {
    {"Pai_EstCivil", FatherTab}, {"Mae_EstCivil", MotherTab}, {"resp_EstCivil", GuardianTab}};
// The first string is the radio button's caption, and the second is kept in the button's "value"
// property as the text stored for that choice.
inline constexpr std::pair<const char*, const char*> kEnrolmentMaritalStatus[] = {
    {"Amasiado", "AMASIADO(A)"}, {"Casado", "CASADO(A)"}, {"Divorciado", "DIVOCIADO(A)"}, {"Solteiro", "SOLTEIRO(A)"}};

}  // namespace tessaly::students
