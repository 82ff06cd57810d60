// Creates the demo school: connects like the program (connection files and
// tessaly.ini in the work folder), runs the schema upkeep and, on a database that
// has no demo yet, runs the demo/*.sql files in name order.
#include "cashdesk/ReceivingDesk.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "receivables/PaymentBooklet.h"
#include "shell/ProgramStart.h"
#include "students/StudentPhoto.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace tessaly;

namespace {
// Statements end with ";" at the end of a line; "--" lines are comments.
QStringList statementsOf(const QString& text) {
    QStringList out;
    QString cur;
    for (const QString& line : text.split('\n')) {
        const QString t = line.trimmed();
        // Lines starting with "--" are dropped wherever they appear. Blank lines are dropped only
        // between statements and are kept inside one. For example, "a;", "-- x", "b", "c;" gives
        // the statements "a" and "b\nc". A ';' that is not the line's last character does not end
        // a statement.
        if (t.startsWith("--") || (t.isEmpty() && cur.isEmpty())) continue;
        cur += line + '\n';
        if (t.endsWith(';')) {
            out << cur.trimmed().chopped(1);
            cur.clear();
        }
    }
    // A last statement with no closing ';' is still returned, trimmed.
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}
// A portrait for some demo students: a coloured card with the initials.
QByteArray demoPortrait(const QString& name, int seed) {
    QImage image(240, 320, QImage::Format_RGB32);
    // Only the hue depends on the seed. Seed 14 gives 14 * 47 = 658, and 658 mod 360 = 298.
    // Saturation and value are fixed, so each student's card keeps the same colour on every run.
    image.fill(QColor::fromHsv((seed * 47) % 360, 90, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font("DejaVu Sans", 72, QFont::Bold);
    p.setFont(font);
    QString initials;
    // Up to two initials are taken from words longer than two characters, so "ANA DE SOUZA" gives
    // "AS" because "DE" is skipped.
    for (const QString& part : name.split(' ', Qt::SkipEmptyParts))
        if (part.size() > 2 && initials.size() < 2) initials += part.front();
    p.drawText(image.rect(), Qt::AlignCenter, initials);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is encoded at quality 85 into the byte array that the buffer writes to.
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// The demo school's logo, stored as a bitmap like a logo chosen in the company window.
void addDemoLogo(db::Database& db) {
    // Returns when no company row lacks a logo, including when there are no company rows. The
    // update below uses the same condition, so a logo already chosen is never replaced.
    if (db.scalar("select count(*) from cadempresa where FotoEmpresa is null or length(FotoEmpresa) = 0").toInt() == 0)
        return;
    QImage image(270, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 70, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(10, 10, 100, 100));
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 30, QFont::Bold));
    p.drawText(QRect(10, 10, 100, 100), Qt::AlignCenter, "MV");
    p.setPen(QColor(20, 70, 140));
    p.setFont(QFont("DejaVu Sans", 14, QFont::Bold));
    p.drawText(QRect(115, 10, 150, 100), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("Colégio\nMonte Verde"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is saved as BMP bytes, and logotipo is set to a .bmp name to match.
    image.save(&buffer, "BMP");
    db.exec(
        "update cadempresa set FotoEmpresa = :foto, logotipo = 'logo.bmp' "
        "where FotoEmpresa is null or length(FotoEmpresa) = 0",
        {{"foto", bytes}});
}

// The second establishment's logo (cadempresa.logotipo2), a file of the photo folder as a school
// would keep it; never overwritten.
void addDemoSecondLogo(db::Database& db) {
    // The file name comes from the company with the lowest codempresa.
    const QString name = db.scalar("select logotipo2 from cadempresa order by codempresa limit 1").toString();
    const QString path = shell::PhotoFilePath(shell::PhotoFolder(db), name);
    // An empty path or a file that already exists leaves everything untouched, which is what makes
    // reruns harmless.
    if (path.isEmpty() || QFile::exists(path)) return;
    QImage image(270, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(230, 70, 60), QColor(250, 180, 30), QColor(60, 170, 90), QColor(40, 120, 210)};
    for (int k = 0; k < 4; ++k) {
        p.setBrush(colours[k]);
        p.setPen(Qt::NoPen);
        // The four 48-pixel circles form a 2x2 grid with a 52-pixel step. For example, k = 3 gives
        // x = 8 + 52 = 60 and y = 8 + 52 = 60.
        p.drawEllipse(QRect(8 + (k % 2) * 52, 8 + (k / 2) * 52, 48, 48));
    }
    p.setPen(QColor(40, 120, 210));
    p.setFont(QFont("DejaVu Sans", 14, QFont::Bold));
    p.drawText(QRect(118, 10, 148, 100), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("Monte Verde\nKids"));
    p.end();
    // The photo folder is created first because QImage::save does not create missing directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The path is printed only when the save succeeds.
    if (image.save(path, "BMP")) std::printf("demo: %s\n", qPrintable(path));
}

void addDemoPhotos(db::Database& db) {
    // Only students whose code is a multiple of 7 and who have no photo yet are chosen, at most 60
    // by code. A rerun therefore adds photos only for students still without one.
    const QList<db::Row> students = db.rows(
        "select codcli, cliente from cadcliente where mod(codcli, 7) = 0 and codcli not in "
        "(select codcli from cadfotoarquivo) order by codcli limit 60");
    if (students.isEmpty()) return;
    // All the photos are stored in one transaction and committed together.
    db::Transaction tx(db);
    for (const db::Row& s : students)
        students::StudentPhoto::store(db, s.value("codcli").toLongLong(),
                                      demoPortrait(s.value("cliente").toString(), s.value("codcli").toInt()));
    tx.commit();
    std::printf("demo: %lld photos\n", static_cast<long long>(students.size()));
}

// Booklets of most current-year enrolments, generated through the booklet service by the demo's
// treasurer; every seventh enrolment is left for the booklet generator.
void addDemoBooklets(db::Database& db) {
    // Any booklet already marked as generated means this step has run before, so the step does
    // nothing.
    if (db.scalar("select count(*) from pedido where carnegerado = 'S'").toInt() > 0) return;
    const auto treasurer = db.first("select codusur, login, CodFunc from cadusuario where login = 'FERNANDA'");
    // Without the FERNANDA user there is no treasurer to sign the booklets, and none are
    // generated.
    if (!treasurer) return;
    const QDate today = Clock::today();
    // Every booklet's first instalment falls due on 10 February of the current year.
    const QDate firstDue(today.year(), 2, 10);
    int generated = 0;
    for (const receivables::BookletEnrolment& e : receivables::SchoolEnrolmentsWithoutBooklet(db, today.year())) {
        // For example, enrolments 14 and 21 are skipped and left without a booklet.
        if (e.codmatricula % 7 == 0) continue;
        receivables::BookletRequest r = receivables::RequestFor(e, firstDue);
        r.userCode = treasurer->value("codusur").toString();
        r.login = treasurer->value("login").toString();
        r.employeeCode = QString::number(treasurer->value("CodFunc").toInt());
        r.today = today;
        // Only requests that come back as Generated are counted. Other outcomes are neither
        // counted nor reported.
        if (receivables::GenerateBooklet(db, r).outcome == receivables::BookletResult::Outcome::Generated) ++generated;
    }
    std::printf("demo: %d booklets\n", generated);
}

// The year's payments at the two cash desks: most titles due before this week were paid on time
// in earlier (closed) cash sessions; a few of the late ones are received today through the cash
// desk's services, with interest or in part; some open ones are scheduled with a note.
void addDemoPayments(db::Database& db) {
    // Any title already settled by a user means the payments were created before, so the step does
    // nothing.
    if (db.scalar("select count(*) from contasreceber where codusurbaixa is not null").toInt() > 0) return;
    const auto fernanda = db.first("select codusur, login, codcaixa from cadusuario where login = 'FERNANDA'");
    const auto roberto = db.first("select codusur, login, codcaixa from cadusuario where login = 'ROBERTO'");
    const auto p = db.first("select moedadinheiro, moedacarne, PercJuros, VlMora, VlMulta, contajurosrecebidos, "
                            "contavendamerc from cadparametos");
    // Both cash-desk users and the parameters row are needed. If any is missing, nothing is
    // written.
    if (!fernanda || !roberto || !p) return;
    const int cash = p->value("moedadinheiro").toInt();
    // The three bulk updates share this transaction. In the first update, the payment date goes
    // back codrec mod 5 days from the due date, so codrec 23 is paid 3 days early and codrec 25 on
    // the day. Only titles due more than 7 days ago are touched.
    db::Transaction tx(db);
    // Paid on or a little before the due date; every ninth booklet instalment and every fourth sale are late.
    db.exec(
        "update contasreceber set moeda = :cash, codbanco = :desk, codcaixa = :desk, codusurbaixa = :user, "
        "dtquitacao = date_sub(dtvencimento, interval mod(codrec, 5) day), "
        "cxencerrado = date_sub(dtvencimento, interval mod(codrec, 5) day) "
        "where dtquitacao is null and dtfaturamento is not null and moeda = :booklet "
        "and dtvencimento < date_sub(current_date, interval 7 day) and mod(codrec, 9) <> 0",
        {{"cash", cash}, {"desk", fernanda->value("codcaixa")}, {"user", fernanda->value("codusur")},
         {"booklet", p->value("moedacarne")}});
    // These are the titles ROBERTO created. They are settled on their due date at his desk, with
    // the settling user being the creating user. Titles with an order number that is a multiple of
    // 4 stay open.
    db.exec(
        "update contasreceber r join cadusuario u on u.codusur = r.codusur and u.login = 'ROBERTO' "
        "set r.moeda = :cash, r.codbanco = :desk, r.codcaixa = :desk, r.codusurbaixa = r.codusur, "
        "r.dtquitacao = r.dtvencimento, r.cxencerrado = r.dtvencimento "
        "where r.dtquitacao is null and r.dtvencimento < current_date and mod(r.numped, 4) <> 0",
        {{"cash", cash}, {"desk", roberto->value("codcaixa")}});
    // Three families agreed to pay their next instalment today.
    db.exec(
        "update contasreceber set dtvencimento = current_date where codrec in (select codrec from (select codrec "
        "from contasreceber where dtquitacao is null and moeda = :booklet and dtvencimento > current_date "
        "order by dtvencimento, codrec limit 3) as next)",
        {{"booklet", p->value("moedacarne")}});
    // The third update reads its three codes through the derived table "next", because MySQL
    // refuses a subquery on the table being updated. The three titles it finds become due today.
    tx.commit();

    // Every desk receipt below goes through FERNANDA's desk and user, in the cash means.
    cashdesk::Cashier cashier{fernanda->value("codcaixa").toInt(), fernanda->value("codusur").toInt(),
                              fernanda->value("login").toString(), cash};
    const cashdesk::LateChargeRates rates =
        cashdesk::LateChargeRates::fromValues(p->value("PercJuros"), p->value("VlMora"), p->value("VlMulta"));
    // The twelve oldest-coded late booklet titles. The server computes each title's days late as
    // atraso, which sets the interest charged.
    const QList<db::Row> late = db.rows(
        "select codrec, vlliq, dtvencimento, datediff(current_date, dtvencimento) as atraso from contasreceber "
        "where dtquitacao is null and moeda = :booklet and dtvencimento < current_date order by codrec limit 12",
        {{"booklet", p->value("moedacarne")}});
    int received = 0;
    for (int i = 0; i < late.size(); ++i) {
        const db::Row& t = late.at(i);
        const qint64 codrec = t.value("codrec").toLongLong();
        const Money value = Money::fromVariant(t.value("vlliq"));
        const cashdesk::SeenTitle seen{codrec, value, t.value("dtvencimento").toDate()};
        // The index decides the treatment: 0, 3, 6 and 9 are paid with interest, 1, 4, 7 and 10
        // are half paid, and the rest stay open.
        if (i % 3 == 0) {
            const cashdesk::LateCharges charges = cashdesk::CalculateLateCharges(value, t.value("atraso").toInt(), rates);
            // The comparison adds 1 only when the service reports Settled.
            received += cashdesk::SettleWithInterest(db, seen, charges, Money(), cashier,
                                                     p->value("contajurosrecebidos").toInt()) ==
                        cashdesk::Payoff::Settled;
        } else if (i % 3 == 1) {
            // The half is rounded half away from zero, so 175.25 gives 87.625, which rounds to
            // 87.63. A partial payment counts only when the service reports Settled.
            received += cashdesk::SettlePartial(db, seen, value.dividedBy(2, Rounding::HalfAwayFromZero), cashier,
                                                p->value("contavendamerc").toInt()) == cashdesk::Payoff::Settled;
        }
    }
    // The eight open booklet titles of this year with the latest due dates.
    const QList<db::Row> coming = db.rows(
        "select codrec from contasreceber where dtquitacao is null and moeda = :booklet "
        "and year(dtvencimento) = year(current_date) order by dtvencimento desc, codrec limit 8",
        {{"booklet", p->value("moedacarne")}});
    for (const db::Row& t : coming) {
        const qint64 codrec = t.value("codrec").toLongLong();
        // Each title is rescheduled 5 to 24 days ahead, depending on codrec mod 20. For example,
        // codrec 1234 gives 14, which makes 19 days.
        cashdesk::ScheduleTitle(db, codrec, Clock::today().addDays(5 + int(codrec % 20)));
        cashdesk::SetTitleNote(db, codrec, QStringLiteral("RESPONSÁVEL LIGOU: PAGA NO DIA AGENDADO"));
    }
    // The scheduled count is the number of titles selected, not results checked from the two
    // calls.
    std::printf("demo: %d payments at the desk, %lld scheduled\n", received, static_cast<long long>(coming.size()));
}

}  // namespace

int main(int argc, char** argv) {
    shell::KeepFilesPrivate();  // the demo's photos and logo are the program's files too
    // The platform must be set before QApplication is built. A value the user already gave is
    // kept, and otherwise offscreen lets the demo run without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tessaly_demo DEMO_FOLDER\n");
        return 2;
    }
    db::Database db;
    QString error;
    // Connection settings are read from the connection files, as the program reads them.
    if (!db.open(db::ConnectionSettings::fromFiles(), &error)) {
        std::fprintf(stderr, "tessaly_demo: %s\n", qPrintable(error));
        return 1;
    }
    // Upkeep failures are printed but do not count toward the exit code.
    const db::UpkeepReport report = db::RunSchemaUpkeep(db);
    for (const QString& f : report.failures) std::fprintf(stderr, "tessaly_demo: upkeep: %s\n", qPrintable(f));
    // Each applied SQL file is recorded here by name, so a rerun skips files already applied.
    db.exec("create table if not exists demo_versao (arquivo varchar(100) primary key)");
    QDir dir(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    // Files are applied in name order, so a file can rely on the ones that sort before it.
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        if (db.scalar("select count(*) from demo_versao where arquivo = :a", {{"a", name}}).toInt() > 0) continue;
        QFile f(dir.filePath(name));
        // An unreadable file counts as a failure, and the remaining files are still tried.
        if (!f.open(QIODevice::ReadOnly)) {
            ++failures;
            continue;
        }
        const QString text = QString::fromUtf8(f.readAll());
        // A file's statements and its record share one transaction. The file is recorded only when
        // commit is reached, so a file that raised DbError is not recorded and runs again on the
        // next start.
        try {
            db::Transaction tx(db);
            for (const QString& stmt : statementsOf(text)) db.exec(stmt);
            db.exec("insert into demo_versao (arquivo) values (:a)", {{"a", name}});
            tx.commit();
            std::printf("demo: %s\n", qPrintable(name));
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "tessaly_demo: %s: %s\n", qPrintable(name), qPrintable(e.message()));
            ++failures;
        }
    }
    // A DbError in any of these steps skips the steps after it. The message is labelled "photos"
    // whichever step raised it.
    try {
        addDemoLogo(db);
        addDemoSecondLogo(db);
        addDemoPhotos(db);
        addDemoBooklets(db);
        addDemoPayments(db);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "tessaly_demo: photos: %s\n", qPrintable(e.message()));
        ++failures;
    }
    // The exit code is 1 when any file or demo step failed.
    return failures == 0 ? 0 : 1;
}
