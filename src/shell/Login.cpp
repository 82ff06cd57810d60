#include "shell/Login.h"

#include "core/Password.h"
#include "core/Paths.h"
#include "shell/SchoolSettings.h"

#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace tessaly::shell {

QString DefaultPassword() { return Settings::text("usuarios/senha_padrao", QStringLiteral("942")); }

QString LegacyPasswordKey() { return Settings::text("usuarios/chave_senha_antiga", QStringLiteral("7046")); }

QString HashUserPassword(const QString& password) { return HashPassword(password.toLower()); }

void StoreUserPassword(db::Database& db, const QString& userCode, const QString& password) {
    const QString hash = HashUserPassword(password);
    if (hash.isEmpty()) throw db::DbError(QStringLiteral("Não foi possível gravar a senha."), {}, {});
    db.exec("update cadusuario set senha = :senha where codusur = :codusur",
            {{"senha", hash}, {"codusur", userCode.toLongLong()}});
}

QString NewPasswordProblem(const QString& password) {
    if (password.trimmed().isEmpty()) return QStringLiteral("Mudança de senha não realizada.");
    if (password.size() > kLoginPasswordMaxLength)
        return QStringLiteral("Mudança de senha não realizada. A senha deve ter no máximo %1 caracteres.")
            .arg(kLoginPasswordMaxLength);
    return {};
}

namespace {

// A stored value that is not a hash yet: the old AES form or the password in clear. The server
// compares them as the old login did (the clear text without regard to letter case).
bool matchesLegacyPassword(db::Database& db, const QVariant& userCode, const QString& password) {
    try {
        return db.scalar(
                     "select count(*) from cadusuario where codusur = :codusur "
                     "and (senha = AES_ENCRYPT(:senha_aes, :chave) or senha = :senha_clara)",
                     {{"codusur", userCode},
                      {"senha_aes", password},
                      {"chave", LegacyPasswordKey()},
                      {"senha_clara", password}})
                   .toInt() > 0;
    } catch (const db::DbError& e) {
        // The server may quote a value it was given: the typed password never reaches a box's details.
        throw e.withoutSecret(password);
    }
}

// A hash no typed password matches (the hash of a random text longer than the login box takes).
// A refusal checks it when no stored hash was checked, so that a login name nobody has takes as
// long to refuse as a wrong password and the wait does not tell which of the two was wrong.
const QString& unmatchableHash() {
    static const QString hash = HashPassword(QUuid::createUuid().toString());
    return hash;
}

}  // namespace

std::optional<ui::NamedRow> FindLogin(db::Database& db, const QString& name, const QString& password) {
    QList<ui::NamedRow> candidates;
    {
        // The user's profile code is text typed in the users window: it names a profile only when it is
        // a whole number. Anything else ("1X", which the server would read as 1) names none, so that
        // user finds no row and is refused as a wrong password is, never given another profile.
        QSqlQuery q = db.read(
            "select cadusuario.*, cadperfil.* from cadusuario, cadperfil "
            "where trim(cadusuario.perfil) regexp '^[0-9]{1,18}$' "
            "and cast(trim(cadusuario.perfil) as unsigned) = cadperfil.codperfil and cadusuario.login = :login "
            "order by cadusuario.codusur",
            {{"login", name}});
        while (q.next()) candidates.append(ui::NamedRow::fromQuery(q));
    }
    bool hashChecked = false;
    for (const ui::NamedRow& row : candidates) {
        const QString stored = row.text("senha");
        if (IsPasswordHash(stored)) {
            hashChecked = true;
            if (VerifyPassword(stored, password.toLower())) return row;
            continue;
        }
        if (row.value("senha").isNull() || !matchesLegacyPassword(db, row.value("codusur"), password)) continue;
        // Accepted once in the old form: from now on only the hash is kept.
        try {
            StoreUserPassword(db, row.text("codusur"), password);
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "tessaly: the password of user %s stays in the old form: %s\n",
                         qPrintable(row.text("codusur")), qPrintable(e.message()));
        }
        return row;
    }
    if (!hashChecked) VerifyPassword(unmatchableHash(), password.toLower());
    return std::nullopt;
}

QString Greeting(const QString& name, const QTime& time) {
    if (time < QTime(12, 0)) return QStringLiteral("Bom dia ") + name + QStringLiteral(" !!!");
    if (time > QTime(18, 0)) return QStringLiteral("Boa noite ") + name + QStringLiteral(" !!!");
    return QStringLiteral("Boa tarde ") + name + QStringLiteral(" !!!");
}

void FillSession(const ui::NamedRow& row, const QString& typedName) {
    ui::SessionValues& s = ui::Session::write();
    s.CurrentLogin = typedName;
    s.CurrentUserCode = row.text("codusur");
    s.CurrentCashDesk = row.text("codcaixa");
    s.CurrentMayChangeInterest = row.text("AlteraJuros");
    s.CurrentMayChangeGrades = row.text("alteranotas");
    s.CurrentEmployeeCode = row.text("codfunc");
    s.CurrentProfileCode = row.text("codperfil");
    s.CurrentMayCancelSupply = row.text("CancelaAbastecimento");
    s.CurrentMayCancelWithdrawal = row.text("CancelaSangria");
    s.CurrentMayDeleteDiscipline = row.text("DeletaDisciplina");
    s.CashSessionOpen = QStringLiteral("S");
    if (s.CurrentEmployeeCode.trimmed().isEmpty()) s.CurrentEmployeeCode = QStringLiteral("0");
    ui::Session::setLoginRow(row);
}

QStringList TermGradeColumns(const ui::NamedRow& parameters, const QDate& today, const QStringList& inForce) {
    QStringList columns = inForce;
    for (int k = 1; k <= 4; ++k) {
        const QString column = QStringLiteral("b%1_inicio").arg(k);
        if (!parameters.has(column)) continue;
        // An empty start date counts as earlier than any date.
        const QDate start = parameters.value(column).toDate();
        if (!start.isValid() || today >= start)
            columns = {QStringLiteral("n1b%1").arg(k), QStringLiteral("n2b%1").arg(k), QStringLiteral("n3b%1").arg(k)};
    }
    return columns;
}

PendingGradeRule PendingGradeRule::fromParameters(const ui::NamedRow& parameters) {
    PendingGradeRule rule;
    if (SchoolSettings::fromParameters(parameters).usaLancamentoPorAluno)
        rule.entry = Entry::PerStudent;
    else if (parameters.text(QStringLiteral("UsaMediasBimestrais")) == QLatin1String("S"))
        rule.entry = Entry::Averages;
    rule.usa3Notas = parameters.text(QStringLiteral("Usa3Notas")) == QLatin1String("S");
    rule.usa3NotasNotN = parameters.text(QStringLiteral("Usa3Notas")) != QLatin1String("N");
    return rule;
}

QStringList BimesterGradeColumns(int bimester) {
    if (bimester < 1 || bimester > 4) return {};
    return {QStringLiteral("n1b%1").arg(bimester), QStringLiteral("n2b%1").arg(bimester),
            QStringLiteral("n3b%1").arg(bimester)};
}

int BimesterOfGradeColumns(const QStringList& columns) {
    for (int k = 1; k <= 4; ++k)
        if (columns == BimesterGradeColumns(k)) return k;
    return 0;
}

QString PendingGradeCondition(int bimester, const PendingGradeRule& rule) {
    if (bimester < 1 || bimester > 4) return QStringLiteral("false");
    const QString k = QString::number(bimester);
    const auto empty = [](const QString& column) {
        return QStringLiteral("(notas.%1 is null or notas.%1 = 0)").arg(column);
    };
    if (rule.entry == PendingGradeRule::Entry::Averages) return empty("m" + k);
    // The class switches as the grade windows read them: a blank weight is "N", a blank count 0;
    // compared exactly (binary), as the windows compare them.
    const QString weight = QStringLiteral("binary coalesce(nullif(trim(cadturmas.peso2), ''), 'N')");
    const QString count = QStringLiteral("coalesce(cadturmas.QtNotas, 0)");
    QString third;
    if (rule.entry == PendingGradeRule::Entry::ThreeNotes)
        third = rule.usa3Notas ? QStringLiteral("(%1 = 'N' or %2 = 3)").arg(weight, count) : count + " = 3";
    else
        third = rule.usa3NotasNotN ? QStringLiteral("(%1 = 'S' or %2 <> 2)").arg(weight, count) : weight + " = 'S'";
    return QStringLiteral("(%1 or %2 or (%3 and %4))").arg(empty("n1b" + k), empty("n2b" + k), third, empty("n3b" + k));
}

namespace {
// The teacher's staff code, or 0 when there is none ("0", empty or not a number).
qlonglong TeacherCode(const QString& teacher) {
    bool ok = false;
    const qlonglong code = teacher.trimmed().toLongLong(&ok);
    return ok && code > 0 ? code : 0;
}
}  // namespace

QString PendingGrades::fromWhere() const { return fromWhere(PendingGradeCondition(bimester, rule)); }

QString PendingGrades::fromWhere(const QString& condition) const {
    const QString joins =
        "where cadcliente.codcli = notas.codcli and notas.codperiodo = :ano "
        "and caddisciplina.coddisciplina = notas.coddisciplina "
        "and cadturmas.CodTurmas = notas.codturma "
        "and cadmatricula.codmatricula = notas.codmatricula "
        "and cadmatricula.status = 'Cursando' and " +
        condition;
    if (wholeSchool) return " from notas, cadturmas, caddisciplina, cadcliente, cadmatricula " + joins;
    // A teacher's rows are read from her class disciplines (key of listadisciplina) into their grades of
    // the year (ix_notas_pendencias): see PendingGradesStatement.
    return " from cadfunc straight_join listadisciplina straight_join notas straight_join cadturmas "
           "straight_join caddisciplina straight_join cadcliente straight_join cadmatricula " +
           joins +
           " and cadfunc.codfunc = :codfunc and listadisciplina.CodDisplina = notas.coddisciplina "
           "and listadisciplina.CodFunc = cadfunc.codfunc and listadisciplina.CodTurma = notas.codturma" +
           (TeacherCode(teacher) > 0 ? QString() : QStringLiteral(" and false"));
}

db::Params PendingGrades::params() const {
    db::Params p{{"ano", year}};
    if (!wholeSchool) p.insert("codfunc", TeacherCode(teacher));
    return p;
}

PendingGradesQuery PendingGradesStatement(int year, const QString& employeeCode, const QStringList& termColumns,
                                          const PendingGradeRule& rule) {
    PendingGradesQuery q;
    q.rows.year = year;
    q.rows.bimester = BimesterOfGradeColumns(termColumns);
    q.rows.rule = rule;
    q.rows.wholeSchool = false;
    q.rows.teacher = employeeCode;
    if (!q.rows.isValid()) return {};
    q.year = year;
    // The tables are read in the order written (straight_join): the teacher, her class disciplines
    // (key of listadisciplina), their grades of the year (ix_notas_pendencias, which holds them), then
    // one row by key of each other table. Left to its estimates the server may start from the
    // disciplines and read every grade row of the school, which a teacher waits for at every login.
    q.sql = "select cadcliente.codcli, cadturmas.codturmas, cadcliente.cliente, caddisciplina.disciplina, "
            "notas.n1b1 N1, notas.n2b1 N2, notas.n3b1 N3, notas.codperiodo, cadfunc.nome, cadturmas.turma, "
            "cadmatricula.status" +
            q.rows.fromWhere() + " order by cadturmas.turma";
    q.params = q.rows.params();
    return q;
}

namespace {
PendingGradesQuery& lastPendingQuery() {
    static PendingGradesQuery q;
    return q;
}
}  // namespace

bool CheckPendingGrades(db::Database& db, const QDate& today) {
    const ui::NamedRow parameters = ui::Parameters::read(db);
    const QStringList columns = TermGradeColumns(parameters, today, ui::Session::CurrentTermGradeColumns());
    ui::Session::write().CurrentTermGradeColumns = columns;
    lastPendingQuery() = PendingGradesStatement(today.year(), ui::Session::CurrentEmployeeCode(), columns,
                                                PendingGradeRule::fromParameters(parameters));
    if (!lastPendingQuery().isValid()) return false;
    try {
        // Only whether there is one counts here: the server stops at the first (no sort).
        return db.scalar("select exists(" + lastPendingQuery().sql + ")", lastPendingQuery().params).toInt() == 1;
    } catch (const db::DbError&) {
        // No grade tables yet (or no such columns): nothing is pending.
        return false;
    }
}

PendingGradesQuery PendingGradesAtLogin() { return lastPendingQuery(); }

QString CashDeskPanelText(db::Database& db, const QString& cashDesk) {
    if (cashDesk.trimmed().isEmpty()) return {};
    try {
        const auto row = db.first("select codbanco, banco from cadbanco where codbanco = :codbanco",
                                  {{"codbanco", cashDesk.trimmed().toLongLong()}});
        if (!row) return {};
        return QStringLiteral("Caixa de Movimentação: ") + cashDesk + QStringLiteral(" - ") +
               row->value("banco").toString();
    } catch (const db::DbError&) {
        return {};
    }
}

QString BranchCode(db::Database& db) {
    try {
        return db.scalar("SELECT COUNT(*) codempresa FROM cadempresa").toString();
    } catch (const db::DbError&) {
        return QStringLiteral("0");
    }
}

bool EnsureConnected(db::Database& db, QString* reason, QString* details) {
    if (db.isOpen()) return true;
    QString error;
    QString words;
    QList<db::SettingsProblem> problems;
    const db::ConnectionSettings settings = db::ConnectionSettings::fromFiles(db.settings(), &problems);
    // A file spoiled since the start: the values already in force still hold for this connect.
    bool ok = false;
    try {
        ok = db.open(settings, &error, &words);
    } catch (const db::DbError& e) {
        ok = db.isOpen();
        error = db::UserText(e);
        words = db::ServerWords(e);
    }
    if (!ok && reason) *reason = error;
    if (!ok && details) *details = words;
    return ok;
}

}  // namespace tessaly::shell
