/*
 * Builds the about box: a bold, enlarged heading over a read-only memo whose text comes from
 * InformationText. That text gives the name, the version, a feature summary and the maker line,
 * then the support site and phone, each only when its setting is not empty. The dialog centres
 * itself on the primary screen every time it is shown.
 */
#include "shell/TfrmInformes.h"

#include "core/Paths.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace tessaly::shell {

TfrmInformes::TfrmInformes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInformes"));
    setWindowTitle(QStringLiteral("Informações sobre o sistema"));
    // A system-menu icon only: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(520, 360);

    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(QStringLiteral("Tessaly - Sistema de Gestão Escolar"), this);
    heading_->setObjectName(QStringLiteral("Label1"));
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    heading_->setFont(big);
    heading_->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading_);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    QFont bold = memo_->font();
    bold.setBold(true);
    memo_->setFont(bold);
    // The text is built once, when the dialog is constructed, so a setting changed while the box
    // is open only shows in a box built later.
    memo_->setPlainText(InformationText());
    layout->addWidget(memo_, 1);
}

QString TfrmInformes::InformationText() {
    QString version = QCoreApplication::applicationVersion();
    // When the application sets no version, the version line still appears, with this fixed text.
    if (version.isEmpty()) version = QStringLiteral("1.0.0.0");
    QStringList lines = {
        QStringLiteral("Tessaly - Sistema de Gestão Escolar"),
        QStringLiteral("Versão ") + version,
        QString(),
        QStringLiteral("Alunos e responsáveis, matrículas, turmas e horários, biblioteca, notas, frequência e "
                       "boletins, históricos escolares e documentos, carnês e contas a receber, caixa, contas a "
                       "pagar e folha de pagamento, calendário escolar e comunicação com os pais."),
        QString(),
        QStringLiteral("Desenvolvido por Lumora."),
    };
    const QString site = Settings::text(QStringLiteral("suporte/site")).trimmed();
    const QString phone = Settings::text(QStringLiteral("suporte/telefone")).trimmed();
    // Each setting is trimmed first, so one holding only spaces adds no line; when both are set,
    // the site line comes before the phone line.
    if (!site.isEmpty()) lines << QStringLiteral("Site: ") + site;
    if (!phone.isEmpty()) lines << QStringLiteral("Suporte: ") + phone;
    return lines.join(QLatin1Char('\n'));
}

void TfrmInformes::showEvent(QShowEvent* event) {
    // The base handler runs first so the size is final before moving. For 520×360, rect().center()
    // is (259,179), which is taken from the screen's centre to get the top-left corner; with no
    // primary screen the position is left unchanged.
    QDialog::showEvent(event);
    // Centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace tessaly::shell
