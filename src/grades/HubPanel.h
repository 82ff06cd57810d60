#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

namespace tessaly::grades {

// A floating panel of the grade hub: a framed box with a bold title the user drags it by and an "X"
// (`close`) at the right of the title; hidden until shown. Its layout is a QVBoxLayout.
QFrame* NewPanel(QWidget* parent, const QString& name, const QString& title, QPushButton** close);
// Shows the panel centred on `on`, in front.
void Centre(QWidget* panel, QWidget* on);

}  // namespace tessaly::grades
