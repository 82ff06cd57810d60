#pragma once

namespace tessaly::app {

// Registers every window the main window opens, by its class name, with the action registry, and
// wires the windows that reach each other across subsystems. The program calls it once at start;
// tests that walk the whole menu call it too.
void RegisterWindows();

}  // namespace tessaly::app
