-- Transcripts.

-- Transcript disciplines as printed; `tipo` is the group ("Base Nacional Comum", "Parte Diversificada",
-- "Profissionalizante"), `ordem` the position within it.
CREATE TABLE `caddisciplinahistorico` (
  `coddisciplinah` int(11) NOT NULL AUTO_INCREMENT,
  `disciplinah` varchar(30) DEFAULT NULL,
  `tipo` varchar(30) DEFAULT NULL,
  `ordem` int(11) DEFAULT NULL,
  PRIMARY KEY (`coddisciplinah`),
  KEY `ix_caddisciplinahistorico_nome` (`disciplinah`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One transcript line: one transcript discipline of one student in one slot (series and level),
-- school year and school.
CREATE TABLE `cadhistorico` (
  `codhistorico` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `anoletivo` int(11) DEFAULT NULL,
  `coddisciplinah` int(11) DEFAULT NULL,
  `codcolegio` int(11) DEFAULT NULL,
  `codprod` int(11) DEFAULT NULL,
  `seriehistorico` int(11) DEFAULT NULL,
  `grauhistorico` int(11) DEFAULT NULL,
  `codturma` int(11) DEFAULT NULL,
  `ch` int(11) DEFAULT NULL,
  `m1` decimal(6,2) DEFAULT NULL,
  `m2` decimal(6,2) DEFAULT NULL,
  `m3` decimal(6,2) DEFAULT NULL,
  `m4` decimal(6,2) DEFAULT NULL,
  `resultadofinal` decimal(6,2) DEFAULT NULL,
  `resultadofinalletra` varchar(5) DEFAULT NULL,
  `frequencia` int(11) DEFAULT NULL,
  `situacao` varchar(20) DEFAULT NULL,
  `obs` longtext DEFAULT NULL,
  `obs2` longtext DEFAULT NULL,
  PRIMARY KEY (`codhistorico`),
  KEY `ix_cadhistorico_aluno` (`codcli`, `anoletivo`),
  KEY `ix_cadhistorico_disciplina` (`coddisciplinah`),
  KEY `ix_cadhistorico_turma` (`codturma`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Schools where transcript years were studied, the school itself among them
-- (its code is cadparametos.codcolegio).
CREATE TABLE `cadcolegio` (
  `codcolegio` int(11) NOT NULL AUTO_INCREMENT,
  `colegio` varchar(80) DEFAULT NULL,
  `endereco` varchar(80) DEFAULT NULL,
  `complemento` varchar(80) DEFAULT NULL,
  `bairro` varchar(40) DEFAULT NULL,
  `cidade` varchar(30) DEFAULT NULL,
  `uf` varchar(2) DEFAULT NULL,
  `cep` varchar(10) DEFAULT NULL,
  `cnpj` varchar(20) DEFAULT NULL,
  `diretor` varchar(80) DEFAULT NULL,
  `secretario` varchar(80) DEFAULT NULL,
  `tel1` varchar(14) DEFAULT NULL,
  `tel2` varchar(14) DEFAULT NULL,
  `fax` varchar(14) DEFAULT NULL,
  `email` varchar(50) DEFAULT NULL,
  `usuario` varchar(20) DEFAULT NULL,
  `codusuario` int(11) DEFAULT NULL,
  `dtcadastro` date DEFAULT NULL,
  PRIMARY KEY (`codcolegio`),
  KEY `ix_cadcolegio_colegio` (`colegio`),
  KEY `ix_cadcolegio_cnpj` (`cnpj`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Result of one transcript slot (series and level) of a student: the result word and the
-- slot's workload. Exactly one row per student and slot: the transcript window seeds the twelve
-- with one insert that skips the existing ones. On an older database holding several rows of one
-- slot, the upkeep keeps the lowest `codhistaux` (the one the window always read) before adding
-- the unique key.
-- keep lowest
CREATE TABLE `cadhistoricoaux` (
  `codhistaux` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `seriehistorico` int(1) DEFAULT NULL,
  `grauhistorico` int(1) DEFAULT NULL,
  `status` varchar(20) DEFAULT NULL,
  `periodoletivo` varchar(4) DEFAULT NULL,
  `cargahoraria` int(5) DEFAULT 0,
  PRIMARY KEY (`codhistaux`),
  KEY `codcli` (`codcli`),
  KEY `serie` (`seriehistorico`),
  KEY `grau` (`grauhistorico`),
  UNIQUE KEY `ux_cadhistoricoaux_slot` (`codcli`, `seriehistorico`, `grauhistorico`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A discipline a student owes from one slot (partial progression), with the grade obtained.
CREATE TABLE `caddependencia` (
  `coddependencia` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `seriehistorico` int(11) DEFAULT NULL,
  `grauhistorico` int(11) DEFAULT NULL,
  `coddisciplinah` int(11) DEFAULT NULL,
  `nota` decimal(6,2) DEFAULT NULL,
  `codhistorico` int(11) DEFAULT 0,
  `anoletivo` int(11) DEFAULT NULL,
  `codcolegio` int(11) DEFAULT NULL,
  PRIMARY KEY (`coddependencia`),
  KEY `ix_caddependencia_slot` (`codcli`, `grauhistorico`, `seriehistorico`),
  KEY `ix_caddependencia_disciplina` (`coddisciplinah`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
