#pragma once

#include "ui/Picker.h"

namespace tessaly::students {

// "Pesquisa Fornecedor": suppliers by trade name (every supplier on opening, in trade-name order).
// The chosen row carries `codfornec`; the window that opened it (a code field) takes the code and
// runs its own look-up. The book registry and the payables instalments use it.
class TfrmProcFornec : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcFornec(QWidget* parent = nullptr);

    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::students
