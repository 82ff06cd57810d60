#pragma once

#include <QApplication>

#include <functional>

namespace tessaly::ui {

// The program's application object: an exception that a window's handler lets out never leaves the
// event loop (Qt cannot carry it through its own code). It is shown, in Portuguese, over the active
// window, and the event counts as not handled; the window stays open. The program's look, its event
// filter (keys typed ahead of the first window, the login, are held for it) and the boxes of the layers
// under the toolkit are in place from its construction on (ApplyApplicationLook()).
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs `deliver`; an exception it throws is shown and gives false.
    static bool guarded(const std::function<bool()>& deliver);
};

}  // namespace tessaly::ui
