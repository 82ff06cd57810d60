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

-- Payable titles: what the school owes a supplier, an employee or a student. Open while
-- dtpagamento is empty; the payroll amounts and the audit pair are added in upkeep.sql.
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
  PRIMARY KEY (`coddebito`),
  KEY `ix_contaspagar_codbanco` (`codbanco`),
  KEY `ix_contaspagar_vencimento` (`dtvencimento`),
  KEY `ix_contaspagar_pagamento` (`dtpagamento`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
