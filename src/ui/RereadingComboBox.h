#pragma once

#include <QComboBox>

#include <functional>

namespace tessaly::ui {

// A drop-down that re-reads its list whenever it is opened: `beforePopup` runs first.
class RereadingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

}  // namespace tessaly::ui
