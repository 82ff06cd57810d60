-- Demo school: the store. Departments, a stationery supplier, services and goods with stock and
-- prices from the cost sheet, a seller with a special commission rate of 5, counter sales of this
-- week (billed and not yet billed) and staff sales closed with their vouchers.

INSERT INTO caddepartamento (departamento)
SELECT d.departamento FROM (
  SELECT 'PAPELARIA' AS departamento
  UNION ALL SELECT 'UNIFORMES'
  UNION ALL SELECT 'SERVIÇOS DA SECRETARIA'
  UNION ALL SELECT 'CANTINA'
) AS d WHERE NOT EXISTS (SELECT 1 FROM caddepartamento c WHERE c.departamento = d.departamento);

INSERT INTO cadfornec (fornecedor, fantasia, cgc, endereco, bairro, cidade, uf, cep, tel1, contato)
SELECT 'PAPELARIA CENTRAL DE MINAS LTDA', 'PAPELARIA CENTRAL', '42.318.907/0001-55', 'RUA DOS GUAICURUS, 410',
       'CENTRO', 'BELO HORIZONTE', 'MG', '30.111-060', '(31)3222-4180', 'RENATA'
WHERE NOT EXISTS (SELECT 1 FROM cadfornec WHERE fantasia = 'PAPELARIA CENTRAL');

-- The uniforms of the cash desk's demo belong to the uniforms department.
UPDATE cadprod SET coddepto = (SELECT MIN(coddepto) FROM caddepartamento WHERE departamento = 'UNIFORMES')
WHERE descricao LIKE 'UNIFORME%' AND coddepto IS NULL;

INSERT INTO cadprod (descricao, und, revenda, coddepto, codfornec, punit, pcompra, pcusto, percomis, comissao,
                     percustoop, iss, perlucro, comissionado, qtestoque, dtcadastro, dtultcusto, loginusuariocusto)
SELECT p.descricao, p.und, p.revenda,
       (SELECT MIN(coddepto) FROM caddepartamento WHERE departamento = p.depto),
       (SELECT MIN(codfornec) FROM cadfornec WHERE fantasia = 'PAPELARIA CENTRAL'),
       p.punit, p.pcompra, p.pcusto, p.percomis, 0, p.percustoop, p.iss, p.perlucro,
       IF(p.percomis > 0, 'S', 'N'), p.estoque, CURDATE() - INTERVAL 60 DAY, CURDATE() - INTERVAL 30 DAY, 'ADMIN'
FROM (
  SELECT 'CADERNO UNIVERSITÁRIO 10 MATÉRIAS' AS descricao, 'UN' AS und, 'S' AS revenda, 'PAPELARIA' AS depto,
         24.90 AS punit, 12.50 AS pcompra, 15.24 AS pcusto, 3 AS percomis, 7 AS percustoop, 0 AS iss,
         63.3858 AS perlucro, 40 AS estoque
  UNION ALL SELECT 'CANETA ESFEROGRÁFICA AZUL', 'UN', 'S', 'PAPELARIA', 2.50, 0.90, 1.23, 3, 10, 0, 103.2520, 150
  UNION ALL SELECT 'LÁPIS PRETO Nº 2', 'UN', 'S', 'PAPELARIA', 1.50, 0.45, 0.65, 3, 10, 0, 130.7692, 2
  UNION ALL SELECT 'PASTA CATÁLOGO', 'UN', 'S', 'PAPELARIA', 4.99, 2.10, 2.70, 2, 10, 0, 84.8148, 25
  UNION ALL SELECT 'GARRAFA TÉRMICA', 'UN', 'S', 'CANTINA', 39.90, 21.00, 26.18, 2, 10, 0, 52.4064, 1
  UNION ALL SELECT 'SEGUNDA VIA DE DECLARAÇÃO', 'UN', 'N', 'SERVIÇOS DA SECRETARIA', 15.00, 0, 1.95, 0, 5, 5, 669.2308, 0
  UNION ALL SELECT 'CÓPIA XEROGRÁFICA', 'FL', 'N', 'SERVIÇOS DA SECRETARIA', 0.50, 0.10, 0.14, 0, 5, 3, 257.1429, 0
  UNION ALL SELECT 'ENCADERNAÇÃO ESPIRAL', 'UN', 'N', 'SERVIÇOS DA SECRETARIA', 9.99, 2.00, 3.20, 5, 10, 3, 212.1875, 0
) AS p WHERE NOT EXISTS (SELECT 1 FROM cadprod c WHERE c.descricao = p.descricao);

-- The store's seller earns a special commission rate of 5 on what she sells.
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro)
SELECT 'LUCIANA MENDES PRADO', 'LUCIANA', 'BELO HORIZONTE', 'MG', 'F', 'VENDEDORA', 'S', 'N', 5, CURDATE()
WHERE NOT EXISTS (SELECT 1 FROM cadfunc WHERE nome = 'LUCIANA MENDES PRADO');

-- Counter sales of this week: orders 1 and 2 billed at the cash desk, 3 and 4 still waiting (the
-- cancellation window lists them). Each line as the sales window writes it.
CREATE TEMPORARY TABLE demo_venda (
  seq int, aluno int, dias int, faturado char(1), produto varchar(50), qt decimal(15,3), preco decimal(15,2),
  especial char(1)
);
INSERT INTO demo_venda VALUES
  (1, 0, 4, 'S', 'CADERNO UNIVERSITÁRIO 10 MATÉRIAS', 2, 24.90, 'N'),
  (1, 0, 4, 'S', 'CANETA ESFEROGRÁFICA AZUL', 3, 2.50, 'N'),
  (2, 3, 2, 'S', 'SEGUNDA VIA DE DECLARAÇÃO', 1, 15.00, 'N'),
  (2, 3, 2, 'S', 'ENCADERNAÇÃO ESPIRAL', 3, 9.99, 'S'),
  (3, 5, 1, 'N', 'PASTA CATÁLOGO', 2, 4.50, 'N'),
  (3, 5, 1, 'N', 'CÓPIA XEROGRÁFICA', 20, 0.50, 'N'),
  (4, 8, 0, 'N', 'CADERNO UNIVERSITÁRIO 10 MATÉRIAS', 1, 26.00, 'N');

CREATE TEMPORARY TABLE demo_pedido (seq int PRIMARY KEY, numped bigint);
INSERT INTO pedido (codcli, dtpedido, dtfatura, codusur, comanda, obsinterna)
SELECT c.codcli, CURDATE() - INTERVAL v.dias DAY,
       IF(v.faturado = 'S', CURDATE() - INTERVAL v.dias DAY, NULL), '1', 0, CONCAT('DEMO VENDA ', v.seq)
FROM (SELECT DISTINCT seq, aluno, dias, faturado FROM demo_venda) v
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS k FROM cadcliente) c ON c.k = v.aluno
WHERE NOT EXISTS (SELECT 1 FROM pedido WHERE obsinterna LIKE 'DEMO VENDA %')
ORDER BY v.seq;
INSERT INTO demo_pedido SELECT CAST(SUBSTRING(obsinterna, 12) AS UNSIGNED), numped FROM pedido
WHERE obsinterna LIKE 'DEMO VENDA %';

INSERT INTO pedidoitens (numped, codcli, codprod, punit, qt, vldesc, dtpedido, codfunc, pcusto, comanda, ptabela,
                         codcurso)
SELECT o.numped, p.codcli, c.codprod, v.preco, v.qt,
       IF(v.preco < c.punit, ROUND((c.punit - v.preco) * 100 / c.punit, 4), 0), p.dtpedido,
       IF(v.especial = 'S', (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'LUCIANA MENDES PRADO'),
          (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'FERNANDA ALVES NOGUEIRA')),
       c.pcusto, IF(v.especial = 'S', 0, o.numped), c.punit, IF(v.especial = 'S', c.codcurso, NULL)
FROM demo_venda v
JOIN demo_pedido o ON o.seq = v.seq
JOIN pedido p ON p.numped = o.numped
JOIN cadprod c ON c.descricao = v.produto
WHERE NOT EXISTS (SELECT 1 FROM pedidoitens i WHERE i.numped = o.numped);

UPDATE pedidoitens i JOIN demo_pedido o ON o.numped = i.numped JOIN cadprod c ON c.codprod = i.codprod
SET i.vlbruto = TRUNCATE(i.ptabela * i.qt, 2), i.vlliq = TRUNCATE(i.punit * i.qt, 2),
    i.vlcomissao = TRUNCATE(TRUNCATE(i.punit * i.qt, 2) * IF(i.comanda = 0, 5, IFNULL(c.percomis, 0)) / 100, 2),
    i.vlcusto = TRUNCATE(i.pcusto * i.qt, 2);

-- Staff sales: the canteen's bottle and pens for the secretary, a binding for a teacher; billed,
-- charged to the employee with a voucher (account 2) and a paid payable; the goods' stock went down.
CREATE TEMPORARY TABLE demo_consumo (seq int, funcionario varchar(50), dias int, produto varchar(50), qt decimal(15,3),
                                     preco decimal(15,2));
INSERT INTO demo_consumo VALUES
  (1, 'SANDRA REGINA MOURA', 3, 'GARRAFA TÉRMICA', 1, 39.90),
  (1, 'SANDRA REGINA MOURA', 3, 'CANETA ESFEROGRÁFICA AZUL', 4, 2.50),
  (2, 'JOSÉ ROBERTO ALVES', 1, 'ENCADERNAÇÃO ESPIRAL', 2, 8.00);

CREATE TEMPORARY TABLE demo_consumo_pedido (seq int PRIMARY KEY, numped bigint, codfunc int, dias int);
INSERT INTO pedido (dtpedido, dtfatura, codusur, comanda, codfuncdeb, obsinterna)
SELECT CURDATE() - INTERVAL v.dias DAY, CURDATE() - INTERVAL v.dias DAY, '1', 0,
       (SELECT MIN(codfunc) FROM cadfunc WHERE nome = v.funcionario), CONCAT('DEMO CONSUMO ', v.seq)
FROM (SELECT DISTINCT seq, funcionario, dias FROM demo_consumo) v
WHERE NOT EXISTS (SELECT 1 FROM pedido WHERE obsinterna LIKE 'DEMO CONSUMO %')
ORDER BY v.seq;
INSERT INTO demo_consumo_pedido
SELECT CAST(SUBSTRING(p.obsinterna, 14) AS UNSIGNED), p.numped, p.codfuncdeb, DATEDIFF(CURDATE(), p.dtpedido)
FROM pedido p WHERE p.obsinterna LIKE 'DEMO CONSUMO %';

INSERT INTO pedidoitens (numped, codfuncdeb, codprod, punit, qt, vldesc, dtpedido, pcusto, comanda, ptabela)
SELECT o.numped, o.codfunc, c.codprod, v.preco, v.qt,
       IF(v.preco < c.punit, ROUND((c.punit - v.preco) * 100 / c.punit, 4), 0), CURDATE() - INTERVAL v.dias DAY,
       c.pcusto, 999999, c.punit
FROM demo_consumo v
JOIN demo_consumo_pedido o ON o.seq = v.seq
JOIN cadprod c ON c.descricao = v.produto
WHERE NOT EXISTS (SELECT 1 FROM pedidoitens i WHERE i.numped = o.numped);

UPDATE pedidoitens i JOIN demo_consumo_pedido o ON o.numped = i.numped
SET i.vlbruto = TRUNCATE(i.ptabela * i.qt, 2), i.vlliq = TRUNCATE(i.punit * i.qt, 2),
    i.vlcusto = TRUNCATE(i.pcusto * i.qt, 2);

-- The sums of every demo order from its lines.
UPDATE pedido p
JOIN (SELECT i.numped, SUM(i.vlbruto) AS b, SUM(i.vlliq) AS l, SUM(i.vlcomissao) AS k,
             SUM(CAST(i.vlcusto AS decimal(15,2))) AS c
      FROM pedidoitens i
      WHERE i.numped IN (SELECT numped FROM demo_pedido UNION SELECT numped FROM demo_consumo_pedido)
      GROUP BY i.numped) s ON s.numped = p.numped
SET p.vltotal = s.b, p.vldesconto = s.b - s.l, p.vlliquido = s.l, p.vlcomissao = s.k, p.vlcusto = s.c;

INSERT INTO vale (codfunc, dtvale, dtvenc, valor, quitado, codconta, codusur, nomeusur, historico)
SELECT o.codfunc, p.dtpedido, p.dtpedido, p.vlliquido, 'N', 2, 1, 'ADMIN',
       CONCAT(' - CONSUMO DA LOJA REF. PEDIDO ', p.numped)
FROM demo_consumo_pedido o JOIN pedido p ON p.numped = o.numped
WHERE NOT EXISTS (SELECT 1 FROM vale v WHERE v.historico = CONCAT(' - CONSUMO DA LOJA REF. PEDIDO ', p.numped));

INSERT INTO contaspagar (codfunc, dtlancamento, dtvencimento, dtpagamento, valor, vlpago, moeda, historico, codconta,
                         quitado, codusur, nomeusur, codbanco, codusurbaixa)
SELECT o.codfunc, p.dtpedido, p.dtpedido, p.dtpedido, p.vlliquido, p.vlliquido, '1',
       CONCAT('LANÇAMENTO REF. VALE DO FUNCIONARIO ', f.nome, ' - CONSUMO DA LOJA'), 2, 'S', 1, 'ADMIN', 1, 1
FROM demo_consumo_pedido o JOIN pedido p ON p.numped = o.numped JOIN cadfunc f ON f.codfunc = o.codfunc
WHERE NOT EXISTS (SELECT 1 FROM contaspagar c WHERE c.codfunc = o.codfunc AND c.dtlancamento = p.dtpedido
                  AND c.historico = CONCAT('LANÇAMENTO REF. VALE DO FUNCIONARIO ', f.nome, ' - CONSUMO DA LOJA'));

DROP TEMPORARY TABLE demo_venda;
DROP TEMPORARY TABLE demo_pedido;
DROP TEMPORARY TABLE demo_consumo;
DROP TEMPORARY TABLE demo_consumo_pedido;
