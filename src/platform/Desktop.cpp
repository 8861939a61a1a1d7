/*
 * Callers reach the desktop through one process-wide pointer, so a replacement must outlive its
 * installation.
 */
#include "platform/Desktop.h"

namespace platform {
namespace {

Desktop systemDesktop;
Desktop* current = &systemDesktop;

} // namespace

Desktop& desktop() {
    return *current;
}

void setDesktop(Desktop* replacement) {
    current = replacement ? replacement : &systemDesktop;
}

} // namespace platform
