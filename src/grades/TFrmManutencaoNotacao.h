#pragma once

#include "grades/HubSelection.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tessaly::grades {

// The concept of a pre-school student per bimester, a free text. Opened by the hub for a class whose
// series is 0; it browses the hub's student list. The bimester is chosen by the start dates when the
// window is shown, and the concept is loaded then, on a bimester click and after every move, never
// on mere activation, so typed text is not thrown away.
class TFrmManutencaoNotacao : public QDialog {
    Q_OBJECT
public:
    TFrmManutencaoNotacao(HubNavigator& hub, QWidget* parent = nullptr);

    int bimester() const { return bimester_; }
    QPlainTextEdit* memo() const { return memo_; }
    QLabel* studentLabel() const { return studentLabel_; }
    QRadioButton* bimesterOption(int bimester) const;
    QPushButton* button(const QString& objectName) const;

    void chooseBimester(int bimester);
    void move(StudentMove move);
    void saveClick();  // "Salvar [F5]"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectStartedBimester();
    void loadConcept();
    void followList();

    HubNavigator& hub_;
    int bimester_ = 1;
    bool shownOnce_ = false;
    QLabel* studentLabel_ = nullptr;
    QButtonGroup* options_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
};

}  // namespace tessaly::grades
