#pragma once

// Makes speech keep its pitch at any playback speed. The media framework changes the speed by playing the
// samples faster, which raises the voice; this registers, for this process, an audio sink that stretches the
// sound in time first (GStreamer's scaletempo) and plays it through the machine's own best sink. The media
// framework's automatic audio sink then prefers it. Call before the first player is made; false when the
// stretching element is missing, and speech then changes pitch with the speed.
bool registerPitchKeepingSink();
