-- Demo verses for the bible reader: a few passages of João Ferreira de Almeida's translation
-- (public domain). A school that has the whole text loads it into `biblia` itself; these rows
-- are added only where the chapter has no verse yet.

INSERT INTO biblia (TESTAMENTO_ID, Testamento, livro_id, LIVRO, CAPITULO, VERSICULO, TEXTO)
SELECT * FROM (
  SELECT 1 AS t, 'Velho Testamento' AS tn, 1 AS l, 'Gênesis' AS ln, 1 AS c, 1 AS v, 'No princípio criou Deus os céus e a terra.' AS x
  UNION ALL SELECT 1, 'Velho Testamento', 1, 'Gênesis', 1, 2, 'E a terra era sem forma e vazia; e havia trevas sobre a face do abismo; e o Espírito de Deus se movia sobre a face das águas.'
  UNION ALL SELECT 1, 'Velho Testamento', 1, 'Gênesis', 1, 3, 'E disse Deus: Haja luz; e houve luz.'
  UNION ALL SELECT 1, 'Velho Testamento', 1, 'Gênesis', 1, 4, 'E viu Deus que era boa a luz; e fez Deus separação entre a luz e as trevas.'
  UNION ALL SELECT 1, 'Velho Testamento', 1, 'Gênesis', 1, 5, 'E Deus chamou à luz Dia; e às trevas chamou Noite. E foi a tarde e a manhã, o dia primeiro.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 1, 'O Senhor é o meu pastor; nada me faltará.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 2, 'Deitar-me faz em verdes pastos, guia-me mansamente a águas tranquilas.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 3, 'Refrigera a minha alma; guia-me pelas veredas da justiça, por amor do seu nome.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 4, 'Ainda que eu andasse pelo vale da sombra da morte, não temeria mal algum, porque tu estás comigo; a tua vara e o teu cajado me consolam.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 5, 'Preparas uma mesa perante mim na presença dos meus inimigos, unges a minha cabeça com óleo, o meu cálice transborda.'
  UNION ALL SELECT 1, 'Velho Testamento', 19, 'Salmos', 23, 6, 'Certamente que a bondade e a misericórdia me seguirão todos os dias da minha vida; e habitarei na casa do Senhor por longos dias.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 1, 1, 'No princípio era o Verbo, e o Verbo estava com Deus, e o Verbo era Deus.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 1, 2, 'Ele estava no princípio com Deus.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 1, 3, 'Todas as coisas foram feitas por ele, e sem ele nada do que foi feito se fez.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 1, 4, 'Nele estava a vida, e a vida era a luz dos homens.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 1, 5, 'E a luz resplandece nas trevas, e as trevas não a compreenderam.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 3, 16, 'Porque Deus amou o mundo de tal maneira que deu o seu Filho unigênito, para que todo aquele que nele crê não pereça, mas tenha a vida eterna.'
  UNION ALL SELECT 2, 'Novo Testamento', 43, 'João', 3, 17, 'Porque Deus enviou o seu Filho ao mundo, não para que condenasse o mundo, mas para que o mundo fosse salvo por ele.'
) AS v WHERE NOT EXISTS (SELECT 1 FROM biblia b WHERE b.livro_id = v.l AND b.CAPITULO = v.c);
