// The media library's functions, for the video decoder. The library and the
// codec libraries it pulls in (over a hundred) are loaded when the first
// video opens, not when the program starts: most sessions show none.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace platform {

#define PLATFORM_MEDIA_FUNCTIONS(X)                                                                            \
    X(av_log_set_level) X(av_malloc) X(av_free) X(av_freep) X(av_dict_set) X(av_dict_free)                     \
    X(av_pix_fmt_desc_get) X(av_get_bits_per_pixel) X(av_rescale_q) X(av_frame_alloc) X(av_frame_unref)        \
    X(av_frame_free) X(avformat_open_input) X(avformat_alloc_context) X(avformat_find_stream_info)             \
    X(avformat_seek_file) X(avformat_close_input) X(avio_alloc_context) X(avio_context_free)                   \
    X(av_find_best_stream) X(av_read_frame) X(av_seek_frame) X(avcodec_alloc_context3)                         \
    X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_flush_buffers) X(avcodec_send_packet)          \
    X(avcodec_receive_frame) X(avcodec_free_context) X(av_packet_alloc) X(av_packet_unref) X(av_packet_free)   \
    X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)

struct media_library {
#define PLATFORM_MEDIA_POINTER(name) decltype(&::name) name = nullptr;
    PLATFORM_MEDIA_FUNCTIONS(PLATFORM_MEDIA_POINTER)
#undef PLATFORM_MEDIA_POINTER
};

// Loads the libraries on the first call (any thread); null when the system
// lacks them or a function, and then on every later call.
const media_library* media_library_get();

}  // namespace platform
