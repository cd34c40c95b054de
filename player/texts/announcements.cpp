/*
 * Queues the officers' reports and remembers which conditions have already been announced. Both
 * lists belong to g_player_state, are made on the first addition, and count as empty while there
 * is no player. announce_once looks in the checklist, queues the report and records its key;
 * comms_post_all later drains the queue from the front into crew speech. The saved forms have no
 * field marks, so the reading functions must follow the exact order of the writing ones.
 */
#include "player/texts/announcements.h"

#include <algorithm>
#include <string>

#include "player/comms_records.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "world/tables/soundfx_table.h"

namespace {

constexpr int kReportDelayMs = 1000;
constexpr int kReportColour = 15;

// Readers pass false and get null for a list not made yet, so merely looking never creates one.
ptr_list<comms_entry>* comms_list(bool make) {
    player_state* p = g_player_state;
    if (!p) return nullptr;
    if (!p->COMLST && make) p->COMLST = new ptr_list<comms_entry>();
    return p->COMLST;
}

ptr_list<checklist_entry>* checklist(bool make) {
    player_state* p = g_player_state;
    if (!p) return nullptr;
    if (!p->CHKLST && make) p->CHKLST = new ptr_list<checklist_entry>();
    return p->CHKLST;
}

const soundfx_entry* row_of(int row) {
    if (row < 0 || row >= int(soundfx_table.size())) return nullptr;
    return &soundfx_table[size_t(row)];
}

// The accessors below all read this front entry and leave it queued; only comms_pop moves on.
comms_entry* first_entry() {
    ptr_list<comms_entry>* list = comms_list(false);
    return list && list->first ? list->first->item : nullptr;
}

// The format's first "%s" takes the argument and "%%" is a percent sign;
// anything else stands as written. The format comes from a data file, so
// it never reaches printf.
std::string format_with(const std::string& format, const std::string& argument) {
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // With the argument "Reactor", the format "%s at 50%%, %s" gives "Reactor at 50%, %s": the
        // second "%s" falls through as plain text. A lone "%" at the end is kept too.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && !used) {
            out += argument;
            used = true;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    if (out.size() > size_t(kFormattedTextMax)) out.resize(kFormattedTextMax);
    return out;
}

bool same_key(const checklist_entry& e, int row, int event, int instance) {
    return e.row == row && e.event == event && e.instance == instance;
}

void write_saved_string(ByteWriter& out, const std::string& s) {
    // The length byte is read back signed: a longer text is cut to fit.
    const size_t n = std::min(s.size(), size_t(kSavedStringMax));
    // A text of 200 bytes is saved as length 127 and its first 127 bytes.
    out.u8(static_cast<uint8_t>(n));
    out.bytes(s.data(), n);
}

std::string read_saved_string(ByteReader& in) {
    const int n = in.i8();
    // A length byte of 128 or more reads as negative and gives an empty text, with no text bytes
    // consumed.
    if (n <= 0) return {};
    const uint8_t* bytes = in.view(size_t(n));
    // A null view, when the reader cannot supply the bytes, also becomes an empty text.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size_t(n)) : std::string();
}

}  // namespace

void comms_add(int speaker, int row) {
    ptr_list<comms_entry>* list = comms_list(true);
    if (!list) return;
    auto* e = new comms_entry;
    e->row = static_cast<int16_t>(row);
    e->speaker = static_cast<uint8_t>(speaker);
    // An unknown row is still queued, with empty text and voice.
    if (const soundfx_entry* r = row_of(row)) {
        e->text = r->text;
        e->voice = r->voice;
    }
    ptr_list_push_back(*list, e);
}

void comms_add_formatted(int speaker, int row_b, int row_c) {
    ptr_list<comms_entry>* list = comms_list(true);
    if (!list) return;
    const soundfx_entry* b = row_of(row_b);
    const soundfx_entry* c = row_of(row_c);
    auto* e = new comms_entry;
    e->row = static_cast<int16_t>(row_b);
    e->speaker = static_cast<uint8_t>(speaker);
    // Row c is the format and row b the argument. Without row c the text is empty; without row b
    // the "%s" is replaced by nothing.
    e->text = format_with(c ? c->text : std::string(), b ? b->text : std::string());
    if (b) e->voice = b->voice;
    if (c) e->voice2 = c->voice;
    ptr_list_push_back(*list, e);
}

int comms_count() {
    ptr_list<comms_entry>* list = comms_list(false);
    if (!list) return 0;
    // Counting also moves the list's cursor back to the start.
    ptr_list_rewind(*list);
    return ptr_list_count(*list);
}

int comms_kind() {
    const comms_entry* e = first_entry();
    // 255 stands for an empty queue.
    return e ? e->speaker : 255;
}

const char* comms_text() {
    const comms_entry* e = first_entry();
    // Null means either an empty queue or a report without text. The pointer reaches into the
    // front entry, so use it before comms_pop.
    return e && !e->text.empty() ? e->text.c_str() : nullptr;
}

const char* comms_voice() {
    const comms_entry* e = first_entry();
    return e && !e->voice.empty() ? e->voice.c_str() : nullptr;
}

const char* comms_extra() {
    const comms_entry* e = first_entry();
    return e && !e->voice2.empty() ? e->voice2.c_str() : nullptr;
}

void comms_pop() {
    ptr_list<comms_entry>* list = comms_list(false);
    if (!list || !list->first) return;
    // The removal works at the list's cursor, so the cursor must first be put on the front entry.
    ptr_list_rewind(*list);
    ptr_list_remove_current(*list);
}

void comms_post_all() {
    while (comms_count() > 0) {
        const int speaker = comms_kind();
        const char* text = comms_text();
        const char* voices[2] = {comms_voice(), comms_extra()};
        debug_log_printf("msg:%d:%s:%s:%s:\n", speaker, text ? text : "", voices[0] ? voices[0] : "",
                         voices[1] ? voices[1] : "");
        // Must come before the pop, because text and voices still point into the front entry.
        crew_message_post(speaker, text ? text : "", voices, kReportDelayMs, kReportColour, 0);
        comms_pop();
    }
}

// The checklist keys stay, so a dropped report is not spoken again until its condition is cleared.
void comms_discard_all() {
    while (comms_count() > 0) comms_pop();
}

bool checklist_has(int row, int event, int instance) {
    const ptr_list<checklist_entry>* list = checklist(false);
    for (const auto* node = list ? list->first : nullptr; node; node = node->next)
        if (same_key(*node->item, row, event, instance)) return true;
    return false;
}

// Adds without looking for a duplicate; announce_once makes that check first.
void checklist_add(int row, int event, int instance) {
    ptr_list<checklist_entry>* list = checklist(true);
    if (!list) return;
    ptr_list_push_back(*list, new checklist_entry{static_cast<int16_t>(row), static_cast<int16_t>(event),
                                                  static_cast<int16_t>(instance)});
}

void checklist_remove(int row, int event, int instance) {
    ptr_list<checklist_entry>* list = checklist(false);
    for (auto* node = list ? list->first : nullptr; node; node = node->next) {
        if (!same_key(*node->item, row, event, instance)) continue;
        ptr_list_remove(*list, node->item);
        // Stops at the first match, since the loop must not step on from a node that has just been
        // removed.
        return;
    }
}

void announce_once(int speaker, int row, int event, int instance) {
    // The key leaves out the speaker, so a row already announced by one officer is also silent for
    // another.
    if (!g_player_state || checklist_has(row, event, instance)) return;
    comms_add(speaker, row);
    checklist_add(row, event, instance);
}

void announce_clear(int row, int event, int instance) {
    if (checklist_has(row, event, instance)) checklist_remove(row, event, instance);
}

void comms_entry_write(ByteWriter& out, const comms_entry& e) {
    // This order is the saved format; a change here needs the same change in comms_entry_read and
    // makes existing saves unreadable.
    out.i16(e.row);
    out.u8(e.speaker);
    write_saved_string(out, e.text);
    write_saved_string(out, e.voice);
    write_saved_string(out, e.voice2);
}

void comms_entry_read(ByteReader& in, comms_entry& e) {
    e.row = in.i16();
    e.speaker = in.u8();
    e.text = read_saved_string(in);
    e.voice = read_saved_string(in);
    e.voice2 = read_saved_string(in);
}

void checklist_entry_write(ByteWriter& out, const checklist_entry& e) {
    out.i16(e.row);
    out.i16(e.event);
    out.i16(e.instance);
}

void checklist_entry_read(ByteReader& in, checklist_entry& e) {
    e.row = in.i16();
    e.event = in.i16();
    e.instance = in.i16();
}
