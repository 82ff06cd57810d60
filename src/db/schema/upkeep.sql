-- Columns and indexes that every connection makes sure of in tables owned elsewhere.
-- Each block only extends a table that exists (its owner's file defines it whole), so an
-- older installation is brought up before that owner's definitions are in the program.
-- A neighbour column listed before a new one places the new one after it.
-- Payroll amounts are money: decimal(15,2) with default 0 (counts of hours and absences too).
-- No comment may follow a definition on the same line: the upkeep reads these files.

-- Grade rows are read by class, by school year and by enrolment.
-- extend
CREATE TABLE `notas` (
  KEY `ix_notas_codturma` (`codturma`),
  KEY `ix_notas_codperiodo` (`codperiodo`),
  KEY `ix_notas_codmatricula` (`codmatricula`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Formative itinerary of a class discipline.
-- extend
CREATE TABLE `disciplinas` (
  `ItFormativo` char(2) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Payslip amounts, the creating user and the cash closing of a payment.
-- extend
CREATE TABLE `contaspagar` (
  `olerite` char(1) DEFAULT NULL,
  `VlComissao` decimal(15,2) DEFAULT 0,
  `VlHrExtra` decimal(15,2) DEFAULT 0,
  `QtHrExtra` decimal(15,2) DEFAULT 0,
  `Premio` decimal(15,2) DEFAULT 0,
  `SalFamilia` decimal(15,2) DEFAULT 0,
  `SalBase` decimal(15,2) DEFAULT 0,
  `valesandalia` decimal(15,2) DEFAULT 0,
  `carvelon` decimal(15,2) DEFAULT 0,
  `gas` decimal(15,2) DEFAULT 0,
  `adiantsalario` decimal(15,2) DEFAULT 0,
  `FGTS` decimal(15,2) DEFAULT 0,
  `Sindicato` decimal(15,2) DEFAULT 0,
  `Vales` decimal(15,2) DEFAULT 0,
  `Confederativa` decimal(15,2) DEFAULT 0,
  `INSS` decimal(15,2) DEFAULT 0,
  `VlFaltas` decimal(15,2) DEFAULT 0,
  `Faltas` decimal(15,2) DEFAULT 0,
  `Usuario` varchar(50) DEFAULT NULL,
  `codusuario` int(11) DEFAULT 0,
  `cxencerrado` date DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Agreed payment date, payer, check digit of the collection reference, cash closing.
-- extend
CREATE TABLE `contasreceber` (
  `dtagendamento` date DEFAULT NULL,
  `codpagador` int(11) DEFAULT 0,
  `NossoNumero` varchar(20) DEFAULT NULL,
  `DvNossoNumero` int(1) DEFAULT NULL,
  `cxencerrado` date DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The student's payer and the house numbers of the parents' and the guardian's addresses.
-- extend
CREATE TABLE `cadcliente` (
  `codpagador` int(11) DEFAULT 0,
  `enderecopai` varchar(50) DEFAULT NULL,
  `numeropai` varchar(10) DEFAULT NULL,
  `enderecomae` varchar(50) DEFAULT NULL,
  `numeromae` varchar(10) DEFAULT NULL,
  `resp_end` varchar(80) DEFAULT NULL,
  `resp_numero` varchar(10) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
