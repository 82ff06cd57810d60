-- Demo school: a year of grades. The school itself as the transcripts' school, enrolments of the
-- students of the right age in the classes of the year (one transferred and one withdrawn in each
-- class), notes, averages and situations of every graded class (some students in recovery, some
-- passed by prize, words stored with and without accents as the entry windows store them),
-- auxiliary notes of the 9th year's sciences, transcript lines, concepts of the pre-school class,
-- and a teacher login (CARLOS) whose assignments restrict the disciplines he sees.

INSERT INTO cadcolegio (colegio, endereco, bairro, cidade, uf, cep, diretor, secretario, tel1, dtcadastro)
SELECT 'COLÉGIO MONTE VERDE', 'RUA DAS ACÁCIAS, 120', 'CENTRO', 'BELO HORIZONTE', 'MG', '30.110-000',
       'HELENA MARTINS COSTA', 'JULIANA PEREIRA DOS SANTOS', '(31)3222-1000', CURDATE()
FROM dual WHERE NOT EXISTS (SELECT 1 FROM cadcolegio WHERE colegio = 'COLÉGIO MONTE VERDE');
UPDATE cadparametos SET codcolegio = (SELECT MIN(codcolegio) FROM cadcolegio WHERE colegio = 'COLÉGIO MONTE VERDE'),
  premiovelunda = 'S'
WHERE IFNULL(codcolegio, 0) = 0;

-- The teacher login reaches the grade hub with his own disciplines; the office too.
UPDATE cadperfil SET OpBoletim = 'S' WHERE perfil IN ('SECRETARIA', 'PROFESSOR');
UPDATE cadperfil SET alteranotas = 'S' WHERE perfil = 'SECRETARIA';
UPDATE cadusuario SET CodFunc = (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'CARLOS EDUARDO D''ÁVILA')
WHERE login = 'CARLOS';

-- Enrolments of the year for students without one, by age: 5 pre-school, 10 the 5th years (two
-- classes), 14 the 9th year, 15 and 16 the secondary series.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, numchamada, dtmatricula, status, Colegio, usuario)
SELECT a.codcli, t.codturmas, YEAR(CURDATE()), t.turno, 0, MAKEDATE(YEAR(CURDATE()), 20), 'Cursando', 'S', 'ADMIN'
FROM (SELECT c.codcli, YEAR(CURDATE()) - YEAR(c.dtnascimento) AS idade,
             ROW_NUMBER() OVER (PARTITION BY YEAR(c.dtnascimento) ORDER BY c.codcli) MOD 2 AS metade
      FROM cadcliente c
      WHERE NOT EXISTS (SELECT 1 FROM cadmatricula m WHERE m.codcli = c.codcli AND m.periodoletivo = YEAR(CURDATE()))) a
JOIN cadturmas t ON t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = CASE
       WHEN a.idade = 5 THEN 'JARDIM II A'
       WHEN a.idade = 10 AND a.metade = 0 THEN '5º ANO A'
       WHEN a.idade = 10 THEN '5º ANO B'
       WHEN a.idade = 14 THEN '9º ANO A'
       WHEN a.idade = 15 THEN '1ª SÉRIE A'
       WHEN a.idade = 16 THEN '2ª SÉRIE A' END;

-- Roll call by name; the last student of each class left it (transferred or withdrawn).
UPDATE cadmatricula m JOIN (
  SELECT m2.codmatricula, ROW_NUMBER() OVER (PARTITION BY m2.codturma ORDER BY c.cliente) AS n,
         COUNT(*) OVER (PARTITION BY m2.codturma) AS total
  FROM cadmatricula m2 JOIN cadcliente c ON c.codcli = m2.codcli
  WHERE m2.periodoletivo = YEAR(CURDATE())) r ON r.codmatricula = m.codmatricula
SET m.numchamada = r.n,
    m.status = CASE WHEN r.n = r.total AND r.total > 3 THEN 'Transferido'
                    WHEN r.n = r.total - 1 AND r.total > 3 THEN 'DESISTENTE' ELSE m.status END;

-- Notes of every graded class: three per bimester from 3,0 to 10,0.
INSERT INTO notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, aluno,
  n1b1, n2b1, n3b1, n1b2, n2b2, n3b2, n1b3, n2b3, n3b3, n1b4, n2b4, n3b4,
  r1, r2, r3, r4, recuperacao, f1, f2, f3, f4, f_recuperacao, qtfaltas)
SELECT m.codcli, d.coddisciplina, t.codturmas, YEAR(CURDATE()), m.codmatricula, c.cliente,
  3 + MOD(m.codcli * 7 + d.coddisciplina * 3, 71) / 10, 4 + MOD(m.codcli * 11 + d.coddisciplina, 61) / 10,
  5 + MOD(m.codcli * 5 + d.coddisciplina * 7, 51) / 10,
  3 + MOD(m.codcli * 13 + d.coddisciplina * 5, 71) / 10, 4 + MOD(m.codcli * 3 + d.coddisciplina * 11, 61) / 10,
  5 + MOD(m.codcli * 17 + d.coddisciplina, 51) / 10,
  3 + MOD(m.codcli * 19 + d.coddisciplina * 2, 71) / 10, 4 + MOD(m.codcli * 23 + d.coddisciplina * 9, 61) / 10,
  5 + MOD(m.codcli * 29 + d.coddisciplina * 4, 51) / 10,
  3 + MOD(m.codcli * 31 + d.coddisciplina * 6, 71) / 10, 4 + MOD(m.codcli * 37 + d.coddisciplina * 8, 61) / 10,
  5 + MOD(m.codcli * 41 + d.coddisciplina * 10, 51) / 10,
  0, 0, 0, 0, 0, MOD(m.codcli + d.coddisciplina, 4), MOD(m.codcli * 3 + d.coddisciplina, 3),
  MOD(m.codcli + d.coddisciplina * 2, 5), MOD(m.codcli * 7 + d.coddisciplina, 3), 0, 0
FROM cadmatricula m
JOIN cadturmas t ON t.codturmas = m.codturma AND t.codperiodoletivo = YEAR(CURDATE()) AND t.seriehistorico > 0
JOIN disciplinas d ON d.codturma = t.codturmas
JOIN cadcliente c ON c.codcli = m.codcli
WHERE m.periodoletivo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM notas n WHERE n.codmatricula = m.codmatricula AND n.coddisciplina = d.coddisciplina);

-- Averages as the three-note grid stores them: one decimal; weight-2 classes count the 4th bimester twice.
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.m1 = ROUND((n.n1b1 + n.n2b1 + n.n3b1) / 3, 1), n.m2 = ROUND((n.n1b2 + n.n2b2 + n.n3b2) / 3, 1),
    n.m3 = ROUND((n.n1b3 + n.n2b3 + n.n3b3) / 3, 1), n.m4 = ROUND((n.n1b4 + n.n2b4 + n.n3b4) / 3, 1),
    n.qtfaltas = n.f1 + n.f2 + n.f3 + n.f4
WHERE n.codperiodo = YEAR(CURDATE()) AND n.m1 IS NULL;
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.media = IF(t.peso2 = 'S', ROUND((n.m1 + n.m2 + n.m3 + 2 * n.m4) / 5, 1), ROUND((n.m1 + n.m2 + n.m3 + n.m4) / 4, 1))
WHERE n.codperiodo = YEAR(CURDATE()) AND n.media IS NULL;

-- Situations: passed by prize (32 points with the first note of the 4th bimester), passed, or in
-- recovery; some recoveries already decided. Grid spelling (no accents) for most rows, the
-- per-student spelling for the 9th year.
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.situacao = 'APROVADO', n.premio = IF(t.turma = '9º ANO A', 'PASSOU POR PRÊMIO', 'PASSOU POR PREMIO')
WHERE n.codperiodo = YEAR(CURDATE()) AND n.situacao IS NULL AND n.m1 + n.m2 + n.m3 + n.n1b4 >= 32;
UPDATE notas n JOIN cadturmas t ON t.codturmas = n.codturma
SET n.premio = IF(t.turma = '9º ANO A', 'NÃO PASSOU POR PRÊMIO', 'NAO PASSOU POR PREMIO'),
    n.situacao = IF(n.media >= 6, 'APROVADO', IF(t.turma = '9º ANO A', 'RECUPERAÇÃO', 'RECUPERACAO'))
WHERE n.codperiodo = YEAR(CURDATE()) AND n.situacao IS NULL;
UPDATE notas SET recuperacao = 7.5, situacao = 'APROVADO'
WHERE codperiodo = YEAR(CURDATE()) AND situacao IN ('RECUPERACAO', 'RECUPERAÇÃO') AND MOD(codnota, 5) = 0;
UPDATE notas SET recuperacao = 4, situacao = 'REPROVADO'
WHERE codperiodo = YEAR(CURDATE()) AND situacao IN ('RECUPERACAO', 'RECUPERAÇÃO') AND MOD(codnota, 5) = 1;
UPDATE notas n JOIN cadmatricula m ON m.codmatricula = n.codmatricula
SET n.situacao = UPPER(m.status)
WHERE n.codperiodo = YEAR(CURDATE()) AND m.status IN ('Transferido', 'DESISTENTE');

-- Auxiliary notes: the 9th year's sciences from physics and chemistry.
INSERT INTO notasaux (codNota, codcli, CodTurma, periodo, coddisciplina,
  n1b1, n2b1, n3b1, n1b2, n2b2, n3b2, n1b3, n2b3, n3b3, n1b4, n2b4, n3b4)
SELECT n.codnota, n.codcli, n.codturma, n.codperiodo, c.CodAux,
  n.n1b1, n.n2b1, n.n3b1, n.n1b2, n.n2b2, n.n3b2, n.n1b3, n.n2b3, n.n3b3, n.n1b4, n.n2b4, n.n3b4
FROM notas n JOIN notasauxconexao c ON c.CodDisciplina = n.coddisciplina AND c.CodTurma = n.codturma
WHERE n.codperiodo = YEAR(CURDATE())
  AND NOT EXISTS (SELECT 1 FROM notasaux x WHERE x.codNota = n.codnota AND x.coddisciplina = c.CodAux);

-- Transcript lines of the year, one per student and transcript discipline, with averaged grades.
INSERT INTO cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, codprod, seriehistorico, grauhistorico, codturma,
  m1, m2, m3, m4, resultadofinal)
SELECT n.codcli, n.codperiodo, d.coddisciplinah, p.codcolegio, t.serie, t.seriehistorico, t.grauhistorico, t.codturmas,
  ROUND(AVG(n.m1), 1), ROUND(AVG(n.m2), 1), ROUND(AVG(n.m3), 1), ROUND(AVG(n.m4), 1),
  ROUND(AVG(IF(IFNULL(n.recuperacao, 0) = 0, n.media, n.recuperacao)), 1)
FROM notas n
JOIN caddisciplina d ON d.coddisciplina = n.coddisciplina
JOIN cadturmas t ON t.codturmas = n.codturma
JOIN (SELECT codcolegio FROM cadparametos ORDER BY codcolegio DESC LIMIT 1) p
WHERE n.codperiodo = YEAR(CURDATE()) AND d.coddisciplinah IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM cadhistorico h WHERE h.codcli = n.codcli AND h.anoletivo = n.codperiodo
                  AND h.coddisciplinah = d.coddisciplinah)
GROUP BY n.codcli, n.codperiodo, d.coddisciplinah, p.codcolegio, t.serie, t.seriehistorico, t.grauhistorico, t.codturmas;

-- Concepts of the pre-school class for the bimesters already written.
INSERT INTO notasconceito (codmatricula, codcli, codperiodo, conceito1b, conceito2b, conceito3b)
SELECT m.codmatricula, m.codcli, m.periodoletivo,
  CONCAT(SUBSTRING_INDEX(c.cliente, ' ', 1), ' adaptou-se bem à rotina da turma e participa das rodas de conversa.'),
  CONCAT('Reconhece as cores e as formas; ', IF(MOD(m.codcli, 2) = 0, 'escreve o próprio nome.', 'está aprendendo a escrever o próprio nome.'),
         '\nGosta das atividades de música e de movimento.'),
  'Conta até 20, respeita a vez dos colegas e cuida dos seus materiais.'
FROM cadmatricula m JOIN cadturmas t ON t.codturmas = m.codturma JOIN cadcliente c ON c.codcli = m.codcli
WHERE m.periodoletivo = YEAR(CURDATE()) AND t.seriehistorico = 0
  AND NOT EXISTS (SELECT 1 FROM notasconceito x WHERE x.codmatricula = m.codmatricula);
