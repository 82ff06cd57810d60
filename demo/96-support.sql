-- Appointments with families around today, the support ticket types and a ticket opened last month.
INSERT INTO tipochamados (CodTipo, Descricao, Dias)
SELECT * FROM (
  SELECT 2 AS CodTipo, 'ERRO' AS Descricao, 2 AS Dias
  UNION ALL SELECT 3, 'DUVIDA', 1
  UNION ALL SELECT 4, 'MELHORIA', 30
  UNION ALL SELECT 5, 'TREINAMENTO', 7
) AS t WHERE NOT EXISTS (SELECT 1 FROM tipochamados WHERE CodTipo > 1);

INSERT INTO cadagenda (servico, dtagendamento, dtservico, hrservico, codcli, status)
SELECT a.servico, DATE_SUB(CURDATE(), INTERVAL 10 DAY), DATE_ADD(CURDATE(), INTERVAL a.dias DAY), a.hora,
       c.codcli, a.status
FROM (
  SELECT 'Reunião com os pais sobre o desempenho em Matemática' AS servico, 0 AS dias, '08:30:00' AS hora, 0 AS aluno, 'A' AS status
  UNION ALL SELECT 'Entrega de documentos da transferência', 0, '10:00:00', 1, 'C'
  UNION ALL SELECT 'Visita da família para conhecer a escola', 0, '14:30:00', 2, 'A'
  UNION ALL SELECT 'Conversa com a coordenação pedagógica', 0, '16:00:00', 3, 'D'
  UNION ALL SELECT 'Renegociação das mensalidades em atraso', -1, '09:00:00', 4, 'A'
  UNION ALL SELECT 'Assinatura do contrato de matrícula', -2, '11:00:00', 5, 'C'
  UNION ALL SELECT 'Avaliação com a psicopedagoga', 1, '09:30:00', 6, 'A'
  UNION ALL SELECT 'Retirada do boletim', 3, '15:00:00', 7, 'A'
) AS a
JOIN (SELECT codcli, ROW_NUMBER() OVER (ORDER BY codcli) - 1 AS n FROM cadcliente) AS c ON c.n = a.aluno
WHERE NOT EXISTS (SELECT 1 FROM cadagenda);

INSERT INTO cadchamados (DtChamado, HrChamado, Assunto, Tipo, DtPrevisao, CNPJ, codcli, Complemento, solucao, codresponsavel)
SELECT DATE_SUB(CURDATE(), INTERVAL 30 DAY), '10:12:00', 'BOLETIM NAO IMPRIME A MEDIA FINAL', 2,
       DATE_SUB(CURDATE(), INTERVAL 28 DAY), (SELECT cnpj FROM cadempresa ORDER BY codempresa LIMIT 1), 0,
       'Ao imprimir o boletim do 9o ano a coluna da media final sai em branco.', 'Parametro de media anual ajustado.', 7
FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM cadchamados);
