-- Demo school: the cash desk. Payment means of every kind, a second cash desk (the canteen) and a
-- bank account, the treasurer's and a second cashier's employee rows, resale products and the
-- counter sales of the year with their titles. The booklet payments of the year (paid, late, in
-- part, with interest, scheduled) are made by tessaly_demo through the cash desk's services after
-- the booklets exist.

INSERT INTO cadmoeda (moeda, txadministrativa, prazo, parcela, saldoinicial, saldoatual, tipo)
SELECT m.moeda, m.taxa, m.prazo, m.parcela, 0, 0, m.tipo FROM (
  SELECT 'CARTÃO DE CRÉDITO' AS moeda, 3.49 AS taxa, 30 AS prazo, 'S' AS parcela, 'CC' AS tipo
  UNION ALL SELECT 'CARTÃO DE DÉBITO', 1.99, 1, 'N', 'CC'
  UNION ALL SELECT 'CHEQUE', 0, 30, 'S', 'CH'
  UNION ALL SELECT 'PROMISSÓRIA', 0, 30, 'S', 'PR'
  UNION ALL SELECT 'BORDERÔ', 0, 30, 'N', 'BD'
  UNION ALL SELECT 'VALE FUNCIONÁRIO', 0, 0, 'N', 'VB'
  UNION ALL SELECT 'DEPÓSITO BANCÁRIO', 0, 0, 'N', 'DS'
) AS m WHERE NOT EXISTS (SELECT 1 FROM cadmoeda c WHERE c.moeda = m.moeda);

UPDATE cadbanco SET banco = 'CAIXA 1 - SECRETARIA' WHERE codbanco = 1;
INSERT INTO cadbanco (banco, agencia, contacorrente, numbanco)
SELECT b.banco, b.agencia, b.conta, b.numero FROM (
  SELECT 'CAIXA 2 - CANTINA' AS banco, '' AS agencia, '' AS conta, '' AS numero
  UNION ALL SELECT 'BANCO DO BRASIL - CONTA MOVIMENTO', '1234-5', '45678-9', '001'
) AS b WHERE NOT EXISTS (SELECT 1 FROM cadbanco c WHERE c.banco = b.banco);

INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, dtcadastro)
SELECT f.nome, f.apelido, 'BELO HORIZONTE', 'MG', f.sexo, f.funcao, 'S', 'N', CURDATE() FROM (
  SELECT 'FERNANDA ALVES NOGUEIRA' AS nome, 'FERNANDA' AS apelido, 'F' AS sexo, 'TESOUREIRA' AS funcao
  UNION ALL SELECT 'ROBERTO CARDOSO LIMA', 'ROBERTO', 'M', 'ATENDENTE DE CAIXA'
) AS f WHERE NOT EXISTS (SELECT 1 FROM cadfunc c WHERE c.nome = f.nome);

UPDATE cadusuario SET CodFunc = (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'FERNANDA ALVES NOGUEIRA')
WHERE login = 'FERNANDA';

INSERT INTO cadusuario (login, senha, perfil, status, depto, codcaixa, CodFunc, RecebeTitPeloCaixa, EstornaPedido,
  ExcluiPedido, CancelaSangria, CancelaAbastecimento, fechaCaixa)
SELECT 'ROBERTO', a.senha, p.codperfil, 'S', 'CANTINA', (SELECT MIN(codbanco) FROM cadbanco WHERE banco = 'CAIXA 2 - CANTINA'),
  (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'ROBERTO CARDOSO LIMA'), 'S', 'N', 'N', 'N', 'N', 'S'
FROM cadusuario a JOIN cadperfil p ON p.perfil = 'FINANCEIRO'
WHERE a.codusur = 1 AND NOT EXISTS (SELECT 1 FROM cadusuario WHERE login = 'ROBERTO');

INSERT INTO cadprod (descricao, und, revenda, punit, qtestoque, dtcadastro)
SELECT p.descricao, 'UN', 'S', p.preco, 200, CURDATE() FROM (
  SELECT 'UNIFORME - CAMISETA' AS descricao, 45.00 AS preco
  UNION ALL SELECT 'UNIFORME - BERMUDA', 55.00
  UNION ALL SELECT 'AGENDA ESCOLAR', 32.50
  UNION ALL SELECT 'APOSTILA DE INGLÊS', 120.00
  UNION ALL SELECT 'KIT DE ARTES', 89.90
) AS p WHERE NOT EXISTS (SELECT 1 FROM cadprod c WHERE c.descricao = p.descricao);

-- One counter sale a week through the year, to the enrolled students in turn, by the canteen's cashier.
INSERT INTO pedido (codcli, dtpedido, vlliquido, vltotal, dtfatura, faturado, codusur)
SELECT m.codcli, DATE_ADD(MAKEDATE(YEAR(CURDATE()), 15), INTERVAL s.seq WEEK), 0, 0,
  DATE_ADD(MAKEDATE(YEAR(CURDATE()), 15), INTERVAL s.seq WEEK), 'S',
  (SELECT codusur FROM cadusuario WHERE login = 'ROBERTO')
FROM seq_0_to_47 s
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS k FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m ON m.k = s.seq * 7
WHERE NOT EXISTS (SELECT 1 FROM pedido p JOIN cadusuario u ON u.codusur = p.codusur WHERE u.login = 'ROBERTO');

INSERT INTO pedidoitens (numped, codprod, codcli, qt, punit, vlliq)
SELECT p.numped, pr.codprod, p.codcli, 1 + MOD(p.numped, 2), pr.punit, pr.punit * (1 + MOD(p.numped, 2))
FROM pedido p
JOIN cadusuario u ON u.codusur = p.codusur AND u.login = 'ROBERTO'
JOIN (SELECT codprod, punit, ROW_NUMBER() OVER (ORDER BY codprod) - 1 AS k FROM cadprod WHERE revenda = 'S') pr
  ON pr.k = MOD(p.numped, 5)
WHERE NOT EXISTS (SELECT 1 FROM pedidoitens i WHERE i.numped = p.numped);

UPDATE pedido p JOIN (SELECT numped, SUM(vlliq) AS total FROM pedidoitens GROUP BY numped) i ON i.numped = p.numped
JOIN cadusuario u ON u.codusur = p.codusur AND u.login = 'ROBERTO'
SET p.vlliquido = i.total, p.vltotal = i.total;

-- Each sale in one title, due a month later, in cheque, promissory note or cash.
INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig,
  acertado, codconta, codusur, nomeusur, historico, lote, numerodocumento)
SELECT p.numped, p.codcli, '1', p.vlliquido, p.vlliquido, p.dtfatura, DATE_ADD(p.dtfatura, INTERVAL 1 MONTH), m.codmoeda,
  m.codmoeda, 'S', (SELECT contavendamerc FROM cadparametos LIMIT 1), u.codusur, u.login,
  CONCAT('VENDA BALCÃO PEDIDO ', p.numped), '0', '0'
FROM pedido p
JOIN cadusuario u ON u.codusur = p.codusur AND u.login = 'ROBERTO'
JOIN cadmoeda m ON m.moeda = ELT(1 + MOD(p.numped, 3), 'CHEQUE', 'PROMISSÓRIA', 'DINHEIRO')
WHERE NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.numped = p.numped);

-- Three counter sales billed a month ago fall due today.
INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig,
  acertado, codconta, codusur, nomeusur, historico, lote, numerodocumento)
SELECT 0, m.codcli, '1', 89.90, 89.90, DATE_SUB(CURDATE(), INTERVAL 1 MONTH), CURDATE(), c.codmoeda, c.codmoeda, 'S',
  (SELECT contavendamerc FROM cadparametos LIMIT 1), u.codusur, u.login, 'KIT DE ARTES - VENCE HOJE', '0', '0'
FROM (SELECT codcli FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()) ORDER BY codcli LIMIT 3) m
JOIN cadusuario u ON u.login = 'ROBERTO'
JOIN cadmoeda c ON c.moeda = 'PROMISSÓRIA'
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico = 'KIT DE ARTES - VENCE HOJE');
