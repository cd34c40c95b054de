// The HUD's instruments on the recording device: the player's side started,
// one craft of the slot asked for flying in a region of our own, its class
// with flight instruments, and the HUD's switches, seams and clocks put back
// after each test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/hud/instruments/flight_director.h"
#include "display/hud/instruments/hud_state.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "motion/motion_state.h"
#include "shell/game_clocks.h"
#include "shell/palette.h"
#include "shell/redraw.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace hud_test {

inline constexpr int kFighterSlot = 1, kShuttleSlot = 17;

// Derived fixtures call this SetUp before their own and this TearDown after it. A test then
// changes the craft that fly returns, draws, and reads the result through shown, shows, lines or
// has_line.
class HudFixture : public G2dLayout {
protected:
    // The order matters: the player's ships are started before fly fills one of them, and the
    // class is given its flags before the craft points at it.
    void SetUp() override {
        G2dLayout::SetUp();
        sin_table_init();
        palette_load(false);  // the HUD's palette colours as the game has them
        g2d_set_screen_size(640, 480);
        // A plain projection with x and y scales of 1, so that no earlier test's projection
        // affects the positions.
        g2d_projection = kvMatrix{};
        g2d_projection.m[0] = g2d_projection.m[5] = 1.0f;
        player_ships_start_up();
        craft_class.flags = 0x20;  // flight instruments
        craft_class.category = 1;
        fly(kFighterSlot);
        views().view_slot = 6;
        views().hud_horizon_y = 240;
        hud_viewport = {0, 0, 639, 479};
        // The blink state and a frame time of 100 ms are fixed, so anything that blinks or counts
        // time behaves the same on each run.
        blink_on = 0;
        hud_blink = 0;
        frame_ms = 100;
    }
    // These are globals that outlive the test, so each is put back by hand. The base comes last.
    void TearDown() override {
        display_seams() = DisplaySeams{};
        seams_reset();
        hud_switches_reset();
        // The ships are global but their region and class are members of this fixture. The
        // pointers are cleared so that none is left leading into a destroyed test.
        for (player_ship& s : player_ships) player_ship_reset(&s), s.region = nullptr, s.class_record = nullptr;
        player_ships_free_launch_records();
        player_craft = nullptr;
        views() = view_state{};
        hud_ground_warning = 0.0f;
        ground_alarm_ms = 0;
        gun_ready_last = 0;
        menu_view = 0;
        // Set to -1, a value different from menu_view's 0, so the two do not match at the start of
        // the next test.
        menu_view_seen = -1;
        blink_on = 0;
        hud_blink = 0;
        G2dLayout::TearDown();
    }

    // Makes the craft of this slot active, at rest at the origin and without a target, and makes
    // it the player's craft. A second call moves player_craft to the new slot but leaves the
    // earlier craft in the region. The reference lets a test adjust it further.
    player_ship& fly(int slot) {
        player_ship& p = player_ships[slot];
        p.region = &space;
        p.flags = kDynHeadSet | kDynFull;
        p.status = kStatusActive;
        p.class_record = &craft_class;
        p.flight_state = 1;
        p.arm_weapons(false);
        p.velocity = vec3d();
        p.position = vec3d();
        p.target = nullptr;
        p.hud_pitch = 0;
        // A cosine of one and a sine of zero in fixed point mean no roll.
        p.hud_roll_cos = kFixedOne;
        p.hud_roll_sin = 0;
        player_craft = &p;
        return p;
    }

    // Every text the device drew, the drop shadow one pixel down and right left out.
    std::vector<RecordedText> shown() const {
        // A shadow is recorded just before its text. If "42" at (105, 16) is followed by "42" at
        // (104, 15), the first is dropped; a text drawn without a shadow is kept.
        std::vector<RecordedText> out;
        const std::vector<RecordedText>& all = gfx.texts;
        for (size_t i = 0; i < all.size(); ++i) {
            const bool shadow = i + 1 < all.size() && all[i + 1].text == all[i].text && all[i + 1].x == all[i].x - 1 &&
                                all[i + 1].y == all[i].y - 1;
            if (!shadow) out.push_back(all[i]);
        }
        return out;
    }
    // The whole text must match, and a shadow counts as well as the text itself.
    bool shows(const std::string& text) const {
        for (const RecordedText& t : gfx.texts)
            if (t.text == text) return true;
        return false;
    }
    struct seg {
        int x1, y1, x2, y2;
    };
    // Two vertices make one line, and a last one without a partner is skipped. Adding 0.5 before
    // the cut to int turns a recorded 99.5 into pixel 100.
    std::vector<seg> lines() const {
        std::vector<seg> out;
        for (const RecordedDraw& d : gfx.draws)
            if (d.type == g2d_lines)
                for (size_t i = 0; i + 1 < d.screen.size(); i += 2)
                    out.push_back({int(d.screen[i].x + 0.5f), int(d.screen[i].y + 0.5f),
                                   int(d.screen[i + 1].x + 0.5f), int(d.screen[i + 1].y + 0.5f)});
        return out;
    }
    // Either direction counts, so a test need not know from which end the line was drawn. The ends
    // must match exactly: part of a longer line is not found.
    bool has_line(int x1, int y1, int x2, int y2) const {
        for (const seg& s : lines())
            if ((s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2) ||
                (s.x1 == x2 && s.y1 == y2 && s.x2 == x1 && s.y2 == y1))
                return true;
        return false;
    }

    // The player's ships keep the addresses of these two, which is why TearDown has to clear the
    // pointers.
    dynamic_class craft_class;
    region space;
};

}  // namespace hud_test
