-- Demo school: re-splitting, currency swap and ad-hoc receipts. Two billed counter orders of one
-- family and one of another, each waiting at the cash hub with its pending title (to re-split
-- together or by selection); a few banks for the swap's cheques; and two ad-hoc receipts of
-- today (a fee and an occasional charge) in the open cash session, plus one of yesterday's closed day.

INSERT INTO bancos (codbanco, banco)
SELECT b.codbanco, b.banco FROM (
  SELECT 1 AS codbanco, 'BANCO DO BRASIL' AS banco UNION ALL SELECT 104, 'CAIXA ECONÔMICA FEDERAL'
  UNION ALL SELECT 237, 'BRADESCO' UNION ALL SELECT 341, 'ITAÚ UNIBANCO'
) b WHERE NOT EXISTS (SELECT 1 FROM bancos x WHERE x.codbanco = b.codbanco);

-- Three orders: two for the fifth enrolled student of the year, one for the sixth.
INSERT INTO pedido (codcli, dtpedido, vlliquido, vltotal, dtfatura, faturado, codusur, obs1)
SELECT m.codcli, DATE_SUB(CURDATE(), INTERVAL o.dias DAY), o.valor, o.valor, DATE_SUB(CURDATE(), INTERVAL o.dias DAY),
  'S', (SELECT codusur FROM cadusuario WHERE login = 'FERNANDA'), o.obs
FROM (SELECT 'CONCILIAÇÃO DEMO - 1' AS obs, 5 AS k, 120.00 AS valor, 3 AS dias
      UNION ALL SELECT 'CONCILIAÇÃO DEMO - 2', 5, 80.00, 1
      UNION ALL SELECT 'CONCILIAÇÃO DEMO - 3', 6, 95.50, 2) o
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS k FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m ON m.k = o.k
WHERE NOT EXISTS (SELECT 1 FROM pedido p WHERE p.obs1 LIKE 'CONCILIAÇÃO DEMO%');

INSERT INTO pedidoitens (numped, codprod, codcli, qt, punit, vlliq, dtpedido)
SELECT p.numped, (SELECT MIN(codprod) FROM cadprod WHERE descricao = 'SEGUNDA VIA DE DOCUMENTO'), p.codcli, 1,
  p.vlliquido, p.vlliquido, p.dtpedido
FROM pedido p
WHERE p.obs1 LIKE 'CONCILIAÇÃO DEMO%' AND NOT EXISTS (SELECT 1 FROM pedidoitens x WHERE x.numped = p.numped);

INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, acertado, codusur,
  nomeusur, lote, numerodocumento, codconta, historico)
SELECT p.numped, p.codcli, '0', p.vlliquido, p.vlliquido, p.dtfatura, p.dtfatura, 'N', u.codusur, u.login, '0', '0',
  (SELECT contavendamerc FROM cadparametos LIMIT 1), 'VENDA NO BALCÃO'
FROM pedido p JOIN cadusuario u ON u.login = 'FERNANDA'
WHERE p.obs1 LIKE 'CONCILIAÇÃO DEMO%'
  AND NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.numped = p.numped);

-- Ad-hoc receipts: paid in cash, order 0, booked to the fee or the ad-hoc account.
INSERT INTO contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, moedaorig,
  codconta, acertado, colegio, codusur, codusurbaixa, nomeusur, codcaixa, cxencerrado, historico)
SELECT 0, m.codcli, '1', a.valor, CURDATE(), a.dia, a.dia, pr.moedadinheiro, pr.moedadinheiro,
  IF(a.taxa, pr.codcontataxa, pr.CodContaRecebimentoAvulso), 'S', 'N', u.codusur, u.codusur, u.login, u.codcaixa,
  IF(a.dia = CURDATE(), NULL, a.dia), a.historico
FROM (SELECT 'AVULSO DEMO - TAXA DE PROVA SUBSTITUTIVA' AS historico, 1 AS taxa, 30.00 AS valor, CURDATE() AS dia, 7 AS k
      UNION ALL SELECT 'AVULSO DEMO - EXCURSÃO AO MUSEU', 0, 45.00, CURDATE(), 8
      UNION ALL SELECT 'AVULSO DEMO - CARTEIRINHA', 0, 12.00, DATE_SUB(CURDATE(), INTERVAL 1 DAY), 9) a
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS k FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m ON m.k = a.k
JOIN cadusuario u ON u.login = 'FERNANDA'
JOIN (SELECT * FROM cadparametos LIMIT 1) pr
WHERE NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.historico LIKE 'AVULSO DEMO%');
