-- School switches read like parameters, kept in the one parameters row beside the others.
-- 'S'/'N' flags with 'N' as default; TurmaCiencias is a class code (0: none).
-- No comment may follow a definition on the same line: the upkeep reads these files.

-- extend
CREATE TABLE `cadparametos` (
  `TurmaCiencias` int(11) DEFAULT 0,
  `DeclaracaoQuitacaoExterna` char(1) DEFAULT 'N',
  `DiplomaModeloAlternativo` char(1) DEFAULT 'N',
  `CarneMensagensAlternativas` char(1) DEFAULT 'N',
  `EstornaBordero` char(1) DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
