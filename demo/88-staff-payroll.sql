-- Demo school: the rest of the staff (twenty in all: teachers, sellers, a few inactive), a month of
-- payslips (last month's paid, this month's open), staff vouchers (open and settled, with their cash
-- titles) and counter sales billed with unpaid commissions.

INSERT INTO cadfunc (nome, apelido, endereco, bairro, cidade, Uf, cep, cpf, identidade, ctps, pis, dtnascimento,
                     dtadmissao, dtdemissao, sexo, funcao, tel1, email, ativo, Professor, comissaoespecial, dtcadastro)
SELECT f.nome, f.apelido, f.endereco, f.bairro, 'BELO HORIZONTE', 'MG', f.cep, f.cpf, f.rg, f.ctps, f.pis, f.nasc,
       f.admissao, f.demissao, f.sexo, f.funcao, f.tel, f.email, f.ativo, f.professor, f.comissao, CURDATE() - INTERVAL 200 DAY
FROM (
  SELECT 'ADRIANA MENDES PRADO' AS nome, 'PROF. ADRIANA' AS apelido, 'RUA DOS TUPIS, 120' AS endereco, 'CENTRO' AS bairro,
         '30.190-060' AS cep, '919.805.781-25' AS cpf, 'MG-12.345.678' AS rg, '0045123' AS ctps, '120.45678.90-1' AS pis,
         DATE '1984-03-12' AS nasc, DATE '2015-02-01' AS admissao, NULL AS demissao, 'F' AS sexo, 'PROFESSORA' AS funcao,
         '(31)3222-4512' AS tel, 'adriana.prado@escola.edu.br' AS email, 'S' AS ativo, 'S' AS professor, 0 AS comissao
  UNION ALL SELECT 'BRUNO HENRIQUE TAVARES', 'PROF. BRUNO', 'AV. AMAZONAS, 3300', 'GAMELEIRA', '30.410-000', '794.667.201-20',
         'MG-10.222.333', '0078121', '121.11111.22-3', DATE '1990-07-25', DATE '2019-02-04', NULL, 'M', 'PROFESSOR',
         '(31)3333-1020', 'bruno.tavares@escola.edu.br', 'S', 'S', 0
  UNION ALL SELECT 'CLÁUDIA REGINA FONSECA', NULL, 'RUA PITANGUI, 44', 'CONCÓRDIA', '31.110-000', '618.456.995-30',
         'MG-8.765.432', '0031987', '122.22222.33-4', DATE '1978-11-02', DATE '2010-03-01', NULL, 'F', 'COORDENADORA',
         '(31)3444-2233', 'claudia.fonseca@escola.edu.br', 'S', 'S', 0
  UNION ALL SELECT 'DANIEL SOUZA PINHEIRO', 'DANI', 'RUA GRÃO PARÁ, 870', 'SANTA EFIGÊNIA', '30.150-340', '908.938.610-65',
         'MG-15.111.222', '0091234', '123.33333.44-5', DATE '1996-01-30', DATE '2022-08-01', NULL, 'M', 'VENDEDOR',
         '(31)99123-4567', 'daniel.pinheiro@escola.edu.br', 'S', 'N', 3
  UNION ALL SELECT 'ELAINE CRISTINA BARBOSA', 'LANINHA', 'RUA ITAMBÉ, 15', 'FLORESTA', '30.150-150', '085.193.055-71',
         'MG-14.000.111', '0082211', '124.44444.55-6', DATE '1993-05-19', DATE '2021-01-11', NULL, 'F', 'VENDEDORA',
         '(31)98765-1100', 'elaine.barbosa@escola.edu.br', 'S', 'N', 0
  UNION ALL SELECT 'FÁBIO JÚNIOR DE OLIVEIRA', NULL, 'RUA SAPUCAÍ, 300', 'FLORESTA', '30.150-050', '820.034.384-75',
         'MG-11.999.000', '0066543', '125.55555.66-7', DATE '1988-09-09', DATE '2018-05-02', NULL, 'M', 'AUXILIAR DE SERVIÇOS GERAIS',
         '(31)3456-7788', NULL, 'S', 'N', 0
  UNION ALL SELECT 'GABRIELA NUNES ROCHA', 'PROF. GABI', 'RUA DA BAHIA, 1900', 'LOURDES', '30.160-011', '904.437.234-35',
         'MG-16.333.444', '0099876', '126.66666.77-8', DATE '1995-12-01', DATE '2023-02-06', NULL, 'F', 'PROFESSORA',
         '(31)99222-3344', 'gabriela.rocha@escola.edu.br', 'S', 'S', 0
  UNION ALL SELECT 'HUGO LEONARDO CAMPOS', NULL, 'RUA JACUÍ, 2100', 'CONCÓRDIA', '31.110-050', '907.718.043-50',
         'MG-9.888.777', '0040001', '127.77777.88-9', DATE '1975-04-14', DATE '2008-02-01', DATE '2024-12-20', 'M', 'PROFESSOR',
         '(31)3421-9988', NULL, 'N', 'S', 0
  UNION ALL SELECT 'ISABELA MARTINS CORRÊA', NULL, 'AV. CRISTIANO MACHADO, 500', 'CIDADE NOVA', '31.170-800', '172.550.121-08',
         'MG-17.555.666', '0100200', '128.88888.99-0', DATE '2000-08-08', DATE '2024-03-01', NULL, 'F', 'AUXILIAR DE SECRETARIA',
         '(31)99555-6677', 'isabela.correa@escola.edu.br', 'S', 'N', 0
  UNION ALL SELECT 'JOÃO VICTOR ANDRADE', NULL, 'RUA HERVAL, 77', 'FLORESTA', '30.150-070', '928.384.709-14',
         'MG-13.444.555', '0077334', '129.99999.00-1', DATE '1992-02-17', DATE '2020-06-15', DATE '2025-01-31', 'M', 'VENDEDOR',
         '(31)98111-2233', NULL, 'N', 'N', 2.5
  UNION ALL SELECT 'KARINA LOPES TEIXEIRA', NULL, 'RUA SERRO, 210', 'SERRA', '30.220-080', '284.231.269-43',
         'MG-18.777.888', '0105555', '130.12345.67-8', DATE '1987-10-03', DATE '2016-08-01', NULL, 'F', 'BIBLIOTECÁRIA',
         '(31)3281-4455', 'karina.teixeira@escola.edu.br', 'S', 'N', 0
) AS f WHERE NOT EXISTS (SELECT 1 FROM cadfunc c WHERE c.nome = f.nome);

-- Payslips of the active staff: last month's paid on the 5th, this month's open, due on the 5th of next month.
-- Amounts vary with the code so that the printout shows different lines per person.
INSERT INTO contaspagar (codfunc, codconta, olerite, tipo, historico, dtlancamento, dtvencimento, dtpagamento,
                         SalBase, SalFamilia, VlHrExtra, QtHrExtra, VlComissao, VlInsalubridade, VlAdNoturno, Premio,
                         feriasfunc, valerefeicao, VlFaltas, Faltas, INSS, Confederativa, Vales, Sindicato, adiantsalario,
                         gas, carvelon, valecombustivel, valesandalia, FGTS, valor, vlpago, quitado, moeda, codbanco,
                         Usuario, codusuario, CodFilial)
SELECT f.codfunc, p.CodContFolha, 'S', 'O', CONCAT('FOLHA ', DATE_FORMAT(m.mes, '%m/%Y')), m.mes + INTERVAL 27 DAY,
       m.mes + INTERVAL 1 MONTH + INTERVAL 4 DAY, IF(m.pago, m.mes + INTERVAL 1 MONTH + INTERVAL 4 DAY, NULL),
       s.base, IF(f.codfunc MOD 3 = 0, 59.82, 0), IF(f.Professor = 'S', ROUND(s.base / 150, 2), 0), IF(f.Professor = 'S', 6, 0),
       0, 0, 0, IF(f.codfunc MOD 4 = 0, 150, 0), 0, 264.00, ROUND(s.base / 30, 2), IF(f.codfunc MOD 5 = 0, 1, 0),
       ROUND(s.base * 0.09, 2), 12.50, 0, IF(f.Professor = 'S', ROUND(s.base * 0.01, 2), 0), ROUND(s.base * 0.4, 2),
       0, IF(f.codfunc MOD 2 = 0, 45.90, 0), 0, 0, ROUND(s.base * 0.08, 2), NULL, NULL, IF(m.pago, 'S', 'N'),
       IF(m.pago, '1', NULL), IF(m.pago, 1, NULL), 'ADMIN', 1, 1
FROM cadfunc f
JOIN (SELECT codfunc, IF(Professor = 'S', 3850.00, 1980.00) + (codfunc MOD 4) * 115.00 AS base FROM cadfunc) s ON s.codfunc = f.codfunc
JOIN (SELECT DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-01') + INTERVAL 0 DAY AS mes, 1 AS pago
      UNION ALL SELECT DATE_FORMAT(CURDATE(), '%Y-%m-01') + INTERVAL 0 DAY, 0) m
JOIN cadparametos p
WHERE f.ativo = 'S';

-- The net pay: base − deductions + earnings (each product rounded to the cent).
UPDATE contaspagar SET
  valor = SalBase + SalFamilia + ROUND(VlHrExtra * QtHrExtra, 2) + VlComissao + VlInsalubridade + VlAdNoturno + Premio
          + feriasfunc + valerefeicao - ROUND(VlFaltas * Faltas, 2) - INSS - Confederativa - Vales - Sindicato
          - adiantsalario - gas - carvelon - valecombustivel - valesandalia,
  vlpago = SalBase + SalFamilia + ROUND(VlHrExtra * QtHrExtra, 2) + VlComissao + VlInsalubridade + VlAdNoturno + Premio
          + feriasfunc + valerefeicao - ROUND(VlFaltas * Faltas, 2) - INSS - Confederativa - Vales - Sindicato
          - adiantsalario - gas - carvelon - valecombustivel - valesandalia
WHERE olerite = 'S' AND valor IS NULL;

-- Staff vouchers: each one paid out of the cash (a paid payable, account 2); two settled since (a received
-- receivable, account 2), the rest open, one of them overdue.
INSERT INTO vale (codfunc, historico, dtvale, dtvenc, valor, quitado, dtpagamento, codconta, codusur, nomeusur,
                  codusurbaixa, nomeusurbaixa)
SELECT f.codfunc, v.historico, CURDATE() - INTERVAL v.dias DAY, CURDATE() - INTERVAL v.dias DAY + INTERVAL 30 DAY, v.valor,
       IF(v.quitado, 'S', 'N'), IF(v.quitado, CURDATE() - INTERVAL 2 DAY, NULL), 2, 1, 'ADMIN',
       IF(v.quitado, 1, NULL), IF(v.quitado, 'ADMIN', NULL)
FROM (SELECT 'FÁBIO JÚNIOR DE OLIVEIRA' AS nome, 'VALE PARA CONSERTO DA MOTO' AS historico, 45 AS dias, 300.00 AS valor, 0 AS quitado
      UNION ALL SELECT 'ISABELA MARTINS CORRÊA', 'ADIANTAMENTO PARA MATERIAL', 10, 150.50, 0
      UNION ALL SELECT 'DANIEL SOUZA PINHEIRO', 'VALE EM DINHEIRO', 5, 200.00, 0
      UNION ALL SELECT 'KARINA LOPES TEIXEIRA', 'VALE EM DINHEIRO', 40, 120.00, 1
      UNION ALL SELECT 'BRUNO HENRIQUE TAVARES', 'ADIANTAMENTO DE PASSAGEM', 20, 80.00, 1) v
JOIN cadfunc f ON f.nome = v.nome;

INSERT INTO contaspagar (codfunc, dtlancamento, dtvencimento, dtpagamento, valor, vlpago, moeda, historico, codconta,
                         quitado, codusur, nomeusur, codbanco, codusurbaixa)
SELECT v.codfunc, v.dtvale, v.dtvale, v.dtvale, v.valor, v.valor, '1', CONCAT('LANÇAMENTO REF. VALE DO FUNCIONARIO ', f.nome),
       2, 'S', 1, 'ADMIN', 1, 1
FROM vale v JOIN cadfunc f ON f.codfunc = v.codfunc
WHERE v.historico IN ('VALE PARA CONSERTO DA MOTO', 'ADIANTAMENTO PARA MATERIAL', 'VALE EM DINHEIRO', 'ADIANTAMENTO DE PASSAGEM');

INSERT INTO contasreceber (codfunc, dtfaturamento, dtvencimento, dtquitacao, vltotal, vlliq, moeda, historico, codconta,
                           acertado, codusur, nomeusur, codbanco, codusurbaixa)
SELECT v.codfunc, v.dtpagamento, v.dtpagamento, v.dtpagamento, v.valor, v.valor, 1,
       CONCAT('LANÇAMENTO REF. VALE DO FUNCIONARIO ', f.nome), 2, 'S', 1, 'ADMIN', 1, 1
FROM vale v JOIN cadfunc f ON f.codfunc = v.codfunc
WHERE v.quitado = 'S' AND v.historico IN ('VALE EM DINHEIRO', 'ADIANTAMENTO DE PASSAGEM');

-- Counter sales of the two active sellers: billed orders with unpaid commissions, one order not billed yet.
INSERT INTO cadprod (descricao, und)
SELECT p.descricao, 'UN' FROM (
  SELECT 'UNIFORME - CAMISETA' AS descricao UNION ALL SELECT 'UNIFORME - BERMUDA' UNION ALL SELECT 'AGENDA ESCOLAR'
) AS p WHERE NOT EXISTS (SELECT 1 FROM cadprod c WHERE c.descricao = p.descricao);

INSERT INTO pedido (dtpedido, dtfatura, faturado, vltotal, vlliquido, vlcomissao, comanda, status)
SELECT CURDATE() - INTERVAL s.seq DAY, IF(s.seq = 1, NULL, CURDATE() - INTERVAL s.seq DAY), IF(s.seq = 1, 'N', 'S'),
       0, 0, 0, 8800 + s.seq, 'F'
FROM seq_1_to_8 s;

INSERT INTO pedidoitens (numped, numitem, codprod, codfunc, qt, punit, vlbruto, vlliq, vlcomissao, dtpedido, comanda)
SELECT p.numped, i.seq, c.codprod, f.codfunc, i.seq, c.preco, c.preco * i.seq, c.preco * i.seq,
       ROUND(c.preco * i.seq * 0.03, 2), p.dtpedido, p.comanda
FROM pedido p
JOIN seq_1_to_2 i
JOIN (SELECT codprod, descricao, CASE descricao WHEN 'UNIFORME - CAMISETA' THEN 45.00 WHEN 'UNIFORME - BERMUDA' THEN 52.50
                                 ELSE 38.90 END AS preco FROM cadprod
      WHERE descricao IN ('UNIFORME - CAMISETA', 'UNIFORME - BERMUDA', 'AGENDA ESCOLAR')) c
  ON c.descricao = ELT(1 + (p.numped + i.seq) MOD 3, 'UNIFORME - CAMISETA', 'UNIFORME - BERMUDA', 'AGENDA ESCOLAR')
JOIN cadfunc f ON f.nome = IF(p.numped MOD 2 = 0, 'DANIEL SOUZA PINHEIRO', 'ELAINE CRISTINA BARBOSA')
WHERE p.comanda BETWEEN 8801 AND 8808;

UPDATE pedido p SET vltotal = (SELECT SUM(vlliq) FROM pedidoitens i WHERE i.numped = p.numped),
                    vlliquido = (SELECT SUM(vlliq) FROM pedidoitens i WHERE i.numped = p.numped),
                    vlcomissao = (SELECT SUM(vlcomissao) FROM pedidoitens i WHERE i.numped = p.numped)
WHERE p.comanda BETWEEN 8801 AND 8808;
