#include "core/Paths.h"
#include "db/Database.h"
#include "shell/ProgramStart.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>

using namespace tessaly;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumora - Tessaly");
    QApplication::setApplicationDisplayName("Lumora - Tessaly");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    db::Database database;
    db::Database::setMain(&database);
    shell::InstallConnectSteps(database);
    database.setConnectionLostHandlers(
        [] {
            return QMessageBox::question(nullptr, QStringLiteral("Atenção"),
                                         QStringLiteral("Não é possível conectar o banco de dados. Deseja tentar "
                                                        "conectar ao banco de dados mais uma vez?")) ==
                   QMessageBox::Yes;
        },
        [](const QString& message) {
            if (!message.isEmpty())
                QMessageBox::warning(nullptr, QStringLiteral("Atenção"), message);
            std::exit(1);
        });

    switch (shell::ConnectAtStart(database)) {
    case shell::StartOutcome::MissingConfig:
        QMessageBox::critical(nullptr, QStringLiteral("Atenção!"), shell::MissingConfigMessage());
        return 1;
    case shell::StartOutcome::ConnectFailed:
        QMessageBox::warning(nullptr, QStringLiteral("Atenção"), shell::ConnectFailedMessage());
        return 1;
    case shell::StartOutcome::Connected:
        break;
    }

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Lumora - Tessaly"));
    frame.showMaximized();
    return app.exec();
}
