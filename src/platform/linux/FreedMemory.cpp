#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void returnFreedMemory() {
    // Not only the top of the heap: the C library also gives back whole free pages between the blocks in use.
    malloc_trim(0);
}

} // namespace platform
