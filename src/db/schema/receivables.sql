-- Orders, products and receivable titles.

-- One receivable title: a booklet instalment ("3/12"), an enrolment fee or the billing row of a
-- sale ("0"), a plan instalment, an interest, cheque, card or ad-hoc title, a voucher settlement.
-- Open while dtquitacao is empty; in the open cash session while cxencerrado is empty.
-- money
CREATE TABLE `contasreceber` (
  `codrec` bigint(20) NOT NULL AUTO_INCREMENT,
  `numped` bigint(20) DEFAULT NULL,
  `NumPedOrig` bigint(20) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `codfunc` int(11) DEFAULT NULL,
  `codpagador` int(11) DEFAULT 0,
  `codmatricula` int(11) DEFAULT 0,
  `codfilial` int(11) DEFAULT NULL,
  `codconta` int(11) DEFAULT NULL,
  `parcela` varchar(50) DEFAULT NULL,
  `vltotal` decimal(15,2) DEFAULT NULL,
  `vlliq` decimal(15,2) DEFAULT NULL,
  `VlDescontado` decimal(15,2) DEFAULT NULL,
  `vldesc` decimal(15,2) DEFAULT NULL,
  `vlsubtotal` decimal(15,2) DEFAULT NULL,
  `txjuros` decimal(15,2) DEFAULT NULL,
  `txadministrativa` decimal(15,2) DEFAULT NULL,
  `VlComissao` decimal(15,2) DEFAULT NULL,
  `PERCCOMISS` decimal(15,4) DEFAULT NULL,
  `dtfaturamento` date DEFAULT NULL,
  `dtvencimento` date DEFAULT NULL,
  `dtquitacao` date DEFAULT NULL,
  `dtagendamento` date DEFAULT NULL,
  `cxencerrado` date DEFAULT NULL,
  `moeda` int(11) DEFAULT NULL,
  `moedaorig` varchar(50) DEFAULT NULL,
  `acertado` char(1) DEFAULT NULL,
  `codbanco` int(11) DEFAULT NULL,
  `codcaixa` int(11) DEFAULT NULL,
  `codusur` int(11) DEFAULT NULL,
  `nomeusur` varchar(50) DEFAULT NULL,
  `codusurbaixa` int(11) DEFAULT NULL,
  `historico` varchar(200) DEFAULT NULL,
  `lote` varchar(30) DEFAULT NULL,
  `numerodocumento` varchar(30) DEFAULT NULL,
  `NumCheque` varchar(15) DEFAULT NULL,
  `NumBanco` varchar(5) DEFAULT NULL,
  `autorizacao` varchar(50) DEFAULT NULL,
  `StatusCH` varchar(2) DEFAULT NULL,
  `NossoNumero` varchar(20) DEFAULT NULL,
  `DvNossoNumero` int(1) DEFAULT NULL,
  `colegio` char(1) DEFAULT NULL,
  `codsangria` int(11) DEFAULT 0,
  `CodUni` int(11) DEFAULT NULL,
  `avulso` char(1) DEFAULT 'N',
  `CodVendedor` int(11) DEFAULT NULL,
  PRIMARY KEY (`codrec`),
  KEY `ix_contasreceber_codcli` (`codcli`),
  KEY `ix_contasreceber_codfunc` (`codfunc`),
  KEY `ix_contasreceber_numped` (`numped`),
  KEY `ix_contasreceber_matricula` (`codmatricula`),
  KEY `ix_contasreceber_vencimento` (`dtvencimento`),
  KEY `ix_contasreceber_quitacao` (`dtquitacao`),
  KEY `ix_contasreceber_aberto` (`dtquitacao`, `dtvencimento`, `codrec`, `moeda`, `codcli`, `codusur`, `dtfaturamento`, `vlliq`),
  KEY `ix_contasreceber_moeda` (`moeda`, `dtquitacao`, `dtvencimento`),
  KEY `ix_contasreceber_agendado` (`dtquitacao`, `dtagendamento`),
  KEY `ix_contasreceber_cxencerrado` (`cxencerrado`),
  KEY `ix_contasreceber_coduni` (`CodUni`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The titles of a unified booklet; a title stands here at most once, with the same CodUni as its own.
-- money
CREATE TABLE `contasreceberaux` (
  `CodRec` bigint(20) NOT NULL,
  `CodUni` int(11) DEFAULT NULL,
  PRIMARY KEY (`CodRec`),
  KEY `ix_contasreceberaux_coduni` (`CodUni`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lock row that unifications take in turn, so two workstations never take the same CodUni.
-- money
CREATE TABLE `contasreceberauxnumero` (
  `chave` int(11) NOT NULL,
  PRIMARY KEY (`chave`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Audit trail of title corrections and booklet deletions; append-only, nothing reads it.
-- money
CREATE TABLE `log_sistema` (
  `codlog` bigint(20) NOT NULL AUTO_INCREMENT,
  `numped` bigint(20) DEFAULT 0,
  `log` text DEFAULT NULL,
  `data` date DEFAULT NULL,
  `hora` time DEFAULT NULL,
  PRIMARY KEY (`codlog`),
  KEY `ix_log_sistema_numped` (`numped`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows that hang on a receivable title; only ever deleted with it.
-- money
CREATE TABLE `pagtitulo` (
  `codpagtitulo` bigint(20) NOT NULL AUTO_INCREMENT,
  `codrec` bigint(20) DEFAULT NULL,
  PRIMARY KEY (`codpagtitulo`),
  KEY `ix_pagtitulo_codrec` (`codrec`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows that hang on a payable's payment (`codorig` is the payable's coddebito); deleted when the
-- payment is reversed.
-- money
CREATE TABLE `financeiroaux` (
  `codfinanceiroaux` bigint(20) NOT NULL AUTO_INCREMENT,
  `codorig` bigint(20) DEFAULT NULL,
  PRIMARY KEY (`codfinanceiroaux`),
  KEY `ix_financeiroaux_codorig` (`codorig`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One order: a counter sale, a tuition booklet, an enrolment fee or a staff sale.
-- Not billed while dtfatura is empty. The columns after `obsinterna` belong to a repair-order
-- record that no operation uses; full-row reads of the table still expect them.
-- money
CREATE TABLE `pedido` (
  `numped` bigint(20) NOT NULL AUTO_INCREMENT,
  `codcli` int(11) DEFAULT NULL,
  `dtpedido` date DEFAULT NULL,
  `dtfatura` date DEFAULT NULL,
  `faturado` char(1) DEFAULT NULL,
  `dtvenc` date DEFAULT NULL,
  `vltotal` decimal(15,2) DEFAULT NULL,
  `vldesconto` decimal(15,2) DEFAULT NULL,
  `vlliquido` decimal(15,2) DEFAULT NULL,
  `vlcomissao` decimal(15,2) DEFAULT NULL,
  `vlcusto` decimal(15,2) DEFAULT NULL,
  `codusur` varchar(5) DEFAULT NULL,
  `comanda` int(11) DEFAULT NULL,
  `codvend1` int(11) DEFAULT NULL,
  `codvend2` int(11) DEFAULT NULL,
  `codvend3` int(11) DEFAULT NULL,
  `codfuncdeb` int(11) DEFAULT NULL,
  `carnegerado` char(1) DEFAULT NULL,
  `numnota` varchar(20) DEFAULT NULL,
  `status` char(1) DEFAULT NULL,
  `obs1` text DEFAULT NULL,
  `obsinterna` text DEFAULT NULL,
  `tipoatendimento` char(1) DEFAULT NULL,
  `codmarca` int(11) DEFAULT NULL,
  `cadaparelho` int(11) DEFAULT NULL,
  `modelo` varchar(30) DEFAULT NULL,
  `numeroserie` varchar(20) DEFAULT NULL,
  `voltagem` varchar(5) DEFAULT NULL,
  `dtprevisao` date DEFAULT NULL,
  `defeito` text DEFAULT NULL,
  `acessorios` text DEFAULT NULL,
  `osgarantia` char(1) DEFAULT NULL,
  `esperapeca` char(1) DEFAULT NULL,
  `dtchegadapeca` date DEFAULT NULL,
  `dtchegadapecareal` date DEFAULT NULL,
  `dtcompraaparelho` date DEFAULT NULL,
  `codfornecgarantia` int(11) DEFAULT NULL,
  `nfpeca` int(11) DEFAULT NULL,
  `dtnfpeca` date DEFAULT NULL,
  `codrevenda` int(11) DEFAULT NULL,
  `nfcompra` int(11) DEFAULT NULL,
  `codfuncfechaos` int(11) DEFAULT NULL,
  `funcfechaos` varchar(100) DEFAULT NULL,
  `funcreabreos` varchar(100) DEFAULT NULL,
  `codfuncreabreos` int(11) DEFAULT NULL,
  `tecnico` int(11) DEFAULT NULL,
  `dtconclusaoos` date DEFAULT NULL,
  `horaconclusaoos` varchar(20) DEFAULT NULL,
  `protocologarantia` int(11) DEFAULT NULL,
  `dtprotocologarantia` date DEFAULT NULL,
  PRIMARY KEY (`numped`),
  KEY `ix_pedido_codcli` (`codcli`),
  KEY `ix_pedido_dtfatura` (`dtfatura`),
  KEY `ix_pedido_dtpedido` (`dtpedido`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Order lines, addressed by order and product (and seller). Unit prices keep four decimals
-- (a negotiated 0.333); the computed values are truncated to cents. `iditem` is a surrogate key
-- that no operation addresses items by; it is declared with the column so that an older table
-- gains it, numbered, in one step.
-- money
CREATE TABLE `pedidoitens` (
  `iditem` bigint(20) NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `numped` bigint(20) DEFAULT NULL,
  `numitem` int(11) DEFAULT NULL,
  `codprod` int(11) DEFAULT NULL,
  `codcli` int(11) DEFAULT NULL,
  `codfunc` int(11) DEFAULT NULL,
  `codfuncdeb` int(11) DEFAULT NULL,
  `codcurso` int(11) DEFAULT NULL,
  `ptabela` decimal(15,4) DEFAULT NULL,
  `punit` decimal(15,4) DEFAULT NULL,
  `qt` decimal(15,3) DEFAULT NULL,
  `vldesc` decimal(15,4) DEFAULT NULL,
  `vlbruto` decimal(15,2) DEFAULT NULL,
  `vlliq` decimal(15,2) DEFAULT NULL,
  `vlcomissao` decimal(15,2) DEFAULT NULL,
  `pcusto` decimal(15,4) DEFAULT NULL,
  `vlcusto` varchar(50) DEFAULT NULL,
  `dtpedido` date DEFAULT NULL,
  `comanda` int(11) DEFAULT NULL,
  `comissaopaga` char(1) DEFAULT NULL,
  `dtpagcomissao` date DEFAULT NULL,
  KEY `ix_pedidoitens_numped` (`numped`, `codprod`),
  KEY `ix_pedidoitens_codprod` (`codprod`),
  KEY `ix_pedidoitens_codcli` (`codcli`),
  KEY `ix_pedidoitens_dtpedido` (`dtpedido`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Products and services: "N" service, "S" goods with stock, "C" course (the tuition product of a class series).
CREATE TABLE `cadprod` (
  `codprod` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(50) DEFAULT NULL,
  `revenda` char(1) DEFAULT NULL,
  `und` varchar(5) DEFAULT NULL,
  `coddepto` int(11) DEFAULT NULL,
  `codfornec` int(11) DEFAULT NULL,
  `codcurso` int(11) DEFAULT NULL,
  `turno` char(1) DEFAULT NULL,
  `grauhistorico` int(11) DEFAULT NULL,
  `seriehistorico` int(11) DEFAULT NULL,
  `punit` decimal(15,2) DEFAULT NULL,
  `pcompra` decimal(15,2) DEFAULT NULL,
  `pcusto` decimal(15,2) DEFAULT NULL,
  `percomis` decimal(15,4) DEFAULT NULL,
  `comissionado` char(1) DEFAULT NULL,
  `comissao` int(11) DEFAULT NULL,
  `percustoop` decimal(15,4) DEFAULT NULL,
  `perlucro` decimal(27,15) DEFAULT NULL,
  `vllucro` decimal(15,2) DEFAULT NULL,
  `iss` decimal(15,4) DEFAULT NULL,
  `qtestoque` int(11) DEFAULT NULL,
  `pmensalidade` decimal(15,2) DEFAULT NULL,
  `qtmensalidade` int(11) DEFAULT NULL,
  `dtcadastro` date DEFAULT NULL,
  `dtultcompra` date DEFAULT NULL,
  `dtultvenda` date DEFAULT NULL,
  `dtultcusto` date DEFAULT NULL,
  `usuariocusto` int(11) DEFAULT NULL,
  `loginusuariocusto` varchar(50) DEFAULT NULL,
  `lucrozero` decimal(15,2) DEFAULT NULL,
  `vlmenorpreco` decimal(15,2) DEFAULT NULL,
  `perclucromenorpreco` decimal(15,4) DEFAULT NULL,
  `perccredicms` decimal(15,4) DEFAULT NULL,
  `vlcredicms` decimal(15,2) DEFAULT NULL,
  `perccredpiscofins` decimal(15,4) DEFAULT NULL,
  `vlcredpiscofins` decimal(15,2) DEFAULT NULL,
  `percipi` decimal(15,4) DEFAULT NULL,
  `vlipi` decimal(15,2) DEFAULT NULL,
  `vlfrete` decimal(15,2) DEFAULT NULL,
  `percdebicms` decimal(15,4) DEFAULT NULL,
  `vldebicms` decimal(15,2) DEFAULT NULL,
  `percdebpiscofins` decimal(15,4) DEFAULT NULL,
  `vldebpiscofins` decimal(15,2) DEFAULT NULL,
  PRIMARY KEY (`codprod`),
  KEY `IDX_cadprod_Produto` (`descricao`),
  KEY `ix_cadprod_codcurso` (`codcurso`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Departments that group the products.
CREATE TABLE `caddepartamento` (
  `coddepto` int(11) NOT NULL AUTO_INCREMENT,
  `departamento` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`coddepto`),
  KEY `ix_caddepartamento_departamento` (`departamento`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
