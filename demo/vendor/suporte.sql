-- The software vendor's support database, as far as the school's program reads it: the users a
-- support ticket can be assigned to. The program never creates or changes this table: this script
-- builds it for the tests and for the demo's private server.
CREATE TABLE IF NOT EXISTS `cadusuario` (
  `codusur` int(11) NOT NULL AUTO_INCREMENT,
  `login` varchar(50) DEFAULT NULL,
  `depto` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codusur`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The demo's support desk.
INSERT INTO `cadusuario` (`codusur`, `login`, `depto`)
SELECT * FROM (
  SELECT 3 AS codusur, 'BRUNO' AS login, 'DESENVOLVIMENTO' AS depto
  UNION ALL SELECT 7, 'ANA', 'SUPORTE'
  UNION ALL SELECT 9, 'CARLOS', 'SUPORTE'
  UNION ALL SELECT 12, 'DENISE', 'IMPLANTACAO'
) AS u WHERE NOT EXISTS (SELECT 1 FROM `cadusuario`);
