#pragma once

// Makes speech keep its pitch at any playback speed. The media framework changes the speed by playing the
// samples faster, which raises the voice; this makes every audio sink it can build, for this process, stretch
// the sound in time first (GStreamer's scaletempo) and then play it through the machine's sink: the automatic
// sink prefers a pitch-keeping one, and the sinks the framework asks for by name for a chosen sound device
// (PulseAudio's) are taken over under their names. Call before the first player is made; false when the
// stretching element is missing, and speech then changes pitch with the speed.
bool registerPitchKeepingSink();
