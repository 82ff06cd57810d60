-- Demo school: the lesson slots of the morning and the afternoon, and a Monday-to-Friday week for
-- every class of the current year. Teacher k teaches discipline k; at one slot and weekday the
-- classes of a shift get different teachers, so nobody teaches two classes at once. One Saturday
-- lesson for the first secondary class.

INSERT INTO cadhorarios (horainicial, horafinal, cargahoraria) VALUES
  ('07:00', '07:50', 50), ('07:50', '08:40', 50), ('08:40', '09:30', 50), ('09:50', '10:40', 50), ('10:40', '11:30', 50),
  ('13:00', '13:50', 50), ('13:50', '14:40', 50), ('14:40', '15:30', 50), ('15:50', '16:40', 50), ('16:40', '17:30', 50);

INSERT INTO aulas (codturma, coddisciplina, codfuncionario, codhorario, diasemana, numdia, anoletivo)
SELECT c.codturmas, t.coddisciplina, t.codfunc, s.codhorario, d.diasemana, d.numdia, YEAR(CURDATE())
FROM (SELECT codturmas, turno, ROW_NUMBER() OVER (PARTITION BY turno = 'Vespertino' ORDER BY codturmas) - 1 AS k
      FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE())) c
JOIN (SELECT codhorario, horainicial >= '12:00' AS tarde,
             ROW_NUMBER() OVER (PARTITION BY horainicial >= '12:00' ORDER BY horainicial) - 1 AS k
      FROM cadhorarios) s ON s.tarde = (c.turno = 'Vespertino')
JOIN (SELECT 2 AS numdia, 'Segunda-feira' AS diasemana UNION ALL SELECT 3, 'Terça-feira'
      UNION ALL SELECT 4, 'Quarta-feira' UNION ALL SELECT 5, 'Quinta-feira' UNION ALL SELECT 6, 'Sexta-feira') d
JOIN (SELECT f.codfunc, x.coddisciplina, f.k
      FROM (SELECT codfunc, ROW_NUMBER() OVER (ORDER BY nome) - 1 AS k FROM cadfunc
            WHERE Professor = 'S' AND ativo = 'S' LIMIT 5) f
      JOIN (SELECT coddisciplina, ROW_NUMBER() OVER (ORDER BY FIELD(disciplina, 'PORTUGUÊS', 'MATEMÁTICA',
                   'CIÊNCIAS', 'HISTÓRIA', 'GEOGRAFIA')) - 1 AS k
            FROM caddisciplina WHERE disciplina IN ('PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'HISTÓRIA', 'GEOGRAFIA')) x
      ON x.k = f.k) t ON t.k = MOD(c.k + s.k + d.numdia, 5)
WHERE NOT EXISTS (SELECT 1 FROM aulas);

INSERT INTO aulas (codturma, coddisciplina, codfuncionario, codhorario, diasemana, numdia, anoletivo)
SELECT (SELECT MIN(codturmas) FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE()) AND turma = '1ª SÉRIE A'),
       (SELECT MIN(coddisciplina) FROM caddisciplina WHERE disciplina = 'EDUCAÇÃO FÍSICA'),
       (SELECT MIN(codfunc) FROM cadfunc WHERE nome = 'JOSÉ ROBERTO ALVES'),
       (SELECT MIN(codhorario) FROM cadhorarios WHERE horainicial = '07:00'), 'Sábado', 7, YEAR(CURDATE())
FROM dual WHERE NOT EXISTS (SELECT 1 FROM aulas WHERE numdia = 7);
