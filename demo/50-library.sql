-- Demo school: the library. A few suppliers, about three hundred books in every status, loans
-- returned long ago (many books lent several times), open loans of students enrolled this year
-- (some overdue) and one open loan of a staff member.

-- Borrowers must be enrolled "Cursando" this year: when the demo has no such enrolment yet, the
-- students are spread over this year's classes.
INSERT INTO cadmatricula (codcli, codturma, periodoletivo, turno, status, dtmatricula, codusur, usuario)
WITH t AS (
  SELECT codturmas, turno, ROW_NUMBER() OVER (ORDER BY codturmas) - 1 AS n,
    COUNT(*) OVER () AS total
  FROM cadturmas WHERE codperiodoletivo = YEAR(CURDATE())
)
SELECT c.codcli, t.codturmas, YEAR(CURDATE()), t.turno, 'Cursando', MAKEDATE(YEAR(CURDATE()), 20), 1, 'ADMIN'
FROM cadcliente c JOIN t ON t.n = MOD(c.codcli, t.total)
WHERE NOT EXISTS (SELECT 1 FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()) AND status = 'Cursando')
ORDER BY c.codcli;

INSERT INTO cadfornec (fornecedor, fantasia, cgc, endereco, bairro, cidade, uf, cep, tel1, contato) VALUES
  ('DISTRIBUIDORA DE LIVROS PAULISTA LTDA', 'LIVROS PAULISTA', '11.222.333/0001-81', 'RUA BARÃO DE ITAPURA, 1200', 'GUANABARA', 'CAMPINAS', 'SP', '13.020-431', '(19)3232-1100', 'MÁRCIA'),
  ('EDITORA SABER & CIA LTDA', 'SABER & CIA', '22.333.444/0001-05', 'AVENIDA PAULISTA, 900', 'BELA VISTA', 'SÃO PAULO', 'SP', '01.310-100', '(11)3285-2200', 'JOÃO D''ÁVILA'),
  ('LIVRARIA CENTRAL DE CAMPINAS LTDA', 'LIVRARIA CENTRAL', '33.444.555/0001-30', 'RUA CONCEIÇÃO, 233', 'CENTRO', 'CAMPINAS', 'SP', '13.010-050', '(19)3231-4400', 'PAULO'),
  ('SEBO AMIGOS DO LIVRO ME', 'SEBO AMIGOS', '', 'RUA DR. QUIRINO, 1500', 'CENTRO', 'CAMPINAS', 'SP', '13.015-081', '(19)3236-7788', 'ROSA');

-- Books: titles of Brazilian and world literature and school books in several copies.
INSERT INTO cadlivro (livro, autor, editora, secao, tipo, codbarras, codisbn, PalavraChave, codfornec, dtcompra, vlcompra,
  status, dtcadastro, codusur, usuario)
WITH b AS (
  SELECT seq AS n, 1 + MOD(seq - 1, 30) AS k, 1 + (seq - 1) DIV 30 AS copia FROM seq_1_to_300
)
SELECT
  ELT(b.k, 'DOM CASMURRO', 'MEMÓRIAS PÓSTUMAS DE BRÁS CUBAS', 'O CORTIÇO', 'IRACEMA', 'O GUARANI', 'SENHORA',
    'VIDAS SECAS', 'CAPITÃES DA AREIA', 'A HORA DA ESTRELA', 'GRANDE SERTÃO: VEREDAS', 'MACUNAÍMA', 'O ALIENISTA',
    'QUINCAS BORBA', 'TRISTE FIM DE POLICARPO QUARESMA', 'O QUINZE', 'MENINO DE ENGENHO', 'A MOREININHA',
    'O AUTO DA COMPADECIDA', 'O PEQUENO PRÍNCIPE', 'O SÍTIO DO PICAPAU AMARELO', 'REINAÇÕES DE NARIZINHO',
    'A BOLSA AMARELA', 'O MENINO MALUQUINHO', 'MARCELO, MARMELO, MARTELO', 'DICIONÁRIO ESCOLAR DA LÍNGUA PORTUGUESA',
    'ATLAS GEOGRÁFICO ESCOLAR', 'GRAMÁTICA REFLEXIVA', 'MATEMÁTICA BÁSICA', 'HISTÓRIA DO BRASIL', 'CIÊNCIAS DA NATUREZA'),
  ELT(b.k, 'MACHADO DE ASSIS', 'MACHADO DE ASSIS', 'ALUÍSIO AZEVEDO', 'JOSÉ DE ALENCAR', 'JOSÉ DE ALENCAR', 'JOSÉ DE ALENCAR',
    'GRACILIANO RAMOS', 'JORGE AMADO', 'CLARICE LISPECTOR', 'GUIMARÃES ROSA', 'MÁRIO DE ANDRADE', 'MACHADO DE ASSIS',
    'MACHADO DE ASSIS', 'LIMA BARRETO', 'RACHEL DE QUEIROZ', 'JOSÉ LINS DO REGO', 'JOAQUIM MANUEL DE MACEDO',
    'ARIANO SUASSUNA', 'ANTOINE DE SAINT-EXUPÉRY', 'MONTEIRO LOBATO', 'MONTEIRO LOBATO', 'LYGIA BOJUNGA', 'ZIRALDO',
    'RUTH ROCHA', 'EQUIPE EDITORIAL', 'IBGE', 'EQUIPE EDITORIAL', 'LUIZ ROBERTO DANTE', 'BORIS FAUSTO', 'EQUIPE EDITORIAL'),
  ELT(1 + MOD(b.k * 7, 6), 'ÁTICA', 'MODERNA', 'COMPANHIA DAS LETRAS', 'SARAIVA', 'FTD', 'GLOBO'),
  CASE WHEN b.k <= 18 THEN 'LITERATURA BRASILEIRA' WHEN b.k <= 24 THEN 'INFANTOJUVENIL' ELSE 'DIDÁTICOS E CONSULTA' END,
  CASE WHEN b.k <= 24 THEN 'LITERATURA' ELSE 'DIDÁTICO' END,
  CONCAT('789', LPAD(b.n * 7919, 10, '0')),
  CONCAT('978-85-', LPAD(MOD(b.k * 131, 1000), 3, '0'), '-', LPAD(b.copia, 4, '0'), '-', MOD(b.n, 10)),
  CASE WHEN b.k <= 18 THEN 'ROMANCE CLÁSSICO VESTIBULAR' WHEN b.k <= 24 THEN 'INFANTIL LEITURA' ELSE 'CONSULTA ESTUDO' END,
  (SELECT MIN(codfornec) FROM cadfornec WHERE fantasia = ELT(1 + MOD(b.n, 4), 'LIVROS PAULISTA', 'SABER & CIA', 'LIVRARIA CENTRAL', 'SEBO AMIGOS')),
  DATE_SUB(CURDATE(), INTERVAL 400 + MOD(b.n * 37, 900) DAY),
  25.90 + MOD(b.n * 13, 90) + MOD(b.n, 100) / 100,
  CASE WHEN MOD(b.n, 41) = 0 THEN 'D' WHEN MOD(b.n, 53) = 0 THEN 'P' WHEN MOD(b.n, 97) = 0 THEN 'V' ELSE 'L' END,
  DATE_SUB(CURDATE(), INTERVAL 400 + MOD(b.n * 37, 900) DAY), 1, 'ADMIN'
FROM b ORDER BY b.n;

SET @livro0 = (SELECT MIN(codlivro) - 1 FROM cadlivro WHERE usuario = 'ADMIN' AND codbarras LIKE '789%');
SET @emprestimo0 = (SELECT COALESCE(MAX(codemprestimo), 0) FROM emprestimo);

-- 150 loans returned long ago, two books each, among the first 120 books (each lent several times).
INSERT INTO emprestimo (codemprestimo, codcli, CodFunc, dtemprestimo, dtprevdevolucao, dtdevolucao, qtlivros, codusur,
  usuario, horaemprestimo, horadevolucao, codusurdevolucao, usuariodevolucao)
WITH s AS (
  SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS rn FROM
    (SELECT DISTINCT codcli FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()) AND status = 'Cursando') x
)
SELECT @emprestimo0 + l.seq, s.codcli, 0, DATE_SUB(CURDATE(), INTERVAL 240 - l.seq DAY),
  DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 240 - l.seq DAY), INTERVAL 7 DAY),
  DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 240 - l.seq DAY), INTERVAL 3 + MOD(l.seq, 9) DAY), 2, 1, 'ADMIN',
  MAKETIME(8 + MOD(l.seq, 9), MOD(l.seq * 7, 60), 0), MAKETIME(9 + MOD(l.seq, 8), MOD(l.seq * 11, 60), 0), 1, 'ADMIN'
FROM seq_1_to_150 l JOIN s ON s.rn = 1 + MOD(l.seq * 7, 200);

INSERT INTO emprestimolivros (codemprestimo, codlivro, codcli, dtprevdevolucao, dtemprestimo, codusur, usuario,
  dtdevolucao, horadevolucao, codusurdevolucao, usuariodevolucao)
SELECT e.codemprestimo, @livro0 + 1 + MOD((e.codemprestimo - @emprestimo0) * 2 + p.seq, 120), e.codcli, e.dtprevdevolucao,
  e.dtemprestimo, 1, 'ADMIN', e.dtdevolucao, e.horadevolucao, 1, 'ADMIN'
FROM emprestimo e JOIN seq_0_to_1 p WHERE e.codemprestimo > @emprestimo0;

-- 30 open loans of students (the older ones overdue), one or two books each among books 121 to 180.
INSERT INTO emprestimo (codemprestimo, codcli, CodFunc, dtemprestimo, dtprevdevolucao, qtlivros, codusur, usuario,
  horaemprestimo)
WITH s AS (
  SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) AS rn FROM
    (SELECT DISTINCT codcli FROM cadmatricula WHERE periodoletivo = YEAR(CURDATE()) AND status = 'Cursando') x
)
SELECT @emprestimo0 + 150 + l.seq, s.codcli, 0, DATE_SUB(CURDATE(), INTERVAL l.seq DAY),
  DATE_ADD(DATE_SUB(CURDATE(), INTERVAL l.seq DAY), INTERVAL 7 DAY), 1 + MOD(l.seq, 2), 1, 'ADMIN',
  MAKETIME(8 + MOD(l.seq, 9), MOD(l.seq * 13, 60), 0)
FROM seq_1_to_30 l JOIN s ON s.rn = 10 + l.seq * 3;

-- An open loan of a staff member, overdue.
INSERT INTO emprestimo (codemprestimo, codcli, CodFunc, dtemprestimo, dtprevdevolucao, qtlivros, codusur, usuario,
  horaemprestimo)
SELECT @emprestimo0 + 181, 0, MIN(codfunc), DATE_SUB(CURDATE(), INTERVAL 20 DAY), DATE_SUB(CURDATE(), INTERVAL 13 DAY), 2,
  1, 'ADMIN', '14:20:00'
FROM cadfunc WHERE ativo = 'S';

INSERT INTO emprestimolivros (codemprestimo, codlivro, codcli, dtprevdevolucao, dtemprestimo, codusur, usuario)
SELECT e.codemprestimo, @livro0 + 120 + (e.codemprestimo - @emprestimo0 - 150) * 2 - p.seq, e.codcli, e.dtprevdevolucao,
  e.dtemprestimo, 1, 'ADMIN'
FROM emprestimo e JOIN seq_0_to_1 p ON p.seq < e.qtlivros WHERE e.codemprestimo > @emprestimo0 + 150;

-- The books of the open loans are lent, with the data of their loan.
UPDATE cadlivro b JOIN emprestimolivros i ON i.codlivro = b.codlivro JOIN emprestimo e ON e.codemprestimo = i.codemprestimo
LEFT JOIN cadcliente c ON c.codcli = e.codcli LEFT JOIN cadfunc f ON f.codfunc = e.CodFunc
SET b.status = 'E', b.dtultemprestimo = e.dtemprestimo, b.horaultemprestimo = e.horaemprestimo, b.usuarioultemprestimo = 'ADMIN',
  b.codalunoultemprestimo = e.codcli, b.alunoultemprestimo = LEFT(COALESCE(c.cliente, f.nome), 50), b.numultemprestimo = e.codemprestimo
WHERE e.dtdevolucao IS NULL AND e.codemprestimo > @emprestimo0;

-- The books returned keep the data of their last loan.
UPDATE cadlivro b JOIN (SELECT i.codlivro, MAX(i.codemprestimo) AS ultimo FROM emprestimolivros i
    JOIN emprestimo e ON e.codemprestimo = i.codemprestimo WHERE e.dtdevolucao IS NOT NULL GROUP BY i.codlivro) u
  ON u.codlivro = b.codlivro
JOIN emprestimo e ON e.codemprestimo = u.ultimo JOIN cadcliente c ON c.codcli = e.codcli
SET b.dtultemprestimo = e.dtemprestimo, b.horaultemprestimo = e.horaemprestimo, b.usuarioultemprestimo = 'ADMIN',
  b.codalunoultemprestimo = e.codcli, b.alunoultemprestimo = LEFT(c.cliente, 50), b.numultemprestimo = e.codemprestimo,
  b.horadevolucao = e.horadevolucao, b.codusurdevolucao = 1, b.usuariodevolucao = 'ADMIN'
WHERE b.status <> 'E';
