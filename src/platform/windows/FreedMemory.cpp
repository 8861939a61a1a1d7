#include "platform/FreedMemory.h"

#include <windows.h>

namespace platform {

void returnFreedMemory() {
    // The heap manager decommits free pages as it goes; compacting merges what is left so it can do so.
    HeapCompact(GetProcessHeap(), 0);
}

} // namespace platform
