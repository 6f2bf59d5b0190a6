#include "window/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Trims every pool, the worker threads' ones included, not only the top
    // of the main heap.
    malloc_trim(0);
#endif
}
