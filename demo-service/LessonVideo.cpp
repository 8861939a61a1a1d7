/*
 * Draws a slide frame by frame, mixes its sound and muxes both into an MP4 file with libav.
 * openTrack sets up an encoder and stream for the picture and for the sound; a loop then feeds
 * both in order of time, and encode passes the packets on to the shared output. The order matters:
 * both streams must exist before the header is written, the header comes before the packets, and
 * both encoders are flushed before the trailer. check and checked turn failures into exceptions,
 * on which the owning pointers release what was made.
 */
#include "LessonVideo.h"

#include "Canvas.h"
#include "Lettering.h"
#include "Tones.h"
#include "Voice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace demo::video {

namespace {

constexpr int framesPerSecond = 15;
constexpr int speechEverySeconds = 8;
constexpr Rgb white{255, 255, 255};
constexpr std::array<Rgb, 6> grounds = {{
    {0x1E, 0x4E, 0x8C},
    {0x2E, 0x6B, 0x3A},
    {0x7A, 0x2E, 0x5C},
    {0x8C, 0x4A, 0x12},
    {0x22, 0x5E, 0x6E},
    {0x4A, 0x3A, 0x8C},
}};

// libav reports errors as negative numbers. Zero and positive results are successes:
// avformat_write_header, for one, may return 1.
void check(int result, const char* what) {
    if (result >= 0) return;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, reason, sizeof reason);
    throw std::runtime_error(std::string(what) + ": " + reason);
}

template <typename T> T* checked(T* made, const char* what) {
    if (!made) throw std::runtime_error(std::string("cannot ") + what);
    return made;
}

// The libav free functions take the pointer's address to null it. Here that is the deleter's own
// copy, which is enough because unique_ptr drops its pointer anyway.
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct OutputClose {
    void operator()(AVFormatContext* f) const {
        // avformat_free_context does not close the file, so this comes first. pb is still null
        // when something fails before avio_open.
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// One encoder and the stream it feeds.
struct Track {
    Codec codec;
    // The stream belongs to the output context and is freed with it, so it is not deleted here.
    AVStream* stream = nullptr;
};

// Sends one frame and writes the packets that are ready, which may be none or several since
// encoders hold frames back. EAGAIN means that more input is wanted. A null frame flushes the
// encoder, and the loop then runs until AVERROR_EOF.
void encode(AVFormatContext* output, Track& track, AVFrame* frame) {
    check(avcodec_send_frame(track.codec.get(), frame), "encoding");
    const std::unique_ptr<AVPacket, PacketFree> packet(checked(av_packet_alloc(), "allocate a packet"));
    while (true) {
        const int result = avcodec_receive_packet(track.codec.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        check(result, "encoding");
        // The muxer may change the stream's time base when it writes the header, so times are
        // converted for each packet. With a stream time base of 1/15360, picture 15 (one second)
        // gets the time 15360.
        av_packet_rescale_ts(packet.get(), track.codec->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can fill
        // it again.
        check(av_interleaved_write_frame(output, packet.get()), "writing");
    }
}

Track openTrack(AVFormatContext* output, const char* encoderName,
                const std::function<void(AVCodecContext*)>& configure) {
    const AVCodec* encoder = checked(avcodec_find_encoder_by_name(encoderName), encoderName);
    Track track{Codec(checked(avcodec_alloc_context3(encoder), "allocate an encoder"))};
    // Settings must be in place before avcodec_open2, which fixes them. The stream parameters are
    // copied after it, because opening also fills in the codec's header data.
    configure(track.codec.get());
    // MP4 keeps the codec's header data in the file header instead of repeating it in the stream,
    // and asks for that with this flag.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(track.codec.get(), encoder, nullptr), encoderName);
    track.stream = checked(avformat_new_stream(output, nullptr), "add a stream");
    check(avcodec_parameters_from_context(track.stream->codecpar, track.codec.get()), "stream parameters");
    track.stream->time_base = track.codec->time_base;
    return track;
}

std::string clockText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The largest size up to `largest` at which `text` fits the frame's width with a margin.
int fittingSize(const std::string& text, int largest) {
    // Counts characters, not bytes, and takes a character to be about as wide as its pixel size.
    // Empty text counts as one, which avoids a division by zero. With a largest size of 44, 20
    // characters give 580 / 20 = 29, while 10 give 58, cut to 44.
    const auto characters = static_cast<int>(std::max<std::size_t>(1, codePoints(text).size()));
    return std::clamp((frameWidth - 60) / characters, 14, largest);
}

// Draws what stays the same through the whole video, once; slideAt adds the moving parts to a
// copy. The colours repeat after six, so index 7 takes grounds[1].
Canvas slideGround(const LessonSlide& slide, Lettering& lettering) {
    const Rgb ground = grounds[static_cast<std::size_t>(slide.index) % grounds.size()];
    Canvas canvas(frameWidth, frameHeight, ground);
    canvas.fill(
        {0, 0, frameWidth, 64}, [](float, float) { return true; }, mix(ground, Rgb{0, 0, 0}, 0.35f));
    lettering.drawCentred(canvas, slide.course, frameWidth / 2, 44, fittingSize(slide.course, 28), white);
    lettering.drawCentred(canvas, slide.lesson, frameWidth / 2, 180, fittingSize(slide.lesson, 44), white);
    canvas.fill(
        {40, 268, frameWidth - 40, 274}, [](float, float) { return true; }, mix(ground, white, 0.4f));
    return canvas;
}

// The slide at `seconds` into the lesson: the ball's place on the track and the clock tell the time.
Canvas slideAt(const Canvas& ground, double seconds, Lettering& lettering) {
    Canvas canvas = ground;
    // The ball's centre runs from x = 40 to x = 600, the ends of the bar in slideGround; at 12 of
    // 24 seconds it is at 320.
    const float cx = 40 + static_cast<float>(seconds / lessonSeconds) * (frameWidth - 80);
    // The ball hops up to 14 pixels above the bar's middle line. The absolute sine gives a hop
    // about every 1.05 seconds (pi / 3).
    const float cy = 271 - 14 * static_cast<float>(std::fabs(std::sin(seconds * 3.0)));
    const float r = 12;
    canvas.fill(
        {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; },
        Rgb{0xFF, 0xC1, 0x07});
    lettering.drawCentred(canvas, clockText(static_cast<int>(seconds)) + " / " + clockText(lessonSeconds),
                          frameWidth / 2, 326, 22, white);
    return canvas;
}

std::vector<float> soundtrack(const LessonSlide& slide) {
    std::vector<float> sound(static_cast<std::size_t>(voice::sampleRate) * lessonSeconds, 0.0f);
    // Mixes a part into the sound by adding, so overlapping parts are heard together. What would
    // run past the end is cut off.
    const auto addAt = [&sound](double seconds, const std::vector<float>& part) {
        const auto start = static_cast<std::size_t>(seconds * voice::sampleRate);
        for (std::size_t i = 0; i < part.size() && start + i < sound.size(); ++i)
            sound[start + i] += part[i];
    };
    const std::vector<float> chimes = tones::lessonChimes(slide.index, voice::sampleRate);
    const std::vector<float> speech = voice::spoken(slide.course + "。" + slide.lesson);
    // Rounds start at 0, 8 and 16 seconds: the chimes at 0.2, 8.2 and 16.2, the speech at 2, 10
    // and 18.
    for (int start = 0; start < lessonSeconds; start += speechEverySeconds) {
        addAt(start + 0.2, chimes);
        addAt(start + 2.0, speech);
    }
    // Added parts can exceed the range of -1 to 1 that float samples use at full scale.
    for (float& sample : sound)
        sample = std::clamp(sample, -1.0f, 1.0f);
    return sound;
}

} // namespace

void writeLessonVideo(const std::filesystem::path& path, const LessonSlide& slide, Lettering& lettering) {
    av_log_set_level(AV_LOG_ERROR); // the encoders' banners would fill the service's request log
    AVFormatContext* made = nullptr;
    // The format is named outright because the path need not end in .mp4: LessonVideos passes one
    // that ends in .part.
    check(avformat_alloc_output_context2(&made, nullptr, "mp4", path.c_str()), "mp4 output");
    const std::unique_ptr<AVFormatContext, OutputClose> output(made);

    Track picture = openTrack(output.get(), "libx264", [](AVCodecContext* c) {
        c->width = frameWidth;
        c->height = frameHeight;
        // This format stores colour at half the width and height, so both frame dimensions must be
        // even.
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One unit is one picture, so a picture's pts is simply its number.
        c->time_base = {1, framesPerSecond};
        c->framerate = {framesPerSecond, 1};
        c->bit_rate = 500'000;
        c->gop_size = framesPerSecond; // a key frame each second keeps seeking quick
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "tune", "stillimage", 0);
    });
    Track sound = openTrack(output.get(), "aac", [](AVCodecContext* c) {
        // Planar floats: with a single channel, all samples lie in data[0], where the loop below
        // writes them.
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = voice::sampleRate;
        av_channel_layout_default(&c->ch_layout, 1);
        // One unit is one sample, so the pts of a sound frame is the position of its first sample.
        c->time_base = {1, voice::sampleRate};
        c->bit_rate = 48'000;
    });

    check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
    // The index goes before the media, so that a player streaming the file over HTTP can seek from the start
    // rather than only once the whole file has come.
    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    const int written = avformat_write_header(output.get(), &muxing);
    // Freed before the result is checked, so that a throw does not leak it.
    av_dict_free(&muxing);
    check(written, "writing the header");

    const Frame image(checked(av_frame_alloc(), "allocate a frame"));
    image->format = AV_PIX_FMT_YUV420P;
    image->width = frameWidth;
    image->height = frameHeight;
    // The buffer's size follows from format, width and height, which must be set first.
    check(av_frame_get_buffer(image.get(), 0), "picture buffer");
    // Source and target have the same size; only the colour format changes.
    const std::unique_ptr<SwsContext, ScalerFree> toYuv(
        checked(sws_getContext(frameWidth, frameHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr),
                "convert pictures"));

    // The encoder sets its frame size on opening; zero means that it takes frames of any length,
    // and then 1024 samples are used.
    const int chunk = sound.codec->frame_size > 0 ? sound.codec->frame_size : 1024;
    const Frame samples(checked(av_frame_alloc(), "allocate a frame"));
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = voice::sampleRate;
    check(av_channel_layout_copy(&samples->ch_layout, &sound.codec->ch_layout), "channel layout");
    samples->nb_samples = chunk;
    check(av_frame_get_buffer(samples.get(), 0), "sound buffer");

    const Canvas ground = slideGround(slide, lettering);
    const std::vector<float> track = soundtrack(slide);
    const int frameCount = lessonSeconds * framesPerSecond;
    int nextFrame = 0;
    std::size_t nextSample = 0;
    while (nextFrame < frameCount || nextSample < track.size()) {
        // The track that is behind goes next, the picture on a tie, so that the muxer need not
        // hold back much of either. av_compare_ts compares times in different units. After picture
        // 0, sound follows until it passes picture 1 at 1/15 second. Once one track has ended, the
        // other runs on alone.
        const bool pictureFirst =
            nextSample >= track.size() ||
            (nextFrame < frameCount &&
             av_compare_ts(nextFrame, picture.codec->time_base, static_cast<int64_t>(nextSample),
                           sound.codec->time_base) <= 0);
        if (pictureFirst) {
            const Canvas canvas =
                slideAt(ground, static_cast<double>(nextFrame) / framesPerSecond, lettering);
            // The encoder may still hold the previous picture's buffer; this call then gives the
            // frame a new one, so that drawing does not alter a picture waiting to be encoded.
            check(av_frame_make_writable(image.get()), "picture buffer");
            const std::uint8_t* rows[] = {canvas.rgb()};
            const int strides[] = {frameWidth * 3};
            sws_scale(toYuv.get(), rows, strides, 0, frameHeight, image->data, image->linesize);
            image->pts = nextFrame++;
            encode(output.get(), picture, image.get());
        } else {
            check(av_frame_make_writable(samples.get()), "sound buffer");
            const std::size_t count = std::min<std::size_t>(chunk, track.size() - nextSample);
            auto* out = reinterpret_cast<float*>(samples->data[0]);
            std::copy_n(track.begin() + static_cast<std::ptrdiff_t>(nextSample), count, out);
            // The last chunk is filled up with silence. With 2500 samples and chunks of 1024, the
            // third takes 452 samples and 572 zeros.
            std::fill(out + count, out + chunk, 0.0f);
            samples->pts = static_cast<int64_t>(nextSample);
            nextSample += count;
            encode(output.get(), sound, samples.get());
        }
    }
    // Without these flushes, the packets still held in the encoders would be missing from the end
    // of the file.
    encode(output.get(), picture, nullptr);
    encode(output.get(), sound, nullptr);
    // Fills in the index and, because of faststart, moves it to the front of the finished file.
    check(av_write_trailer(output.get()), "writing the trailer");
}

} // namespace demo::video
