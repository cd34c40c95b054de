/*
 * Filters, queues and times the lines people say to the player. crew_message_post drops or only
 * logs what should not be heard, builds a crew_message and puts it in the queue chosen by its
 * speaker. crew_messages_step then moves the front line of each queue through rising, showing and
 * leaving; finish_line logs it, removes it and starts the next. The queues are shared with the
 * drawing code, and pending_question tells the key commands which question is open.
 */
#include "player/texts/crew_speech.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "audio/game_sound.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_identity.h"
#include "player/texts/player_log.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "player/seams.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

std::list<crew_message> message_queues[kMessageQueues];
int32_t pending_question = 0;
int32_t comms_delay_factor = 20;
int32_t comms_text_rows = 8;
int32_t comms_portrait_count = 8;
bool portrait_panel_drawn = false;

namespace {

std::string recent_texts[kRecentMessages];
int recent_count = 0;

// Index 0, the commander, is left out, so those lines skip the officer checks and use the general
// queue.
bool is_officer_line(int speaker) { return speaker >= 1 && speaker <= 8; }

// An officer or pilot told to keep quiet; nobody else can be.
bool gagged(int crew_index) {
    const auto* person = dynamic_cast<const OFFICER_CLASS*>(crew_member_checked(crew_index));
    return person && person->officer_reserved != 0;
}

bool officer_on_station(int crew_index) {
    const PERSON_CLASS* officer = crew_member_checked(crew_index);
    return officer && officer->is_active() && officer->get_duty() == kDutyOnStation;
}

// The voice file as the sound layer plays it: the extension becomes ".WAV".
std::string wav_name(const char* voice) {
    std::string name(voice);
    const size_t dot = name.find('.');
    // The name is cut at its first dot, so "A.B.VOC" becomes "A.WAV"; a name without one just
    // gains the extension.
    if (dot != std::string::npos) name.erase(dot);
    return name + ".WAV";
}

std::string printable(const char* text) {
    std::string out;
    // The unsigned cast keeps characters from 128 up, which a signed char would make negative and
    // so drop.
    for (const char* c = text ? text : ""; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 32) out += *c;
    return out;
}

int fighter_count() {
    const AssetClass* carrier = g_player_state ? g_player_state->asset_class() : nullptr;
    // The cap of 16 keeps queue number 9 + f at 24 or below, the last of the 25 queues.
    return carrier ? std::min(carrier->GetFighterCount(), 16) : 0;
}

// The queue a line waits in, and its queue flags.
int queue_for(int speaker, int16_t* flags) {
    *flags = 0;
    if (is_officer_line(speaker)) {
        *flags = 2;
        return speaker;
    }
    if (speaker >= 9 && speaker <= 16) {
        const int pilot = speaker - 9;
        for (int f = 0; f < fighter_count(); ++f) {
            if (seam_fc_pilot_aboard(f) == pilot || seam_fc_copilot_aboard(f) == pilot) {
                *flags = 4;
                return 9 + f;
            }
        }
    }
    return 0;
}

void enqueue(int q, crew_message&& line) {
    std::list<crew_message>& queue = message_queues[q];
    // A question waiting for its answer goes right behind the current line
    // and the lines of the same speaker that follow it.
    if (q == 0 && line.countdown == 0 && line.question != 0 && !queue.empty()) {
        // The search compares with the question's own speaker: a question from A put into X, A1,
        // B1 gives X, A1, question, B1.
        auto at = std::next(queue.begin());
        while (at != queue.end() && at->speaker == line.speaker) ++at;
        queue.insert(at, std::move(line));
        return;
    }
    queue.push_back(std::move(line));
}

void finish_line(std::list<crew_message>& queue) {
    crew_message& line = queue.front();
    if (g_player_state) player_log_write(line.speaker_name.c_str(), line.text.c_str());
    std::string text = std::move(line.text);
    queue.pop_front();
    // The delay factor may have changed while the next line waited, so its countdown is worked out
    // afresh.
    if (!queue.empty()) queue.front().countdown = (comms_delay_factor + 1) * queue.front().delay_base;
    recent_messages_add(text);
}

void queue_step(int q) {
    std::list<crew_message>& queue = message_queues[q];
    if (queue.empty()) return;
    crew_message& p = queue.front();
    if (p.phase != 0) {
        if (p.phase == 4 && !p.voice1.empty())
            sound_play(p.voice1.c_str(), p.voice2.empty() ? nullptr : p.voice2.c_str(), nullptr, 0.0f,
                       q <= 8 ? kOfficerVoiceVolume : kFighterVoiceVolume, 0.0f);
        // Phases count calls, not milliseconds: 4 to 1 rise, -1 to -6 leave, and the line goes at
        // -6.
        if (p.phase < -5) {
            finish_line(queue);
            return;
        }
        --p.phase;
        return;
    }
    if (p.countdown < 0) {
        p.phase = -1;
    } else if (p.countdown > 0) {
        p.countdown -= frame_ms;
        // Landing on exactly 0 would read as a line without delay, so it becomes -1.
        if (p.countdown == 0) p.countdown = -1;
    } else {
        // A line posted with delay 0 gets here; with a question it stays, its number published
        // again each step, until its countdown is changed elsewhere.
        pending_question = p.question;
        if (p.question == 0) p.countdown = -1;
    }
}

}  // namespace

void crew_message_post(int speaker, const char* text, const char* const* voices, int delay_ms, int colour,
                       int question) {
    if (!local_player) {
        // A dedicated server has nobody to show lines to: the console shows
        // them, and nothing is queued where no pass would ever advance it.
        if (console_device) console_print(text ? text : "");
        else debug_log_printf("crew message: %s\n", text ? text : "");
        return;
    }
    const bool officer = is_officer_line(speaker);
    // An officer off station leaves no trace, while a gagged one, or one speaking when the player
    // is off the carrier, still reaches the log.
    if (officer && !officer_on_station(speaker)) return;
    if (!g_player_state || (officer && g_player_state->career != 0)) return;
    const char* name = crew_speaker_name(speaker);
    if (officer && (gagged(speaker) || player_craft != &player_ships[kSlotCarrier])) {
        player_log_write(name, text ? text : "");
        return;
    }

    crew_message line;
    for (int v = 0; voices && v < 2; ++v) {
        const char* voice = voices[v];
        // Names of 40 characters or more are dropped, not cut; the line then shows without that
        // voice.
        if (voice && std::strlen(voice) < size_t(kVoiceNameLimit)) (v == 0 ? line.voice1 : line.voice2) = wav_name(voice);
    }
    if (delay_ms != 0) delay_ms += 125;
    // A delay of 500 becomes 625; factor 2 then shows it for 1875 ms. Zero stays zero, which lets
    // a question wait.
    line.countdown = (comms_delay_factor + 1) * delay_ms;
    line.delay_base = delay_ms;
    line.speaker = speaker;
    line.speaker_name = name ? name : "";
    line.text = printable(text);
    line.colour = static_cast<int16_t>(colour);
    line.question = static_cast<int16_t>(question);
    const int q = queue_for(speaker, &line.queue_flags);
    enqueue(q, std::move(line));
}

void crew_message_post_voice(int speaker, const char* text, const char* voice, int delay_ms, int colour,
                             int question) {
    const char* voices[2] = {voice, nullptr};
    crew_message_post(speaker, text, voice ? voices : nullptr, delay_ms, colour, question);
}

void crew_messages_step() {
    const int transit = seam_transit_sequence();
    if (transit != 0 && transit != 6) return;
    const int first = screen_id == kScreenInFlight ? 0 : 1;
    for (int q = first; q < kMessageQueues; ++q) queue_step(q);
}

void comms_delay_factor_set(int factor) {
    comms_delay_factor = factor;
    // The showing line starts its full time again. One already leaving still goes, as queue_step
    // tests the phase first.
    for (std::list<crew_message>& queue : message_queues)
        if (!queue.empty()) queue.front().countdown = (factor + 1) * queue.front().delay_base;
}

void comms_settings_loaded() {
    if (comms_delay_factor < 0 || comms_delay_factor > 9) comms_delay_factor = 2;
    if (comms_text_rows < 2 || comms_text_rows > 8) comms_text_rows = 8;
    if (comms_portrait_count < 1 || comms_portrait_count > 8) comms_portrait_count = 8;
}

// The pointer is into the list and holds only until the list changes.
const char* recent_message(int i) {
    return i >= 0 && i < recent_count ? recent_texts[i].c_str() : nullptr;
}

void recent_messages_add(const std::string& text) {
    if (recent_count == kRecentMessages) {
        for (int i = 1; i < kRecentMessages; ++i) recent_texts[i - 1] = std::move(recent_texts[i]);
        --recent_count;
    }
    recent_texts[recent_count++] = text;
}

void recent_messages_restore(const std::string* texts, int n) {
    for (std::string& t : recent_texts) t.clear();
    recent_count = 0;
    for (int i = 0; i < n && i < kRecentMessages; ++i) recent_texts[recent_count++] = texts[i];
}

// Queued lines vanish without reaching the log; pending_question is left for crew_messages_clear.
void messages_init() {
    for (std::string& t : recent_texts) t.clear();
    recent_count = 0;
    for (std::list<crew_message>& queue : message_queues) queue.clear();
    chat_log_clear();
}

void crew_messages_clear() {
    messages_init();
    pending_question = 0;
}

int crew_messages_queued() {
    int n = 0;
    for (const std::list<crew_message>& queue : message_queues) n += int(queue.size());
    return n;
}
