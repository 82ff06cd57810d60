-- Demo school: the current school year, courses, transcript disciplines, disciplines of a
-- fundamental and a secondary series, classes with their disciplines and teachers.

INSERT INTO cadperiodoletivo (codletivo, descricao, inicio, fim)
SELECT YEAR(CURDATE()), CONCAT('PERIODO LETIVO DE ', YEAR(CURDATE())), MAKEDATE(YEAR(CURDATE()), 1), DATE(CONCAT(YEAR(CURDATE()), '-12-31'))
FROM dual WHERE NOT EXISTS (SELECT 1 FROM cadperiodoletivo WHERE codletivo = YEAR(CURDATE()));
INSERT INTO cadperiodoletivo (codletivo, descricao, inicio, fim)
SELECT YEAR(CURDATE()) - 1, CONCAT('PERIODO LETIVO DE ', YEAR(CURDATE()) - 1), MAKEDATE(YEAR(CURDATE()) - 1, 1), DATE(CONCAT(YEAR(CURDATE()) - 1, '-12-31'))
FROM dual WHERE NOT EXISTS (SELECT 1 FROM cadperiodoletivo WHERE codletivo = YEAR(CURDATE()) - 1);

INSERT INTO cadcurso (curso, turno, vagas) VALUES ('EDUCAÇÃO INFANTIL', 'M', 40);
INSERT INTO cadcurso (curso, turno, vagas) VALUES ('ENSINO FUNDAMENTAL I', 'M', 150);
INSERT INTO cadcurso (curso, turno, vagas) VALUES ('ENSINO FUNDAMENTAL II', 'V', 150);
INSERT INTO cadcurso (curso, turno, vagas) VALUES ('ENSINO MÉDIO', 'M', 120);
INSERT INTO cadcurso (curso, turno, vagas) VALUES ('INGLÊS INSTRUMENTAL', 'N', 25);

-- Course products of the classes (the monthly fee of an enrolment comes from here).
INSERT INTO cadprod (descricao, revenda, punit, codcurso)
SELECT p.descricao, 'C', p.punit, (SELECT MIN(codcurso) FROM cadcurso WHERE curso = p.curso)
FROM (SELECT 'JARDIM II - EDUCAÇÃO INFANTIL' AS descricao, 690.00 AS punit, 'EDUCAÇÃO INFANTIL' AS curso, 1 AS ordem
      UNION ALL SELECT '5º ANO - ENSINO FUNDAMENTAL', 780.00, 'ENSINO FUNDAMENTAL I', 2
      UNION ALL SELECT '9º ANO - ENSINO FUNDAMENTAL', 860.00, 'ENSINO FUNDAMENTAL II', 3
      UNION ALL SELECT '1ª SÉRIE - ENSINO MÉDIO', 940.00, 'ENSINO MÉDIO', 4
      UNION ALL SELECT '2ª SÉRIE - ENSINO MÉDIO', 940.00, 'ENSINO MÉDIO', 5) p
WHERE NOT EXISTS (SELECT 1 FROM cadprod WHERE revenda = 'C' AND descricao = p.descricao)
ORDER BY p.ordem;

-- Management accounts of the tuition of each level.
INSERT INTO cadcontagerencial (descricao, despesa, seriehistorico, grauhistorico) VALUES ('MENSALIDADES EDUCAÇÃO INFANTIL', 'N', 0, 0);
INSERT INTO cadcontagerencial (descricao, despesa, seriehistorico, grauhistorico) VALUES ('MENSALIDADES 5º ANO', 'N', 5, 1);
INSERT INTO cadcontagerencial (descricao, despesa, seriehistorico, grauhistorico) VALUES ('MENSALIDADES 9º ANO', 'N', 9, 1);
INSERT INTO cadcontagerencial (descricao, despesa, seriehistorico, grauhistorico) VALUES ('MENSALIDADES ENSINO MÉDIO', 'N', 1, 2);

-- Transcript disciplines.
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('LÍNGUA PORTUGUESA', 'Base Nacional Comum', 1);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('MATEMÁTICA', 'Base Nacional Comum', 2);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('CIÊNCIAS', 'Base Nacional Comum', 3);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('HISTÓRIA', 'Base Nacional Comum', 4);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('GEOGRAFIA', 'Base Nacional Comum', 5);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('ARTE', 'Base Nacional Comum', 6);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('EDUCAÇÃO FÍSICA', 'Base Nacional Comum', 7);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('FÍSICA', 'Base Nacional Comum', 8);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('QUÍMICA', 'Base Nacional Comum', 9);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('BIOLOGIA', 'Base Nacional Comum', 10);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('FILOSOFIA', 'Base Nacional Comum', 11);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('SOCIOLOGIA', 'Base Nacional Comum', 12);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('LÍNGUA INGLESA', 'Parte Diversificada', 1);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('ENSINO RELIGIOSO', 'Parte Diversificada', 2);
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem) VALUES ('PROJETO DE VIDA', 'Parte Diversificada', 3);

-- Disciplines, each reported under its transcript discipline (REDAÇÃO joins LÍNGUA PORTUGUESA).
INSERT INTO caddisciplina (disciplina, coddisciplinah, ordemboletim)
SELECT d.disciplina, h.coddisciplinah, d.ordem
FROM (SELECT 'PORTUGUÊS' AS disciplina, 'LÍNGUA PORTUGUESA' AS historico, 1 AS ordem
      UNION ALL SELECT 'REDAÇÃO', 'LÍNGUA PORTUGUESA', 2
      UNION ALL SELECT 'MATEMÁTICA', 'MATEMÁTICA', 3
      UNION ALL SELECT 'CIÊNCIAS', 'CIÊNCIAS', 4
      UNION ALL SELECT 'FÍSICA', 'FÍSICA', 5
      UNION ALL SELECT 'QUÍMICA', 'QUÍMICA', 6
      UNION ALL SELECT 'BIOLOGIA', 'BIOLOGIA', 7
      UNION ALL SELECT 'HISTÓRIA', 'HISTÓRIA', 8
      UNION ALL SELECT 'GEOGRAFIA', 'GEOGRAFIA', 9
      UNION ALL SELECT 'FILOSOFIA', 'FILOSOFIA', 10
      UNION ALL SELECT 'SOCIOLOGIA', 'SOCIOLOGIA', 11
      UNION ALL SELECT 'INGLÊS', 'LÍNGUA INGLESA', 12
      UNION ALL SELECT 'ARTES', 'ARTE', 13
      UNION ALL SELECT 'EDUCAÇÃO FÍSICA', 'EDUCAÇÃO FÍSICA', 14
      UNION ALL SELECT 'ENSINO RELIGIOSO', 'ENSINO RELIGIOSO', 15
      UNION ALL SELECT 'PROJETO DE VIDA', 'PROJETO DE VIDA', 16) d
JOIN caddisciplinahistorico h ON h.disciplinah = d.historico;

-- Classes of the current year, each with its course product and management account.
INSERT INTO cadturmas (turma, turno, serie, codperiodoletivo, codconta, codusuario, usuario, peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria)
SELECT c.turma, c.turno, (SELECT MIN(codprod) FROM cadprod WHERE revenda = 'C' AND descricao = c.produto),
       YEAR(CURDATE()), (SELECT MIN(codconta) FROM cadcontagerencial WHERE descricao = c.conta), 1, 'ADMIN',
       c.peso2, c.serie, c.grau, c.notas, c.colegio, c.carga
FROM (SELECT 'JARDIM II A' AS turma, 'Matutino' AS turno, 'JARDIM II - EDUCAÇÃO INFANTIL' AS produto, 'MENSALIDADES EDUCAÇÃO INFANTIL' AS conta, 'N' AS peso2, 0 AS serie, 0 AS grau, 2 AS notas, 'N' AS colegio, 800 AS carga, 1 AS ordem
      UNION ALL SELECT '5º ANO A', 'Matutino', '5º ANO - ENSINO FUNDAMENTAL', 'MENSALIDADES 5º ANO', 'N', 5, 1, 3, 'S', 800, 2
      UNION ALL SELECT '5º ANO B', 'Vespertino', '5º ANO - ENSINO FUNDAMENTAL', 'MENSALIDADES 5º ANO', 'N', 5, 1, 3, 'S', 800, 3
      UNION ALL SELECT '9º ANO A', 'Vespertino', '9º ANO - ENSINO FUNDAMENTAL', 'MENSALIDADES 9º ANO', 'N', 9, 1, 3, 'S', 1000, 4
      UNION ALL SELECT '1ª SÉRIE A', 'Matutino', '1ª SÉRIE - ENSINO MÉDIO', 'MENSALIDADES ENSINO MÉDIO', 'S', 1, 2, 3, 'S', 1200, 5
      UNION ALL SELECT '2ª SÉRIE A', 'Matutino', '2ª SÉRIE - ENSINO MÉDIO', 'MENSALIDADES ENSINO MÉDIO', 'S', 2, 2, 3, 'S', 1200, 6) c
ORDER BY c.ordem;

-- Disciplines of each class, with the class's shift.
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t JOIN caddisciplina d
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = 'JARDIM II A'
AND d.disciplina IN ('PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'ARTES', 'EDUCAÇÃO FÍSICA');
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t JOIN caddisciplina d
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma IN ('5º ANO A', '5º ANO B', '9º ANO A')
AND d.disciplina IN ('PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'HISTÓRIA', 'GEOGRAFIA', 'INGLÊS', 'ARTES', 'EDUCAÇÃO FÍSICA', 'ENSINO RELIGIOSO');
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t JOIN caddisciplina d
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = '9º ANO A'
AND d.disciplina IN ('REDAÇÃO', 'FÍSICA', 'QUÍMICA');
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t JOIN caddisciplina d
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma IN ('1ª SÉRIE A', '2ª SÉRIE A')
AND d.disciplina IN ('PORTUGUÊS', 'REDAÇÃO', 'MATEMÁTICA', 'FÍSICA', 'QUÍMICA', 'BIOLOGIA', 'HISTÓRIA', 'GEOGRAFIA', 'FILOSOFIA', 'SOCIOLOGIA', 'INGLÊS', 'EDUCAÇÃO FÍSICA', 'PROJETO DE VIDA');

-- Formative itineraries of the secondary classes.
UPDATE disciplinas d JOIN cadturmas t ON t.codturmas = d.codturma JOIN caddisciplina c ON c.coddisciplina = d.coddisciplina
SET d.ItFormativo = CASE WHEN c.disciplina IN ('PORTUGUÊS', 'REDAÇÃO', 'INGLÊS') THEN 'LT'
                         WHEN c.disciplina = 'MATEMÁTICA' THEN 'CE'
                         WHEN c.disciplina IN ('FÍSICA', 'QUÍMICA', 'BIOLOGIA') THEN 'CN'
                         WHEN c.disciplina IN ('HISTÓRIA', 'GEOGRAFIA', 'FILOSOFIA', 'SOCIOLOGIA') THEN 'CH'
                         WHEN c.disciplina = 'PROJETO DE VIDA' THEN 'PV' END
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.grauhistorico = 2;

-- Sciences of the 9th year are made of physics and chemistry.
INSERT INTO notasauxconexao (CodDisciplina, CodTurma, CodAux)
SELECT m.coddisciplina, t.codturmas, a.coddisciplina FROM cadturmas t JOIN caddisciplina m JOIN caddisciplina a
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = '9º ANO A' AND m.disciplina = 'CIÊNCIAS' AND a.disciplina IN ('FÍSICA', 'QUÍMICA');

-- Teachers (one of them no longer active).
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('ANA PAULA FERREIRA', 'PROF. ANA', 'BELO HORIZONTE', 'MG', 'F', 'PROFESSORA', 'S', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('CARLOS EDUARDO D''ÁVILA', 'PROF. CARLOS', 'BELO HORIZONTE', 'MG', 'M', 'PROFESSOR', 'S', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('FERNANDA LIMA SOUZA', NULL, 'CONTAGEM', 'MG', 'F', 'PROFESSORA', 'S', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('JOSÉ ROBERTO ALVES', 'PROF. ZÉ', 'BELO HORIZONTE', 'MG', 'M', 'PROFESSOR', 'S', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('MARIANA COSTA RIBEIRO', NULL, 'BETIM', 'MG', 'F', 'PROFESSORA', 'S', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('PAULO HENRIQUE MATOS', NULL, 'BELO HORIZONTE', 'MG', 'M', 'PROFESSOR', 'N', 'S', 0, CURDATE());
INSERT INTO cadfunc (nome, apelido, cidade, Uf, sexo, funcao, ativo, Professor, comissaoespecial, dtcadastro) VALUES ('SANDRA REGINA MOURA', NULL, 'BELO HORIZONTE', 'MG', 'F', 'SECRETÁRIA', 'S', 'N', 0, CURDATE());

-- Who teaches what: the class teacher of the pre-school and the 5th years, subject teachers above.
INSERT INTO listadisciplina (CodDisplina, CodTurma, CodFunc)
SELECT d.coddisciplina, d.codturma, f.codfunc FROM disciplinas d JOIN cadturmas t ON t.codturmas = d.codturma
JOIN caddisciplina c ON c.coddisciplina = d.coddisciplina JOIN cadfunc f
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND (
      (f.nome = 'ANA PAULA FERREIRA' AND t.turma IN ('JARDIM II A', '5º ANO A') AND c.disciplina NOT IN ('EDUCAÇÃO FÍSICA', 'INGLÊS'))
   OR (f.nome = 'FERNANDA LIMA SOUZA' AND t.turma = '5º ANO B' AND c.disciplina NOT IN ('EDUCAÇÃO FÍSICA', 'INGLÊS'))
   OR (f.nome = 'CARLOS EDUARDO D''ÁVILA' AND t.grauhistorico >= 1 AND t.seriehistorico <> 5 AND c.disciplina IN ('MATEMÁTICA', 'FÍSICA'))
   OR (f.nome = 'JOSÉ ROBERTO ALVES' AND c.disciplina IN ('EDUCAÇÃO FÍSICA'))
   OR (f.nome = 'MARIANA COSTA RIBEIRO' AND t.grauhistorico >= 1 AND t.seriehistorico <> 5 AND c.disciplina IN ('PORTUGUÊS', 'REDAÇÃO', 'INGLÊS'))
   OR (f.nome = 'MARIANA COSTA RIBEIRO' AND t.seriehistorico = 5 AND c.disciplina = 'INGLÊS'));
