-- Receivable reports: a family from Minas Gerais whose guardian's name holds an apostrophe, with a
-- year of booklet titles settled on time and late and three overdue ones; overdue card titles (left
-- out of the open-titles report); supplier payables due today, overdue and paid today.

INSERT INTO cadcliente (cliente, reponsavel, resp_fone, resp_end, resp_bairro, resp_cidade, resp_uf, endereco, numero,
  bairro, cidade, uf, tel1, dtcadastro)
SELECT 'HELENA D''ÁVILA MOURA', 'RICARDO D''ÁVILA MOURA', '(31) 3222-4455', 'RUA DA BAHIA, 1200', 'CENTRO',
  'BELO HORIZONTE', 'MG', 'RUA DA BAHIA', '1200', 'CENTRO', 'BELO HORIZONTE', 'MG', '(31) 3222-4455', CURDATE()
FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM cadcliente WHERE cliente = 'HELENA D''ÁVILA MOURA');

SET @helena = (SELECT MIN(codcli) FROM cadcliente WHERE cliente = 'HELENA D''ÁVILA MOURA');
SET @turma = (SELECT MIN(codturmas) FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE()) AND codconta IS NOT NULL);
SET @conta = (SELECT codconta FROM cadturmas WHERE codturmas = @turma);
SET @carne = (SELECT moedacarne FROM cadparametos LIMIT 1);
SET @cartao = (SELECT MIN(codmoeda) FROM cadmoeda WHERE tipo = 'CC');

INSERT INTO cadmatricula (codcli, codturma, periodoletivo, status, carnegerado, Colegio, dtmatricula)
SELECT @helena, @turma, YEAR(CURDATE()), 'Cursando', 'S', 'S', MAKEDATE(YEAR(CURDATE()), 15)
FROM DUAL WHERE @helena IS NOT NULL AND NOT EXISTS (SELECT 1 FROM cadmatricula WHERE codcli = @helena);

-- Twelve monthly titles from eleven months back: the older ones settled, every third one in the
-- month after its due date (late); the last three months still open.
INSERT INTO contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, dtquitacao, vlliq, moeda,
  codconta, colegio)
SELECT @helena, 0, CONCAT(k.n, '/12'), DATE_SUB(CURDATE(), INTERVAL 12 MONTH),
  DATE_ADD(DATE_SUB(DATE_FORMAT(CURDATE(), '%Y-%m-10'), INTERVAL 11 MONTH), INTERVAL k.n - 1 MONTH),
  CASE WHEN k.n > 9 THEN NULL
       WHEN MOD(k.n, 3) = 0 THEN DATE_ADD(DATE_SUB(DATE_FORMAT(CURDATE(), '%Y-%m-15'), INTERVAL 11 MONTH), INTERVAL k.n MONTH)
       ELSE DATE_ADD(DATE_SUB(DATE_FORMAT(CURDATE(), '%Y-%m-08'), INTERVAL 11 MONTH), INTERVAL k.n - 1 MONTH) END,
  480.00, @carne, @conta, IF(MOD(k.n, 2) = 0, 'S', 'N')
FROM (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6
      UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9 UNION ALL SELECT 10 UNION ALL SELECT 11
      UNION ALL SELECT 12) k
WHERE @helena IS NOT NULL AND NOT EXISTS (SELECT 1 FROM contasreceber WHERE codcli = @helena);

-- Card titles of the same family, overdue: in the delinquency list, not in the open-titles report.
INSERT INTO contasreceber (codcli, numped, parcela, dtfaturamento, dtvencimento, vlliq, moeda, codconta,
  colegio)
SELECT @helena, 0, 'CARTAO', DATE_SUB(CURDATE(), INTERVAL 70 DAY), DATE_SUB(CURDATE(), INTERVAL 40 DAY), 150.00,
  @cartao, @conta, 'S'
FROM DUAL WHERE @helena IS NOT NULL AND @cartao IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM contasreceber WHERE codcli = @helena AND parcela = 'CARTAO');

-- Supplier payables: one due today, one overdue, one paid today.
INSERT INTO contaspagar (codfornec, codconta, historico, valor, dtlancamento, dtvencimento, dtpagamento, vlpago)
SELECT f.codfornec, NULL, p.historico, p.valor, CURDATE(), p.venc, p.pago, IF(p.pago IS NULL, NULL, p.valor)
FROM (SELECT MIN(codfornec) AS codfornec FROM cadfornec) f
JOIN (SELECT 'MATERIAL DE LIMPEZA (VENCE HOJE)' AS historico, 265.40 AS valor, CURDATE() AS venc, CAST(NULL AS DATE) AS pago
      UNION ALL SELECT 'MANUTENÇÃO DO PORTÃO (VENCIDO)', 380.00, DATE_SUB(CURDATE(), INTERVAL 6 DAY), NULL
      UNION ALL SELECT 'ÁGUA MINERAL (PAGO HOJE)', 96.00, CURDATE(), CURDATE()) p
WHERE f.codfornec IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM contaspagar WHERE historico = 'MATERIAL DE LIMPEZA (VENCE HOJE)');
