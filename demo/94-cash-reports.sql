-- Demo school: card settlement and the cash reports. Open card titles in the credit and the debit
-- card (two means, two fees) due around today, an account for card fees, and yesterday's closed
-- cash day with receipts in cash and by cheque, so "Controle de Cartões", "Livro Caixa",
-- "Fluxo de Caixa" and "Recebimentos do Caixa" all have something to show.

INSERT INTO cadcontagerencial (descricao, despesa)
SELECT 'TAXAS DE CARTÃO', 'S' FROM DUAL
WHERE NOT EXISTS (SELECT 1 FROM cadcontagerencial WHERE descricao = 'TAXAS DE CARTÃO');

UPDATE cadparametos SET contaadmcartao = (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'TAXAS DE CARTÃO')
WHERE contaadmcartao IS NULL OR contaadmcartao = 0;

-- Eight card titles of four families: instalments of uniform and book sales, some due last week
-- (the operator's payment is late), the rest over the next weeks.
INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, txadministrativa, dtfaturamento, dtvencimento,
  moeda, moedaorig, acertado, codusur, nomeusur, historico)
SELECT 0, m.codcli, CONCAT(c.k, '/2'), c.valor, c.valor, mo.txadministrativa, DATE_SUB(CURDATE(), INTERVAL 20 DAY),
  DATE_ADD(CURDATE(), INTERVAL c.dias DAY), mo.codmoeda, mo.codmoeda, 'S', 1, 'ADMIN', 'VENDA NO CARTÃO'
FROM (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS r FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m
JOIN (SELECT 0 AS r, 1 AS k, 189.90 AS valor, -6 AS dias, 'CARTÃO DE CRÉDITO' AS moeda
      UNION ALL SELECT 0, 2, 189.90, 24, 'CARTÃO DE CRÉDITO'
      UNION ALL SELECT 5, 1, 33.33, -2, 'CARTÃO DE CRÉDITO'
      UNION ALL SELECT 5, 2, 33.33, 28, 'CARTÃO DE CRÉDITO'
      UNION ALL SELECT 11, 1, 96.00, 0, 'CARTÃO DE DÉBITO'
      UNION ALL SELECT 11, 2, 96.00, 1, 'CARTÃO DE DÉBITO'
      UNION ALL SELECT 17, 1, 250.00, -1, 'CARTÃO DE DÉBITO'
      UNION ALL SELECT 17, 2, 19.99, 3, 'CARTÃO DE CRÉDITO') c ON c.r = m.r
JOIN cadmoeda mo ON mo.moeda = c.moeda
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico = 'VENDA NO CARTÃO');

-- Yesterday's closed cash day: receipts in cash (which the cash book lists) and by cheque (which
-- it does not), each already stamped by the closing.
INSERT INTO contasreceber (numped, codcli, codconta, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, dtquitacao,
  cxencerrado, moeda, moedaorig, acertado, codusur, nomeusur, codusurbaixa, codbanco, historico)
SELECT 0, m.codcli, (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = 'TAXAS ESCOLARES'), '1/1', c.valor,
  c.valor, DATE_SUB(CURDATE(), INTERVAL 1 DAY), DATE_SUB(CURDATE(), INTERVAL 1 DAY), DATE_SUB(CURDATE(), INTERVAL 1 DAY),
  DATE_SUB(CURDATE(), INTERVAL 1 DAY), mo.codmoeda, mo.codmoeda, 'S', 1, 'ADMIN', 1, 1, 'RECEBIDO NO CAIXA DE ONTEM'
FROM (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS r FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m
JOIN (SELECT 1 AS r, 45.00 AS valor, 'DINHEIRO' AS moeda
      UNION ALL SELECT 3, 120.00, 'DINHEIRO'
      UNION ALL SELECT 8, 80.00, 'CHEQUE'
      UNION ALL SELECT 13, 35.50, 'DINHEIRO') c ON c.r = m.r
JOIN cadmoeda mo ON mo.moeda = c.moeda
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico = 'RECEBIDO NO CAIXA DE ONTEM');
