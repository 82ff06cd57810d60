/*
 * Checks that every mail failure reaches the user as one fixed Portuguese sentence, built from the
 * account's own settings. The first test feeds hand-built failures to MailFailureText. The second
 * sends real messages with one setting spoiled at a time, against the test's SMTP sink, a closed
 * port, a name that cannot resolve and a listener that never greets. It checks the text shown,
 * whether the server was reached and what reached the log. Both tests check that no English word
 * and no password leak into what the user reads.
 */
#include "net/Mail.h"
#include "support/LogCapture.h"
#include "support/SmtpSink.h"

#include <QTcpServer>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

using namespace tessaly;
using net::MailFailure;
using net::MailStep;

namespace {

// Every expected text below is this lead joined to the case's own sentence, and the whole string
// is compared.
const QString kLead = QStringLiteral("Não foi possível enviar o e-mail: ");

// Fixed settings whose host, port, user, sender and certificate path appear inside the expected
// sentences of the first test. Its password must never appear in any of them.
net::MailAccount SchoolAccount() {
    net::MailAccount a;
    a.host = QStringLiteral("smtp.escola.local");
    a.port = 587;
    a.user = QStringLiteral("escola@teste.local");
    a.password = QStringLiteral("s3cr3t-senha");
    a.sender = QStringLiteral("avisos@teste.local");
    a.caFile = QStringLiteral("/etc/tessaly/ca.pem");
    return a;
}

// The sink's account, as the settings would give it.
net::MailAccount SinkAccount(const test::SmtpSink& sink) {
    net::MailAccount a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = sink.port();
    a.user = sink.user();
    a.password = sink.password();
    a.sender = QStringLiteral("avisos@teste.local");
    a.caFile = sink.caFile();
    // Bounds each real send against the sink. The silent-server case lowers it to 1 so that its
    // timeout, code 28, arrives quickly.
    a.timeoutSeconds = 5;
    return a;
}

// A minimal message with one recipient and one body line. The recipient case adds a second address
// through alsoTo.
net::MailMessage Notice() {
    net::MailMessage m;
    m.fromName = QStringLiteral("MARIA - ESCOLA LUMEN");
    m.to = QStringLiteral("secretaria@escola.local");
    m.subject = QStringLiteral("Aviso");
    m.bodyLines = {QStringLiteral("texto")};
    return m;
}

// A port of this machine where nothing listens.
int ClosedPort() {
    // The system picks a free local port for the probe, and closing the probe leaves that port
    // with no listener. If listening fails, 1 is returned instead.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 1;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

// Every way a message can fail reads as a Portuguese sentence, what to check on its own line, and the
// mail client's code or the server's reply number for support.
TEST(MailFailure, EachFailureReadsAsItsPortugueseSentence) {
    const net::MailAccount account = SchoolAccount();
    // Each failure is a curl result code, the server's reply number (0 when there was none), the
    // step that failed and the refused address. Where the reply is 421 or higher, the sentence
    // ends with "resposta" and that reply. Otherwise it ends with "código" and the curl code. For
    // example, login refused shows 535, the same refusal without a reply shows 67, and a dropped
    // connection after reply 250 shows 56.
    const struct {
        const char* name;
        MailFailure failure;
        const char* shown;
    } cases[] = {
        {"host not found",
         {CURLE_COULDNT_RESOLVE_HOST, 0, MailStep::Connect, {}},
         "servidor de e-mail não encontrado.\rConfira o nome do servidor (smtp.escola.local) nas configurações e a "
         "rede deste computador (código 6)."},
        {"no connection",
         {CURLE_COULDNT_CONNECT, 0, MailStep::Connect, {}},
         "não foi possível conectar ao servidor de e-mail.\rConfira o servidor (smtp.escola.local), a porta (587) e a "
         "rede deste computador (código 7)."},
        {"timeout",
         {CURLE_OPERATION_TIMEDOUT, 0, MailStep::Connect, {}},
         "o servidor de e-mail não respondeu a tempo.\rTente novamente mais tarde; se continuar, confira o servidor "
         "(smtp.escola.local) e a porta (587) (código 28)."},
        {"login refused",
         {CURLE_LOGIN_DENIED, 535, MailStep::Login, {}},
         "usuário ou senha do e-mail recusados.\rConfira o usuário (escola@teste.local) e a senha configurados para o "
         "envio (resposta 535)."},
        {"login refused without a reply",
         {CURLE_LOGIN_DENIED, 0, MailStep::Login, {}},
         "usuário ou senha do e-mail recusados.\rConfira o usuário (escola@teste.local) e a senha configurados para o "
         "envio (código 67)."},
        {"login required",
         {CURLE_SEND_ERROR, 530, MailStep::Sender, {}},
         "o servidor de e-mail exige usuário e senha.\rConfira o usuário e a senha configurados para o envio "
         "(resposta 530)."},
        {"no STARTTLS",
         {CURLE_USE_SSL_FAILED, 250, MailStep::Connect, {}},
         "o servidor de e-mail não aceitou conexão segura.\rConfira nas configurações se este servidor "
         "(smtp.escola.local, porta 587) oferece conexão segura (código 64)."},
        {"certificate refused",
         {CURLE_PEER_FAILED_VERIFICATION, 220, MailStep::Connect, {}},
         "o certificado do servidor de e-mail não foi aceito.\rConfira o nome do servidor (smtp.escola.local) e o "
         "arquivo de certificados configurado (código 60)."},
        {"certificate file",
         {CURLE_SSL_CACERT_BADFILE, 220, MailStep::Connect, {}},
         "o arquivo de certificados do e-mail não pôde ser lido.\rConfira o arquivo configurado (/etc/tessaly/ca.pem) "
         "(código 77)."},
        {"TLS handshake",
         {CURLE_SSL_CONNECT_ERROR, 220, MailStep::Connect, {}},
         "a conexão segura com o servidor de e-mail falhou.\rConfira o servidor (smtp.escola.local) e a porta (587) "
         "configurados (código 35)."},
        {"sender refused",
         {CURLE_SEND_ERROR, 553, MailStep::Sender, {}},
         "o servidor de e-mail recusou o remetente avisos@teste.local.\rConfira o remetente configurado para o envio "
         "(resposta 553)."},
        {"recipient refused",
         {CURLE_SEND_ERROR, 550, MailStep::Recipient, QStringLiteral("pai@familia.local")},
         "o servidor de e-mail recusou o destinatário pai@familia.local.\rConfira o endereço do destinatário "
         "(resposta 550)."},
        {"recipient for later",
         {CURLE_SEND_ERROR, 450, MailStep::Recipient, QStringLiteral("pai@familia.local")},
         "o servidor de e-mail recusou o destinatário pai@familia.local.\rO servidor de e-mail pediu que o envio seja "
         "tentado mais tarde (resposta 450)."},
        {"message too big",
         {CURLE_WEIRD_SERVER_REPLY, 552, MailStep::Message, {}},
         "a mensagem é maior do que o servidor de e-mail aceita.\rEnvie arquivos menores (resposta 552)."},
        {"message refused",
         {CURLE_WEIRD_SERVER_REPLY, 554, MailStep::Message, {}},
         "o servidor de e-mail recusou a mensagem.\rSe o erro continuar, informe o suporte (resposta 554)."},
        {"server busy",
         {CURLE_WEIRD_SERVER_REPLY, 421, MailStep::Connect, {}},
         "o servidor de e-mail recusou o envio.\rO servidor de e-mail pediu que o envio seja tentado mais tarde "
         "(resposta 421)."},
        {"connection dropped",
         {CURLE_RECV_ERROR, 250, MailStep::Message, {}},
         "a conexão com o servidor de e-mail foi interrompida.\rTente novamente; se continuar, confira a rede deste "
         "computador (código 56)."},
        {"client not ready",
         {CURLE_FAILED_INIT, 0, MailStep::Connect, {}},
         "não foi possível preparar o envio neste computador.\rTente novamente; se continuar, informe o suporte "
         "(código 2)."},
        {"anything else",
         {CURLE_URL_MALFORMAT, 0, MailStep::Connect, {}},
         "falha no envio do e-mail.\rSe o erro continuar, informe o suporte (código 3)."},
    };
    // SCOPED_TRACE puts the case's name on any failure reported inside the loop, so one broken
    // sentence names its case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Host, port, user, sender and certificate path in the sentence come from the account
        // passed here, not from the failure.
        const QString shown = net::MailFailureText(c.failure, account);
        EXPECT_EQ(shown.toStdString(), (kLead + QString::fromUtf8(c.shown)).toStdString());
        // EnglishWords lists any English words it finds in the text. The list is printed so a
        // failing case shows which words slipped through.
        EXPECT_TRUE(test::EnglishWords(shown).isEmpty()) << test::EnglishWords(shown).join(", ").toStdString();
        // The account holds a password, and no sentence may contain it, whatever the failure.
        EXPECT_FALSE(shown.contains(account.password));
    }
}

// Real failures against the test's mail server and ports where none listens: the user reads Portuguese
// only, the server's and the mail client's words reach the log, the password neither.
TEST(MailFailure, RealRefusalsAndUnreachableServersReadInPortuguese) {
    // Every case but the last three talks to this sink, so nothing else runs if it did not start.
    test::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    const net::MailAccount good = SinkAccount(sink);
    // Collects what the mail code logs. The lambda clears it before each send, so each case sees
    // only its own lines.
    test::LogCapture log;

    // Runs one send that must fail and applies the checks common to every case: nothing sent, no
    // English in the user's text apart from the host, and no password in the text or the log. It
    // returns the result for the case's own checks.
    const auto failed = [&](const net::MailAccount& account, const net::MailMessage& message) {
        log.clear();
        const net::MailResult result = net::SendMail(account, message);
        EXPECT_FALSE(result.sent);
        // The server's name is the settings' own (a reserved ".invalid" name below).
        const QStringList english = test::EnglishWords(QString(result.error).remove(account.host));
        EXPECT_TRUE(english.isEmpty()) << result.error.toStdString() << " | " << english.join(", ").toStdString();
        EXPECT_FALSE(result.error.contains(account.password)) << result.error.toStdString();
        EXPECT_FALSE(log.text().contains(account.password)) << log.text().toStdString();
        return result;
    };

    {
        // The sink answers this password with reply 535. The user sees the Portuguese login
        // sentence, while the sink's own English reply is found only in the log.
        SCOPED_TRACE("wrong password");
        net::MailAccount account = good;
        account.password = QStringLiteral("senha-errada-123");
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("usuário ou senha do e-mail recusados.\rConfira o usuário "
                                                  "(escola@teste.local) e a senha configurados para o envio "
                                                  "(resposta 535)."));
        // A refused login still counts as having reached the server, unlike the two cases below
        // that never connect.
        EXPECT_TRUE(r.reachedServer);
        EXPECT_TRUE(log.text().contains(QStringLiteral("Authentication credentials invalid")))
            << log.text().toStdString();
    }
    {
        // The sink refuses this sender with reply 553, and the sentence names the address taken
        // from the account.
        SCOPED_TRACE("sender refused");
        net::MailAccount account = good;
        account.sender = QStringLiteral("recusado@teste.local");
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("o servidor de e-mail recusou o remetente recusado@teste.local.\r"
                                                  "Confira o remetente configurado para o envio (resposta 553)."));
        EXPECT_TRUE(log.text().contains(QStringLiteral("Sender address rejected"))) << log.text().toStdString();
    }
    {
        // The refused address is the extra one in alsoTo, not the main recipient. The sentence
        // names the address the server refused.
        SCOPED_TRACE("recipient refused");
        net::MailMessage message = Notice();
        message.alsoTo = {QStringLiteral("recusado@familia.local")};
        const net::MailResult r = failed(good, message);
        EXPECT_EQ(r.error,
                  kLead + QStringLiteral("o servidor de e-mail recusou o destinatário recusado@familia.local.\r"
                                         "Confira o endereço do destinatário (resposta 550)."));
        EXPECT_TRUE(log.text().contains(QStringLiteral("Recipient address rejected"))) << log.text().toStdString();
    }
    {
        // A certificate path that does not exist gives curl code 77, and the sentence repeats the
        // configured path so the user can check it.
        SCOPED_TRACE("certificate file missing");
        net::MailAccount account = good;
        account.caFile = QStringLiteral("/nao/existe/ca.pem");
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("o arquivo de certificados do e-mail não pôde ser lido.\rConfira o "
                                                  "arquivo configurado (/nao/existe/ca.pem) (código 77)."));
    }
    {
        // The system bundle does not hold the sink's certificate, so verification fails with code
        // 60. The host shown is the configured address, 127.0.0.1.
        SCOPED_TRACE("certificate not trusted");
        net::MailAccount account = good;
        account.caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");  // the sink's own is not there
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("o certificado do servidor de e-mail não foi aceito.\rConfira o nome "
                                                  "do servidor (127.0.0.1) e o arquivo de certificados configurado "
                                                  "(código 60)."));
    }
    // Every failed case so far reached or tried the sink, and none may have left a message with
    // it.
    EXPECT_TRUE(sink.messages().isEmpty());
    {
        SCOPED_TRACE("nothing listens");
        net::MailAccount account = good;
        // The port changes from run to run, so the expected text below fills it in with arg.
        account.port = ClosedPort();
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error,
                  kLead + QStringLiteral("não foi possível conectar ao servidor de e-mail.\rConfira o servidor "
                                         "(127.0.0.1), a porta (%1) e a rede deste computador (código 7).")
                              .arg(account.port));
        // Nothing answered the connection, so the result must report that the server was never
        // reached.
        EXPECT_FALSE(r.reachedServer);
    }
    {
        SCOPED_TRACE("no such server");
        net::MailAccount account = good;
        // This name cannot resolve, so curl reports code 6 and the sentence names the host from
        // the settings.
        account.host = QStringLiteral("servidor-de-email.invalid");
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("servidor de e-mail não encontrado.\rConfira o nome do servidor "
                                                  "(servidor-de-email.invalid) nas configurações e a rede deste "
                                                  "computador (código 6)."));
        EXPECT_FALSE(r.reachedServer);
    }
    {
        SCOPED_TRACE("a server that never answers");
        QTcpServer silent;  // the system takes the connection; nobody ever greets
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        net::MailAccount account = good;
        account.port = silent.serverPort();
        // With a one-second limit the send gives up quickly against a listener that never greets,
        // and reports code 28.
        account.timeoutSeconds = 1;
        const net::MailResult r = failed(account, Notice());
        EXPECT_EQ(r.error, kLead + QStringLiteral("o servidor de e-mail não respondeu a tempo.\rTente novamente mais "
                                                  "tarde; se continuar, confira o servidor (127.0.0.1) e a porta (%1) "
                                                  "(código 28).")
                                       .arg(account.port));
    }

    // The same account with the right password and addresses still sends.
    log.clear();
    // The unspoiled account still sends. This shows that each failure above came from its one
    // changed setting.
    EXPECT_TRUE(net::SendMail(good, Notice()).sent);
    // Exactly one message: the one just sent, since the failures added none.
    EXPECT_EQ(sink.messages().size(), 1);
}
