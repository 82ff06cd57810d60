#include "UpkeepSuite.h"
#include "core/Clock.h"
#include "core/Password.h"
#include "core/Paths.h"
#include "db/Schema.h"
#include "db/TablesWithoutTransactions.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <vector>

using namespace tessaly;
using test::joined;

namespace {

QStringList wholeTables() {
    QStringList names;
    for (const db::TableDef& t : db::ProgramSchema())
        if (!t.extendOnly) names << t.name.toLower();
    names.sort();
    return names;
}

// Lower table name -> engine, for every table of the connected database.
QHash<QString, QString> engines(db::Database& db) {
    QHash<QString, QString> out;
    for (const db::Row& r : db.rows("select TABLE_NAME, ENGINE from information_schema.TABLES "
                                    "where TABLE_SCHEMA = database()"))
        out.insert(r.value("TABLE_NAME").toString().toLower(), r.value("ENGINE").toString());
    return out;
}

QStringList columnsOf(db::Database& db, const QString& table) {
    QStringList out;
    for (const db::Row& r :
         db.rows("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                 "and TABLE_NAME = :t order by ORDINAL_POSITION",
                 {{"t", table}}))
        out << r.value("COLUMN_NAME").toString();
    return out;
}

int position(db::Database& db, const QString& table, const QString& column) {
    return db
        .scalar(
            "select ORDINAL_POSITION from information_schema.COLUMNS where TABLE_SCHEMA = database() "
            "and TABLE_NAME = :t and COLUMN_NAME = :c",
            {{"t", table}, {"c", column}})
        .toInt();
}

// How many indexes of `table` cover exactly the one column `column`.
int singleColumnIndexes(db::Database& db, const QString& table, const QString& column) {
    int n = 0;
    for (const db::Row& r : db.rows("select INDEX_NAME, group_concat(COLUMN_NAME order by SEQ_IN_INDEX) cols "
                                    "from information_schema.STATISTICS where TABLE_SCHEMA = database() "
                                    "and TABLE_NAME = :t group by INDEX_NAME",
                                    {{"t", table}}))
        if (r.value("cols").toString().compare(column, Qt::CaseInsensitive) == 0) ++n;
    return n;
}

int count(db::Database& db, const QString& table) {
    return db.scalar("select count(*) from " + db::Identifier(table)).toInt();
}

// A change the upkeep sent, with the wait for locks in force on its connection when it went.
struct SentChange {
    QString sql;
    int lockWait = 0;
};

// Sends the upkeep's changes as it would, keeping each in `sent`.
db::UpkeepStatementRunner recording(QList<SentChange>& sent) {
    return [&sent](db::Database& d, const QString& sql, const db::Params& params) {
        sent << SentChange{sql, d.scalar("select @@session.lock_wait_timeout").toInt()};
        d.exec(sql, params);
    };
}

QList<SentChange> touching(const QList<SentChange>& sent, const QString& table) {
    QList<SentChange> out;
    for (const SentChange& c : sent)
        if (c.sql.contains('`' + table + '`')) out << c;
    return out;
}

// Statements of the database's connections that wait for a table another connection holds.
int waitingForATable(db::Database& db) {
    return db
        .scalar(
            "select count(*) from information_schema.PROCESSLIST where DB = database() "
            "and STATE = 'Waiting for table metadata lock'")
        .toInt();
}

// The columns of the profile that the actions of the main window read (the action's own name,
// or the column the action is tied to); a missing one would refuse its action to everybody.
const char* const kActionRights[] = {
    "CadFuncionario", "CadEmpresa", "CadProduto", "CadDepartamento", "CadForncedor", "CadClient", "CadGrupoConta",
    "CadContaGerencial", "OpIncVale", "OpBaixaVale", "CadMoedas", "RelAniversario", "RelClientesSemMovimentacao",
    "OpVendas", "OpCalculoCustos", "OpCaixa", "OpConsultComissao", "OpControleCartoes", "CadUsuario",
    "OpIncContasPagar", "OpRecebimentos", "RelContasPagas", "RelContasPagar", "RelRecCaixa", "RelTitLiq", "AnResultado",
    "AnHisCliente", "RelPrecos", "AnABCCli", "AnABCProd", "AnComissao", "AnVendas", "AnInadim", "AnHistCli",
    "OpCancPed", "CadPerfil", "AnEstoque", "OpPedidos", "OpPedFunc", "CadBanco", "CadAgenda", "RelTpVenda", "CadCurso",
    "OpGerCarne", "anacrescmensal", "OpImpCarteirinha", "OpFrequencia", "OpManutencaoFrequencia", "CadPeriodoLetivo",
    "OpBaixaContasPagar", "CadParametro", "CadMensagens", "CadDisciplina", "CadTurmas", "CadGradeCurricular",
    "CadHorarios", "OpMatricula", "OpStatusMatricula", "OpRecAvulso", "RelFuxoCaixa", "RelEmissaoBoletim",
    "OpDispensaMensalidade", "AnResultadoPorTurma", "AnDesempenhoPedagogico", "CadLivro", "OpEmprestimoLivros",
    "RelAlunosTurma", "OpEdicaoMensalidade", "RelLivroCaixa", "RelHistorico", "RelAtaEscolar", "CadColegios",
    "CadDisciplinaHistorico", "OpIncluiExcluirDisciplinas", "OpEmissaoDeclaracao", "AnDesvioPadrao", "RelAlunPremio",
    "OpGerArqSite", "CadLoginSite", "RelRecPeriodo", "RelCertificados", "RelAlunoRecup", "OpReclassificacao",
    "RelRecTuma", "AnLiqContPagar", "AnPrevMes", "CadListaDisciplinas", "OpCorrAlunoDuplicado",
    // read into the session at login
    "AlteraJuros", "alteranotas", "DeletaDisciplina"};

}  // namespace

class SchemaUpkeep : public test::UpkeepSuite {};

TEST_F(SchemaUpkeep, EmptyDatabaseGetsEveryTableAndItsSeedRows) {
    test::TestDatabase t(false);
    auto& db = t.db();
    const db::UpkeepReport report = db::RunSchemaUpkeep(db);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);

    QStringList created;
    for (const QString& n : report.createdTables) created << n.toLower();
    created.sort();
    EXPECT_EQ(created.join(' ').toStdString(), wholeTables().join(' ').toStdString());
    for (const db::Row& r : db.rows("select TABLE_NAME, ENGINE, TABLE_COLLATION from information_schema.TABLES "
                                    "where TABLE_SCHEMA = database()")) {
        EXPECT_EQ(r.value("ENGINE").toString(), "InnoDB") << r.value("TABLE_NAME").toString().toStdString();
        EXPECT_TRUE(r.value("TABLE_COLLATION").toString().startsWith("utf8mb4"))
            << r.value("TABLE_NAME").toString().toStdString();
    }
    // A table created from scratch has every column of its definition, those that other files add included.
    for (const db::TableDef& def : db::ProgramSchema()) {
        if (def.extendOnly) continue;
        QSet<QString> have;
        for (const QString& c : columnsOf(db, def.name)) have.insert(c.toLower());
        for (const db::ColumnDef& c : def.columns)
            EXPECT_TRUE(have.contains(c.name.toLower())) << def.name.toStdString() << "." << c.name.toStdString();
    }

    // The administrator, with the default password stored as a salted hash.
    const auto admin = db.first("select * from cadusuario");
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(count(db, "cadusuario"), 1);
    EXPECT_EQ(admin->value("codusur").toInt(), 1);
    EXPECT_EQ(admin->value("login").toString(), "ADMIN");
    EXPECT_EQ(admin->value("perfil").toString(), "1");
    EXPECT_EQ(admin->value("status").toString(), "S");
    EXPECT_EQ(admin->value("codcaixa").toInt(), 1);
    const QString hash = admin->value("senha").toString();
    EXPECT_NE(hash, "942");
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(VerifyPassword(hash, "942"));

    // Its profile grants every right.
    EXPECT_EQ(db.scalar("select count(*) from cadusuario, cadperfil where cadusuario.perfil = cadperfil.codperfil "
                        "and cadusuario.codusur = 1")
                  .toInt(),
              1);
    const auto profile = db.first("select * from cadperfil where codperfil = 1");
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(count(db, "cadperfil"), 1);
    QHash<QString, QString> rights;  // lower column -> value
    for (auto it = profile->cbegin(); it != profile->cend(); ++it)
        rights.insert(it.key().toLower(), it.value().toString());
    for (const db::Row& r :
         db.rows("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                 "and TABLE_NAME = 'cadperfil' and DATA_TYPE = 'char'"))
        EXPECT_EQ(rights.value(r.value("COLUMN_NAME").toString().toLower()), "S")
            << r.value("COLUMN_NAME").toString().toStdString();
    for (const char* column : kActionRights)
        EXPECT_EQ(rights.value(QString::fromLatin1(column).toLower()), "S") << column;

    // One parameters row pointing at the cash and booklet currencies, one company, cash desk 1.
    EXPECT_EQ(count(db, "cadparametos"), 1);
    EXPECT_EQ(db.scalar("select cadmoeda.tipo from cadparametos, cadmoeda "
                        "where cadmoeda.codmoeda = cadparametos.moedadinheiro")
                  .toString(),
              "D");
    EXPECT_EQ(db.scalar("select cadmoeda.tipo from cadparametos, cadmoeda "
                        "where cadmoeda.codmoeda = cadparametos.moedacarne")
                  .toString(),
              "CN");
    EXPECT_EQ(db.scalar("select moeda from cadmoeda where tipo = 'D'").toString(), "DINHEIRO");
    // The cash desk's guard needs the suppliers' allowance currency, which no window edits.
    EXPECT_EQ(db.scalar("select cadmoeda.tipo from cadparametos, cadmoeda "
                        "where cadmoeda.codmoeda = cadparametos.contaverbafornec")
                  .toString(),
              "D");
    EXPECT_EQ(count(db, "cadmoeda"), 2);
    EXPECT_EQ(count(db, "cadempresa"), 1);
    EXPECT_EQ(db.scalar("select banco from cadbanco where codbanco = 1").toString(), "CAIXA");
    EXPECT_EQ(count(db, "cadbanco"), 1);
    const auto params = db.first(
        "select diasdevlivro, QtDigNotas, UsaLancamentoPorAluno, DisciplinasCiencias, "
        "DiaLimDesconto from cadparametos");
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(params->value("diasdevlivro").toInt(), 7);
    EXPECT_EQ(params->value("QtDigNotas").toInt(), 1);
    EXPECT_EQ(params->value("UsaLancamentoPorAluno").toString(), "N");
    EXPECT_EQ(params->value("DisciplinasCiencias").toString(), "");
    EXPECT_EQ(params->value("DiaLimDesconto").toInt(), 0);
}

TEST_F(SchemaUpkeep, SecondRunChangesNothingAndCostsAFixedHandfulOfStatements) {
    test::TestDatabase t;
    ASSERT_TRUE(t.upkeep().failures.isEmpty()) << joined(t.upkeep().failures);
    for (int run = 0; run < 2; ++run) {
        const db::UpkeepReport again = db::RunSchemaUpkeep(t.db());
        EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
        EXPECT_TRUE(again.failures.isEmpty()) << joined(again.failures);
        EXPECT_TRUE(again.createdTables.isEmpty());
        // three catalogue reads, a look at the upkeep's lock and the roll-forward's read
        EXPECT_LE(again.statements, 5);
    }
    EXPECT_EQ(count(t.db(), "cadusuario"), 1);
    EXPECT_EQ(count(t.db(), "cadparametos"), 1);
}

TEST_F(SchemaUpkeep, OldInstallationIsBroughtUpWithoutLosingARow) {
    Clock::setFixed(QDateTime(QDate(2025, 6, 2), QTime(8, 0)));
    test::TestDatabase t(false);
    auto& db = t.db();
    // The shape of an installation of many years ago: MyISAM, latin1, fewer columns.
    const char* const oldShape[] = {
        "create table cadparametos (maximanota float, b4_fim date, b1_inicio date, moedadinheiro int, "
        "fotos varchar(60), UltBackup varchar(20)) engine=MyISAM default charset=latin1",
        "insert into cadparametos values (10, '2025-11-28', '2025-02-03', 1, 'C:\\\\bkp\\\\', "
        "'05/03/2012 14:07:09')",
        "create table cadusuario (codusur int not null auto_increment primary key, login varchar(50), "
        "senha varchar(50), perfil varchar(50), status char(1)) engine=MyISAM default charset=latin1",
        "insert into cadusuario (login, senha, perfil, status) values ('ADMIN', '942', '1', 'S'), "
        "('MARIA', 'xyz', '2', 'S')",
        "create table cadperfil (codperfil int not null auto_increment primary key, perfil varchar(50), "
        "cadclient char(1)) engine=MyISAM default charset=latin1",
        "insert into cadperfil (perfil, cadclient) values ('GERAL', 'S'), ('SECRETARIA', 'N')",
        "create table cadempresa (codempresa int not null auto_increment primary key, fantasia varchar(50), "
        "`2telefone` varchar(15)) engine=MyISAM default charset=latin1",
        "insert into cadempresa (fantasia, `2telefone`) values ('COLÉGIO SÃO JOÃO', '(81)3333-4444')",
        "create table cadbanco (codbanco int not null auto_increment primary key, banco varchar(50), "
        "agencia varchar(20), contacorrente varchar(25), numbanco varchar(10)) engine=MyISAM default charset=latin1",
        "insert into cadbanco (banco, numbanco) values ('CAIXA LOJA', ''), ('BANCO DO BRASIL', '001')",
        "create table cadmoeda (codmoeda int not null auto_increment primary key, moeda varchar(50) not null, "
        "tipo char(2)) engine=MyISAM default charset=latin1",
        "insert into cadmoeda (moeda, tipo) values ('DINHEIRO', 'D'), ('CARNE', 'CN')",
        "create table contaspagar (coddebito int not null auto_increment primary key, valor float, codfunc int, "
        "dtpagamento date) engine=MyISAM default charset=latin1",
        "insert into contaspagar (valor, codfunc, dtpagamento) values (150.5, 3, null), (80, 4, '2024-05-10'), "
        "(1200.75, 3, null)",
        "create table contasreceber (codrec bigint not null auto_increment primary key, vlliq double, "
        "NossoNumero varchar(20), codcli int, historico varchar(50)) engine=MyISAM default charset=latin1",
        "insert into contasreceber (vlliq, NossoNumero, codcli) values (420, '000000000000123', 7), (420, null, 8)",
        "create table notas (codnota int not null auto_increment primary key, codcli int, codturma int, "
        "codperiodo int, codmatricula int, n1b1 float, key turma_antigo (codturma)) engine=MyISAM default "
        "charset=latin1",
        "insert into notas (codcli, codturma, codperiodo, codmatricula, n1b1) values (7, 1, 2024, 10, 7.5), "
        "(8, 1, 2024, 11, 9)",
        "create table cadcliente (codcli bigint not null auto_increment primary key, cliente varchar(80), "
        "enderecopai varchar(50), enderecomae varchar(50), resp_end varchar(80)) engine=MyISAM default charset=latin1",
        "insert into cadcliente (cliente, enderecopai) values ('JOÃO D''ÁVILA', 'RUA A'), ('ANA', null)",
    };
    for (const char* sql : oldShape) db.exec(QString::fromUtf8(sql));
    const QStringList oldTables = {"cadparametos", "cadusuario",  "cadperfil",     "cadempresa", "cadbanco",
                                   "cadmoeda",     "contaspagar", "contasreceber", "notas",      "cadcliente"};
    QHash<QString, int> before;
    for (const QString& table : oldTables) before.insert(table, count(db, table));

    const db::UpkeepReport report = db::RunSchemaUpkeep(db);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);

    // Nothing lost, nothing seeded into tables that existed.
    for (const QString& table : oldTables) EXPECT_EQ(count(db, table), before.value(table)) << table.toStdString();
    for (const QString& table : oldTables)
        EXPECT_FALSE(report.createdTables.contains(table, Qt::CaseInsensitive)) << table.toStdString();
    EXPECT_TRUE(report.createdTables.contains("cadsangria"));
    EXPECT_TRUE(report.createdTables.contains("cadabastecimento"));
    EXPECT_EQ(db.scalar("select senha from cadusuario where login = 'MARIA'").toString(), "xyz");
    EXPECT_EQ(db.scalar("select fantasia from cadempresa").toString(), QString::fromUtf8("COLÉGIO SÃO JOÃO"));
    EXPECT_EQ(db.scalar("select cliente from cadcliente where enderecopai = 'RUA A'").toString(),
              QString::fromUtf8("JOÃO D'ÁVILA"));
    EXPECT_EQ(db.scalar("select NossoNumero from contasreceber where codcli = 7").toString(), "000000000000123");
    EXPECT_EQ(db.scalar("select b4_fim from cadparametos").toDate(), QDate(2025, 11, 28));  // not behind: not moved

    // Every table is transactional now.
    const auto engine = engines(db);
    for (auto it = engine.cbegin(); it != engine.cend(); ++it)
        EXPECT_EQ(it.value(), "InnoDB") << it.key().toStdString();

    // The payroll amounts exist with 0 on the old rows, the old amounts kept.
    EXPECT_EQ(db.scalar("select count(*) from contaspagar where VlComissao = 0 and INSS = 0 and Faltas = 0").toInt(),
              3);
    EXPECT_EQ(db.scalar("select sum(valor) from contaspagar").toDouble(), 1431.25);
    EXPECT_EQ(db.scalar("select count(*) from contaspagar where cxencerrado is null").toInt(), 3);
    // The last backup's text became a date and time.
    EXPECT_EQ(db.scalar("select DATA_TYPE from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                        "and TABLE_NAME = 'cadparametos' and COLUMN_NAME = 'UltBackup'")
                  .toString(),
              "datetime");
    EXPECT_EQ(db.scalar("select count(*) from cadparametos where UltBackup = '2012-03-05 14:07:09' "
                        "and DiaLimDesconto = 0 "
                        "and DiaLimProtesto = 0 and UsaLancamentoPorAluno = 'N'")
                  .toInt(),
              1);
    EXPECT_EQ(db.scalar("select numbancoCob from cadbanco where codbanco = 2").toInt(), 0);
    EXPECT_EQ(db.scalar("select codpagador from contasreceber where codcli = 8").toInt(), 0);

    // New columns sit after their neighbours, also where a name begins with a digit.
    EXPECT_EQ(position(db, "contasreceber", "DvNossoNumero"), position(db, "contasreceber", "NossoNumero") + 1);
    EXPECT_EQ(position(db, "cadcliente", "numeropai"), position(db, "cadcliente", "enderecopai") + 1);
    EXPECT_EQ(position(db, "cadcliente", "numeromae"), position(db, "cadcliente", "enderecomae") + 1);
    EXPECT_EQ(position(db, "cadcliente", "resp_numero"), position(db, "cadcliente", "resp_end") + 1);
    EXPECT_EQ(position(db, "cadbanco", "numbancoCob"), position(db, "cadbanco", "numbanco") + 1);
    EXPECT_EQ(position(db, "cadempresa", "2telefone2"), position(db, "cadempresa", "2telefone") + 1);

    // Ten more upkeeps: one index per indexed column of the grades, and nothing more to do.
    for (int run = 0; run < 10; ++run) {
        const db::UpkeepReport again = db::RunSchemaUpkeep(db);
        EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
        EXPECT_TRUE(again.failures.isEmpty()) << joined(again.failures);
    }
    for (const char* column : {"codturma", "codperiodo", "codmatricula"})
        EXPECT_EQ(singleColumnIndexes(db, "notas", column), 1) << column;
    EXPECT_EQ(count(db, "notas"), 2);
}

// An older school's money tables in engines without transactions (Aria, MyISAM: what the server's engines
// table says, whatever the engine is called). A start makes each table of the program InnoDB; a table of the
// school's own keeps its engine. One the server refuses to convert is named in one Portuguese sentence and
// converted by the next start.
TEST_F(SchemaUpkeep, EveryProgramTableWithoutTransactionsBecomesInnoDBWhateverItsEngine) {
    test::TestDatabase t;
    auto& db = t.db();
    db.exec("insert into contaspagar (coddebito, valor) values (1, 400)");
    for (const char* sql : {"alter table contasreceber engine=Aria", "alter table contaspagar engine=Aria",
                            "alter table cadsangria engine=MyISAM", "create table zz_da_escola (a int) engine=Aria"})
        db.exec(QString::fromLatin1(sql));
    db::UpkeepOptions options;
    options.runner = [](db::Database& d, const QString& sql, const db::Params& params) {
        if (sql.startsWith(QLatin1String("ALTER TABLE `contaspagar` ")) && sql.contains(QLatin1String("ENGINE=InnoDB")))
            throw db::DbError::fromServer("Can't create table `contaspagar` (errno: 140)", sql, "1005");
        d.exec(sql, params);
    };
    const db::UpkeepReport first = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
    EXPECT_EQ(engines(db).value("contasreceber"), "InnoDB");
    EXPECT_EQ(engines(db).value("cadsangria"), "InnoDB");
    EXPECT_EQ(engines(db).value("contaspagar"), "Aria");
    ASSERT_EQ(first.failures.size(), 1) << joined(first.failures);
    EXPECT_EQ(first.sentences.value(first.failures.front()).toStdString(),
              "A tabela contaspagar não pôde ser convertida para InnoDB e continua sem transações: o servidor a "
              "recusou (erro 1005).");
    EXPECT_EQ(joined(first.withoutTransactions), "contaspagar");
    EXPECT_EQ(joined(first.moneyWithoutTransactions), "contaspagar");

    // Meanwhile no statement of the program writes it, at any workstation, whatever the statement's form,
    // and nothing else of the operation stays: reads go on, and the other tables are written.
    const auto refused = [](db::Database& d, const QString& sql) -> std::string {
        try {
            d.exec(sql);
        } catch (const db::DbError& e) {
            return db::UserText(e).toStdString();
        }
        return "written";
    };
    const std::string sentence = db::MoneyWithoutTransactionsText("contaspagar").toStdString();
    db::Database other("other_workstation");
    ASSERT_TRUE(other.open(test::TestServer(t.name())));
    for (const char* sql :
         {"insert into contaspagar (valor) values (1)", "replace into `contaspagar` (coddebito) values (1)",
          "update contaspagar set valor = 1", "delete from contaspagar where coddebito = 1",
          "update contasreceber r join contaspagar p on p.coddebito = r.codrec set p.valor = 1",
          "delete contaspagar from contaspagar where coddebito = 1"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(refused(db, QString::fromLatin1(sql)), sentence);
        EXPECT_EQ(refused(other, QString::fromLatin1(sql)), sentence);
    }
    {
        db::Transaction transaction(db);
        db.exec("insert into contasreceber (codrec, vlliq) values (7, 10)");
        EXPECT_EQ(refused(db, "update contaspagar set valor = 1 where coddebito = 1"), sentence);
    }
    EXPECT_EQ(db.scalar("select count(*) from contasreceber").toInt(), 0);
    EXPECT_EQ(db.scalar("select valor from contaspagar").toString(), "400.00");
    // Read, it is no write of it.
    EXPECT_EQ(refused(db, "select coddebito from contaspagar for update"), "written");
    EXPECT_EQ(refused(db, "insert into contasreceber (codrec, vlliq) select coddebito + 6, valor from contaspagar"),
              "written");

    const db::UpkeepReport next = db::RunSchemaUpkeep(db);
    EXPECT_TRUE(next.failures.isEmpty()) << joined(next.failures);
    EXPECT_TRUE(next.moneyWithoutTransactions.isEmpty());
    EXPECT_EQ(refused(other, "update contaspagar set valor = 300"), "written");
    const auto engine = engines(db);
    for (auto it = engine.cbegin(); it != engine.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == "zz_da_escola" ? "Aria" : "InnoDB") << it.key().toStdString();
}

// A table of the program that holds no money, left without transactions by the start: a statement on its
// own writes it as before, but inside a transaction (a piece of work of several statements) it is refused
// before it is sent. What the transaction wrote before it rolls back, and a caller that goes on anyway
// cannot commit: nothing of the piece stays, on any table.
TEST_F(SchemaUpkeep, ATableLeftWithoutTransactionsIsNeverWrittenInsideATransaction) {
    test::TestDatabase t;
    auto& db = t.db();
    db.exec("insert into cadmatricula (codmatricula, carnegerado) values (1, 'N')");
    db.exec("alter table cadmatricula engine=Aria");
    db::UpkeepOptions options;
    options.runner = [](db::Database& d, const QString& sql, const db::Params& params) {
        if (sql.contains(QLatin1String("ENGINE=InnoDB")))
            throw db::DbError::fromServer("Row size too large (> 8126).", sql, "1118");
        d.exec(sql, params);
    };
    const db::UpkeepReport first = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
    EXPECT_EQ(joined(first.withoutTransactions), "cadmatricula");
    EXPECT_TRUE(first.moneyWithoutTransactions.isEmpty());
    EXPECT_EQ(db::TablesWithoutTransactions(db.settings()), QStringList{"cadmatricula"});

    const std::string sentence = db::WithoutTransactionsText("cadmatricula").toStdString();
    db.exec("update cadmatricula set turno = 'Matutino' where codmatricula = 1");
    std::string said;
    {
        db::Transaction transaction(db);
        db.exec("insert into contasreceber (codrec, vlliq) values (7, 10)");
        try {
            db.exec("update cadmatricula set carnegerado = 'S' where codmatricula = 1");
        } catch (const db::DbError& e) {
            said = db::UserText(e).toStdString();
        }
        EXPECT_THROW(transaction.commit(), db::DbError);
    }
    EXPECT_EQ(said, sentence);
    EXPECT_EQ(db.scalar("select concat(turno, ' ', carnegerado) from cadmatricula").toString(), "Matutino N");
    EXPECT_EQ(db.scalar("select count(*) from contasreceber").toInt(), 0);

    // Converted by the next start, it is written inside a transaction again.
    EXPECT_TRUE(db::RunSchemaUpkeep(db).withoutTransactions.isEmpty());
    {
        db::Transaction transaction(db);
        db.exec("insert into contasreceber (codrec, vlliq) values (7, 10)");
        db.exec("update cadmatricula set carnegerado = 'S' where codmatricula = 1");
        transaction.commit();
    }
    EXPECT_EQ(db.scalar("select carnegerado from cadmatricula").toString(), "S");
}

TEST_F(SchemaUpkeep, SchoolYearRollsForwardOnceByCalendarYear) {
    test::TestDatabase t;
    auto& db = t.db();
    struct Case {
        const char* today;
        const char* b4Before;
        const char* b1Before;
        const char* b4After;  // null: unset
        const char* b1After;
    };
    const Case cases[] = {
        {"2025-03-10", "2024-11-30", "2024-02-05", "2025-11-30", "2025-02-05"},
        {"2025-03-10", "2024-02-29", "2024-02-29", "2025-02-28", "2025-02-28"},  // by calendar year
        {"2028-01-15", "2027-12-20", "2027-02-28", "2028-12-20", "2028-02-28"},  // into a leap year
        {"2025-03-10", "2025-01-31", "2024-03-01", "2025-01-31", "2024-03-01"},  // not behind: kept
        {"2025-03-10", nullptr, "2024-03-01", nullptr, "2024-03-01"},            // no end date: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + (c.b4Before ? c.b4Before : "null"));
        Clock::setFixed(QDateTime(QDate::fromString(c.today, Qt::ISODate), QTime(9, 0)));
        db.exec("update cadparametos set b4_fim = :b4, b1_inicio = :b1, DtDigBimestre1 = null",
                {{"b4", c.b4Before ? QVariant(QDate::fromString(c.b4Before, Qt::ISODate))
                                   : QVariant(QMetaType(QMetaType::QDate))},
                 {"b1", QDate::fromString(c.b1Before, Qt::ISODate)}});
        const bool moves = QString(c.b4Before) != QString(c.b4After);
        for (int run = 0; run < 2; ++run) {
            const db::UpkeepReport report = db::RunSchemaUpkeep(db);
            EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
            EXPECT_EQ(report.changes.size(), run == 0 && moves ? 1 : 0) << "run " << run;
            const auto row = db.first("select b4_fim, b1_inicio, DtDigBimestre1 from cadparametos");
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(row->value("b4_fim").toDate(), QDate::fromString(c.b4After, Qt::ISODate)) << "run " << run;
            EXPECT_EQ(row->value("b1_inicio").toDate(), QDate::fromString(c.b1After, Qt::ISODate)) << "run " << run;
            EXPECT_TRUE(row->value("DtDigBimestre1").isNull());
        }
    }
}

TEST_F(SchemaUpkeep, WhatTheServerRefusesIsReportedAndTheRestGoesOn) {
    test::TestDatabase t(false);
    auto& db = t.db();
    const QList<db::TableDef> first = db::ParseSchema(
        "CREATE TABLE `boa` (\n  `a` int(11) DEFAULT NULL\n) ENGINE=InnoDB;\n"
        "CREATE TABLE `ruim` (\n  `a` tipo_que_nao_existe\n) ENGINE=InnoDB;\n"
        "CREATE TABLE `outra` (\n  `b` int(11) DEFAULT NULL\n) ENGINE=InnoDB;\n");
    ASSERT_EQ(first.size(), 3);
    const db::UpkeepReport created = db::RunSchemaUpkeep(db, first);
    EXPECT_EQ(joined(created.createdTables), "boa\noutra");
    ASSERT_FALSE(created.failures.isEmpty());
    EXPECT_TRUE(created.failures.first().startsWith("CREATE TABLE `ruim`")) << joined(created.failures);

    // A column the server refuses does not keep its neighbours out; an index on a column that
    // does not exist is reported; a name that begins with a digit is fine.
    const QList<db::TableDef> second = db::ParseSchema(
        "CREATE TABLE `boa` (\n  `a` int(11) DEFAULT NULL,\n  `c` tipo_que_nao_existe,\n"
        "  `2d` varchar(10) DEFAULT NULL,\n  KEY `ix_boa_2d` (`2d`),\n  KEY `ix_boa_z` (`z`)\n) ENGINE=InnoDB;\n");
    const db::UpkeepReport extended = db::RunSchemaUpkeep(db, second);
    EXPECT_TRUE(columnsOf(db, "boa").contains("2d"));
    EXPECT_FALSE(columnsOf(db, "boa").contains("c"));
    EXPECT_EQ(singleColumnIndexes(db, "boa", "2d"), 1);
    auto reported = [&](const QString& what) {
        for (const QString& f : extended.failures)
            if (f.contains(what)) return true;
        return false;
    };
    EXPECT_TRUE(reported("ADD COLUMN `c`")) << joined(extended.failures);
    EXPECT_TRUE(reported("ix_boa_z")) << joined(extended.failures);
    EXPECT_FALSE(reported("`2d`")) << joined(extended.failures);
}

TEST_F(SchemaUpkeep, NarrowColumnsAreWidenedNeverNarrowedAndTextsBecomeDates) {
    test::TestDatabase t;
    auto& db = t.db();
    // An old table: each column is narrower, as wide, or wider than the program defines it.
    db.exec(
        "create table largura (id int not null auto_increment primary key, senha varchar(50), "
        "sigla char(1), curto varchar(300), inteiro smallint, grande int unsigned, positivo int, "
        "valor decimal(10,2), preciso decimal(12,4), dia date, texto text, obrigatorio varchar(10), "
        "quando varchar(30), somente_dia varchar(20)) engine=MyISAM default charset=latin1");
    db.exec(
        "insert into largura (senha, obrigatorio, quando, somente_dia) values "
        "('a', null, '05/03/2012 14:07:09', '5/3/2012'), ('b', 'x', '05/03/2012', 'ontem'), "
        "('c', 'y', '2013-01-02 03:04:05', ''), ('d', 'z', '31/02/2012 10:00:00', null), "
        "('e', 'w', 'ontem', '2014-07-08'), ('f', 'v', null, '08/07/2014 09:00')");
    QList<db::TableDef> schema = db::ProgramSchema();
    schema << db::ParseSchema(
        "CREATE TABLE `largura` (\n  `id` bigint(20) NOT NULL AUTO_INCREMENT,\n  `senha` varchar(255) DEFAULT NULL,\n"
        "  `sigla` char(2) DEFAULT NULL,\n  `curto` varchar(100) DEFAULT NULL,\n  `inteiro` int(11) DEFAULT 0,\n"
        "  `grande` bigint(20) DEFAULT NULL,\n  `positivo` int(10) unsigned DEFAULT NULL,\n"
        "  `valor` decimal(15,2) DEFAULT 0.00,\n  `preciso` decimal(15,2) DEFAULT NULL,\n"
        "  `dia` datetime DEFAULT NULL,\n  `texto` varchar(255) DEFAULT NULL,\n"
        "  `obrigatorio` varchar(40) NOT NULL,\n  `quando` datetime DEFAULT NULL,\n  `somente_dia` date DEFAULT NULL,\n"
        "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n");
    const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
    EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);

    QHash<QString, QString> types;
    for (const db::Row& r : db.rows("select COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE from information_schema.COLUMNS "
                                    "where TABLE_SCHEMA = database() and TABLE_NAME = 'largura'"))
        types.insert(
            r.value("COLUMN_NAME").toString(),
            r.value("COLUMN_TYPE").toString() + (r.value("IS_NULLABLE").toString() == "YES" ? "" : " not null"));
    const std::pair<const char*, const char*> expected[] = {
        {"id", "bigint(20) not null"},
        {"senha", "varchar(255)"},
        {"sigla", "char(2)"},
        {"curto", "varchar(300)"},  // wider than defined: kept
        {"inteiro", "int(11)"},
        {"grande", "bigint(20)"},
        {"positivo", "int(11)"},  // same size: the negative values would not fit
        {"valor", "decimal(15,2)"},
        {"preciso", "decimal(12,4)"},  // fewer decimals would cut: kept
        {"dia", "datetime"},
        {"texto", "text"},               // text is wider than varchar(255)
        {"obrigatorio", "varchar(40)"},  // its rows hold NULL: still accepts it
        {"quando", "datetime"},
        {"somente_dia", "date"},
    };
    for (const auto& [column, type] : expected) EXPECT_EQ(types.value(column).toStdString(), type) << column;

    const std::tuple<const char*, const char*, const char*> values[] = {
        {"a", "2012-03-05T14:07:09", "2012-03-05"},
        {"b", "2012-03-05T00:00:00", ""},
        {"c", "2013-01-02T03:04:05", ""},
        {"d", "", ""},
        {"e", "", "2014-07-08"},
        {"f", "", "2014-07-08"},
    };
    for (const auto& [senha, quando, dia] : values) {
        const auto row =
            db.first("select quando, somente_dia, obrigatorio from largura where senha = :s", {{"s", senha}});
        ASSERT_TRUE(row.has_value()) << senha;
        EXPECT_EQ(row->value("quando").toDateTime().toString(Qt::ISODate).toStdString(), quando) << senha;
        EXPECT_EQ(row->value("somente_dia").toDate().toString(Qt::ISODate).toStdString(), dia) << senha;
    }
    EXPECT_TRUE(db.first("select obrigatorio from largura where senha = 'a'")->value("obrigatorio").isNull());
    EXPECT_EQ(db.scalar("select count(*) from largura").toInt(), 6);

    // The next upkeep finds nothing more to do.
    const db::UpkeepReport again = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
    EXPECT_TRUE(again.failures.isEmpty()) << joined(again.failures);
}

TEST_F(SchemaUpkeep, ATableInUseIsLeftForTheNextStartWithoutWaiting) {
    test::TestDatabase t;
    auto& db = t.db();
    // Two changes to make: a column to add, a column to widen.
    db.exec("alter table cadbanco drop column numbancoCob, modify banco varchar(30)");
    // Another workstation in the middle of a transaction that read the table.
    db::Database other("other_workstation");
    ASSERT_TRUE(other.open(test::TestServer(t.name())));
    auto holding = std::make_unique<db::Transaction>(other);
    other.exec("select count(*) from cadbanco");

    QList<SentChange> sent;
    const db::UpkeepReport report = db::RunSchemaUpkeep(db, db::ProgramSchema(), 1, recording(sent));
    EXPECT_EQ(joined(report.postponed), "cadbanco");
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
    EXPECT_FALSE(columnsOf(db, "cadbanco").contains("numbancoCob"));
    // One wait for the table, the short one; its other change was not tried (and waited for) after it.
    const QList<SentChange> onTable = touching(sent, "cadbanco");
    ASSERT_EQ(onTable.size(), 1);
    EXPECT_TRUE(onTable.front().sql.contains("ADD COLUMN `numbancoCob`")) << onTable.front().sql.toStdString();
    EXPECT_EQ(onTable.front().lockWait, 1);
    // The connection's own waits again afterwards, shorter than its read timeout.
    for (const char* wait : {"select @@session.lock_wait_timeout", "select @@session.innodb_lock_wait_timeout"})
        EXPECT_EQ(db.scalar(QString::fromLatin1(wait)).toInt(), db.settings().lockWaitSeconds()) << wait;
    EXPECT_LT(db.settings().lockWaitSeconds(), db.settings().readTimeoutSeconds);

    // Nobody queues behind a pending change: nothing waits for the table, and a third workstation reads it.
    db::Database reader("third_workstation");
    ASSERT_TRUE(reader.open(test::TestServer(t.name())));
    EXPECT_EQ(waitingForATable(reader), 0);
    EXPECT_EQ(reader.scalar("select count(*) from cadbanco").toInt(), 1);

    // Once the other workstation is done, the next start makes both changes.
    holding->commit();
    const db::UpkeepReport next = db::RunSchemaUpkeep(db, db::ProgramSchema(), 1);
    EXPECT_TRUE(next.postponed.isEmpty()) << joined(next.postponed);
    EXPECT_TRUE(columnsOf(db, "cadbanco").contains("numbancoCob"));
    EXPECT_EQ(db.scalar("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where TABLE_SCHEMA = "
                        "database() and TABLE_NAME = 'cadbanco' and COLUMN_NAME = 'banco'")
                  .toInt(),
              50);
}

namespace {

// Lower table name -> "name: columns" of every index but the primary key, sorted.
QHash<QString, QStringList> indexNames(db::Database& db) {
    QHash<QString, QStringList> out;
    for (const db::Row& r : db.rows("select TABLE_NAME, INDEX_NAME, group_concat(COLUMN_NAME order by SEQ_IN_INDEX) "
                                    "cols from information_schema.STATISTICS where TABLE_SCHEMA = database() and "
                                    "INDEX_NAME <> 'PRIMARY' group by TABLE_NAME, INDEX_NAME"))
        out[r.value("TABLE_NAME").toString().toLower()]
            << r.value("INDEX_NAME").toString().toLower() + ": " + r.value("cols").toString().toLower();
    for (QStringList& l : out) l.sort();
    return out;
}

// Every named index of the program made again as an older upkeep made it, unnamed
// ("ALTER TABLE t ADD INDEX (column)"): the server names it after its first column.
void nameIndexesAsAnOlderUpkeep(db::Database& db, const QHash<QString, QStringList>& present) {
    for (const db::TableDef& t : db::ProgramSchema()) {
        if (!present.contains(t.name.toLower())) continue;
        QStringList changes;
        for (const db::IndexDef& ix : t.indexes) {
            if (ix.primary || ix.name.isEmpty() || ix.definition.startsWith("FULLTEXT", Qt::CaseInsensitive)) continue;
            const QString columns = ix.definition.mid(ix.definition.indexOf('('));
            const bool unique = ix.definition.startsWith("UNIQUE", Qt::CaseInsensitive);
            changes << "DROP INDEX " + db::Identifier(ix.name) << (unique ? "ADD UNIQUE " : "ADD INDEX ") + columns;
        }
        if (!changes.isEmpty()) db.exec("ALTER TABLE " + db::Identifier(t.name.toLower()) + ' ' + changes.join(", "));
    }
}

}  // namespace

// An older school's database holds the program's indexes under other names: the upkeep gives each
// its name (adding none twice); a table another workstation is using keeps its names until the next
// start, without waiting for it.
TEST_F(SchemaUpkeep, IndexesUnderOtherNamesTakeTheProgramsNames) {
    test::TestDatabase t;
    auto& db = t.db();
    const QHash<QString, QStringList> programs = indexNames(db);
    ASSERT_TRUE(programs.value("contasreceber").contains("ix_contasreceber_codcli: codcli"));
    nameIndexesAsAnOlderUpkeep(db, programs);
    const QHash<QString, QStringList> older = indexNames(db);
    ASSERT_NE(older, programs);
    EXPECT_TRUE(older.value("contasreceber").contains("codcli: codcli"));
    EXPECT_TRUE(older.value("contasreceber")
                    .contains("dtquitacao_2: dtquitacao,dtvencimento,codrec,moeda,codcli,"
                              "codusur,dtfaturamento,vlliq") ||
                older.value("contasreceber")
                    .contains("dtquitacao_3: dtquitacao,dtvencimento,codrec,moeda,codcli,"
                              "codusur,dtfaturamento,vlliq"));

    db::Database other("other_workstation");
    ASSERT_TRUE(other.open(test::TestServer(t.name())));
    auto holding = std::make_unique<db::Transaction>(other);
    other.exec("select count(*) from contasreceber");
    QList<SentChange> sent;
    const db::UpkeepReport busy = db::RunSchemaUpkeep(db, db::ProgramSchema(), 1, recording(sent));
    EXPECT_EQ(joined(busy.postponed), "contasreceber");
    EXPECT_TRUE(busy.failures.isEmpty()) << joined(busy.failures);
    // One wait for the table, the short one.
    const QList<SentChange> onTable = touching(sent, "contasreceber");
    ASSERT_EQ(onTable.size(), 1);
    EXPECT_EQ(onTable.front().lockWait, 1);
    EXPECT_EQ(waitingForATable(other), 0);
    QHash<QString, QStringList> now = indexNames(db);
    EXPECT_EQ(now.value("contasreceber"), older.value("contasreceber"));
    now.remove("contasreceber");
    QHash<QString, QStringList> others = programs;
    others.remove("contasreceber");
    EXPECT_EQ(now, others);

    holding->commit();
    const db::UpkeepReport next = db::RunSchemaUpkeep(db, db::ProgramSchema(), 1);
    EXPECT_TRUE(next.postponed.isEmpty()) << joined(next.postponed);
    EXPECT_TRUE(next.failures.isEmpty()) << joined(next.failures);
    EXPECT_EQ(indexNames(db), programs);
    const db::UpkeepReport again = db::RunSchemaUpkeep(db);
    EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);

    // A name the table has already is not taken from another index, and an index of the same columns
    // is not added twice.
    db.exec("alter table cadcliente add index (cliente)");
    EXPECT_TRUE(db::RunSchemaUpkeep(db).changes.isEmpty());
    EXPECT_EQ(indexNames(db).value("cadcliente").filter(": cliente").size(), 2);
}

namespace {

// What an older version left, as the workstations find it on the first morning after an update: the
// indexes of the tables `renamed` names under the names an older upkeep gave them, one of the titles'
// indexes missing, a table and two
// columns missing, a table still MyISAM, the last backup's date still a text, and repeated rows where
// keys are still to come (a student's day of attendance twice, a transcript slot twice).
void shapeAsAnOlderVersionLeftIt(db::Database& db, const QHash<QString, QStringList>& renamed) {
    db.exec("delete from frequencia");
    db.exec("delete from cadhistoricoaux");
    nameIndexesAsAnOlderUpkeep(db, renamed);
    const QString slotKey = test::SlotKeyName(db);
    ASSERT_FALSE(slotKey.isEmpty());
    db.exec("alter table cadhistoricoaux drop index " + db::Identifier(slotKey));
    const char* const older[] = {
        "drop table cadsangria",
        "alter table cadbanco drop column numbancoCob, drop column numbanco, engine=MyISAM",
        "alter table contasreceber drop index codcli",
        "alter table cadparametos modify UltBackup varchar(20)",
        "update cadparametos set UltBackup = '05/03/2012 14:07:09'",
        "alter table frequencia drop primary key",
        "insert into frequencia (codcli, data, tipo) values (1, '2025-06-02', 'FALTOU'), (1, '2025-06-02', 'PRESENTE')",
        "insert into cadhistoricoaux (codcli, seriehistorico, grauhistorico, status) values (1, 1, 1, 'A'), "
        "(1, 1, 1, 'B')",
    };
    for (const char* sql : older) db.exec(QString::fromUtf8(sql));
}

// Every table's indexes, one "table: index: columns" a line, for a readable difference.
std::string listed(const QHash<QString, QStringList>& indexes) {
    QStringList lines;
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
        for (const QString& ix : it.value()) lines << it.key() + ": " + ix;
    lines.sort();
    return lines.join('\n').toStdString();
}

// The program's shape again, nothing of the older one lost.
void expectBroughtUp(db::Database& db, const QHash<QString, QStringList>& programs) {
    EXPECT_EQ(listed(indexNames(db)), listed(programs));
    EXPECT_EQ(engines(db).value("cadbanco"), "InnoDB");
    EXPECT_TRUE(engines(db).contains("cadsangria"));
    EXPECT_TRUE(columnsOf(db, "cadbanco").contains("numbanco"));
    EXPECT_TRUE(columnsOf(db, "cadbanco").contains("numbancoCob"));
    EXPECT_EQ(db.scalar("select UltBackup from cadparametos").toDateTime().toString(Qt::ISODate).toStdString(),
              "2012-03-05T14:07:09");
    EXPECT_EQ(db.scalar("select group_concat(tipo) from frequencia").toString(), "PRESENTE");
    EXPECT_EQ(db.scalar("select group_concat(status) from cadhistoricoaux").toString(), "A");
    EXPECT_THROW(db.exec("insert into frequencia (codcli, data, tipo) values (1, '2025-06-02', 'FALTOU')"),
                 db::DbError);
}

}  // namespace

// Two upkeeps at once, the other one making its changes a moment before this one's (it gave up waiting
// for this one's lock, or it is an older program's), so this one works from what it read before. What
// the other made is no refusal here, and nothing it converted or merged is undone.
TEST_F(SchemaUpkeep, AChangeAnotherWorkstationMadeAMomentBeforeIsNoRefusal) {
    test::TestDatabase t;
    auto& db = t.db();
    const QHash<QString, QStringList> programs = indexNames(db);
    const struct {
        const char* before;  // the other workstation's upkeep runs right before this one's first change containing it
        const char* meaning;
    } cases[] = {
        {"", "every change of this one was made already"},
        {"WHERE hex(", "texts read here are converted to dates there first"},
        {"ADD PRIMARY KEY", "rows merged here, the key added there first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        const char* kind = c.before;
        shapeAsAnOlderVersionLeftIt(db, programs);
        db::UpkeepReport others;
        QString otherError;
        bool otherRan = false;
        const db::UpkeepReport report = db::RunSchemaUpkeep(
            db, db::ProgramSchema(), 60, [&](db::Database& d, const QString& sql, const db::Params& params) {
                if (!otherRan && sql.contains(QLatin1String(kind))) {
                    otherRan = true;
                    db::UpkeepOptions impatient;
                    impatient.lockWaitSeconds = 60;
                    impatient.otherStartWaitSeconds = 0;
                    otherError = test::AtAnotherWorkstation(t.name(), [&](db::Database& o) {
                        others = db::RunSchemaUpkeep(o, db::ProgramSchema(), impatient);
                    });
                }
                d.exec(sql, params);
            });
        ASSERT_TRUE(otherRan);
        EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
        EXPECT_TRUE(others.failures.isEmpty()) << joined(others.failures);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        expectBroughtUp(db, programs);
    }
}

// The first morning after an update: two workstations start at the same instant on a database whose
// indexes carry the names an older upkeep gave them. Neither reports a refusal, and the database ends
// in the program's shape.
TEST_F(SchemaUpkeep, TwoWorkstationsStartingAtOnceBringAnOlderDatabaseUpWithoutARefusal) {
    test::TestDatabase t;
    auto& db = t.db();
    const QHash<QString, QStringList> programs = indexNames(db);
    // The tables of the older shape, those with the most indexes among them: the upkeeps bring these up.
    const QStringList tables = {"contasreceber", "notas",    "contaspagar", "cadcliente",   "cadhistoricoaux",
                                "bancos",        "cadbanco", "cadsangria",  "cadparametos", "frequencia"};
    QList<db::TableDef> schema;
    for (const db::TableDef& d : db::ProgramSchema())
        if (tables.contains(d.name.toLower())) schema << d;
    ASSERT_EQ(schema.size(), tables.size());
    QHash<QString, QStringList> renamed;
    for (const QString& table : tables) renamed.insert(table, programs.value(table));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        shapeAsAnOlderVersionLeftIt(db, renamed);
        std::latch together(2);
        db::UpkeepReport reports[2];
        std::vector<std::unique_ptr<test::Workstation>> stations;
        for (int i = 0; i < 2; ++i) {
            stations.push_back(std::make_unique<test::Workstation>(
                QStringLiteral("start_%1").arg(i), t.name(), [&together, &reports, &schema, i](db::Database& ws) {
                    together.arrive_and_wait();  // both connected: released together
                    // A wait long enough that neither postpones a table because of the other's changes.
                    reports[i] = db::RunSchemaUpkeep(ws, schema, 60);
                }));
            stations.back()->start();
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(stations[i]->finished(120000));
            EXPECT_TRUE(stations[i]->error().isEmpty()) << stations[i]->error().toStdString();
            EXPECT_TRUE(reports[i].failures.isEmpty()) << "workstation " << i << ": " << joined(reports[i].failures);
            EXPECT_TRUE(reports[i].postponed.isEmpty()) << "workstation " << i << ": " << joined(reports[i].postponed);
        }
        expectBroughtUp(db, programs);
        if (HasFailure()) break;
    }
}

// A server older than RENAME INDEX refuses it as unknown syntax: the indexes are dropped and added
// under the program's names instead, each of its kind and on its columns, and the start says nothing.
TEST_F(SchemaUpkeep, AServerWithoutRenameIndexGetsTheNamesByDropAndAddSilently) {
    test::TestDatabase t;
    auto& db = t.db();
    const QHash<QString, QStringList> programs = indexNames(db);
    auto keyShape = [&db]() {  // "table.index: unique, columns with their prefix lengths", sorted
        QStringList out;
        for (const db::Row& r :
             db.rows("select TABLE_NAME, INDEX_NAME, NON_UNIQUE, group_concat(concat(COLUMN_NAME, '(', "
                     "coalesce(SUB_PART, '-'), ')') order by SEQ_IN_INDEX) cols from information_schema.STATISTICS "
                     "where TABLE_SCHEMA = database() group by TABLE_NAME, INDEX_NAME, NON_UNIQUE"))
            out << QStringLiteral("%1.%2: %3 %4")
                       .arg(r.value("TABLE_NAME").toString().toLower(), r.value("INDEX_NAME").toString().toLower(),
                            r.value("NON_UNIQUE").toInt() == 0 ? "unique" : "plain", r.value("cols").toString());
        out.sort();
        return out;
    };
    const QStringList programShape = keyShape();
    ASSERT_TRUE(
        programShape.contains("cadhistoricoaux.ux_cadhistoricoaux_slot: unique "
                              "codcli(-),seriehistorico(-),grauhistorico(-)"));
    ASSERT_TRUE(programShape.contains("cadsangria.index_pk: plain pktemp(10)"));
    nameIndexesAsAnOlderUpkeep(db, programs);
    // A unique index where the program names a plain one serves it, and stays unique.
    db.exec("alter table bancos drop index banco, add unique index (banco)");
    ASSERT_NE(keyShape(), programShape);

    QStringList refused;
    const db::UpkeepStatementRunner olderServer = test::WithoutRenameIndex(&refused);
    const db::UpkeepReport report = db::RunSchemaUpkeep(db, db::ProgramSchema(), 60, olderServer);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
    EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
    EXPECT_TRUE(report.notices.isEmpty()) << joined(report.notices);
    EXPECT_EQ(refused.size(), 1) << "asked once, not for every table";
    QStringList expected = programShape;
    expected.replaceInStrings("bancos.ix_bancos_banco: plain", "bancos.ix_bancos_banco: unique");
    EXPECT_EQ(keyShape().join('\n').toStdString(), expected.join('\n').toStdString());

    // The next start finds nothing more to do.
    refused.clear();
    const db::UpkeepReport again = db::RunSchemaUpkeep(db, db::ProgramSchema(), 60, olderServer);
    EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
    EXPECT_TRUE(refused.isEmpty());
}
