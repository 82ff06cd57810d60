-- Demo school: suppliers, account groups and accounts, and a year of payables (paid, open, overdue,
-- partly paid, a series of instalments and the employees' titles).

INSERT INTO cadgrupoconta (descricao) VALUES ('DESPESAS FIXAS'), ('DESPESAS VARIÁVEIS'), ('PESSOAL'), ('RECEITAS');

UPDATE cadcontagerencial SET codgrupoconta = (SELECT MIN(codgrupoconta) FROM cadgrupoconta WHERE descricao = 'RECEITAS')
WHERE despesa = 'N' AND codgrupoconta IS NULL;
UPDATE cadcontagerencial SET codgrupoconta = (SELECT MIN(codgrupoconta) FROM cadgrupoconta WHERE descricao = 'PESSOAL')
WHERE descricao = 'FOLHA DE PAGAMENTO';

INSERT INTO cadcontagerencial (descricao, codgrupoconta, despesa)
SELECT c.descricao, (SELECT MIN(codgrupoconta) FROM cadgrupoconta WHERE descricao = c.grupo), 'S'
FROM (SELECT 'ALUGUEL' AS descricao, 'DESPESAS FIXAS' AS grupo
      UNION ALL SELECT 'ENERGIA ELÉTRICA', 'DESPESAS FIXAS'
      UNION ALL SELECT 'ÁGUA E ESGOTO', 'DESPESAS FIXAS'
      UNION ALL SELECT 'INTERNET E TELEFONE', 'DESPESAS FIXAS'
      UNION ALL SELECT 'MATERIAL DIDÁTICO', 'DESPESAS VARIÁVEIS'
      UNION ALL SELECT 'MATERIAL DE LIMPEZA', 'DESPESAS VARIÁVEIS'
      UNION ALL SELECT 'MANUTENÇÃO PREDIAL', 'DESPESAS VARIÁVEIS'
      UNION ALL SELECT 'ADIANTAMENTO DE SALÁRIO', 'PESSOAL') c
WHERE NOT EXISTS (SELECT 1 FROM cadcontagerencial g WHERE g.descricao = c.descricao);

INSERT INTO cadfornec (fornecedor, fantasia, cgc, ie, cpf, endereco, bairro, cidade, uf, cep, tel1, contato, telcontato) VALUES
('IMOBILIÁRIA SÃO JOSÉ LTDA', 'IMOBILIÁRIA SÃO JOSÉ', '12.345.678/0001-95', '244.112.003.110', '', 'AV. AFONSO PENA, 1500', 'CENTRO', 'BELO HORIZONTE', 'MG', '30.130-005', '(31)3222-1000', 'RENATA', '(31)3222-1001'),
('CEMIG DISTRIBUIÇÃO S.A.', 'CEMIG', '23.456.789/0001-95', 'ISENTO', '', 'AV. BARBACENA, 1200', 'SANTO AGOSTINHO', 'BELO HORIZONTE', 'MG', '30.190-131', '(31)3506-5024', '', ''),
('COPASA MG', 'COPASA', '34.567.890/0001-30', 'ISENTO', '', 'RUA MAR DE ESPANHA, 525', 'SANTO ANTÔNIO', 'BELO HORIZONTE', 'MG', '30.330-900', '(31)3250-1195', '', ''),
('DISTRIBUIDORA DE LIVROS HORIZONTE LTDA', 'LIVROS HORIZONTE', '45.678.901/0001-75', '062.445.118.0071', '', 'RUA DOS GUAJAJARAS, 880', 'CENTRO', 'BELO HORIZONTE', 'MG', '30.180-100', '(31)3273-4455', 'MÁRCIO', '(31)99876-1122'),
('LIMPA BEM PRODUTOS DE LIMPEZA LTDA', 'LIMPA BEM', '56.789.012/0001-00', '001.778.224.0011', '', 'RUA PADRE EUSTÁQUIO, 2100', 'CARLOS PRATES', 'BELO HORIZONTE', 'MG', '30.710-580', '(31)3411-9090', 'SUELI', '(31)3411-9091'),
('NET CONECTA TELECOMUNICAÇÕES LTDA', 'NET CONECTA', '67.890.123/0001-16', '', '', 'AV. DO CONTORNO, 6000', 'SAVASSI', 'BELO HORIZONTE', 'MG', '30.110-042', '(31)4003-1234', '', ''),
('JOÃO BATISTA DOS REIS', 'JB REPAROS', '', '', '381.920.475-04', 'RUA ITAPECERICA, 45', 'LAGOINHA', 'BELO HORIZONTE', 'MG', '31.210-000', '(31)98888-4545', 'JOÃO', '(31)98888-4545');

-- Monthly bills of the current year: rent, power, water and internet, due on the 10th (power and water
-- vary a little from month to month). Months before this one are paid; this month's and the previous
-- month's water are open (the latter overdue).
INSERT INTO contaspagar (codfornec, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento,
                         tipo, numnota, codusur, nomeusur, quitado)
SELECT f.codfornec, g.codconta, CONCAT(b.historico, ' ', LPAD(s.seq, 2, '0'), '/', YEAR(CURDATE())),
       b.valor + (s.seq MOD 4) * b.variacao, 0, 0,
       DATE_SUB(MAKEDATE(YEAR(CURDATE()), 1) + INTERVAL (s.seq - 1) MONTH + INTERVAL 9 DAY, INTERVAL 15 DAY),
       MAKEDATE(YEAR(CURDATE()), 1) + INTERVAL (s.seq - 1) MONTH + INTERVAL 9 DAY, 'A', 0, 1, 'ADMIN', ''
FROM seq_1_to_12 s
JOIN (SELECT 'IMOBILIÁRIA SÃO JOSÉ' AS fantasia, 'ALUGUEL' AS conta, 'ALUGUEL DO PRÉDIO' AS historico, 8500.00 AS valor, 0 AS variacao
      UNION ALL SELECT 'CEMIG', 'ENERGIA ELÉTRICA', 'CONTA DE ENERGIA', 1320.45, 87.30
      UNION ALL SELECT 'COPASA', 'ÁGUA E ESGOTO', 'CONTA DE ÁGUA', 410.20, 22.15
      UNION ALL SELECT 'NET CONECTA', 'INTERNET E TELEFONE', 'INTERNET E TELEFONIA', 389.90, 0) b
JOIN cadfornec f ON f.fantasia = b.fantasia
JOIN cadcontagerencial g ON g.descricao = b.conta;

UPDATE contaspagar SET dtpagamento = dtvencimento - INTERVAL 1 DAY, vlpago = valor, moeda = '1', quitado = 'S', codusurbaixa = 1
WHERE dtvencimento < CURDATE() - INTERVAL 1 MONTH AND dtpagamento IS NULL;

-- Books bought in three instalments of the invoice 4512, and cleaning material in two.
INSERT INTO contaspagar (codfornec, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento,
                         tipo, numnota, dtemissaonf, Usuario, codusuario, CodFilial)
SELECT f.codfornec, g.codconta, 'LIVROS DIDÁTICOS - NF 4512', 4860.00, 0, 0, CURDATE() - INTERVAL 20 DAY,
       CURDATE() - INTERVAL 20 DAY + INTERVAL s.seq MONTH, 'A', 4512, CURDATE() - INTERVAL 22 DAY, 'ADMIN', 1, 1
FROM seq_1_to_3 s
JOIN cadfornec f ON f.fantasia = 'LIVROS HORIZONTE'
JOIN cadcontagerencial g ON g.descricao = 'MATERIAL DIDÁTICO';
INSERT INTO contaspagar (codfornec, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento,
                         tipo, numnota, dtemissaonf, Usuario, codusuario, CodFilial)
SELECT f.codfornec, g.codconta, 'MATERIAL DE LIMPEZA - NF 981', 735.60, 0, 0, CURDATE() - INTERVAL 40 DAY,
       CURDATE() - INTERVAL 40 DAY + INTERVAL (s.seq * 30) DAY, 'A', 981, CURDATE() - INTERVAL 40 DAY, 'ADMIN', 1, 1
FROM seq_1_to_2 s
JOIN cadfornec f ON f.fantasia = 'LIMPA BEM'
JOIN cadcontagerencial g ON g.descricao = 'MATERIAL DE LIMPEZA';

-- A repair paid in part: 1.500,00 of 2.400,00 paid, the balance open and overdue.
INSERT INTO contaspagar (codfornec, codconta, historico, valor, vlpago, vljuros, vldesconto, dtlancamento, dtvencimento,
                         dtpagamento, quitado, moeda, codbanco, codusurbaixa, tipo, numnota)
SELECT f.codfornec, g.codconta, 'REPARO DO TELHADO DO GINÁSIO', 1500.00, 1500.00, 0, 0, CURDATE() - INTERVAL 45 DAY,
       CURDATE() - INTERVAL 15 DAY, CURDATE() - INTERVAL 14 DAY, 'S', '1', 1, 1, 'A', 0
FROM cadfornec f JOIN cadcontagerencial g ON g.descricao = 'MANUTENÇÃO PREDIAL' WHERE f.fantasia = 'JB REPAROS';
INSERT INTO contaspagar (codfornec, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento,
                         quitado, codusur, nomeusur, tipo, numnota)
SELECT f.codfornec, g.codconta, 'REPARO DO TELHADO DO GINÁSIO', 900.00, 0, 0, CURDATE() - INTERVAL 45 DAY,
       CURDATE() - INTERVAL 15 DAY, 'N', 1, 'ADMIN', 'A', 0
FROM cadfornec f JOIN cadcontagerencial g ON g.descricao = 'MANUTENÇÃO PREDIAL' WHERE f.fantasia = 'JB REPAROS';

-- Salary advances of the staff: last month's paid, one overdue and this month's open.
INSERT INTO contaspagar (codfunc, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento, tipo, numnota,
                         dtpagamento, vlpago, quitado, moeda, codusurbaixa)
SELECT f.codfunc, g.codconta, CONCAT('ADIANTAMENTO - ', f.nome), 800.00, 0, 0, CURDATE() - INTERVAL 40 DAY,
       CURDATE() - INTERVAL 35 DAY, 'A', 0, CURDATE() - INTERVAL 35 DAY, 800.00, 'S', '1', 1
FROM cadfunc f JOIN cadcontagerencial g ON g.descricao = 'ADIANTAMENTO DE SALÁRIO' WHERE f.ativo = 'S';
INSERT INTO contaspagar (codfunc, codconta, historico, valor, vljuros, vldesconto, dtlancamento, dtvencimento, tipo, numnota)
SELECT f.codfunc, g.codconta, CONCAT('ADIANTAMENTO - ', f.nome), 800.00, 0, 0, CURDATE() - INTERVAL 10 DAY,
       CURDATE() + INTERVAL (f.codfunc MOD 2) * 10 - 5 DAY, 'A', 0
FROM cadfunc f JOIN cadcontagerencial g ON g.descricao = 'ADIANTAMENTO DE SALÁRIO' WHERE f.ativo = 'S';
