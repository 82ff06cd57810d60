#pragma once

#include "ui/RegistryWindow.h"

class QComboBox;
class QPushButton;

namespace tessaly::students {

// "Cadastro de Disciplinas": the school's disciplines (`caddisciplina`), each pointing to the
// transcript discipline that receives its grades. No deletion.
class TfrmCadDisciplinas : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadDisciplinas(QWidget* parent = nullptr);

    QComboBox* transcriptLookup() const { return historico_; }
    QPushButton* transcriptButton() const { return btnHistorico_; }

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    void stateChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTranscriptDisciplines();

    QComboBox* historico_ = nullptr;
    QPushButton* btnHistorico_ = nullptr;
};

}  // namespace tessaly::students
