#pragma once

#include "ui/Picker.h"

#include <memory>

class QButtonGroup;
class QLabel;

namespace tessaly::students {

// "Procura Livros": the books available for lending, searched by one of the seven filters of the
// registry. No filter is chosen at first, and until one is, typing finds nothing.
class TfrmProcLivros : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcLivros(QWidget* parent = nullptr);

    // Chooses a filter (index into BookFilters()) and searches again.
    void chooseFilter(int filter);
    int filter() const { return *filter_; }
    QLabel* prompt() const { return prompt_; }

private:
    TfrmProcLivros(std::shared_ptr<int> filter, QWidget* parent);
    static ui::PickerDefinition Definition(const std::shared_ptr<int>& filter);

    std::shared_ptr<int> filter_;
    QButtonGroup* filters_ = nullptr;
    QLabel* prompt_ = nullptr;
};

}  // namespace tessaly::students
