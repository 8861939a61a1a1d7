#pragma once

namespace platform {

// Hands the pages of memory the program has freed back to the system, where its allocator would otherwise
// keep them for its own later use: for after a burst of short-lived work that the program will not repeat
// soon.
void returnFreedMemory();

} // namespace platform
