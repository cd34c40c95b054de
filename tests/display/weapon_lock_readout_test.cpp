/*
 * Checks the weapon and seeker read-out at two levels: the plain data built from the player's
 * craft, and the texts drawn from it on a recording device. Both share one fixture, whose fly()
 * writes a craft's armed bit, selected slot and lock state straight into the global ship records,
 * so a test sets loadout and target, calls fly(), then builds or draws. The drawing fixture adds a
 * device and the blink flag on top of that state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display/targeting/weapon_lock_readout.h"
#include "display/targeting/weapon_selection.h"
#include "display/hud/hud_conventions.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "shell/palette.h"
#include "shell/redraw.h"
#include "tests/display/targeting_fixture.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

namespace {

using namespace targeting_test;

class WeaponLockReadout : public TargetingFixture {
protected:
    void SetUp() override {
        TargetingFixture::SetUp();
        // Bit 0x20 is what makes the read-out carry a mode word; a test below clears it and
        // expects a null mode.
        instruments_.flags = 0x20;
        display_seams().weapon_name = [](int item) { return item == 500 ? "Lance" : "?"; };
        display_seams().item_class_index = [](int) { return int(kSpaceWeapon); };
        display_seams().loadout_empty = [](const player_ship*) { return fakes->loadout.empty(); };
    }
    // The ship slots outlive the fixture while instruments_ does not, so every slot passed to
    // fly() must be listed here; a new craft slot in a test needs adding, or its class_record is
    // left dangling.
    void TearDown() override {
        for (int slot : {0, 2, 35}) player_ships[slot].class_record = nullptr;
        TargetingFixture::TearDown();
    }
    // The craft flying, armed or not, with weapon slot `slot` selected (-1 none).
    void fly(int craft_slot, bool armed, int slot, int lock) {
        player_craft = &player_ships[craft_slot];
        player_craft->class_record = &instruments_;
        player_craft->mode_bits = armed ? 0x80 : 0;
        player_craft->launch_records[0] = static_cast<uint8_t>(slot);
        player_craft->launch_records[1] = static_cast<uint8_t>(lock);
    }
    dynamic_class instruments_;
};

TEST_F(WeaponLockReadout, ShowsTheWeaponTheSeekerAndTheModeWord) {
    fakes_.loadout = {{0, 500}, {1, 500}, {4, 500}};
    dynamic& ship = add(kCraft, vec3d(1000, 0, 0));
    carrier().target = &ship;
    struct Case {
        const char* what;
        int craft_slot;
        bool armed;
        int slot, lock;
        const char* weapon;
        bool engages;
        const char* lock_key;
        bool blinks;
        const char* mode;
    };
    // Lock states 0 to 3 map to scan, track, lock and jam. The first row keeps lock state 2 yet
    // expects no key, since being disarmed silences everything but the mode word. In the last row
    // slots 0, 1 and 4 all hold item 500, which gives "Lance X 3".
    const Case cases[] = {
        {"disarmed: the mode word only", 0, false, 0, 2, "", false, nullptr, false, "NAV"},
        {"the carrier scanning at a ship in space", 0, true, 0, 0, "Lance", true, "HUD_ML_SCAN", false, "TAC"},
        {"locked: the lock word blinks", 0, true, 0, 2, "Lance", true, "HUD_ML_LOCK", true, "TAC"},
        {"jammed: steady", 0, true, 0, 3, "Lance", true, "HUD_ML_JAM", false, "TAC"},
        {"a fighter names no weapon", 2, true, 1, 1, "", false, "HUD_ML_TRACK", false, "TAC"},
        {"a ground vehicle counts its slots of the type", 35, true, 4, 0, "Lance X 3", false, "HUD_ML_SCAN", false,
         "TAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fly(c.craft_slot, c.armed, c.slot, c.lock);
        const weapon_lock_readout r = weapon_lock_readout_build();
        EXPECT_EQ(r.weapon, c.weapon);
        // With no weapon named, weapon_engages carries no meaning, so those rows leave it
        // unchecked.
        if (!r.weapon.empty()) {
            EXPECT_EQ(r.weapon_engages, c.engages);
        }
        EXPECT_STREQ(r.lock_key, c.lock_key);
        EXPECT_EQ(r.lock_blinks, c.blinks);
        EXPECT_STREQ(r.mode, c.mode);
        EXPECT_FALSE(r.no_weapons);
    }
}

TEST_F(WeaponLockReadout, WarnsWhenNothingIsSelectedOrLoadedAndBlinksAWeaponThatCannotReachTheTarget) {
    fakes_.loadout = {{0, 500}};
    fly(0, true, -1, 0);
    EXPECT_FALSE(weapon_lock_readout_build().no_weapons) << "loaded, just not selected";
    fakes_.loadout.clear();
    EXPECT_TRUE(weapon_lock_readout_build().no_weapons);

    fakes_.loadout = {{0, 500}};
    // The seam classes each item as a space weapon, so moving the region to a surface and the
    // target to a ground craft is enough to make slot 0 unable to engage.
    region_.surface = 1;
    dynamic& tank = add(kGroundCraft, vec3d(1000, 0, 0));
    carrier().target = &tank;
    fly(0, true, 0, 0);
    EXPECT_FALSE(weapon_lock_readout_build().weapon_engages) << "a space weapon against a surface target";

    instruments_.flags = 0;
    EXPECT_EQ(weapon_lock_readout_build().mode, nullptr) << "no flight instruments, no mode word";
}

}  // namespace

namespace {

using namespace targeting_test;

// The read-out as the HUD draws it, on a recording device.
class MissileLockDrawing : public WeaponLockReadout {
protected:
    void SetUp() override {
        WeaponLockReadout::SetUp();
        g_gfx = &gfx;
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
        palette_load(false);
    }
    void TearDown() override {
        hud_blink = 0;
        g2d_shutdown();
        g_gfx = nullptr;
        WeaponLockReadout::TearDown();
    }
    // The texts drawn by one call with the layouts' arguments, the fast blink on or off.
    std::vector<RecordedText> draw(bool blink_on) {
        // Recordings add up in gfx, so the old ones go first; the result is a copy, which lets a
        // test hold the blink-on and blink-off texts side by side.
        gfx.texts.clear();
        hud_blink = blink_on ? 1 : 0;
        hud_missile_lock(300, 315, 0, 330, 0, 322);
        g_gfx->FlushText();
        return gfx.texts;
    }
    // The text itself, drawn after its shadow.
    static const RecordedText* find(const std::vector<RecordedText>& texts, const std::string& text) {
        // The last match wins, which passes over the shadow. The pointer leads into the caller's
        // vector and is good only while that lives, so a temporary from draw() may be compared
        // with null but not kept.
        const RecordedText* found = nullptr;
        for (const RecordedText& t : texts)
            if (t.text == text) found = &t;
        return found;
    }
    RecordingGfx gfx;
};

}  // namespace

TEST_F(MissileLockDrawing, TheLockWordBlinksRedAndTheModeWordStandsAboveTheSeekerLine) {
    fakes_.loadout = {{0, 500}};
    carrier().target = &add(kCraft, vec3d(1000, 0, 0));
    fly(0, true, 0, 2);  // locked
    const std::vector<RecordedText> on = draw(true), off = draw(false);
    const RecordedText* lock = find(on, "HUD_ML_LOCK");
    const RecordedText* mode = find(on, "TAC");
    const RecordedText* weapon = find(on, "Lance");
    ASSERT_TRUE(lock && mode && weapon);
    EXPECT_EQ(lock->x, 300);  // screen pixels, right-aligned by the caller's column
    EXPECT_EQ(lock->y, hud_sy(315));
    // 285 is 30 rows above the 315 passed for the seeker line.
    EXPECT_EQ(mode->y, hud_sy(285));
    EXPECT_EQ(weapon->x, hud_sx(0));
    EXPECT_EQ(weapon->y, hud_sy(322));
    EXPECT_EQ(lock->colour & 0xffffffu, 0xfc0000u);  // bright red, not the HUD colour
    EXPECT_NE(mode->colour & 0xffffffu, 0xfc0000u);
    EXPECT_EQ(find(off, "HUD_ML_LOCK"), nullptr);
    EXPECT_NE(find(off, "TAC"), nullptr);
    EXPECT_NE(find(off, "Lance"), nullptr);  // it can engage: steady

    // Jammed: steady; nothing selected or loaded: the warning instead of a weapon.
    fly(0, true, 0, 3);
    EXPECT_NE(find(draw(false), "HUD_ML_JAM"), nullptr);
    fakes_.loadout.clear();
    fly(0, true, -1, 0);
    const std::vector<RecordedText> empty = draw(false);
    const RecordedText* warning = find(empty, "HUD_NO_WEAPONS");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->y, hud_sy(330));
    // Disarmed: the mode word alone.
    fly(0, false, 0, 2);
    const std::vector<RecordedText> nav = draw(true);
    // An empty recording would let the loop below pass without checking a text.
    ASSERT_FALSE(nav.empty());
    for (const RecordedText& t : nav) EXPECT_EQ(t.text, "NAV");
}
