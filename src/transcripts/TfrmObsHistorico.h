#pragma once

#include "transcripts/TranscriptSelection.h"
#include "ui/BaseWindow.h"

class QPlainTextEdit;

namespace tessaly::transcripts {

// "Observação do Histórico": the remarks printed on the student's transcript. Every way out saves
// them when they were changed (line breaks kept) and refreshes the transcript window.
class TfrmObsHistorico : public ui::BaseWindow {
    Q_OBJECT
public:
    // Throws db::DbError.
    TfrmObsHistorico(int codcli, TranscriptHost* host, QWidget* parent = nullptr);
    QPlainTextEdit* memo() const { return memo_; }
    void reject() override;

private:
    int codcli_;
    TranscriptHost* host_;
    bool closing_ = false;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace tessaly::transcripts
