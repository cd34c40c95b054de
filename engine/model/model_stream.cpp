// Little-endian field readers and the two string rules of model files.
#include "engine/model/model_stream.h"

#include <cstring>

// Decodes little-endian fields and length-prefixed strings from a byte buffer. The typed readers
// go through read(), which checks the bounds and advances the position. Failure is sticky: later
// reads give zeros, so a caller can decode a run of fields and test good() once at the end.
const char* const kNullString = "NULLSTRING";

void kvMemStream::seek(size_t pos) {
    if (failed_) return;
    if (pos > size_) {
        failed_ = true;
        pos_ = size_;
        return;
    }
    pos_ = pos;
}

void kvMemStream::skip(size_t count) {
    if (failed_) return;
    // Compares with what is left rather than forming pos_ + count, which could wrap for a huge
    // count; pos_ stays at or below size_, so the subtraction cannot underflow.
    if (count > size_ - pos_) {
        failed_ = true;
        pos_ = size_;
        return;
    }
    pos_ += count;
}

bool kvMemStream::has(uint64_t count, uint64_t item_size) const {
    if (failed_) return false;
    // Dividing instead of multiplying avoids overflow: with 10 bytes left and 4-byte items, 10 / 4
    // = 2, so a count of 3 is refused.
    if (item_size != 0 && count > (size_ - pos_) / item_size) return false;
    return true;
}

bool kvMemStream::read(void* dst, size_t count) {
    if (failed_ || count > size_ - pos_) {
        failed_ = true;
        pos_ = size_;
        std::memset(dst, 0, count);
        return false;
    }
    std::memcpy(dst, data_ + pos_, count);
    pos_ += count;
    return true;
}

uint8_t kvMemStream::u8() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
}

uint16_t kvMemStream::u16() {
    uint8_t b[2];
    read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t kvMemStream::u32() {
    uint8_t b[4];
    read(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float kvMemStream::f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

namespace {

std::string read_counted(kvMemStream& s, uint32_t length) {
    std::string text(length, '\0');
    if (!s.read(text.data(), length)) return {};
    // The stored zero byte (and anything after an early one) is not text.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

std::string ReadModelString(kvMemStream& s) {
    uint32_t length = s.u32();
    // A failed length read gives 0 and so ends here too, while a failure inside the text yields an
    // empty string.
    if (length < 1 || length > 260) return kNullString;
    return read_counted(s, length);
}

std::string ReadTagString(kvMemStream& s) {
    uint32_t length = s.u32();
    // The signed test also sends lengths from 0x80000000 up to "NoName".
    if (static_cast<int32_t>(length) < 1) return "NoName";
    // The length is unbounded in the format; never allocate more than is left.
    if (!s.has(length, 1)) {
        s.fail();
        return "NoName";
    }
    return read_counted(s, length);
}
