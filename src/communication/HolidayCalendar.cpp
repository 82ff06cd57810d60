/*
 * Builds a year's calendar of holidays and commemorative dates and writes it once into the
 * `calendario` table. HolidayCalendarRows computes the rows in memory: days counted from Easter, a
 * short list of fixed national holidays, then every kDatedRows entry placed in the requested year.
 * generateHolidayCalendarOnce skips a year that already has rows. Otherwise it takes the year's
 * `calendario_ano` marker row inside a transaction, checks again, and inserts every row in one
 * statement. GenerateHolidayCalendar runs that attempt through db::RetryOnLockConflict, and its
 * result is true only when this call wrote the rows.
 */
#include "communication/HolidayCalendar.h"

#include "core/Clock.h"
#include "core/Dates.h"

#include <QStringList>

namespace tessaly::communication {

namespace {

// Short names keep each table entry on one line. A true flag is stored as 'S' and a false one as
// 'N' in the `feriado` column when the rows are written.
constexpr bool S = true;   // holiday
constexpr bool N = false;  // commemorative date

// One fixed-date entry: a month and day with its text and flag. HolidayCalendarRows turns it into
// a CalendarDay for whatever year it is asked for.
struct DatedRow {
    // Month times one hundred plus day, so 1225 is December 25 and 101 is January 1. It is split
    // back with / 100 and % 100.
    int mmdd;
    const char* text;  // UTF-8; stored in upper case
    // Written as S or N in the table, and passed through unchanged as the row's holiday flag.
    bool holiday;
};

// The dated rows in the order they are written (the order only decides `codcalendario`).
// Some texts keep a leading no-break space or a trailing blank: the stored rows have always had them.
// clang-format off
const DatedRow kDatedRows[] = {
    {101, "Dia Mundial da Paz", N},
    {102, "Dia da Abreugrafia", N},
    {105, "Criação da 1ª Tipografia no Brasil", N},
    {106, "Dia de Reis", N}, {106, "Dia da Gratidão", N},
    {107, "Dia da Liberdade de Cultos", N},
    {108, "Dia do Fotógrafo", N},
    {109, "Dia do Fico (1822)", N}, {109, "Dia do Astronauta", N},
    {114, "Dia do Enfermo", N},
    {115, "Dia Mundial do Compositor", N}, {115, "Dia dos Adultos", N},
    {120, "Dia do Museu de Arte Moderna do RJ", N}, {120, "Dia do Farmacêutico", N},
    {121, "Dia Mundial da Religião", N},
    {124, "Dia da Previdência Social", N}, {124, "Dia da Constituição (Votação)", N},
    {124, "Instituição do Casamento civil no Brasil ", N}, {124, "Dia Nacional dos Aposentados", N},
    {125, "Dia do Carteiro", N}, {125, "Fundação de São Paulo", N},
    {125, "Criação dos Correios e Telégrafos no Brasil ", N},
    {127, "Dia da Elevação do Brasil Vice-Reinado (1763)", N},
    {128, "Dia da Abertura dos Portos (1808)", N},
    {130, "Dia da Saudade", N}, {130, "Dia do Portuário", N}, {130, "Dia Nacional das Histórias em Quadrinhos", N},
    {130, "Dia da Não-Violência", N},
    {131, "Dia do lançamento do 1º Satélite • EUA (1958)", N}, {131, "Dia Mundial do Mágico", N},
    {201, "Dia do Publicitário", N},
    {202, "Dia do Agente Fiscal", N},
    {205, "Dia do Datiloscopista", N},
    {207, "Dia do Gráfico", N},
    {209, "Dia do Zelador", N},
    {210, "Dia do Atleta Profissional", N},
    {211, "Dia da Criação da Casa de Moeda", N}, {211, "Dia Mundial do Enfermo", N},
    {214, "Dia da Amizade", N},
    {216, "Dia do Repórter", N},
    {219, "Dia do Esportista", N},
    {221, "Dia da Conquista do Monte Castelo (1945)", N}, {221, "Data Festiva do Exército", N},
    {223, "Dia do Rotaryano", N},
    {224, "Promulgação da 1ª Constituição Republicana (1891)", N},
    {225, "Dia da criação do Ministério das Comunicações", N},
    {227, "Dia do Agente Fiscal da Receita Federal", N}, {227, "Dia Nacional do Livro Didático", N},
    {302, "Dia da Oração", N},
    {307, "Dia do Fuzileiros Navais", N},
    {308, "Dia Internacional da Mulher", N},
    {302, "Dia Nacional do Turismo", N},
    {303, "Dia do Meteorologista", N},
    {305, "Dia do Filatelista Brasileiro", N},
    {310, "Dia do Telefone", N}, {310, "Dia do Sogro", N},
    {312, "Dia do Bibliotecário", N},
    {314, "Dia do Vendedor de Livros", N}, {314, "Dia Nacional da Poesia", N}, {314, "Dia dos Animais", N},
    {315, "Dia da Escola", N}, {315, "Dia Mundial do Consumidor", N},
    {319, "Dia de São José", N}, {319, "Dia do Carpinteiro", N}, {319, "Dia do Marceneiro", N},
    {320, "Início do outono", N}, {320, "Dia do contador de Histórias", N},
    {321, "Dia Universal do Teatro", N}, {321, "Dia Internacional Contra a Discriminação Racial", N},
    {322, "Dia Mundial da Água", N},
    {323, "\u00A0Dia Mundial da Meteorologia", N},
    {326, "Dia do Cacau", N},
    {327, "Dia do Circo", N},
    {328, "Dia do Diagramador", N}, {328, "Dia do Revisor", N},
    {330, "Dia Mundial da Juventude", N},
    {331, "Dia da Integração Nacional", N}, {331, "Dia da Saúde e Nutrição", N},
    {331, "Aniversário do Golpe Militar - 1964", N},
    {401, "Dia da Mentira", N}, {401, "Dia da Abolição da Escravidão dos Índios", N},
    {402, "Dia do Propagandista", N}, {402, "Dia Internacional do Livro Infantil", N},
    {403, "Dia Nacional do Parkinsoniano", N},
    {407, "Dia do Corretor", N}, {407, "Dia do Jornalismo", N}, {407, "Dia do Médico Legista", N},
    {407, "Dia Mundial da Saúde", N},
    {408, "Dia da Natação", N}, {408, "Dia do Correio", N}, {408, "Dia Mundial do Combate ao Câncer", N},
    {409, "Dia Nacional do Aço", N},
    {410, "\u00A0Dia da Engenharia", N},
    {412, "Dia do Obstetra", N},
    {413, "Dia do Office-Boy", N}, {413, "Dia dos Jovens", N}, {413, "Dia do Hino Nacional", N},
    {414, "Dia Pan-Americano", N},
    {415, "Dia da Conservação do Solo", N}, {415, "Dia Mundial do Desenhista", N},
    {415, "Dia do Desarmamento Infantil", N},
    {416, "Dia da Voz", N},
    {418, "Dia Nacional do Livro Infantil", N}, {418, "Dia de Monteiro Lobato", N},
    {419, "Dia do Índio", N}, {419, "Dia do Exército Brasileiro", N},
    {420, "Dia do Diplomata", N}, {420, "Dia do Disco", N},
    {421, "Dia de Tiradentes", S}, {421, "Dia da Latinidade", N}, {421, "Dia do Metalúrgico", N},
    {421, "Dia do Policial Civil", N}, {421, "Dia do Policial Militar", N},
    {422, "Descobrimento do Brasil", N}, {422, "Dia da Força Aérea Brasileira", N},
    {422, "Dia da Comunidade luso-brasileira", N}, {422, " Dia do Planeta Terra", N},
    {423, "Dia Mundial do Escoteiro", N}, {423, "Dia Mundial do Livro e do Direito do Autor", N},
    {423, "Dia Nacional da Educação de Surdos", N}, {423, "Dia de São Jorge", N},
    {424, "Dia do Agente de Viagem", N}, {424, "Dia Internacional do Jovem Trabalhador", N},
    {425, "Dia do Contabilista", N},
    {426, "Dia do Goleiro", N}, {426, "Dia da 1ª Missa no Brasil", N},
    {427, "Dia da Empregada Doméstica", N}, {427, "Dia do Sacerdote", N},
    {428, "Dia da Educação", N}, {428, "Dia da Sogra", N},
    {430, "Dia do Ferroviário", N}, {430, "Dia Nacional da Mulher", N},
    {501, "Dia Mundial do Trabalho", S},
    {502, "Dia Nacional do Ex-combatente", N}, {502, "Dia do Taquígrafo", N},
    {503, "Dia do Sertanejo", N},
    {505, "Dia do Marechal Rondon", N}, {505, "Dia da Comunidade", N}, {505, "Dia Nacional do Expedicionário", N},
    {505, "Dia do Artista Pintor", N}, {505, "Dia de Santo Hilário", N},
    {506, "Dia do Cartógrafo", N},
    {507, "Dia do Oftalmologista", N}, {507, "Dia do Silêncio", N},
    {508, "Dia da Vitória", N}, {508, "Dia do Profissional Marketing", N}, {508, "Dia do Artista Plástico", N},
    {508, "Internacional da Cruz Vermelha", N},
    {509, "Dia da Europa", N},
    {510, "Dia da Cavalaria", N}, {510, "Dia do Campo", N},
    {511, "Integração do Telégrafo no Brasil", N},
    {512, "Dia Mundial do Enfermeiro", N},
    {513, "Abolição da Escravatura", N}, {513, "Dia da Fraternidade Brasileira", N}, {513, "Dia do Automóvel", N},
    {514, "Dia Continental do Seguro", N},
    {515, "Dia do Assistente Social", N}, {515, "Dia do Gerente Bancário", N},
    {516, "Dia do Gari", N},
    {517, "Dia Internacional da Comunicação e das Telecomunicações", N},
    {325, "Dia da Constituição Política do Brasil", N},
    {518, "Dia dos Vidreiros", N}, {518, "Dia Internacional dos Museus", N},
    {519, "Dia dos Acadêmicos do Direito", N},
    {520, "Dia de São Bernardino de Sena", N}, {520, "Dia do Comissário de Menores", N},
    {521, "Dia da Língua Nacional", N},
    {522, "Dia do Apicultor", N},
    {523, "Dia da Juventude Constitucionalista", N},
    {524, "Dia da Infantaria", N}, {524, "Dia do Datilógrafo", N}, {524, "Dia do Detento", N},
    {524, "Dia do Telegrafista", N}, {524, "Dia do Vestibulando", N},
    {525, "Dia da Indústria", N}, {525, "Dia do Massagista", N}, {525, "Dia do Trabalhador Rural", N},
    {525, "Dia do Vigilante", N},
    {527, "\u00A0Dia do Profissional Liberal", N},
    {529, "Dia do Estatístico", N},
    {530, "Dia do Geógrafo", N}, {530, "Dia das Bandeira", N},
    {531, "Dia do Comissário de Bordo", N}, {531, "Dia Mundial das Comunicações Sociais", N},
    {531, "Dia da Visitação de Nossa Senhora", N},
    {601, "Semana Mundial do Meio Ambiente", N}, {601, "Dia de São Justino", N},
    {601, "Primeira transmissão de TV no Brasil", N}, {601, "Dia da Imprensa", N},
    {603, "Dia Mundial do Administrador de Pessoal", N}, {603, "Pentecostes", N},
    {605, "Dia da Ecologia", N}, {605, "Dia Mundial do Meio Ambiente", N},
    {607, "Dia da Liberdade de Imprensa", N},
    {608, "Dia do Citricultor", N},
    {609, "Dia do Porteiro", N}, {609, "Dia do Tenista", N}, {609, "Dia da Imunização", N},
    {609, "Dia de José de Anchieta", N},
    {610, "Dia da Artilharia", N}, {610, "Dia da Língua Portuguesa", N}, {610, "Dia da Raça", N},
    {611, "Dia da Marinha Brasileira", N}, {611, "Dia do Educador Sanitário", N},
    {612, "Dia do Correio Aéreo Nacional", N}, {612, "Dia dos Namorados", N},
    {613, "Dia de Santo Antônio", N}, {613, "Dia do Turista", N},
    {614, "Dia do Solista", N}, {614, "Dia de São Eliseu", N},
    {617, "Dia do Funcionário Público Aposentado", N},
    {618, "Imigração Japonesa", N}, {618, "Dia do Químico", N},
    {620, "Dia do Revendedor", N},
    {621, "Dia da Mídia", N}, {621, "Dia do Imigrante", N}, {621, "Dia Universal Olímpico", N},
    {621, "Início do inverno", N},
    {624, "Dia das Empresas Gráficas", N}, {624, "Dia de São João", N}, {624, "Dia Internacional do Leite", N},
    {626, "Dia do Metrologista", N},
    {627, "Dia Nacional do Progresso", N},
    {628, "Dia da Renovação Espiritual", N},
    {629, "Dia de São Pedro e São Paulo", N}, {629, "Dia do Papa", N}, {629, "Dia da Telefonista", N},
    {629, "Dia do Pescador", N},
    {701, "Dia da vacina BCG", N},
    {702, "Dia do Hospital", N}, {702, "Dia do Bombeiro Brasileiro", N},
    {704, "Dia Internacional do Cooperativismo", N}, {704, "Independência dos EUA", N},
    {704, "Dia do Operador de Telemarketing", N},
    {706, "Dia da criação do IBGE", N},
    {708, "Dia do Panificador", N},
    {709, "Dia da Revolução e do Soldado Constitucionalista", N},
    {710, "Dia da Pizza", N},
    {712, "Dia do engenheiro Florestal", N},
    {713, "Dia do Engenheiro de Saneamento", N}, {713, "Dia do Cantor", N}, {713, "Dia Mundial do Rock", N},
    {714, "Dia do Propagandista de Laboratório", N}, {714, "Dia da Liberdade de Pensamento", N},
    {715, "Dia Nacional dos Clubes", N},
    {716, "Dia do Comerciante", N},
    {717, "Dia de Proteção às Florestas", N},
    {719, "Dia da Caridade", N}, {719, "Dia Nacional do Futebol", N},
    {720, "Dia do Amigo e Internacional da Amizade", N}, {720, "Dia da 1ª Viagem à Lua (1969)", N},
    {723, "Dia do Guarda Rodoviário", N},
    {725, "Dia de São Cristóvão", N}, {725, "Dia do Colono", N}, {725, "Dia do Escritor", N},
    {725, "Dia do Motorista", N},
    {726, "Dia da Vovó", N},
    {727, "Dia do Motociclista", N},
    {725, "Dia do Agricultor", N},
    {801, "Dia Nacional do Selo", N},
    {803, "Dia do Tintureiro", N}, {803, "Dia do Capoeirista", N},
    {805, "Dia Nacional da Saúde", N},
    {808, "Dia do Pároco", N},
    {811, "Dia da Televisão", N}, {811, "Dia do Advogado", N}, {811, "Dia do Estudante", N},
    {811, "Dia do Garçom", N}, {811, "Dia Internacional da Logosofia", N},
    {812, "Dia Nacional da Artes", N},
    {813, "Dia do Economista", N},
    {814, "Dia do Cardiologista", N},
    {815, "Dia da Assunção de Nossa Senhora", N}, {815, "Dia da Informática", N}, {815, "Dia dos Solteiros", N},
    {816, "Dia do Filósofo", N},
    {819, "Dia do Artista de Teatro", N}, {819, "Dia Mundial da Fotografia", N},
    {820, "Dia dos Maçons", N},
    {822, "Dia do Folclore", N}, {822, "Dia do Supervisor Escolar", N},
    {823, "Dia da Injustiça", N},
    {824, "Dia da Infância", N}, {824, "Dia dos Artistas", N}, {824, "Dia de São Bartolomeu", N},
    {825, "Dia do Feirante", N}, {825, "Dia do Soldado", N},
    {827, "Dia do Corretor de Imóveis", N}, {827, "Dia do Psicólogo", N},
    {828, "Dia da Avicultura", N}, {828, "Dia dos Bancários", N},
    {829, "Dia Nacional do Combate do Fumo", N},
    {831, "Dia da Nutricionista", N},
    {901, "Início da Semana da pátria", N}, {901, "Dia do Profissional de Educação Física", N},
    {902, "Dia do Repórter Fotográfico", N},
    {903, "Dia do Guarda Civil", N}, {903, "Dia do Biólogo", N},
    {905, "Dia Oficial da Farmácia", N}, {905, "Dia da Amazônia", N},
    {906, "Dia do Alfaiate", N}, {906, "Oficialização da letra do\u00A0 Hino Nacional", N},
    {907, "Independência do Brasil", S},
    {908, "Dia Internacional da Alfabetização", N},
    {909, "Dia do Administrador", N}, {909, "Dia do Médico Veterinário", N}, {909, "Dia da Velocidade", N},
    {910, "Fundação do 1º Jornal do Brasil", N},
    {912, "Dia do operador de rastreamento", N},
    {914, "Dia da Cruz", N}, {914, "Dia do Frevo", N},
    {915, "Dia do Cliente", N},
    {916, "Dia Internacional para a Preservação da Camada de Ozônio", N},
    {917, "Dia da Compreensão Mundial", N},
    {918, "Dia dos Símbolos Nacionais", N},
    {919, "Dia de São Januário", N}, {919, "Dia do Teatro", N},
    {920, "Dia do Funcionário Municipal", N}, {920, "Dia do Gaúcho", N},
    {921, "Dia da Árvore", N}, {921, "Dia do Fazendeiro", N}, {921, "Dia da Luta Nacional das Pessoas com Deficiências", N},
    {922, "Data da Juventude do Brasil", N}, {922, "Dia do Contador", N},
    {923, "Início da primavera", N}, {923, "Dia do Soldador", N},
    {923, "Dia do Técnico Industrial e do Técnico em Edificações", N},
    {925, "Dia Nacional do Trânsito", N},
    {926, "Dia Interamericano das Relações Públicas", N}, {926, "Dia Nacional do Surdo", N},
    {927, "Dia de São Cosme e São Damião", N}, {927, "Dia do Encanador", N}, {927, "Dia Mundial de Turismo", N},
    {927, "Dia Nacional do Idoso", N},
    {928, "Dia da Lei do Ventre Livre", N},
    {929, "Dia do Anunciante", N}, {929, "Dia do Petróleo", N},
    {930, "Dia da Secretária", N}, {930, "Dia da Navegação", N}, {930, "Dia Mundial do Tradutor", N},
    {930, "Dia Nacional do Jornaleiro", N},
    {1001, "Dia Internacional da Terceira Idade", N}, {1001, "Dia de Santa Teresinha", N}, {1001, "Dia do Vendedor", N},
    {1001, "Dia Nacional do Vereador", N},
    {1003, "Dia Mundial do Dentista", N}, {1003, "Dia do Petróleo Brasileiro", N}, {1003, "Dia das Abelhas", N},
    {1004, "Dia da Natureza", N}, {1004, "Dia do Barman", N}, {1004, "Dia do Cão", N}, {1004, "Dia do Poeta", N},
    {1004, "Dia de São Francisco de Assis", N},
    {1005, "Dia das Aves", N}, {1005, "Dia Mundial dos Animais", N},
    {1007, "Dia do Compositor", N},
    {1008, "Dia do Nordestino", N},
    {1009, "Dia do Açougueiro e profissionais do setor", N},
    {1010, "Semana da Ciência e Tecnologia", N}, {1010, "Dia Mundial do Lions Clube", N},
    {1010, "Dia do Deficiente Físico", N},
    {1011, "Dia do Teatro Municipal", N},
    {1012, "Dia de Nossa Senhora Aparecida", S}, {1012, "Dia do Atletismo", N}, {1012, "Dia do Engenheiro Agrônomo", N},
    {1012, "Dia do Mar", N}, {1012, "Dia do Descobrimento da América", N}, {1012, "Dia do Corretor de Seguros", N},
    {1013, "Dia do Terapeuta Ocupacional", N}, {1013, "Dia do Fisioterapeuta", N},
    {1014, "Dia Nacional da Pecuária", N},
    {1015, "Dia do Normalista", N}, {1015, "Dia do Professor", N},
    {1016, "Dia Mundial da Alimentação", N}, {1016, "Dia da Ciência e Tecnologia", N},
    {1016, "Dia do Anestesiologista", N},
    {1017, "Dia da Indústria Aeronáutica Brasileira", N}, {1017, "Dia do Eletricista", N},
    {1018, "Dia do Médico", N}, {1018, "Dia do Estivador", N}, {1018, "Dia do Securitário", N},
    {1018, "Dia do Pintor", N},
    {1019, "Dia do Profissional da Informática", N},
    {1020, "Dia Internacional do Controlador de Tráfego Aéreo", N}, {1020, "Dia do Arquivista", N},
    {1021, "Dia do Contato", N},
    {1023, "Dia da Aviação e do Aviador", N},
    {1024, "Dia das Nações Unidas – ONU", N},
    {1025, "Dia da Democracia", N}, {1025, "Dia do Dentista Brasileiro", N}, {1025, "Dia do Sapateiro", N},
    {1028, "Dia de São Judas Tadeu", N}, {1028, "Dia do Funcionário Público", N},
    {1029, "Dia Nacional do Livro", N},
    {1030, "Dia do Balconista", N}, {1030, "Dia do Comerciário", N}, {1030, "Dia do Fisiculturista", N},
    {1031, "Dia Mundial do Comissário de Vôo", N}, {1031, "Dia das Bruxas - Halloween", N},
    {1031, "Dia de Santo Afonso Rodrigues", N},
    {1101, "Dia de Todos os Santos", N},
    {1102, "Dia de Finados", S},
    {1103, "Dia do Cabeleireiro", N}, {1103, "Instituição do Direito e Voto da Mulher (1930)", N},
    {1104, "Dia do Inventor", N},
    {1105, "Dia da Ciência e Cultura", N}, {1105, "Dia do Cinema Brasileiro", N},
    {1105, "Dia do Radioamador e Técnico Eletrônica", N},
    {1107, "Dia do Radialista", N},
    {1108, "Dia Mundial do Urbanismo", N}, {1108, "Dia do Radiologista", N},
    {1109, "Dia do Hoteleiro", N},
    {1110, "Dia do Trigo", N},
    {1111, "Dia do Soldado Desconhecido", N},
    {1112, "Dia do Diretor de Escola", N}, {1112, "Dia do Supermercado", N},
    {1114, "Dia Nacional da Alfabetização", N},
    {1116, "Semana da Música", N},
    {1117, "Dia da Criatividade", N},
    {1118, "Dia do Conselheiro Tutelar", N},
    {1119, "Dia da Bandeira", N},
    {1120, "Dia do Auditor Interno", N}, {1120, "Dia Nacional da Consciência Negra", N},
    {1120, "Dia do Esteticista", N}, {1120, "Dia do Biomédico", N},
    {1121, "Dia da Homeopatia", N}, {1121, "Dia das Saudações", N},
    {1122, "Dia do Músico", N},
    {1125, "Dia Nacional do Doador de Sangue", N},
    {1127, "Dia do Técnico da Segurança do Trabalho", N},
    {1125, "Dia Mundial de Ação de Graças", N},
    {1201, "Dia Internacional da Luta contra a AIDS", N}, {1201, "Dia do Numismata", N},
    {1202, "Dia Nacional do Samba", N}, {1202, "Dia da Astronomia", N}, {1202, "Dia Pan-americano da Saúde", N},
    {1202, "Dia Nacional das Relações Públicas", N},
    {1203, "Dia Internacional do Portador de Deficiência", N},
    {1204, "Dia da Propaganda", N}, {1204, "Dia do Pedicuro", N}, {1204, "Dia do Orientador Educacional", N},
    {1208, "Dia de Nossa Senhora da Conceição", N}, {1208, "Dia da Família", N}, {1208, "Dia da Justiça", N},
    {1209, "Dia da Criança Defeituosa", N}, {1209, "Dia do Fonoaudiólogo", N}, {1209, "Dia do Alcoólico Recuperado", N},
    {1210, "Declaração Universal Direitos Humanos", N}, {1210, "Dia Internacional dos Povos Indígenas", N},
    {1210, "Dia Universal do Palhaço", N},
    {1211, "Dia do Arquiteto", N}, {1211, "Dia do Engenheiro", N},
    {1213, "Dia do Cego", N}, {1213, "Dia do Marinheiro", N}, {1213, "Dia do Ótico", N}, {1213, "Dia de Santa Luzia", N},
    {1213, "Dia do Engenheiro Avaliador e Perito de Engenharia", N},
    {1214, "Dia Nacional do Ministério Público", N},
    {1216, "Dia do Reservista", N},
    {1218, "Dia do Museólogo", N},
    {1220, "Dia do Mecânico", N},
    {1221, "Dia do Atleta", N},
    {1222, "Início do verão", N},
    {1223, "Dia do Vizinho", N},
    {1224, "Dia do Órfão", N},
    {1225, "Natal", S},
    {1226, "Dia da Lembrança", N},
    {1228, "Dia do Salva-vidas", N},
    {1231, "Dia de São Silvestre", N}, {1231, "Reveillon", N},
};
// clang-format on

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Builds the rows without touching any database, in a fixed order: eight days counted from Easter,
// six fixed national holidays, then every kDatedRows entry in table order. Nothing is merged or
// deduplicated, so a day can carry several rows; April 21, for instance, gets both TIRADENTES and
// the table's own Tiradentes entry.
QList<CalendarDay> HolidayCalendarRows(int year) {
    QList<CalendarDay> rows;
    // Every Easter-based row below is an offset from this one date, so without a valid Easter none
    // of them has an anchor.
    const QDate easter = EasterDate(year);
    // Returns an empty list rather than a partial calendar; generateHolidayCalendarOnce takes that
    // as nothing to write and returns false.
    if (!easter.isValid()) return rows;
    // Only a capacity hint: the list still grows if the rows outnumber it, and nothing depends on
    // the exact figure.
    rows.reserve(485);

    // Dates that move with Easter.
    rows.append({easter.addDays(-2), u("SEXTA-FEIRA SANTA"), true});
    // These texts are written in upper case already, so unlike the table rows they are not passed
    // through toUpper.
    rows.append({easter, u("PÁSCOA"), true});
    // Sixty days after Easter. With Easter on April 20, 10 days reach April 30 and 31 more reach
    // May 31, so Corpus Christi falls on June 19.
    rows.append({easter.addDays(60), u("CORPUS CHRISTI"), true});
    // The five Carnival days run from 51 down to 47 days before Easter. With Easter on Sunday
    // April 20 in a year that is not a leap year, that is Friday February 28 through Tuesday March
    // 4.
    rows.append({easter.addDays(-51), u("SEXTA-FEIRA DE CARNAVAL"), true});
    rows.append({easter.addDays(-50), u("SÁBADO DE CARNAVAL"), true});
    rows.append({easter.addDays(-49), u("DOMINGO DE CARNAVAL"), true});
    rows.append({easter.addDays(-48), u("SEGUNDA-FEIRA DE CARNAVAL"), true});
    rows.append({easter.addDays(-47), u("TERÇA-FEIRA DE CARNAVAL"), true});

    // Fixed national holidays.
    rows.append({QDate(year, 1, 1), u("CONFRATERNIZAÇÃO MUNDIAL"), true});
    // Each of these dates uses the requested year directly. Several of these days also appear in
    // kDatedRows and so end up as two rows.
    rows.append({QDate(year, 4, 21), u("TIRADENTES"), true});
    rows.append({QDate(year, 5, 1), u("DIA DO TRABALHO"), true});
    rows.append({QDate(year, 9, 7), u("DIA DA INDEPENDÊNCIA DO BRASIL"), true});
    // Flagged as a holiday here, on the same date where the table's 1012 entry adds a second
    // holiday row with another text.
    rows.append({QDate(year, 10, 12), u("DIA DAS CRIANÇAS"), true});
    rows.append({QDate(year, 11, 15), u("DIA DA PROCLAMAÇÃO DA REPÚBLICA"), true});

    // Dated holidays and commemorative days, stored in upper case.
    for (const DatedRow& r : kDatedRows)
        rows.append({QDate(year, r.mmdd / 100, r.mmdd % 100), u(r.text).toUpper(), r.holiday});
    // The order of this list carries through to the insert, where each row's position names its
    // placeholders.
    return rows;
}

// One attempt at writing the year. It returns false when the year already has rows, when
// HolidayCalendarRows gives none, or when another workstation wrote them while this one waited on
// the marker. It returns true only after this call's own insert is committed.
static bool generateHolidayCalendarOnce(db::Database& db, int year) {
    // Shared by both presence checks; the insert builds its own parameter list because it adds
    // names for each row.
    const db::Params yearParam{{"ano", year}};
    // The usual case: the year is there already (written by this program or an older one).
    if (db.scalar("select 1 from calendario where ano = :ano limit 1", yearParam).isValid()) return false;

    // Built only after the cheap check, so a year already stored costs one query and no list
    // building.
    const QList<CalendarDay> rows = HolidayCalendarRows(year);
    // Nothing to write when Easter could not be computed: no transaction is opened and the
    // database is left untouched.
    if (rows.isEmpty()) return false;

    // Everything from the marker insert to the bulk insert runs in this one transaction, so the
    // lock on the marker row is held until the commit at either exit below.
    db::Transaction tx(db);
    // The year's marker row only serialises workstations: the first one here locks it (creating it
    // the first time), the others wait on it until that one commits or rolls back. What counts is
    // whether the year has rows, read after the lock, so a year whose rows were deleted is written
    // again.
    db.exec(
        "insert into calendario_ano (ano, geradoem) values (:ano, :agora) "
        "on duplicate key update geradoem = geradoem",
        {{"ano", year}, {"agora", Clock::now()}});
    // Runs only once the marker insert has waited out any earlier holder of the marker, so rows
    // that workstation committed are found here. Finding them means the year was just written
    // elsewhere.
    if (db.scalar("select 1 from calendario where ano = :ano limit 1 lock in share mode", yearParam).isValid()) {
        // Committing ends the transaction and frees the marker for any workstation queued behind
        // this one, which then finds the rows in turn.
        tx.commit();
        return false;
    }
    // Stamps the marker with this generation's time. The insert above left an existing row's
    // geradoem as it was, because setting the column to itself keeps its value.
    db.exec("update calendario_ano set geradoem = :agora where ano = :ano", {{"ano", year}, {"agora", Clock::now()}});

    // Every row goes into a single insert statement with named placeholders for each row, so the
    // year is written in one statement inside the transaction.
    QStringList values;
    values.reserve(rows.size());
    // Starts with :ano, so the year is bound once and shared by every row of the statement.
    db::Params params{{"ano", year}};
    for (int i = 0; i < rows.size(); ++i) {
        // The index makes each row's placeholders unique: row 3 becomes (:d3, :t3, :f3, :ano),
        // while :ano stays one parameter for all rows.
        const QString n = QString::number(i);
        values << QStringLiteral("(:d%1, :t%1, :f%1, :ano)").arg(n);
        params.insert("d" + n, rows[i].data);
        params.insert("t" + n, rows[i].descricao);
        // The flag is stored as the letter S for a holiday and N otherwise, the same letters the
        // table uses for its constants.
        params.insert("f" + n, rows[i].feriado ? QStringLiteral("S") : QStringLiteral("N"));
    }
    // The groups are joined with commas into one values clause. The column order data, descricao,
    // feriado, ano matches the order inside each group.
    db.exec("insert into calendario (data, descricao, feriado, ano) values " + values.join(", "), params);
    tx.commit();
    // True tells the caller that this call is the one that created the year's rows.
    return true;
}

// Runs the single attempt through db::RetryOnLockConflict and returns its result. Each attempt
// starts from the presence check, so one made after the year was stored ends at once with false.
bool GenerateHolidayCalendar(db::Database& db, int year) {
    return db::RetryOnLockConflict(db, [&] { return generateHolidayCalendarOnce(db, year); });
}

}  // namespace tessaly::communication
