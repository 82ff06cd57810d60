/*
 * Asks the C library to hand the heap's freed memory back to the system.
 */
#include "core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessaly {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace tessaly
