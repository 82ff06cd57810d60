-- Demo school: last year's classes and enrolments with every status, roll-call numbers for both
-- years, scholarship students, enrolment fees billed (order and title) for part of this year's
-- enrolments, the guardians as payers, and the documents still missing.

-- Last year's classes: the same names as this year's.
INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, codconta, codusuario, usuario, peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria)
SELECT turma, turno, serie, codperiodoletivo - 1, codconta, codusuario, usuario, peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria
FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE()) - 1);

-- Last year's enrolments: each student in last year's class of the same name, the eight status words in turn.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, codcurso, codserie, turno, Colegio, dtmatricula,
  dtvencmatricula, vlmatricula, vlmensalidade, numparcelasmensalidade, vltotal, VlDescontado, status, carnegerado,
  contasrecebergerado, DocPendente, codusur, usuario)
SELECT m.codcli, v.codturmas, YEAR(CURDATE()) - 1, m.codcurso, m.codserie, m.turno, m.Colegio,
  DATE_SUB(m.dtmatricula, INTERVAL 1 YEAR), DATE_SUB(m.dtvencmatricula, INTERVAL 1 YEAR), 150.00, m.vlmensalidade, 12,
  m.vltotal, m.VlDescontado,
  ELT(1 + MOD(m.codcli, 8), 'Aprovado', 'Cancelado', 'Cursando', 'Desistente', 'Remanejado', 'Reprovado', 'Trancado', 'Transferido'),
  'S', 'S', 'N', 1, 'ADMIN'
FROM cadmatricula m
JOIN cadturmas t ON t.codturmas = m.codturma
JOIN cadturmas v ON v.turma = t.turma AND v.codperiodoletivo = YEAR(CURDATE()) - 1
WHERE m.periodoletivo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()) - 1);

-- A few scholarship students.
UPDATE cadcliente SET bolsista = 'S' WHERE MOD(codcli, 11) = 0;

-- Roll call of both years: each class numbered by name.
UPDATE cadmatricula m JOIN (
  SELECT s.codturma, s.periodoletivo, s.codcli,
         ROW_NUMBER() OVER (PARTITION BY s.codturma, s.periodoletivo ORDER BY s.cliente, s.codcli) AS k
  FROM (SELECT DISTINCT x.codturma, x.periodoletivo, c.codcli, c.cliente
        FROM cadmatricula x JOIN cadcliente c ON c.codcli = x.codcli
        WHERE x.periodoletivo >= YEAR(CURDATE()) - 1) s
) r ON r.codturma = m.codturma AND r.periodoletivo = m.periodoletivo AND r.codcli = m.codcli
SET m.numchamada = r.k
WHERE m.numchamada IS NULL;

-- The guardians with a CPF are payers; their students point to them.
INSERT INTO cadpagador (Pagador, Endereco, Cidade, UF, Tel1, Tel2, DtCadastro, CPF_CNPJ, RG)
SELECT MIN(reponsavel), MIN(resp_end), MIN(resp_cidade), MIN(resp_uf), MIN(resp_fone), MIN(resp_celular), CURDATE(), resp_cpf, MIN(resp_rg)
FROM cadcliente
WHERE resp_cpf REGEXP '[0-9]' AND reponsavel <> ''
  AND NOT EXISTS (SELECT 1 FROM cadpagador)
GROUP BY resp_cpf;
UPDATE cadcliente c JOIN cadpagador p ON p.CPF_CNPJ = c.resp_cpf SET c.codpagador = p.CodPagador
WHERE IFNULL(c.codpagador, 0) = 0;

-- This year's enrolment fee: billed (one order and its title, open) for every other paying student.
UPDATE cadmatricula m JOIN cadcliente c ON c.codcli = m.codcli
SET m.vlmatricula = 180.00, m.dtvencmatricula = DATE_ADD(m.dtmatricula, INTERVAL 5 DAY)
WHERE m.periodoletivo = YEAR(CURDATE()) AND IFNULL(m.vlmatricula, 0) = 0 AND IFNULL(c.bolsista, '') <> 'S';
INSERT INTO pedido (codcli, vltotal, vlliquido, dtpedido, dtfatura, codusur)
SELECT m.codcli, m.vlmatricula, m.vlmatricula, m.dtmatricula, m.dtmatricula, '1'
FROM cadmatricula m JOIN cadcliente c ON c.codcli = m.codcli
WHERE m.periodoletivo = YEAR(CURDATE()) AND MOD(m.codmatricula, 2) = 0 AND m.contasrecebergerado = 'N'
  AND IFNULL(c.bolsista, '') <> 'S' AND m.vlmatricula > 0;
INSERT INTO contasreceber (numped, codcli, codmatricula, codconta, parcela, vltotal, vlliq, dtfaturamento, dtvencimento,
  acertado, codusur, nomeusur, colegio)
SELECT p.numped, m.codcli, m.codmatricula, (SELECT contamatricula FROM cadparametos LIMIT 1), '0', m.vlmatricula,
  m.vlmatricula, m.dtmatricula, m.dtvencmatricula, 'N', 1, 'ADMIN', m.Colegio
FROM cadmatricula m
JOIN pedido p ON p.codcli = m.codcli AND p.dtpedido = m.dtmatricula AND p.vltotal = m.vlmatricula AND p.carnegerado IS NULL
WHERE m.periodoletivo = YEAR(CURDATE()) AND MOD(m.codmatricula, 2) = 0 AND m.contasrecebergerado = 'N'
  AND NOT EXISTS (SELECT 1 FROM contasreceber r WHERE r.codmatricula = m.codmatricula AND r.parcela = '0');
UPDATE cadmatricula m SET m.contasrecebergerado = 'S'
WHERE m.periodoletivo = YEAR(CURDATE())
  AND EXISTS (SELECT 1 FROM contasreceber r WHERE r.codmatricula = m.codmatricula AND r.parcela = '0');

-- Documents still missing this year (a checklist for every fifth student).
INSERT IGNORE INTO documentos (CodCli, CodMatricula, AnoLetivo, Registro, Transferencia, Foto, CompEndereco, PastaEscolar, DctoResponsavel)
SELECT m.codcli, m.codmatricula, m.periodoletivo,
  IF(MOD(m.codcli, 2) = 0, 'S', 'N'), IF(MOD(m.codcli, 3) = 0, 'S', 'N'), 'S',
  IF(MOD(m.codcli, 4) = 0, 'S', 'N'), 'N', IF(MOD(m.codcli, 7) = 0, 'S', 'N')
FROM cadmatricula m
WHERE m.periodoletivo = YEAR(CURDATE()) AND MOD(m.codcli, 5) = 0;
UPDATE cadmatricula m JOIN documentos d ON d.CodCli = m.codcli AND d.AnoLetivo = m.periodoletivo
SET m.DocPendente = 'S' WHERE m.periodoletivo = YEAR(CURDATE());
