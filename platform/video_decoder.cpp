/*
 * Decodes video through FFmpeg, whose functions are called through a table loaded at run time. A
 * video is opened from a path or from a byte buffer; both ways meet in finish_open, which picks
 * the video stream, starts its codec and only then creates the VideoDecoder. From there next_frame
 * pulls packets from the demuxer, feeds the codec, converts each picture to RGBA and works out
 * when it is due. State owns every library object, so an open that fails half-way is cleaned up by
 * dropping the State.
 */
#include "platform/video_decoder.h"

#include "platform/media_library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
// Loaded by the first open; a decoder exists only once it is.
const media_library& media() { return *media_library_get(); }
}  // namespace

// Members start out null, so the destructor can run after an open that stopped at any step. It
// calls through media(), so a State may be made only after media_library_get has succeeded.
struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    int stream = -1;
    bool input_done = false;
    int64_t frames_out = 0;
    // A video read from memory: the bytes and the read position of its I/O context.
    std::vector<uint8_t> bytes;
    // Stays between 0 and bytes.size(), which lets read_bytes subtract the two without wrapping.
    size_t at = 0;
    AVIOContext* io = nullptr;

    ~State() {
        media().sws_freeContext(scaler);
        media().av_frame_free(&picture);
        media().av_packet_free(&packet);
        media().avcodec_free_context(&codec);
        media().avformat_close_input(&format);
        // With custom I/O, avformat_close_input leaves the I/O context alone, so it is freed here,
        // after the demuxer that read through it. The buffer is taken from io->buffer because the
        // library may have replaced the one supplied at open.
        if (io) {
            media().av_freep(&io->buffer);
            media().avio_context_free(&io);
        }
    }
};

namespace {

// FFmpeg's read callback. It gives a short count near the end and AVERROR_EOF once nothing is
// left: with 100 bytes, at = 90 and size = 32 it copies 10 and returns 10, and the next call
// reports the end.
int read_bytes(void* opaque, uint8_t* buf, int size) {
    auto* s = static_cast<VideoDecoder::State*>(opaque);
    const size_t left = s->bytes.size() - s->at;
    const size_t n = std::min(left, size_t(size));
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buf, s->bytes.data() + s->at, n);
    s->at += n;
    return int(n);
}

int64_t seek_bytes(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<VideoDecoder::State*>(opaque);
    const int64_t size = int64_t(s->bytes.size());
    // AVSEEK_SIZE is a question about the total length, so the read position must not move.
    if (whence & AVSEEK_SIZE) return size;
    int64_t to = offset;
    // The mask drops FFmpeg's extra flag bits and leaves SEEK_SET, SEEK_CUR or SEEK_END; SEEK_SET
    // takes the default case with the offset as it is.
    switch (whence & 3) {
        case SEEK_CUR: to = int64_t(s->at) + offset; break;
        case SEEK_END: to = size + offset; break;
        default: break;
    }
    // A target equal to size is allowed and makes the next read report the end. A refused seek
    // leaves the position unchanged.
    if (to < 0 || to > size) return -1;
    s->at = size_t(to);
    return to;
}

}  // namespace

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, video_open_result* result) {
    if (!media_library_get()) {
        *result = video_open_result::no_decoder;
        return nullptr;
    }
    media().av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<State>();
    int err = media().avformat_open_input(&s->format, path.c_str(), nullptr, nullptr);
    if (err < 0) {
        *result = err == AVERROR(ENOENT) ? video_open_result::not_found : video_open_result::unreadable;
        return nullptr;
    }
    return finish_open(std::move(s), result);
}

std::unique_ptr<VideoDecoder> VideoDecoder::open_bytes(std::vector<uint8_t> bytes, const char* formats,
                                                       video_open_result* result) {
    if (!media_library_get()) {
        *result = video_open_result::no_decoder;
        return nullptr;
    }
    media().av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<State>();
    s->bytes = std::move(bytes);
    constexpr int kIoBuffer = 32768;
    auto* buffer = static_cast<uint8_t*>(media().av_malloc(kIoBuffer));
    // The callbacks get the raw State pointer. It stays valid when the unique_ptr is moved later,
    // because only the ownership moves and not the object.
    s->io = buffer ? media().avio_alloc_context(buffer, kIoBuffer, 0, s.get(), read_bytes, nullptr, seek_bytes) : nullptr;
    if (!s->io) {
        // No I/O context took over the buffer, so State's destructor would not free it. av_free
        // accepts null, which covers a failed av_malloc.
        media().av_free(buffer);
        *result = video_open_result::unreadable;
        return nullptr;
    }
    s->format = media().avformat_alloc_context();
    if (!s->format) {
        *result = video_open_result::unreadable;
        return nullptr;
    }
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    media().av_dict_set(&options, "protocol_whitelist", "file", 0);
    media().av_dict_set(&options, "format_whitelist", formats ? formats : "avi", 0);
    const int err = media().avformat_open_input(&s->format, nullptr, nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed whether
    // the open worked or not.
    media().av_dict_free(&options);
    if (err < 0) {
        s->format = nullptr;  // freed by the failed open
        *result = video_open_result::unreadable;
        return nullptr;
    }
    return finish_open(std::move(s), result);
}

std::unique_ptr<VideoDecoder> VideoDecoder::finish_open(std::unique_ptr<State> s, video_open_result* result) {
    if (media().avformat_find_stream_info(s->format, nullptr) < 0) {
        *result = video_open_result::unreadable;
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    s->stream = media().av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    // A file without a video stream is told apart from one whose video stream has no matching
    // decoder, which the next test reports.
    if (s->stream == AVERROR_STREAM_NOT_FOUND) {
        *result = video_open_result::no_video_stream;
        return nullptr;
    }
    if (s->stream < 0 || !decoder) {
        *result = video_open_result::no_decoder;
        return nullptr;
    }
    s->codec = media().avcodec_alloc_context3(decoder);
    if (!s->codec || media().avcodec_parameters_to_context(s->codec, s->format->streams[s->stream]->codecpar) < 0 ||
        media().avcodec_open2(s->codec, decoder, nullptr) < 0 || s->codec->width <= 0 || s->codec->height <= 0) {
        *result = video_open_result::no_decoder;
        return nullptr;
    }
    s->packet = media().av_packet_alloc();
    s->picture = media().av_frame_alloc();
    if (!s->packet || !s->picture) {
        *result = video_open_result::unreadable;
        return nullptr;
    }
    *result = video_open_result::ok;
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(s)));
}

int VideoDecoder::width() const { return state_->codec->width; }

// Uses the stated count if there is one, otherwise length times rate, rounded to nearest. A
// duration of 1000 ticks at a time base of 1/100 is 10 seconds, which at 25 frames per second
// gives 250.
int64_t VideoDecoder::frame_count() const {
    const AVStream* st = state_->format->streams[state_->stream];
    if (st->nb_frames > 0) return st->nb_frames;
    const double rate = frame_rate();
    if (st->duration > 0 && rate > 0.0) return int64_t(double(st->duration) * av_q2d(st->time_base) * rate + 0.5);
    return 0;
}

int VideoDecoder::source_bits_per_pixel() const {
    const AVPixFmtDescriptor* d = media().av_pix_fmt_desc_get(state_->codec->pix_fmt);
    return d ? media().av_get_bits_per_pixel(d) : 0;
}

bool VideoDecoder::rewind() {
    State& s = *state_;
    // Seeks in the video stream first; if the demuxer refuses, tries the whole file for any
    // position at or before 0.
    if (media().av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        media().avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // Drops pictures from before the seek and takes the codec out of draining; without it, a
    // rewind after the last frame would yield no more pictures.
    media().avcodec_flush_buffers(s.codec);
    s.input_done = false;
    s.frames_out = 0;
    return true;
}
int VideoDecoder::height() const { return state_->codec->height; }

double VideoDecoder::frame_rate() const {
    AVRational rate = state_->format->streams[state_->stream]->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = state_->format->streams[state_->stream]->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

// Asks the codec for a picture first and reads another packet only when it wants more input, since
// one packet may yield no picture or several. The frame is filled in only after a picture has been
// decoded and a scaler obtained.
bool VideoDecoder::next_frame(video_frame* frame) {
    State& s = *state_;
    for (;;) {
        int got = media().avcodec_receive_frame(s.codec, s.picture);
        if (got == 0) break;
        if (got != AVERROR(EAGAIN)) return false;  // the end, or a broken stream
        if (s.input_done) return false;
        int read = media().av_read_frame(s.format, s.packet);
        if (read < 0) {
            s.input_done = true;
            // The codec may still hold delayed pictures at the end of the file. The null packet
            // makes it give them out one per call, after which it reports the end and the loop
            // returns false.
            media().avcodec_send_packet(s.codec, nullptr);  // drain the decoder
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            int sent = media().avcodec_send_packet(s.codec, s.packet);
            // Invalid data costs only that packet, so one damaged spot does not end the video.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                media().av_packet_unref(s.packet);
                return false;
            }
        }
        media().av_packet_unref(s.packet);
    }
    AVFrame* f = s.picture;
    if (f->width <= 0 || f->height <= 0) return false;
    // The scaler is kept between frames and rebuilt only when the size or pixel format changes.
    // Source and target sizes are equal, so only the pixel format is converted.
    s.scaler = media().sws_getCachedContext(s.scaler, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) return false;
    frame->width = f->width;
    frame->height = f->height;
    frame->rgba.assign(size_t(f->width) * size_t(f->height) * 4, 0);
    uint8_t* dst[4] = {frame->rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: a 320 by 240 picture has 1280 bytes per row and 307200 in
    // all.
    int lines[4] = {f->width * 4, 0, 0, 0};
    media().sws_scale(s.scaler, f->data, f->linesize, 0, f->height, dst, lines);

    // The frame's own time stamp; without one, its place at the stated rate.
    AVRational base = s.format->streams[s.stream]->time_base;
    int64_t pts = f->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE && base.den > 0) {
        int64_t start = s.format->streams[s.stream]->start_time;
        // Times count from the stream's own start. With a time base of 1/25, a start of 5 and a
        // stamp of 30, 25 ticks remain, which is 1000 ms.
        if (start != AV_NOPTS_VALUE) pts -= start;
        frame->time_ms = media().av_rescale_q(pts, base, AVRational{1, 1000});
    } else {
        double rate = frame_rate();
        // With 10 frames already given out at 25 per second, the next is due at 400 ms. Without a
        // rate the time is 0.
        frame->time_ms = rate > 0.0 ? int64_t(double(s.frames_out) * 1000.0 / rate) : 0;
    }
    if (frame->time_ms < 0) frame->time_ms = 0;
    ++s.frames_out;
    media().av_frame_unref(f);
    return true;
}

}  // namespace platform
