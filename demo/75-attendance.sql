-- Demo school: attendance of the last four weeks of school days (Monday to Friday) for every student
-- "Cursando" of the current year: about one absence in twelve, some excused, arrivals between 07:00 and
-- 07:29; and messages for a few students, shown at their next check-ins.
INSERT IGNORE INTO frequencia (codcli, data, dia, hora, tipo, codusuario, usuario)
SELECT m.codcli, d.dia,
       ELT(WEEKDAY(d.dia) + 1, 'segunda-feira', 'terça-feira', 'quarta-feira', 'quinta-feira', 'sexta-feira'),
       IF((m.codcli * 7 + DAYOFYEAR(d.dia)) % 12 = 0, NULL, MAKETIME(7, (m.codcli * 13 + DAYOFYEAR(d.dia)) % 30, 0)),
       CASE (m.codcli * 7 + DAYOFYEAR(d.dia)) % 12 WHEN 0 THEN
           IF(m.codcli % 3 = 0, 'FALTA JUSTIFICADA', 'FALTOU') ELSE 'PRESENTE' END,
       '1', 'ADMIN'
FROM cadmatricula m
JOIN (SELECT CURDATE() - INTERVAL seq DAY AS dia FROM seq_1_to_28) d
WHERE m.periodoletivo = YEAR(CURDATE()) AND m.status = 'Cursando' AND m.codcli IS NOT NULL
  AND WEEKDAY(d.dia) < 5 AND YEAR(d.dia) = YEAR(CURDATE());

INSERT INTO cadmensagens (codcli, mensagem, datamensagem, codusuario, usuario, status, repeticao, repeticaoefetuada)
SELECT m.codcli, 'Procurar a secretaria para atualizar o cadastro.', CURDATE(), 1, 'ADMIN', 'A', 2, 0
FROM cadmatricula m JOIN cadcliente c ON c.codcli = m.codcli
WHERE m.periodoletivo = YEAR(CURDATE()) AND m.status = 'Cursando'
ORDER BY m.codcli LIMIT 3;
