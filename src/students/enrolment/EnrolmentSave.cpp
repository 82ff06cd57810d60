#include "students/enrolment/EnrolmentSave.h"

#include "core/Text.h"
#include "db/ManyRows.h"
#include "db/RowStatements.h"
#include "receivables/ReceivableTitle.h"
#include "students/StudentPhoto.h"

#include <QStringList>

namespace tessaly::students {

namespace {

QVariant enrolmentMoneyValue(const std::optional<Money>& m) { return m ? QVariant(m->toSql()) : QVariant(); }
QVariant enrolmentDateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant enrolmentTextValue(const QString& s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// The enrolment's columns that the save derives from or copies into the fee title, as the row will
// be stored.
struct StoredEnrolment {
    std::optional<Money> vlmensalidade;
    std::optional<int> numparcelasmensalidade;
    Money vlmatricula;
    QDate dtvencmatricula;
    QString Colegio;
};

// Writes the enrolment row (the columns the user left alone stay as stored); the caller has checked for
// a duplicate under the lock on the student, and read the row as it is stored now under its lock
// (`stored`: the columns of the enrolment, prefixed "e_"). What the save derives (the total, the fee
// title) comes from that row with what the user changed over it: never from what the window read
// earlier, before another workstation's save.
StoredEnrolment writeEnrolmentRow(db::Database& db, const EnrolmentValues& e, const db::Row& stored) {
    const auto typed = [&e](const char* column) { return !e.untouched.contains(QString::fromLatin1(column)); };
    const auto storedValue = [&stored](const char* column) { return stored.value(QStringLiteral("e_") + QLatin1String(column)); };
    StoredEnrolment row;
    if (typed("vlmensalidade")) row.vlmensalidade = e.vlmensalidade;
    else if (!storedValue("vlmensalidade").isNull()) row.vlmensalidade = Money::fromVariant(storedValue("vlmensalidade"));
    if (typed("numparcelasmensalidade")) row.numparcelasmensalidade = e.numparcelasmensalidade;
    else if (!storedValue("numparcelasmensalidade").isNull()) row.numparcelasmensalidade = storedValue("numparcelasmensalidade").toInt();
    row.vlmatricula = typed("vlmatricula") ? e.vlmatricula : Money::fromVariant(storedValue("vlmatricula"));
    row.dtvencmatricula = typed("dtvencmatricula") ? e.dtvencmatricula : storedValue("dtvencmatricula").toDate();
    row.Colegio = typed("Colegio") ? e.Colegio : storedValue("Colegio").toString();

    const QList<QPair<QString, QVariant>> columns{
        {QStringLiteral("codcli"), e.codcli},
        {QStringLiteral("codturma"), e.codturma},
        {QStringLiteral("periodoletivo"), e.periodoletivo},
        {QStringLiteral("codcurso"), e.codcurso ? QVariant(*e.codcurso) : QVariant(QMetaType(QMetaType::Int))},
        {QStringLiteral("turno"), enrolmentTextValue(e.turno)},
        {QStringLiteral("Colegio"), enrolmentTextValue(e.Colegio)},
        {QStringLiteral("DocPendente"), enrolmentTextValue(e.DocPendente)},
        {QStringLiteral("dtvencmatricula"), enrolmentDateValue(e.dtvencmatricula)},
        {QStringLiteral("vlmatricula"), e.vlmatricula.toSql()},
        {QStringLiteral("vlmensalidade"), e.vlmensalidade.toSql()},
        {QStringLiteral("numparcelasmensalidade"), e.numparcelasmensalidade},
        {QStringLiteral("VlDescontado"), enrolmentMoneyValue(e.VlDescontado)},
    };
    db::Row changes;
    if (const std::optional<Money> total = EnrolmentTotal(row.vlmensalidade, row.numparcelasmensalidade))
        changes.insert(QStringLiteral("vltotal"), total->toSql());
    for (const auto& [column, value] : columns)
        if (!e.untouched.contains(column)) changes.insert(column, value);
    // The row is locked above: it is there until the commit.
    db::UpdateRow(db, QStringLiteral("cadmatricula"), QStringLiteral("codmatricula"), e.codmatricula, changes);
    return row;
}

}  // namespace

std::optional<Money> EnrolmentTotal(const std::optional<Money>& vlmensalidade,
                                    const std::optional<int>& numparcelasmensalidade) {
    if (!vlmensalidade || !numparcelasmensalidade) return std::nullopt;
    return *vlmensalidade * *numparcelasmensalidade;
}

void WriteStudentChanges(db::Database& db, qint64 codcli, const db::Row& changes) {
    if (changes.isEmpty()) return;
    QStringList sets;
    db::Params params{{"codcli", codcli}};
    int i = 0;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it, ++i) {
        sets << QStringLiteral("%1 = :v%2").arg(db::Identifier(it.key())).arg(i);
        params.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    db.exec(QStringLiteral("update cadcliente set %1 where codcli = :codcli").arg(sets.join(QStringLiteral(", "))),
            params);
}

static bool saveEnrolmentStudentOnce(db::Database& db, qint64 codcli, const db::Row& changes,
                                     const std::optional<QByteArray>& photo) {
    db::Transaction tx(db);
    // A delete of the student waits for this lock, so the student found here is still there at commit.
    if (!db.first(QStringLiteral("select codcli from cadcliente where codcli = :c for update"), {{"c", codcli}}))
        return false;
    WriteStudentChanges(db, codcli, changes);
    if (photo) StudentPhoto::store(db, codcli, *photo);
    tx.commit();
    return true;
}

bool SaveEnrolmentStudent(db::Database& db, qint64 codcli, const db::Row& changes,
                          const std::optional<QByteArray>& photo) {
    return db::RetryOnLockConflict(db, [&] { return saveEnrolmentStudentOnce(db, codcli, changes, photo); });
}

bool IsScholarshipHolder(const QVariant& bolsista) { return bolsista.toString() == QLatin1String("S"); }

bool FeeTitleDue(const QVariant& bolsista, const QVariant& contasrecebergerado, const Money& vlmatricula) {
    return !IsScholarshipHolder(bolsista) && contasrecebergerado.toString() != QLatin1String("S") &&
           vlmatricula > Money();
}

bool IsLateEnrolment(const QDate& today, const QDate& dataultmatricula) {
    return !dataultmatricula.isValid() || today > dataultmatricula;
}

bool HasOtherEnrolmentInYear(db::Database& db, qint64 codcli, int periodoletivo, int codmatricula) {
    return db
        .scalar(QStringLiteral("select 1 from cadmatricula where codcli = :codcli and periodoletivo = :ano "
                               "and codmatricula <> :m limit 1"),
                {{"codcli", codcli}, {"ano", periodoletivo}, {"m", codmatricula}})
        .isValid();
}

bool HasDuplicateEnrolment(db::Database& db, qint64 codcli, int periodoletivo, int codturma, int codmatricula) {
    return db
        .scalar(QStringLiteral("select 1 from cadmatricula where codcli = :c and periodoletivo = :a "
                               "and codturma = :t and codmatricula <> :m limit 1"),
                {{"c", codcli}, {"a", periodoletivo}, {"t", codturma}, {"m", codmatricula}})
        .isValid();
}

void RenumberClassByName(db::Database& db, int codturma, int periodoletivo) {
    // One number per student of the class and year whatever the status, by name; a student with two
    // enrolments in the class gets the same number on both. Students no longer registered keep theirs.
    // The rows are read without a lock: the caller holds the class's lock and has read nothing without a lock
    // before taking it, so the read sees the class as it is now and no other save into it can come between.
    // A lock on a classmate's student row, taken after the class, would come against the order every writer
    // follows (the student before the class), and a locking read by the class's index would lock more than
    // the class (a range of that index; on a small table, every row). Only the numbers that change are
    // written, each row reached by its key alone.
    QList<db::KeyedValues> changed;
    for (const db::Row& r : db.rows(
             QStringLiteral("select x.codmatricula, x.numchamada, dense_rank() over (order by c.cliente, c.codcli) as k "
                            "from cadmatricula x join cadcliente c on c.codcli = x.codcli "
                            "where x.codturma = :turma and x.periodoletivo = :ano order by x.codmatricula"),
             {{"turma", codturma}, {"ano", periodoletivo}})) {
        const QVariant k = r.value(QStringLiteral("k"));
        const QVariant now = r.value(QStringLiteral("numchamada"));
        if (now.isNull() || now.toLongLong() != k.toLongLong())
            changed << db::KeyedValues{r.value(QStringLiteral("codmatricula")).toLongLong(),
                                       {{QStringLiteral("numchamada"), k}}};
    }
    if (!changed.isEmpty())
        db::UpdateRowsFromJson(db, QStringLiteral("cadmatricula"), QStringLiteral("codmatricula"), changed);
}

int AppendToRollCall(db::Database& db, int codmatricula, int codturma, int periodoletivo) {
    // After the highest number of the others, whatever their status: a number is never given twice,
    // even when a transferred student still holds one. Read without a lock, as RenumberClassByName reads:
    // the caller holds the class's lock.
    const int next = db.scalar(QStringLiteral("select coalesce(max(numchamada), 0) + 1 from cadmatricula "
                                              "where codturma = :turma and periodoletivo = :ano and codmatricula <> :m"),
                               {{"turma", codturma}, {"ano", periodoletivo}, {"m", codmatricula}})
                         .toInt();
    db.exec(QStringLiteral("update cadmatricula set numchamada = :n where codmatricula = :m"),
            {{"n", next}, {"m", codmatricula}});
    return next;
}

int UpsertEnrolmentPayer(db::Database& db, qint64 codcli, const PayerValues& payer, const QDate& today) {
    // Payers are shared between siblings: the parameters row serialises the look-up and the insert so
    // that two saves with one CPF make one row.
    db.exec(QStringLiteral("select 1 from cadparametos for update"));
    const db::Params values{{"Pagador", StripAccents(payer.reponsavel)}, {"Endereco", StripAccents(payer.resp_end)},
                            {"Cidade", StripAccents(payer.resp_cidade)}, {"UF", StripAccents(payer.resp_uf)},
                            {"Tel1", StripAccents(payer.resp_fone)},     {"Tel2", StripAccents(payer.resp_celular)},
                            {"DtCadastro", today},                       {"CPF_CNPJ", payer.resp_cpf},
                            {"RG", payer.resp_rg}};
    const QString sets = QStringLiteral(
        "Pagador = :Pagador, Endereco = :Endereco, Cidade = :Cidade, UF = :UF, Tel1 = :Tel1, Tel2 = :Tel2, "
        "DtCadastro = :DtCadastro, CPF_CNPJ = :CPF_CNPJ, RG = :RG");
    int codpagador = 0;
    const bool hasDigits = DigitsOnly(payer.resp_cpf).toLongLong() != 0;
    if (hasDigits) {
        codpagador = db.scalar(QStringLiteral("select min(CodPagador) from cadpagador where CPF_CNPJ = :cpf for update"),
                               {{"cpf", payer.resp_cpf}})
                         .toInt();
        if (codpagador > 0) {
            db::Params p = values;
            p.insert(QStringLiteral("cpf"), payer.resp_cpf);
            db.exec(QStringLiteral("update cadpagador set %1 where CPF_CNPJ = :cpf").arg(sets), p);
        }
    } else {
        // No CPF to match by: only the student's own payer without CPF is reused, never another family's.
        codpagador = db.scalar(QStringLiteral("select p.CodPagador from cadpagador p join cadcliente c "
                                              "on c.codpagador = p.CodPagador where c.codcli = :codcli "
                                              "and coalesce(p.CPF_CNPJ, '') not regexp '[0-9]' for update"),
                               {{"codcli", codcli}})
                         .toInt();
        if (codpagador > 0) {
            db::Params p = values;
            p.insert(QStringLiteral("cod"), codpagador);
            db.exec(QStringLiteral("update cadpagador set %1 where CodPagador = :cod").arg(sets), p);
        }
    }
    if (codpagador == 0) codpagador = int(db.exec(QStringLiteral("insert into cadpagador set %1").arg(sets), values)
                                              .lastInsertId()
                                              .toLongLong());
    db.exec(QStringLiteral("update cadcliente set codpagador = :p where codcli = :codcli"),
            {{"p", codpagador}, {"codcli", codcli}});
    return codpagador;
}

EnrolmentSaveResult SaveEnrolment(db::Database& db, const EnrolmentSaveRequest& request) {
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const EnrolmentSaveResult result = WriteEnrolmentSave(db, request);
        if (!result.duplicate) tx.commit();
        return result;
    });
}

EnrolmentSaveResult WriteEnrolmentSave(db::Database& db, const EnrolmentSaveRequest& request) {
    const EnrolmentValues& e = request.enrolment;
    EnrolmentSaveResult result;
    // One locking read takes the student row, the class row and the enrolment row, each by its key: saves of
    // a student, and saves into a class, wait for each other here. No other row is locked: a locking read
    // by another index would lock a range of that index (the next class's first row, the gap where the rows
    // "Novo" makes go), and on a table of a few dozen rows the server reads such a range by scanning the
    // whole table, locking every enrolment of the school, so that desks enrolling into different classes
    // would deadlock. The enrolment row comes as it is stored now (its columns "e_..."): what the save
    // derives from it comes from there. (The class's column is selected so that the server cannot leave the
    // joined row out.)
    const auto student =
        db.first(QStringLiteral("select c.codcli, c.bolsista, t.codturmas, "
                                "e.codmatricula as e_codmatricula, e.vlmensalidade as e_vlmensalidade, "
                                "e.numparcelasmensalidade as e_numparcelasmensalidade, e.vlmatricula as e_vlmatricula, "
                                "e.dtvencmatricula as e_dtvencmatricula, e.Colegio as e_Colegio "
                                "from cadcliente c left join cadturmas t on t.codturmas = :t "
                                "left join cadmatricula e on e.codmatricula = :m "
                                "where c.codcli = :c limit 1 for update"),
                 {{"c", e.codcli}, {"t", e.codturma}, {"m", e.codmatricula}});
    if (!student) throw db::DbError(QStringLiteral("O aluno %1 não está cadastrado.").arg(e.codcli), {}, {});
    // The transaction's first plain read, once those locks are held: it sees every save of the student and
    // every save into the class that ended before, and none can come until the commit. So the other rows of
    // the student and of the class are read without locks, here and by the roll call's steps: another
    // enrolment of the student in the same year and class is a duplicate, and nothing is written. The
    // parameters come with it.
    const db::Row now =
        db.first(QStringLiteral(
                     "select (select d.codmatricula from cadmatricula d where d.codcli = :c and d.periodoletivo = :a "
                     "and d.codturma = :t and d.codmatricula <> :m limit 1) as duplicate, "
                     "(select dataultmatricula from cadparametos limit 1) as dataultmatricula, "
                     "(select contamatricula from cadparametos limit 1) as contamatricula"),
                 {{"c", e.codcli}, {"t", e.codturma}, {"a", e.periodoletivo}, {"m", e.codmatricula}})
            .value_or(db::Row());
    if (!now.value(QStringLiteral("duplicate")).isNull()) {
        result.duplicate = true;
        return result;
    }
    if (student->value(QStringLiteral("e_codmatricula")).isNull())
        throw db::DbError(QStringLiteral("A matrícula %1 foi excluída por outro usuário.").arg(e.codmatricula), {}, {});
    const StoredEnrolment row = writeEnrolmentRow(db, e, *student);
    WriteStudentChanges(db, e.codcli, request.studentChanges);
    if (request.photo) StudentPhoto::store(db, e.codcli, *request.photo);

    result.late = IsLateEnrolment(request.today, now.value(QStringLiteral("dataultmatricula")).toDate());
    if (result.late) {
        result.numchamada = AppendToRollCall(db, e.codmatricula, e.codturma, e.periodoletivo);
        result.codpagador = UpsertEnrolmentPayer(db, e.codcli, request.payer, request.today);
    } else {
        RenumberClassByName(db, e.codturma, e.periodoletivo);
    }

    if (request.generateFee && !IsScholarshipHolder(student->value(QStringLiteral("bolsista"))) &&
        row.vlmatricula > Money()) {
        // Once per enrolment: of two saves of the same enrolment only one turns the flag.
        const int turned = db.execAffected(
            QStringLiteral("update cadmatricula set contasrecebergerado = 'S' where codmatricula = :m "
                           "and coalesce(contasrecebergerado, 'N') <> 'S'"),
            {{"m", e.codmatricula}});
        if (turned == 1) {
            receivables::EnrolmentFee fee;
            fee.codcli = e.codcli;
            fee.codmatricula = e.codmatricula;
            fee.fee = row.vlmatricula;
            fee.billedOn = request.today;
            fee.due = row.dtvencmatricula;
            const QVariant account = now.value(QStringLiteral("contamatricula"));
            if (!account.isNull() && account.isValid()) fee.codconta = account.toInt();
            fee.colegio = row.Colegio.isEmpty() ? QStringLiteral("S") : row.Colegio;
            fee.codusur = request.userCode;
            fee.login = request.login;
            result.feeOrder = receivables::WriteEnrolmentFee(db, fee);
        }
    }
    return result;
}

}  // namespace tessaly::students
