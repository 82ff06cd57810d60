#pragma once

namespace tessaly::shell {

// Keeps the screen saver from starting while the program runs: asks the desktop's
// screen-saver service (freedesktop D-Bus interface) to hold off until the program
// ends. Without such a service nothing happens.
void BlockScreenSaver();

}  // namespace tessaly::shell
