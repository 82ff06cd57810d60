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
