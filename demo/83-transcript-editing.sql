-- Demo school: transcript editing. Nine more earlier schools (a dozen in all, with their CNPJ) for
-- the row editor, the owed disciplines and the school search, and a discipline just added to this
-- year's 9th year class, whose students have no grade rows or transcript lines of it yet: the class
-- discipline window includes it. Runs once: rows already there are left alone.

INSERT INTO cadcolegio (colegio, cnpj, endereco, bairro, cidade, uf, cep, diretor, secretario, tel1, email, usuario, dtcadastro)
SELECT v.colegio, v.cnpj, v.endereco, v.bairro, v.cidade, v.uf, v.cep, v.diretor, v.secretario, v.tel1, v.email, 'ADMIN', CURDATE()
FROM (SELECT 'COLÉGIO ESTADUAL DOM PEDRO I' colegio, '10.345.678/0001-60' cnpj, 'RUA DO IMPERADOR, 210' endereco,
             'SANTO ANTÔNIO' bairro, 'RECIFE' cidade, 'PE' uf, '50.010-240' cep, 'HELENA BARROS' diretor,
             'MÁRCIA TENÓRIO' secretario, '(81)3224-1010' tel1, 'DOMPEDRO@EDUC.PE.GOV.BR' email
      UNION ALL SELECT 'ESCOLA MUNICIPAL PAULO FREIRE', '20.456.789/0001-05', 'AV. NORTE, 1500', 'ENCRUZILHADA',
             'RECIFE', 'PE', '52.041-080', 'JOÃO BATISTA LEAL', 'SUELI MORAES', '(81)3241-2020', 'PAULOFREIRE@RECIFE.PE.GOV.BR'
      UNION ALL SELECT 'COLÉGIO SANTA MARIA', '30.567.891/0001-23', 'RUA DO SOL, 45', 'CARMO', 'OLINDA', 'PE',
             '53.120-010', 'IRMÃ CECÍLIA', 'ROSÂNGELA DIAS', '(81)3429-3030', 'SECRETARIA@SANTAMARIA.COM.BR'
      UNION ALL SELECT 'ESCOLA ESTADUAL JOAQUIM NABUCO', '40.678.912/0001-31', 'RUA GERVÁSIO PIRES, 88', 'BOA VISTA',
             'RECIFE', 'PE', '50.050-070', 'CARLOS EDUARDO MELO', 'PATRÍCIA LINS', '(81)3231-4040', 'NABUCO@EDUC.PE.GOV.BR'
      UNION ALL SELECT 'INSTITUTO BOA ESPERANÇA', '50.789.123/0001-21', 'AV. CAXANGÁ, 3000', 'IPUTINGA', 'RECIFE',
             'PE', '50.731-000', 'FERNANDA ARRUDA', 'JOSÉ ROBERTO', '(81)3271-5050', 'CONTATO@BOAESPERANCA.COM.BR'
      UNION ALL SELECT 'ESCOLA MUNICIPAL MONTEIRO LOBATO', '60.891.234/0001-06', 'RUA DAS FLORES, 12', 'CENTRO',
             'JABOATÃO DOS GUARARAPES', 'PE', '54.110-000', 'ANTÔNIO CARLOS', 'LÚCIA HELENA', '(81)3481-6060',
             'LOBATO@JABOATAO.PE.GOV.BR'
      UNION ALL SELECT 'COLÉGIO NOSSA SENHORA DAS GRAÇAS', '70.912.345/0001-05', 'RUA JOSÉ BONIFÁCIO, 640', 'TORRE',
             'RECIFE', 'PE', '50.710-000', 'IRMÃ TERESA', 'MARIA JOSÉ', '(81)3227-7070', 'SECRETARIA@NSGRACAS.COM.BR'
      UNION ALL SELECT 'ESCOLA ESTADUAL RUI BARBOSA', '81.023.456/0001-79', 'AV. JOÃO PESSOA, 300', 'CENTRO',
             'CARUARU', 'PE', '55.002-000', 'ROBERTO FALCÃO', 'VERA LÚCIA', '(81)3721-8080', 'RUIBARBOSA@EDUC.PE.GOV.BR'
      UNION ALL SELECT 'CENTRO EDUCACIONAL APRENDER', '91.134.567/0001-06', 'RUA DO FUTURO, 77', 'GRAÇAS', 'RECIFE',
             'PE', '52.050-010', 'SANDRA VIEIRA', 'PEDRO HENRIQUE', '(81)3426-9090', 'APRENDER@APRENDER.COM.BR') v
WHERE NOT EXISTS (SELECT 1 FROM cadcolegio c WHERE c.colegio = v.colegio);

-- Robotics, a transcript discipline of the diversified part, taught from this year in the 9th year.
INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem)
SELECT 'ROBÓTICA', 'Parte Diversificada', 9 FROM dual
WHERE NOT EXISTS (SELECT 1 FROM caddisciplinahistorico WHERE disciplinah = 'ROBÓTICA');
INSERT INTO caddisciplina (disciplina, coddisciplinah, ordemboletim)
SELECT 'ROBÓTICA EDUCACIONAL', (SELECT MIN(coddisciplinah) FROM caddisciplinahistorico WHERE disciplinah = 'ROBÓTICA'), 20
FROM dual WHERE NOT EXISTS (SELECT 1 FROM caddisciplina WHERE disciplina = 'ROBÓTICA EDUCACIONAL');
INSERT INTO disciplinas (codturma, coddisciplina, turno)
SELECT t.codturmas, d.coddisciplina, t.turno FROM cadturmas t
JOIN caddisciplina d ON d.disciplina = 'ROBÓTICA EDUCACIONAL'
WHERE t.codperiodoletivo = YEAR(CURDATE()) AND t.turma = '9º ANO A'
  AND NOT EXISTS (SELECT 1 FROM disciplinas x WHERE x.codturma = t.codturmas AND x.coddisciplina = d.coddisciplina);
