// libFuzzer target for the player texts' readers of outside input: the comms
// queue and checklist records of a save, the sound-effects table's texts used
// as announcement formats, and chat lines from the network. Nothing may read
// or write out of bounds, a saved string never outgrows its signed length
// byte, a record written back reads back the same, a format's text never
// reaches printf and the chat log stays within its byte budget.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/player_texts_fuzz -max_total_time=600 -max_len=4096 -rss_limit_mb=4096
// The first byte picks the reader: 0 comms records, 1 checklist records,
// 2 an announcement format (two texts split at the first NUL), 3 chat lines
// (split at NUL bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/comms_records.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "player/texts/chat_log.h"
#include "shell/byte_reader.h"
#include "world/tables/soundfx_table.h"

namespace {

void comms_records(ByteReader& in) {
    comms_entry e;
    while (in.remaining() > 0) {
        comms_entry_read(in, e);
        if (in.failed()) return;
        ByteWriter out;
        comms_entry_write(out, e);
        ByteReader again(out.data().data(), out.size());
        comms_entry back;
        comms_entry_read(again, back);
        if (!again.ok() || again.remaining() != 0 || back.text != e.text || back.voice != e.voice ||
            back.voice2 != e.voice2 || back.row != e.row || back.speaker != e.speaker)
            std::abort();
    }
}

void checklist_records(ByteReader& in) {
    while (in.remaining() >= 6) {
        checklist_entry e;
        checklist_entry_read(in, e);
        ByteWriter out;
        checklist_entry_write(out, e);
        if (out.size() != 6) std::abort();
    }
}

// A player object with nothing but its lists, for the announcement.
void announcement_format(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    soundfx_table.assign(kSoundFxCount, soundfx_entry{});
    soundfx_table[200].text = all.substr(0, nul);
    soundfx_table[201].text = nul == std::string::npos ? "" : all.substr(nul + 1);
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    g_player_state = ps;
    comms_add_formatted(kFlightOfficer, 201, 200);
    if (comms_count() != 1 || (comms_text() && std::strlen(comms_text()) > size_t(kFormattedTextMax))) std::abort();
    g_player_state = nullptr;
    player_state_free(ps);
    ::operator delete(ps);
}

void chat_lines(const uint8_t* data, size_t size) {
    chat_log_clear();
    const char* text = reinterpret_cast<const char*>(data);
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i]) {
            line += text[i];
            continue;
        }
        chat_log_add(static_cast<int64_t>(i) * 977, static_cast<int>(i % 40) - 4, line.c_str());
        line.clear();
        if (chat_log_bytes() > kChatLogBudget + kChatLineOverhead + 3 + int(size)) std::abort();
    }
    chat_log_scroll(static_cast<int>(size % 7));
    for (int i = 0; i < 14; ++i)
        for (int field : {0, 1, 2, 6, 7}) chat_log_scroll_to(i, field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ByteReader in(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: comms_records(in); break;
    case 1: checklist_records(in); break;
    case 2: announcement_format(data + 1, size - 1); break;
    default: chat_lines(data + 1, size - 1); break;
    }
    return 0;
}
