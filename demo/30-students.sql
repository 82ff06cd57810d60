-- Demo school: a few hundred students in about two hundred families (the younger siblings share
-- parents and address with an older brother or sister), one student registered twice (for the
-- duplicate correction), occurrences and announcements to families, some already read.
-- The CPFs are valid numbers made up for the demo.

INSERT INTO cadcliente (dtcadastro, cliente, sexo, dtnascimento, cpf, rg, nacionalidade, naturalidade, EstadoOrigem,
  email, endereco, numero, bairro, cidade, uf, cep, tel1, tel2, situacaocasal, bolsista, NescEspeciais, EducReligiosa,
  BolsaFamilia, PortEnfermidade, Enfermidade, TratSaude, Tratamento, codcolegio, MotivoTransf, obs,
  mae, cpfmae, identidademae, dtnascimentomae, enderecomae, numeromae, bairromae, cidademae, ufmae, cepmae, telmae,
  profissaomae, empresamae, emailMae, IMEIMae, Mae_EstCivil,
  pai, cpfpai, identidadepai, dtnascimentopai, enderecopai, numeropai, bairropai, cidadepai, ufpai, ceppai, telpai,
  profissaopai, empresapai, emailPae, IMEIPai, Pai_EstCivil,
  reponsavel, resp_parentesco, resp_end, resp_numero, resp_bairro, resp_cidade, resp_uf, resp_cep, resp_dtnascimento,
  resp_cpf, resp_rg, resp_fone, resp_celular, resp_naturalidade, resp_nacionalidade, resp_profissao, resp_EstCivil,
  emailResponsavel, IMEIResponsavel)
WITH base AS (
  SELECT seq AS k, LPAD(MOD(seq * 7919 + 104729 * (seq MOD 7 + 1), 899999999) + 100000000, 9, '0') AS b FROM seq_1_to_1000
), dv1 AS (
  SELECT k, b, MOD(MOD((10 * SUBSTRING(b, 1, 1) + 9 * SUBSTRING(b, 2, 1) + 8 * SUBSTRING(b, 3, 1) + 7 * SUBSTRING(b, 4, 1) + 6 * SUBSTRING(b, 5, 1) + 5 * SUBSTRING(b, 6, 1) + 4 * SUBSTRING(b, 7, 1) + 3 * SUBSTRING(b, 8, 1) + 2 * SUBSTRING(b, 9, 1)) * 10, 11), 10) AS d1 FROM base
), cpf AS (
  SELECT k, CONCAT(SUBSTRING(b, 1, 3), '.', SUBSTRING(b, 4, 3), '.', SUBSTRING(b, 7, 3), '-', d1,
    MOD(MOD((11 * SUBSTRING(b, 1, 1) + 10 * SUBSTRING(b, 2, 1) + 9 * SUBSTRING(b, 3, 1) + 8 * SUBSTRING(b, 4, 1) + 7 * SUBSTRING(b, 5, 1) + 6 * SUBSTRING(b, 6, 1) + 5 * SUBSTRING(b, 7, 1) + 4 * SUBSTRING(b, 8, 1) + 3 * SUBSTRING(b, 9, 1) + 2 * d1) * 10, 11), 10)) AS cpf FROM dv1
), s AS (
  SELECT seq AS n, IF(seq <= 200, seq, seq - 200) AS f, 4 + MOD(seq * 5, 14) AS idade FROM seq_1_to_300
), p AS (
  SELECT s.n, s.f, s.idade, IF(MOD(s.n, 2) = 0, 'F', 'M') AS sexo,
    IF(MOD(s.n, 2) = 0, ELT(1 + MOD(n * 7 + n DIV 200, 25), 'ANA', 'BEATRIZ', 'CAMILA', 'DÉBORA', 'ELOÁ', 'FERNANDA', 'GABRIELA', 'HELENA', 'ISABELA', 'JÚLIA', 'LARISSA', 'LETÍCIA', 'LUÍSA', 'MANUELA', 'MARIA EDUARDA', 'MARIANA', 'NATÁLIA', 'OLÍVIA', 'PRISCILA', 'RAFAELA', 'SOFIA', 'TAINÁ', 'VALENTINA', 'VITÓRIA', 'YASMIN'),
       ELT(1 + MOD(n * 7 + n DIV 200, 25), 'ANDRÉ', 'BRUNO', 'CAIO', 'DANIEL', 'EDUARDO', 'FELIPE', 'GABRIEL', 'HEITOR', 'IGOR', 'JOÃO PEDRO', 'JOSÉ', 'LUCAS', 'MATEUS', 'MIGUEL', 'NICOLAS', 'OTÁVIO', 'PEDRO', 'RAFAEL', 'SAMUEL', 'THIAGO', 'VINÍCIUS', 'WESLEY', 'ARTHUR', 'BENJAMIN', 'LORENZO')) AS nome,
    ELT(1 + MOD(f * 11, 25), 'ADRIANA', 'CLÁUDIA', 'CRISTIANE', 'DANIELA', 'ELIANE', 'FABIANA', 'GISELE', 'JULIANA', 'KÁTIA', 'LUCIANA', 'MÁRCIA', 'PATRÍCIA', 'RENATA', 'SANDRA', 'SIMONE', 'TATIANE', 'VANESSA', 'ALINE', 'ROSÂNGELA', 'SÔNIA', 'MARIA JOSÉ', 'ANA CAROLINA', 'CONCEIÇÃO', 'LÚCIA', 'JOANA D''ARC') AS nomemae,
    ELT(1 + MOD(f * 13, 36), 'SILVA', 'SANTOS', 'OLIVEIRA', 'SOUZA', 'RODRIGUES', 'FERREIRA', 'ALVES', 'PEREIRA', 'LIMA', 'GOMES', 'COSTA', 'RIBEIRO', 'MARTINS', 'CARVALHO', 'ALMEIDA', 'LOPES', 'SOARES', 'FERNANDES', 'VIEIRA', 'BARBOSA', 'ROCHA', 'DIAS', 'NASCIMENTO', 'ANDRADE', 'MOREIRA', 'NUNES', 'MARQUES', 'MACHADO', 'MENDES', 'FREITAS', 'CONCEIÇÃO', 'D''ÁVILA', 'ARAÚJO', 'GONÇALVES', 'CASTRO', 'FALCÃO') AS sobrenomemae,
    ELT(1 + MOD(f * 17, 25), 'ALEXANDRE', 'ANDERSON', 'CARLOS', 'CLÁUDIO', 'DIEGO', 'EDSON', 'FÁBIO', 'GUSTAVO', 'JOSÉ CARLOS', 'LEANDRO', 'MARCELO', 'MÁRCIO', 'PAULO', 'RICARDO', 'RODRIGO', 'SÉRGIO', 'VAGNER', 'WAGNER', 'ANTÔNIO', 'FRANCISCO', 'JOÃO', 'LUIZ', 'ROBERTO', 'EVERALDO', 'JOAQUIM') AS nomepai,
    ELT(1 + MOD(f * 19 + 5, 36), 'SILVA', 'SANTOS', 'OLIVEIRA', 'SOUZA', 'RODRIGUES', 'FERREIRA', 'ALVES', 'PEREIRA', 'LIMA', 'GOMES', 'COSTA', 'RIBEIRO', 'MARTINS', 'CARVALHO', 'ALMEIDA', 'LOPES', 'SOARES', 'FERNANDES', 'VIEIRA', 'BARBOSA', 'ROCHA', 'DIAS', 'NASCIMENTO', 'ANDRADE', 'MOREIRA', 'NUNES', 'MARQUES', 'MACHADO', 'MENDES', 'FREITAS', 'CONCEIÇÃO', 'D''ÁVILA', 'ARAÚJO', 'GONÇALVES', 'CASTRO', 'FALCÃO') AS sobrenomepai,
    ELT(1 + MOD(f * 3, 16), 'RUA DAS ACÁCIAS', 'RUA BARÃO DE JAGUARA', 'AVENIDA JOSÉ DE SOUZA CAMPOS', 'RUA CONCEIÇÃO', 'RUA DR. QUIRINO', 'AVENIDA NORTE-SUL', 'RUA SACRAMENTO', 'RUA GUILHERME DA SILVA', 'RUA MARIA MONTEIRO', 'AVENIDA BRASIL', 'RUA CORONEL QUIRINO', 'RUA DOS BANDEIRANTES', 'RUA OLAVO BILAC', 'RUA SANTOS DUMONT', 'AVENIDA PRINCESA D''OESTE', 'RUA ÁLVARES MACHADO') AS rua,
    ELT(1 + MOD(f * 5, 12), 'CAMBUÍ', 'CENTRO', 'JARDIM AMÉRICA', 'TAQUARAL', 'BOSQUE', 'GUANABARA', 'NOVA CAMPINAS', 'BARÃO GERALDO', 'CASTELO', 'SOUSAS', 'JARDIM CHAPADÃO', 'VILA INDUSTRIAL') AS bairro,
    CAST(10 + MOD(s.f * 37, 1890) AS CHAR) AS numero,
    CONCAT('13.0', LPAD(MOD(s.f * 7, 100), 2, '0'), '-', LPAD(MOD(s.f * 131, 1000), 3, '0')) AS cep,
    CONCAT('(19)3', LPAD(MOD(s.f * 7717, 10000), 4, '0'), '-', LPAD(MOD(s.f * 3307, 10000), 4, '0')) AS fixo,
    CONCAT('(19)9', LPAD(MOD(s.f * 4421 + 1, 10000), 4, '0'), '-', LPAD(MOD(s.f * 9173, 10000), 4, '0')) AS celmae,
    CONCAT('(19)9', LPAD(MOD(s.f * 6113 + 7, 10000), 4, '0'), '-', LPAD(MOD(s.f * 2719, 10000), 4, '0')) AS celpai,
    ELT(1 + MOD(s.f, 10), 'PROFESSORA', 'ENFERMEIRA', 'COMERCIANTE', 'ADVOGADA', 'AUXILIAR ADMINISTRATIVA', 'DO LAR', 'VENDEDORA', 'MÉDICA', 'CONTADORA', 'CABELEIREIRA') AS profmae,
    ELT(1 + MOD(s.f * 3, 10), 'MOTORISTA', 'ENGENHEIRO', 'COMERCIANTE', 'ELETRICISTA', 'ADVOGADO', 'PEDREIRO', 'MECÂNICO', 'VENDEDOR', 'BANCÁRIO', 'POLICIAL MILITAR') AS profpai,
    ELT(1 + MOD(s.f * 5, 8), 'PADARIA PÃO QUENTE', 'HOSPITAL SÃO LUIZ', 'PREFEITURA MUNICIPAL', 'SUPERMERCADO BOM PREÇO', 'TRANSPORTADORA RÁPIDA', 'AUTÔNOMO(A)', 'ESCRITÓRIO CENTRAL', 'BANCO DO BRASIL') AS empmae,
    ELT(1 + MOD(s.f * 7, 8), 'PADARIA PÃO QUENTE', 'HOSPITAL SÃO LUIZ', 'PREFEITURA MUNICIPAL', 'SUPERMERCADO BOM PREÇO', 'TRANSPORTADORA RÁPIDA', 'AUTÔNOMO(A)', 'ESCRITÓRIO CENTRAL', 'BANCO DO BRASIL') AS emppai,
    ELT(1 + MOD(s.f, 8), 'C', 'C', 'C', 'D', 'A', 'S', 'C', 'D') AS situacao
  FROM s
)
SELECT MAKEDATE(YEAR(CURDATE()) - MOD(p.n, 5), 20 + MOD(p.n * 7, 40)),
  CONCAT(p.nome, ' ', p.sobrenomemae, ' ', p.sobrenomepai), p.sexo,
  MAKEDATE(YEAR(CURDATE()) - p.idade, 1 + MOD(p.n * 37, 360)),
  IF(p.idade >= 12, sc.cpf, ''), CONCAT(LPAD(100000 + p.n * 113, 6, '0'), ' LIVRO A-', 10 + MOD(p.n, 80)),
  'BRASILEIRA', IF(MOD(p.n, 9) = 0, 'SÃO PAULO', 'CAMPINAS'), 'SÃO PAULO',
  IF(p.idade >= 12, CONCAT('aluno', p.n, '@monteverde.edu.br'), ''),
  p.rua, p.numero, p.bairro, 'CAMPINAS', 'SP', p.cep, p.fixo, p.celmae, p.situacao,
  IF(MOD(p.n, 23) = 0, 'S', 'N'), IF(MOD(p.n, 41) = 0, 'S', 'N'), IF(MOD(p.n, 3) = 0, 'S', 'N'),
  IF(MOD(p.f, 11) = 0, 'S', 'N'), IF(MOD(p.n, 29) = 0, 'S', 'N'), IF(MOD(p.n, 29) = 0, 'ASMA', ''),
  IF(MOD(p.n, 58) = 0, 'S', 'N'), IF(MOD(p.n, 58) = 0, 'BOMBINHA EM CRISES', ''), 0,
  IF(MOD(p.n, 13) = 0, 'Mudança de endereço', NULL), IF(MOD(p.n, 17) = 0, 'ALÉRGICO A AMENDOIM.', ''),
  CONCAT(p.nomemae, ' ', p.sobrenomemae), cm.cpf, CONCAT(LPAD(MOD(p.f * 7211, 100), 2, '0'), '.', LPAD(MOD(p.f * 313, 1000), 3, '0'), '.', LPAD(MOD(p.f * 917, 1000), 3, '0'), '-', MOD(p.f, 10)),
  MAKEDATE(YEAR(CURDATE()) - 28 - MOD(p.f, 15), 1 + MOD(p.f * 53, 360)), p.rua, p.numero, p.bairro, 'CAMPINAS', 'SP', p.cep, p.celmae,
  p.profmae, p.empmae, CONCAT('mae.familia', p.f, '@email.com.br'),
  IF(MOD(p.f, 3) = 0, CONCAT('35', LPAD(MOD(p.f * 982451653, 10000000000000), 13, '0')), ''),
  IF(p.situacao = 'C', 'CASADO(A)', IF(p.situacao = 'D', 'DIVOCIADO(A)', IF(p.situacao = 'A', 'AMASIADO(A)', 'SOLTEIRO(A)'))),
  CONCAT(p.nomepai, ' ', p.sobrenomepai), cp.cpf, CONCAT(LPAD(MOD(p.f * 5227, 100), 2, '0'), '.', LPAD(MOD(p.f * 419, 1000), 3, '0'), '.', LPAD(MOD(p.f * 733, 1000), 3, '0'), '-', MOD(p.f * 3, 10)),
  MAKEDATE(YEAR(CURDATE()) - 30 - MOD(p.f, 17), 1 + MOD(p.f * 71, 360)),
  IF(p.situacao = 'D', 'RUA CORONEL SILVA TELES', p.rua), IF(p.situacao = 'D', '45', p.numero), IF(p.situacao = 'D', 'CAMBUÍ', p.bairro), 'CAMPINAS', 'SP', p.cep, p.celpai,
  p.profpai, p.emppai, CONCAT('pai.familia', p.f, '@email.com.br'),
  IF(MOD(p.f, 4) = 0, CONCAT('86', LPAD(MOD(p.f * 472882049, 10000000000000), 13, '0')), ''),
  IF(p.situacao = 'C', 'CASADO(A)', IF(p.situacao = 'D', 'DIVOCIADO(A)', IF(p.situacao = 'A', 'AMASIADO(A)', 'SOLTEIRO(A)'))),
  IF(MOD(p.f, 4) = 0, CONCAT(p.nomepai, ' ', p.sobrenomepai), CONCAT(p.nomemae, ' ', p.sobrenomemae)),
  IF(MOD(p.f, 4) = 0, 'PAI', 'MÃE'), p.rua, p.numero, p.bairro, 'CAMPINAS', 'SP', p.cep,
  IF(MOD(p.f, 4) = 0, MAKEDATE(YEAR(CURDATE()) - 30 - MOD(p.f, 17), 1 + MOD(p.f * 71, 360)), MAKEDATE(YEAR(CURDATE()) - 28 - MOD(p.f, 15), 1 + MOD(p.f * 53, 360))),
  IF(MOD(p.f, 4) = 0, cp.cpf, cm.cpf), '', p.fixo, IF(MOD(p.f, 4) = 0, p.celpai, p.celmae), 'CAMPINAS', 'BRASILEIRA',
  IF(MOD(p.f, 4) = 0, p.profpai, p.profmae),
  IF(p.situacao = 'C', 'CASADO(A)', IF(p.situacao = 'D', 'DIVOCIADO(A)', IF(p.situacao = 'A', 'AMASIADO(A)', 'SOLTEIRO(A)'))),
  CONCAT(IF(MOD(p.f, 4) = 0, 'pai', 'mae'), '.familia', p.f, '@email.com.br'),
  IF(MOD(p.f, 4) = 0, IF(TRUE, CONCAT('86', LPAD(MOD(p.f * 472882049, 10000000000000), 13, '0')), ''),
     IF(MOD(p.f, 3) = 0, CONCAT('35', LPAD(MOD(p.f * 982451653, 10000000000000), 13, '0')), ''))
FROM p JOIN cpf cm ON cm.k = p.f JOIN cpf cp ON cp.k = p.f + 300 JOIN cpf sc ON sc.k = p.n + 600
ORDER BY p.n;

-- The guardian's identity document, from the parent chosen as guardian.
UPDATE cadcliente SET resp_rg = IF(resp_parentesco = 'PAI', identidadepai, identidademae) WHERE resp_rg = '';

-- A student registered twice by mistake (same name and parents, another code): the case of the duplicate correction.
INSERT INTO cadcliente (dtcadastro, cliente, sexo, dtnascimento, nacionalidade, naturalidade, endereco, bairro, cidade, uf, cep, tel1,
  situacaocasal, bolsista, mae, cpfmae, pai, cpfpai, reponsavel, resp_parentesco, resp_cpf)
SELECT CURDATE(), cliente, sexo, dtnascimento, nacionalidade, naturalidade, endereco, bairro, cidade, uf, cep, tel1,
  situacaocasal, 'N', mae, cpfmae, pai, cpfpai, reponsavel, resp_parentesco, resp_cpf
FROM cadcliente WHERE codcli = (SELECT MIN(codcli) + 16 FROM cadcliente);

-- Occurrences of a few students.
INSERT INTO ocorrencias (Data, Hora, Usuario, CodUsuario, CodCli, Ocorrencia, Avisou, Aplicacao)
SELECT DATE_SUB(CURDATE(), INTERVAL MOD(codcli * 3, 40) DAY), MAKETIME(7 + MOD(codcli, 10), MOD(codcli * 7, 60), 0), 'ADMIN', 1, codcli,
  ELT(1 + MOD(codcli, 5), 'CONVERSOU DURANTE A AVALIAÇÃO E ATRAPALHOU OS COLEGAS.', 'CHEGOU ATRASADO PELA TERCEIRA VEZ NA SEMANA.', 'DESRESPEITOU A PROFESSORA DE MATEMÁTICA.', 'USOU O CELULAR EM SALA DE AULA.', 'ENVOLVEU-SE EM DISCUSSÃO NO RECREIO.'),
  IF(MOD(codcli, 2) = 0, 'S', 'N'),
  ELT(1 + MOD(codcli, 5), 'ADVERTÊNCIA VERBAL.', 'COMUNICADO AOS PAIS PELA AGENDA.', 'ADVERTÊNCIA ESCRITA.', 'CELULAR RECOLHIDO E DEVOLVIDO AOS PAIS.', 'CONVERSA COM A COORDENAÇÃO.')
FROM cadcliente WHERE MOD(codcli, 19) = 0;

-- Announcements to the families: the whole school's, and some of one student; a few already read
-- on the parents' phone, a few withdrawn.
INSERT INTO cadcomunicado (Comunicado, dtComunicado, HrComunicado, Ativo, CodCli, DtLido, HrLido, IMEILido, alterado)
SELECT ELT(1 + MOD(codcli, 5), 'Reunião de pais e mestres no próximo sábado, às 9h, no auditório.', 'Lembramos que o uniforme completo é obrigatório a partir de segunda-feira.', 'A festa junina será no dia 20. Contamos com a colaboração das famílias!', 'Seu filho(a) precisa trazer o livro de Inglês na próxima aula.', 'O boletim do bimestre já está disponível na secretaria.'),
  DATE_SUB(CURDATE(), INTERVAL MOD(codcli, 20) DAY), MAKETIME(8 + MOD(codcli, 9), MOD(codcli * 11, 60), 0),
  IF(MOD(codcli, 15) = 0, 'N', 'S'), codcli,
  IF(MOD(codcli, 4) = 0 AND IMEIMae <> '', DATE_SUB(CURDATE(), INTERVAL MOD(codcli, 5) DAY), NULL),
  IF(MOD(codcli, 4) = 0 AND IMEIMae <> '', MAKETIME(19 + MOD(codcli, 4), MOD(codcli * 13, 60), 0), NULL),
  IF(MOD(codcli, 4) = 0 AND IMEIMae <> '', IMEIMae, NULL), 'N'
FROM cadcliente WHERE MOD(codcli, 3) = 0;
