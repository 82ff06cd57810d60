/*
 * Declares the window for titles settled in a period by class and account; its accessors expose
 * the date boxes, both lists and check boxes, the caption labels, the model and the count and
 * total labels.
 */
#pragma once

#include "receivables/reports/ReceivableAnalyses.h"
#include "ui/BaseWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Relação de Títulos Recebidos por Turma": titles settled in a period by this year's students, by
// class and management account.
class TfrmRelTitulosTurma : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelTitulosTurma(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QComboBox* classes() const { return classes_; }
    QComboBox* accounts() const { return accounts_; }
    QCheckBox* classFilter() const { return byClass_; }
    QCheckBox* accountFilter() const { return byAccount_; }
    QLabel* classLabel() const { return classLabel_; }
    QLabel* accountLabel() const { return accountLabel_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* countLabel() const { return count_; }
    QLabel* totalLabel() const { return total_; }

private:
    // Returns nullopt when the period does not read back; both search and print start from it.
    std::optional<ClassReceiptsSearch> readSearch();
    // Must follow any change of a check box or list so the labels match what readSearch builds.
    void updateLabels();

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QComboBox* classes_ = nullptr;
    QComboBox* accounts_ = nullptr;
    // A filter applies only while ticked and while its list has a current item.
    QCheckBox* byClass_ = nullptr;
    QCheckBox* byAccount_ = nullptr;
    // Its text is both shown on screen and printed as the class caption of the listing.
    QLabel* classLabel_ = nullptr;
    QLabel* accountLabel_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace tessaly::receivables
