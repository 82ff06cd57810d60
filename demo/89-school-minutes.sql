-- Demo school: the school minutes and the individual student record. Last year's 9th year becomes a
-- finished year: by name, the first student is still in recovery, the second failed mathematics,
-- the third was transferred, the fourth gave up, the fifth has an average the minutes complete, the
-- others passed. That class is the one whose minutes group the sciences (its weight-2 switch comes
-- from the 9th year). The same students get an 8th year two years ago, so their records show three
-- school years (the 9th twice: last year and this one).

UPDATE cadparametos SET TurmaCiencias = (SELECT MIN(codturmas) FROM cadturmas
                                         WHERE turma = '9º ANO A' AND codperiodoletivo = YEAR(CURDATE()) - 1)
WHERE IFNULL(TurmaCiencias, 0) = 0;

CREATE TEMPORARY TABLE demo_ata (codcli int PRIMARY KEY, codmatricula int, rn int);
INSERT INTO demo_ata (codcli, codmatricula, rn)
SELECT m.codcli, m.codmatricula, ROW_NUMBER() OVER (ORDER BY c.cliente, m.codcli)
FROM cadmatricula m JOIN cadcliente c ON c.codcli = m.codcli
JOIN cadturmas t ON t.codturmas = m.codturma
WHERE t.turma = '9º ANO A' AND t.codperiodoletivo = YEAR(CURDATE()) - 1 AND m.periodoletivo = YEAR(CURDATE()) - 1;

UPDATE notas n JOIN demo_ata a ON a.codcli = n.codcli
JOIN cadturmas t ON t.codturmas = n.codturma AND t.turma = '9º ANO A' AND t.codperiodoletivo = YEAR(CURDATE()) - 1
JOIN caddisciplina d ON d.coddisciplina = n.coddisciplina
SET n.situacao = CASE
      WHEN a.rn = 1 THEN 'RECUPERACAO'
      WHEN a.rn = 2 AND d.disciplina = 'MATEMÁTICA' THEN 'REPROVADO'
      WHEN a.rn = 3 THEN 'TRANSFERIDO'
      WHEN a.rn = 4 THEN 'DESISTENTE'
      ELSE 'APROVADO' END,
    n.recuperacao = CASE WHEN a.rn = 1 THEN 0 WHEN a.rn = 2 AND d.disciplina = 'MATEMÁTICA' THEN 3.5
                         WHEN n.media < 6 THEN 6.5 ELSE n.recuperacao END,
    n.media = CASE WHEN a.rn = 5 AND d.disciplina = 'MATEMÁTICA' THEN 0 ELSE n.media END
WHERE n.codperiodo = YEAR(CURDATE()) - 1;
UPDATE cadmatricula m JOIN demo_ata a ON a.codmatricula = m.codmatricula
SET m.status = CASE a.rn WHEN 3 THEN 'Transferido' WHEN 4 THEN 'Desistente' ELSE m.status END
WHERE a.rn IN (3, 4);

-- The 8th year two years ago, for the same students.
INSERT INTO cadperiodoletivo (codletivo, descricao, inicio, fim)
SELECT YEAR(CURDATE()) - 2, CONCAT('ANO LETIVO ', YEAR(CURDATE()) - 2), MAKEDATE(YEAR(CURDATE()) - 2, 32),
       MAKEDATE(YEAR(CURDATE()) - 2, 340)
FROM dual WHERE NOT EXISTS (SELECT 1 FROM cadperiodoletivo WHERE codletivo = YEAR(CURDATE()) - 2);
INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, codconta, peso2, seriehistorico, grauhistorico, QtNotas,
  Colegio, cargaHoraria)
SELECT '8º ANO A', t.turno, t.serie, YEAR(CURDATE()) - 2, t.codconta, 'N', 8, 1, t.QtNotas, t.Colegio, 960
FROM cadturmas t
WHERE t.turma = '9º ANO A' AND t.codperiodoletivo = YEAR(CURDATE()) - 1
  AND NOT EXISTS (SELECT 1 FROM cadturmas o WHERE o.turma = '8º ANO A' AND o.codperiodoletivo = YEAR(CURDATE()) - 2);
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT o.codturmas, d.coddisciplina, d.turno
FROM cadturmas t JOIN disciplinas d ON d.codturma = t.codturmas
JOIN cadturmas o ON o.turma = '8º ANO A' AND o.codperiodoletivo = YEAR(CURDATE()) - 2
WHERE t.turma = '9º ANO A' AND t.codperiodoletivo = YEAR(CURDATE()) - 1
  AND NOT EXISTS (SELECT 1 FROM disciplinas x WHERE x.codturma = o.codturmas AND x.coddisciplina = d.coddisciplina);
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, numchamada, dtmatricula, status, Colegio, usuario)
SELECT m.codcli, o.codturmas, YEAR(CURDATE()) - 2, m.turno, m.numchamada, MAKEDATE(YEAR(CURDATE()) - 2, 20), 'Aprovado',
  'S', 'ADMIN'
FROM demo_ata a JOIN cadmatricula m ON m.codmatricula = a.codmatricula
JOIN cadturmas o ON o.turma = '8º ANO A' AND o.codperiodoletivo = YEAR(CURDATE()) - 2
WHERE NOT EXISTS (SELECT 1 FROM cadmatricula x WHERE x.codcli = m.codcli AND x.periodoletivo = YEAR(CURDATE()) - 2);
INSERT INTO notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, aluno, m1, m2, m3, m4, media, recuperacao,
  situacao)
SELECT n.codcli, n.coddisciplina, o.codturmas, YEAR(CURDATE()) - 2, om.codmatricula, n.aluno,
  LEAST(10, n.m1 + 0.5), LEAST(10, n.m2 + 0.5), n.m3, LEAST(10, n.m4 + 1),
  ROUND((LEAST(10, n.m1 + 0.5) + LEAST(10, n.m2 + 0.5) + n.m3 + LEAST(10, n.m4 + 1)) / 4, 1), 0, 'APROVADO'
FROM demo_ata a JOIN notas n ON n.codcli = a.codcli AND n.codperiodo = YEAR(CURDATE()) - 1
JOIN cadturmas t ON t.codturmas = n.codturma AND t.turma = '9º ANO A'
JOIN cadturmas o ON o.turma = '8º ANO A' AND o.codperiodoletivo = YEAR(CURDATE()) - 2
JOIN cadmatricula om ON om.codcli = n.codcli AND om.codturma = o.codturmas AND om.periodoletivo = YEAR(CURDATE()) - 2
WHERE n.m1 > 0
  AND NOT EXISTS (SELECT 1 FROM notas x WHERE x.codmatricula = om.codmatricula AND x.coddisciplina = n.coddisciplina);

DROP TEMPORARY TABLE demo_ata;
