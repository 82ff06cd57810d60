#pragma once

#include "ui/RegistryWindow.h"

namespace tessaly::transcripts {

// Earlier schools ("Cadastro de Colégios"). The CNPJ is checked when its box is left: wrong check
// digits warn without holding the save back; a CNPJ another school already has warns and disables
// "Salvar", and the same check runs again at every save, whichever way it is asked for. A school
// that transcript lines, owed disciplines, the school's parameters or students name is not deleted.
class TfrmCadastroColegio : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadastroColegio(QWidget* parent = nullptr);

    // Leaving the CNPJ box; false when the number is wrong or already used by another school.
    bool edtCnpjExit();

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when another school (not `self`, 0 for a new one) holds `cnpj`.
    bool cnpjTaken(const QString& cnpj, qint64 self);
};

// Transcript disciplines ("Cadastro das Disciplinas para o Histórico"): name, group and order.
// A discipline that transcript lines, owed disciplines or the school's disciplines name is not
// deleted.
class TfrmCadDisciplinasHistorico : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadDisciplinasHistorico(QWidget* parent = nullptr);

protected:
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
};

// Why a school cannot be deleted (where it is used), or empty.
QString SchoolDeleteRefusal(db::Database& db, qint64 codcolegio);
// Why a transcript discipline cannot be deleted, or empty.
QString TranscriptDisciplineDeleteRefusal(db::Database& db, qint64 coddisciplinah);

void RegisterTranscriptRegistries();

}  // namespace tessaly::transcripts
