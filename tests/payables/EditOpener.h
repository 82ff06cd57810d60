#pragma once

#include <QWidget>

namespace tessaly::test {

// Stands for the title maintenance: it names the title on itself and hears of the change.
class EditOpener : public QWidget {
    Q_OBJECT
public:
    qint64 edited = 0;
    Q_INVOKABLE void payableEdited(qlonglong id) { edited = id; }
};

}  // namespace tessaly::test
