#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

// "Impressão de Histórico Escolar": picks the student whose transcript opens. Every student of the
// registry is listed, enrolled or not, by name; the search finds the typed text anywhere in it.
class TfrmHistorico : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmHistorico(QWidget* parent = nullptr);
    void search(const QString& text);
    // Opens the transcript of the current row (nothing when the list is empty).
    void pick();
    int rowCount() const;
    void setCurrentRow(int row);

    // How the picker shows the transcript window: modally unless tests install another runner.
    using Runner = std::function<void(QDialog&)>;
    static Runner setRunner(Runner runner);

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QLineEdit* search_ = nullptr;
    QTableView* list_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::transcripts
