-- Payables, payroll and staff.

-- Management accounts; every money row carries one. `seriehistorico`/`grauhistorico` mark the
-- accounts created for the school years of the classes.
CREATE TABLE `cadcontagerencial` (
  `codconta` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(50) DEFAULT NULL,
  `codgrupoconta` int(11) DEFAULT NULL,
  `despesa` char(1) DEFAULT NULL,
  `seriehistorico` int(11) DEFAULT NULL,
  `grauhistorico` int(11) DEFAULT NULL,
  PRIMARY KEY (`codconta`),
  KEY `ix_cadcontagerencial_descricao` (`descricao`),
  KEY `ix_cadcontagerencial_serie` (`seriehistorico`, `grauhistorico`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Staff: one row per person who works for the school (teachers have `Professor` = 'S').
CREATE TABLE `cadfunc` (
  `codfunc` int(11) NOT NULL AUTO_INCREMENT,
  `nome` varchar(50) DEFAULT NULL,
  `apelido` varchar(40) DEFAULT NULL,
  `endereco` varchar(50) DEFAULT NULL,
  `bairro` varchar(30) DEFAULT NULL,
  `cidade` varchar(30) DEFAULT NULL,
  `Uf` char(2) DEFAULT NULL,
  `cep` varchar(11) DEFAULT NULL,
  `cpf` varchar(15) DEFAULT NULL,
  `identidade` varchar(30) DEFAULT NULL,
  `ctps` varchar(30) DEFAULT NULL,
  `pis` varchar(20) DEFAULT NULL,
  `titulo` varchar(30) DEFAULT NULL,
  `reservista` varchar(20) DEFAULT NULL,
  `sro` varchar(10) DEFAULT NULL,
  `dtnascimento` date DEFAULT NULL,
  `dtadmissao` date DEFAULT NULL,
  `dtdemissao` date DEFAULT NULL,
  `dtcadastro` date DEFAULT NULL,
  `sexo` char(1) DEFAULT NULL,
  `funcao` varchar(50) DEFAULT NULL,
  `tel1` varchar(20) DEFAULT NULL,
  `tel2` varchar(20) DEFAULT NULL,
  `tel3` varchar(20) DEFAULT NULL,
  `email` varchar(100) DEFAULT NULL,
  `ativo` char(1) DEFAULT 'S',
  `Professor` char(1) DEFAULT NULL,
  `comissaoespecial` decimal(9,4) DEFAULT 0,
  `especial` char(1) DEFAULT NULL,
  `recebecomissao` char(1) DEFAULT NULL,
  `tipovendedor` char(1) DEFAULT NULL,
  PRIMARY KEY (`codfunc`),
  KEY `ix_cadfunc_nome` (`nome`),
  KEY `ix_cadfunc_cpf` (`cpf`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Groups of management accounts.
CREATE TABLE `cadgrupoconta` (
  `codgrupoconta` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(20) DEFAULT NULL,
  PRIMARY KEY (`codgrupoconta`),
  KEY `ix_cadgrupoconta_descricao` (`descricao`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Suppliers: the creditors of most payables. Ids are stored with their punctuation.
CREATE TABLE `cadfornec` (
  `codfornec` bigint(20) NOT NULL AUTO_INCREMENT,
  `fornecedor` varchar(90) DEFAULT NULL,
  `fantasia` varchar(50) DEFAULT NULL,
  `cgc` varchar(19) DEFAULT NULL,
  `ie` varchar(50) DEFAULT NULL,
  `cpf` varchar(50) DEFAULT NULL,
  `endereco` varchar(60) DEFAULT NULL,
  `bairro` varchar(50) DEFAULT NULL,
  `cidade` varchar(30) DEFAULT NULL,
  `uf` varchar(2) DEFAULT NULL,
  `cep` varchar(11) DEFAULT NULL,
  `tel1` varchar(20) DEFAULT NULL,
  `tel2` varchar(20) DEFAULT NULL,
  `tel3` varchar(20) DEFAULT NULL,
  `contato` varchar(50) DEFAULT NULL,
  `telcontato` varchar(20) DEFAULT NULL,
  `prazoentrega` int(11) DEFAULT NULL,
  `dtulcompra` date DEFAULT NULL,
  `dtultrecebimento` date DEFAULT NULL,
  `ativo` char(1) DEFAULT NULL,
  `fornecgarantia` char(1) DEFAULT NULL,
  `diasgarantia` int(11) DEFAULT NULL,
  `diasentregapeca` int(11) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `diasdepagamentoverba` int(11) DEFAULT NULL,
  PRIMARY KEY (`codfornec`),
  KEY `ix_cadfornec_fornecedor` (`fornecedor`),
  KEY `ix_cadfornec_fantasia` (`fantasia`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Payable titles: open while `dtpagamento` is NULL. At most one creditor: `codfornec`, `codfunc`
-- or `codcli`. The payslip amounts, the second audit pair and `cxencerrado` are in upkeep.sql.
-- `ix_contaspagar_repair`: the payables reports look for paid titles without a paid amount before every
-- search; with the payment date in the index that look reads none of the open titles (which have no
-- paid amount either), however many there are.
-- money
CREATE TABLE `contaspagar` (
  `coddebito` bigint(20) NOT NULL AUTO_INCREMENT,
  `codfornec` bigint(20) DEFAULT NULL,
  `codfunc` int(11) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `codconta` int(11) DEFAULT NULL,
  `historico` varchar(500) DEFAULT NULL,
  `valor` decimal(15,2) DEFAULT NULL,
  `vljuros` decimal(15,2) DEFAULT 0,
  `vldesconto` decimal(15,2) DEFAULT 0,
  `vlpago` decimal(15,2) DEFAULT NULL,
  `dtlancamento` date DEFAULT NULL,
  `dtvencimento` date DEFAULT NULL,
  `dtpagamento` date DEFAULT NULL,
  `quitado` char(1) DEFAULT NULL,
  `moeda` varchar(15) DEFAULT NULL,
  `codbanco` int(11) DEFAULT NULL,
  `codcaixa` int(11) DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `nomeusur` varchar(50) DEFAULT NULL,
  `codusurbaixa` int(11) DEFAULT NULL,
  `tipo` char(1) DEFAULT NULL,
  `numnota` int(11) DEFAULT 0,
  `dtemissaonf` date DEFAULT NULL,
  `CodFilial` int(11) DEFAULT NULL,
  `VlInsalubridade` decimal(15,2) DEFAULT 0,
  `VlAdNoturno` decimal(15,2) DEFAULT 0,
  `valerefeicao` decimal(15,2) DEFAULT NULL,
  `valecombustivel` decimal(15,2) DEFAULT NULL,
  `feriasfunc` decimal(15,2) DEFAULT NULL,
  PRIMARY KEY (`coddebito`),
  KEY `ix_contaspagar_venc` (`dtpagamento`, `dtvencimento`),
  KEY `ix_contaspagar_lanc` (`dtpagamento`, `dtlancamento`),
  KEY `ix_contaspagar_codfornec` (`codfornec`),
  KEY `ix_contaspagar_codfunc` (`codfunc`),
  KEY `ix_contaspagar_codcli` (`codcli`),
  KEY `ix_contaspagar_codconta` (`codconta`),
  KEY `ix_contaspagar_codbanco` (`codbanco`),
  KEY `ix_contaspagar_repair` (`vlpago`, `dtpagamento`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Staff vouchers: money or shop goods an employee owes back. Open while `dtpagamento` is NULL
-- and `quitado` is not 'S'; settling sets both. Never deleted. The staff sales write them too.
-- money
CREATE TABLE `vale` (
  `codvale` bigint(20) NOT NULL AUTO_INCREMENT,
  `codfunc` int(11) DEFAULT NULL,
  `historico` varchar(1000) DEFAULT NULL,
  `dtvale` date DEFAULT NULL,
  `dtvenc` date DEFAULT NULL,
  `valor` decimal(15,2) DEFAULT NULL,
  `quitado` char(1) DEFAULT 'N',
  `dtpagamento` date DEFAULT NULL,
  `codconta` int(11) DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `nomeusur` varchar(50) DEFAULT NULL,
  `codusurbaixa` int(11) DEFAULT NULL,
  `nomeusurbaixa` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codvale`),
  KEY `ix_vale_codfunc` (`codfunc`),
  KEY `ix_vale_dtvenc` (`dtvenc`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
