-- Demo school for the student and family lists: last year's classes, this year's enrolments (only
-- when the school has none yet) with roll-call numbers by name, last year's enrolments for about three
-- students in five (so the class export shows new "N" and returning "V" students), a few students
-- who left, and birthdays on 29 February and around the year end. The photos of some students come
-- from tessaly_demo itself.

INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, codconta, codusuario, usuario, peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria)
SELECT t.turma, t.turno, t.serie, YEAR(CURDATE()) - 1, t.codconta, t.codusuario, t.usuario, t.peso2, t.seriehistorico, t.grauhistorico, t.QtNotas, t.Colegio, t.cargaHoraria
FROM cadturmas t
WHERE t.codperiodoletivo = YEAR(CURDATE())
AND NOT EXISTS (SELECT 1 FROM cadturmas p WHERE p.codperiodoletivo = YEAR(CURDATE()) - 1)
ORDER BY t.codturmas;

-- This year: the students shared out over the classes; a few transferred, cancelled or gone.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, Colegio, numchamada, dtmatricula, status, codusur, usuario)
SELECT a.codcli, t.codturmas, YEAR(CURDATE()), t.turno, t.Colegio, 0, MAKEDATE(YEAR(CURDATE()), 20),
  CASE WHEN MOD(a.codcli, 41) = 0 THEN 'Transferido' WHEN MOD(a.codcli, 53) = 0 THEN 'Cancelado'
       WHEN MOD(a.codcli, 67) = 0 THEN 'Desistente' ELSE 'Cursando' END, 1, 'ADMIN'
FROM (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS n FROM cadcliente) a
JOIN (SELECT codturmas, turno, Colegio, ROW_NUMBER() OVER (ORDER BY codturmas) - 1 AS k, COUNT(*) OVER () AS total
      FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE())) t ON MOD(a.n, t.total) = t.k
WHERE NOT EXISTS (SELECT 1 FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()));

UPDATE cadmatricula m
JOIN (SELECT m2.codmatricula, ROW_NUMBER() OVER (PARTITION BY m2.codturma ORDER BY c.cliente, c.codcli) AS n
      FROM cadmatricula m2 JOIN cadcliente c ON c.codcli = m2.codcli
      WHERE m2.periodoletivo = YEAR(CURDATE()) AND m2.numchamada = 0) r ON r.codmatricula = m.codmatricula
SET m.numchamada = r.n;

-- Last year: three students in five were here already, in the class of the same name.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, Colegio, numchamada, dtmatricula, status, codusur, usuario)
SELECT m.codcli, p.codturmas, YEAR(CURDATE()) - 1, p.turno, p.Colegio, m.numchamada, MAKEDATE(YEAR(CURDATE()) - 1, 20), 'Aprovado', 1, 'ADMIN'
FROM cadmatricula m
JOIN cadturmas t ON t.codturmas = m.codturma
JOIN cadturmas p ON p.codperiodoletivo = YEAR(CURDATE()) - 1 AND p.turma = t.turma
WHERE m.periodoletivo = YEAR(CURDATE()) AND MOD(m.codcli, 5) IN (1, 3, 4)
AND NOT EXISTS (SELECT 1 FROM cadmatricula x WHERE x.codcli = m.codcli AND x.periodoletivo = YEAR(CURDATE()) - 1);

-- Birthdays on 29 February and around the year end.
UPDATE cadcliente SET dtnascimento = CASE MOD(codcli DIV 37, 6)
    WHEN 0 THEN '2012-02-29' WHEN 1 THEN '2016-02-29' WHEN 2 THEN '2013-12-31'
    WHEN 3 THEN '2014-01-01' WHEN 4 THEN '2015-12-30' ELSE '2011-01-02' END
WHERE MOD(codcli, 37) = 0;
