// JPEG through libjpeg(-turbo). The library reports errors by calling a
// handler that must not return; ours jumps back here, so a damaged file is
// refused instead of ending the game. No C++ object lives between setjmp
// and the library calls that may jump, so nothing is skipped on the way out.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/image_readers.h"

namespace platform {
namespace {

// Progressive files may repeat scans without end; a real image has a few dozen.
constexpr int kMaxScans = 500;

struct JpegErrors {
    jpeg_error_mgr mgr;  // first, so the library's pointer to it is one to us
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

JpegErrors& errors_of(j_common_ptr c) { return *reinterpret_cast<JpegErrors*>(c->err); }

[[noreturn]] void on_error(j_common_ptr c) {
    JpegErrors& e = errors_of(c);
    c->err->format_message(c, e.message);
    std::longjmp(e.jump, 1);
}

// Warnings are not printed. The ones that matter say that the coded data
// ended (at the end of the file or at a marker) before the image did; the
// library would fill the rest with grey.
void on_message(j_common_ptr c, int level) {
    const int code = c->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) errors_of(c).truncated = true;
}

// Called as the library goes: stops a progressive file as soon as its data
// is known to be short (it is read whole before the first row comes out).
void on_progress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    JpegErrors& e = errors_of(c);
    if (e.truncated) {
        std::snprintf(e.message, sizeof e.message, "image data truncated");
        std::longjmp(e.jump, 1);
    }
    if (d->is_decompressor && d->input_scan_number > kMaxScans) {
        std::snprintf(e.message, sizeof e.message, "more than %d scans", kMaxScans);
        std::longjmp(e.jump, 1);
    }
}

// Adobe writes CMYK inverted: the stored bytes are 255 - ink, so each
// colour is its stored byte scaled by the stored black byte.
void cmyk_to_rgba(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned k = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t((px[i + c] * k + 127) / 255);
        px[i + 3] = 255;
    }
}

}  // namespace

bool jpeg_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& reason) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = on_error;
    errors.mgr.emit_message = on_message;
    errors.message[0] = '\0';
    errors.truncated = false;
    progress.progress_monitor = on_progress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        reason = errors.message[0] ? errors.message : "cannot decode image";
        out = RgbaImage{};
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (errors.truncated || cinfo.image_width > unsigned(kMaxImageSide) ||
        cinfo.image_height > unsigned(kMaxImageSide)) {
        jpeg_destroy_decompress(&cinfo);
        reason = errors.truncated ? "image data truncated" : "image too large";
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
    while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
        JSAMPROW row = out.pixels.data() + size_t(cinfo.output_scanline) * size_t(out.width) * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height && !errors.truncated;
    if (complete) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!complete) {
        reason = "image data truncated";
        out = RgbaImage{};
        return false;
    }
    if (cmyk) cmyk_to_rgba(out.pixels);
    return true;
}

}  // namespace platform
