-- School library: the books, their loans and the books of each loan.

-- One row per physical book. `status`: L available, E on loan, D damaged, P lost, V sold. The
-- columns of the last loan and of the last return are written by the loans.
CREATE TABLE `cadlivro` (
  `codlivro` int(11) NOT NULL AUTO_INCREMENT,
  `livro` varchar(80) DEFAULT NULL,
  `autor` varchar(50) DEFAULT NULL,
  `editora` varchar(50) DEFAULT NULL,
  `secao` varchar(35) DEFAULT NULL,
  `tipo` varchar(30) DEFAULT NULL,
  `codbarras` varchar(20) DEFAULT NULL,
  `codisbn` varchar(30) DEFAULT NULL,
  `PalavraChave` varchar(100) DEFAULT NULL,
  `codfornec` int(11) DEFAULT 0,
  `dtcompra` date DEFAULT NULL,
  `vlcompra` decimal(15,2) DEFAULT NULL,
  `status` char(1) DEFAULT 'L',
  `dtcadastro` date DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `usuario` varchar(30) DEFAULT NULL,
  `dtultemprestimo` date DEFAULT NULL,
  `horaultemprestimo` time DEFAULT NULL,
  `usuarioultemprestimo` varchar(30) DEFAULT NULL,
  `codalunoultemprestimo` int(11) DEFAULT NULL,
  `alunoultemprestimo` varchar(50) DEFAULT NULL,
  `numultemprestimo` int(11) DEFAULT NULL,
  `horadevolucao` time DEFAULT NULL,
  `codusurdevolucao` int(11) DEFAULT NULL,
  `usuariodevolucao` varchar(30) DEFAULT NULL,
  PRIMARY KEY (`codlivro`),
  KEY `ix_cadlivro_livro` (`livro`),
  KEY `ix_cadlivro_status` (`status`, `livro`),
  KEY `ix_cadlivro_autor` (`autor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Loan header. A loan in progress (created at "Novo", not yet saved) has no `horaemprestimo`; a loan
-- is open while `dtdevolucao` is null.
CREATE TABLE `emprestimo` (
  `codemprestimo` int(11) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT 0,
  `CodFunc` int(11) DEFAULT 0,
  `dtemprestimo` date DEFAULT NULL,
  `dtprevdevolucao` date DEFAULT NULL,
  `dtdevolucao` date DEFAULT NULL,
  `qtlivros` int(11) DEFAULT 0,
  `codusur` int(11) DEFAULT NULL,
  `usuario` varchar(40) DEFAULT NULL,
  `horaemprestimo` time DEFAULT NULL,
  `horadevolucao` time DEFAULT NULL,
  `codusurdevolucao` int(11) DEFAULT NULL,
  `usuariodevolucao` varchar(40) DEFAULT NULL,
  PRIMARY KEY (`codemprestimo`),
  KEY `ix_emprestimo_dtdevolucao` (`dtdevolucao`, `dtprevdevolucao`),
  KEY `ix_emprestimo_codcli` (`codcli`),
  KEY `ix_emprestimo_codfunc` (`CodFunc`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The books of a loan; a loan holds a book once.
CREATE TABLE `emprestimolivros` (
  `codemprestimo` int(11) NOT NULL,
  `codlivro` int(11) NOT NULL,
  `codcli` int(11) DEFAULT 0,
  `dtprevdevolucao` date DEFAULT NULL,
  `dtemprestimo` date DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `usuario` varchar(40) DEFAULT NULL,
  `dtdevolucao` date DEFAULT NULL,
  `horadevolucao` time DEFAULT NULL,
  `codusurdevolucao` int(11) DEFAULT NULL,
  `usuariodevolucao` varchar(40) DEFAULT NULL,
  PRIMARY KEY (`codemprestimo`, `codlivro`),
  KEY `ix_emprestimolivros_codlivro` (`codlivro`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
