-- The demo school: the company, the parameters, three profiles and three users.
-- The users' passwords are the administrator's (the default password, stored as its salted hash):
-- each user is asked for a new one at the first login.

UPDATE cadempresa SET
  cnpj = '45.781.236/0001-40', ie = '112.345.678.119', dtconstituicao = '1998-02-02',
  razaosocial = 'MONTE VERDE EDUCACAO LTDA', fantasia = 'COLÉGIO MONTE VERDE',
  endereco = 'RUA DAS ACÁCIAS', numero = '250', bairro = 'JARDIM AMÉRICA', cidade = 'CAMPINAS',
  cep = '13.070-120', uf = 'SP', telefone = '(19)3241-5500', telefone2 = '(19)3241-5501', fax = '(19)3241-5502',
  email = 'secretaria@monteverde.edu.br', mensagem = 'Educando com carinho desde 1998',
  logotipo = 'logo.bmp',
  cnpj2 = '45.781.236/0002-21', razaosocial2 = 'MONTE VERDE EDUCACAO LTDA', fantasia2 = 'MONTE VERDE KIDS',
  endereco2 = 'AVENIDA BRASIL', bairro2 = 'CENTRO', cidade2 = 'CAMPINAS', uf2 = 'SP', cep2 = '13.010-050',
  `2telefone` = '(19)3232-7700', email2 = 'kids@monteverde.edu.br', logotipo2 = 'logo_kids.bmp',
  socio1 = 'HELENA MARTINS COSTA', enderecosocio1 = 'RUA DOS IPÊS, 80', bairrosocio1 = 'CAMBUÍ',
  cidadesocio1 = 'CAMPINAS', ufsocio1 = 'SP', cpfsocio1 = '318.455.902-52', identidadesocio1 = '23.456.789-0',
  telsocio1 = '(19)3252-1010', celsocio1 = '(19)99876-1010', socioNacionalidade = 'BRASILEIRA',
  socio_estcivil = 'CASADA', socio_profi = 'PEDAGOGA',
  socio2 = 'ROBERTO COSTA LIMA', cidadesocio2 = 'CAMPINAS', ufsocio2 = 'SP', cpfsocio2 = '204.733.618-09',
  empcont = 'CONTABIL PRECISA', cnpjcont = '31.094.587/0001-79', enderecocont = 'RUA BARÃO DE JAGUARA, 1200',
  bairrocont = 'CENTRO', cepcont = '13.015-002', cidadecont = 'CAMPINAS', ufcont = 'SP',
  telcont = '(19)3236-4400', emailcont = 'contato@contabilprecisa.com.br', contador = 'MARCOS OLIVEIRA',
  crccont = '1SP234567', cpfcont = '587.201.146-64'
WHERE codempresa = 1;

-- The accounts that the parameters name. Account 2 is the staff-voucher account: the vouchers and the
-- staff sales write their fixed code 2.
INSERT INTO cadcontagerencial (descricao, despesa)
SELECT * FROM (
  SELECT 'MATRÍCULAS' AS descricao, 'N' AS despesa
  UNION ALL SELECT 'VALES DE FUNCIONÁRIOS', 'S'
  UNION ALL SELECT 'VENDA DE MERCADORIAS', 'N'
  UNION ALL SELECT 'JUROS RECEBIDOS', 'N'
  UNION ALL SELECT 'DISPENSA DE MENSALIDADE', 'S'
  UNION ALL SELECT 'TAXAS ESCOLARES', 'N'
  UNION ALL SELECT 'RECEBIMENTOS AVULSOS', 'N'
  UNION ALL SELECT 'FOLHA DE PAGAMENTO', 'S'
  UNION ALL SELECT 'VERBA DE FORNECEDORES', 'S'
) AS c WHERE NOT EXISTS (SELECT 1 FROM cadcontagerencial g WHERE g.descricao = c.descricao);

UPDATE cadparametos SET
  maximanota = 10, minimanota = 0, percfrequencia = 75, mediabimestre = 6, mediaanual = 6, pontuacaoanual = 24,
  diasdevlivro = 7, dataultmatricula = '2026-02-27', QtDigNotas = 1, MolHistorico = 1,
  b1_inicio = '2026-02-02', b1_fim = '2026-04-17', b2_inicio = '2026-04-20', b2_fim = '2026-07-03',
  b3_inicio = '2026-07-27', b3_fim = '2026-09-30', b4_inicio = '2026-10-01', b4_fim = '2026-12-11',
  DtDigBimestre1 = '2026-04-06', DtDigBimestre2 = '2026-06-22', DtDigBimestre3 = '2026-09-21',
  DtDigBimestre4 = '2026-12-01', DtDigResultadoFinal = '2026-12-14', DtLimDigPremio = '2026-12-18',
  RecuperacaoSemestral = 'N', RETIDO = 'N', DEPENDENCIA = 'N', Arrendondar = 'S',
  fotos = 'C:\\bkp\\',
  parecer = '1234/98', validadeparecer = '2030-12-31', EmissaoParecer = '1998-03-15',
  secretario = 'JULIANA PEREIRA DOS SANTOS', diretor = 'HELENA MARTINS COSTA', mantenedor = 'MONTE VERDE EDUCACAO LTDA',
  contamatricula = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'MATRÍCULAS'),
  contavendamerc = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'VENDA DE MERCADORIAS'),
  contajurosrecebidos = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'JUROS RECEBIDOS'),
  contadispensamensalidade = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'DISPENSA DE MENSALIDADE'),
  codcontataxa = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'TAXAS ESCOLARES'),
  CodContaRecebimentoAvulso = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'RECEBIMENTOS AVULSOS'),
  CodContFolha = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'FOLHA DE PAGAMENTO'),
  contaverbafornec = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'VERBA DE FORNECEDORES'),
  moedadinheiro = (SELECT MIN(codmoeda) FROM cadmoeda WHERE tipo = 'D'),
  moedacarne = (SELECT MIN(codmoeda) FROM cadmoeda WHERE tipo = 'CN'),
  bancorecebimentocartao = 1,
  PercJuros = 2, VlMora = 0.33, VlMulta = 10, MultaDiaContrato = 0.33, DiaLimDesconto = 5, DiaLimProtesto = 30,
  permitevenderqqpreco = 'N', ImprimeContratoMatricula = 'N', BoletimMostraPontuacao = 'N';

INSERT INTO cadperfil (perfil, cadclient, opmatricula, opstatusmatricula, cadturmas, caddisciplina, cadperiodoletivo,
  cadgradecurricular, cadhorarios, CadListaDisciplinas, relaniversario, RelAlunosTurma, opimpcarteirinha,
  OpEmissaoDeclaracao, cadlivro, opemprestimolivros, relemissaoboletim, RelHistorico, RelAtaEscolar, RelCertificados)
  VALUES ('SECRETARIA', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S');
INSERT INTO cadperfil (perfil, opfrequencia, relemissaoboletim, RelAlunoRecup)
  VALUES ('PROFESSOR', 'S', 'S', 'S');
INSERT INTO cadperfil (perfil, opcaixa, oprecebimentos, opgercarne, oprecavulso, OpEdicaoMensalidade,
  opdispensamensalidade, relreccaixa, reltitliq, RelLivroCaixa, relfuxocaixa, opinccontaspagar, opbaixacontaspagar,
  relcontaspagar, relcontaspagas, cadmoedas, cadbanco, cadcontagerencial, aninadim, AlteraJuros)
  VALUES ('FINANCEIRO', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S');

INSERT INTO cadusuario (login, senha, perfil, status, depto, codcaixa, CodFunc, RecebeTitPeloCaixa, EstornaPedido,
  ExcluiPedido, CancelaSangria, CancelaAbastecimento, fechaCaixa)
  SELECT u.login, a.senha, p.codperfil, 'S', u.depto, 1, 0, u.recebe, u.estorna, 'N', u.sangria, u.abastecimento, u.fecha
  FROM (
    SELECT 'JULIANA' AS login, 'SECRETARIA' AS perfil, 'SECRETARIA' AS depto, 'N' AS recebe, 'N' AS estorna,
      'N' AS sangria, 'N' AS abastecimento, 'N' AS fecha
    UNION ALL SELECT 'CARLOS', 'PROFESSOR', 'PROFESSOR', 'N', 'N', 'N', 'N', 'N'
    UNION ALL SELECT 'FERNANDA', 'FINANCEIRO', 'TESOURARIA', 'S', 'S', 'S', 'S', 'S'
  ) AS u
  JOIN cadperfil p ON p.perfil = u.perfil
  JOIN cadusuario a ON a.codusur = 1
  ORDER BY FIELD(u.login, 'JULIANA', 'CARLOS', 'FERNANDA');

-- The last backup of the demo school was made when the demo was loaded.
UPDATE cadparametos SET UltBackup = now();
