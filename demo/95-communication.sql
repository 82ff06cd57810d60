-- Site logins of some families (the fathers' and mothers' codes in the student registry) and
-- messages left for students: active ones, one already shown as often as asked.
INSERT INTO cadloginsite (codusur, login, senha, email, status)
SELECT * FROM (
  SELECT 1 AS codusur, 'ADMINISTRADOR' AS login, 'ADM2026' AS senha, 'secretaria@escola.demo' AS email, 'S' AS status
  UNION ALL SELECT 2, 'MARCIA.SOUZA', 'MS1234', 'marcia.souza@email.demo', 'S'
  UNION ALL SELECT 3, 'PAULO.SOUZA', 'PS1234', 'paulo.souza@email.demo', 'S'
  UNION ALL SELECT 4, 'RENATA.LIMA', 'RL5678', 'renata.lima@email.demo', 'S'
  UNION ALL SELECT 5, 'CARLOS.LIMA', 'CL5678', 'carlos.lima@email.demo', 'N'
) AS l WHERE NOT EXISTS (SELECT 1 FROM cadloginsite);

UPDATE cadcliente c
JOIN (SELECT codcli FROM cadcliente ORDER BY codcli LIMIT 2) f ON f.codcli = c.codcli
SET c.CodLoginMae = IF(c.codcli = (SELECT MIN(codcli) FROM cadcliente), 2, 4),
    c.CodLoginPai = IF(c.codcli = (SELECT MIN(codcli) FROM cadcliente), 3, 5)
WHERE c.CodLoginMae IS NULL AND c.CodLoginPai IS NULL;

INSERT INTO cadmensagens (codcli, mensagem, datamensagem, codusuario, usuario, status, repeticao, repeticaoefetuada)
SELECT codcli, m.mensagem, DATE_SUB(CURDATE(), INTERVAL m.dias DAY), 1, 'ADMIN', m.status, m.repeticao, m.efetuada
FROM (SELECT codcli FROM cadcliente ORDER BY codcli LIMIT 3) c
JOIN (
  SELECT 'Passe na secretaria para retirar o boletim.' AS mensagem, 2 AS dias, 'A' AS status, 3 AS repeticao, 1 AS efetuada
  UNION ALL SELECT 'Traga a autorização do passeio assinada.', 5, 'E', 2, 2
) m
WHERE NOT EXISTS (SELECT 1 FROM cadmensagens);
