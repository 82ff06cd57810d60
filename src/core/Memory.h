#pragma once

namespace tessaly {

// Hands the memory the program has freed back to the system. A long job (a printout of thousands of
// pages) frees its data as many small blocks spread over the heap, which the C library keeps for the
// process unless asked: the program would go on holding the job's peak. Cheap enough to call when a
// long job ends; does nothing where the C library has no such request.
void ReturnFreedMemory();

}  // namespace tessaly
