#pragma once

#include "PlayText.h"

// Lets a test see what the player took without looking at its window: when QVL_PLAYER_REPORT names a file,
// each lesson adds the line "<title>\t<address>\n" to it in UTF-8.
void reportLesson(const PlayText& lesson);
