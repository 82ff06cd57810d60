-- Demo school: last year's booklets of a brother and sister (unified into one booklet) and of one
-- more student, so the tuition windows have something to show: nine instalments received at the
-- desk, the tenth of the brother waived (with its paid payable), the last two still open. These
-- students also get this year's booklet from tessaly_demo, so they have booklets of two years.

SET @ano = YEAR(CURDATE()) - 1;
SET @carne = (SELECT moedacarne FROM cadparametos LIMIT 1);
SET @dinheiro = (SELECT moedadinheiro FROM cadparametos LIMIT 1);
SET @dispensa = (SELECT contadispensamensalidade FROM cadparametos LIMIT 1);

-- The first brother and sister (two students of one mother) who are enrolled this year, and one
-- more enrolled student.
SET @irmao1 = (SELECT MIN(c.codcli) FROM cadcliente c JOIN cadmatricula m ON m.codcli = c.codcli
               WHERE c.mae IN (SELECT mae FROM cadcliente WHERE mae <> '' GROUP BY mae HAVING COUNT(*) >= 2)
               GROUP BY c.mae ORDER BY MIN(c.codcli) LIMIT 1);
SET @irmao2 = (SELECT MIN(c.codcli) FROM cadcliente c JOIN cadmatricula m ON m.codcli = c.codcli
               WHERE c.mae = (SELECT mae FROM cadcliente WHERE codcli = @irmao1) AND c.codcli <> @irmao1);
SET @outro = (SELECT MIN(codcli) FROM cadmatricula WHERE codcli NOT IN (@irmao1, @irmao2));

INSERT INTO cadmatricula (codcli, codturma, periodoletivo, codcurso, codserie, turno, Colegio, dtmatricula,
  dtvencmatricula, vlmatricula, vlmensalidade, numparcelasmensalidade, vltotal, VlDescontado, status, carnegerado,
  contasrecebergerado, DocPendente, codusur, usuario)
SELECT codcli, codturma, @ano, codcurso, codserie, turno, Colegio, MAKEDATE(@ano, 15), MAKEDATE(@ano, 25),
  vlmatricula, ROUND(vlmensalidade * 0.92, 2), 12, ROUND(vlmensalidade * 0.92, 2) * 12, 0, 'Aprovado', 'S', 'S',
  'N', 1, 'ADMIN'
FROM cadmatricula WHERE codcli IN (@irmao1, @irmao2, @outro) AND periodoletivo = YEAR(CURDATE());

INSERT INTO pedido (codcli, dtpedido, dtfatura, faturado, vltotal, vlliquido, codusur)
SELECT codcli, MAKEDATE(@ano, 20), MAKEDATE(@ano, 20), 'S', vltotal, vltotal, '1'
FROM cadmatricula WHERE codcli IN (@irmao1, @irmao2, @outro) AND periodoletivo = @ano;

INSERT INTO contasreceber (numped, codcli, codmatricula, codconta, parcela, vltotal, vlliq, VlDescontado,
  dtfaturamento, dtvencimento, dtquitacao, cxencerrado, moeda, moedaorig, acertado, codusur, nomeusur,
  codusurbaixa, colegio, CodUni)
SELECT p.numped, p.codcli, m.codmatricula, t.codconta, CONCAT(n.k, '/12'), m.vlmensalidade, m.vlmensalidade, 0,
  MAKEDATE(@ano, 20), DATE_ADD(MAKEDATE(@ano, 41), INTERVAL n.k - 1 MONTH),
  IF(n.k <= 9, DATE_ADD(MAKEDATE(@ano, 38), INTERVAL n.k - 1 MONTH), NULL),
  IF(n.k <= 9, DATE_ADD(MAKEDATE(@ano, 38), INTERVAL n.k - 1 MONTH), NULL),
  IF(n.k <= 9, @dinheiro, @carne), @carne, IF(n.k = 1, 'N', 'S'), 1, 'ADMIN', IF(n.k <= 9, 1, NULL),
  m.Colegio, 0
FROM pedido p
JOIN cadmatricula m ON m.codcli = p.codcli AND m.periodoletivo = @ano
LEFT JOIN cadturmas t ON t.codturmas = m.codturma
JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6
      UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9 UNION ALL SELECT 10 UNION ALL SELECT 11
      UNION ALL SELECT 12) n
WHERE p.codcli IN (@irmao1, @irmao2, @outro) AND p.dtpedido = MAKEDATE(@ano, 20);

-- The brother's tenth instalment was waived.
SET @dispensado = (SELECT codrec FROM contasreceber WHERE codcli = @irmao1 AND parcela = '10/12'
                   AND dtfaturamento = MAKEDATE(@ano, 20));
UPDATE contasreceber SET dtquitacao = dtvencimento, acertado = 'S', moeda = @dinheiro, codconta = @dispensa,
  historico = CONCAT('Mensalidade dispensada pelo usuário ADMIN código 1 - ',
                     ELT(DAYOFWEEK(dtvencimento), 'domingo', 'segunda-feira', 'terça-feira', 'quarta-feira',
                         'quinta-feira', 'sexta-feira', 'sábado'), ' dia ',
                     DATE_FORMAT(dtvencimento, '%d/%m/%Y'), ' às 10:15')
WHERE codrec = @dispensado;
INSERT INTO contaspagar (codcli, dtlancamento, dtpagamento, valor, vlpago, moeda, quitado, codusur, nomeusur,
  codusurbaixa, codcaixa, codconta)
SELECT codcli, dtquitacao, dtquitacao, vlliq, vlliq, CAST(@dinheiro AS CHAR), 'S', 1, 'ADMIN', 1, 1, @dispensa
FROM contasreceber WHERE codrec = @dispensado;

-- Brother and sister pay one unified booklet.
SET @uni = (SELECT IFNULL(MAX(CodUni), 0) + 1 FROM contasreceberaux);
INSERT INTO contasreceberaux (CodRec, CodUni)
SELECT codrec, @uni FROM contasreceber
WHERE codcli IN (@irmao1, @irmao2) AND dtfaturamento = MAKEDATE(@ano, 20);
UPDATE contasreceber SET CodUni = @uni WHERE codrec IN (SELECT CodRec FROM contasreceberaux WHERE CodUni = @uni);
