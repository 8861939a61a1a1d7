#include "platform/FreedMemory.h"

#include <windows.h>

namespace platform {

void returnFreedMemory() {
    // Merges neighbouring free blocks of the heap and decommits the large ones this leaves.
    HeapCompact(GetProcessHeap(), 0);
}

} // namespace platform
