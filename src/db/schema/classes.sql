-- School years, courses, classes and their disciplines, auxiliary disciplines, teacher assignments.

-- The school year; its code is the year itself (2025).
CREATE TABLE `cadperiodoletivo` (
  `codletivo` int(11) NOT NULL,
  `descricao` varchar(30) DEFAULT NULL,
  `inicio` date DEFAULT NULL,
  `fim` date DEFAULT NULL,
  `pktemp` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codletivo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Courses offered, with shift ("M", "V", "N") and places.
CREATE TABLE `cadcurso` (
  `codcurso` int(11) NOT NULL AUTO_INCREMENT,
  `curso` varchar(50) DEFAULT NULL,
  `turno` varchar(10) DEFAULT NULL,
  `vagas` int(11) DEFAULT NULL,
  PRIMARY KEY (`codcurso`),
  KEY `ix_cadcurso_curso` (`curso`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One class of one school year. `serie` is the course product (cadprod.codprod), `codconta` the
-- management account of its receipts.
CREATE TABLE `cadturmas` (
  `codturmas` int(11) NOT NULL AUTO_INCREMENT,
  `turma` varchar(40) DEFAULT NULL,
  `turno` varchar(15) DEFAULT NULL,
  `serie` int(11) DEFAULT NULL,
  `codperiodoletivo` int(11) DEFAULT NULL,
  `codconta` int(11) DEFAULT NULL,
  `codusuario` int(11) DEFAULT NULL,
  `usuario` varchar(30) DEFAULT NULL,
  `peso2` char(1) DEFAULT 'N',
  `seriehistorico` int(11) DEFAULT NULL,
  `grauhistorico` int(11) DEFAULT NULL,
  `QtNotas` int(11) DEFAULT NULL,
  `Colegio` char(1) DEFAULT NULL,
  `cargaHoraria` int(11) DEFAULT NULL,
  `pktemp` varchar(15) DEFAULT NULL,
  PRIMARY KEY (`codturmas`),
  KEY `ix_cadturmas_ano` (`codperiodoletivo`, `turma`),
  KEY `ix_cadturmas_serie` (`serie`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The disciplines of a class; one row per class and discipline. `ItFormativo` is the formative
-- itinerary tag ("LT", "CE", "CN", "CH", "PV") or null.
CREATE TABLE `disciplinas` (
  `codturma` int(11) NOT NULL,
  `coddisciplina` int(11) NOT NULL,
  `turno` varchar(15) DEFAULT NULL,
  `ItFormativo` char(2) DEFAULT NULL,
  PRIMARY KEY (`codturma`, `coddisciplina`),
  KEY `ix_disciplinas_disciplina` (`coddisciplina`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Notes of an auxiliary discipline for one main grade row (notas.codnota).
CREATE TABLE `notasaux` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `codNota` int(11) DEFAULT 0,
  `codcli` int(11) DEFAULT 0,
  `CodTurma` int(11) DEFAULT 0,
  `periodo` int(11) DEFAULT 0,
  `n1b1` decimal(6,2) DEFAULT 0,
  `n2b1` decimal(6,2) DEFAULT 0,
  `n3b1` decimal(6,2) DEFAULT 0,
  `n1b2` decimal(6,2) DEFAULT 0,
  `n2b2` decimal(6,2) DEFAULT 0,
  `n3b2` decimal(6,2) DEFAULT 0,
  `n1b3` decimal(6,2) DEFAULT 0,
  `n2b3` decimal(6,2) DEFAULT 0,
  `n3b3` decimal(6,2) DEFAULT 0,
  `n1b4` decimal(6,2) DEFAULT 0,
  `n2b4` decimal(6,2) DEFAULT 0,
  `n3b4` decimal(6,2) DEFAULT 0,
  `coddisciplina` int(11) DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_notasaux_nota` (`codNota`),
  KEY `ix_notasaux_aluno` (`codcli`, `CodTurma`, `periodo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Auxiliary disciplines (at most two) of a main discipline in a class.
CREATE TABLE `notasauxconexao` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `CodDisciplina` int(11) DEFAULT 0,
  `CodTurma` int(11) DEFAULT 0,
  `CodAux` int(11) DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `ix_notasauxconexao_turma` (`CodTurma`, `CodDisciplina`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The school's disciplines; `coddisciplinah` is the transcript discipline that receives the grades,
-- `ordemboletim` the position on report cards.
CREATE TABLE `caddisciplina` (
  `coddisciplina` int(11) NOT NULL AUTO_INCREMENT,
  `disciplina` varchar(30) DEFAULT NULL,
  `coddisciplinah` int(11) DEFAULT NULL,
  `ordemboletim` int(11) DEFAULT NULL,
  PRIMARY KEY (`coddisciplina`),
  KEY `ix_caddisciplina_nome` (`disciplina`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Which teacher (cadfunc) teaches which discipline in which class. The discipline column is spelled
-- `CodDisplina`.
CREATE TABLE `listadisciplina` (
  `CodDisplina` int(11) NOT NULL,
  `CodTurma` int(11) NOT NULL,
  `CodFunc` int(11) NOT NULL,
  PRIMARY KEY (`CodFunc`, `CodTurma`, `CodDisplina`),
  KEY `ix_listadisciplina_turma` (`CodTurma`, `CodDisplina`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Standard lesson slots of the school day; `cargahoraria` is the length in minutes.
CREATE TABLE `cadhorarios` (
  `codhorario` int(11) NOT NULL AUTO_INCREMENT,
  `horainicial` time DEFAULT NULL,
  `horafinal` time DEFAULT NULL,
  `cargahoraria` int(11) DEFAULT NULL,
  PRIMARY KEY (`codhorario`),
  KEY `ix_cadhorarios_inicio` (`horainicial`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Lessons of the timetables: one discipline with one teacher in one slot on one weekday
-- (`numdia` 1 Sunday .. 7 Saturday, `diasemana` its name) of one school year.
CREATE TABLE `aulas` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `codturma` int(11) DEFAULT NULL,
  `coddisciplina` int(11) DEFAULT NULL,
  `codfuncionario` int(11) DEFAULT NULL,
  `codhorario` int(11) DEFAULT NULL,
  `diasemana` varchar(20) DEFAULT NULL,
  `numdia` int(11) DEFAULT NULL,
  `anoletivo` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `ix_aulas_slot` (`anoletivo`, `codhorario`, `numdia`),
  KEY `ix_aulas_turma` (`codturma`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
