#pragma once

namespace tessaly::test {

// A line of /proc/self/status ("VmRSS", "VmHWM") in megabytes; -1 where it cannot be read.
double StatusMb(const char* field);

// The memory the process freed handed back to the system, and its peak (VmHWM) set to what it holds
// now: false where the system does not let the peak be set again.
bool ResetPeakMemory();

}  // namespace tessaly::test
