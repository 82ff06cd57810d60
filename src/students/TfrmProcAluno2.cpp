/*
 * Builds this student picker from the receivables student picker's definition, replacing only its
 * query builder. The new builder lists each student with a "Cursando" enrolment in the current
 * calendar year once. When text is typed, it narrows the list to names that start with it, and it
 * keeps the receivables picker's order.
 */
#include "students/TfrmProcAluno2.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "receivables/StudentPicker.h"
#include "students/SchoolYears.h"

namespace tessaly::students {

ui::PickerDefinition TfrmProcAluno2::Definition() {
    ui::PickerDefinition definition =
        receivables::StudentPickerDefinition(QStringLiteral("PROCURA DE ALUNOS"), QStringLiteral("Digite o nome do Aluno desejado:"));
    definition.list.build = [](const QString& text) {
        // One line per student, even with two enrolments of the year.
        QString sql = QStringLiteral(
            "select distinct cadcliente.codcli, cadcliente.cliente from cadcliente "
            "join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
            "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
            "where cadmatricula.status = 'Cursando' and cadmatricula.periodoletivo = :ano");
        // The year comes from today's date each time the list is built, not from a chosen school
        // year.
        db::Params params{{"ano", Clock::today().year()}};
        if (!text.isEmpty()) {
            sql += QStringLiteral(" and cadcliente.cliente like :busca");
            // The typed text goes through LikeLiteral and gets a trailing %, which makes a prefix
            // match.
            params.insert("busca", LikeLiteral(text) + QLatin1Char('%'));
        }
        sql += QStringLiteral(" order by ") + receivables::StudentPickerOrder();
        return std::make_pair(sql, params);
    };
    return definition;
}

TfrmProcAluno2::TfrmProcAluno2(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcAluno2"));
}

}  // namespace tessaly::students
