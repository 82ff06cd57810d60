/*
 * Handles library loans across the emprestimo header, its emprestimolivros items and the cadlivro
 * books. StartLoan creates a header with no borrower and no loan time, which is what
 * kLoanInProgress matches. While that holds, books are added, removed or the whole loan is
 * cancelled. SaveLoan then writes the borrower, due date and time and marks the books lent, which
 * ends the in-progress state, and ReturnLoan later stamps the return and frees the books. Each
 * writing function runs its work inside db::RetryOnLockConflict and first locks the loan header
 * row with for update, so two workstations working on one loan take turns.
 */
#include "students/library/Loans.h"

#include "core/Text.h"
#include "students/library/Books.h"

namespace tessaly::students {

namespace {

// Reads a column by name as text with the blanks around it removed.
QString Trimmed(const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); }

// Defines a loan still in progress: not returned, no loan time yet and neither a student nor a
// staff code. SaveLoan writes horaemprestimo and a borrower code, so once a loan is saved it no
// longer matches and insert, remove and cancel refuse it. Any statement using this needs a :loan
// parameter.
constexpr auto kLoanInProgress =
    "codemprestimo = :loan and dtdevolucao is null and horaemprestimo is null and codcli = 0 and CodFunc = 0";

// Maps a row selected with kStudentColumns. FindStudentBorrower's row also carries periodoletivo,
// turma and turno; LoanBorrower's row does not, and LoanBorrower sets schoolYear, className and
// shift itself afterwards.
Borrower StudentFrom(const db::Row& r) {
    Borrower b;
    b.code = r.value("codcli").toInt();
    b.name = Trimmed(r, "cliente");
    b.phone = Trimmed(r, "tel1");
    b.mother = Trimmed(r, "mae");
    b.father = Trimmed(r, "pai");
    b.address = Trimmed(r, "endereco");
    b.district = Trimmed(r, "bairro");
    b.city = Trimmed(r, "cidade");
    b.state = Trimmed(r, "uf");
    b.cpf = Trimmed(r, "cpf");
    b.schoolYear = r.value("periodoletivo").toInt();
    b.className = Trimmed(r, "turma");
    b.shift = Trimmed(r, "turno");
    return b;
}

// Staff have no class or parents: className is the fixed "FUNCIONARIO", mother, father and shift
// stay empty, and the year comes from the caller. The state column is read as "Uf", the spelling
// in kStaffColumns.
Borrower StaffFrom(const db::Row& r, int year) {
    Borrower b;
    b.staff = true;
    b.code = r.value("codfunc").toInt();
    b.name = Trimmed(r, "nome");
    b.phone = Trimmed(r, "tel1");
    b.address = Trimmed(r, "endereco");
    b.district = Trimmed(r, "bairro");
    b.city = Trimmed(r, "cidade");
    b.state = Trimmed(r, "Uf");
    b.cpf = Trimmed(r, "cpf");
    b.schoolYear = year;
    b.className = QStringLiteral("FUNCIONARIO");
    return b;
}

// Each column is prefixed with cadcliente because FindStudentBorrower joins cadmatricula, which
// also has a codcli column.
const QString kStudentColumns = QStringLiteral(
    "cadcliente.codcli, cadcliente.cliente, cadcliente.tel1, cadcliente.mae, cadcliente.pai, cadcliente.endereco, "
    "cadcliente.bairro, cadcliente.cidade, cadcliente.uf, cadcliente.cpf");
const QString kStaffColumns = QStringLiteral("codfunc, nome, tel1, endereco, bairro, cidade, Uf, cpf");

}  // namespace

// Keeps only an enrolment "Cursando" in the given year; with several, the one with the highest
// codmatricula wins.
std::optional<Borrower> FindStudentBorrower(db::Database& db, int codcli, int year) {
    const auto r = db.first(
        QStringLiteral("select %1, cadmatricula.periodoletivo, cadturmas.turma, cadturmas.turno from cadcliente "
                       "join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
                       "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
                       "where cadmatricula.status = 'Cursando' and cadcliente.codcli = :codcli "
                       "and cadmatricula.periodoletivo = :ano order by cadmatricula.codmatricula desc limit 1")
            .arg(kStudentColumns),
        {{"codcli", codcli}, {"ano", year}});
    if (!r) return std::nullopt;
    return StudentFrom(*r);
}

// The staff member is checked before the school period, so an unknown or inactive code gives
// NotFound even when the year is missing too. out is written only on Found and may be null.
StaffLookup FindStaffBorrower(db::Database& db, int codfunc, int year, Borrower* out) {
    const auto r = db.first(QStringLiteral("select %1 from cadfunc where ativo = 'S' and codfunc = :codfunc").arg(kStaffColumns),
                            {{"codfunc", codfunc}});
    if (!r) return StaffLookup::NotFound;
    // scalar gives an invalid value when no row matches, so a missing period is caught here.
    if (!db.scalar(QStringLiteral("select 1 from cadperiodoletivo where codletivo = :ano"), {{"ano", year}}).isValid())
        return StaffLookup::NoSchoolYear;
    if (out) *out = StaffFrom(*r, year);
    return StaffLookup::Found;
}

QString MissingSchoolYearMessage(int year) {
    return QStringLiteral("O período letivo de %1 não está cadastrado. Cadastre-o antes de emprestar livros a "
                          "funcionários.")
        .arg(year);
}

// The year comes from the loan date, not today, so a term printed later still shows the class of
// the loan's year. A student code wins over a staff code. Staff are read without the ativo filter,
// and a header with both codes 0 (a loan still in progress) gives nothing.
std::optional<Borrower> LoanBorrower(db::Database& db, const db::Row& header) {
    const int year = header.value("dtemprestimo").toDate().year();
    const int codcli = header.value("codcli").toInt();
    const int codfunc = header.value("CodFunc").toInt();
    if (codcli != 0) {
        const auto r = db.first(QStringLiteral("select %1 from cadcliente where codcli = :codcli").arg(kStudentColumns),
                                {{"codcli", codcli}});
        if (!r) return std::nullopt;
        Borrower b = StudentFrom(*r);
        b.schoolYear = year;
        // Prefers the enrolment "Cursando" (the boolean sorts true first), then the newest one.
        // With no enrolment in that year, className and shift stay as StudentFrom left them.
        const auto enrolment = db.first(
            QStringLiteral("select cadturmas.turma, cadturmas.turno from cadmatricula "
                           "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
                           "where cadmatricula.codcli = :codcli and cadmatricula.periodoletivo = :ano "
                           "order by cadmatricula.status = 'Cursando' desc, cadmatricula.codmatricula desc limit 1"),
            {{"codcli", codcli}, {"ano", year}});
        if (enrolment) {
            b.className = Trimmed(*enrolment, "turma");
            b.shift = Trimmed(*enrolment, "turno");
        }
        return b;
    }
    if (codfunc != 0) {
        const auto r = db.first(QStringLiteral("select %1 from cadfunc where codfunc = :codfunc").arg(kStaffColumns),
                                {{"codfunc", codfunc}});
        if (!r) return std::nullopt;
        return StaffFrom(*r, year);
    }
    return std::nullopt;
}

// Adds calendar days through QDate, so month and year ends are crossed: the 28th plus 7 days in a
// 31-day month gives the 4th of the next month.
QDate LoanDueDate(const QDate& loanDate, int days) { return loanDate.addDays(days); }

// Both borrower codes and qtlivros start at 0 and horaemprestimo is left unset, so the new header
// matches kLoanInProgress. The auto-increment key from lastInsertId is narrowed to int.
int StartLoan(db::Database& db, const LoanUser& user, const QDate& today, int days) {
    return int(db.exec(QStringLiteral("insert into emprestimo (codcli, CodFunc, dtemprestimo, dtprevdevolucao, qtlivros, "
                                      "codusur, usuario) values (0, 0, :hoje, :prev, 0, :codusur, :usuario)"),
                       {{"hoje", today},
                        {"prev", LoanDueDate(today, days)},
                        {"codusur", user.code},
                        {"usuario", user.login}})
                   .lastInsertId()
                   .toLongLong());
}

// Only status 'L' counts as lendable; any other status or an unknown code gives nothing.
std::optional<db::Row> AvailableBook(db::Database& db, int codlivro) {
    return db.first(QStringLiteral("select * from cadlivro where status = 'L' and codlivro = :livro"),
                    {{"livro", codlivro}});
}

// The checks run in a fixed order, so a loan no longer in progress reports NotInProgress before a
// repeated or unavailable book. The book stays 'L' here; it is marked lent only by SaveLoan, so
// another loan in progress may hold it too, and the later save reports the conflict. qtlivros
// rises in the same transaction as the item insert.
static InsertOutcome insertLoanBookOnce(db::Database& db, int loan, int codlivro, int codcli, const QDate& due,
                                        const LoanUser& user, const QDate& today) {
    db::Transaction transaction(db);
    if (!db.scalar(QStringLiteral("select 1 from emprestimo force index (primary) where %1 for update").arg(QLatin1String(kLoanInProgress)),
                   {{"loan", loan}})
             .isValid())
        return InsertOutcome::NotInProgress;
    if (db.scalar(QStringLiteral("select 1 from emprestimolivros where codemprestimo = :loan and codlivro = :livro"),
                  {{"loan", loan}, {"livro", codlivro}})
            .isValid())
        return InsertOutcome::Repeated;
    if (!AvailableBook(db, codlivro)) return InsertOutcome::NotAvailable;
    db.exec(QStringLiteral("insert into emprestimolivros (codemprestimo, codlivro, codcli, dtprevdevolucao, "
                           "dtemprestimo, codusur, usuario) values (:loan, :livro, :codcli, :prev, :hoje, :codusur, "
                           ":usuario)"),
            {{"loan", loan},
             {"livro", codlivro},
             {"codcli", codcli},
             {"prev", due},
             {"hoje", today},
             {"codusur", user.code},
             {"usuario", user.login}});
    db.exec(QStringLiteral("update emprestimo set qtlivros = qtlivros + 1 where codemprestimo = :loan"), {{"loan", loan}});
    transaction.commit();
    return InsertOutcome::Inserted;
}

InsertOutcome InsertLoanBook(db::Database& db, int loan, int codlivro, int codcli, const QDate& due,
                             const LoanUser& user, const QDate& today) {
    // The transaction lives inside the once-function, so each call of it opens its own.
    return db::RetryOnLockConflict(db, [&] { return insertLoanBookOnce(db, loan, codlivro, codcli, due, user, today); });
}

// False when the loan is not in progress or the delete removed anything but exactly one row.
// greatest keeps qtlivros from going below 0.
static bool removeLoanBookOnce(db::Database& db, int loan, int codlivro) {
    db::Transaction transaction(db);
    if (!db.scalar(QStringLiteral("select 1 from emprestimo force index (primary) where %1 for update").arg(QLatin1String(kLoanInProgress)),
                   {{"loan", loan}})
             .isValid())
        return false;
    if (db.execAffected(QStringLiteral("delete from emprestimolivros where codemprestimo = :loan and codlivro = :livro"),
                        {{"loan", loan}, {"livro", codlivro}}) != 1)
        return false;
    db.exec(QStringLiteral("update emprestimo set qtlivros = greatest(qtlivros - 1, 0) where codemprestimo = :loan"),
            {{"loan", loan}});
    transaction.commit();
    return true;
}

bool RemoveLoanBook(db::Database& db, int loan, int codlivro) {
    return db::RetryOnLockConflict(db, [&] { return removeLoanBookOnce(db, loan, codlivro); });
}

static bool cancelLoanOnce(db::Database& db, int loan) {
    db::Transaction transaction(db);
    if (!db.scalar(QStringLiteral("select 1 from emprestimo force index (primary) where %1 for update").arg(QLatin1String(kLoanInProgress)),
                   {{"loan", loan}})
             .isValid())
        return false;
    // The items are deleted before their header, both while the header row is locked.
    db.exec(QStringLiteral("delete from emprestimolivros where codemprestimo = :loan"), {{"loan", loan}});
    db.exec(QStringLiteral("delete from emprestimo where codemprestimo = :loan"), {{"loan", loan}});
    transaction.commit();
    return true;
}

bool CancelLoan(db::Database& db, int loan) {
    return db::RetryOnLockConflict(db, [&] { return cancelLoanOnce(db, loan); });
}

// Ordered by title and then by code.
QList<db::Row> LoanBooks(db::Database& db, int loan) {
    return db.rows(QStringLiteral("select cadlivro.codlivro, cadlivro.livro, cadlivro.autor, cadlivro.editora, "
                                  "cadlivro.codisbn, cadlivro.codbarras from emprestimolivros "
                                  "join cadlivro on cadlivro.codlivro = emprestimolivros.codlivro "
                                  "where emprestimolivros.codemprestimo = :loan order by cadlivro.livro, cadlivro.codlivro"),
                   {{"loan", loan}});
}

// A text of only slashes and blanks, as an empty date mask leaves, counts as not typed. Otherwise
// it must parse as dd/MM/yyyy. A date equal to the loan date is accepted. due is written only on
// success and may be null.
QString DueDateProblem(const QString& typed, const QDate& loanDate, QDate* due) {
    const QString t = typed.trimmed();
    if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
        return QStringLiteral("Informe a data para devolução.");
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return QStringLiteral("A data para devolução informada é inválida.");
    if (d < loanDate)
        return QStringLiteral("A data para devolução não pode ser anterior à data do empréstimo (%1).")
            .arg(loanDate.toString(QStringLiteral("dd/MM/yyyy")));
    if (due) *due = d;
    return {};
}

SaveOutcome SaveLoan(db::Database& db, int loan, const Borrower& borrower, const QDate& due, const LoanUser& user,
                     const QDateTime& now) {
    // A borrower code of 0 is refused before the database is touched.
    if (borrower.code == 0) return {false, QStringLiteral("Informe o aluno ou o funcionário desse empréstimo.")};
    return db::RetryOnLockConflict(db, [&]() -> SaveOutcome {
        db::Transaction transaction(db);
        const auto header = db.first(QStringLiteral("select dtemprestimo from emprestimo force index (primary) where %1 "
                                                    "for update")
                                         .arg(QLatin1String(kLoanInProgress)),
                                     {{"loan", loan}});
        if (!header) return {false, QStringLiteral("Este empréstimo não está mais em andamento.")};
        // The due date is checked again against the loan date stored in the locked header.
        if (due < header->value("dtemprestimo").toDate())
            return {false, QStringLiteral("A data para devolução não pode ser anterior à data do empréstimo.")};
        // The books are locked by their key, in ascending order, before they are looked at: a second
        // workstation saving a loan with one of them waits here and then sees it lent. Only these rows
        // are locked and written (never through a join that walks the whole book table).
        db::Params keys;
        // Builds one named placeholder per book because the count varies: books 7 and 12 give "in
        // (:b0, :b1)" with b0 = 7 and b1 = 12, since mid(1) drops the colon to get the key name.
        QStringList holders;
        for (const db::Row& r : db.rows(QStringLiteral("select codlivro from emprestimolivros where codemprestimo = :loan "
                                                       "order by codlivro"),
                                        {{"loan", loan}})) {
            holders << QStringLiteral(":b%1").arg(holders.size());
            keys.insert(holders.last().mid(1), r.value("codlivro"));
        }
        if (holders.isEmpty())
            return {false,
                    QStringLiteral("Não existem livros informados nesse empréstimo, portanto não posso salvá-lo.")};
        const QString bookKeys = holders.join(QStringLiteral(", "));
        const QList<db::Row> books = db.rows(QStringLiteral("select codlivro, livro, status from cadlivro force index (primary) "
                                                            "where codlivro in (%1) order by codlivro for update")
                                                 .arg(bookKeys),
                                             keys);
        // One book not "L" aborts the whole save. Its code is padded to four digits in the
        // message, e.g. 42 becomes "0042".
        for (const db::Row& b : books) {
            if (b.value("status").toString() != BookStatus::Available)
                return {false, QStringLiteral("O livro %1 - %2 não está mais disponível para empréstimo (%3). Retire-o "
                                              "desse empréstimo para salvá-lo.")
                                   .arg(QString::number(b.value("codlivro").toInt()).rightJustified(4, QLatin1Char('0')),
                                        Trimmed(b, "livro"), BookStatusLine(b.value("status").toString()).toLower())};
        }
        const QString time = now.time().toString(QStringLiteral("HH:mm"));
        db::Params lend = keys;
        lend.insert("hoje", now.date());
        lend.insert("usuario", user.login);
        lend.insert("hora", time);
        // A staff loan stores 0 as the student code on the book. The name is cut to 50 characters
        // for alunoultemprestimo.
        lend.insert("codcli", borrower.staff ? 0 : borrower.code);
        lend.insert("nome", borrower.name.left(50));
        lend.insert("loan", loan);
        // status = 'L' is repeated in the where clause, so only books seen as available above are
        // marked lent.
        db.exec(QStringLiteral("update cadlivro force index (primary) set status = 'E', dtultemprestimo = :hoje, "
                               "usuarioultemprestimo = :usuario, horaultemprestimo = :hora, codalunoultemprestimo = :codcli, "
                               "alunoultemprestimo = :nome, numultemprestimo = :loan "
                               "where codlivro in (%1) and status = 'L'")
                    .arg(bookKeys),
                lend);
        // qtlivros is set to the number of book rows locked above, not to the count kept by insert
        // and remove.
        db.exec(QStringLiteral("update emprestimo set codcli = :codcli, CodFunc = :codfunc, dtprevdevolucao = :prev, "
                               "horaemprestimo = :hora, qtlivros = :qt where codemprestimo = :loan"),
                {{"codcli", borrower.staff ? 0 : borrower.code},
                 {"codfunc", borrower.staff ? borrower.code : 0},
                 {"prev", due},
                 {"hora", time},
                 {"qt", int(books.size())},
                 {"loan", loan}});
        transaction.commit();
        return {true, {}};
    });
}

bool ReturnLoan(db::Database& db, int loan, const LoanUser& user, const QDateTime& now) {
    return db::RetryOnLockConflict(db, [&] {
        // These parameters are shared by all the statements below; the book keys are added to them
        // later.
        db::Params stamp{{"hoje", now.date()},
                         {"hora", now.time().toString(QStringLiteral("HH:mm"))},
                         {"codusur", user.code},
                         {"usuario", user.login},
                         {"loan", loan}};
        db::Transaction transaction(db);
        // The guard: only a saved loan still open is returned, once.
        if (db.execAffected(QStringLiteral("update emprestimo force index (primary) set dtdevolucao = :hoje, "
                                           "horadevolucao = :hora, codusurdevolucao = :codusur, usuariodevolucao = :usuario "
                                           "where codemprestimo = :loan and dtdevolucao is null and (codcli <> 0 or CodFunc <> 0)"),
                            stamp) != 1)
            return false;
        // The books still out on this loan, locked by their key in ascending order (as a save takes
        // them) and written by key.
        QStringList holders;
        // Only items not yet returned are taken.
        for (const db::Row& r : db.rows(QStringLiteral("select codlivro from emprestimolivros where codemprestimo = :loan "
                                                       "and dtdevolucao is null order by codlivro"),
                                        {{"loan", loan}})) {
            holders << QStringLiteral(":b%1").arg(holders.size());
            stamp.insert(holders.last().mid(1), r.value("codlivro"));
        }
        if (!holders.isEmpty()) {
            const QString bookKeys = holders.join(QStringLiteral(", "));
            // The selected rows are not used; the statement only takes the locks.
            db.exec(QStringLiteral("select codlivro from cadlivro force index (primary) where codlivro in (%1) "
                                   "order by codlivro for update")
                        .arg(bookKeys),
                    stamp);
            // numultemprestimo = :loan leaves alone a book whose last loan is a different one.
            db.exec(QStringLiteral("update cadlivro force index (primary) set status = 'L', horadevolucao = :hora, "
                                   "codusurdevolucao = :codusur, usuariodevolucao = :usuario "
                                   "where codlivro in (%1) and status = 'E' and numultemprestimo = :loan")
                        .arg(bookKeys),
                    stamp);
        }
        // The items are stamped even when no book row changed status.
        db.exec(QStringLiteral("update emprestimolivros set dtdevolucao = :hoje, horadevolucao = :hora, "
                               "codusurdevolucao = :codusur, usuariodevolucao = :usuario "
                               "where codemprestimo = :loan and dtdevolucao is null"),
                stamp);
        transaction.commit();
        return true;
    });
}

// busca is the typed text passed through LikeLiteral with % appended, so names starting with the
// text match, and empty text matches every open loan. dias is negative before the due date: due
// three days after today gives -3. The same student and staff split as the overdue report keeps a
// loan from appearing twice.
std::pair<QString, db::Params> OpenLoansStatement(const QString& text, const QDate& today) {
    const QString sql = QStringLiteral(
        "select e.codemprestimo, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, e.dtprevdevolucao) dias, "
        "c.codcli codcli, c.cliente cliente, 1 tipo from emprestimo e join cadcliente c on c.codcli = e.codcli "
        "where e.dtdevolucao is null and e.codcli <> 0 and c.cliente like :busca "
        "union all "
        "select e.codemprestimo, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, e.dtprevdevolucao) dias, "
        "f.codfunc codcli, f.nome cliente, 2 tipo from emprestimo e join cadfunc f on f.codfunc = e.CodFunc "
        "where e.dtdevolucao is null and e.CodFunc <> 0 and e.codcli = 0 and f.nome like :busca "
        "order by dias desc, codemprestimo");
    return {sql, {{"hoje", today}, {"busca", LikeLiteral(text) + QLatin1Char('%')}}};
}

}  // namespace tessaly::students
