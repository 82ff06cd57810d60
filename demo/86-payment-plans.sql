-- Demo school: payment plans. A counter order of goods and a service paid in three instalments
-- (cash, paid on the spot; credit card and cheque still open), already turned into its titles; a
-- second order billed at the cash hub with its pending title and a plan begun (one instalment of
-- three); the receipt printer switched on (its port, a file in the work folder, is set by scripts/run).

UPDATE cadparametos SET ImpCupomParc = 'S';

INSERT INTO cadprod (descricao, und, revenda, punit, qtestoque, dtcadastro)
SELECT p.descricao, p.und, 'N', p.preco, 0, CURDATE() FROM (
  SELECT 'AULA DE REFORÇO - PACOTE' AS descricao, 'PC' AS und, 150.00 AS preco
  UNION ALL SELECT 'SEGUNDA VIA DE DOCUMENTO', 'UN', 25.00
) AS p WHERE NOT EXISTS (SELECT 1 FROM cadprod c WHERE c.descricao = p.descricao);

-- The two orders, to the second and third enrolled students of the year, by the treasurer.
INSERT INTO pedido (codcli, dtpedido, vlliquido, vltotal, dtfatura, faturado, codusur, obs1)
SELECT m.codcli, CURDATE(), 0, 0, CURDATE(), 'S', (SELECT codusur FROM cadusuario WHERE login = 'FERNANDA'), o.obs
FROM (SELECT 'PLANO DEMO - CONVERTIDO' AS obs, 1 AS k UNION ALL SELECT 'PLANO DEMO - EM ANDAMENTO', 2) o
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS k FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m ON m.k = o.k + 1
WHERE NOT EXISTS (SELECT 1 FROM pedido p WHERE p.obs1 LIKE 'PLANO DEMO%');

INSERT INTO pedidoitens (numped, codprod, codcli, qt, punit, vlliq, dtpedido)
SELECT p.numped, pr.codprod, p.codcli, i.qt, pr.punit, pr.punit * i.qt, p.dtpedido
FROM pedido p
JOIN (SELECT 'PLANO DEMO - CONVERTIDO' AS obs, 'UNIFORME - CAMISETA' AS produto, 2 AS qt
      UNION ALL SELECT 'PLANO DEMO - CONVERTIDO', 'AULA DE REFORÇO - PACOTE', 1
      UNION ALL SELECT 'PLANO DEMO - EM ANDAMENTO', 'APOSTILA DE INGLÊS', 1
      UNION ALL SELECT 'PLANO DEMO - EM ANDAMENTO', 'SEGUNDA VIA DE DOCUMENTO', 1) i ON i.obs = p.obs1
JOIN cadprod pr ON pr.descricao = i.produto
WHERE NOT EXISTS (SELECT 1 FROM pedidoitens x WHERE x.numped = p.numped);

UPDATE pedido p JOIN (SELECT numped, SUM(vlliq) AS total FROM pedidoitens GROUP BY numped) i ON i.numped = p.numped
SET p.vlliquido = i.total, p.vltotal = i.total
WHERE p.obs1 LIKE 'PLANO DEMO%';

-- The converted plan: 100,00 in cash today, 70,00 by credit card and 70,00 by cheque in the next months.
INSERT INTO contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, acertado, dtvencimento, txadministrativa,
  dtquitacao, moeda, lote, numerodocumento, codusur, nomeusur, moedaorig, codconta)
SELECT p.numped, p.codcli, i.parcela, i.valor, CURDATE(), 'S', DATE_ADD(CURDATE(), INTERVAL i.meses MONTH),
  m.txadministrativa, IF(m.moeda = 'DINHEIRO', CURDATE(), NULL), m.codmoeda, '0', '0', u.codusur, u.login, m.codmoeda,
  (SELECT contavendamerc FROM cadparametos LIMIT 1)
FROM pedido p
JOIN (SELECT '1' AS parcela, 100.00 AS valor, 0 AS meses, 'DINHEIRO' AS moeda
      UNION ALL SELECT '2', 70.00, 1, 'CARTÃO DE CRÉDITO'
      UNION ALL SELECT '3', 70.00, 2, 'CHEQUE') i
JOIN cadmoeda m ON m.moeda = i.moeda
JOIN cadusuario u ON u.login = 'FERNANDA'
WHERE p.obs1 = 'PLANO DEMO - CONVERTIDO'
  AND NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.numped = p.numped);

-- The order billed at the hub: its pending title and the first instalment of its plan.
INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, acertado, codusur,
  nomeusur, lote, numerodocumento, codconta)
SELECT p.numped, p.codcli, '0', p.vlliquido, p.vlliquido, CURDATE(), CURDATE(), 'N', u.codusur, u.login, '0', '0',
  (SELECT contavendamerc FROM cadparametos LIMIT 1)
FROM pedido p JOIN cadusuario u ON u.login = 'FERNANDA'
WHERE p.obs1 = 'PLANO DEMO - EM ANDAMENTO'
  AND NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.numped = p.numped);

INSERT INTO cadformapag (parcela, dtvencimento, forma, numped, valor, tipo, codmoeda, txadministrativa)
SELECT 1, CURDATE(), m.moeda, p.numped, 45.00, 1, m.codmoeda, m.txadministrativa
FROM pedido p JOIN cadmoeda m ON m.moeda = 'DINHEIRO'
WHERE p.obs1 = 'PLANO DEMO - EM ANDAMENTO'
  AND NOT EXISTS (SELECT 1 FROM cadformapag f WHERE f.numped = p.numped);
