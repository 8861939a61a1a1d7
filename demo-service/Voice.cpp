/*
 * Has espeak-ng speak synchronously: it passes blocks of 16-bit samples to collect, which appends
 * them to the vector given as user data.
 */
#include "Voice.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>

namespace demo::voice {

namespace {

int collect(short* wave, int count, espeak_EVENT* events) {
    auto* samples = static_cast<std::vector<float>*>(events->user_data);
    for (int i = 0; i < count; ++i)
        samples->push_back(static_cast<float>(wave[i]) / 32768.0f);
    return 0;
}

// Starts the engine once; false when it has no Mandarin voice or speaks at another rate.
bool engineReady() {
    // The outcome is kept for the life of the process, so a failed start is not tried again.
    static const bool ready = [] {
        if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) != sampleRate)
            return false;
        espeak_SetSynthCallback(collect);
        return espeak_SetVoiceByName("cmn") == EE_OK;
    }();
    return ready;
}

} // namespace

std::vector<float> spoken(std::string_view utf8) {
    static std::mutex engine;
    const std::lock_guard lock(engine);
    std::vector<float> samples;
    if (!engineReady()) return samples;
    const std::string text(utf8);
    // The size includes the closing null. Synchronous mode fills `samples` before this call
    // returns, so its address stays valid throughout.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    return samples;
}

} // namespace demo::voice
