// The answers to the crew's questions: Y, N and the other keys by question
// code, Shift and Alt ignored.
#include <SDL.h>

#include <cstdio>

#include "audio/game_sound.h"
#include "audio/music.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/docs_viewer.h"
#include "motion/transit/region_move.h"
#include "motion/transit/relocation.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "player/player_state.h"
#include "player/save/profile_save.h"
#include "player/texts/crew_speech.h"
#include "player/texts/object_labels.h"
#include "ai/cargo_tally.h"
#include "shell/input/key_queue.h"
#include "keys/craft_systems.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "keys/text_entry.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

// Counts calls made while question 2 is pending, so that the pause starts on the second call and
// not on the first.
int g_pause_calls = 0;

// Sets the countdown of the front message to -1 and leaves the message in the queue. The empty
// test is needed because front() on an empty queue is undefined.
void release() {
    auto& queue = message_queues[0];
    if (!queue.empty()) queue.front().countdown = -1;
}

void clear() { pending_question = 0; }

void clear_release() {
    clear();
    release();
}

// A missing craft, a missing target and a target whose status bit 0x80 is clear all count as gone.
bool target_gone() {
    const dynamic* t = player_craft ? player_craft->target : nullptr;
    return !t || !(static_cast<uint8_t>(t->status) & 0x80);
}

// Sends the view key only when another view slot is active, so callers may repeat it on every call
// without effect.
void front_view() {
    if (views().view_slot != 24) camera_view_key(1);
}

// The game stands still until the next key, which is consumed.
void pause_until_key() {
    sound_mute_all();
    music_mute();
    // Keys queued before the pause would otherwise end the wait at once.
    key_flush();
    // The pump keeps the window alive (and ends the program when it closes).
    int code;
    while ((code = key_get()) == 0) {
        pump_messages();
        SDL_Delay(10);
    }
    // The key that resumed the game is still down: it must not fly.
    scan_code_take(code % 100);
    music_restore_volume();
}

// The question is cleared before anything is checked, so an answer uses it up even when no craft
// or usable target is found. N asks for a hyperjump. Y starts the atmosphere entry when the target
// body is near and asks for a hyperjump when it is not.
void planetfall(bool yes) {
    player_ship* craft = player_craft;
    clear_release();
    if (!craft) return;
    if (!yes) {
        hyperjump_request();
        keys::voice("MOTHER26.WAV", 2000);
        return;
    }
    dynamic* t = craft->target;
    if (craft->held_by || !t || !dyn_is_body(t)) return;
    const double d = vec3d_length(vec3d_sub(t->position, craft->position));
    // The limit itself counts as far: 9999999 units starts the entry, 10000000 asks for the jump.
    if (d < 10000000.0) {
        craft->status_flags &= static_cast<uint8_t>(~0x40);
        transit_set_planet_record(craft, transit_planet_record(t));
        transit_start_atmosphere_entry(t->position);
    } else {
        hyperjump_request();
        // Read after the request, so the planet record and bit 0x40 are set only if the craft's
        // hyperspace field is set by then.
        if (craft->hyperspace) {
            transit_set_planet_record(craft, transit_planet_record(t));
            craft->status_flags |= 0x40;
        }
    }
}

}  // namespace

bool question_key(int code) {
    // The last two digits name the key, so code 121 with Shift reads the same as 21.
    const int key = code % 100;
    const bool yes = key == keys::kY, no = key == keys::kN;
    const int q = pending_question;
    // These four questions are withdrawn when the target goes away. The message is popped here,
    // not just released, and the key is reported as unread.
    if ((q == 6 || q == 7 || q == 10 || q == 14) && target_gone()) {
        pending_question = 0;
        if (!message_queues[0].empty()) message_queues[0].pop_front();
        if (player_craft) player_craft->target = nullptr;
        return false;
    }
    // A call for another question between two calls for question 2 starts the count again.
    if (q != 2) g_pause_calls = 0;
    switch (q) {
        case 1:
            if (yes) {
                session_result = mp_client ? 4 : 2;
                clear();
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 2:
            // The first call returns with the count at 1. The second reaches 2 and blocks in
            // pause_until_key until a key comes, then the question is cleared.
            if (++g_pause_calls >= 2) {
                pause_until_key();
                clear_release();
                g_pause_calls = 0;
            }
            return false;
        case 3:
            if (yes) {
                clear_release();
                transit_relocate_to_station();
            } else if (no) {
                // Declining doubles the count: 3 becomes 6, while 0 stays 0.
                if (g_player_state) g_player_state->tow_requests = static_cast<int16_t>(g_player_state->tow_requests * 2);
                clear_release();
            }
            return yes || no;
        case 4:
            // Any key dismisses this question, and its message is not released. Code 0 means no
            // key and leaves the question standing.
            if (code != 0) clear();
            return code != 0;
        case 6:
            if (yes || no) {
                // Clearing comes before the transit call, so a question which that call might
                // raise is not wiped afterwards.
                clear_release();
                transit_answer_deliver(yes);
            }
            return yes || no;
        case 7:
            if (yes) {
                clear_release();
                if (player_craft && player_craft->dynamic::target)
                    transfer_cargo(player_craft, player_craft->dynamic::target, 445, 461);
                // The page changes on Y even when there was no target to take cargo from.
                if (player_craft) player_craft->vdd_page = 1;
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 8:
            if (yes) {
                clear_release();
                transit_self_destruct(true);
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 10:
            if (yes) {
                clear_release();
                transit_recover_towed();
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 11:
            // Needs no key: the first call with this question pending changes the state and clears
            // it.
            set_game_state(17, "", kScreenInFlight);
            clear_release();
            return false;
        case 12:
            if (yes || no) planetfall(yes);
            return yes || no;
        case 13:
            if (yes) {
                clear_release();
                transit_leave_planet();
            } else if (no || !keys::on_surface(player_craft)) {
                clear_release();
            }
            return yes || no;
        case 14:
            if (yes || no) {
                clear_release();
                transit_answer_capture(yes);
            }
            return yes || no;
        case 16:
            if (yes) {
                clear_release();
                front_view();
                transit_open_station();
            } else if (no || key == keys::kU) {
                clear_release();
            } else {
                // Any call without an answer, even with code 0, brings back the front view while
                // this question waits. Question 17 does so only on Y.
                front_view();
            }
            return yes || no || key == keys::kU;
        case 17:
            if (yes) {
                clear_release();
                front_view();
                seam_portal_menu_open();
            } else if (no || key == keys::kU) {
                clear_release();
            }
            return yes || no || key == keys::kU;
        case 18:
            if (yes) {
                session_result = keys::local_game() ? 3 : 4;
                clear();
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 19:
            if (yes) {
                // pending_question is already 0 while the save runs, and the message is released
                // only after it.
                clear();
                char label[64];
                format_nav_time_text(label, 26, "AUTOSAVE");
                profile_full_save(9, label);
                release();
            } else if (no) {
                clear_release();
            }
            return yes || no;
        case 20:
            if (yes) {
                clear();
                screen_id = 25;
            } else if (no) {
                clear_release();
            }
            return yes || no;
        default: return false;
    }
}
