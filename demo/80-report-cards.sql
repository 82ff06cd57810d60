-- Demo school: report cards. The 9th year gets four more disciplines (16 in all, so its cards use the
-- compact header), one pre-school concept gets a text longer than a page, and two classes of an older
-- year keep their grades in the older assessment table `cadnotas` (the legacy report card).

-- Four more disciplines of the 9th year, with grades copied from its HISTÓRIA rows.
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t JOIN caddisciplina d
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = '9º ANO A'
  AND d.disciplina IN ('BIOLOGIA', 'FILOSOFIA', 'SOCIOLOGIA', 'PROJETO DE VIDA')
  AND NOT EXISTS (SELECT 1 FROM disciplinas x WHERE x.codturma = t.codturmas AND x.coddisciplina = d.coddisciplina);
INSERT INTO notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, aluno,
  n1b1, n2b1, n3b1, n1b2, n2b2, n3b2, n1b3, n2b3, n3b3, n1b4, n2b4, n3b4, m1, m2, m3, m4,
  r1, r2, r3, r4, recuperacao, media, f1, f2, f3, f4, f_recuperacao, qtfaltas, situacao, premio)
SELECT n.codcli, d.coddisciplina, n.codturma, n.codperiodo, n.codmatricula, n.aluno,
  n.n1b1, n.n2b1, n.n3b1, n.n1b2, n.n2b2, n.n3b2, n.n1b3, n.n2b3, n.n3b3, n.n1b4, n.n2b4, n.n3b4,
  n.m1, n.m2, n.m3, n.m4, n.r1, n.r2, n.r3, n.r4, n.recuperacao, n.media, n.f1, n.f2, n.f3, n.f4,
  n.f_recuperacao, n.qtfaltas, n.situacao, n.premio
FROM notas n JOIN cadturmas t ON t.codturmas = n.codturma
JOIN caddisciplina h ON h.coddisciplina = n.coddisciplina AND h.disciplina = 'HISTÓRIA'
JOIN caddisciplina d ON d.disciplina IN ('BIOLOGIA', 'FILOSOFIA', 'SOCIOLOGIA', 'PROJETO DE VIDA')
WHERE t.turma = '9º ANO A' AND t.codperiodoletivo = YEAR(CURDATE()) AND n.codperiodo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM notas x WHERE x.codmatricula = n.codmatricula AND x.coddisciplina = d.coddisciplina);

-- A first-bimester concept longer than one page.
UPDATE notasconceito SET conceito1b = REPEAT(
  'Ao longo do bimestre mostrou-se curiosa e participativa: conversa com os colegas, escuta as histórias com atenção, reconta-as com as próprias palavras e pergunta o significado das palavras novas. Nas atividades de artes explora as cores e as texturas com cuidado e conclui o que começa. ', 9)
WHERE codmatricula = (SELECT MIN(codmatricula) FROM (SELECT codmatricula FROM notasconceito) c)
  AND LENGTH(conceito1b) < 500;

-- An older year in the older grade table: two classes, six students, one of them in both classes.
INSERT INTO cadperiodoletivo (codletivo, descricao, inicio, fim)
SELECT YEAR(CURDATE()) - 3, CONCAT('PERIODO LETIVO DE ', YEAR(CURDATE()) - 3),
       MAKEDATE(YEAR(CURDATE()) - 3, 1), MAKEDATE(YEAR(CURDATE()) - 2, 1) - INTERVAL 1 DAY
FROM dual WHERE NOT EXISTS (SELECT 1 FROM cadperiodoletivo WHERE codletivo = YEAR(CURDATE()) - 3);
INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, peso2, seriehistorico, grauhistorico, QtNotas)
SELECT c.turma, c.turno, (SELECT MIN(codprod) FROM cadprod WHERE revenda = 'C' AND descricao = '5º ANO - ENSINO FUNDAMENTAL'),
       YEAR(CURDATE()) - 3, 'N', 2, 1, 2
FROM (SELECT CONCAT('2º ANO A ', YEAR(CURDATE()) - 3) AS turma, 'Matutino' AS turno
      UNION ALL SELECT CONCAT('2º ANO B ', YEAR(CURDATE()) - 3), 'Vespertino') c
WHERE NOT EXISTS (SELECT 1 FROM cadturmas x WHERE x.turma = c.turma);
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, numchamada, dtmatricula, status, usuario)
SELECT s.codcli, t.codturmas, YEAR(CURDATE()) - 3, t.turno, s.n, MAKEDATE(YEAR(CURDATE()) - 3, 20), 'Aprovado', 'ADMIN'
FROM (SELECT m.codcli, ROW_NUMBER() OVER (ORDER BY c.cliente) AS n
      FROM cadmatricula m JOIN cadturmas t ON t.codturmas = m.codturma JOIN cadcliente c ON c.codcli = m.codcli
      WHERE t.turma = '5º ANO A' AND m.periodoletivo = YEAR(CURDATE()) ORDER BY c.cliente LIMIT 6) s
JOIN cadturmas t ON t.codperiodoletivo = YEAR(CURDATE()) - 3
  AND (t.turma = CONCAT('2º ANO A ', YEAR(CURDATE()) - 3) AND s.n <= 4
       OR t.turma = CONCAT('2º ANO B ', YEAR(CURDATE()) - 3) AND s.n >= 4)
WHERE NOT EXISTS (SELECT 1 FROM cadmatricula x WHERE x.codcli = s.codcli AND x.codturma = t.codturmas);
-- Two assessments a bimester in three disciplines per class (the morning class PORTUGUÊS, MATEMÁTICA,
-- CIÊNCIAS; the afternoon class HISTÓRIA, GEOGRAFIA, ARTES), grades from 4,0 to 10,0.
INSERT INTO cadnotas (ano, bimestre, dtavaliacao, nota, disciplina, turma, serie, codcli, usuario, dtlancamento)
SELECT m.periodoletivo, b.b, MAKEDATE(m.periodoletivo, 40 + b.b * 70 + k.k * 20),
       4 + MOD(m.codcli * 7 + d.coddisciplina * 13 + b.b * 5 + k.k * 3, 61) / 10,
       d.coddisciplina, t.codturmas, t.serie, m.codcli, 'ADMIN', MAKEDATE(m.periodoletivo, 45 + b.b * 70 + k.k * 20)
FROM cadmatricula m JOIN cadturmas t ON t.codturmas = m.codturma
JOIN caddisciplina d ON d.disciplina IN ('PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS') AND t.turno = 'Matutino'
                     OR d.disciplina IN ('HISTÓRIA', 'GEOGRAFIA', 'ARTES') AND t.turno = 'Vespertino'
JOIN (SELECT 1 AS b UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) b
JOIN (SELECT 1 AS k UNION ALL SELECT 2) k
WHERE t.codperiodoletivo = YEAR(CURDATE()) - 3 AND m.periodoletivo = YEAR(CURDATE()) - 3
  AND NOT EXISTS (SELECT 1 FROM cadnotas x WHERE x.codcli = m.codcli AND x.ano = m.periodoletivo);
