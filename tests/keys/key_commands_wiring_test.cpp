// The key commands as the programs install them: a demo session in flight,
// keys as SDL events on the window (or bound commands through the
// configuration's bindings), the outcome read off the craft, the crew's
// messages and the session's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_speech.h"
#include "shell/config/customized_config.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "keys/keys_common.h"
#include "keys/text_entry.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "tests/keys/demo_flight.h"
#include "world/combat/weapon_fire.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using test_support::demo_flight;

// The arrival sequence holds the controls; the script starts once it let go.
constexpr int kSettle = 5;
constexpr int kLimit = 600;

TEST(KeyCommandsWiring, AltQAsksToQuitAndShiftYAnswersYes) {
    int asked_at = 0;
    const int result = demo_flight().fly("CARRIER", [&](int call) {
        if (call == kSettle) {
            demo_flight::key(SDL_SCANCODE_LALT, true);
            demo_flight::tap(SDL_SCANCODE_Q);
        } else if (call == kSettle + 1) {
            demo_flight::key(SDL_SCANCODE_LALT, false);
            EXPECT_TRUE(demo_flight::said("MAINLOOP_QUIT")) << "Alt+Q reads as 216";
        } else if (call > kSettle + 1 && pending_question == 1 && asked_at == 0) {
            asked_at = call;
            demo_flight::key(SDL_SCANCODE_LSHIFT, true);
            demo_flight::tap(SDL_SCANCODE_Y);
        }
        return call < kLimit;
    });
    EXPECT_GT(asked_at, 0) << "the question reached the front of the crew's queue";
    EXPECT_EQ(result, 2) << "Shift+Y answered yes: back to the menu";
}

TEST(KeyCommandsWiring, AChatLineOf150CharactersIsSentAsThreePieces) {
    std::string line;
    for (int i = 0; i < 150; ++i) line += static_cast<char>('a' + i % 26);
    std::vector<std::string> typed, logged;
    int state_after = -1;
    demo_flight().fly("CARRIER", [&](int call) {
        switch (call - kSettle) {
            case 0: set_text_entry_mode(0); break;  // the chat entry opens
            case 1: demo_flight::text("x"); break;
            case 2:
                typed.push_back(chat_line);
                chat_line = line + "_";  // a line as long as a peer's
                demo_flight::tap(SDL_SCANCODE_RETURN);
                break;
            case 5: demo_flight::tap(SDL_SCANCODE_A); break;  // send to all players
            case 7:
                // The log as the session left it (shut-down empties it).
                chat_log_scroll(0);
                for (int i = 0; i < chat_log_count(); ++i) logged.push_back(chat_log_scroll_to(i, 6));
                state_after = text_entry_state;
                return false;
            default: break;
        }
        return true;
    });
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0], "x_") << "a typed character joins the line before the cursor mark";
    ASSERT_EQ(logged.size(), 3u);
    std::string sent;
    for (size_t i = 0; i < 3; ++i) {
        std::string piece = logged[i];
        if (i > 0) piece = piece.substr(3);
        if (i < 2) piece = piece.substr(0, piece.size() - 3);
        sent += piece;
    }
    EXPECT_EQ(sent, line) << "every character once, in order";
    EXPECT_EQ(state_after, 0);
}

// One bound command held for three frames and released for two: how often
// it acted. The flight table's commands act while held or on an edge.
struct command_row {
    int code;
    int acts;  // in the five frames
    std::function<void()> reset;
    std::function<bool()> acted;
};

int messages_before = 0;
bool new_message(const char* text) {
    auto& m = demo_flight::messages();
    for (size_t i = static_cast<size_t>(messages_before); i < m.size(); ++i)
        if (m[i] == text) return true;
    return false;
}
std::string said_since() {
    std::string out;
    auto& m = demo_flight::messages();
    for (size_t i = static_cast<size_t>(messages_before); i < m.size(); ++i) out += m[i] + "; ";
    return out;
}
bool any_new_message() { return static_cast<int>(demo_flight::messages().size()) > messages_before; }

TEST(KeyCommandsWiring, EveryBoundFlightCommandReachesItsActionOncePerPressEdge) {
    const auto clear_target = [] { player_craft->target = nullptr; };
    const auto has_target = [] { return player_craft->target != nullptr; };
    const auto no_gun = [] { gun_fire_request = 0; };
    const auto no_pod = [] { pod_fire_request = 0; };
    const auto unselected = [] { player_craft->weapons_selected = 0; };
    const auto selected = [] { return player_craft->weapons_selected != 0; };
    const auto nothing = [] {};
    int trs_before = 0;
    const std::vector<command_row> table = {
        {16, 3, [] { key_state.hat_cooldown = 0.0f; }, [] { return key_state.hat_cooldown > 0.0f; }},
        {17, 3, no_gun, [] { return gun_fire_request != 0; }},
        {18, 1, no_pod, [] { return pod_fire_request != 0; }},
        {19, 3, clear_target, has_target},
        {20, 3, clear_target, has_target},
        {21, 3, clear_target, has_target},
        {22, 3, clear_target, has_target},
        {23, 3, clear_target, has_target},
        // The contact straight ahead: another craft of the region is put 3 km
        // in front of the player's craft every frame.
        {24, 3,
         [&] {
             clear_target();
             for (dynamic* d = player_craft->region->objects; d; d = d->next_dynamic())
                 if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive && d->class_record) {
                     const vec3d ahead = player_craft->placement.axes.column(0);
                     d->position = vec3d_add(player_craft->position, vec3d_scale(ahead, 3000.0f));
                     d->velocity = {};
                     break;
                 }
         },
         has_target},
        {25, 3, unselected, selected},
        {98, 3, no_gun, [] { return gun_fire_request != 0; }},
        {99, 1, no_pod, [] { return pod_fire_request != 0; }},
        {100, 1, unselected, selected},
        {101, 3, nothing, any_new_message},
        {102, 1, clear_target, has_target},
        {103, 1, clear_target, has_target},
        {104, 1, nothing, [] { return new_message("SYS_GAMEPAD_TARGET_CHANGE"); }},
        // The jammer pushes J: with the debug skip set the J is dropped and
        // the test key's own T after it acts, which it would not without the J.
        {105, 1, [&] {
             key_state.debug_key_skip = true;
             trs_before = player_craft->trs_page * 16 + player_craft->trs_on * 4 + player_craft->display_focus;
         },
         [&] { return player_craft->trs_page * 16 + player_craft->trs_on * 4 + player_craft->display_focus != trs_before; }},
        {106, 1, [] { mouse_x = 400, mouse_y = 100, mouse_buttons = 0; }, [] { return (mouse_buttons & 1) != 0; }},
        {107, 1, nothing, [] { return new_message("SYS_GAMEPAD_ROLL_CHANGE") || new_message("SYS_GAMEPAD_YAW_CHANGE"); }},
    };
    // Every default row of the flight table (the configuration the session
    // opened) gets checked through its code.
    std::vector<std::pair<int, const command_row*>> rows;  // (command, check)
    const auto gather = [&] {
        for (const ConfigBinding& b : g_config.Bindings()) {
            if (b.section == "FP" || b.command == 96 || b.command == 97 || b.command == 112 || b.command == 113) continue;
            const int base = b.command >= 112 ? b.command - 16 : b.command;
            for (const command_row& r : table)
                if (r.code == base) rows.emplace_back(b.command, &r);
        }
    };
    size_t row = 0;
    int phase = 0, acts = 0;
    SDL_Scancode test_key = SDL_SCANCODE_F12;
    std::vector<std::string> wrong;
    demo_flight().fly("CARRIER", [&](int call) {
        if (call < kSettle) return true;
        if (call == kSettle) gather();
        if (rows.size() != 30u) return false;
        const command_row& check = *rows[row].second;
        if (phase > 0) {
            if (check.acted()) ++acts;
        }
        if (phase == 5) {
            if (acts != check.acts)
                wrong.push_back(std::to_string(rows[row].first) + " acted " + std::to_string(acts) + " times");
            demo_flight::key(test_key, false);
            key_state.debug_key_skip = false;
            phase = 0;
            acts = 0;
            if (++row == rows.size()) return false;
            return true;
        }
        if (phase == 0) {
            // Each command in turn on the same free key.
            test_key = check.code == 105 ? SDL_SCANCODE_T : SDL_SCANCODE_F12;
            g_config.ParseBinding(rows[row].first, test_key == SDL_SCANCODE_T ? "T" : "F12");
            player_craft->arm_weapons(false);
            flight_modes.pad_roll_mode = false;
            key_state.pad_stick_views = false;
        }
        messages_before = static_cast<int>(demo_flight::messages().size());
        rows[row].second->reset();
        if (phase == 0) demo_flight::key(test_key, true);
        else if (phase == 3) demo_flight::key(test_key, false);
        ++phase;
        return call < 2000;
    });
    ASSERT_EQ(rows.size(), 30u) << "the joystick's 10 rows and the two pads' 10 each";
    EXPECT_EQ(row, rows.size());
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}

// The number row sets the throttle's preset speed; RETURN raises the gun's
// request within the frame; K picks the nearest enemy.
TEST(KeyCommandsWiring, ThrottleFireAndTargetKeysChangeTheCraftWithinAFrame) {
    int32_t speed = -1, top = 0;
    bool fired = false, targeted = false;
    demo_flight().fly("CARRIER", [&](int call) {
        player_ship& c = *player_craft;
        switch (call - kSettle) {
            case 0:
                c.target = nullptr;
                demo_flight::tap(SDL_SCANCODE_9);
                demo_flight::tap(SDL_SCANCODE_RETURN);
                demo_flight::tap(SDL_SCANCODE_K);
                break;
            case 1:
                speed = c.requested_speed;
                top = c.class_record->top_speed;
                fired = gun_fire_request != 0;
                targeted = c.target != nullptr;
                return false;
            default: break;
        }
        return true;
    });
    EXPECT_GT(top, 0);
    EXPECT_EQ(speed, top) << "key 9 is 100 percent";
    EXPECT_TRUE(fired);
    EXPECT_TRUE(targeted);
}

// Keys of the orders prompt that fly the craft in plain flight, each held
// for four frames as a person presses it: once while the prompt (Esc, with a
// target) waits for an order, which the key cancels, and once in plain
// flight. What each press did to the craft: the widest input of its axis, or
// for a digit how far it moved the requested speed.
struct prompt_key_case {
    const char* name;
    SDL_Scancode key;
    int (*effect)(const player_ship& craft, int32_t speed_before);
};

int roll_of(const player_ship& c, int32_t) { return std::abs(static_cast<int>(c.roll_input)); }
int yaw_of(const player_ship& c, int32_t) { return std::abs(static_cast<int>(c.yaw_input)); }
int pitch_of(const player_ship& c, int32_t) { return std::abs(static_cast<int>(c.pitch_input)); }
int speed_change_of(const player_ship& c, int32_t before) { return std::abs(c.requested_speed - before); }

TEST(KeyCommandsWiring, AKeyThatClosesTheOrdersPromptDoesNotAlsoFlyTheCraft) {
    // The digit goes last: its plain press leaves the craft at another speed.
    const prompt_key_case cases[] = {{"A (roll)", SDL_SCANCODE_A, roll_of},
                                     {"Q (yaw)", SDL_SCANCODE_Q, yaw_of},
                                     {"Up arrow (pitch)", SDL_SCANCODE_UP, pitch_of},
                                     {"5 (throttle)", SDL_SCANCODE_5, speed_change_of}};
    constexpr int kCases = sizeof cases / sizeof cases[0];
    int prompt_effect[kCases] = {}, plain_effect[kCases] = {}, state_after[kCases] = {-1, -1, -1, -1};
    int moving_at = 0, index = 0, opened_at = 0, prompt_at = 0;
    int32_t speed_before = 0;
    demo_flight().fly("FIGHTER", [&](int call) {
        const int t = call - kSettle;
        const player_ship& c = *player_craft;
        if (t == 0) demo_flight::tap(SDL_SCANCODE_9);  // off the hover, where A and D strafe
        if (t < 1 || (moving_at == 0 && c.vtol_mode != 0)) return call < kLimit;
        if (moving_at == 0) {
            moving_at = call;
            demo_flight::tap(SDL_SCANCODE_K);  // the nearest enemy
            return true;
        }
        const prompt_key_case& k = cases[index];
        if (opened_at == 0) {
            // The last press's inputs die away before the prompt opens again.
            if (call < moving_at + 2 || roll_of(c, 0) || yaw_of(c, 0) || pitch_of(c, 0)) return call < kLimit;
            opened_at = call;
            demo_flight::tap(SDL_SCANCODE_ESCAPE);
        }
        // An enemy cannot be ordered: the prompt's own keys cycle to one that can.
        if (prompt_at == 0 && text_entry_state == 13 && call % 3 == 0) demo_flight::tap(SDL_SCANCODE_PERIOD);
        if (prompt_at == 0 && text_entry_state == 12) {
            prompt_at = call;
            speed_before = c.requested_speed;
            demo_flight::key(k.key, true);
        }
        if (prompt_at == 0) return call < opened_at + 200;
        const int since = call - prompt_at;
        if (since == 4) demo_flight::key(k.key, false);
        if (since > 0 && since <= 8) prompt_effect[index] = std::max(prompt_effect[index], k.effect(c, speed_before));
        if (since == 8) state_after[index] = text_entry_state;
        if (since == 12) {
            speed_before = c.requested_speed;
            demo_flight::key(k.key, true);
        }
        if (since == 16) demo_flight::key(k.key, false);
        if (since > 12) plain_effect[index] = std::max(plain_effect[index], k.effect(c, speed_before));
        if (since < 20) return true;
        opened_at = prompt_at = 0;
        return ++index < kCases;
    });
    ASSERT_GT(moving_at, 0) << "the fighter left the hover";
    ASSERT_EQ(index, kCases) << "Esc opened the orders prompt for a target each time";
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(state_after[i], 0) << "the key closed the prompt";
        EXPECT_EQ(prompt_effect[i], 0) << "the key that closed the prompt flew the craft while still down";
        EXPECT_GT(plain_effect[i], 0) << "the key held in plain flight flies the craft";
    }
}

// The quit question (Alt+Q) waiting for its answer while a flight key of
// the table above is held for four frames, as a person presses it: the
// question keeps the key from the commands but does not read it, so the
// craft flies. Then N answers it: the question is gone, and N neither pages
// the NID display as it does in flight nor reads as down while still held.
TEST(KeyCommandsWiring, AFlightKeyHeldWhileAQuestionWaitsFliesAndTheNThatAnswersItDoesNot) {
    const prompt_key_case cases[] = {{"A (roll)", SDL_SCANCODE_A, roll_of},
                                     {"Q (yaw)", SDL_SCANCODE_Q, yaw_of},
                                     {"Up arrow (pitch)", SDL_SCANCODE_UP, pitch_of}};
    constexpr int kCases = sizeof cases / sizeof cases[0];
    struct nid_view {
        int on, focus, page, last;
        bool operator==(const nid_view&) const = default;
    };
    auto nid_of = [](const player_ship& c) {
        return nid_view{c.nid_on, c.display_focus, c.nid_page, c.last_display};
    };
    int held_effect[kCases] = {}, question_after_key[kCases] = {}, question_after_n[kCases] = {-1, -1, -1};
    bool n_read_down[kCases] = {}, n_paged[kCases] = {};
    int moving_at = 0, index = 0, asked_at = 0, waiting_at = 0;
    nid_view nid_before{};
    demo_flight().fly("FIGHTER", [&](int call) {
        const int t = call - kSettle;
        const player_ship& c = *player_craft;
        if (t == 0) demo_flight::tap(SDL_SCANCODE_9);  // off the hover, where A and D strafe
        if (t < 1 || (moving_at == 0 && c.vtol_mode != 0)) return call < kLimit;
        if (moving_at == 0) moving_at = call;
        const prompt_key_case& k = cases[index];
        if (asked_at == 0) {
            // The last press's inputs die away before the question is asked again.
            if (call < moving_at + 2 || roll_of(c, 0) || yaw_of(c, 0) || pitch_of(c, 0)) return call < kLimit;
            asked_at = call;
            demo_flight::key(SDL_SCANCODE_LALT, true);
            demo_flight::tap(SDL_SCANCODE_Q);
            return true;
        }
        if (call == asked_at + 1) demo_flight::key(SDL_SCANCODE_LALT, false);
        if (waiting_at == 0 && call > asked_at + 1 && pending_question == 1) {
            waiting_at = call;
            demo_flight::key(k.key, true);
        }
        if (waiting_at == 0) return call < asked_at + 200;
        const int since = call - waiting_at;
        if (since == 4) demo_flight::key(k.key, false);
        if (since > 0 && since <= 8) held_effect[index] = std::max(held_effect[index], k.effect(c, 0));
        if (since == 8) {
            question_after_key[index] = pending_question;
            nid_before = nid_of(c);
            demo_flight::key(SDL_SCANCODE_N, true);
        }
        if (since > 8 && since <= 12) {
            n_read_down[index] = n_read_down[index] || key_down(49);
            n_paged[index] = n_paged[index] || !(nid_of(c) == nid_before);
        }
        if (since == 12) {
            question_after_n[index] = pending_question;
            demo_flight::key(SDL_SCANCODE_N, false);
        }
        if (since < 14) return true;
        asked_at = waiting_at = 0;
        moving_at = call;
        return ++index < kCases;
    });
    ASSERT_GT(moving_at, 0) << "the fighter left the hover";
    ASSERT_EQ(index, kCases) << "Alt+Q asked the quit question each time";
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GT(held_effect[i], 0) << "the key held while the question waits flies the craft";
        EXPECT_EQ(question_after_key[i], 1) << "the flight key left the question waiting";
        EXPECT_EQ(question_after_n[i], 0) << "N answered the question";
        EXPECT_FALSE(n_paged[i]) << "the N that answered also paged the NID display";
        EXPECT_FALSE(n_read_down[i]) << "the N that answered reads as down while still held";
    }
}

TEST(KeyCommandsWiring, AnUnboundKeyChangesNothing) {
    dynamic* target = nullptr;
    int32_t speed = 0;
    size_t said = 0;
    demo_flight().fly("CARRIER", [&](int call) {
        if (call == kSettle) {
            target = player_craft->target;
            speed = player_craft->requested_speed;
            said = demo_flight::messages().size();
            demo_flight::key(SDL_SCANCODE_LCTRL, true);
            demo_flight::tap(SDL_SCANCODE_B);
        } else if (call == kSettle + 1) {
            demo_flight::key(SDL_SCANCODE_LCTRL, false);
            EXPECT_EQ(player_craft->target, target);
            EXPECT_EQ(player_craft->requested_speed, speed);
            EXPECT_EQ(demo_flight::messages().size(), said);
            EXPECT_EQ(text_entry_state, 0);
            EXPECT_EQ(gun_fire_request, 0);
            return false;
        }
        return true;
    });
}

// The carrier's systems through their keys, as the demo tree fits it: Ctrl
// reaches the key queue as a code of its own, so a Ctrl key acts in the
// frame after Ctrl. Its engine stops and starts; it has no tractor beam,
// so C does nothing; and the jump drive refuses without a target with its
// crew's words.
TEST(KeyCommandsWiring, CraftSystemKeysSwitchTheirSystemsOrRefuseWithTheirMessages) {
    std::vector<int> engine;
    bool no_tractor = false;
    dynamic* other = nullptr;
    demo_flight().fly("CARRIER", [&](int call) {
        player_ship& c = *player_craft;
        switch (call - kSettle) {
            case 0:
                engine.push_back(c.engine_on);
                demo_flight::key(SDL_SCANCODE_LCTRL, true);
                break;
            case 1: demo_flight::tap(SDL_SCANCODE_E); break;
            case 3:
                engine.push_back(c.engine_on);
                demo_flight::tap(SDL_SCANCODE_E);
                break;
            case 5:
                engine.push_back(c.engine_on);
                demo_flight::key(SDL_SCANCODE_LCTRL, false);
                for (dynamic* d = c.region->objects; d; d = d->next_dynamic())
                    if (d != &c && keys::is_full(d)) other = d;
                c.target = other;
                messages_before = static_cast<int>(demo_flight::messages().size());
                demo_flight::tap(SDL_SCANCODE_C);
                break;
            case 6:
                no_tractor = !any_new_message() && c.tow_partner == nullptr;
                c.target = nullptr;
                break;
            case 9:
                messages_before = static_cast<int>(demo_flight::messages().size());
                demo_flight::key(SDL_SCANCODE_LSHIFT, true);
                demo_flight::tap(SDL_SCANCODE_9);
                break;
            case 10:
                if (c.is_carrier)
                    EXPECT_TRUE(new_message("KVV81IFO") || new_message("KVV81FFO")) << said_since();
                else
                    EXPECT_TRUE(new_message("MAINLOOP_CANNOT_JUMP")) << said_since();
                EXPECT_EQ(c.hyperspace, nullptr);
                demo_flight::key(SDL_SCANCODE_LSHIFT, false);
                return false;
            default: break;
        }
        return true;
    });
    ASSERT_EQ(engine.size(), 3u);
    EXPECT_EQ(engine[0], 1);
    EXPECT_EQ(engine[1], 0) << "Ctrl+E stopped the engine";
    EXPECT_EQ(engine[2], 1) << "and started it again";
    EXPECT_TRUE(no_tractor) << "no beam, no tow and no word";
}

}  // namespace
