/*
 * Keeps a fixed table of rights, each a rights column with its tab and caption, and turns it into
 * a QList<ProfileRight> once, at the first call of ProfileRights. Callers get the entries in
 * exactly the table's order. ActionsOfRight goes the other way: it maps a rights column to the
 * names of the action registry's entries that declare it. That match ignores case, because the
 * table's columns are spelled in mixed case ("cadclient", "CadColegios") and the registry's may
 * differ.
 */
#include "shell/ProfileRights.h"

#include "ui/ActionRegistry.h"

namespace tessaly::shell {

namespace {

// Plain C strings and an enum let the table be a constant aggregate. No QString is built until
// ProfileRights first runs.
struct RawRight {
    // The column is kept as it is written. Lookups against the registry compare it without regard
    // to case.
    const char* column;
    RightsTab tab;
    // Captions are UTF-8 with accented letters, so they must go through fromUtf8. Latin-1 decoding
    // would garble them.
    const char* caption;
};

// The entries of each tab are contiguous, and their order is the order of the check boxes. A new
// right added here becomes a new check box in that position. Captions are shown exactly as
// written, spaces included.
const RawRight kRights[] = {
    {"cadclient", RightsTab::Cadastros, "Cadastro de Alunos"},
    {"cadcontagerencial", RightsTab::Cadastros, "Cadastro de Contas Gerenciais"},
    {"cadmoedas", RightsTab::Cadastros, "Cadastro de Moedas"},
    {"cadproduto", RightsTab::Cadastros, "Cadastro de Produtos"},
    {"cadusuario", RightsTab::Cadastros, "Cadastro de Usuários"},
    {"cadperfil", RightsTab::Cadastros, "Cadastro de Perfil"},
    {"cadbanco", RightsTab::Cadastros, "Cadastro de Bancos"},
    {"cadagenda", RightsTab::Cadastros, "Cadastro de Agenda"},
    {"opcalculocustos", RightsTab::Cadastros, "Cálculo de Custos"},
    {"cadgrupoconta", RightsTab::Cadastros, "Cadastro de Grupo de Contas"},
    {"cadfuncionario", RightsTab::Cadastros, "Cadastro de Funcionários e Equipes"},
    {"cadforncedor", RightsTab::Cadastros, "Cadastro de Fornecedores"},
    {"caddepartamento", RightsTab::Cadastros, "Cadastro de Departamentos"},
    {"cadempresa", RightsTab::Cadastros, "Cadastro da Empresa"},
    {"cadperiodoletivo", RightsTab::Cadastros, "Cadastro do Período Letivo"},
    {"cadparametro", RightsTab::Cadastros, "Cadastro de Parâmetros"},
    {"cadmensagens", RightsTab::Cadastros, "Cadastro de Mensagens"},
    {"caddisciplina", RightsTab::Cadastros, "Cadastro de Disciplinas"},
    {"cadgradecurricular", RightsTab::Cadastros, "Cadastro de Grade Curricular"},
    {"cadturmas", RightsTab::Cadastros, "Cadastro de Turmas"},
    {"cadhorarios", RightsTab::Cadastros, "Cadastro de Horários"},
    {"opmatricula", RightsTab::Cadastros, "Cadastro de  Matrícula"},
    {"cadlivro", RightsTab::Cadastros, "Cadastro de Livros"},
    {"CadColegios", RightsTab::Cadastros, "Cadastro de Colégios"},
    {"CadDisciplinaHistorico", RightsTab::Cadastros, "Cadastro de Disciplinas do Histórico"},
    {"CadLoginSite", RightsTab::Cadastros, "Cadastro de Logins do Site"},
    {"CadListaDisciplinas", RightsTab::Cadastros, "Cadastro de Lista de Disciplinas"},
    {"opbaixavale", RightsTab::Operacoes, "Baixa de Vales"},
    {"opcaixa", RightsTab::Operacoes, "Recebimento do Caixa"},
    {"opcancped", RightsTab::Operacoes, "Cancelamento de Pedidos"},
    {"opconsultcomissao", RightsTab::Operacoes, "Consulta e Pagamento de Comissão"},
    {"opcontrolecartoes", RightsTab::Operacoes, "Controle de Cartões de Crédito"},
    {"opinccontaspagar", RightsTab::Operacoes, "Inclusão de Contas a Pagar"},
    {"opincvale", RightsTab::Operacoes, "Inclusão de Vales"},
    {"oprecebimentos", RightsTab::Operacoes, "Recebimento de Títulos em Aberto"},
    {"opvendas", RightsTab::Operacoes, "Vendas"},
    {"opgercarne", RightsTab::Operacoes, "Gerar Carnês"},
    {"oppedidos", RightsTab::Operacoes, "Consulta de Pedidos"},
    {"opfrequencia", RightsTab::Operacoes, "Freqüência"},
    {"opmanutencaofrequencia", RightsTab::Operacoes, "Manutenção de Freqüência"},
    {"opbaixacontaspagar", RightsTab::Operacoes, "Baixa Contas a Pagar"},
    {"oppedfunc", RightsTab::Operacoes, "Pedidos para Funcionários"},
    {"opimpcarteirinha", RightsTab::Operacoes, "Impressão de Carteirinhas"},
    {"opstatusmatricula", RightsTab::Operacoes, "Status de Matrícula"},
    {"oprecavulso", RightsTab::Operacoes, "Recibo Avulso"},
    {"opdispensamensalidade", RightsTab::Operacoes, "Dispensa de Mensalidade"},
    {"opemprestimolivros", RightsTab::Operacoes, "Emprétimo de Livros"},
    {"OpEdicaoMensalidade", RightsTab::Operacoes, "Edição de Mensalidades"},
    {"OpIncluiExcluirDisciplinas", RightsTab::Operacoes, "Incluir e Excluir Disciplinas por Turma"},
    {"OpEmissaoDeclaracao", RightsTab::Operacoes, "Emissão de Declaração Escolar"},
    {"OpGerArqSite", RightsTab::Operacoes, "Gerar Arquivos do Site"},
    {"OpReclassificacao", RightsTab::Operacoes, "Reclassificação de Contas a Receber"},
    {"OpCorrAlunoDuplicado", RightsTab::Operacoes, "Correção de Aluno Duplicado"},
    {"DeletaDisciplina", RightsTab::Operacoes, "Exclui disciplina do boletim"},
    {"alteranotas", RightsTab::Operacoes, "Altera notas fora do período"},
    {"AlteraJuros", RightsTab::Operacoes, "Altera o valor dos Juros "},
    {"relaniversario", RightsTab::Relatorios, "Relação de Anivesariantes"},
    {"relclientessemmovimentacao", RightsTab::Relatorios, "Relação de Clientes Sem Movimentação"},
    {"reltitliq", RightsTab::Relatorios, "Relação de Títulos Liquidados"},
    {"relcontaspagar", RightsTab::Relatorios, "Relação de Contas a Pagar"},
    {"reltpvenda", RightsTab::Relatorios, "Relação de Vendas por Tipo de Pagamento"},
    {"relprecos", RightsTab::Relatorios, "Relação de Preços"},
    {"relcontaspagas", RightsTab::Relatorios, "Relação de Contas Pagas"},
    {"relreccaixa", RightsTab::Relatorios, "Relação de Recebimentos do Caixa"},
    {"relfuxocaixa", RightsTab::Relatorios, "Relatório de Fluxo de Caixa"},
    {"relemissaoboletim", RightsTab::Relatorios, "Emissão de Boletim"},
    {"rellivros", RightsTab::Relatorios, "Relatório de Livros"},
    {"RelAlunosTurma", RightsTab::Relatorios, "Relação de Alunos por Turma"},
    {"RelLivroCaixa", RightsTab::Relatorios, "Relatório do Livro Caixa"},
    {"RelHistorico", RightsTab::Relatorios, "Histórico Escolar"},
    {"RelAtaEscolar", RightsTab::Relatorios, "Ata Escolar"},
    {"RelAlunPremio", RightsTab::Relatorios, "Relação de Alunos que Passaram por Prêmio"},
    {"RelRecPeriodo", RightsTab::Relatorios, "Relatório de Recebimento por Período"},
    {"RelCertificados", RightsTab::Relatorios, "Certificado Escolar"},
    {"RelAlunoRecup", RightsTab::Relatorios, "Relatório de Alunos em Recuperação"},
    {"RelRecTuma", RightsTab::Relatorios, "Relatório de Rebimento por Turma"},
    {"anabccli", RightsTab::Analises, "ABC de Clientes"},
    {"anabcprod", RightsTab::Analises, "ABC de Produto"},
    {"ancomissao", RightsTab::Analises, "Análise de Comissão"},
    {"anhiscliente", RightsTab::Analises, "Histórico de Clientes"},
    {"aninadim", RightsTab::Analises, "Análise de Inadimplencia"},
    {"anresultado", RightsTab::Analises, "Análise de Resultado"},
    {"anvendas", RightsTab::Analises, "Análise de Vendas"},
    {"anestoque", RightsTab::Analises, "Análise de Estoque"},
    {"anacrescmensal", RightsTab::Analises, "Acréscimo de Mensalidade"},
    {"anresultadoporturma", RightsTab::Analises, "Resultado por Turma"},
    {"andesempenhopedagogico", RightsTab::Analises, "Análise de Desempenho Pedagógico"},
    {"AnDesvioPadrao", RightsTab::Analises, "Análise de Desvio Padrão"},
    {"AnLiqContPagar", RightsTab::Analises, "Análise de Liquidação de Contas a Pagar"},
    {"AnPrevMes", RightsTab::Analises, "Análise de Previsão Mês"},
};

}  // namespace

// The switch covers all four enumerators. The empty return after it is reached only by a value
// outside them, such as an integer cast to RightsTab.
QString RightsTabCaption(RightsTab tab) {
    switch (tab) {
        case RightsTab::Cadastros:
            return QStringLiteral("Cadastros");
        case RightsTab::Operacoes:
            return QStringLiteral("Operações");
        case RightsTab::Relatorios:
            return QStringLiteral("Relatórios");
        case RightsTab::Analises:
            return QStringLiteral("Análises");
    }
    return {};
}

// A function-local static is initialised once, and C++ makes that thread-safe. Every call returns
// a reference to the same list, valid for the rest of the program, without rebuilding it.
const QList<ProfileRight>& ProfileRights() {
    static const QList<ProfileRight> rights = [] {
        QList<ProfileRight> list;
        for (const RawRight& r : kRights)
            list.append({QString::fromUtf8(r.column), r.tab, QString::fromUtf8(r.caption)});
        return list;
    }();
    return rights;
}

// Every call scans the whole registry, and the names come back in the registry's order.
QStringList ActionsOfRight(const QString& column) {
    QStringList names;
    for (const ui::ActionDef& def : ui::ActionRegistry::actions())
        if (!def.rightsColumn.isEmpty() && def.rightsColumn.compare(column, Qt::CaseInsensitive) == 0)
            names << def.name;
    return names;
}

}  // namespace tessaly::shell
