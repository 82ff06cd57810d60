-- Demo school: what the grade prints and analyses read. The 9th year is a weight-2 class whose
-- sciences (CIÊNCIAS, FÍSICA, QUÍMICA) print as one line on the grade map; last year's classes hold
-- the same students' grades of last year (spread averages, both spellings of the situation and
-- prize words), so the year lists have two years to show.

UPDATE cadturmas SET peso2 = 'S' WHERE codperiodoletivo = YEAR(CURDATE()) AND turma = '9º ANO A';
UPDATE cadparametos SET AgrupaCiencias = 'S',
  DisciplinasCiencias = (SELECT GROUP_CONCAT(coddisciplina ORDER BY coddisciplina) FROM caddisciplina
                         WHERE disciplina IN ('CIÊNCIAS', 'FÍSICA', 'QUÍMICA'))
WHERE IFNULL(AgrupaCiencias, 'N') <> 'S';
UPDATE cadparametos SET pontuacaoanual = 24 WHERE IFNULL(pontuacaoanual, 0) = 0;

-- Last year's classes: the graded classes of this year once more.
INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, codconta, codusuario, usuario, peso2, seriehistorico,
  grauhistorico, QtNotas, Colegio, cargaHoraria)
SELECT t.turma, t.turno, t.serie, YEAR(CURDATE()) - 1, t.codconta, t.codusuario, t.usuario, t.peso2, t.seriehistorico,
  t.grauhistorico, t.QtNotas, t.Colegio, t.cargaHoraria
FROM cadturmas t
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.seriehistorico > 0
  AND NOT EXISTS (SELECT 1 FROM cadturmas o WHERE o.codperiodoletivo = YEAR(CURDATE()) - 1 AND o.turma = t.turma);
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT o.codturmas, d.coddisciplina, d.turno
FROM cadturmas t JOIN disciplinas d ON d.codturma = t.codturmas
JOIN cadturmas o ON o.turma = t.turma AND o.codperiodoletivo = YEAR(CURDATE()) - 1
WHERE t.codperiodoletivo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM disciplinas x WHERE x.codturma = o.codturmas AND x.coddisciplina = d.coddisciplina);

-- Last year's enrolments (finished: 'Aprovado') of this year's students, in the class of the same name.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, numchamada, dtmatricula, status, Colegio, usuario)
SELECT m.codcli, o.codturmas, YEAR(CURDATE()) - 1, m.turno, m.numchamada, MAKEDATE(YEAR(CURDATE()) - 1, 20), 'Aprovado',
  'S', 'ADMIN'
FROM cadmatricula m JOIN cadturmas t ON t.codturmas = m.codturma
JOIN cadturmas o ON o.turma = t.turma AND o.codperiodoletivo = YEAR(CURDATE()) - 1
WHERE m.periodoletivo = YEAR(CURDATE()) AND m.status = 'Cursando'
  AND NOT EXISTS (SELECT 1 FROM cadmatricula x WHERE x.codcli = m.codcli AND x.periodoletivo = YEAR(CURDATE()) - 1);

-- Last year's averages: this year's moved by up to a point and a half either way, within 0..10.
INSERT INTO notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, aluno, m1, m2, m3, m4, recuperacao)
SELECT n.codcli, n.coddisciplina, o.codturmas, YEAR(CURDATE()) - 1, lm.codmatricula, n.aluno,
  LEAST(10, GREATEST(0, n.m1 + MOD(n.codcli + n.coddisciplina, 4) * 0.5 - 0.5)),
  LEAST(10, GREATEST(0, n.m2 - MOD(n.codcli * 3 + n.coddisciplina, 4) * 0.5 + 0.5)),
  LEAST(10, GREATEST(0, n.m3 + MOD(n.codcli + n.coddisciplina * 5, 4) * 0.5 - 1)),
  LEAST(10, GREATEST(0, n.m4 - MOD(n.codcli * 7 + n.coddisciplina, 3) * 0.5 + 0.5)), 0
FROM notas n JOIN cadturmas t ON t.codturmas = n.codturma
JOIN cadturmas o ON o.turma = t.turma AND o.codperiodoletivo = YEAR(CURDATE()) - 1
JOIN cadmatricula lm ON lm.codcli = n.codcli AND lm.codturma = o.codturmas AND lm.periodoletivo = YEAR(CURDATE()) - 1
WHERE n.codperiodo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM notas x WHERE x.codmatricula = lm.codmatricula AND x.coddisciplina = n.coddisciplina);
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.media = IF(t.peso2 = 'S', ROUND((n.m1 + n.m2 + n.m3 + 2 * n.m4) / 5, 1), ROUND((n.m1 + n.m2 + n.m3 + n.m4) / 4, 1))
WHERE n.codperiodo = YEAR(CURDATE()) - 1 AND n.media IS NULL;
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.premio = IF(n.m1 + n.m2 + n.m3 >= 24, IF(t.peso2 = 'S', 'PASSOU POR PRÊMIO', 'PASSOU POR PREMIO'),
                  IF(t.peso2 = 'S', 'NÃO PASSOU POR PRÊMIO', 'NAO PASSOU POR PREMIO')),
    n.situacao = IF(n.media >= 6, 'APROVADO', IF(MOD(n.codnota, 3) = 0, 'Recuperação', 'RECUPERACAO'))
WHERE n.codperiodo = YEAR(CURDATE()) - 1 AND n.situacao IS NULL;
UPDATE notas SET recuperacao = 6.5, situacao = 'APROVADO'
WHERE codperiodo = YEAR(CURDATE()) - 1 AND situacao IN ('RECUPERACAO', 'RECUPERAÇÃO') AND MOD(codnota, 4) = 0;
