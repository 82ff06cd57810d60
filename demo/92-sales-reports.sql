-- Demo school: what the sales, result and ranking reports show. Counter sales of the last three
-- months by both store sellers (one line sold without a seller), a week without sales for the
-- price list's services, the students' first and last visits (some long ago), receipts and paid
-- bills of today for the company result, and titles billed today with several payment means.

CREATE TEMPORARY TABLE demo_relvenda (
  seq int, aluno int, dias int, produto varchar(50), qt decimal(15,3), vendedor varchar(50)
);
INSERT INTO demo_relvenda VALUES
  (1, 1, 75, 'CADERNO UNIVERSITÁRIO 10 MATÉRIAS', 3, 'FERNANDA ALVES NOGUEIRA'),
  (1, 1, 75, 'CANETA ESFEROGRÁFICA AZUL', 10, 'FERNANDA ALVES NOGUEIRA'),
  (2, 2, 60, 'PASTA CATÁLOGO', 4, 'LUCIANA MENDES PRADO'),
  (2, 2, 60, 'CÓPIA XEROGRÁFICA', 40, ''),
  (3, 4, 45, 'SEGUNDA VIA DE DECLARAÇÃO', 1, 'LUCIANA MENDES PRADO'),
  (3, 4, 45, 'LÁPIS PRETO Nº 2', 6, 'FERNANDA ALVES NOGUEIRA'),
  (4, 6, 30, 'GARRAFA TÉRMICA', 1, 'LUCIANA MENDES PRADO'),
  (5, 1, 20, 'CANETA ESFEROGRÁFICA AZUL', 5, 'FERNANDA ALVES NOGUEIRA'),
  (5, 1, 20, 'ENCADERNAÇÃO ESPIRAL', 2, 'LUCIANA MENDES PRADO'),
  (6, 7, 12, 'CADERNO UNIVERSITÁRIO 10 MATÉRIAS', 1, 'LUCIANA MENDES PRADO'),
  (7, 2, 5, 'CANETA ESFEROGRÁFICA AZUL', 2, 'FERNANDA ALVES NOGUEIRA');

CREATE TEMPORARY TABLE demo_relpedido (seq int PRIMARY KEY, numped bigint);
INSERT INTO pedido (codcli, dtpedido, dtfatura, faturado, codusur, comanda, obsinterna)
SELECT c.codcli, CURDATE() - INTERVAL v.dias DAY, CURDATE() - INTERVAL v.dias DAY, 'S', '1', 0,
       CONCAT('DEMO RELATORIO ', v.seq)
FROM (SELECT DISTINCT seq, aluno, dias FROM demo_relvenda) v
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS k FROM cadcliente) c ON c.k = v.aluno
WHERE NOT EXISTS (SELECT 1 FROM pedido WHERE obsinterna LIKE 'DEMO RELATORIO %')
ORDER BY v.seq;
INSERT INTO demo_relpedido SELECT CAST(SUBSTRING(obsinterna, 16) AS UNSIGNED), numped FROM pedido
WHERE obsinterna LIKE 'DEMO RELATORIO %';

INSERT INTO pedidoitens (numped, codcli, codprod, punit, qt, vldesc, dtpedido, codfunc, pcusto, comanda, ptabela)
SELECT o.numped, p.codcli, c.codprod, c.punit, v.qt, 0, p.dtpedido,
       (SELECT MIN(codfunc) FROM cadfunc WHERE nome = v.vendedor), c.pcusto, o.numped, c.punit
FROM demo_relvenda v
JOIN demo_relpedido o ON o.seq = v.seq
JOIN pedido p ON p.numped = o.numped
JOIN cadprod c ON c.descricao = v.produto
WHERE NOT EXISTS (SELECT 1 FROM pedidoitens i WHERE i.numped = o.numped);

UPDATE pedidoitens i JOIN demo_relpedido o ON o.numped = i.numped JOIN cadprod c ON c.codprod = i.codprod
SET i.vlbruto = TRUNCATE(i.ptabela * i.qt, 2), i.vlliq = TRUNCATE(i.punit * i.qt, 2),
    i.vlcomissao = IF(i.codfunc IS NULL, 0, TRUNCATE(TRUNCATE(i.punit * i.qt, 2) * IFNULL(c.percomis, 0) / 100, 2)),
    i.vlcusto = TRUNCATE(i.pcusto * i.qt, 2);

UPDATE pedido p
JOIN (SELECT i.numped, SUM(i.vlbruto) AS b, SUM(i.vlliq) AS l, SUM(i.vlcomissao) AS k,
             SUM(CAST(i.vlcusto AS decimal(15,2))) AS c
      FROM pedidoitens i WHERE i.numped IN (SELECT numped FROM demo_relpedido) GROUP BY i.numped) s
  ON s.numped = p.numped
SET p.vltotal = s.b, p.vldesconto = s.b - s.l, p.vlliquido = s.l, p.vlcomissao = s.k, p.vlcusto = s.c;

-- First and last visits: a student's first service when the school met them, the last one spread
-- over the past year, so "sem movimentação há mais de 90 dias" has students to show.
UPDATE cadcliente
SET dtprimeiroservico = IFNULL(dtprimeiroservico, IFNULL(dtcadastro, CURDATE() - INTERVAL 400 DAY)),
    dtultvisita = CURDATE() - INTERVAL (1 + MOD(codcli * 37, 300)) DAY
WHERE dtultvisita IS NULL;
UPDATE cadcliente c JOIN (SELECT codcli, MAX(dtfatura) AS ultima FROM pedido WHERE dtfatura IS NOT NULL GROUP BY codcli) p
  ON p.codcli = c.codcli
SET c.dtultvisita = p.ultima
WHERE p.ultima > c.dtultvisita;

-- Today's money: an account of store sales, receipts settled today in it and in tuition, a bill
-- paid today; titles billed today in cash, card and cheque.
INSERT INTO cadcontagerencial (codconta, descricao, despesa)
SELECT 61, 'VENDAS DA LOJA', 'N' WHERE NOT EXISTS (SELECT 1 FROM cadcontagerencial WHERE codconta = 61);
INSERT INTO cadcontagerencial (codconta, descricao, despesa)
SELECT 62, 'MANUTENÇÃO PREDIAL', 'S' WHERE NOT EXISTS (SELECT 1 FROM cadcontagerencial WHERE codconta = 62);

INSERT INTO contasreceber (codcli, codconta, parcela, vltotal, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda,
                           moedaorig, codusur, nomeusur, historico, avulso)
SELECT c.codcli, r.conta, '1/1', r.valor, r.valor, CURDATE(), CURDATE(), CURDATE(), m.codmoeda, m.codmoeda, 1, 'ADMIN',
       CONCAT('DEMO RESULTADO ', r.seq), 'S'
FROM (SELECT 1 AS seq, 0 AS aluno, 61 AS conta, 86.40 AS valor, 'D' AS tipo
      UNION ALL SELECT 2, 3, 61, 39.90, 'CC'
      UNION ALL SELECT 3, 5, 61, 125.00, 'CH') r
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS k FROM cadcliente) c ON c.k = r.aluno
JOIN (SELECT tipo, MIN(codmoeda) AS codmoeda FROM cadmoeda GROUP BY tipo) m ON m.tipo = r.tipo
WHERE NOT EXISTS (SELECT 1 FROM contasreceber WHERE historico LIKE 'DEMO RESULTADO %');

INSERT INTO contaspagar (dtlancamento, dtvencimento, dtpagamento, valor, vlpago, moeda, historico, codconta, quitado,
                         codusur, nomeusur)
SELECT CURDATE() - INTERVAL 10 DAY, CURDATE(), CURDATE(), 92.00, 92.00, 'DINHEIRO', 'DEMO RESULTADO - TROCA DE LÂMPADAS',
       62, 'S', 1, 'ADMIN'
WHERE NOT EXISTS (SELECT 1 FROM contaspagar WHERE historico = 'DEMO RESULTADO - TROCA DE LÂMPADAS');
