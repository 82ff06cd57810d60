/*
 * Builds the delinquency queries over open receivables and turns their rows into two fixed-width
 * text prints. The window's list and its total share delinquencyConditions and nameCondition. The
 * prints read through kDelinquentSelect and readDelinquents, which fold consecutive rows of one
 * student into a DelinquentStudent with its titles. DelinquencyPrinter owns the TextPage, the
 * current line, the running count and the grand total: each report calls separator and advance
 * around its lines, titlesOf per student and advanceAfterBlock after each block, then finish once,
 * which moves the page out.
 */
#include "receivables/reports/Delinquency.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "receivables/reports/ReceivableReportParts.h"

namespace tessaly::receivables {

namespace {

// The open titles the filter keeps, by the due date: the period when it is on, else (for the
// list) the month cut. `alwaysCut` adds the month cut too (the prints).
QString delinquencyConditions(const DelinquencyFilter& f, bool alwaysCut, db::Params& params) {
    QString where = QStringLiteral(" where contasreceber.dtquitacao is null");
    if (f.byPeriod) {
        where += QStringLiteral(" and contasreceber.dtvencimento between :d1 and :d2");
        params.insert(QStringLiteral("d1"), f.from);
        params.insert(QStringLiteral("d2"), f.to);
    }
    // Without a period the cut always applies, so the list shows only titles due before the
    // current month; the prints pass alwaysCut and get both conditions. Example: with today in
    // mid-month, corte is day 1 of that month, so a title due on the previous month's last day is
    // kept and one due on day 1 is not.
    if (alwaysCut || !f.byPeriod) {
        where += QStringLiteral(" and contasreceber.dtvencimento < :corte");
        params.insert(QStringLiteral("corte"), QDate(f.today.year(), f.today.month(), 1));
    }
    return where;
}

QString nameCondition(const DelinquencyFilter& f, db::Params& params) {
    // A prefix match: the typed start of the name followed by %. An empty name becomes just %,
    // which keeps every student with a non-null name.
    params.insert(QStringLiteral("nome"), LikeLiteral(f.name) + QLatin1Char('%'));
    return QStringLiteral(" and cadcliente.cliente like :nome");
}

// Relies on the statement ordering rows by codcli within the name. A new DelinquentStudent starts
// only when codcli differs from the last one appended, so non-adjacent rows of one student would
// give a second entry.
QList<DelinquentStudent> readDelinquents(db::Database& db, const QString& sql, const db::Params& params) {
    QList<DelinquentStudent> students;
    QSqlQuery q = db.read(sql, params);
    while (q.next()) {
        const qint64 codcli = q.value(0).toLongLong();
        if (students.isEmpty() || students.last().codcli != codcli) {
            DelinquentStudent s;
            s.codcli = codcli;
            s.name = q.value(1).toString();
            s.guardian = q.value(2).toString();
            s.guardianPhone = q.value(3).toString();
            s.address = q.value(4).toString();
            s.district = q.value(5).toString();
            s.city = q.value(6).toString();
            students.append(s);
        }
        // Every row, the first of a student included, adds one title from columns 7 to 9: due
        // date, days late and value.
        students.last().titles.append({q.value(7).toDate(), q.value(8).toInt(), Money::fromVariant(q.value(9))});
    }
    return students;
}

// readDelinquents reads these columns by index, so their order must stay in step with it. A null
// guardian becomes an empty string, and its alias reponsavel is what the guardian query orders by.
// Days late come from the server's current_date.
const QString kDelinquentSelect = QStringLiteral(
    "select cadcliente.codcli, cadcliente.cliente, ifnull(cadcliente.reponsavel, '') reponsavel,"
    " cadcliente.resp_fone, cadcliente.resp_end, cadcliente.resp_bairro, cadcliente.resp_cidade,"
    " contasreceber.dtvencimento, datediff(current_date, contasreceber.dtvencimento) dias, contasreceber.vlliq"
    " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli");

// The page layout and line counter shared by both prints.
class DelinquencyPrinter {
public:
    DelinquencyPrinter(const QString& title, const QString& classLabel, const QString& login,
                       const QDateTime& printedAt)
        : page_(std::make_unique<print::TextPage>(66, 96)) {
        page_->setTitle(title);
        page_->setAccentRemoval(true);
        const QString stamp = QStringLiteral("Impresso por: ") + login + QStringLiteral(" em ") +
                              printedAt.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
                              printedAt.toString(QStringLiteral("hh:mm:ss"));
        page_->setPageHeader([classLabel, stamp](print::TextPage& p) {
            p.centre(1, 46, QStringLiteral("Relação de Inadimplência"), {12, print::Expanded | print::Bold});
            p.centre(2, 46, QStringLiteral("Turma: ") + classLabel, {12, print::Bold});
            p.centre(3, 46, stamp, {12});
            // Only the current page number is filled in here; the &page& token is passed to
            // TextPage as text.
            p.centre(4, 46, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {12});
        });
        page_->newPage();
    }

    // After a printed line: on line 64 a new page begins, with the separator on line 5.
    void BreakDelinquencyPage() {
        if (line_ < 64) return;
        page_->newPage();
        page_->text(5, 1, ReportSeparator());
        line_ = 6;
    }
    void advance() {
        ++line_;
        BreakDelinquencyPage();
    }
    // After a block's closing line: a new page starts clean, the next block begins on line 5.
    void advanceAfterBlock() {
        if (++line_ < 64) return;
        page_->newPage();
        line_ = 5;
    }

    void separator() {
        page_->text(line_, 1, ReportSeparator());
        advance();
    }
    void titleLine(const DelinquentTitle& t) {
        page_->text(line_, 1, BrDate(t.due), {17});
        page_->text(line_, 13, QStringLiteral("Dias: ") + QString::number(t.days), {17});
        page_->text(line_, 23, MonthLabel(t.due), {17});
        page_->right(line_, 40 + kAmountWidth - 1, ListingAmount(t.value), {17});
        advance();
    }
    // The student's titles and the "Qtde:" / "Total:" line.
    void titlesOf(const DelinquentStudent& s) {
        Money total;
        for (const DelinquentTitle& t : s.titles) {
            titleLine(t);
            total += t.value;
        }
        // The student's count and total feed the grand figures that finish prints. The total line
        // stays on line_ without advancing; the caller closes the block with advanceAfterBlock.
        count_ += int(s.titles.size());
        grand_ += total;
        page_->text(line_, 1, QStringLiteral("Qtde:") + QString::number(s.titles.size()), {12, print::Bold});
        page_->text(line_, 25, QStringLiteral("Total:"), {12, print::Bold});
        page_->right(line_, 37 + kAmountWidth - 1, ListingAmount(total), {12, print::Bold});
    }
    std::unique_ptr<print::TextPage> finish() {
        // Steps past the last block's line, then prints the separator and the grand-total line.
        // page_ is moved out, so the printer must not be used after this.
        advance();
        separator();
        page_->text(line_, 1, QStringLiteral("Quantidade de Parcelas: ") + QString::number(count_), {12, print::Bold});
        page_->text(line_, 45, QStringLiteral("Total Geral: ") + ListingAmount(grand_), {12, print::Bold});
        return std::move(page_);
    }

    print::TextPage& page() { return *page_; }
    // Public because the report functions write their own lines at out.line_ through page().
    int line_ = 5;

private:
    std::unique_ptr<print::TextPage> page_;
    int count_ = 0;
    Money grand_;
};

bool sameGuardian(const QString& a, const QString& b) {
    // Guardians match when they are equal after trimming, accent removal and case folding, so
    // differences in spacing or accents between students do not start a new guardian block.
    return QString::compare(StripAccents(a.trimmed()), StripAccents(b.trimmed()), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::pair<QString, db::Params> DelinquencyListQuery(const DelinquencyFilter& filter) {
    db::Params params;
    QString sql = QStringLiteral(
        "select contasreceber.dtvencimento, contasreceber.dtfaturamento, contasreceber.parcela,"
        " datediff(current_date, contasreceber.dtvencimento) dias, contasreceber.codcli, cadcliente.cliente,"
        " contasreceber.vlliq,"
        " cadcliente.reponsavel, cadcliente.resp_fone, cadcliente.resp_end, cadcliente.resp_bairro,"
        " cadcliente.resp_cidade, cadcliente.tel1"
        " from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli");
    // No month cut when a period is chosen (alwaysCut is false). The name prefix applies only here
    // and in the total.
    sql += delinquencyConditions(filter, false, params) + nameCondition(filter, params);
    // Students come in name order, and each student's titles run from the longest delay down, with
    // codrec breaking ties.
    sql += QStringLiteral(" order by cadcliente.cliente, contasreceber.codcli, dias desc, contasreceber.codrec");
    return {sql, params};
}

Money DelinquencyListTotal(db::Database& db, const DelinquencyFilter& filter) {
    db::Params params;
    QString sql = QStringLiteral(
        "select sum(contasreceber.vlliq) from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli");
    // Same conditions as DelinquencyListQuery, so the total covers exactly the listed rows.
    sql += delinquencyConditions(filter, false, params) + nameCondition(filter, params);
    return Money::fromVariant(db.scalar(sql, params));
}

QList<DelinquentStudent> DelinquentStudents(db::Database& db, const DelinquencyFilter& filter,
                                            std::optional<int> codturma) {
    db::Params params;
    QString sql = kDelinquentSelect + delinquencyConditions(filter, true, params);
    // Keeps only students with at least one enrolment row; exists does not repeat titles when a
    // student has several enrolments.
    sql += QStringLiteral(" and exists (select 1 from cadmatricula where cadmatricula.codcli = cadcliente.codcli");
    if (codturma) {
        sql += QStringLiteral(" and cadmatricula.codturma = :turma");
        params.insert(QStringLiteral("turma"), *codturma);
    }
    // This string opens with the closing parenthesis of the exists subquery, so it must follow the
    // optional class condition.
    sql += QStringLiteral(") order by cadcliente.cliente, cadcliente.codcli, dias desc, contasreceber.codrec");
    return readDelinquents(db, sql, params);
}

QList<DelinquentStudent> DelinquentStudentsByGuardian(db::Database& db, const DelinquencyFilter& filter) {
    db::Params params;
    QString sql = kDelinquentSelect + delinquencyConditions(filter, true, params);
    // Ordering by guardian first lets DelinquencyGuardianReport group each guardian's students,
    // and codcli after the name keeps each student's rows adjacent for readDelinquents.
    sql += QStringLiteral(
        " and exists (select 1 from cadmatricula where cadmatricula.codcli = cadcliente.codcli)"
        " order by reponsavel, cadcliente.cliente, cadcliente.codcli, dias desc, contasreceber.codrec");
    return readDelinquents(db, sql, params);
}

std::unique_ptr<print::TextPage> DelinquencyStudentReport(const QList<DelinquentStudent>& students,
                                                          const QString& classLabel, const QString& login,
                                                          const QDateTime& printedAt) {
    DelinquencyPrinter out(QStringLiteral("Relação de Inadimplência"), classLabel, login, printedAt);
    print::TextPage& p = out.page();
    for (const DelinquentStudent& s : students) {
        out.separator();
        p.text(out.line_, 1, QStringLiteral("Aluno:") + s.name, {12, print::Bold});
        out.advance();
        p.text(out.line_, 1, QStringLiteral("Responsável:") + s.guardian, {17});
        p.text(out.line_, 70, QStringLiteral("Fone.......:") + s.guardianPhone, {17});
        out.advance();
        p.text(out.line_, 1, QStringLiteral("Endereço...:") + s.address, {17});
        p.text(out.line_, 40, QStringLiteral("Bairro.....:") + s.district, {17});
        p.text(out.line_, 70, QStringLiteral("Cidade.....:") + s.city, {17});
        out.advance();
        out.titlesOf(s);
        out.advanceAfterBlock();
    }
    return out.finish();
}

std::unique_ptr<print::TextPage> DelinquencyGuardianReport(const QList<DelinquentStudent>& students,
                                                           const QString& login, const QDateTime& printedAt) {
    DelinquencyPrinter out(QStringLiteral("Relatório de Inadimplência"), QStringLiteral("TODAS"), login, printedAt);
    print::TextPage& p = out.page();
    for (qsizetype i = 0; i < students.size(); ++i) {
        const DelinquentStudent& first = students[i];
        // A guardian header is printed only when the guardian differs from the previous student's,
        // so its address, district, city and phone are those of the group's first student. Here
        // `first` is the current student.
        if (i == 0 || !sameGuardian(students[i - 1].guardian, first.guardian)) {
            out.separator();
            p.text(out.line_, 1, QStringLiteral("Responsável:") + first.guardian, {12, print::Bold | print::Red});
            out.advance();
            p.text(out.line_, 1, QStringLiteral("Endereço...:") + first.address, {17});
            p.text(out.line_, 40, QStringLiteral("Bairro.....:") + first.district, {17});
            p.text(out.line_, 70, QStringLiteral("Cidade.....:") + first.city, {17});
            out.advance();
            p.text(out.line_, 1, QStringLiteral("Fone.......:") + first.guardianPhone, {17});
            out.advance();
        }
        // Each student within a guardian's block is preceded by a blank line.
        out.advance();
        p.text(out.line_, 1, QStringLiteral("Aluno: ") + first.name, {12, print::Bold});
        out.advance();
        out.titlesOf(first);
        out.advanceAfterBlock();
    }
    return out.finish();
}

}  // namespace tessaly::receivables
