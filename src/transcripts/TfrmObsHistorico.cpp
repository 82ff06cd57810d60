/*
 * Shows one student's name and transcript remarks in an editable box, and saves the remarks on the
 * way out. The constructor reads both from cadcliente once. reject() is the way out that saves,
 * and the Sair button is connected to it. It writes only when the box was edited after
 * ui::ShowText filled it, then refreshes the host and closes. A failed save keeps the window open.
 */
#include "transcripts/TfrmObsHistorico.h"

#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptGradeFields.h"
#include "ui/Dialogs.h"
#include "ui/ShownValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::transcripts {

TfrmObsHistorico::TfrmObsHistorico(int codcli, TranscriptHost* host, QWidget* parent)
    : BaseWindow(parent), codcli_(codcli), host_(host) {
    setObjectName(QStringLiteral("frmObsHistorico"));
    setWindowTitle(QStringLiteral("Observação do Histórico"));
    resize(760, 480);
    addTitle(QStringLiteral("Observação do Histórico"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmObsHistorico::reject);
    // With no row for codcli, both the name and the remarks show empty, and the window still
    // opens.
    const auto row = db::Database::main().first(QStringLiteral("select cliente, ObsHistorico from cadcliente where codcli = :c"),
                                                {{QStringLiteral("c"), codcli}});
    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Aluno(a):"), workArea()));
    head->addWidget(TranscriptValueLabel(workArea(), QStringLiteral("lblAluno"),
                                         row ? row->value("cliente").toString() : QString()),
                    1);
    layout->addLayout(head);
    memo_ = new QPlainTextEdit(workArea());
    memo_->setObjectName(QStringLiteral("ObsHistorico"));
    ui::ShowText(memo_, row ? row->value("ObsHistorico").toString() : QString());
    layout->addWidget(memo_, 1);
}

void TfrmObsHistorico::reject() {
    // Set only after a successful save, so a call after closing neither saves nor refreshes again.
    if (closing_) return;
    try {
        // Left alone, the remarks keep their stored bytes (CR LF line breaks, NULL).
        if (ui::EditedSinceShown(memo_)) SaveRemarks(db::Database::main(), codcli_, memo_->toPlainText());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;  // the text stays in the window
    }
    closing_ = true;
    // A null host only skips the refresh; the window still closes.
    if (host_) host_->refreshTranscript();
    BaseWindow::done(Rejected);
}

}  // namespace tessaly::transcripts
