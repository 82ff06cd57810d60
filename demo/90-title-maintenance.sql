-- Title corrections made earlier in the year by the office: their audit trail. The notice e-mail goes
-- to the school's address (cadempresa.email); the demo leaves the mail account ([mail] in tessaly.ini)
-- empty, so corrections in the demo send nothing.
INSERT INTO log_sistema (numped, log, data, hora)
SELECT * FROM (
  SELECT 0 AS numped,
         'Contas a receber alterado pelo usuário: ADMIN. Esse contas a receber pertencia ao cliente ANA CAROLINA SOUZA e era no valor de R$ 480,00 numero do lancamento: 12' AS log,
         DATE_SUB(CURDATE(), INTERVAL 40 DAY) AS data, '10:15:02' AS hora
  UNION ALL SELECT 0,
         'Data de vencimento alterada pelo usuario: ROBERTO. Esse contas a receber pertencia ao cliente BRUNO HENRIQUE LIMA e era no valor de R$ 480,00 a data de vencimento original era 10/03/2026 numero do lancamento: 57',
         DATE_SUB(CURDATE(), INTERVAL 21 DAY), '14:02:45'
  UNION ALL SELECT 0,
         'Contas a pagar estornado pelo usuário: ADMIN. Esse contas a pagar pertencia a PAPELARIA CENTRAL e era no valor de R$ 312,40 numero do lancamento: 8',
         DATE_SUB(CURDATE(), INTERVAL 7 DAY), '09:41:10'
) AS l WHERE NOT EXISTS (SELECT 1 FROM log_sistema);
