#pragma once

#include <thread>

// Loads the parts of the media framework that a lesson from the course service needs (the web source, the
// MP4 reader, the H.264 and AAC decoders) on a thread of its own, while the window is being built: the first
// lesson then does not wait for their libraries, the decoders' above all. Parts that are missing are passed
// by. Lives as long as main(), which it holds back at its end only until the loading is done.
class MediaWarmUp {
public:
    MediaWarmUp();
    ~MediaWarmUp();
    MediaWarmUp(const MediaWarmUp&) = delete;
    MediaWarmUp& operator=(const MediaWarmUp&) = delete;

private:
    std::thread loader_;
};
