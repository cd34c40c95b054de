/*
 * Produces small sound and video files for tests, with contents computed from the arguments. One
 * sine generator feeds both the WAV and the Ogg Vorbis writer; the WAV is built in memory, while
 * Ogg pages go to disk as the encoder yields them. The video writer paints flat YUV frames, sends
 * them through a libavcodec encoder and lets libavformat wrap the packets. The two functions that
 * write to disk create the parent folders first and report failure by returning false.
 */
#include "tests/support/writers/audio_files.h"

#include <vorbis/vorbisenc.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace test_support {
namespace {

// Shifts the bytes out low first, so the result is little-endian on any host; bits above the
// lowest 16 are dropped.
void put16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<int16_t> tone(double seconds, int rate, int channels, int16_t amplitude) {
    // A fraction of a frame is cut off: 0.5 s at 22050 Hz gives 11025 frames. Each frame then
    // repeats one sine value for all channels.
    size_t frames = size_t(seconds * rate);
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        auto v = int16_t(amplitude * std::sin(2.0 * M_PI * 440.0 * double(i) / rate));
        for (int c = 0; c < channels; ++c) samples[i * size_t(channels) + size_t(c)] = v;
    }
    return samples;
}

}  // namespace

std::string wav_bytes(int channels, int rate, const std::vector<int16_t>& samples) {
    // samples.size() already counts every channel, so two bytes per sample gives the whole data
    // size.
    uint32_t data_size = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    put32(out, 36 + data_size);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, uint32_t(channels));
    put32(out, uint32_t(rate));
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint32_t(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, data_size);
    for (int16_t s : samples) put16(out, uint16_t(s));
    return out;
}

std::string wav_tone(double seconds, int rate, int channels, int16_t amplitude) {
    return wav_bytes(channels, rate, tone(seconds, rate, channels, amplitude));
}

bool write_ogg_tone(const std::filesystem::path& path, double seconds, int rate, int channels) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure the info still has to be cleared and the file closed, as nothing else has been
    // set up yet.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, header_comment, header_code;
    // A Vorbis decoder needs these three headers, in this order, before any audio packet.
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    // Flush rather than pageout: it forces out pages that are not yet full, so that the audio
    // begins on a new page, as Ogg Vorbis requires.
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, size_t(page.header_len), file);
        std::fwrite(page.body, 1, size_t(page.body_len), file);
    }
    std::vector<int16_t> samples = tone(seconds, rate, channels, 12000);
    size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool end = false;
    while (!end) {
        // Feeds at most 1024 frames a pass. 11025 frames make ten full chunks, one of 785, and
        // then a pass with 0; a tone of no length goes straight to that last pass.
        size_t chunk = std::min<size_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing 0 frames tells the encoder that the input is over, so that it marks the last
            // packet as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder takes one float array per channel, so the interleaved samples are split
            // up and scaled to the range -1 to 1.
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(samples[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(chunk));
            done += chunk;
        }
        // The encoder buffers input: one chunk may yield no block or several, hence loops at each
        // stage from block to packet to page.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    std::fwrite(page.header, 1, size_t(page.header_len), file);
                    std::fwrite(page.body, 1, size_t(page.body_len), file);
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
        // Ends the loop after the closing pass even when pageout gave no end-of-stream page; the
        // flush below writes what is still held.
        if (chunk == 0) end = true;
    }
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, size_t(page.header_len), file);
        std::fwrite(page.body, 1, size_t(page.body_len), file);
    }
    // Torn down in reverse order of setup, since the block refers to the dsp state and that in
    // turn to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing flushes stdio's buffer, so a write that fails only at this point still makes the
    // result false.
    return std::fclose(file) == 0;
}

bool write_video_clip(const std::filesystem::path& path, const char* codec_name, int frames, int fps, int width,
                      int height) {
    // This sets the log level for the whole process, and it stays quiet after the return.
    av_log_set_level(AV_LOG_QUIET);
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const std::string name = path.string();
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, name.c_str()) < 0 || !out) return false;
    const AVCodec* codec = avcodec_find_encoder_by_name(codec_name);
    // Each step depends on the one before, so an unknown codec name leaves `c` null. `ok` is then
    // false, the later stages are skipped and the cleanup at the end still runs.
    AVStream* stream = codec ? avformat_new_stream(out, nullptr) : nullptr;
    AVCodecContext* c = stream ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = c && frame && packet;
    if (ok) {
        c->width = width;
        c->height = height;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        // MJPEG is given the full-range variant of 4:2:0, the others the ordinary one.
        c->pix_fmt = std::string(codec_name) == "mjpeg" ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        c->bit_rate = 400000;
        c->gop_size = 10;
        // Some containers keep the codec's setup data in their own header; the flag must be set
        // before the encoder is opened.
        if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, c) >= 0;
    }
    if (ok) {
        // Only a request: avformat_write_header may choose another time base, which is why the
        // packets are rescaled later.
        stream->time_base = c->time_base;
        ok = avio_open(&out->pb, name.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    if (ok) {
        frame->format = c->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    // Y, U, V of red, green and blue.
    const uint8_t colours[3][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}};
    // Takes every packet the encoder has ready, converts its times from codec to stream units and
    // hands it to the muxer. The loop ends when the encoder wants more input or is finished.
    auto drain = [&]() {
        while (avcodec_receive_packet(c, packet) == 0) {
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) ok = false;
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        // The encoder may still hold a reference to the buffer of the last frame; this makes a
        // fresh one if so, instead of painting over it.
        ok = av_frame_make_writable(frame) >= 0;
        // With 30 frames, 0 to 9 give index 0, 10 to 19 give 1 and 20 to 29 give 2.
        const uint8_t* yuv = colours[std::min(2, i * 3 / frames)];
        // Rows are linesize apart, which can be more than the width because of alignment.
        for (int y = 0; y < height; ++y) std::fill_n(frame->data[0] + y * frame->linesize[0], width, yuv[0]);
        // 4:2:0 keeps one U and one V value per 2x2 pixels, so both planes have half the width and
        // half the height.
        for (int y = 0; y < height / 2; ++y) {
            std::fill_n(frame->data[1] + y * frame->linesize[1], width / 2, yuv[1]);
            std::fill_n(frame->data[2] + y * frame->linesize[2], width / 2, yuv[2]);
        }
        frame->pts = i;
        if (ok && avcodec_send_frame(c, frame) < 0) ok = false;
        if (ok) drain();
    }
    if (ok) {
        // A null frame puts the encoder into flushing, and the drain after it collects the delayed
        // packets. Both must come before the trailer.
        avcodec_send_frame(c, nullptr);
        drain();
        ok = av_write_trailer(out) >= 0 && ok;
    }
    // The file has to be closed while the context that holds its handle still exists. The frees
    // below accept null pointers, so they serve the early failures too.
    if (out && out->pb) avio_closep(&out->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    avformat_free_context(out);
    return ok;
}

}  // namespace test_support
