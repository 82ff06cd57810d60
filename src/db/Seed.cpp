/*
 * Seeds the first rows of a new database, one block per table, each run only when that table is
 * named in `createdTables`, so tables that already existed get no rows. The administrator's
 * password is hashed before anything is written, and all inserts then run in one transaction that
 * is committed only after the last one. The order of the blocks matters: the parameters row looks
 * up currency codes in cadmoeda, which the block before it has just filled within the same
 * transaction. The profile's columns are read from the server's schema when the seed runs.
 */
#include "db/Seed.h"

#include "core/Password.h"
#include "core/Paths.h"

namespace tessaly::db {

namespace {

// Codes that tie the seeded rows together: the user row points at profile 1 and cash desk 1, and
// the parameters row names cash desk 1 as its bank.
constexpr int kAdminUser = 1;
constexpr int kAdminProfile = 1;
constexpr int kCashDesk = 1;
constexpr int kCashCurrency = 1;
constexpr int kBookletCurrency = 2;

// The code of the first payment means of a kind, or null when there is none.
QVariant currencyOfKind(Database& db, const QString& kind) {
    // `min` picks the lowest code when several currencies share a kind, and gives null when none
    // does.
    const QVariant code = db.scalar("select min(codmoeda) from cadmoeda where tipo = :tipo", {{"tipo", kind}});
    // A null result stays an empty QVariant; otherwise the code is passed on as an int.
    return code.isNull() ? QVariant() : QVariant(code.toInt());
}

// The country's banks by their clearing number (the Central Bank's list of the banks in common use).
struct Bank {
    int number;
    const char* name;
};
// All 31 entries go into the bancos table in a single insert statement.
constexpr Bank kBanks[] = {
    {1, "BANCO DO BRASIL S.A."},
    {3, "BANCO DA AMAZONIA S.A."},
    {4, "BANCO DO NORDESTE DO BRASIL S.A."},
    {21, "BANESTES S.A."},
    {33, "BANCO SANTANDER (BRASIL) S.A."},
    {36, "BANCO BRADESCO BBI S.A."},
    {37, "BANCO DO ESTADO DO PARA S.A."},
    {41, "BANCO DO ESTADO DO RIO GRANDE DO SUL S.A."},
    {47, "BANCO DO ESTADO DE SERGIPE S.A."},
    {70, "BRB - BANCO DE BRASILIA S.A."},
    {77, "BANCO INTER S.A."},
    {85, "COOPERATIVA CENTRAL AILOS"},
    {104, "CAIXA ECONOMICA FEDERAL"},
    {136, "UNICRED DO BRASIL"},
    {208, "BANCO BTG PACTUAL S.A."},
    {212, "BANCO ORIGINAL S.A."},
    {237, "BANCO BRADESCO S.A."},
    {246, "BANCO ABC BRASIL S.A."},
    {260, "NU PAGAMENTOS S.A."},
    {290, "PAGSEGURO INTERNET S.A."},
    {318, "BANCO BMG S.A."},
    {336, "BANCO C6 S.A."},
    {341, "ITAU UNIBANCO S.A."},
    {389, "BANCO MERCANTIL DO BRASIL S.A."},
    {422, "BANCO SAFRA S.A."},
    {623, "BANCO PAN S.A."},
    {633, "BANCO RENDIMENTO S.A."},
    {655, "BANCO VOTORANTIM S.A."},
    {707, "BANCO DAYCOVAL S.A."},
    {748, "BANCO COOPERATIVO SICREDI S.A."},
    {756, "BANCO COOPERATIVO DO BRASIL S.A. - SICOOB"},
};

}  // namespace

void ApplySeed(Database& db, const QStringList& createdTables) {
    // Table names match without regard to case. When none of the eight seeded tables was created,
    // the function returns before hashing or opening a transaction.
    auto created = [&](const char* table) { return createdTables.contains(QLatin1String(table), Qt::CaseInsensitive); };
    if (!created("cadbanco") && !created("cadmoeda") && !created("cadparametos") && !created("cadempresa") &&
        !created("cadperfil") && !created("cadusuario") && !created("bancos") && !created("tipochamados"))
        return;

    // Hashing takes a noticeable moment: do it before the transaction opens. Passwords are hashed in
    // lower case, as the login compares them.
    QString adminPassword;
    if (created("cadusuario")) {
        // A missing setting falls back to the default text. The value is lower-cased before
        // hashing, so the stored hash matches the lower-cased password the login checks.
        adminPassword = HashPassword(Settings::text("usuarios/senha_padrao", "942").toLower());
        // An empty hash means hashing failed; the error is raised before any row is written.
        if (adminPassword.isEmpty())
            throw DbError(QStringLiteral("Não foi possível gerar a senha do administrador."), {}, {});
    }

    // Every insert below shares this transaction. A throw before `commit` leaves none of them
    // committed.
    Transaction tx(db);

    if (created("cadbanco"))
        db.exec(
            "insert into cadbanco (codbanco, banco, agencia, contacorrente, numbanco, numbancoCob) "
            "values (:codbanco, :banco, :vazio, :vazio, :vazio, :zero)",
            {{"codbanco", kCashDesk}, {"banco", "CAIXA"}, {"vazio", ""}, {"zero", 0}});

    if (created("bancos")) {
        QStringList rows;
        Params params;
        int i = 0;
        for (const Bank& b : kBanks) {
            // Each bank gets its own numbered pair of placeholders. For i = 0 this gives "(:n0,
            // :b0)" with n0 = 1 and b0 = "BANCO DO BRASIL S.A.", and the rows are joined into one
            // VALUES list.
            rows << QStringLiteral("(:n%1, :b%1)").arg(i);
            params.insert(QStringLiteral("n%1").arg(i), b.number);
            params.insert(QStringLiteral("b%1").arg(i), QString::fromLatin1(b.name));
            ++i;
        }
        db.exec("insert into bancos (codbanco, banco) values " + rows.join(", "), params);
    }

    if (created("cadmoeda")) {
        const QString insertCurrency =
            "insert into cadmoeda (codmoeda, moeda, txadministrativa, prazo, parcela, saldoinicial, saldoatual, tipo) "
            "values (:codmoeda, :moeda, 0, 0, :parcela, 0, 0, :tipo)";
        // Cash is code 1 with kind "D" and no instalments ("N"). The booklet is code 2 with kind
        // "CN" and instalments ("S"). The parameters block finds both codes by these kinds.
        db.exec(insertCurrency, {{"codmoeda", kCashCurrency}, {"moeda", "DINHEIRO"}, {"parcela", "N"}, {"tipo", "D"}});
        db.exec(insertCurrency,
                {{"codmoeda", kBookletCurrency}, {"moeda", QStringLiteral("CARNÊ")}, {"parcela", "S"}, {"tipo", "CN"}});
    }

    // `:zero` fills six columns with 0. `:moedadinheiro` fills two columns. If cadmoeda was not
    // created in this run, both currency lookups read whatever that existing table holds, or null.
    if (created("cadparametos")) {
        // The grade limits and averages are the usual ones of a Brazilian school (0 to 10, pass
        // at 6, 75 % attendance); the school adjusts them in the parameters window. The suppliers'
        // allowance currency, which no window edits and the cash desk needs, is the cash currency.
        db.exec(
            "insert into cadparametos (maximanota, minimanota, percfrequencia, mediabimestre, mediaanual, "
            "pontuacaoanual, diasdevlivro, QtDigNotas, MolHistorico, codcolegio, PercJuros, VlMora, VlMulta, "
            "MultaDiaContrato, DiaLimDesconto, DiaLimProtesto, permitevenderqqpreco, moedadinheiro, moedacarne, "
            "bancorecebimentocartao, contaverbafornec) "
            "values (:maximanota, :minimanota, :percfrequencia, :mediabimestre, :mediaanual, :pontuacaoanual, "
            ":diasdevlivro, :qtdignotas, :molhistorico, :codcolegio, :zero, :zero, :zero, :zero, :zero, :zero, "
            ":permite, :moedadinheiro, :moedacarne, :banco, :moedadinheiro)",
            {{"maximanota", "10.00"},
             {"minimanota", "0.00"},
             {"percfrequencia", "75.00"},
             {"mediabimestre", "6.00"},
             {"mediaanual", "6.00"},
             {"pontuacaoanual", "24.00"},
             {"diasdevlivro", 7},
             {"qtdignotas", 1},
             {"molhistorico", 1},
             {"codcolegio", 0},
             {"zero", 0},
             {"permite", "N"},
             {"moedadinheiro", currencyOfKind(db, "D")},
             {"moedacarne", currencyOfKind(db, "CN")},
             {"banco", kCashDesk}});
    }

    if (created("cadempresa"))
        db.exec("insert into cadempresa (codempresa, razaosocial, fantasia) values (:codempresa, :nome, :nome)",
                {{"codempresa", 1}, {"nome", "NOME DA ESCOLA"}});

    if (created("cadperfil")) {
        // Every one-letter column of the profile is a right: the administrator's profile holds
        // them all, whatever rights the table has gained since.
        QStringList rights;
        // Only one-character `char` columns of cadperfil in the current schema count as rights,
        // taken in column order.
        for (const Row& r : db.rows("select COLUMN_NAME from information_schema.COLUMNS "
                                    "where TABLE_SCHEMA = database() and TABLE_NAME = 'cadperfil' "
                                    "and DATA_TYPE = 'char' and CHARACTER_MAXIMUM_LENGTH = 1 "
                                    "order by ORDINAL_POSITION"))
            rights << Identifier(r.value("COLUMN_NAME").toString());
        QStringList granted;
        // One `'S'` per right, in the same order, so the column list and the value list pair up.
        for (int i = 0; i < rights.size(); ++i) granted << "'S'";
        // With rights A and B, this builds "(codperfil, perfil, A, B) values (:codperfil, :perfil,
        // 'S', 'S')". With no rights found, only the code and name are inserted.
        db.exec("insert into cadperfil (codperfil, perfil" + (rights.isEmpty() ? QString() : ", " + rights.join(", ")) +
                    ") values (:codperfil, :perfil" + (granted.isEmpty() ? QString() : ", " + granted.join(", ")) + ")",
                {{"codperfil", kAdminProfile}, {"perfil", "ADMINISTRADOR"}});
    }

    // `adminPassword` is always set here, because it was hashed under the same condition. The
    // profile is bound as the text "1".
    if (created("cadusuario"))
        db.exec(
            "insert into cadusuario (codusur, login, senha, perfil, status, depto, codcaixa, CodFunc, "
            "RecebeTitPeloCaixa, EstornaPedido, ExcluiPedido, CancelaSangria, CancelaAbastecimento, fechaCaixa) "
            "values (:codusur, :login, :senha, :perfil, :sim, :depto, :codcaixa, :codfunc, "
            ":sim, :sim, :sim, :sim, :sim, :sim)",
            {{"codusur", kAdminUser},
             {"login", "ADMIN"},
             {"senha", adminPassword},
             {"perfil", QString::number(kAdminProfile)},
             {"sim", "S"},
             {"depto", QStringLiteral("ADMINISTRAÇÃO")},
             {"codcaixa", kCashDesk},
             {"codfunc", 0}});

    // Every new support ticket starts with type 1.
    if (created("tipochamados"))
        db.exec("insert into tipochamados (CodTipo, Descricao, Dias) values (:codtipo, :descricao, :dias)",
                {{"codtipo", 1}, {"descricao", "SUPORTE"}, {"dias", 3}});

    // Makes all seeded rows permanent together.
    tx.commit();
}

}  // namespace tessaly::db
