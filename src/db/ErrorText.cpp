// What the program tells a person of a failed statement or connection: Portuguese sentences chosen
// by the error's number and by what it left of the operation, and the server's own words for support.
#include "db/Database.h"

#include <QLocale>

namespace tessaly::db {

QString NumberedSentence(const QString& sentence, const DbError& e) {
    const QString code = e.nativeCode().trimmed();
    return sentence.arg(code.isEmpty() ? QString() : QStringLiteral(" (erro %1)").arg(code));
}

QString ServerWords(const DbError& e) {
    const QString words = e.serverWords().trimmed();
    if (words.isEmpty()) return {};
    const QString code = e.nativeCode().trimmed();
    return code.isEmpty() ? words : QStringLiteral("Erro %1: %2").arg(code, words);
}

QString ConnectFailureText(const QString& code, const ConnectionSettings& s) {
    const QString number = code.trimmed();
    const QString port = QString::number(s.port);
    if (number == QLatin1String("2005"))
        return QStringLiteral(
                   "O servidor do banco de dados \"%1\" não foi encontrado na rede (erro 2005). Confira o "
                   "nome do servidor e a rede deste computador.")
            .arg(s.host);
    if (DbError(QString(), {}, number).connectionLost())
        return QStringLiteral(
                   "O servidor do banco de dados %1 (porta %2) não respondeu (erro %3). Confira se ele está "
                   "ligado e se a rede deste computador está funcionando.")
            .arg(s.host, port, number);
    if (number == QLatin1String("1045"))
        return QStringLiteral(
                   "O servidor do banco de dados %1 recusou o usuário \"%2\" ou a sua senha (erro 1045). "
                   "Confira o usuário e a senha configurados para esta conexão.")
            .arg(s.host, s.user);
    if (number == QLatin1String("1049"))
        return QStringLiteral(
                   "O banco de dados \"%1\" não existe no servidor %2 (erro 1049). Confira o nome do banco "
                   "de dados configurado para esta conexão.")
            .arg(s.database, s.host);
    if (number == QLatin1String("1044"))
        return QStringLiteral(
                   "O usuário \"%1\" não tem acesso ao banco de dados \"%2\" do servidor %3 (erro 1044). "
                   "Peça ao responsável pelo servidor que libere o acesso.")
            .arg(s.user, s.database, s.host);
    if (number == QLatin1String("1130"))
        return QStringLiteral(
                   "O servidor do banco de dados %1 não aceita conexões deste computador (erro 1130). Peça "
                   "ao responsável pelo servidor que libere o acesso.")
            .arg(s.host);
    if (number.isEmpty())
        return QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1 (porta %2).")
            .arg(s.host, port);
    return QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1 (porta %2) (erro %3).")
        .arg(s.host, port, number);
}

QString LockConflictMessage() {
    return QStringLiteral("Outro usuário está alterando estes registros. Tente novamente.");
}

QString detail::TooLargeText(qint64 bytes, qint64 limit) {
    constexpr qint64 kKilo = 1024, kMega = 1024 * 1024;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    auto megabytes = [&brazil](qint64 b) {
        return brazil.toString(double(b) / double(kMega), 'f', 1) + QStringLiteral(" MB");
    };
    QString size, most;
    if (limit >= kMega) {
        size = megabytes(bytes);
        most = megabytes(limit);
    }
    // Told in kilobytes where megabytes would not tell the two apart.
    if (size.isEmpty() || size == most) {
        size = brazil.toString((bytes + kKilo - 1) / kKilo) + QStringLiteral(" KB");
        most = brazil.toString(limit / kKilo) + QStringLiteral(" KB");
    }
    return QStringLiteral(
               "Os dados deste comando somam %1, mais do que os %2 que o servidor do banco de dados aceita "
               "de uma vez (max_allowed_packet), e o comando não foi enviado.")
        .arg(size, most);
}

QString detail::GivenUpText(DbError::Recorded recorded, int seconds) {
    const QString waited = seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
    switch (recorded) {
        case DbError::Recorded::Nothing:
            // The connection is closed with the transaction open: the server rolls it back.
            return QStringLiteral(
                       "O servidor do banco de dados demorou mais de %1 para responder e esta operação foi "
                       "interrompida. Nada dela foi gravado: tente novamente em instantes; se a demora continuar, "
                       "procure o responsável pelo sistema.")
                .arg(waited);
        case DbError::Recorded::ReadOnly:
            return QStringLiteral(
                       "O servidor do banco de dados demorou mais de %1 para responder e a consulta foi "
                       "interrompida. Tente novamente em instantes; se a demora continuar, procure o responsável "
                       "pelo sistema.")
                .arg(waited);
        case DbError::Recorded::Maybe:
            break;
    }
    // The server may still apply the write (or the COMMIT) once it gets to it.
    return QStringLiteral(
               "O servidor do banco de dados demorou mais de %1 para responder e esta operação foi interrompida, "
               "mas ela pode ter sido gravada mesmo assim. Confira se ela foi gravada antes de tentar novamente.")
        .arg(waited);
}

QString ConnectionLostMessage(const DbError& e) {
    // A statement given up names the time it was waited for.
    if (e.timedOut()) return e.message();
    switch (e.recorded()) {
        case DbError::Recorded::Nothing:
            return QStringLiteral(
                "A conexão com o banco de dados caiu durante esta operação e nada dela foi gravado. Tente "
                "novamente.");
        case DbError::Recorded::ReadOnly:
            return QStringLiteral(
                "A conexão com o banco de dados foi interrompida e a consulta não foi concluída. Tente novamente.");
        case DbError::Recorded::Maybe:
            break;
    }
    return QStringLiteral(
        "A conexão com o banco de dados foi interrompida e esta operação pode ter sido gravada ou não. Confira se "
        "ela foi gravada antes de tentar novamente.");
}

QString UserText(const DbError& e) {
    // What the program made of the error, said as it stands.
    if (e.told()) return e.message();
    // Two workstations on the same rows: the server's text would only confuse (and is English).
    if (e.lockConflict()) return LockConflictMessage();
    // The server gone or out of reach: its text is English and says nothing the user can act on.
    if (e.connectionLost()) return ConnectionLostMessage(e);
    // The program's own words, in Portuguese already.
    if (!e.serverText()) return e.message();
    struct Known {
        int code;
        const char* text;  // "%1": the error's number
    };
    static const Known known[] = {
        {1062, "Já existe um registro com este código%1."},  // duplicate key
        {1586, "Já existe um registro com este código%1."},  // duplicate key (with the key's name)
        {1406, "O texto digitado é maior do que o campo permite%1."},
        {1264, "Um valor digitado está fora dos limites permitidos%1."},
        {1265, "Um valor digitado não é válido para o campo%1."},  // data truncated
        {1292, "Um valor digitado não é válido para o campo%1."},  // incorrect date or number
        {1366, "Um valor digitado não é válido para o campo%1."},  // incorrect value for the column
        {1048, "Existe um campo obrigatório sem valor%1."},
        {1451, "Este registro não pode ser excluído: outros registros dependem dele%1."},
        {1217, "Este registro não pode ser excluído: outros registros dependem dele%1."},
        {1452, "O código informado não existe no cadastro de origem%1."},
        {1216, "O código informado não existe no cadastro de origem%1."},
        // A table or column the program uses is missing: the database is older than the program, and
        // the upkeep of the next connect brings it up.
        {1054,
         "O banco de dados ainda não tem uma coluna que esta versão do programa usa%1. Saia do sistema "
         "e o acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {1146,
         "O banco de dados ainda não tem uma tabela que esta versão do programa usa%1. Saia do sistema "
         "e o acesse de novo para que o banco seja atualizado; se o erro continuar, informe o suporte."},
        {1142,
         "O usuário do banco de dados não tem permissão para esta operação%1. Informe o responsável "
         "pelo sistema."},
        {1143,
         "O usuário do banco de dados não tem permissão para esta operação%1. Informe o responsável "
         "pelo sistema."},
        {1044,
         "O usuário do banco de dados não tem permissão para esta operação%1. Informe o responsável "
         "pelo sistema."},
        {1045,
         "O servidor do banco de dados recusou o usuário ou a senha configurados%1. Informe o "
         "responsável pelo sistema."},
    };
    bool ok = false;
    const int number = e.nativeCode().trimmed().toInt(&ok);
    if (ok)
        for (const Known& k : known)
            if (k.code == number) return NumberedSentence(QString::fromUtf8(k.text), e);
    return NumberedSentence(
        QStringLiteral("O servidor do banco de dados recusou esta operação%1. Se o erro continuar, informe o suporte."),
        e);
}

}  // namespace tessaly::db
