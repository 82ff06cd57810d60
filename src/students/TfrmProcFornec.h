#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// Supplier picker by trade name (prefix match, in trade-name order). It answers whoever opened it through its callback (the book registry, the payable instalments).
class TfrmProcFornec : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcFornec(QWidget* parent = nullptr);
    static ui::PickerSpec pickerSpec();
};

}  // namespace tessaly::students
