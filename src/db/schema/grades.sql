-- Grades.

-- One grade row per student, discipline, class and school year (not enforced: older databases
-- may hold repeated rows). Note i of bimester k is n<i>b<k>; m1..m4 the bimester averages,
-- r1..r4 the bimester recoveries, recuperacao the final recovery, media the annual average.
-- situacao and premio hold the words of the grade rules, with or without accents.
-- ix_notas_pendencias holds every grade of a class discipline's rows of a year: a teacher's
-- pending grades (looked for at every login) are read from it without visiting the rows.
-- ix_notas_aluno_disciplina finds a student's row of a discipline and year of lowest code without
-- visiting the rows, and ix_notas_turma_aluno walks a class's rows of a year student by student: the
-- cloud push sends the school class by class, counting each class's rows in the index alone.
CREATE TABLE `notas` (
  `codnota` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `coddisciplina` int(11) DEFAULT NULL,
  `codturma` int(11) DEFAULT NULL,
  `codperiodo` int(11) DEFAULT NULL,
  `codmatricula` int(11) DEFAULT NULL,
  `aluno` varchar(80) DEFAULT NULL,
  `n1b1` decimal(6,2) DEFAULT NULL,
  `n2b1` decimal(6,2) DEFAULT NULL,
  `n3b1` decimal(6,2) DEFAULT NULL,
  `n1b2` decimal(6,2) DEFAULT NULL,
  `n2b2` decimal(6,2) DEFAULT NULL,
  `n3b2` decimal(6,2) DEFAULT NULL,
  `n1b3` decimal(6,2) DEFAULT NULL,
  `n2b3` decimal(6,2) DEFAULT NULL,
  `n3b3` decimal(6,2) DEFAULT NULL,
  `n1b4` decimal(6,2) DEFAULT NULL,
  `n2b4` decimal(6,2) DEFAULT NULL,
  `n3b4` decimal(6,2) DEFAULT NULL,
  `m1` decimal(6,2) DEFAULT NULL,
  `m2` decimal(6,2) DEFAULT NULL,
  `m3` decimal(6,2) DEFAULT NULL,
  `m4` decimal(6,2) DEFAULT NULL,
  `r1` decimal(6,2) DEFAULT 0,
  `r2` decimal(6,2) DEFAULT NULL,
  `r3` decimal(6,2) DEFAULT NULL,
  `r4` decimal(6,2) DEFAULT NULL,
  `recuperacao` decimal(6,2) DEFAULT NULL,
  `media` decimal(6,2) DEFAULT NULL,
  `f1` int(11) DEFAULT NULL,
  `f2` int(11) DEFAULT NULL,
  `f3` int(11) DEFAULT NULL,
  `f4` int(11) DEFAULT NULL,
  `f_recuperacao` int(11) DEFAULT NULL,
  `qtfaltas` int(11) DEFAULT NULL,
  `situacao` varchar(20) DEFAULT NULL,
  `SituacaoOrig` varchar(20) DEFAULT NULL,
  `premio` varchar(30) DEFAULT NULL,
  PRIMARY KEY (`codnota`),
  KEY `ix_notas_codturma` (`codturma`),
  KEY `ix_notas_codperiodo` (`codperiodo`),
  KEY `ix_notas_codmatricula` (`codmatricula`),
  KEY `ix_notas_codcli` (`codcli`, `codperiodo`),
  KEY `ix_notas_aluno_disciplina` (`codcli`, `codperiodo`, `coddisciplina`),
  KEY `ix_notas_turma_aluno` (`codturma`, `codperiodo`, `codcli`),
  KEY `ix_notas_pendencias` (`coddisciplina`, `codturma`, `codperiodo`, `codmatricula`, `codcli`, `n1b1`, `n2b1`, `n3b1`, `n1b2`, `n2b2`, `n3b2`, `n1b3`, `n2b3`, `n3b3`, `n1b4`, `n2b4`, `n3b4`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Concept grades of pre-school classes: one row per enrolment, one free text per bimester. `data` and
-- `bimestre` are read by the concept cards only.
CREATE TABLE `notasconceito` (
  `codmatricula` int(11) NOT NULL,
  `codcli` int(11) DEFAULT NULL,
  `codperiodo` int(11) DEFAULT NULL,
  `conceito1b` text DEFAULT NULL,
  `conceito2b` text DEFAULT NULL,
  `conceito3b` text DEFAULT NULL,
  `conceito4b` text DEFAULT NULL,
  `data` date DEFAULT NULL,
  `bimestre` int(11) DEFAULT NULL,
  PRIMARY KEY (`codmatricula`),
  KEY `ix_notasconceito_aluno` (`codcli`, `codperiodo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The older grade table: one row per assessment (one grade of a student in a discipline, class,
-- bimester and year). Nothing writes it any more; schools read their older years from it.
CREATE TABLE `cadnotas` (
  `codnota` bigint(20) NOT NULL AUTO_INCREMENT,
  `ano` int(11) DEFAULT NULL,
  `bimestre` int(11) DEFAULT NULL,
  `dtavaliacao` date DEFAULT NULL,
  `nota` decimal(6,2) DEFAULT NULL,
  `disciplina` int(11) DEFAULT NULL,
  `turma` int(11) DEFAULT NULL,
  `serie` int(11) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `professor` int(11) DEFAULT NULL,
  `codusuario` int(11) DEFAULT NULL,
  `usuario` varchar(50) DEFAULT NULL,
  `dtlancamento` date DEFAULT NULL,
  PRIMARY KEY (`codnota`),
  KEY `ix_cadnotas_aluno` (`codcli`, `ano`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Attendance: one row per student and school day, written by the check-in at the entrance ("FALTOU"
-- for the whole class at its first check-in of the day, "PRESENTE" with the arrival time hh:mm) and
-- changed in the attendance maintenance ("FALTA JUSTIFICADA" too). `dia` is the weekday's long name.
-- An older database may hold several rows of one student and day: before the key is added they
-- become one, a presence (its earliest time) before an excused absence before an absence.
-- merge repeats by: case upper(`tipo`) when 'PRESENTE' then 0 when 'FALTA JUSTIFICADA' then 1 when 'FALTOU' then 2 else 3 end, `hora` is null, `hora`
CREATE TABLE `frequencia` (
  `codcli` int(11) NOT NULL,
  `data` date NOT NULL,
  `dia` varchar(15) DEFAULT NULL,
  `hora` time DEFAULT NULL,
  `tipo` varchar(20) DEFAULT NULL,
  `codusuario` varchar(20) DEFAULT NULL,
  `usuario` varchar(20) DEFAULT NULL,
  PRIMARY KEY (`codcli`, `data`),
  KEY `ix_frequencia_data` (`data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
