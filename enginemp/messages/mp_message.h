// The multiplayer message: a packed record whose wire form is its int32 type
// followed by its fields, little-endian, texts NUL-padded in fixed fields.
// Every type is a class with a send constructor (from game state), a receive
// constructor (from checked wire bytes) and `describe` for the logs.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "messages are laid out little-endian");

// The receive buffer: no message is longer.
inline constexpr int kMessageMax = 2048;

class mp_message {
public:
    virtual ~mp_message() = default;
    // A short text naming the message for the logs; formatted texts share one
    // static buffer, valid until the next call.
    virtual const char* describe() const = 0;
    virtual const void* payload() const = 0;
    int payload_length() const { return size; }
    int32_t type() const {
        int32_t t;
        std::memcpy(&t, payload(), 4);
        return t;
    }

    int32_t size = 0;
};

// A message type over its packed wire record `W`, whose first field is the type.
template <class W>
class mp_message_of : public mp_message {
public:
    static_assert(offsetof(W, type) == 0);
    const void* payload() const override { return &w; }
    W w{};

protected:
    explicit mp_message_of(int32_t type) {
        size = sizeof(W);
        w.type = type;
    }
    // Receive: the caller has checked the bytes with mp_wire_check.
    mp_message_of(const uint8_t* bytes, int length) {
        size = sizeof(W);
        std::memcpy(&w, bytes, static_cast<size_t>(length) < sizeof(W) ? length : sizeof(W));
    }
};

// Copies a text into a fixed field, zero-padded; a terminated field keeps
// room for its NUL, an unterminated one (asset class names) may fill it.
template <size_t N>
void mp_text_put(char (&field)[N], const char* text, bool terminated = true) {
    std::memset(field, 0, N);
    if (!text) return;
    const size_t n = strnlen(text, terminated ? N - 1 : N);
    std::memcpy(field, text, n);
}

// A fixed field read as text: never past its end.
template <size_t N>
void mp_text_get(char* out, size_t out_size, const char (&field)[N]) {
    const size_t n = strnlen(field, N);
    const size_t kept = n < out_size - 1 ? n : out_size - 1;
    std::memcpy(out, field, kept);
    out[kept] = 0;
}

// Why a block was refused before decoding.
enum class mp_wire_fault { none, empty, too_long, unknown_type, wrong_length, unterminated_text };

// Checks a received block against its type: known type, exact wire length,
// at most kMessageMax bytes, every terminated text field terminated inside it.
mp_wire_fault mp_wire_check(const uint8_t* bytes, int length);
// The wire length of a type this layer knows; 0 for others.
int mp_wire_length(int32_t type);
