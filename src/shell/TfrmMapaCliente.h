#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QString>
#include <QUrl>

class QLineEdit;
class QPushButton;

namespace tessaly::shell {

// The student's address as typed in the student registry.
struct MapAddress {
    QString street;
    QString city;
    QString state;
};

// "Mapa": the route from the school (the company's address) to the student's address, drawn by the
// web-map service in the default browser. The window shows both addresses; the route opens when the
// window comes up and again with "Traçar Rota" after an address was corrected.
//
// The service is the setting "mapa/url_rota", an address with the places {origem}, {destino} and
// (when the service needs one) {chave}, the key of the setting "mapa/chave". Every value is
// percent-encoded into its place.
class TfrmMapaCliente : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmMapaCliente(const MapAddress& student, QWidget* parent = nullptr);
    TfrmMapaCliente(const MapAddress& student, db::Database& db, QWidget* parent);

    // "street , city , state".
    static QString JoinAddress(const QString& street, const QString& city, const QString& state);
    // The route address for two texts.
    static QUrl RouteUrl(const QString& origin, const QString& destination);

    QLineEdit* edtOrigem() const { return edtOrigem_; }
    QLineEdit* edtDestino() const { return edtDestino_; }
    QPushButton* btnTracar() const { return btnTracar_; }
    QPushButton* btnSair() const { return btnSair_; }

    // Opens the route of the two edits in the browser.
    void btnTracarClick();
    void btnSairClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edtOrigem_ = nullptr;
    QLineEdit* edtDestino_ = nullptr;
    QPushButton* btnTracar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    bool shownOnce_ = false;
};

// The map window over the program's connection, as the student registry opens it.
void ShowAddressMap(QWidget* parent, const MapAddress& student);

}  // namespace tessaly::shell
