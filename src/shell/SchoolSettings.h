#pragma once

#include "db/Database.h"
#include "ui/Session.h"

#include <QList>
#include <QString>

namespace tessaly::shell {

// The school switches that stand for fixed choices of the school. They live in the parameters row
// beside the others (read anew with ui::Parameters::read(), like every parameter) and are edited on
// the parameters window's tab "Configurações da Escola". A switch is on only when it holds exactly
// "S"; a missing row or column reads as off.
//
//   if (shell::SchoolSettings::read(db).agrupaCiencias) ...
struct SchoolSettings {
    bool usaLancamentoPorAluno = false;       // UsaLancamentoPorAluno: grades entered per student
    bool recuperacaoSubstituiMedia = false;   // RecuperacaoSubstituiMedia: a final recovery replaces the average
    bool boletimMostraPontuacao = false;      // BoletimMostraPontuacao: report cards show the points
    bool agrupaCiencias = false;              // AgrupaCiencias: science disciplines in one "CIÊNCIAS" column
    QList<int> disciplinasCiencias;           // DisciplinasCiencias: their discipline codes
    int turmaCiencias = 0;                    // TurmaCiencias: the class whose school minutes group them
    bool imprimeContratoMatricula = false;    // ImprimeContratoMatricula: contract printed at enrolment
    bool imprimeTermosPedagogicos = false;    // ImprimeTermosPedagogicos: pedagogical terms after the contract
    bool declaracaoQuitacaoExterna = false;   // DeclaracaoQuitacaoExterna: discharge declaration from the template file
    bool diplomaModeloAlternativo = false;    // DiplomaModeloAlternativo: alternative certificate layouts
    bool carneMensagensAlternativas = false;  // CarneMensagensAlternativas: alternative booklet message lines
    bool estornaBordero = false;              // EstornaBordero: a borderô billing may be reversed

    static SchoolSettings fromParameters(const ui::NamedRow& parameters);
    // Reads the parameters row anew.
    static SchoolSettings read(db::Database& db);

    // "1,2,3": the science discipline codes written for an "in (...)" list; "0" when there is none,
    // so the list never is empty. Only whole numbers reach it.
    QString disciplinasCienciasSql() const;
};

// The switches with the captions of their check boxes, in the order of the settings tab.
struct SchoolSwitch {
    QString column;
    QString caption;
};
const QList<SchoolSwitch>& SchoolSwitches();

// The discipline list as typed ("1, 2;3") made into codes. False when the text holds anything but
// whole numbers separated by commas, semicolons or blanks.
bool ParseCodeList(const QString& text, QList<int>* codes);
// Codes written back as the stored text, "1,2,3".
QString CodeListText(const QList<int>& codes);

}  // namespace tessaly::shell
