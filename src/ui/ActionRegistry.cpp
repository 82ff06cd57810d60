/*
 * Holds a fixed table of main-window actions and extra menu items, turned once, on first use, into
 * ActionDef records, a lower-case name index and the menu layout. Windows and handlers register at
 * run time. A window key given as an action name is turned into that action's window class, so
 * both spellings reach the same entry. isEnabled requires both a registered implementation and an
 * "S" in the action's rights column of the login row. trigger then applies the administrator rule
 * and the parameter guard, and runs a handler or opens the modal window, which openWindow tracks
 * for currentInstance and deletes afterward.
 */
#include "ui/ActionRegistry.h"

#include "db/Database.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <optional>

namespace tessaly::ui {

namespace {

using ActCat = ActionCategory;
using ActGuard = ActionGuard;

// One raw entry: UTF-8 C strings where an empty string means none. userRule has a default, so only
// entries that need a rule give a ninth field.
struct ActionRawDef {
    const char* name;
    ActionCategory category;
    const char* caption;
    const char* menus;  // paths separated by "|"
    const char* toolButton;
    const char* rightsColumn;
    const char* windowClass;
    ActionGuard guard;
    UserRule userRule = UserRule::None;
};

// The action list of the main window, in its order. The rights column is the action's own name
// except for eight actions; the seventeen without a column are always enabled.
const ActionRawDef kActionList[] = {
    {"CadFuncionario", ActCat::Cadastros, "Cadastro de Funcionários", "Cadastros > Empresa", "", "CadFuncionario",
     "TfrmCadastroDeFuncionarios", ActGuard::None},
    {"CadEmpresa", ActCat::Cadastros, "Cadastro da Empresa", "Cadastros > Empresa", "", "CadEmpresa",
     "TfrmCadastroEmpresa", ActGuard::None},
    {"CadProduto", ActCat::Cadastros, "Cadastro de Produtos", "Cadastros > Produtos", "", "CadProduto",
     "TfrmCadastroProdutos", ActGuard::None},
    {"CadDepartamento", ActCat::Cadastros, "Cadastro de Departamento", "Cadastros > Produtos", "", "CadDepartamento",
     "TfrmCadastroDepartamento", ActGuard::None},
    {"CadForncedor", ActCat::Cadastros, "Fornecedores", "Cadastros", "", "CadForncedor", "TfrmCadastroFornecedores",
     ActGuard::None},
    {"CadCliente", ActCat::Cadastros, "Cadastro de Alunos", "Cadastros", "AdvGlowButton1", "CadClient",
     "TfrmCadastroClientes", ActGuard::PhotoFolder},
    {"CadGrupoConta", ActCat::Cadastros, "Cadastro de Grupo de Contas", "Cadastros > Contas Gerenciais", "",
     "CadGrupoConta", "TfrmCadastoGrupoContas", ActGuard::None},
    {"CadContaGerencial", ActCat::Cadastros, "Cadastro de Contas Gerenciais", "Cadastros > Contas Gerenciais", "",
     "CadContaGerencial", "TfrmCadastroContaGerencial", ActGuard::None},
    {"OpIncVale", ActCat::Operacoes, "Inclusão de Vales", "Operações > Vales", "", "OpIncVale", "TfrmInclusaoVale",
     ActGuard::None},
    {"OpBaixaVale", ActCat::Operacoes, "Baixa de Vales", "Operações > Vales", "", "OpBaixaVale", "TfrmBaixaVales",
     ActGuard::None},
    {"CadMoedas", ActCat::Cadastros, "Cadastro de Moedas", "Cadastros > Contas Gerenciais", "", "CadMoedas",
     "TfrmCadastroMoeda", ActGuard::None},
    {"RelAniversario", ActCat::Relatorios, "Relação de Aniversariantes", "Relatórios > Alunos", "", "RelAniversario",
     "TfrmRelacaoAniversariantes", ActGuard::None},
    {"RelClientesSemMovimentacao", ActCat::Relatorios, "Relatório de Alunos Sem Movimentação", "Relatórios > Alunos",
     "", "RelClientesSemMovimentacao", "TfrmRelatorioClientesSemMovimentacao", ActGuard::None},
    {"OpVendas", ActCat::Operacoes, "Vendas", "Operações", "", "OpVendas", "TfrmVendas", ActGuard::None},
    {"OpCalculoCustos", ActCat::Operacoes, "Cálculo de Custos", "Cadastros > Produtos", "", "OpCalculoCustos",
     "TfrmCalculoDeCustos", ActGuard::None},
    {"OpCaixa", ActCat::Operacoes, "Caixa", "Operações > Recebimentos", "AdvGlowButton2", "OpCaixa", "TfrmFaturamento",
     ActGuard::CashDesk},
    {"OpConsultComissao", ActCat::Operacoes, "Consulta de Comissão", "Operações > Pagamentos", "", "OpConsultComissao",
     "TfrmFormularioComissao", ActGuard::None},
    {"OpControleCartoes", ActCat::Operacoes, "Controle de Cartões de Créditos", "Operações > Recebimentos", "",
     "OpControleCartoes", "TfrmControleCartoes", ActGuard::None},
    {"CadUsuario", ActCat::Cadastros, "Cadastro de Usuários", "Cadastros > Empresa", "", "CadUsuario",
     "TfrmCadastroUsuario", ActGuard::None},
    {"OpIncContasPagar", ActCat::Operacoes, "Inclusão de Contas a Pagar", "Operações > Pagamentos", "",
     "OpIncContasPagar", "TfrmCadastroContasAPagar", ActGuard::None},
    {"OpRecebimentos", ActCat::Operacoes, "Recebimentos de Títulos em Aberto", "Operações > Recebimentos",
     "AdvGlowButton6", "OpRecebimentos", "TfrmRecebimentoCaixa", ActGuard::Receipts},
    {"RelContasPagas", ActCat::Relatorios, "Relação de Contas Pagas", "Relatórios > Contas a Pagar", "",
     "RelContasPagas", "TfrmRelacaoContasPagas", ActGuard::None},
    {"RelContasPagar", ActCat::Relatorios, "Relação de Contas a Pagar", "Relatórios > Contas a Pagar", "",
     "RelContasPagar", "TfrmRelacaoContasAPagar", ActGuard::None},
    {"RelRecCaixa", ActCat::Relatorios, "Relação de Recebimentos do Caixa", "Relatórios > Contas a Receber", "",
     "RelRecCaixa", "TfrmRelacaoRecebimentoCaixa", ActGuard::None},
    {"RelTitLiq", ActCat::Relatorios, "Relação de Títulos Liquidados", "Relatórios > Contas a Receber", "", "RelTitLiq",
     "TfrmTitulosLiquidadosPeriodo", ActGuard::None},
    {"AnResultado", ActCat::Analises, "Resultado da Empresa", "Análises", "", "AnResultado", "TfrmResultadoEmpresa",
     ActGuard::None},
    {"AnHisCliente", ActCat::Analises, "Histórico de Clientes", "", "", "AnHisCliente", "TfrmHistoricoClientes",
     ActGuard::None},
    {"RelPrecos", ActCat::Relatorios, "Tabela de Preços", "Relatórios > Cadastros", "", "RelPrecos",
     "TfrmRelacaoPrecos", ActGuard::None},
    {"AnABCCli", ActCat::Analises, "ABC de Clientes", "Análises", "", "AnABCCli", "TfrmABCClientes", ActGuard::None},
    {"AnABCProd", ActCat::Analises, "ABC de Serviços e Produtos", "Análises", "", "AnABCProd", "TfrmABCProdutos",
     ActGuard::None},
    {"AnComissao", ActCat::Analises, "Relação de Comissão", "Análises", "", "AnComissao", "TfrmRelacaoComissao",
     ActGuard::None},
    {"AnVendas", ActCat::Analises, "Relação de Vendas", "Análises", "", "AnVendas", "TfrmRelacaoVendas",
     ActGuard::None},
    {"AnInadim", ActCat::Analises, "Relação de Inadimplencia", "Análises", "", "AnInadim", "TfrmRelacaoInadimplencia",
     ActGuard::None},
    {"AnHistCli", ActCat::Analises, "Histórico de Clientes", "Análises", "", "AnHistCli", "TfrmRelHistoricoClientes",
     ActGuard::None},
    {"OpCancPed", ActCat::Operacoes, "Cancelamento de Pedidos", "Operações", "", "OpCancPed", "TfrmCancelPedidos",
     ActGuard::None},
    {"CadPerfil", ActCat::Cadastros, "Cadastro de Perfis", "Cadastros > Empresa", "", "CadPerfil", "TfrmCadPerfil",
     ActGuard::None},
    {"AnEstoque", ActCat::Analises, "Relação de Estoque", "Análises", "", "AnEstoque", "TfrmRelEstoque",
     ActGuard::None},
    {"OpPedidos", ActCat::Operacoes, "Relação de Pedidos", "Operações", "", "OpPedidos", "TfrmConsultaPedidos",
     ActGuard::None},
    {"OpPedFunc", ActCat::Operacoes, "Pedidos  Funcionários", "Operações", "", "OpPedFunc", "TfrmVendaFunc",
     ActGuard::None},
    {"CadBanco", ActCat::Cadastros, "Cadastro de Bancos", "Cadastros > Contas Gerenciais", "", "CadBanco",
     "TfrmCadastroBanco", ActGuard::None},
    {"CadAgenda", ActCat::Cadastros, "Cadastro de Agenda", "Operações", "", "CadAgenda", "TfrmAgendamento",
     ActGuard::PhotoFolderAgenda},
    {"AnVendTpPag", ActCat::Analises, "Relatório de Vendas por Tipo de Pagamento", "Análises", "", "RelTpVenda",
     "TfrmRelatorioVendasTipoPagamento", ActGuard::None},
    {"CadCurso", ActCat::Cadastros, "Cadastro de Cursos", "", "", "CadCurso", "TfrmCadastroCursos", ActGuard::None},
    {"OpGerCarne", ActCat::Operacoes, "Gera Carnês", "Operações > Recebimentos", "AdvGlowButton4", "OpGerCarne",
     "TfrmGeradorCarne", ActGuard::None},
    {"AnRecalcMensalidade", ActCat::Analises, "Recálculo de Mensalidades", "Análises", "", "anacrescmensal",
     "TfrmRelcalculoMensalidade", ActGuard::None},
    {"OpImpCarteirinha", ActCat::Operacoes, "Impressão de Identidade do Aluno", "Operações", "", "OpImpCarteirinha",
     "TfrmImpressaoCarteirinhas", ActGuard::None},
    {"OpFrenquencia", ActCat::Operacoes, "Freqüência", "Operações", "", "OpFrequencia", "TfrmFrequencia",
     ActGuard::None},
    {"OpManFrequencia", ActCat::Operacoes, "Manutenção de Freqüência", "Operações", "", "OpManutencaoFrequencia",
     "TfrmManutencaoFrequencia", ActGuard::None},
    {"CadPeriodoLetivo", ActCat::Cadastros, "Cadastro do Período Letivo", "Cadastros > Cadastros Básicos", "",
     "CadPeriodoLetivo", "TfrmCadastroPeriodoLetivo", ActGuard::None},
    {"OpBaixaContasPagar", ActCat::Operacoes, "Baixa Contas a Pagar", "Operações > Pagamentos", "",
     "OpBaixaContasPagar", "TfrmBaixaDeTituloAPagar", ActGuard::None},
    {"OpVendaFuncionarios", ActCat::Operacoes, "Venda para Funcionários", "", "", "OpPedFunc", "TfrmVendaFunc",
     ActGuard::None},
    {"CadParametro", ActCat::Cadastros, "Cadastro de Parâmetros", "Cadastros > Empresa", "", "CadParametro",
     "TfrmParametros", ActGuard::None},
    {"CadMensagens", ActCat::Cadastros, "Cadastro de Mensagens", "Cadastros > Cadastros Básicos", "", "CadMensagens",
     "TfrmCadMensagens", ActGuard::None},
    {"CadDisciplina", ActCat::Cadastros, "Cadastro de Disciplinas", "Cadastros > Cadastros Básicos", "",
     "CadDisciplina", "TfrmCadDisciplinas", ActGuard::None},
    {"CadTurmas", ActCat::Cadastros, "Cadastro de Turmas", "Cadastros > Cadastros Básicos", "", "CadTurmas",
     "TfrmCadTurma", ActGuard::None},
    {"CadGradeCurricular", ActCat::Cadastros, "Cadastro de Grade Curricular", "Cadastros > Cadastros Básicos", "",
     "CadGradeCurricular", "TfrmMontagemAulas", ActGuard::None},
    {"CadHorarios", ActCat::Cadastros, "Cadastro de Horários Padrão", "Cadastros > Cadastros Básicos", "",
     "CadHorarios", "TfrmCadHorariosPadrao", ActGuard::None},
    {"OpMatricula", ActCat::Operacoes, "Matrícula", "Operações", "AdvGlowButton3", "OpMatricula", "TfrmMatricula",
     ActGuard::Enrolment},
    {"OpStatusMatricula", ActCat::Operacoes, "Status Matrícula", "Operações", "", "OpStatusMatricula",
     "TfrmStatusMatricula", ActGuard::None},
    {"RelHorarioAulas", ActCat::Relatorios, "Relação de Horários", "Relatórios > Cadastros|Relatórios", "", "",
     "TfrmRelHorariosAula", ActGuard::None},
    {"OpRecAvulso", ActCat::Operacoes, "Recibo Avulso", "Operações > Pagamentos", "", "OpRecAvulso", "TfrmReciboAvulso",
     ActGuard::None},
    {"OpBoletim", ActCat::Operacoes, "Manutenção de Boletim", "Operações", "AdvGlowButton5", "", "TfrmManutencaoNotas",
     ActGuard::SchoolCode},
    {"RelFichaMatriculaBranca", ActCat::Relatorios, "Ficha de Matrícula em Branco", "Relatórios", "", "", "",
     ActGuard::None},
    {"RelFluxoCaixa", ActCat::Relatorios, "Fluxo de Caixa", "Relatórios", "", "RelFuxoCaixa", "TfrmFluxoCaixaReal",
     ActGuard::None},
    {"RelEmissaoBoletim", ActCat::Relatorios, "Emissão de boletins", "Relatórios", "", "RelEmissaoBoletim",
     "TfrmEmissaoBoletim", ActGuard::None},
    {"OpDispensaMensalidade", ActCat::Operacoes, "Dispensa de Mensalidade", "Operações > Recebimentos", "",
     "OpDispensaMensalidade", "TfrmDispensaMensalidade", ActGuard::TuitionWaiver},
    {"AnResultadoPorTurma", ActCat::Analises, "Resultado por Turma", "Análises", "", "AnResultadoPorTurma",
     "TfrmResultadoPorTurma", ActGuard::None},
    {"AnDesempenhoPedagogico", ActCat::Analises, "Análise de Desempenho Pedagógico", "Análises", "",
     "AnDesempenhoPedagogico", "TfrmAnaliseDesempenhoPedagogico", ActGuard::None},
    {"CadLivro", ActCat::Cadastros, "Cadastro de Livros", "Biblioteca", "", "CadLivro", "TfrmCadastroLivro",
     ActGuard::None},
    {"OpEmprestimoLivros", ActCat::Operacoes, "Empréstimo de Livros", "Biblioteca", "AdvGlowButton7",
     "OpEmprestimoLivros", "TfrmEmprestimoLivros", ActGuard::LoanDays},
    {"RelLivros", ActCat::Relatorios, "Relatório de Livros", "Biblioteca", "", "OpEmprestimoLivros",
     "TfrmRelatorioLivros", ActGuard::None},
    {"RelAlunosTurma", ActCat::Relatorios, "Relação de Alunos por Turma", "Relatórios > Alunos", "", "RelAlunosTurma",
     "TfrmRelAlunosTurma", ActGuard::None},
    {"OpEdicaoMensalidade", ActCat::Operacoes, "Edição de Mensalidades", "Operações > Recebimentos", "",
     "OpEdicaoMensalidade", "TfrmEdicaoMensalidades", ActGuard::None},
    {"RelLivroCaixa", ActCat::Relatorios, "Livro Caixa", "Relatórios", "", "RelLivroCaixa", "TfrmLivroCaixa",
     ActGuard::None},
    {"RelHistorico", ActCat::Relatorios, "Histórico Escolar", "Relatórios > Alunos", "", "RelHistorico",
     "TfrmHistorico", ActGuard::None},
    {"RelAtaEscolar", ActCat::Relatorios, "Ata Escolar", "Relatórios > Alunos", "", "RelAtaEscolar", "TfrmAtaEscolar",
     ActGuard::None},
    {"CadColegios", ActCat::Cadastros, "Cadastro de Colégios", "Cadastros > Cadastros Básicos > Histórico Escolar", "",
     "CadColegios", "TfrmCadastroColegio", ActGuard::None},
    {"CadDisciplinaHistorico", ActCat::Cadastros, "Cadastro de Disciplinas do Histórico",
     "Cadastros > Cadastros Básicos > Histórico Escolar", "", "CadDisciplinaHistorico", "TfrmCadDisciplinasHistorico",
     ActGuard::None},
    {"OpIncluiExcluirDisciplinas", ActCat::Operacoes, "Incluir Excluir Disciplinas", "Cadastros > Cadastros Básicos",
     "", "OpIncluiExcluirDisciplinas", "TfrmIncluiExcluirDisciplinas", ActGuard::None},
    {"OpEmissaoDeclaracao", ActCat::Operacoes, "Emissão de Declaração", "Relatórios > Alunos", "",
     "OpEmissaoDeclaracao", "TfrmEmissaDeclaracao", ActGuard::None},
    {"AnDesvioPadrao", ActCat::Analises, "Análise de Desvio Padrão", "Análises", "", "AnDesvioPadrao",
     "TfrmDesvioPadrao", ActGuard::None},
    {"RelAlunPremio", ActCat::Relatorios, "Relação de Alunos Aprovados por Prêmio", "Relatórios > Alunos", "",
     "RelAlunPremio", "TfrmRelAlunosPremio", ActGuard::None},
    {"OpGerArqSite", ActCat::Operacoes, "Gerar Arquivo para o Site", "Utilitários", "", "OpGerArqSite",
     "TfrmGerarArqSite", ActGuard::None},
    {"CadLoginSite", ActCat::Cadastros, "Logins do Site", "Cadastros", "", "CadLoginSite", "TfrmCadLoginSite",
     ActGuard::None},
    {"RelRecPeriodo", ActCat::Relatorios, "Relação de Recebimento do Período", "Relatórios > Contas a Receber", "",
     "RelRecPeriodo", "TfrmRelRecebimentoPeriodo", ActGuard::None},
    {"RelCertificados", ActCat::Relatorios, "Emissão de Certificados", "Relatórios > Alunos", "", "RelCertificados",
     "TfrmEmissaoDiploma", ActGuard::None},
    {"RelAlunoRecup", ActCat::Relatorios, "Relação de Alunos em Recuperação", "Relatórios > Alunos", "",
     "RelAlunoRecup", "TfrmRelAlunoRecuperacao", ActGuard::None},
    {"OpReclassificacao", ActCat::Operacoes, "Reclassificação de Contas a Receber", "Operações > Recebimentos", "",
     "OpReclassificacao", "TfrmRecalssificacao", ActGuard::None},
    {"RelRecTuma", ActCat::Relatorios, "Relação de Títulos Recebidos por Turma", "Relatórios > Contas a Receber", "",
     "RelRecTuma", "TfrmRelTitulosTurma", ActGuard::None},
    {"RelResponsaveis", ActCat::Relatorios, "Relatório dos Reponsáveis", "Relatórios > Cadastros", "", "",
     "TfrmRelResponsaveis", ActGuard::None},
    {"AnLiqContPagar", ActCat::Analises, "Análise  de Liquidação de Contas a Pagar", "Análises", "", "AnLiqContPagar",
     "TfrmAnaliseLiqContPagar", ActGuard::None},
    {"AnPrevMes", ActCat::Analises, "Análise de Previsão Mês", "Análises", "", "AnPrevMes", "TfrmAnalisePrevisaoMes",
     ActGuard::None},
    {"RelMaes", ActCat::Relatorios, "Relação de Mães dos Alunos", "Relatórios > Alunos", "", "", "TfrmRelMaes",
     ActGuard::None},
    {"Action2", ActCat::Relatorios, "Relação de Data de Nascimento do Aluno", "Relatórios > Alunos", "", "",
     "TfrmRelDtNascimento", ActGuard::None},
    {"RelPais", ActCat::Relatorios, "Relação de Pais", "Relatórios > Alunos", "", "", "TfrmRelPais", ActGuard::None},
    {"CadListaDisciplinas", ActCat::Cadastros, "Lista de Disciplinas por Professor", "Cadastros > Cadastros Básicos",
     "", "CadListaDisciplinas", "TfrmListaDisciplina", ActGuard::None},
    {"RelPendencias", ActCat::Relatorios, "Relação de Notas Pendentes", "Relatórios", "", "", "TfrmRelPendenciasNotas",
     ActGuard::None},
    {"OpBiblia", ActCat::Operacoes, "Bíblia Sagrada", "", "AdvGlowButton8", "", "TfrmBiblia", ActGuard::None},
    {"RelAlunosPremio", ActCat::Relatorios, "Relação de Alunos Aprovados por Prêmio", "Relatórios > Alunos", "", "",
     "TfrmRelPremio", ActGuard::None},
    {"OpAberturaChamado", ActCat::Operacoes, "ABERTURA DE CHAMADOS", "Utilitários", "", "", "TfrmAberturaChamado",
     ActGuard::None},
    {"OpCorrAlunoDuplicado", ActCat::Operacoes, "CORREÇÃO DE ALUNO DUPLICADO", "Cadastros", "", "OpCorrAlunoDuplicado",
     "TfrmCorrecaoAlunoDuplicado", ActGuard::None},
    {"RelFichaIndividual", ActCat::Relatorios, "Ficha Individual", "Relatórios > Alunos", "", "", "TfrmFIndividual",
     ActGuard::None},
    {"OpFolhaPgto", ActCat::Operacoes, "Folha de Pagamento", "Operações > Pagamentos", "", "", "TfrmFolhaPgto",
     ActGuard::None},
    {"RelTitulosAbertos", ActCat::Relatorios, "Relação de Titulos Abertos", "Relatórios > Contas a Receber", "", "",
     "TfrmRelTitulosAbertos", ActGuard::None},
    {"acParcContasPagar", ActCat::Operacoes, "Lançamento de Parcelas Contas a Pagar", "Operações > Pagamentos", "", "",
     "TfrmParcelamentoCPagar", ActGuard::None},
    {"acManutencaoTitulos", ActCat::Operacoes, "Manutenção de Titulos", "Operações", "", "", "TfrmManutencaoTitulos",
     ActGuard::None},
    {"OpLancarComunicado", ActCat::Operacoes, "Lançamento de Comunicado", "Operações", "", "", "", ActGuard::None},
};

// Menu items that are not actions of the list: they have handlers of their own.
const ActionRawDef kActionMenuItems[] = {
    {"CartadeCobrana1", ActCat::MenuItem, "Carta de Cobrança", "Relatórios > Alunos", "", "", "TfrmCartaCobranca",
     ActGuard::None},
    {"Logoff1", ActCat::MenuItem, "Logoff:", "Cadastros", "btnLogoff", "", "", ActGuard::None},
    {"Sair1", ActCat::MenuItem, "Sair", "Cadastros", "", "", "", ActGuard::None},
    {"Backup1", ActCat::MenuItem, "Backup", "Utilitários", "", "", "TfrmBackup", ActGuard::BackupHost},
    {"Calculadora1", ActCat::MenuItem, "Calculadora", "Utilitários", "", "", "", ActGuard::None},
    {"Word1", ActCat::MenuItem, "Bloco de Notas", "Utilitários", "", "", "", ActGuard::None},
    {"EnviarEmail1", ActCat::MenuItem, "Enviar E-mail", "Utilitários", "", "", "TfrmEmail", ActGuard::None},
    {"AtualizaBancodeDados1", ActCat::MenuItem, "Atualiza Banco de Dados", "Utilitários", "", "", "", ActGuard::None},
    {"DownloadAmmyAdmin1", ActCat::MenuItem, "Download Ammy Admin", "Utilitários > Acesso Remoto", "AdvGlowButton9", "",
     "", ActGuard::None},
    {"DownloadAcessoLumora1", ActCat::MenuItem, "Download Acesso Lumora", "Utilitários > Acesso Remoto", "", "", "",
     ActGuard::None},
    {"ConexocomoBancodeDados1", ActCat::MenuItem, "Conexão com o Banco de Dados", "Utilitários", "", "", "",
     ActGuard::None},
    {"Msicasanos70e801", ActCat::MenuItem, "Músicas anos 70 e 80", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"MPB1", ActCat::MenuItem, "MPB", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"FlashBack1", ActCat::MenuItem, "Flash Back", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"MsicasAnos801", ActCat::MenuItem, "Músicas Anos 80", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"Romnticas1", ActCat::MenuItem, "Românticas", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"Romnticas21", ActCat::MenuItem, "Românticas 2", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"rilhaSonoradeFilmes1", ActCat::MenuItem, "Trilha Sonora de Filmes", "Utilitários > Rádios", "", "", "",
     ActGuard::None},
    {"Beatles1", ActCat::MenuItem, "Beatles", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"Relaxante1", ActCat::MenuItem, "Relaxante", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"MsicaSertaneja1", ActCat::MenuItem, "Música Sertaneja", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"opHits1", ActCat::MenuItem, "Top Hits", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"IURDTV1", ActCat::MenuItem, "IURD TV", "Utilitários > Rádios", "", "", "", ActGuard::None},
    {"ATUALIZAODENOTASNANVEM1", ActCat::MenuItem, "ATUALIZAÇÃO DE NOTAS NA NÚVEM", "Utilitários", "", "",
     "TfrmAtualizaNotas", ActGuard::None},
    {"ENVIARCOMUNICADO1", ActCat::MenuItem, "ENVIAR COMUNICADO", "Utilitários", "", "", "TfrmEnviarComunicado",
     ActGuard::None},
    {"ExecutordeComando1", ActCat::MenuItem, "Executor de Comando", "Utilitários", "", "", "TfrmExecutorComando",
     ActGuard::None, UserRule::AdministratorOnly},
    {"Sistema1", ActCat::MenuItem, "Sistema", "Sobre", "", "", "TfrmInformes", ActGuard::None},
};

// The literals hold UTF-8 bytes, so they are decoded as UTF-8 to keep accented captions and menu
// paths intact.
QString arText(const char* s) { return QString::fromUtf8(s); }

// menus is split on '|' with empty parts skipped. An empty string therefore gives no menu at all
// (as for "AnHisCliente" and "CadCurso"), and "Relatórios > Cadastros|Relatórios" gives two paths.
ActionDef toActionDef(const ActionRawDef& r) {
    ActionDef d;
    d.name = arText(r.name);
    d.category = r.category;
    d.caption = arText(r.caption);
    d.menus = arText(r.menus).split('|', Qt::SkipEmptyParts);
    d.toolButton = arText(r.toolButton);
    d.rightsColumn = arText(r.rightsColumn);
    d.windowClass = arText(r.windowClass);
    d.guard = r.guard;
    d.userRule = r.userRule;
    return d;
}

// The registry state shared by every ActionRegistry call. windows is keyed by the resolved window
// key and handlers by lower-case name. open holds the dialogs now inside openWindow; its QPointer
// turns null if a dialog is deleted elsewhere.
struct ActionRegistryData {
    QList<ActionDef> defs;
    QHash<QString, int> byName;  // lower-case name -> index in defs
    QList<MenuEntry> menu;
    QHash<QString, ActionRegistry::WindowFactory> windows;
    QHash<QString, ActionRegistry::Handler> handlers;
    QHash<QString, QPointer<QDialog>> open;
};

// The Utilities menu keeps its own order, actions of the list included.
const char* const kUtilitiesMenuLayout[] = {
    "Utilitários|Backup1",
    "Utilitários|Calculadora1",
    "Utilitários|Word1",
    "Utilitários|OpGerArqSite",
    "Utilitários|EnviarEmail1",
    "Utilitários|",
    "Utilitários|AtualizaBancodeDados1",
    "Utilitários > Acesso Remoto|DownloadAmmyAdmin1",
    "Utilitários > Acesso Remoto|DownloadAcessoLumora1",
    "Utilitários|ConexocomoBancodeDados1",
    "Utilitários|",
    "Utilitários > Rádios|Msicasanos70e801",
    "Utilitários > Rádios|MPB1",
    "Utilitários > Rádios|FlashBack1",
    "Utilitários > Rádios|MsicasAnos801",
    "Utilitários > Rádios|Romnticas1",
    "Utilitários > Rádios|Romnticas21",
    "Utilitários > Rádios|rilhaSonoradeFilmes1",
    "Utilitários > Rádios|Beatles1",
    "Utilitários > Rádios|Relaxante1",
    "Utilitários > Rádios|MsicaSertaneja1",
    "Utilitários > Rádios|opHits1",
    "Utilitários > Rádios|IURDTV1",
    "Utilitários|",
    "Utilitários|OpAberturaChamado",
    "Utilitários|",
    "Utilitários|ATUALIZAODENOTASNANVEM1",
    "Utilitários|ENVIARCOMUNICADO1",
    "Utilitários|",
    "Utilitários|ExecutordeComando1",
    "Sobre|Sistema1",
};

// A prefix test, so sub-paths such as "Utilitários > Rádios" also match. List actions with a
// Utilities path, such as OpGerArqSite and OpAberturaChamado, then appear only where
// kUtilitiesMenuLayout places them.
bool hasOwnMenuLayout(const QString& path) {
    return path.startsWith(arText("Utilitários")) || path.startsWith(arText("Sobre"));
}

// A function-local static is built once, on first use, and C++ makes that initialisation happen
// once even with concurrent first calls. Every accessor goes through here, so no call order is
// needed.
ActionRegistryData& actionRegistryData() {
    static ActionRegistryData r = [] {
        ActionRegistryData reg;
        // defs holds the action list first and the extra menu items after it, each in table order.
        // byName indices point into this order.
        for (const ActionRawDef& raw : kActionList) reg.defs.append(toActionDef(raw));
        for (const ActionRawDef& raw : kActionMenuItems) reg.defs.append(toActionDef(raw));
        // If two entries share a name ignoring case, the later insert wins and find returns the
        // later one.
        for (int i = 0; i < reg.defs.size(); ++i) reg.byName.insert(reg.defs[i].name.toLower(), i);

        // Menus: each item under its paths in the order of the list; logoff and exit close
        // "Cadastros"; the Utilities and About menus follow their own layout.
        for (const ActionDef& d : reg.defs) {
            // Logoff and exit are skipped here so they can be appended after every other
            // "Cadastros" item.
            if (d.name == "Logoff1" || d.name == "Sair1") continue;
            for (const QString& path : d.menus)
                if (!hasOwnMenuLayout(path)) reg.menu.append({path, d.name});
        }
        // An entry with an empty name goes before logoff and exit, the same form that the
        // "Utilitários|" lines of the layout produce.
        reg.menu.append({arText("Cadastros"), QString()});
        reg.menu.append({arText("Cadastros"), arText("Logoff1")});
        reg.menu.append({arText("Cadastros"), arText("Sair1")});
        for (const char* line : kUtilitiesMenuLayout) {
            const QString l = arText(line);
            // section 0 is the path before the first '|' and section 1 onward is the name, so
            // "Utilitários|" gives an empty name under "Utilitários".
            reg.menu.append({l.section('|', 0, 0), l.section('|', 1)});
        }
        return reg;
    }();
    return r;
}

// An action name, matched ignoring case, becomes its window class: "RelFichaIndividual" and
// "TfrmFIndividual" both give "TfrmFIndividual". Unknown keys, and actions with no window class,
// are kept as given.
QString resolveActionWindowKey(const QString& key) {
    if (const ActionDef* d = ActionRegistry::find(key); d && !d->windowClass.isEmpty()) return d->windowClass;
    return key;
}

// "Neither empty nor 0", on the text of a parameter.
bool paramFilledNotZero(const NamedRow& p, const char* column) {
    // Only an exact "0" after trimming counts as zero. "0.00" or "00" pass as filled, and blank or
    // whitespace-only text fails.
    const QString t = p.text(arText(column)).trimmed();
    return !t.isEmpty() && t != "0";
}
// Whitespace-only text counts as empty, and any other text, "0" included, passes.
bool paramFilled(const NamedRow& p, const char* column) { return !p.text(arText(column)).trimmed().isEmpty(); }

}  // namespace

// Gives the category's display name, or an empty string for MenuItem entries.
QString ActionDef::categoryName() const {
    switch (category) {
        case ActionCategory::Cadastros:
            return arText("Cadastros");
        case ActionCategory::Operacoes:
            return arText("Operações");
        case ActionCategory::Relatorios:
            return arText("Relatorios");
        case ActionCategory::Analises:
            return arText("Analises");
        case ActionCategory::MenuItem:
            break;
    }
    return {};
}

// Both tables, in the order of defs.
const QList<ActionDef>& ActionRegistry::all() { return actionRegistryData().defs; }

// A new list each call, keeping only the entries that isAction accepts.
QList<ActionDef> ActionRegistry::actions() {
    QList<ActionDef> out;
    for (const ActionDef& d : all())
        if (d.isAction()) out.append(d);
    return out;
}

// The lookup ignores case. The pointer is into the static defs list, which is never changed after
// it is built, so it stays valid for the program's life.
const ActionDef* ActionRegistry::find(const QString& name) {
    const ActionRegistryData& r = actionRegistryData();
    const auto it = r.byName.constFind(name.toLower());
    return it == r.byName.cend() ? nullptr : &r.defs[*it];
}

const QList<MenuEntry>& ActionRegistry::menuLayout() { return actionRegistryData().menu; }

// The fixed order of the top-level menus.
QStringList ActionRegistry::topMenus() {
    return {arText("Cadastros"), arText("Operações"),   arText("Relatórios"), arText("Biblioteca"),
            arText("Análises"),  arText("Utilitários"), arText("Sobre")};
}

// The key is resolved first, so registering under an action name or under its window class gives
// the same entry. A second registration under the same key replaces the first.
void ActionRegistry::registerWindow(const QString& key, WindowFactory factory) {
    actionRegistryData().windows.insert(resolveActionWindowKey(key), std::move(factory));
}

void ActionRegistry::unregisterWindow(const QString& key) {
    actionRegistryData().windows.remove(resolveActionWindowKey(key));
}

bool ActionRegistry::hasWindow(const QString& windowClass) {
    return actionRegistryData().windows.contains(resolveActionWindowKey(windowClass));
}

// Keys are lower case, matching the case-insensitive lookups of hasHandler and trigger. A later
// registration under the same name replaces the earlier one.
void ActionRegistry::registerHandler(const QString& name, Handler handler) {
    actionRegistryData().handlers.insert(name.toLower(), std::move(handler));
}

void ActionRegistry::unregisterHandler(const QString& name) { actionRegistryData().handlers.remove(name.toLower()); }

bool ActionRegistry::hasHandler(const QString& name) { return actionRegistryData().handlers.contains(name.toLower()); }

// A handler wins over everything. An action with a window class depends only on that class being
// registered. An action without one is built if a window is registered under its own name.
bool ActionRegistry::isBuilt(const ActionDef& def) {
    if (hasHandler(def.name)) return true;
    if (!def.windowClass.isEmpty()) return hasWindow(def.windowClass);
    if (hasWindow(def.name)) return true;  // a window registered under the action's own name
    // "Ficha de Matrícula em Branco" and "Lançamento de Comunicado" open nothing by design; any other
    // action without its window yet is disabled until the window registers.
    return def.name == QLatin1String("OpLancarComunicado") || def.name == QLatin1String("RelFichaMatriculaBranca");
}

// An empty rights column always grants. A missing login row or column denies. Only an exact "S"
// grants, so "s" or "Sim" deny.
bool ActionRegistry::rightGranted(const ActionDef& def, const NamedRow& loginRow) {
    if (def.rightsColumn.isEmpty()) return true;
    if (loginRow.isEmpty() || !loginRow.has(def.rightsColumn)) return false;
    return loginRow.text(def.rightsColumn) == QLatin1String("S");
}

// Both tests must pass: the action must have a handler or window, and the login row must grant it.
bool ActionRegistry::isEnabled(const ActionDef& def, const NamedRow& loginRow) {
    return isBuilt(def) && rightGranted(def, loginRow);
}

// Reads the login row on every call, and an unknown name is never enabled.
bool ActionRegistry::isEnabled(const QString& name) {
    const ActionDef* d = find(name);
    return d && isEnabled(*d, Session::QueryLogin());
}

// Returns nothing when the guard is satisfied; otherwise it returns the message and the dialog
// kind to show. databaseHost matters only for BackupHost.
std::optional<GuardFailure> ActionRegistry::checkGuard(ActionGuard guard, const NamedRow& p,
                                                       const QString& databaseHost) {
    switch (guard) {
        case ActionGuard::None:
            return std::nullopt;
        case ActionGuard::PhotoFolder:
            if (paramFilled(p, "fotos")) return std::nullopt;
            return GuardFailure{
                arText("O parâmetro do local onde se armazena as fotos do alunos não está preenchido. Por "
                       "favor, acesse o cadastro de parâmetros e informe o caminho correto."),
                DialogKind::Information};
        case ActionGuard::PhotoFolderAgenda:
            if (paramFilled(p, "fotos")) return std::nullopt;
            return GuardFailure{
                arText("O parâmetro do local onde se aramazena as fotos do alunos não está preenchido. Por "
                       "favor, acesse o cadastro de parâmetros e informe o caminho correto."),
                DialogKind::Information};
        case ActionGuard::CashDesk:
            // All three parameters must be non-blank, and here "0" counts as filled, unlike the
            // guards that use paramFilledNotZero.
            if (paramFilled(p, "contavendamerc") && paramFilled(p, "moedadinheiro") &&
                paramFilled(p, "contaverbafornec"))
                return std::nullopt;
            return GuardFailure{
                arText(
                    "Por favor, verifique os seguintes parâmetros:\r\r- Código da Conta Gerencial da Venda de "
                    "Mercadorias "
                    "no Cadastro de Parâmetros do Sistema\r- Cadastro de Usuário, verifique se este usuário tem algum "
                    "código de caixa cadastrado\r- Código da Moeda Dinheiro no Cadastro de Parâmetros\r- Código Moeda "
                    "da "
                    "Verba de Fornecedores no Cadastro de Parâmetros"),
                DialogKind::Error};
        case ActionGuard::Receipts:
            // moedadinheiro must be neither blank nor exactly "0".
            if (paramFilledNotZero(p, "moedadinheiro")) return std::nullopt;
            return GuardFailure{
                arText("Por favor, verifique no cadastro de parâmetros do sistema se a moeda dinnheiro está "
                       "informada corretamente."),
                DialogKind::Information};
        case ActionGuard::TuitionWaiver:
            if (paramFilledNotZero(p, "contadispensamensalidade") && paramFilledNotZero(p, "moedadinheiro"))
                return std::nullopt;
            return GuardFailure{
                arText("Por favor, verifique se o código da conta para dispensa de mensalidade e o código da "
                       "moeda dinheiro estão informados nos parâmetros do sistema."),
                DialogKind::Information};
        // The account fails when blank or when it parses as the number zero: "0", "0.00" and "000"
        // all fail, while "12" or non-numeric text passes. dataultmatricula is tested untrimmed
        // for at least five characters, and moedacarne must be neither blank nor "0".
        case ActionGuard::Enrolment: {
            const QString account = p.text("contamatricula").trimmed();
            bool number = false;
            const double accountValue = account.toDouble(&number);
            const bool accountOk = !account.isEmpty() && !(number && accountValue == 0);
            if (accountOk && p.text("dataultmatricula").length() >= 5 && paramFilledNotZero(p, "moedacarne"))
                return std::nullopt;
            return GuardFailure{
                arText("Por favor, informar no cadastro de parâmetros do sistema:\r- A Conta Gerencial da "
                       "Matrícula de alunos.\r- A Data da Última Matrícula.\r- A Moeda do Carnê"),
                DialogKind::Error};
        }
        case ActionGuard::SchoolCode:
            if (paramFilledNotZero(p, "codcolegio")) return std::nullopt;
            return GuardFailure{
                arText("Não foi encontrado no cadastro de parâmetros o código do colégio correspondente. Por "
                       "favor, informe um código de colégio."),
                DialogKind::Warning};
        case ActionGuard::LoanDays:
            if (paramFilledNotZero(p, "diasdevlivro")) return std::nullopt;
            return GuardFailure{
                arText("Por favor, informe a quantidade de dias para a devolução do livro no cadastro de "
                       "parâmetros do sistema"),
                DialogKind::Information};
        case ActionGuard::BackupHost:
            if (databaseHost == QLatin1String("localhost")) return std::nullopt;
            return GuardFailure{
                arText("Não posso fazer o backup de seu banco de dados somente na máquina de IP ") + databaseHost,
                DialogKind::Warning};
    }
    // Reached only for a guard value that matches none of the cases, and such a value is let
    // through.
    return std::nullopt;
}

// The steps are: find the action and check isEnabled, apply the administrator rule (user code
// "1"), check the guard, then run a handler or open a window. It returns false when any step
// blocks, true after a handler, and otherwise whatever openWindow returns.
bool ActionRegistry::trigger(const QString& name, QWidget* owner) {
    const ActionDef* def = find(name);
    if (!def || !isEnabled(*def, Session::QueryLogin())) return false;
    if (def->userRule == UserRule::AdministratorOnly && Session::CurrentUserCode() != QLatin1String("1")) return false;
    if (def->guard != ActionGuard::None) {
        // Without a main connection the host is empty, so the BackupHost guard fails with an empty
        // host in its message.
        const QString host = db::Database::hasMain() ? db::Database::main().settings().host : QString();
        // The parameters are read only for guarded actions, each time one is triggered.
        if (const auto failure = checkGuard(def->guard, Parameters::read(), host)) {
            Dialogs::show(failure->kind, failure->message, Dialogs::attention(), owner);
            return false;
        }
    }
    if (const auto it = actionRegistryData().handlers.constFind(def->name.toLower());
        it != actionRegistryData().handlers.cend()) {
        // The call works on a copy of the handler, because the handler may change the handlers
        // hash, and the iterator into it could then no longer be used.
        const Handler handler = *it;  // a handler may register or unregister others
        handler(owner);
        return true;
    }
    // With no window class the action's own name is the key. openWindow resolves that key again,
    // which finds a window registered under either spelling.
    return openWindow(def->windowClass.isEmpty() ? def->name : def->windowClass, owner);
}

// Returns false with no message when no factory is registered or the factory returns null.
// Otherwise it returns true, even if exec later throws.
bool ActionRegistry::openWindow(const QString& windowClass, QWidget* owner) {
    const QString key = resolveActionWindowKey(windowClass);
    const auto it = actionRegistryData().windows.constFind(key);
    if (it == actionRegistryData().windows.cend()) return false;
    const WindowFactory factory = *it;
    // A QPointer, so a dialog that deletes itself during exec leaves null here. The later delete
    // then deletes nothing.
    QPointer<QDialog> window;
    QString failure;
    std::optional<db::DbError> dbFailure;
    bool opened = false;
    try {
        window = factory(owner);
        if (window) {
            // opened is set before exec, so an exception thrown inside exec is reported with
            // OpenWindowFailedMessage. An exception thrown inside the factory is reported with
            // WindowNotOpenedMessage.
            opened = true;
            // The dialog is listed under its resolved key while exec runs, so currentInstance can
            // find it from inside.
            actionRegistryData().open.insert(key, window);
            window->exec();
        }
    } catch (const db::DbError& e) {
        // Database errors are kept and shown with the dedicated database dialog, without the log
        // line that other exceptions get.
        dbFailure = e;
    } catch (const std::exception& e) {
        // Its text is the library's or the program's, in English: for support, not for the user.
        qWarning("tessaly::ui: the window %s failed: %s", qUtf8Printable(key), e.what());
        failure = opened ? OpenWindowFailedMessage() : WindowNotOpenedMessage();
    }
    // Freed whatever happened inside it (unless it already freed itself).
    actionRegistryData().open.remove(key);
    delete window.data();
    // Messages are shown only after the failed window is gone, parented to the owner.
    if (dbFailure)
        Dialogs::dbError(*dbFailure, owner);
    else if (!failure.isEmpty())
        Dialogs::error(failure, Dialogs::attention(), owner);
    return opened;
}

QString ActionRegistry::WindowNotOpenedMessage() {
    return QStringLiteral(
        "Ocorreu um erro inesperado e a janela não pôde ser aberta. Tente novamente; se o erro continuar, informe "
        "o suporte.");
}

QString ActionRegistry::OpenWindowFailedMessage() {
    return QStringLiteral(
        "Ocorreu um erro inesperado e a janela foi fechada. Confira se o que estava sendo feito nela foi concluído; se "
        "o erro continuar, informe o suporte.");
}

// Null when the window is not inside openWindow, or when its dialog has already been deleted.
QDialog* ActionRegistry::currentInstance(const QString& windowClass) {
    return actionRegistryData().open.value(resolveActionWindowKey(windowClass)).data();
}

}  // namespace tessaly::ui
