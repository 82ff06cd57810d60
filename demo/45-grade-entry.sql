-- Demo school: grade entry part-way through a bimester. In the 5º ANO B the fourth bimester's notes of
-- MATEMÁTICA are not typed yet (averages, situation and prize wait for them), so the entry windows
-- have notes to type. Which entry window the discipline chooser opens follows the parameters:
-- UsaLancamentoPorAluno = 'S' per student, else UsaMediasBimestrais = 'S' by averages, else by
-- notes (the demo's setting). The 9º ANO A's CIÊNCIAS has two auxiliary disciplines (FÍSICA and
-- QUÍMICA) for per-student entry.
UPDATE notas n
JOIN cadturmas t ON t.codturmas = n.codturma AND t.turma = '5º ANO B'
JOIN caddisciplina d ON d.coddisciplina = n.coddisciplina AND d.disciplina = 'MATEMÁTICA'
SET n.n1b4 = NULL, n.n2b4 = NULL, n.n3b4 = NULL, n.m4 = NULL, n.media = NULL, n.situacao = NULL, n.premio = NULL
WHERE n.codperiodo = YEAR(CURDATE()) AND n.situacao NOT IN ('TRANSFERIDO', 'DESISTENTE');
