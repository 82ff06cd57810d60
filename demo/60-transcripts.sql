-- Demo school: transcripts. Earlier schools, a professional discipline, the earlier years of some
-- thirty students of the 9th year and the secondary series (every result word, workloads, owed
-- disciplines, remarks) and one former student with all twelve years.
-- Runs once: students that have earlier transcript lines are left alone.

INSERT INTO cadcolegio (colegio, endereco, bairro, cidade, uf, cep, diretor, secretario, dtcadastro)
SELECT v.colegio, v.endereco, v.bairro, v.cidade, v.uf, v.cep, v.diretor, v.secretario, CURDATE()
FROM (SELECT 'ESCOLA MUNICIPAL PEDRO II' colegio, 'RUA DA BAHIA, 50' endereco, 'FLORESTA' bairro,
             'BELO HORIZONTE' cidade, 'MG' uf, '30.150-000' cep, 'MARIA DAS GRAÇAS LIMA' diretor, 'ANA SOUZA' secretario
      UNION ALL SELECT 'COLÉGIO ESTADUAL TIRADENTES', 'AV. AFONSO PENA, 900', 'CENTRO', 'CONTAGEM', 'MG', '32.010-000',
             'JOSÉ CARLOS PINTO', 'RITA DE CÁSSIA'
      UNION ALL SELECT 'INSTITUTO SÃO JOSÉ', 'RUA XV DE NOVEMBRO, 12', 'CENTRO', 'RECIFE', 'PE', '50.010-000',
             'IRMÃ LÚCIA', 'PAULO HENRIQUE') v
WHERE NOT EXISTS (SELECT 1 FROM cadcolegio c WHERE c.colegio = v.colegio);

INSERT INTO caddisciplinahistorico (disciplinah, tipo, ordem)
SELECT 'INFORMÁTICA BÁSICA', 'Profissionalizante', 1 FROM dual
WHERE NOT EXISTS (SELECT 1 FROM caddisciplinahistorico WHERE disciplinah = 'INFORMÁTICA BÁSICA');

-- The students: up to thirty of this year's 9th year and secondary classes (slot 9, 10 or 11 now)
-- without earlier transcript lines, and the oldest student without any line as the former student.
CREATE TEMPORARY TABLE demo_transcript (codcli int PRIMARY KEY, slot_now int, first_year int);
INSERT INTO demo_transcript (codcli, slot_now, first_year)
SELECT m.codcli, IF(t.grauhistorico = 2, t.seriehistorico + 9, t.seriehistorico), 0
FROM cadmatricula m JOIN cadturmas t ON t.codturmas = m.codturma
WHERE m.periodoletivo = YEAR(CURDATE()) AND m.status = 'Cursando'
  AND ((t.grauhistorico = 1 AND t.seriehistorico = 9) OR t.grauhistorico = 2)
  AND NOT EXISTS (SELECT 1 FROM cadhistorico h WHERE h.codcli = m.codcli AND h.anoletivo < YEAR(CURDATE()))
ORDER BY m.codcli LIMIT 30;
-- The former student, who finished the 3rd secondary series last year.
INSERT INTO cadcliente (cliente, dtnascimento, sexo, rg, mae, pai, naturalidade, EstadoOrigem, nacionalidade, dtcadastro)
SELECT 'RAFAEL AUGUSTO MENDES', MAKEDATE(YEAR(CURDATE()) - 19, 120), 'M', 'MG-12.345.678', 'SANDRA MENDES',
  'AUGUSTO MENDES', 'CONTAGEM', 'MINAS GERAIS', 'BRASILEIRA', CURDATE() FROM dual
WHERE NOT EXISTS (SELECT 1 FROM cadcliente WHERE cliente = 'RAFAEL AUGUSTO MENDES');
INSERT INTO demo_transcript (codcli, slot_now, first_year)
SELECT MIN(c.codcli), 13, 0 FROM cadcliente c
WHERE c.cliente = 'RAFAEL AUGUSTO MENDES' AND NOT EXISTS (SELECT 1 FROM cadhistorico h WHERE h.codcli = c.codcli)
HAVING MIN(c.codcli) IS NOT NULL;

-- One line per earlier slot and discipline of its level: level 1 the common base up to physical
-- education and the two diversified ones, level 2 everything but those of level 1 only.
INSERT INTO cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, grauhistorico, ch, m1, m2, m3,
  m4, resultadofinal, resultadofinalletra, frequencia, situacao)
SELECT d.codcli, YEAR(CURDATE()) - (d.slot_now - s.seq), h.coddisciplinah,
  CASE WHEN s.seq <= 4 THEN (SELECT MIN(codcolegio) FROM cadcolegio WHERE colegio = 'ESCOLA MUNICIPAL PEDRO II')
       WHEN s.seq <= 7 AND MOD(d.codcli, 2) = 0 THEN (SELECT MIN(codcolegio) FROM cadcolegio WHERE colegio = 'COLÉGIO ESTADUAL TIRADENTES')
       WHEN s.seq <= 7 THEN (SELECT MIN(codcolegio) FROM cadcolegio WHERE colegio = 'INSTITUTO SÃO JOSÉ')
       ELSE (SELECT codcolegio FROM cadparametos LIMIT 1) END,
  IF(s.seq <= 9, s.seq, s.seq - 9), IF(s.seq <= 9, 1, 2),
  IF(h.ordem <= 2 AND h.tipo = 'Base Nacional Comum', 160, 80),
  5 + MOD(d.codcli * 7 + s.seq * 3 + h.coddisciplinah * 11, 50) / 10,
  5 + MOD(d.codcli * 5 + s.seq * 7 + h.coddisciplinah * 13, 50) / 10,
  5 + MOD(d.codcli * 3 + s.seq * 11 + h.coddisciplinah * 7, 50) / 10,
  5 + MOD(d.codcli * 11 + s.seq * 5 + h.coddisciplinah * 3, 50) / 10,
  IF(h.tipo = 'Parte Diversificada' AND h.ordem = 2, 0,
     5 + MOD(d.codcli * 13 + s.seq * 17 + h.coddisciplinah * 19, 51) / 10),
  IF(h.tipo = 'Parte Diversificada' AND h.ordem = 2, 'A', NULL),
  85 + MOD(d.codcli + s.seq + h.coddisciplinah, 16), 'APROVADO'
FROM demo_transcript d
JOIN seq_1_to_12 s ON s.seq < LEAST(d.slot_now, 13)
JOIN caddisciplinahistorico h ON (s.seq <= 9 AND (h.tipo = 'Parte Diversificada' AND h.ordem <= 2
                                                OR h.tipo = 'Base Nacional Comum' AND h.ordem <= 7))
                              OR (s.seq > 9 AND (h.tipo = 'Base Nacional Comum' OR h.tipo = 'Profissionalizante'
                                                OR h.tipo = 'Parte Diversificada' AND h.ordem IN (1, 3)));

-- The result rows of every slot, with a result word and workload on the earlier ones; the slot of
-- this year is "CURSANDO". A few words of each kind, spread by student and slot.
INSERT IGNORE INTO cadhistoricoaux (codcli, seriehistorico, grauhistorico, status, cargahoraria)
SELECT d.codcli, IF(s.seq <= 9, s.seq, s.seq - 9), IF(s.seq <= 9, 1, 2),
  CASE WHEN s.seq = d.slot_now THEN 'CURSANDO'
       WHEN s.seq > d.slot_now THEN NULL
       WHEN MOD(d.codcli + s.seq, 23) = 0 THEN 'REPROVADO'
       WHEN MOD(d.codcli + s.seq, 19) = 0 THEN 'DEPENDENCIA'
       WHEN MOD(d.codcli + s.seq, 17) = 0 THEN 'TRANSFERIDO'
       WHEN MOD(d.codcli + s.seq, 29) = 0 THEN 'SUPRIDA'
       WHEN MOD(d.codcli + s.seq, 31) = 0 THEN 'RECLASSIFICADO'
       WHEN MOD(d.codcli + s.seq, 37) = 0 THEN 'DESISTENTE'
       ELSE 'APROVADO' END,
  IF(s.seq < d.slot_now, IF(s.seq <= 9, 800, 1000), 0)
FROM demo_transcript d JOIN seq_1_to_12 s;

-- Owed disciplines of the slots that ended in partial progression.
INSERT INTO caddependencia (codcli, seriehistorico, grauhistorico, coddisciplinah, nota, codhistorico, anoletivo, codcolegio)
SELECT a.codcli, a.seriehistorico, a.grauhistorico, h.coddisciplinah, 6 + MOD(a.codcli, 30) / 10, h.codhistorico,
  h.anoletivo, h.codcolegio
FROM cadhistoricoaux a
JOIN demo_transcript d ON d.codcli = a.codcli
JOIN cadhistorico h ON h.codcli = a.codcli AND h.seriehistorico = a.seriehistorico
                   AND h.grauhistorico = a.grauhistorico
JOIN caddisciplinahistorico x ON x.coddisciplinah = h.coddisciplinah
WHERE a.status = 'DEPENDENCIA' AND x.tipo = 'Base Nacional Comum' AND x.ordem IN (2, 3)
  AND NOT EXISTS (SELECT 1 FROM caddependencia o WHERE o.codcli = a.codcli AND o.seriehistorico = a.seriehistorico
                  AND o.grauhistorico = a.grauhistorico AND o.coddisciplinah = h.coddisciplinah);

-- Birthplace, state and remarks for the transcript's header and its remarks box.
UPDATE cadcliente c JOIN demo_transcript d ON d.codcli = c.codcli
SET c.naturalidade = IFNULL(NULLIF(c.naturalidade, ''), IF(MOD(c.codcli, 3) = 0, 'RECIFE', 'BELO HORIZONTE')),
    c.EstadoOrigem = IFNULL(NULLIF(c.EstadoOrigem, ''), IF(MOD(c.codcli, 3) = 0, 'PERNAMBUCO', 'MINAS GERAIS')),
    c.nacionalidade = IFNULL(NULLIF(c.nacionalidade, ''), 'BRASILEIRA'),
    c.ObsHistorico = IF(MOD(c.codcli, 4) = 0,
      CONCAT('O(A) aluno(a) cursou os primeiros anos do Ensino Fundamental na Escola Municipal Pedro II, ',
             'conforme documentação arquivada nesta secretaria. Os resultados finais seguem a escala de zero ',
             'a dez; a letra A indica aproveitamento satisfatório em Ensino Religioso.'),
      c.ObsHistorico);

DROP TEMPORARY TABLE demo_transcript;
