#pragma once

#include "PlayText.h"

class QVideoSink;

// Lets a test see what the player took without looking at its window: when QVL_PLAYER_REPORT names a file,
// each lesson adds the line "<title>\t<address>\n" to it in UTF-8.
void reportLesson(const PlayText& lesson);

// Lets a scripted run see that the lesson's pictures come: when QVL_FIRST_FRAME_REPORT names a file, the
// first frame that reaches `sink` adds the line "frame\n" to it.
void reportFirstFrame(QVideoSink* sink);
