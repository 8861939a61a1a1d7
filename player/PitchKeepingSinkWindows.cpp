#include "PitchKeepingSink.h"

// Media Foundation, Qt's backend on Windows, builds its audio chain itself and takes no stretching element
// from the program, so there the speed changes the pitch.
bool registerPitchKeepingSink() {
    return false;
}
