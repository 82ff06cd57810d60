-- The software vendor's support database, as far as the school's program reads it: the users a
-- support ticket can be assigned to. The program never creates or changes this table: this script
-- builds it for the tests and for the demo's private server.
CREATE TABLE IF NOT EXISTS `cadusuario` (
  `codusur` int(11) NOT NULL AUTO_INCREMENT,
  `login` varchar(50) DEFAULT NULL,
  `depto` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codusur`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
