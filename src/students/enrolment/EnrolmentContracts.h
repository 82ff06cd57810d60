#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tessaly::students {

// The school as the enrolment documents print it: razaosocial, fantasia, cnpj, endereco, bairro,
// cidade, uf, cep, telefone, email, mensagem, socio1, socio_profi, socio_estcivil, socioNacionalidade,
// cidadesocio1, ufsocio1 and logotipo (the photo folder followed by the logo's file name).
db::Row ContractCompany(db::Database& db);

// Whether the school prints the contract ("S") and the pedagogical terms after it ("S").
struct ContractSettings {
    bool contract = false;
    bool terms = false;
};
ContractSettings ReadContractSettings(db::Database& db);

// The contract's parameters (AnoLetivo, Aluno, Turma, Turno, Serie, Endereco, ..., VLPARCELA,
// VLDESCONTO) from the student row as shown, the class row and the enrolment's year and fees as they
// are about to be saved.
QMap<QString, QString> ContractParameters(const db::Row& student, const db::Row& schoolClass, int periodoletivo,
                                          const Money& vlmensalidade, const std::optional<Money>& vlDescontado);

// The clauses of the contract: the school's own text (contrato_matricula.txt in the work folder) or
// the plain default; "{NAME}" stands for the parameter NAME.
QString ContractClauses();
QString DefaultContractClauses();
QString MergeParameters(const QString& text, const QMap<QString, QString>& parameters);

// "CONTRATO DE PRESTAÇÃO DE SERVIÇOS EDUCACIONAIS PARA <AnoLetivo>": the school's header, the title and
// the clauses with the parameters merged.
print::PageReport EnrolmentContract(const db::Row& company, const QMap<QString, QString>& parameters,
                                    const QString& clauses);

// "CONTRATANTE: <reponsavel>, ..." of the pedagogical terms, from the guardian columns of the student.
QString ContractingParty(const db::Row& guardian);
// "TERMOS PEDAGÓGICOS – ANO LETIVO DE <year>".
print::PageReport PedagogicalTerms(const db::Row& company, const db::Row& guardian, int periodoletivo);

// "REQUERIMENTO DE MATRÍCULA" of an enrolment, from the student row and the class row.
print::PageReport EnrolmentRequest(const db::Row& company, int codmatricula, const db::Row& student,
                                   const db::Row& schoolClass);

}  // namespace tessaly::students
