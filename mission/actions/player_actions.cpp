// The player, the crew and the campaign: messages, career, rank, race and
// caste, craft and start, items, fleet command, system damage and visitors.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/on_foot/on_foot_seams.h"
#include "ai/waypoints/visitors.h"
#include "mission/actions/action_common.h"
#include "mission/actions/player_scripts.h"
#include "mission/mission_file.h"
#include "mission/script_run.h"
#include "mission/seams.h"
#include "player/bay_records.h"
#include "player/career/award_names.h"
#include "player/career/new_career.h"
#include "player/career_lookups.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/crew_identity.h"
#include "player/texts/crew_speech.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/session/launch_placement.h"

using namespace script_actions;

// Applies script actions to the player's record, the crew's messages, kits and systems, and the
// visitors aboard. script_player_action is the entry; opcodes listed in needs_local_player pass to
// local_player_action only when a player and its state exist, and are otherwise accepted without
// effect. The remaining actions make their own checks. Most handlers write g_player_state, while
// race, caste and start cell also live in globals that must agree with it. The gear variant set by
// a career action stays in force and is used again by a later craft action.
int32_t script_gear_variant = -1;
const char* script_speaker_name = "";

namespace {

// Stands in for the speaker when neither the operand nor the portrait gives a crew number.
constexpr int kSpeakerOutsideRoster = -40;
constexpr int kMessageDelayMs = 1000;
constexpr int kMessageColour = 15;
constexpr int kPortraitString = 1;
constexpr int kCareers = 10;

struct career_row {
    const char* body;
    const char* gear;
};
// The row position is the career number stored in the player's record, so rows must not be
// reordered.
constexpr career_row kCareerTable[kCareers] = {
    {"officer_mcmdr.3d", "COMMANDER"},
    {"pilot_psp.3d", "PLANETARY SUPPORT PILOT"},
    {"pilot_efp.3d", "ELITE FORCE PILOT"},
    {"marine_infantry.3d", "MOBILE INFANTRY MARINE"},
    {"marine_eforce.3d", "ELITE FORCE MARINE"},
    {"marine_aforce.3d", "ASSAULT FORCE MARINE"},
    {"marine_rforce.3d", "RECON FORCE MARINE"},
    {"marine_ecorps.3d", "ENGINEERING CORPS MARINE"},
    {"marine_mcorps.3d", "MEDICAL CORPS MARINE"},
    {"marine_sforce.3d", "SPACE FORCE MARINE"},
};

// The array size is deduced, so this works on the record's fixed char fields but not on pointers.
// Long text is cut and still terminated, and null becomes an empty string.
template <size_t N>
void copy_text(char (&to)[N], const char* from) {
    std::snprintf(to, N, "%s", from ? from : "");
}

bool player_here() { return local_player && g_player_state; }

// A speaker operand of 0 means "find out": the object's portrait string is matched against the
// crew, and if that too gives 0 the outside speaker is used.
void say(dynamic* self, const uint8_t* p) {
    script_speaker_name = script_label(self);
    int speaker = s8(p + 1);
    if (speaker == 0 && self) {
        const uint8_t* portrait = self->mission_buffers[kPortraitString];
        speaker = portrait ? crew_index_by_portrait(reinterpret_cast<const char*>(portrait)) : 0;
    }
    if (speaker == 0) speaker = kSpeakerOutsideRoster;
    const char* text = mission_text(s16(p + 2));
    const char* voice = mission_text(s16(p + 4));
    // The list ends with a null entry. A missing or empty voice name falls back to the menu sound.
    const char* voices[2] = {voice && *voice ? voice : "MENU_SELECT.WAV", nullptr};
    debug_log_printf("broadcast %d,%s,%s\n", speaker, text, voice);
    crew_message_post(speaker, text, voices, kMessageDelayMs, kMessageColour, 0);
}

void add_medal(const uint8_t* p) {
    player_state& ps = *g_player_state;
    const int award = p[1];
    if (ps.status == 1 || ps.status == 5) return;
    // Awards 0 and 2 are given only to career 0, the commander's row of the table.
    if ((award == 0 || award == 2) && ps.career != 0) return;
    // The operand repeats the award, but the crew message below is posted once, whatever the
    // count.
    for (int i = 0; i < p[2]; ++i) ps.add_award(award);
    char text[256];
    const char* name = award_name(award);
    std::snprintf(text, sizeof text, msgtree_lookup("SCRIPT_AWARD"), name ? name : "");
    crew_message_post(0, text, nullptr, kMessageDelayMs, kMessageColour, 0);
}

// A negative variant, the starting value, means no gear is applied; a career outside the table is
// ignored as well.
void apply_gear(int career) {
    if (script_gear_variant >= 0 && career >= 0 && career < kCareers)
        g_player_state->apply_fp_gear(kCareerTable[career].gear, script_gear_variant);
}

// Stores the career and resets the craft fields, then fills in body and face before the player is
// created again. A number outside the table is still stored and flagged, but model, rebuild and
// gear are left out.
void change_career(int career, bool female) {
    player_state& ps = *g_player_state;
    ps.career = static_cast<int16_t>(career);
    ps.career_changed = 1;
    copy_text(ps.AssetModel, "NONE");
    copy_text(ps.AssetClass, "NONE");
    if (career >= 0 && career < kCareers) {
        // Only career 0 has a separate female body; the other careers ignore the flag.
        copy_text(ps.SelfModel, career == 0 && female ? "officer_fcmdr.3d" : kCareerTable[career].body);
        if (career == 0) {
            ps.sex = female ? 1 : 0;
            // A female commander whose race title is "Terran" gets "officer_fcmdr_terran.tga" once
            // the loop below has lowered the case.
            std::string face = "officer_" + std::string(female ? "f" : "m") + "cmdr_" + ps.race_title() + ".tga";
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (char& c : face) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            copy_text(ps.face_texture, face.c_str());
        }
        player_create();
        seam_fp_profile_gear(career);
    }
    apply_gear(g_player_state->career);
}

void set_craft(const uint8_t* p) {
    // The operand counts from one: 5 asks for class number 4.
    const int c = class_pick_concrete(s16(p + 1) - 1);
    player_state& ps = *g_player_state;
    if (c >= 0 && c < objdefs_count && objdef_names) copy_text(ps.AssetModel, objdef_names[c].model_file);
    if (const class_info* info = class_by_index(c)) copy_text(ps.AssetClass, info->name);
    // The career is saved and written back around player_create, so a change of craft keeps it
    // whatever that call leaves in the record.
    const int16_t career = ps.career;
    player_create();
    g_player_state->career = career;
    g_player_state->career_changed = 1;
    seam_fp_profile_gear(career);
    apply_gear(career);
}

// Builds the name prefix from the race and caste globals, so callers must update those first. The
// side is applied to a craft only if one exists.
void side_refresh() {
    player_state& ps = *g_player_state;
    seam_asset_prefix_name(ps.AssetName, sizeof ps.AssetName, player_caste, player_race);
    if (player_craft) apply_player_side();
}

void set_caste(const uint8_t* p) {
    const int c = caste_pick(p[1]);
    if (!side_in_range(0, c, "set_caste")) return;
    player_caste = static_cast<uint8_t>(c);
    // The global holds the caste code, the record an index derived from it. A code without an
    // index leaves the record's caste and its changed flag untouched.
    if (const int index = caste_index_of_code(c); index >= 0) {
        g_player_state->caste = static_cast<int16_t>(index);
        g_player_state->caste_changed = 1;
    }
    side_refresh();
}

// Replaces the whole start: region, cell, scene and position. An index outside the region table
// clears the start region.
void set_region(const uint8_t* p) {
    player_state& ps = *g_player_state;
    const region* r = region_at(s16(p + 1));
    copy_text(ps.StartRegion, r ? region_name(r) : "");
    // The grid cell and scene to start in; no base or dock overrides them.
    copy_text(ps.PrimaryLaunchBase, "");
    copy_text(ps.DockLocation, "");
    copy_text(ps.PrimaryLaunchZone, mission_text(s16(p + 3)));
    copy_text(ps.PrimaryLaunchScene, mission_text(s16(p + 5)));
    mzone_start_x = script_f32(p + 7);
    mzone_start_y = script_f32(p + 11);
    mzone_start_altitude = s32(p + 15);
    mzone_start_heading = s16(p + 19);
}

// Sets the kit counts of crew member 0, overwriting rather than adding. Each entry takes four
// bytes, the count before the item: entry 2 has its count at offset 11 and its item at 13.
void set_item(const uint8_t* p) {
    PERSON_CLASS* commander = g_player_state ? g_player_state->crew_member(0) : nullptr;
    if (!commander) return;
    const int16_t n = s16(p + 1);
    for (int i = 0; i < n; ++i) {
        const int16_t count = s16(p + 3 + 4 * i);
        const int16_t item = s16(p + 5 + 4 * i);
        // A bad item is skipped and the entries after it still apply.
        if (item < 0 || item >= kKitRows) {
            debug_log_printf("set_item: item %d out of range\n", item);
            continue;
        }
        commander->kit[item] = count;
    }
}

template <size_t N>
system_record* system_of(system_record (&systems)[N], int system) {
    return system >= 0 && system < static_cast<int>(N) ? &systems[system] : nullptr;
}

// One craft number covers four groups: 0 is the player's own craft, 1 to 16 index fc, 17 to 32 sc
// and 33 to 48 oc. Number 20 therefore means sc[3]. Anything else finds no record and does
// nothing.
void damage_system(const uint8_t* p) {
    player_state& ps = *g_player_state;
    const int craft = s8(p + 1), system = s8(p + 2);
    system_record* record = nullptr;
    if (craft == 0) record = system_of(ps.systems, system);
    else if (craft >= 1 && craft <= 16) record = system_of(ps.fc[craft - 1].systems, system);
    else if (craft >= 17 && craft <= 32) record = system_of(ps.sc[craft - 17].systems, system);
    else if (craft >= 33 && craft <= 48) record = system_of(ps.oc[craft - 33].systems, system);
    if (!record) return;
    // Damage is limited to what is left: an operand of 50 against an integrity of 30 takes 30.
    const int amount = std::min<int>(s8(p + 3), record->integrity);
    if (amount == 0) return;
    // The open-ended last branch relies on the null check above, which has already ruled out
    // numbers beyond 48.
    if (craft == 0) ps.damage_system(system, amount);
    else if (craft <= 16) ps.damage_fc_system(craft - 1, system, amount);
    else if (craft <= 32) ps.damage_sc_system(craft - 17, system, amount);
    else ps.damage_oc_system(craft - 33, system, amount);
}

// Opcodes 115 to 117 remove and 118 to 120 add, each trio running through kinds 2, 1 and 0.
void visitor_action(dynamic* self, const uint8_t* p) {
    const int16_t id = s16(p + 1);
    bool done = false;
    switch (p[0]) {
        case 115: done = visitor_remove(2, id, -1) != 0; break;
        case 116: done = visitor_remove(1, id, -1) != 0; break;
        case 117: done = visitor_remove(0, id, -1) != 0; break;
        case 118: {
            const dynamic& carrier = player_ships[kSlotCarrier];
            // Kind 2 can be added only while self is in the same region as the carrier.
            done = self && carrier.region && self->region == carrier.region && visitor_add(2, id, s16(p + 3), nullptr);
            break;
        }
        case 119: done = visitor_add(1, id, s16(p + 3), nullptr) != 0; break;
        case 120: done = visitor_add(0, id, s16(p + 3), mission_text(s16(p + 5))) != 0; break;
        default: return;
    }
    // Failure is reported through this flag, so a script can place the record that depends on the
    // visitor right after this one.
    if (!done) script_skip_next_record = true;
}

// Actions that do nothing without a local player.
bool local_player_action(const uint8_t* p) {
    player_state& ps = *g_player_state;
    switch (p[0]) {
        // Only the low 16 bits count: 65537 adds 1.
        case 67: ps.add_violations(static_cast<int16_t>(s32(p + 1) & 0xffff)); return true;
        // Wide arithmetic: a script's extreme value wraps instead of overflowing.
        case 129: ps.add_violations(static_cast<int16_t>(-int64_t(s32(p + 1)))); return true;
        case 68: ps.career_points = static_cast<int32_t>(int64_t(ps.career_points) + s32(p + 1)); return true;
        case 69: ps.career_points = static_cast<int32_t>(int64_t(ps.career_points) - s32(p + 1)); return true;
        case 70:
            // Switches between 0 and 1 only; a player in any other status keeps it.
            if (s8(p + 1) && ps.status == 0) ps.status = 1;
            else if (!s8(p + 1) && ps.status == 1) ps.status = 0;
            return true;
        case 111: add_medal(p); return true;
        case 109: case 110:
            // The variant must be stored before change_career, which applies the gear as its last
            // step.
            script_gear_variant = s16(p + 2);
            change_career(p[1], p[0] == 110);
            return true;
        case 132:
            ps.rank = p[1];
            ps.rank_changed = 1;
            return true;
        case 133: {
            const int race = race_pick(p[1]);
            // The 0 is a caste that always passes, so only the race is tested. A refused race
            // still counts as a handled opcode.
            if (!side_in_range(race, 0, "set_race")) return true;
            player_race = static_cast<uint8_t>(race);
            ps.race = static_cast<int16_t>(race);
            ps.race_changed = 1;
            side_refresh();
            return true;
        }
        case 134: set_caste(p); return true;
        case 135: set_craft(p); return true;
        case 136: set_region(p); return true;
        case 141: copy_text(ps.name, mission_text(s16(p + 1))); return true;
        case 142: copy_text(ps.AssetName, mission_text(s16(p + 1))); return true;
        case 145: fleet_cc_enabled = s8(p + 1) != 0; return true;
        case 123: damage_system(p); return true;
        default: return false;
    }
}

// This list must match the cases of local_player_action. An opcode added only there would never
// reach it, and script_player_action would answer false.
bool needs_local_player(uint8_t op) {
    switch (op) {
        case 67: case 129: case 68: case 69: case 70: case 111: case 109: case 110: case 132: case 133: case 134:
        case 135: case 136: case 141: case 142: case 145: case 123:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool script_player_action(dynamic* self, const uint8_t* p) {
    const uint8_t op = p[0];
    if (needs_local_player(op)) {
        if (player_here()) local_player_action(p);
        return true;
    }
    switch (op) {
        case 58: case 59: say(self, p); return true;
        case 137: set_item(p); return true;
        case 121:
            if (g_player_state) {
                // The mission is stored before the loadout view is rebuilt. This needs only the
                // player state, not a local player.
                fc_record_set_mission(g_player_state->fc[0], s8(p + 1));
                seam_loadout_view_build(player_craft);
            }
            return true;
        case 115: case 116: case 117: case 118: case 119: case 120: visitor_action(self, p); return true;
        default: return false;
    }
}
