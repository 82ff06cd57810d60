-- Cash desk: payment means and cash accounts.
-- Money is decimal(15,2), percentages decimal(15,4).
-- No comment may follow a definition on the same line: the upkeep reads these files.

-- Payment means. tipo: 'D' cash, 'CN' booklet, 'CC' card, 'CH' cheque, 'PR' promissory note,
-- and the codes typed by hand ('BD', 'VB', 'DS').
CREATE TABLE `cadmoeda` (
  `codmoeda` int(11) NOT NULL AUTO_INCREMENT,
  `moeda` varchar(50) NOT NULL,
  `txadministrativa` decimal(15,4) DEFAULT 0,
  `prazo` int(11) DEFAULT NULL,
  `parcela` char(1) DEFAULT NULL,
  `saldoinicial` decimal(15,2) DEFAULT 0,
  `saldoatual` decimal(15,2) DEFAULT 0,
  `tipo` char(2) DEFAULT NULL,
  PRIMARY KEY (`codmoeda`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Cash accounts: bank accounts and cash desks (a user's codcaixa names one).
CREATE TABLE `cadbanco` (
  `codbanco` int(11) NOT NULL AUTO_INCREMENT,
  `banco` varchar(50) DEFAULT NULL,
  `agencia` varchar(20) DEFAULT NULL,
  `contacorrente` varchar(25) DEFAULT NULL,
  `numbanco` varchar(10) DEFAULT NULL,
  `numbancoCob` int(3) DEFAULT 0,
  PRIMARY KEY (`codbanco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The country's banks by their clearing number, looked up when a cheque is entered; read only,
-- filled when the database is created.
CREATE TABLE `bancos` (
  `codbanco` int(11) NOT NULL,
  `banco` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codbanco`),
  KEY `ix_bancos_banco` (`banco`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Journal of cash movements: one row per saved withdrawal (Tipo 'S', EntSai 'S') or supply
-- (Tipo 'A', EntSai 'E'), rewritten at every save and deleted with its entry.
-- money
CREATE TABLE `cadmovimento` (
  `codmovimento` int(11) NOT NULL AUTO_INCREMENT,
  `NumDoc` int(11) DEFAULT NULL,
  `CodSangria` int(11) DEFAULT NULL,
  `CodAbastecimento` int(11) DEFAULT NULL,
  `Historico` varchar(70) DEFAULT NULL,
  `CodFilial` int(11) DEFAULT NULL,
  `VlLiquido` decimal(15,2) DEFAULT 0.00,
  `CodMoeda` int(11) DEFAULT NULL,
  `DtOperacao` date DEFAULT NULL,
  `HrOperacao` time DEFAULT NULL,
  `CodUsur` int(11) DEFAULT NULL,
  `Usuario` varchar(20) DEFAULT NULL,
  `EntSai` char(1) DEFAULT NULL,
  `Tipo` char(1) DEFAULT NULL,
  PRIMARY KEY (`codmovimento`),
  KEY `ix_cadmovimento_sangria` (`CodSangria`),
  KEY `ix_cadmovimento_abastecimento` (`CodAbastecimento`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stock movements of billed order items (tipo 'SP'), one row per item per billing; kept when the
-- billing is reversed.
-- money
CREATE TABLE `extratoitens` (
  `codextrato` int(11) NOT NULL AUTO_INCREMENT,
  `codprod` int(11) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `qt` decimal(15,3) DEFAULT NULL,
  `numped` bigint(20) DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `usuario` varchar(50) DEFAULT NULL,
  `dtmov` date DEFAULT NULL,
  `hora` time DEFAULT NULL,
  `tipo` char(2) DEFAULT NULL,
  PRIMARY KEY (`codextrato`),
  KEY `ix_extratoitens_numped` (`numped`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Journal of closed cash days: one row per movement a closing took (tipo 'C' receipts and
-- supplies, 'D' withdrawals and payables), by the closing's dtlancamento. Codes a kind does not
-- fill stay 0. Read by day (the reprint); nothing looks a row up by its movement, so no other
-- index slows the closing's writes.
-- money
CREATE TABLE `extratocaixa` (
  `idextrato` bigint(20) NOT NULL AUTO_INCREMENT,
  `dtmov` date DEFAULT NULL,
  `historico` varchar(500) DEFAULT NULL,
  `valor` decimal(15,2) DEFAULT 0.00,
  `codusuario` int(11) DEFAULT 0,
  `usuario` varchar(50) DEFAULT NULL,
  `dtlancamento` date DEFAULT NULL,
  `hrlancamento` time DEFAULT NULL,
  `codbanco` int(11) DEFAULT 0,
  `tipo` char(1) DEFAULT NULL,
  `codmoeda` int(11) DEFAULT 0,
  `codrec` bigint(20) DEFAULT 0,
  `dtvencimento` date DEFAULT NULL,
  `parcela` bigint(20) DEFAULT 0,
  `numped` bigint(20) DEFAULT 0,
  `codfunc` int(11) DEFAULT 0,
  `codcli` int(11) DEFAULT 0,
  `codconta` int(11) DEFAULT 0,
  `codfilial` int(11) DEFAULT 0,
  `hrsangria` time DEFAULT NULL,
  `codsangria` int(11) DEFAULT 0,
  `hrabastecimento` time DEFAULT NULL,
  `CodAbastecimento` int(11) DEFAULT 0,
  `coddebito` bigint(20) DEFAULT 0,
  `codfornec` int(11) DEFAULT 0,
  PRIMARY KEY (`idextrato`),
  KEY `ix_extratocaixa_lancamento` (`dtlancamento`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Work rows of a plan being built: the instalments of an order's payment plan (tipo 1) or the
-- new payment means of a currency swap (tipo 2). A plan is the pair (numped, tipo); its rows are
-- deleted when it is converted into titles or abandoned. `forma` is the means' name, whole.
-- money
CREATE TABLE `cadformapag` (
  `codforma` int(11) NOT NULL AUTO_INCREMENT,
  `parcela` int(11) DEFAULT NULL,
  `dtvencimento` date DEFAULT NULL,
  `forma` varchar(50) DEFAULT NULL,
  `numped` bigint(20) DEFAULT NULL,
  `valor` decimal(15,2) DEFAULT 0.00,
  `tipo` int(11) DEFAULT NULL,
  `codmoeda` int(11) DEFAULT NULL,
  `txadministrativa` decimal(15,4) DEFAULT 0.0000,
  `documento` varchar(20) DEFAULT NULL,
  `autorizacao` varchar(20) DEFAULT NULL,
  `NumCheque` varchar(20) DEFAULT NULL,
  `NumBanco` int(11) DEFAULT NULL,
  `NossoNumero` varchar(30) DEFAULT NULL,
  PRIMARY KEY (`codforma`),
  KEY `ix_cadformapag_pedido` (`numped`, `tipo`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Customer credit left by a currency swap: what was handed over beyond the amount to pay.
-- money
CREATE TABLE `credcli` (
  `idcredcli` int(11) NOT NULL AUTO_INCREMENT,
  `NumPedOrig` bigint(20) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `valor` decimal(15,2) DEFAULT 0.00,
  `codusuario` int(11) DEFAULT NULL,
  `usuario` varchar(30) DEFAULT NULL,
  `dtlancamento` date DEFAULT NULL,
  `hrlancamento` time DEFAULT NULL,
  PRIMARY KEY (`idcredcli`),
  KEY `ix_credcli_codcli` (`codcli`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Carrier log of the titles a currency swap created.
-- money
CREATE TABLE `portador` (
  `idportador` int(11) NOT NULL AUTO_INCREMENT,
  `DtPorte` date DEFAULT NULL,
  `HrPorte` time DEFAULT NULL,
  `CodFunc` int(11) DEFAULT NULL,
  `Historico` varchar(200) DEFAULT NULL,
  `CodUsuario` int(11) DEFAULT NULL,
  `Usuario` varchar(30) DEFAULT NULL,
  `CodRec` bigint(20) DEFAULT NULL,
  PRIMARY KEY (`idportador`),
  KEY `ix_portador_codrec` (`CodRec`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
