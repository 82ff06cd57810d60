-- Demo school: the cash hub. Counter orders waiting to be billed, the open cash session's
-- withdrawals (one carrying two cheques) and supplies, payables paid today, and yesterday's
-- closed cash day in the journal, ready to be reprinted.

INSERT INTO cadprod (descricao, und, revenda, punit, qtestoque, dtcadastro)
SELECT 'SEGUNDA VIA DE BOLETIM', 'UN', 'N', 15.00, 0, CURDATE() FROM DUAL
WHERE NOT EXISTS (SELECT 1 FROM cadprod WHERE descricao = 'SEGUNDA VIA DE BOLETIM');

-- Four counter orders of today and yesterday, not billed yet, by the treasurer.
INSERT INTO pedido (codcli, dtpedido, vlliquido, vltotal, codusur, obs1)
SELECT m.codcli, DATE_SUB(CURDATE(), INTERVAL MOD(m.k, 2) DAY), 0, 0,
  (SELECT codusur FROM cadusuario WHERE login = 'FERNANDA'), 'BALCÃO - A FATURAR'
FROM (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS k FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE())) m
WHERE m.k IN (2, 9, 16, 23) AND NOT EXISTS (SELECT 1 FROM pedido WHERE obs1 = 'BALCÃO - A FATURAR');

-- Two camisetas on two lines, an agenda, and the report-card copy (a service).
INSERT INTO pedidoitens (numped, codprod, codcli, qt, punit, vlliq, dtpedido)
SELECT p.numped, pr.codprod, p.codcli, i.qt, pr.punit, pr.punit * i.qt, p.dtpedido
FROM pedido p
JOIN (SELECT 'UNIFORME - CAMISETA' AS descricao, 1 AS qt, 1 AS ordem
      UNION ALL SELECT 'UNIFORME - CAMISETA', 1, 2
      UNION ALL SELECT 'AGENDA ESCOLAR', 1, 3
      UNION ALL SELECT 'SEGUNDA VIA DE BOLETIM', 1, 4) i
JOIN cadprod pr ON pr.descricao = i.descricao
WHERE p.obs1 = 'BALCÃO - A FATURAR' AND NOT EXISTS (SELECT 1 FROM pedidoitens x WHERE x.numped = p.numped)
ORDER BY p.numped, i.ordem;

UPDATE pedido p JOIN (SELECT numped, SUM(vlliq) AS total FROM pedidoitens GROUP BY numped) i ON i.numped = p.numped
SET p.vlliquido = i.total, p.vltotal = i.total
WHERE p.obs1 = 'BALCÃO - A FATURAR';

-- The open session: a supply of the morning's change, a cash withdrawal to the bank and a
-- withdrawal carrying the two cheques due last.
INSERT INTO cadabastecimento (CodUsuario, Usuario, DtAbastecimento, HrAbastecimento, CodFuncOrigem, Historico, CodCaixa,
  Valor, codfilial, CodFuncCaixa)
SELECT u.codusur, u.login, CURDATE(), '07:40:00', u.CodFunc, 'FUNDO DE TROCO DO DIA', u.codcaixa, 300.00, 1,
  (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'ROBERTO CARDOSO LIMA')
FROM cadusuario u WHERE u.login = 'FERNANDA'
  AND NOT EXISTS (SELECT 1 FROM cadabastecimento WHERE Historico = 'FUNDO DE TROCO DO DIA');

INSERT INTO cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, CodFuncDest, Historico, Valor, CodCaixa, codfilial,
  CodFuncCaixa, cheque)
SELECT u.codusur, u.login, CURDATE(), s.hora, u.CodFunc, s.historico, s.valor, u.codcaixa, 1,
  (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'ROBERTO CARDOSO LIMA'), s.cheque
FROM cadusuario u
JOIN (SELECT '11:30:00' AS hora, 'DEPÓSITO NO BANCO DO BRASIL' AS historico, 450.00 AS valor, 'N' AS cheque
      UNION ALL SELECT '16:10:00', 'CHEQUES PARA DEPÓSITO', 0, 'S') s
WHERE u.login = 'FERNANDA' AND NOT EXISTS (SELECT 1 FROM cadsangria WHERE DtSangria = CURDATE());

UPDATE contasreceber SET codsangria = (SELECT MIN(CodSangria) FROM cadsangria WHERE Historico = 'CHEQUES PARA DEPÓSITO'
                                       AND DtEncerramentoCaixa IS NULL)
WHERE codrec IN (SELECT codrec FROM (
  SELECT r.codrec FROM contasreceber r JOIN cadmoeda m ON m.codmoeda = r.moeda AND m.tipo = 'CH'
  WHERE r.cxencerrado IS NULL AND r.dtquitacao IS NULL AND COALESCE(r.codsangria, 0) = 0
  ORDER BY r.dtvencimento DESC, r.codrec LIMIT 2) AS ultimos)
AND NOT EXISTS (SELECT 1 FROM (SELECT codrec FROM contasreceber WHERE codsangria <> 0) AS ja);

UPDATE cadsangria s SET s.Valor = (SELECT COALESCE(SUM(vlliq), 0) FROM contasreceber WHERE codsangria = s.CodSangria)
WHERE s.Historico = 'CHEQUES PARA DEPÓSITO';

INSERT INTO cadmovimento (NumDoc, CodSangria, CodAbastecimento, Historico, CodFilial, VlLiquido, CodMoeda, DtOperacao,
  HrOperacao, CodUsur, Usuario, EntSai, Tipo)
SELECT CodSangria, CodSangria, NULL, Historico, codfilial, Valor, 1, DtSangria, HrSangria, CodUsuario, Usuario, 'S', 'S'
FROM cadsangria s WHERE NOT EXISTS (SELECT 1 FROM cadmovimento m WHERE m.CodSangria = s.CodSangria)
UNION ALL
SELECT CodAbastecimento, NULL, CodAbastecimento, Historico, codfilial, Valor, 1, DtAbastecimento, HrAbastecimento,
  CodUsuario, Usuario, 'E', 'A'
FROM cadabastecimento a WHERE NOT EXISTS (SELECT 1 FROM cadmovimento m WHERE m.CodAbastecimento = a.CodAbastecimento);

-- Payables paid today at the desk, in cash.
INSERT INTO contaspagar (historico, valor, vlpago, dtlancamento, dtvencimento, dtpagamento, quitado, moeda, codbanco,
  codusur, nomeusur, codusurbaixa, codusuario, Usuario)
SELECT p.historico, p.valor, p.valor, CURDATE(), CURDATE(), CURDATE(), 'S', (SELECT moedadinheiro FROM cadparametos LIMIT 1),
  u.codcaixa, u.codusur, u.login, u.codusur, u.codusur, u.login
FROM cadusuario u
JOIN (SELECT 'GÁS DA CANTINA' AS historico, 120.00 AS valor UNION ALL SELECT 'FRETE DOS UNIFORMES', 38.50) p
WHERE u.login = 'FERNANDA' AND NOT EXISTS (SELECT 1 FROM contaspagar WHERE historico = 'GÁS DA CANTINA');

-- Yesterday's closed day: two sales paid at the counter, a supply and a withdrawal, journalled
-- by the closing at 18:30 and stamped.
INSERT INTO contasreceber (numped, codcli, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda,
  moedaorig, acertado, codconta, codusur, nomeusur, codusurbaixa, codbanco, codcaixa, historico, lote, numerodocumento,
  cxencerrado)
SELECT 0, m.codcli, '1', m.valor, m.valor, DATE_SUB(CURDATE(), INTERVAL 1 DAY), DATE_SUB(CURDATE(), INTERVAL 1 DAY),
  DATE_SUB(CURDATE(), INTERVAL 1 DAY), c.codmoeda, c.codmoeda, 'S', (SELECT contavendamerc FROM cadparametos LIMIT 1),
  u.codusur, u.login, u.codusur, u.codcaixa, u.codcaixa, 'VENDA BALCÃO - CAIXA DE ONTEM', '0', '0',
  DATE_SUB(CURDATE(), INTERVAL 1 DAY)
FROM (SELECT codcli, 90.00 AS valor, 'DINHEIRO' AS moeda FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE())
        ORDER BY codcli LIMIT 1) m
JOIN cadusuario u ON u.login = 'FERNANDA'
JOIN cadmoeda c ON c.moeda = m.moeda
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico = 'VENDA BALCÃO - CAIXA DE ONTEM')
UNION ALL
SELECT 0, m.codcli, '1', m.valor, m.valor, DATE_SUB(CURDATE(), INTERVAL 1 DAY), DATE_ADD(CURDATE(), INTERVAL 29 DAY),
  NULL, c.codmoeda, c.codmoeda, 'S', (SELECT contavendamerc FROM cadparametos LIMIT 1),
  u.codusur, u.login, NULL, NULL, NULL, 'VENDA BALCÃO - CAIXA DE ONTEM', '0', '0', DATE_SUB(CURDATE(), INTERVAL 1 DAY)
FROM (SELECT codcli, 134.90 AS valor, 'CARTÃO DE CRÉDITO' AS moeda FROM cadmatricula
      WHERE periodoletivo = YEAR(CURDATE()) ORDER BY codcli LIMIT 1 OFFSET 1) m
JOIN cadusuario u ON u.login = 'FERNANDA'
JOIN cadmoeda c ON c.moeda = m.moeda
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico = 'VENDA BALCÃO - CAIXA DE ONTEM');

INSERT INTO cadabastecimento (CodUsuario, Usuario, DtAbastecimento, HrAbastecimento, CodFuncOrigem, Historico, CodCaixa,
  Valor, codfilial, CodFuncCaixa, DtEncerramentoCaixa)
SELECT u.codusur, u.login, DATE_SUB(CURDATE(), INTERVAL 1 DAY), '07:35:00', u.CodFunc, 'FUNDO DE TROCO DE ONTEM',
  u.codcaixa, 200.00, 1, (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'ROBERTO CARDOSO LIMA'),
  DATE_SUB(CURDATE(), INTERVAL 1 DAY)
FROM cadusuario u WHERE u.login = 'FERNANDA'
  AND NOT EXISTS (SELECT 1 FROM cadabastecimento WHERE Historico = 'FUNDO DE TROCO DE ONTEM');

INSERT INTO cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, CodFuncDest, Historico, Valor, CodCaixa, codfilial,
  CodFuncCaixa, cheque, DtEncerramentoCaixa)
SELECT u.codusur, u.login, DATE_SUB(CURDATE(), INTERVAL 1 DAY), '17:50:00', u.CodFunc, 'RECOLHIMENTO AO COFRE', 150.00,
  u.codcaixa, 1, (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'ROBERTO CARDOSO LIMA'), 'N',
  DATE_SUB(CURDATE(), INTERVAL 1 DAY)
FROM cadusuario u WHERE u.login = 'FERNANDA'
  AND NOT EXISTS (SELECT 1 FROM cadsangria WHERE Historico = 'RECOLHIMENTO AO COFRE');

INSERT INTO extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, tipo,
  codmoeda, codrec, dtvencimento, parcela, numped, codfunc, codcli, codconta, codfilial)
SELECT r.dtfaturamento, r.historico, r.vlliq, u.codusur, u.login, r.cxencerrado, '18:30:00', COALESCE(r.codbanco, 0), 'C',
  r.moeda, r.codrec, r.dtvencimento, 1, 0, 0, r.codcli, COALESCE(r.codconta, 0), 1
FROM contasreceber r JOIN cadusuario u ON u.login = 'FERNANDA'
WHERE r.historico = 'VENDA BALCÃO - CAIXA DE ONTEM'
  AND NOT EXISTS (SELECT 1 FROM extratocaixa e WHERE e.codrec = r.codrec);

INSERT INTO extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, tipo,
  codfunc, codfilial, hrabastecimento, CodAbastecimento)
SELECT a.DtAbastecimento, a.Historico, a.Valor, a.CodUsuario, a.Usuario, a.DtEncerramentoCaixa, '18:30:00', a.CodCaixa, 'C',
  a.CodFuncCaixa, a.codfilial, a.HrAbastecimento, a.CodAbastecimento
FROM cadabastecimento a WHERE a.Historico = 'FUNDO DE TROCO DE ONTEM'
  AND NOT EXISTS (SELECT 1 FROM extratocaixa e WHERE e.CodAbastecimento = a.CodAbastecimento);

INSERT INTO extratocaixa (dtmov, historico, valor, codusuario, usuario, dtlancamento, hrlancamento, codbanco, tipo,
  codfunc, codfilial, hrsangria, codsangria)
SELECT s.DtSangria, s.Historico, s.Valor, s.CodUsuario, s.Usuario, s.DtEncerramentoCaixa, '18:30:00', s.CodCaixa, 'D',
  s.CodFuncCaixa, s.codfilial, s.HrSangria, s.CodSangria
FROM cadsangria s WHERE s.Historico = 'RECOLHIMENTO AO COFRE'
  AND NOT EXISTS (SELECT 1 FROM extratocaixa e WHERE e.codsangria = s.CodSangria);
