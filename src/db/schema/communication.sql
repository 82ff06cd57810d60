-- School calendar and communication.

-- Holidays and commemorative dates, one year at a time. One date may carry several rows.
CREATE TABLE `calendario` (
  `codcalendario` int(11) NOT NULL AUTO_INCREMENT,
  `data` date DEFAULT NULL,
  `descricao` varchar(80) DEFAULT NULL,
  `feriado` char(1) DEFAULT NULL,
  `ano` int(11) DEFAULT NULL,
  PRIMARY KEY (`codcalendario`),
  KEY `ix_calendario_data` (`data`),
  KEY `ix_calendario_ano` (`ano`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per calendar year that a workstation set out to write. Its lock keeps two workstations
-- from writing the same year at once; whether a year is written is told by its rows in calendario.
CREATE TABLE `calendario_ano` (
  `ano` int(11) NOT NULL,
  `geradoem` datetime DEFAULT NULL,
  PRIMARY KEY (`ano`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Messages left by the office for a student, shown at the student's check-ins: "A" active, "E" ended
-- (shown `repeticao` times, or closed in the message window). Rows are never deleted.
CREATE TABLE `cadmensagens` (
  `codmensagem` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `mensagem` text DEFAULT NULL,
  `datamensagem` date DEFAULT NULL,
  `codusuario` int(11) DEFAULT NULL,
  `usuario` varchar(20) DEFAULT NULL,
  `status` char(1) DEFAULT 'A',
  `repeticao` int(11) DEFAULT 1,
  `repeticaoefetuada` int(11) DEFAULT 0,
  PRIMARY KEY (`codmensagem`),
  KEY `ix_cadmensagens_codcli` (`codcli`, `status`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Appointments booked with a student's family: "A" open, "C" confirmed, "D" discarded.
CREATE TABLE `cadagenda` (
  `codagenda` int(11) NOT NULL AUTO_INCREMENT,
  `servico` varchar(1000) DEFAULT NULL,
  `dtagendamento` date DEFAULT NULL,
  `dtservico` date DEFAULT NULL,
  `hrservico` time DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `status` char(1) DEFAULT 'A',
  `dtrealizacao` date DEFAULT NULL,
  `hrrealizacao` time DEFAULT NULL,
  PRIMARY KEY (`codagenda`),
  KEY `ix_cadagenda_dtservico` (`dtservico`, `hrservico`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Support tickets opened with the software vendor; the assignee is a user of the vendor's database.
CREATE TABLE `cadchamados` (
  `CodChamado` bigint(20) NOT NULL AUTO_INCREMENT,
  `DtChamado` date DEFAULT NULL,
  `HrChamado` time DEFAULT NULL,
  `Assunto` varchar(80) DEFAULT NULL,
  `Tipo` int(11) DEFAULT NULL,
  `DtPrevisao` date DEFAULT NULL,
  `DtEncerrado` date DEFAULT NULL,
  `HrEncerrado` time DEFAULT NULL,
  `CNPJ` varchar(20) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `Complemento` text DEFAULT NULL,
  `solucao` text DEFAULT NULL,
  `codresponsavel` int(11) DEFAULT NULL,
  PRIMARY KEY (`CodChamado`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Follow-up entries of a ticket.
CREATE TABLE `chamadositens` (
  `CodItem` bigint(20) NOT NULL AUTO_INCREMENT,
  `CodChamado` bigint(20) DEFAULT NULL,
  `Data` date DEFAULT NULL,
  `Hora` time DEFAULT NULL,
  `Dizeres` text DEFAULT NULL,
  PRIMARY KEY (`CodItem`),
  KEY `ix_chamadositens_chamado` (`CodChamado`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Ticket types; `Dias` is the time from choosing the type to the expected date. Type 1 is the type
-- of every new ticket and comes with the table.
CREATE TABLE `tipochamados` (
  `CodTipo` int(11) NOT NULL AUTO_INCREMENT,
  `Descricao` varchar(11) DEFAULT NULL,
  `Dias` int(11) DEFAULT NULL,
  PRIMARY KEY (`CodTipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Logins of the school's web site. Parents' rows are named by cadcliente.CodLoginPai/CodLoginMae.
-- `senha` stays readable: the site's access file carries it as the site expects it.
CREATE TABLE `cadloginsite` (
  `codusur` int(11) NOT NULL AUTO_INCREMENT,
  `login` varchar(50) DEFAULT NULL,
  `senha` varchar(50) DEFAULT NULL,
  `email` varchar(100) DEFAULT NULL,
  `status` char(1) DEFAULT 'S',
  PRIMARY KEY (`codusur`),
  KEY `ix_cadloginsite_login` (`login`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
