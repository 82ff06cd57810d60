/*
 * Opens, in the browser, a route from the school to a student. The constructor fills the origin
 * from the first company row and the destination from the student's address. The first show and
 * each "Traçar Rota" click build the address with RouteUrl, which percent-encodes the two edits
 * and the key into the route template from the settings. ShowAddressMap runs the window modally
 * over the main connection.
 */
#include "shell/TfrmMapaCliente.h"

#include "core/Paths.h"
#include "shell/Utilities.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::shell {

namespace {

QString routeTemplate() {
    // The second argument is the built-in route address handed to Settings::text; it has no
    // {chave} place. Outer spaces are trimmed so they do not reach the URL.
    return Settings::text(QStringLiteral("mapa/url_rota"),
                          QStringLiteral("https://www.google.com/maps/dir/?api=1&origin={origem}"
                                         "&destination={destino}&travelmode=driving"))
        .trimmed();
}

}  // namespace

// Delegates to the full constructor with the program's main connection.
TfrmMapaCliente::TfrmMapaCliente(const MapAddress& student, QWidget* parent)
    : TfrmMapaCliente(student, db::Database::main(), parent) {}

TfrmMapaCliente::TfrmMapaCliente(const MapAddress& student, db::Database& db, QWidget* parent)
    : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmMapaCliente"));
    setWindowTitle(QStringLiteral("Mapa"));
    resize(640, 200);

    addTitle(QStringLiteral("Mapa"));

    auto* layout = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    edtOrigem_ = new QLineEdit(workArea());
    edtOrigem_->setObjectName(QStringLiteral("edtOrigem"));
    edtDestino_ = new QLineEdit(workArea());
    edtDestino_->setObjectName(QStringLiteral("edtDestino"));
    for (QLineEdit* e : {edtOrigem_, edtDestino_})
        e->setPlaceholderText(QStringLiteral("Logradouro,Numero,Cidade,Estado"));
    form->addRow(QStringLiteral("Origem"), edtOrigem_);
    form->addRow(QStringLiteral("Destino"), edtDestino_);
    layout->addLayout(form);
    layout->addStretch(1);
    const QList<QPushButton*> buttons =
        addButtonRow(layout, {{QStringLiteral("Traçar Rota"), QStringLiteral("btnTracar")},
                              {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    btnTracar_ = buttons.at(0);
    btnSair_ = buttons.at(1);
    connect(btnTracar_, &QPushButton::clicked, this, &TfrmMapaCliente::btnTracarClick);
    connect(btnSair_, &QPushButton::clicked, this, &TfrmMapaCliente::btnSairClick);

    // FormCreate: the school's address is the origin, the student's the destination.
    try {
        // With more than one company row, the lowest codempresa wins; with none, the origin stays
        // empty.
        const auto company =
            db.first(QStringLiteral("select endereco, cidade, uf from cadempresa order by codempresa limit 1"));
        if (company)
            edtOrigem_->setText(JoinAddress(company->value(QStringLiteral("endereco")).toString(),
                                            company->value(QStringLiteral("cidade")).toString(),
                                            company->value(QStringLiteral("uf")).toString()));
    } catch (const db::DbError& e) {
        // A database failure is shown, but the window is still built and the destination is still
        // filled.
        ui::Dialogs::dbError(e, this);
    }
    edtDestino_->setText(JoinAddress(student.street, student.city, student.state));
}

QString TfrmMapaCliente::JoinAddress(const QString& street, const QString& city, const QString& state) {
    // For "Rua A, 10", "Lins" and "SP" this gives "Rua A, 10 , Lins , SP"; empty parts still leave
    // their separators.
    return street + QStringLiteral(" , ") + city + QStringLiteral(" , ") + state;
}

QUrl TfrmMapaCliente::RouteUrl(const QString& origin, const QString& destination) {
    QString address = routeTemplate();
    // Commas and spaces are encoded as well, so "Rua A, 10" becomes "Rua%20A%2C%2010" and cannot
    // break the query string.
    const auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    address.replace(QStringLiteral("{origem}"), encoded(origin));
    address.replace(QStringLiteral("{destino}"), encoded(destination));
    address.replace(QStringLiteral("{chave}"), encoded(Settings::text(QStringLiteral("mapa/chave")).trimmed()));
    // Strict parsing makes a badly formed template give an invalid URL, which btnTracarClick
    // checks for.
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

void TfrmMapaCliente::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    // The flag keeps the route from opening again when the window is hidden and shown later; after
    // that, only the button opens it.
    if (!shownOnce_) {
        shownOnce_ = true;
        btnTracarClick();
    }
}

void TfrmMapaCliente::btnTracarClick() {
    const QUrl url = RouteUrl(edtOrigem_->text().trimmed(), edtDestino_->text().trimmed());
    // An invalid URL comes only from the configured template, so the warning names that setting
    // and not the typed addresses.
    if (!url.isValid()) {
        ui::Dialogs::warn(QStringLiteral("O endereço do serviço de mapas configurado (mapa/url_rota) não é válido."),
                          ui::Dialogs::attention(), this);
        return;
    }
    OpenUrl(url);
}

void TfrmMapaCliente::btnSairClick() { close(); }

void ShowAddressMap(QWidget* parent, const MapAddress& student) {
    // The window lives on the stack and is destroyed once exec returns.
    TfrmMapaCliente map(student, db::Database::main(), parent);
    map.exec();
}

}  // namespace tessaly::shell
