#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::shell {

// The four tabs of rights of the profiles window.
enum class RightsTab { Cadastros, Operacoes, Relatorios, Analises };
QString RightsTabCaption(RightsTab tab);  // "Cadastros", "Operações", "Relatórios", "Análises"

// One check box of the profiles window: a `cadperfil` column ("S" granted) and its caption.
struct ProfileRight {
    QString column;
    RightsTab tab = RightsTab::Cadastros;
    QString caption;
};

// The rights a profile grants, in the order of the profiles window (per tab: the left column top to
// bottom, then the right column). They are the rights columns of the action registry's actions,
// shown with the profile window's own captions, plus the rights the login takes into the session
// (`DeletaDisciplina`, `alteranotas`, `AlteraJuros`) and `rellivros`, which no action reads.
const QList<ProfileRight>& ProfileRights();

// The actions of the registry whose rights column a check box edits, for its hint ("CadCliente").
QStringList ActionsOfRight(const QString& column);

}  // namespace tessaly::shell
