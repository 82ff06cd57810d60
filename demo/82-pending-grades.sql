-- Demo school: pending grades. In the classes and disciplines of the teacher login (CARLOS), some
-- students still miss a note of the current bimester (the last one started by the parameters'
-- bimester start dates): the second note not typed for one student in four, the first typed as 0 for
-- one in seven. The login's notice, the teacher's list and "Relação de Notas Pendentes" show them.
UPDATE notas n
JOIN listadisciplina l ON l.CodDisplina = n.coddisciplina AND l.CodTurma = n.codturma
JOIN cadfunc f ON f.codfunc = l.CodFunc AND f.nome = 'CARLOS EDUARDO D''ÁVILA'
JOIN (SELECT CASE WHEN CURDATE() >= IFNULL(b4_inicio, '1900-01-01') THEN 4
                  WHEN CURDATE() >= IFNULL(b3_inicio, '1900-01-01') THEN 3
                  WHEN CURDATE() >= IFNULL(b2_inicio, '1900-01-01') THEN 2 ELSE 1 END AS k
      FROM cadparametos LIMIT 1) b
SET n.n2b1 = IF(b.k = 1 AND MOD(n.codcli, 4) = 0, NULL, n.n2b1),
    n.n2b2 = IF(b.k = 2 AND MOD(n.codcli, 4) = 0, NULL, n.n2b2),
    n.n2b3 = IF(b.k = 3 AND MOD(n.codcli, 4) = 0, NULL, n.n2b3),
    n.n2b4 = IF(b.k = 4 AND MOD(n.codcli, 4) = 0, NULL, n.n2b4),
    n.n1b1 = IF(b.k = 1 AND MOD(n.codcli, 7) = 0, 0, n.n1b1),
    n.n1b2 = IF(b.k = 2 AND MOD(n.codcli, 7) = 0, 0, n.n1b2),
    n.n1b3 = IF(b.k = 3 AND MOD(n.codcli, 7) = 0, 0, n.n1b3),
    n.n1b4 = IF(b.k = 4 AND MOD(n.codcli, 7) = 0, 0, n.n1b4)
WHERE n.codperiodo = YEAR(CURDATE());

