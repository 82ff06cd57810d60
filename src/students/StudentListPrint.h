#pragma once

#include "db/Database.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tessaly::students {

// "Relação de Alunos": the registry's list on character pages of 66 lines by 96 columns, accents
// removed. Three lines per student from line 6 (17 cpi): code "00000", name (40 characters),
// "Endereço: " street - CEP; "Bairro..: " district / town-state, "Fone....: " phones 1/2/3; a rule.
// Each row needs codcli, cliente, endereco, cep, bairro, cidade, uf, tel1, tel2, tel3.
print::TextPage StudentListPrint(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt);

}  // namespace tessaly::students
