/*
 * Exercises the communication windows against a shared database: the support e-mail window talking
 * to a local SMTP sink, the mail sender's refusal of addresses that carry line breaks, the support
 * ticket window with a scratch vendor database, and the agenda with its colours, searches and
 * saves beside another connection. SupportTest sets the first company row to known values, gives
 * each test its own settings file, a current login and a fixed clock, and puts all of these back
 * in TearDown. The ticket and appointment fixtures build on it and call its SetUp first and its
 * TearDown last. Dialog answers are queued on the scripted dialogs member before each call that
 * asks.
 */
#include "communication/Appointments.h"
#include "communication/SupportMail.h"
#include "communication/SupportTickets.h"
#include "communication/TfrmAberturaChamado.h"
#include "communication/TfrmAgendamento.h"
#include "communication/TfrmEmail.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "net/Mail.h"
#include "support/LogCapture.h"
#include "support/ScratchServer.h"
#include "support/SharedDatabaseTest.h"
#include "support/SmtpSink.h"
#include "support/Workstation.h"
#include "ui/RecordBinder.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly;
using namespace tessaly::communication;

namespace {

// The names and contents of the files of a zip archive held in memory.
QMap<QString, QByteArray> ZipEntries(const QByteArray& archive) {
    QMap<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source reads the QByteArray in place and, with its free flag 0, never frees it,
    // so the archive bytes must outlive the zip handle, which they do within this call.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // A buffer that is not a zip, such as the empty array from a mail without the attachment,
    // gives an empty map, so the test sees wrong keys rather than a crash.
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        // Each buffer is sized from the entry's stat, so the content read back can be compared
        // byte for byte with what was attached.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries.insert(QString::fromUtf8(st.name), data);
    }
    // Closing an archive opened from a source also releases that source.
    zip_close(zip);
    return entries;
}

// Finds the part named Arquivos.zip in the raw message: its body starts after the blank line that
// ends the part's headers and runs up to the next boundary line; the base64 lines are joined and
// decoded.
QByteArray AttachmentOf(const QByteArray& mail) {
    const qsizetype at = mail.indexOf("filename=\"Arquivos.zip\"");
    if (at < 0) return {};
    // The +4 steps over the CR LF CR LF that separates the part's headers from its body.
    const qsizetype start = mail.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = mail.indexOf("\r\n--", start);
    return QByteArray::fromBase64(mail.mid(start, end - start).replace("\r\n", ""));
}

}  // namespace

class SupportTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadchamados", "cadagenda", "cadcliente"});
        // The first company row is saved whole so TearDown can restore it; the tests then
        // overwrite its tax id and address fields, which the mail body and the ticket's customer
        // lookup read.
        company_ = *db().first("select codempresa, cnpj, fantasia, endereco, numero, bairro, cidade, email, telefone, "
                               "telefone2 from cadempresa order by codempresa limit 1");
        db().exec("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'ESCOLA LUMEN', endereco = 'RUA A', "
                  "numero = '10', bairro = 'CENTRO', cidade = 'SALVADOR', email = 'secretaria@escola.local', "
                  "telefone = '7133330000', telefone2 = '' where codempresa = :c",
                  {{"c", company_.value("codempresa")}});
        // A settings file per test keeps the mail and vendor sections of one test out of the next;
        // TearDown detaches it before the fixture's directory is removed.
        settingsDir_ = std::make_unique<QTemporaryDir>();
        Settings::useFile(settingsDir_->filePath(QStringLiteral("tessaly.ini")));
        ui::Session::write().CurrentLogin = QStringLiteral("MARIA");
        // The fixed clock makes the sent-at line of the mail, the ticket's dates and the agenda's
        // current day predictable.
        Clock::setFixed(QDateTime(QDate(2025, 5, 10), QTime(9, 30, 0)));
    }
    void TearDown() override {
        Clock::reset();
        Settings::useFile({});
        db::Row restored = company_;
        // Taking the key out leaves only the other columns, so UpdateRow writes them back to the
        // row matched by that key.
        const QVariant key = restored.take("codempresa");
        ui::UpdateRow(db(), "cadempresa", "codempresa", key, restored);
        // Ticket types other than 1 are added by SupportTicketTest's SetUp, so they are removed
        // here before the next test inserts them again.
        db().exec("delete from tipochamados where CodTipo <> 1");
    }

    db::Row company_;
    std::unique_ptr<QTemporaryDir> settingsDir_;
    ui::ScriptedDialogs dialogs;
};

// ---- Support e-mail ------------------------------------------------------------------------

TEST_F(SupportTest, SupportMailGoesToEveryMailboxWithTheLastAttachedFile) {
    test::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    sink.configure(QStringLiteral("suporte_mail"), QStringLiteral("escola@fornecedor.local"));
    // The recipients are separated by semicolons, with and without a blank after them; the
    // envelope and the To header must list all five with the blanks gone.
    Settings::setValue(QStringLiteral("suporte_mail/destinatarios"),
                       QStringLiteral("a@suporte.local; b@suporte.local;c@suporte.local;d@suporte.local;e@suporte.local"));
    QTemporaryDir files;
    const auto write = [&files](const char* name, const QByteArray& data) {
        QFile f(files.filePath(QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    const QString first = write("primeiro.txt", "um");
    const QString second = write("relatório.txt", QByteArray(5000, 'x'));

    TfrmEmail w;
    QStringList chosen{first, second};
    // Each call of the chooser hands out the next prepared path, so the first attach click gets
    // the short file and the second the 5000-byte one.
    w.setFileChooser([&chosen] { return chosen.takeFirst(); });
    w.subject()->setText(QStringLiteral("Erro na emissão"));
    w.memo()->setPlainText(QStringLiteral("TESTE"));
    dialogs.answerYes();
    w.SpeedButton2Click();
    dialogs.answerYes();
    w.SpeedButton2Click();
    dialogs.answerYes();
    w.SpeedButton1Click();

    const QList<QByteArray> mails = sink.messages();
    ASSERT_EQ(mails.size(), 1) << dialogs.texts().join("\n").toStdString();
    const QByteArray mail = mails.first();
    // X-Envelope-To joins the addresses with bare commas, while To wraps each in angle brackets
    // separated by a comma and a blank.
    EXPECT_TRUE(mail.contains("X-Envelope-To: a@suporte.local,b@suporte.local,c@suporte.local,d@suporte.local,"
                              "e@suporte.local\r\n"));
    EXPECT_TRUE(mail.contains("To: <a@suporte.local>, <b@suporte.local>, <c@suporte.local>, <d@suporte.local>, "
                              "<e@suporte.local>\r\n"));
    EXPECT_TRUE(mail.contains("X-Helo: Lumora - Sistemas"));
    EXPECT_TRUE(mail.contains("From: MARIA - ESCOLA LUMEN <escola@fornecedor.local>"));
    // The subject goes out upper-cased and, holding a non-ASCII letter, as a base64 encoded word.
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" + QStringLiteral("ERRO NA EMISSÃO").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(mail.contains("Organization:  Lumora - Sistemas"));
    EXPECT_TRUE(mail.contains("X-Priority: 1"));
    EXPECT_TRUE(mail.contains("Content-Type: multipart/mixed"));
    // The body is the typed text, the current login, the company block built from the fields set
    // in SetUp, and the fixed clock's send time, each line ending in CR LF.
    EXPECT_TRUE(mail.contains(
        QStringLiteral("\r\n\r\nTESTE\r\n \r\nMARIA\r\n \r\n\r\nEmpresa:\r\nESCOLA LUMEN\r\nEndereço: RUA A, 10\r\nBairro: "
                       "CENTRO\r\nCidade: SALVADOR\r\nsecretaria@escola.local\r\n7133330000\r\n\r\nEnviado em 10/05/2025 "
                       "às 09:30:00\r\n")
            .toUtf8()));
    const QMap<QString, QByteArray> entries = ZipEntries(AttachmentOf(mail));
    // Two files were attached one after the other, yet the archive holds only the last one.
    ASSERT_EQ(entries.keys(), QStringList{QStringLiteral("relatório.txt")});
    EXPECT_EQ(entries.value(QStringLiteral("relatório.txt")), QByteArray(5000, 'x'));
    // A password string must not appear anywhere in the raw message.
    EXPECT_FALSE(mail.contains("s3cr3t-senha"));
    EXPECT_EQ(w.statusHistory().last(), "E-Mail enviado com Sucesso!");
    // After a send that succeeds the archive file is removed.
    EXPECT_FALSE(QFile::exists(w.archivePath()));

    // The next message of the window goes without the archive that went with the first.
    dialogs.answerYes();
    // A second send from the same window carries no archive, so the message is not multipart.
    w.SpeedButton1Click();
    ASSERT_EQ(sink.messages().size(), 2);
    EXPECT_FALSE(sink.messages().at(1).contains("multipart/mixed"));
}

TEST_F(SupportTest, SupportMailWithoutAccountOrServerSendsNothing) {
    TfrmEmail w;
    w.setFileChooser([] { return QStringLiteral(TESSALY_SOURCE_DIR "/demo/vendor/suporte.sql"); });
    dialogs.answerYes();
    w.SpeedButton1Click();
    // With no [suporte_mail] section the message names the section and the status line is never
    // written.
    EXPECT_TRUE(dialogs.last().text.contains("[suporte_mail]")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(w.statusHistory().isEmpty());

    Settings::setValue(QStringLiteral("suporte_mail/host"), QStringLiteral("127.0.0.1"));
    // Nothing listens on port 1 of the loopback address, so the send gets past the settings check
    // and fails at the connection.
    Settings::setValue(QStringLiteral("suporte_mail/port"), 1);  // nothing listens there
    Settings::setValue(QStringLiteral("suporte_mail/sender"), QStringLiteral("escola@fornecedor.local"));
    Settings::setValue(QStringLiteral("suporte_mail/password"), QStringLiteral("segredo-do-fornecedor"));
    Settings::setValue(QStringLiteral("suporte_mail/destinatarios"), QStringLiteral("a@suporte.local"));
    dialogs.answerYes();
    w.SpeedButton2Click();
    ASSERT_TRUE(QFile::exists(w.archivePath()));
    dialogs.answerYes();
    w.SpeedButton1Click();
    EXPECT_TRUE(dialogs.last().text.startsWith("Não foi possível enviar o e-mail")) << dialogs.last().text.toStdString();
    // The failure text holds no English words and leaves out the configured password.
    EXPECT_TRUE(test::EnglishWords(dialogs.last().text).isEmpty()) << dialogs.last().text.toStdString();
    EXPECT_FALSE(dialogs.last().text.contains("segredo-do-fornecedor"));
    // The status stays on the connecting step that failed.
    EXPECT_EQ(w.status()->text(), "Conectando com o servidor...");
    EXPECT_TRUE(QFile::exists(w.archivePath()));  // kept for the next attempt of this message

    // A question answered No sends nothing.
    const int shown = dialogs.count();
    dialogs.answerNo();
    w.SpeedButton1Click();
    // Answering No to the question adds exactly one dialog, the question itself, and no error
    // after it.
    EXPECT_EQ(dialogs.count(), shown + 1);
}

TEST_F(SupportTest, AddressesThatWouldWriteHeadersAreRefusedBeforeAnyConnection) {
    test::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    sink.configure(QStringLiteral("mail"));
    const net::MailAccount good = net::MailAccount::fromSettings(QStringLiteral("mail"));
    net::MailMessage clean;
    clean.fromName = QStringLiteral("MARIA - ESCOLA LUMEN");
    clean.to = QStringLiteral("secretaria@escola.local");
    clean.subject = QStringLiteral("Aviso");
    clean.bodyLines = {QStringLiteral("texto")};

    const struct {
        const char* label;
        // Four breaks: a CR LF followed by a Bcc line that closes the angle bracket, a bare CR, a
        // bare LF, and a CR LF followed by a Bcc line.
        QString text;
    } breaks[] = {{"CR LF and Bcc", QStringLiteral(">\r\nBcc: <espiao@fora.local")},
                  {"CR", QStringLiteral("\r")},
                  {"LF", QStringLiteral("\n")},
                  {"CR LF", QStringLiteral("\r\nBcc: espiao@fora.local")}};
    struct Field {
        const char* name;
        std::function<void(net::MailAccount&, net::MailMessage&, const QString&)> spoil;
    };
    // Each lambda spoils exactly one field of a fresh copy of the good account or message, so
    // every break is tried in every field: 4 fields times 4 breaks is 16 sends.
    const Field fields[] = {
        {"to", [](net::MailAccount&, net::MailMessage& m, const QString& b) { m.to = "a@escola.local" + b; }},
        {"alsoTo", [](net::MailAccount&, net::MailMessage& m, const QString& b) { m.alsoTo = {"b@escola.local" + b}; }},
        {"sender", [](net::MailAccount& a, net::MailMessage&, const QString& b) { a.sender = "avisos@teste.local" + b; }},
        {"fromName", [](net::MailAccount&, net::MailMessage& m, const QString& b) { m.fromName = "MARIA" + b; }},
    };
    for (const Field& field : fields) {
        for (const auto& lineBreak : breaks) {
            SCOPED_TRACE(std::string(field.name) + ": " + lineBreak.label);
            net::MailAccount account = good;
            net::MailMessage message = clean;
            field.spoil(account, message, lineBreak.text);
            // MailHeaderProblem reports the break without sending, and SendMail refuses before
            // connecting, so reachedServer stays false and the error says no e-mail was sent.
            EXPECT_FALSE(net::MailHeaderProblem(account, message).isEmpty());
            const net::MailResult result = net::SendMail(account, message);
            EXPECT_FALSE(result.sent);
            EXPECT_FALSE(result.reachedServer);
            EXPECT_TRUE(result.error.contains(QStringLiteral("nenhum e-mail foi enviado"))) << result.error.toStdString();
            // The error text is a single line.
            EXPECT_FALSE(result.error.contains(QLatin1Char('\n')));
        }
    }
    // None of the 16 refused sends opened a connection to the sink.
    EXPECT_EQ(sink.connections(), 0);
    EXPECT_TRUE(sink.messages().isEmpty());

    // The same message without the break goes out: the sink sees its one connection.
    EXPECT_TRUE(net::MailHeaderProblem(good, clean).isEmpty());
    // The same account and message without a break are sent, which shows the refusals came from
    // the breaks alone.
    EXPECT_TRUE(net::SendMail(good, clean).sent);
    EXPECT_EQ(sink.connections(), 1);
    EXPECT_EQ(sink.messages().size(), 1);

    // Through the window: a support mailbox with a header of its own in the settings.
    sink.configure(QStringLiteral("suporte_mail"), QStringLiteral("escola@fornecedor.local"));
    // Only the second recipient carries a break; the error shows that address with the CR LF
    // turned into a blank, and the status never reaches the connecting text.
    Settings::setValue(QStringLiteral("suporte_mail/destinatarios"),
                       QStringLiteral("a@suporte.local;b@suporte.local>\r\nBcc: <espiao@fora.local>"));
    TfrmEmail w;
    w.setFileChooser([] { return QStringLiteral(TESSALY_SOURCE_DIR "/demo/vendor/suporte.sql"); });
    dialogs.answerYes();
    w.SpeedButton2Click();
    dialogs.answerYes();
    w.SpeedButton1Click();
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("b@suporte.local> Bcc: <espiao@fora.local>")))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(w.statusHistory().contains(QStringLiteral("Conectando com o servidor...")));
    EXPECT_TRUE(QFile::exists(w.archivePath()));  // kept for the message once the address is mended
    // The counts are those left by the direct send above: the window opened no connection.
    EXPECT_EQ(sink.connections(), 1);
    EXPECT_EQ(sink.messages().size(), 1);
}

// ---- Support tickets ------------------------------------------------------------------------

class SupportTicketTest : public SupportTest {
protected:
    void SetUp() override {
        SupportTest::SetUp();
        // The customer's tax id matches the company's, so a new ticket finds customer 41; types 2
        // and 3 give 3 and 30 days to the expected date.
        db().exec("insert into cadcliente (codcli, cliente, fantasia, cnpj, tel1, tel2) values "
                  "(41, 'ESCOLA LUMEN LTDA', 'ESCOLA LUMEN', '12.345.678/0001-90', '7133330000', '71999990000')");
        db().exec("insert into tipochamados (CodTipo, Descricao, Dias) values (2, 'ERRO', 3), (3, 'MELHORIA', 30)");
    }
    // The vendor database is named after the shared database with a suffix; the test that creates
    // it drops it at its end.
    static QString vendorName() { return shared().name() + QStringLiteral("_suporte"); }
    // The vendor's database beside the school's, built by the vendor script, with its users.
    void createVendor() {
        ASSERT_EQ(test::CreateScratchDatabase(vendorName()), QString());
        db::Database vendor(QStringLiteral("vendor_setup"));
        ASSERT_TRUE(vendor.open(*test::ScratchServer(vendorName())));
        QFile script(QStringLiteral(TESSALY_SOURCE_DIR "/demo/vendor/suporte.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // The script is split on semicolons and only the pieces containing CREATE are run, which
        // builds its tables and nothing else.
        for (const QString& statement : QString::fromUtf8(script.readAll()).split(QLatin1Char(';')))
            if (statement.contains(QLatin1String("CREATE"))) vendor.exec(statement);
        vendor.exec("insert into cadusuario (codusur, login, depto) values (7, 'ANA', 'SUPORTE'), (3, 'BRUNO', 'DESENV')");
        // The scratch server's connection values go into the [vendor] settings, where the ticket
        // window looks for the vendor database.
        const db::ConnectionSettings s = *test::ScratchServer(vendorName());
        Settings::setValue(QStringLiteral("vendor/host"), s.host);
        Settings::setValue(QStringLiteral("vendor/port"), s.port);
        Settings::setValue(QStringLiteral("vendor/socket"), s.socket);
        Settings::setValue(QStringLiteral("vendor/database"), s.database);
        Settings::setValue(QStringLiteral("vendor/user"), s.user);
        Settings::setValue(QStringLiteral("vendor/password"), s.password);
    }
    // A missing ticket gives an empty Row, whose values then read as null.
    db::Row ticket(qint64 code) { return db().first("select * from cadchamados where CodChamado = :c", {{"c", code}}).value_or(db::Row{}); }
    bool enabled(TfrmAberturaChamado& w, const char* name) { return w.button(QLatin1String(name))->isEnabled(); }
};

TEST_F(SupportTicketTest, ATicketsLifeEndsAssignedToTheChosenUser) {
    createVendor();
    TfrmAberturaChamado w;
    EXPECT_TRUE(enabled(w, "btnNovo"));
    EXPECT_FALSE(enabled(w, "btnSalvar"));
    w.btnNovoClick();
    // Novo stores the ticket at once, so it has a code before any save.
    const qint64 code = w.ticket();
    ASSERT_GT(code, 0);
    // Stored at once, with its dates, type 1, the school's tax id and the customer found by it.
    db::Row t = ticket(code);
    EXPECT_EQ(t.value("DtChamado").toDate(), QDate(2025, 5, 10));
    EXPECT_EQ(t.value("HrChamado").toTime(), QTime(9, 30, 0));
    EXPECT_EQ(t.value("Tipo").toInt(), 1);
    EXPECT_EQ(t.value("CNPJ").toString(), "12.345.678/0001-90");
    EXPECT_EQ(t.value("codcli").toInt(), 41);
    EXPECT_EQ(w.customerName()->text(), "ESCOLA LUMEN LTDA");
    EXPECT_FALSE(enabled(w, "btnNovo"));
    EXPECT_FALSE(enabled(w, "btnSair"));
    EXPECT_TRUE(enabled(w, "btnSalvar"));
    EXPECT_TRUE(enabled(w, "btnExcluir"));
    EXPECT_FALSE(enabled(w, "btnCancelar"));

    // The ERRO type has 3 days, so the expected date is the fixed clock's day plus 3.
    w.typeChosen(w.typeList()->findText("ERRO"));
    EXPECT_EQ(w.expected()->text(), "13/05/2025");
    w.typeList()->setCurrentIndex(w.typeList()->findText("ERRO"));
    // On save the subject and description lose their accents and the subject is upper-cased; the
    // solution is stored as typed.
    w.subject()->setText(QStringLiteral("emissão de AÇÃO"));
    w.description()->setPlainText(QStringLiteral("Não imprime o histórico"));
    w.solution()->setPlainText(QStringLiteral("Reinstalar"));
    int shownUsers = 0;
    // The driver stands in for the modal assignee list: both vendor users are shown, sorted by
    // login, and choosing row 0 stores that user's code 7 as the assignee.
    w.setPickerDriver([&shownUsers](TfrmResponsaveis& picker) {
        shownUsers = picker.grid()->rowCount();
        EXPECT_EQ(picker.grid()->item(0, 1)->text(), "ANA");  // by login
        picker.chooseRow(0);
    });
    w.btnSalvarClick();
    EXPECT_EQ(shownUsers, 2);
    t = ticket(code);
    EXPECT_EQ(t.value("Assunto").toString(), "EMISSAO DE ACAO");
    EXPECT_EQ(t.value("Complemento").toString(), "Nao imprime o historico");
    EXPECT_EQ(t.value("solucao").toString(), "Reinstalar");
    EXPECT_EQ(t.value("Tipo").toInt(), 2);
    EXPECT_EQ(t.value("DtPrevisao").toDate(), QDate(2025, 5, 13));
    EXPECT_EQ(t.value("codresponsavel").toInt(), 7);
    EXPECT_TRUE(enabled(w, "btnNovo") && enabled(w, "btnAlterar") && enabled(w, "btnSair"));

    // An assigned ticket saved again does not ask for an assignee.
    w.btnAlterarClick();
    // With an assignee already stored, a second save skips the list; the driver fails the test if
    // the list opens.
    w.setPickerDriver([](TfrmResponsaveis&) { ADD_FAILURE() << "the picker opened again"; });
    w.btnSalvarClick();

    // Excluir removes it without a question.
    w.btnAlterarClick();
    // Excluir deletes the ticket without asking, so no dialog at all is recorded in this test.
    w.btnExcluirClick();
    EXPECT_EQ(count("cadchamados"), 0);
    EXPECT_EQ(dialogs.count(), 0) << dialogs.texts().join("\n").toStdString();
    EXPECT_TRUE(enabled(w, "btnNovo"));
    test::DropScratchDatabase(vendorName());
}

TEST_F(SupportTicketTest, UnreachableVendorLeavesTheTicketWithoutAssignee) {
    TfrmAberturaChamado w;
    w.btnNovoClick();
    w.setPickerDriver([](TfrmResponsaveis&) { ADD_FAILURE() << "no list to show"; });
    w.btnSalvarClick();  // no vendor settings
    EXPECT_TRUE(dialogs.last().text.contains("[vendor]")) << dialogs.last().text.toStdString();

    Settings::setValue(QStringLiteral("vendor/host"), QStringLiteral("127.0.0.1"));
    // Port 1 on loopback has no server, so the connection fails after the settings check passes.
    Settings::setValue(QStringLiteral("vendor/port"), 1);
    Settings::setValue(QStringLiteral("vendor/database"), QStringLiteral("suporte"));
    Settings::setValue(QStringLiteral("vendor/password"), QStringLiteral("segredo-do-suporte"));
    w.btnAlterarClick();
    w.btnSalvarClick();
    EXPECT_TRUE(dialogs.last().text.startsWith("Não foi possível conectar ao banco de dados do suporte"))
        << dialogs.last().text.toStdString();
    // The connection error leaves out the configured password.
    EXPECT_FALSE(dialogs.last().text.contains("segredo-do-suporte"));
    // The ticket is kept, only without an assignee.
    EXPECT_TRUE(ticket(w.ticket()).value("codresponsavel").isNull());
}

TEST_F(SupportTicketTest, TheSchoolsTaxIdDecidesTheCustomer) {
    // Not registered as a customer: code 0 and a warning.
    db().exec("update cadempresa set cnpj = '99.999.999/0001-99'");
    {
        TfrmAberturaChamado w;
        w.btnNovoClick();
        EXPECT_EQ(dialogs.last().text, "Cliente não encotrado");
        EXPECT_EQ(ticket(w.ticket()).value("codcli").toInt(), 0);
        EXPECT_EQ(w.customerCode()->text(), "0");
    }
    // No tax id: no lookup, nothing written.
    db().exec("update cadempresa set cnpj = ''");
    // With an empty tax id no lookup runs: no dialog is added and both CNPJ and codcli stay null
    // in the stored ticket.
    const int shown = dialogs.count();
    TfrmAberturaChamado w;
    w.btnNovoClick();
    EXPECT_EQ(dialogs.count(), shown);
    const db::Row t = ticket(w.ticket());
    EXPECT_TRUE(t.value("CNPJ").isNull());
    EXPECT_TRUE(t.value("codcli").isNull());
}

// ---- Appointments ---------------------------------------------------------------------------

TEST(AppointmentRules, ColoursFollowStatusAndDay) {
    // The current day is passed in, so the colour rules never read the clock.
    const QDate today(2025, 5, 10);
    const struct {
        const char* status;
        QDate day;
        QColor background, text;
        bool struck;
    } cases[] = {
        {"A", today, Qt::darkGreen, Qt::white, false},         {"A", today.addDays(3), Qt::darkGreen, Qt::white, false},
        {"A", today.addDays(-1), Qt::red, Qt::white, false},   {"C", today.addDays(-1), Qt::black, Qt::white, true},
        {"C", today.addDays(2), Qt::black, Qt::white, true},   {"D", today.addDays(-5), Qt::blue, QColor(), false},
    };
    // Open appointments are dark green on the day and after it and red before it; confirmed ones
    // are black and struck out on any day; discarded ones are blue with no text colour set.
    for (const auto& c : cases) {
        const AppointmentLook look = AppointmentColours(QLatin1String(c.status), c.day, today);
        EXPECT_EQ(look.background, c.background) << c.status << c.day.toString().toStdString();
        EXPECT_EQ(look.text, c.text) << c.status;
        EXPECT_EQ(look.struckOut, c.struck) << c.status;
    }
    EXPECT_EQ(DayCountText(0), "temos:\n\n0 compromissos\nagendados");
    // The thirtieth-first of February and the blank mask give no date, while a leap day in a leap
    // year is accepted; an hour of 25 is refused.
    EXPECT_FALSE(TypedDate("31/02/2025"));
    EXPECT_FALSE(TypedDate("  /  /    "));
    EXPECT_EQ(TypedDate("29/02/2024"), QDate(2024, 2, 29));
    EXPECT_FALSE(TypedTime("25:10"));
    EXPECT_EQ(TypedTime("07:05"), QTime(7, 5));
}

class AppointmentTest : public SupportTest {
protected:
    void SetUp() override {
        SupportTest::SetUp();
        photos_ = std::make_unique<QTemporaryDir>();
        // The photo folder parameter is saved for TearDown and pointed at a temporary directory,
        // with a trailing slash.
        folder_ = db().scalar("select fotos from cadparametos limit 1");
        db().exec("update cadparametos set fotos = :f", {{"f", photos_->path() + QLatin1Char('/')}});
        // Three students: one whose photo file is written below, one whose photo file never
        // exists, and one with no photo name.
        db().exec("insert into cadcliente (codcli, cliente, mae, pai, foto, tel1) values "
                  "(51, 'BRUNO COSTA', 'ANA COSTA', 'PEDRO COSTA', 'bruno.png', '7131110000'), "
                  "(52, 'ALICE COSTA', 'ANA COSTA', 'PEDRO COSTA', 'alice.png', ''), "
                  "(53, 'CAIO LIMA', 'RITA LIMA', 'PAULO LIMA', '', '')");
        QImage(4, 4, QImage::Format_RGB32).save(photos_->filePath("bruno.png"));
    }
    void TearDown() override {
        db().exec("update cadparametos set fotos = :f", {{"f", folder_}});
        SupportTest::TearDown();
    }
    // Books an appointment with a fixed booking date; only the service day, time, student and
    // status vary.
    void book(const QDate& day, const char* time, int codcli, const char* status) {
        db().exec("insert into cadagenda (servico, dtagendamento, dtservico, hrservico, codcli, status) "
                  "values ('VISITA', '2025-05-01', :d, :h, :c, :s)",
                  {{"d", day}, {"h", QLatin1String(time)}, {"c", codcli}, {"s", QLatin1String(status)}});
    }
    std::unique_ptr<QTemporaryDir> photos_;
    QVariant folder_;
};

TEST_F(AppointmentTest, TheDayListIsColouredAndCounted) {
    const QDate today(2025, 5, 10);
    book(today, "14:00", 51, "A");
    book(today, "08:00", 52, "C");
    // An appointment without a student still appears in the day's list.
    book(today, "10:00", 0, "D");  // no student
    book(today.addDays(-1), "09:00", 53, "A");
    TfrmAgendamento w;
    // Three appointments fall on the current day; the one of the day before is not counted.
    EXPECT_EQ(w.countLabel()->text(), "temos:\n\n3 compromissos\nagendados");
    EXPECT_EQ(w.dateLabel()->text(), "sábado, 10 de maio de 2025");
    ASSERT_EQ(w.list()->rowCount(), 3);
    // Rows are ordered by time: the confirmed one first, struck out, then the discarded one in
    // blue, then the open one in dark green with its student's name in column 6.
    EXPECT_EQ(w.list()->item(0, 1)->text(), "08:00");
    EXPECT_TRUE(w.list()->item(0, 3)->font().strikeOut());
    EXPECT_EQ(w.list()->item(1, 0)->background().color(), QColor(Qt::blue));
    EXPECT_EQ(w.list()->item(2, 6)->text(), "BRUNO COSTA");
    EXPECT_EQ(w.list()->item(2, 0)->background().color(), QColor(Qt::darkGreen));

    w.chooseDay(today.addDays(-1));
    ASSERT_EQ(w.list()->rowCount(), 1);
    // On the day before, the open appointment is late and turns red.
    EXPECT_EQ(w.list()->item(0, 0)->background().color(), QColor(Qt::red));
    w.chooseDay(today.addDays(1));
    EXPECT_EQ(w.countLabel()->text(), "temos:\n\n0 compromissos\nagendados");
}

TEST_F(AppointmentTest, BookingConfirmingAndReopening) {
    TfrmAgendamento w;
    w.btnNovoClick();
    EXPECT_FALSE(w.button("btnNovo")->isEnabled());
    EXPECT_TRUE(w.button("btnSalvar")->isEnabled());
    // An impossible day is refused before anything is stored; next an hour of 29 is refused the
    // same way.
    w.serviceDate()->setText("31/02/2025");
    w.serviceTime()->setText("10:30");
    w.btnSalvarClick();
    EXPECT_EQ(count("cadagenda"), 0);
    EXPECT_TRUE(dialogs.last().text.contains("data de serviço válida"));
    w.serviceDate()->setText("10/05/2025");
    w.serviceTime()->setText("29:30");
    w.btnSalvarClick();
    EXPECT_TRUE(dialogs.last().text.contains("hora de serviço válida"));
    w.serviceTime()->setText("10:30");
    w.service()->setPlainText(QStringLiteral("Reunião com a família"));
    w.btnSalvarClick();  // student box left empty: student 0
    ASSERT_EQ(count("cadagenda"), 1);
    const db::Row stored = *db().first("select * from cadagenda");
    EXPECT_EQ(stored.value("codcli").toInt(), 0);
    EXPECT_EQ(stored.value("status").toString(), "A");
    // The booking date is the fixed clock's day, not the service day typed.
    EXPECT_EQ(stored.value("dtagendamento").toDate(), QDate(2025, 5, 10));
    EXPECT_EQ(stored.value("hrservico").toTime(), QTime(10, 30));
    EXPECT_EQ(w.list()->rowCount(), 1);

    w.selectRow(0);
    EXPECT_TRUE(w.button("btnEditar")->isEnabled());
    w.btnEditarClick();
    w.studentCode()->setText("51");
    // Leaving the code box loads the student's name and photo, so it must run before the save.
    w.studentCodeLeft();
    EXPECT_EQ(w.studentName()->text(), "BRUNO COSTA");
    EXPECT_TRUE(w.photoFile().endsWith("bruno.png"));
    w.btnSalvarClick();
    EXPECT_EQ(db().scalar("select codcli from cadagenda").toInt(), 51);

    const struct {
        void (TfrmAgendamento::*act)();
        bool yes;
        const char* status;
    } steps[] = {{&TfrmAgendamento::btnConfirmarClick, false, "A"},
                 {&TfrmAgendamento::btnConfirmarClick, true, "C"},
                 {&TfrmAgendamento::btnDescartarClick, true, "D"},
                 {&TfrmAgendamento::btnReabrirClick, true, "A"}};
    // Each step queues its answer first: No to Confirmar leaves status A, Yes makes it C,
    // Descartar makes it D and Reabrir brings back A; every question has the caption Pergunta.
    for (const auto& s : steps) {
        if (s.yes) dialogs.answerYes();
        else dialogs.answerNo();
        (w.*s.act)();
        EXPECT_EQ(db().scalar("select status from cadagenda").toString(), s.status);
        EXPECT_EQ(dialogs.last().caption, "Pergunta.");
    }
}

TEST_F(AppointmentTest, SearchByFatherAndPictures) {
    TfrmAgendamento w;
    w.btnNovoClick();
    TfrmProcuraCleinteServico search(&w);
    search.chooseFilter(TfrmProcuraCleinteServico::Filter::Pai);
    EXPECT_EQ(search.prompt()->text(), "Digite o nome da Pai:");
    search.search("PEDRO");
    // Both students with that father are found, ordered by the student's name.
    ASSERT_EQ(search.model()->rowCount(), 2);
    EXPECT_EQ(search.model()->item(0, 1)->text(), "ALICE COSTA");  // by the student's name
    EXPECT_EQ(search.model()->item(1, 1)->text(), "BRUNO COSTA");
    search.chooseRow(0);
    EXPECT_EQ(w.studentCode()->text(), "52");
    EXPECT_EQ(w.studentName()->text(), "ALICE COSTA");
    // alice.png is missing and the folder has no default picture: no picture.
    EXPECT_EQ(w.photoFile(), QString());
    // Once the folder holds the default picture, leaving the code box falls back to it for a photo
    // file that is missing and for a student with no photo name.
    QImage(4, 4, QImage::Format_RGB32).save(photos_->filePath("LUMORA.BMP"), "BMP");
    w.studentCodeLeft();
    EXPECT_TRUE(w.photoFile().endsWith("LUMORA.BMP"));
    w.studentCode()->setText("53");  // no photo of its own
    w.studentCodeLeft();
    EXPECT_TRUE(w.photoFile().endsWith("LUMORA.BMP"));
    EXPECT_FALSE(w.photo()->pixmap().isNull());
}

// A save of the agenda beside another workstation's write of the same appointment (or of the table), held past
// the lock wait and then let go: the save runs again and lands, or says what happened (the appointment gone),
// never the lock's sentence.
TEST_F(AppointmentTest, ASaveBesideAnotherWorkstationsLandsOrSaysWhatHappened) {
    // This connection's id lets the helper tell when this session is the one waiting on the lock.
    const qint64 me = db().scalar("select connection_id()").toLongLong();
    const struct {
        const char* name;
        bool isNew;
        const char* held;  // by the other workstation, recorded once this one waited twice
        int appointments;
        const char* said;  // the message read, "" for none
    } cases[] = {
        {"another's change of the appointment", false, "update cadagenda set servico = 'OUTRO' where codagenda = :k", 1,
         ""},
        {"the appointment deleted by another", false, "delete from cadagenda where codagenda = :k", 0,
         "Este agendamento não existe mais."},
        {"a new appointment beside the table held", true, "lock tables cadagenda write", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from cadagenda");
        book(QDate(2025, 5, 10), "09:00", 51, "A");
        const qint64 k = db().scalar("select codagenda from cadagenda").toLongLong();
        TfrmAgendamento w;
        if (c.isNew) {
            w.btnNovoClick();
            w.serviceDate()->setText("10/05/2025");
        } else {
            w.selectRow(0);
            w.btnEditarClick();
        }
        w.serviceTime()->setText("11:15");
        const int before = dialogs.count();
        // Another connection runs the held statement after this one has waited twice on the lock
        // and then lets go, so the save must retry and finish with the case's row count and
        // message.
        const auto other = test::HoldUntilWaitedTwice(shared().name(), QString::fromLatin1(c.held), {{"k", k}}, me,
                                                      30000, true);
        w.btnSalvarClick();
        // The other connection must finish within 30000 ms.
        ASSERT_TRUE(other->finished(30000));
        // Only a dialog added during this save counts as what was said.
        const QString said = dialogs.count() > before ? dialogs.last().text : QString();
        EXPECT_EQ(said, QString::fromUtf8(c.said));
        EXPECT_EQ(count("cadagenda"), c.appointments);
        if (c.appointments > 0) EXPECT_EQ(count("cadagenda", "hrservico = '11:15'"), 1);
        // For an existing appointment the other connection's change of servico survives beside
        // this save's new hour.
        if (!c.isNew && c.appointments > 0) EXPECT_EQ(count("cadagenda", "servico = 'OUTRO'"), 1);
    }
}
