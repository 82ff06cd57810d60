-- Tables of the parents' application's cloud database, for tests and the demo only: the program
-- never runs DDL on that database. Rows carry no school apart from notas.cnpj.
CREATE TABLE IF NOT EXISTS `notas` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `fantasia` varchar(50) DEFAULT NULL,
  `cnpj` varchar(20) DEFAULT NULL,
  `imeiPai` varchar(100) DEFAULT NULL,
  `imeiMae` varchar(100) DEFAULT NULL,
  `imeiResponsavel` varchar(100) DEFAULT NULL,
  `codcli` varchar(11) DEFAULT NULL,
  `cliente` varchar(120) DEFAULT NULL,
  `disciplina` varchar(30) DEFAULT NULL,
  `m1` varchar(10) DEFAULT NULL,
  `m2` varchar(10) DEFAULT NULL,
  `m3` varchar(10) DEFAULT NULL,
  `m4` varchar(10) DEFAULT NULL,
  `media` varchar(10) DEFAULT NULL,
  `premio` varchar(30) DEFAULT NULL,
  `recuperacao` varchar(10) DEFAULT NULL,
  `situacao` varchar(20) DEFAULT NULL,
  `turma` varchar(40) DEFAULT NULL,
  `turno` varchar(15) DEFAULT NULL,
  `codperiodo` varchar(11) DEFAULT NULL,
  `DtDigBimestre1` date DEFAULT NULL,
  `DtDigBimestre2` date DEFAULT NULL,
  `DtDigBimestre3` date DEFAULT NULL,
  `DtDigBimestre4` date DEFAULT NULL,
  `DtDigResultadoFinal` date DEFAULT NULL,
  `DtLimDigPremio` date DEFAULT NULL,
  `ordemboletim` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_notas_cnpj` (`cnpj`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `cadcomunicado` (
  `codcomunicado` int(11) NOT NULL,
  `comunicado` varchar(500) DEFAULT NULL,
  `dtcomunicado` date DEFAULT NULL,
  `hrcomunicado` time DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `dtlido` date DEFAULT NULL,
  `hrlido` time DEFAULT NULL,
  `imeilido` varchar(100) DEFAULT NULL,
  `alterado` char(1) DEFAULT 'N',
  PRIMARY KEY (`codcomunicado`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
