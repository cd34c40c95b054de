/*
 * Keeps the recent multiplayer chat in one deque for the HUD window and copies each message to the
 * chat log file when that is open. chat_log_add appends a line, trims the front when the budget is
 * exceeded and moves the view to the end unless it is held. Scrolling only shifts first_visible,
 * and clamp_view brings it back into range. The byte and unread counters run beside the deque, so
 * whatever adds, drops or reads a line must update them too.
 */
#include "player/texts/chat_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>

#include "player/texts/texts_seams.h"
#include "shell/run_mode.h"
#include "world/player_ship.h"

namespace {

constexpr int kSenderChars = 128;

struct chat_line {
    int64_t time;
    uint8_t colour;
    bool unread = true;
    std::string text;
    std::string race_caste;
    std::string name;

    // Strings of 10, 5 and 5 characters cost 34 + 20 + 3 = 57. The cost is added on arrival and
    // worked out again on removal, so a line's strings must not change in between.
    int cost() const { return kChatLineOverhead + int(text.size() + race_caste.size() + name.size()) + 3; }
};

struct chat_log_state {
    std::deque<chat_line> lines;
    int unread = 0;
    int bytes = 0;
    int first_visible = 0;
    int visible = 12;
    bool hold = false;
} chat;

void drop_oldest() {
    if (chat.lines.empty()) return;
    const chat_line& oldest = chat.lines.front();
    // The flag counts as 1 or 0, so a line already read does not lower the counter twice.
    chat.unread -= oldest.unread;
    chat.bytes -= oldest.cost();
    chat.lines.pop_front();
}

void clamp_view() {
    // With 20 lines and 12 visible the view may start at 0 to 8; with fewer lines than the window
    // holds it stays at 0.
    chat.first_visible = std::clamp(chat.first_visible, 0, std::max(0, int(chat.lines.size()) - chat.visible));
}

uint8_t sender_colour(int sender, int own_slot) {
    if (!local_player) return sender == 0 ? 95 : 15;
    if (sender == 0) return 15;
    if (sender == own_slot) return 95;
    int race = 0, caste = 0;
    if (!player_craft || !seam_mp_sender_codes(sender, &race, &caste)) return 11;
    // Hostility is tested before friendliness and so wins. The colour is stored with the line, so
    // a later change of relations does not recolour it.
    if (player_craft->is_hostile_to_codes(race, caste)) return 79;
    return player_craft->is_friendly_to_codes(race, caste) ? 10 : 11;
}

std::string calendar_text(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    char text[64] = {};
    // ctime_r ends its text with a newline; the file log strips it, the window's time field keeps
    // it.
    ctime_r(&t, text);
    return text;
}

}  // namespace

void chat_log_add(int64_t time, int sender, const char* text) {
    if (!text || !text[0]) return;
    char race_caste[kSenderChars] = {};
    char name[kSenderChars] = {};
    seam_mp_sender_race_caste(sender, race_caste, sizeof race_caste);
    seam_mp_sender_name(sender, name, sizeof name);
    const int own_slot = seam_mp_own_slot();
    chat_line line{time, sender_colour(sender, own_slot), true, text, race_caste, name};
    chat.bytes += line.cost();
    chat.lines.push_back(std::move(line));
    ++chat.unread;
    if (chat.bytes > kChatLogBudget) drop_oldest();
    // Shows the last page. With 5 lines and 12 visible this gives -7, which the clamp turns into
    // 0.
    if (!chat.hold) chat.first_visible = int(chat.lines.size()) - chat.visible;
    clamp_view();
    if (chat_log) {
        std::string when = calendar_text(time);
        if (!when.empty() && when.back() == '\n') when.pop_back();
        // The local line has been moved into the deque, so its strings are read from there.
        const chat_line& added = chat.lines.back();
        std::fprintf(chat_log, "%s %s %s%s%s\n", when.c_str(), added.race_caste.c_str(), added.name.c_str(),
                     sender == own_slot ? ">" : " ", added.text.c_str());
        std::fflush(chat_log);
    }
}

const char* chat_log_scroll_to(int i, int field) {
    clamp_view();
    const int index = chat.first_visible + i;
    if (i < 0 || index >= int(chat.lines.size())) return nullptr;
    chat_line& line = chat.lines[size_t(index)];
    // Asking for any field marks the line read, even just its colour.
    if (line.unread) {
        line.unread = false;
        --chat.unread;
    }
    static std::string time_text;
    switch (field) {
    case 0: time_text = calendar_text(line.time); return time_text.c_str();
    case 1: return line.race_caste.c_str();
    case 2: return line.name.c_str();
    case 6: return line.text.c_str();
    // Points at a single byte with no terminator, so it must not be read as a string.
    case 7: return reinterpret_cast<const char*>(&line.colour);
    }
    return "";
}

void chat_log_scroll(int command) {
    const int count = int(chat.lines.size());
    switch (command) {
    case 0: chat.first_visible = 0; break;
    case 1: --chat.first_visible; break;
    case 2: chat.first_visible -= chat.visible; break;
    case 3: chat.first_visible = count - chat.visible; break;
    case 4: ++chat.first_visible; break;
    case 5: chat.first_visible += chat.visible; break;
    // first_visible keeps its number, so the view shows lines one newer unless the clamp pulls it
    // back.
    case 6: drop_oldest(); break;
    }
    clamp_view();
}

void chat_log_view_state(bool* can_scroll_back, bool* can_scroll_on, int* count, int* unread, int visible_lines) {
    chat.visible = visible_lines;
    const int n = int(chat.lines.size());
    if (count) *count = n;
    if (unread) *unread = chat.unread;
    if (can_scroll_back) *can_scroll_back = chat.first_visible > 0;
    if (can_scroll_on) *can_scroll_on = chat.first_visible < n - chat.visible;
}

void chat_log_hold_view(bool hold) { chat.hold = hold; }

// The window's height and the hold setting survive a clear.
void chat_log_clear() {
    chat.lines.clear();
    chat.unread = 0;
    chat.bytes = 0;
    chat.first_visible = 0;
}

int chat_log_bytes() { return chat.bytes; }
int chat_log_count() { return int(chat.lines.size()); }
