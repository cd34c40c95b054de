// Page 5 of the right display: one fighter, shuttle or ground vehicle of the
// carrier at a time, with its state, charge, damage, mission and crew.
#include <cstdio>
#include <cstring>

#include "display/hud/hud_conventions.h"
#include "display/pages/crew_pages.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/clock_text.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

namespace {

// The carrier system whose integrity decides whether this page shows.
constexpr int kTactical = 12;
constexpr int kRowColour = 2;

void text(const char* t, int x, int y, int flags, int font, int colour) {
    g2d_text_pal(t, x, y, flags, font, hud_text_colours(colour), false);
}

const char* const kFighterMissions[] = {"HUD_STRIKE", "HUD_INTERCEPT", "HUD_PATROL", "HUD_SAD",
                                        "HUD_SEAD",   "HUD_ESCORT",    "HUD_CAP",    "HUD_INTERCEPT2",
                                        "HUD_SAD2",   "HUD_ESCORT2"};

// The name of the person in a crew slot, "---" for none.
const char* person_name(int crew) {
    // A negative crew number, an unset seam, a failed lookup and a null title all end in the
    // dashes, so callers can print the result directly.
    const DisplaySeams& s = display_seams();
    const char* title = nullptr;
    int duty = 0, flags = 0;
    bool gagged = false;
    if (crew < 0 || !s.crew_person || !s.crew_person(crew, &title, &duty, &flags, &gagged) || !title) return "---";
    return title;
}

int cargo_percent(const AssetClass* c, int free_capacity) {
    const int capacity = c ? c->cargo_capacity : 0;
    // The free share is rounded down, so the used share rounds up: capacity 300 with 200 free
    // gives 100 - 66 = 34. A missing class or zero capacity gives 0 and avoids the division.
    return capacity > 0 ? 100 - free_capacity * 100 / capacity : 0;
}

}  // namespace

const char* fighter_mission_key(int code) {
    // Codes 0 to 9 index the table; any other code, negative ones included, gets the default key.
    return code >= 0 && code < int(sizeof kFighterMissions / sizeof *kFighterMissions) ? kFighterMissions[code]
                                                                                        : "HUD_DEF";
}

void support_ready_time(uint32_t minute, bool blink_on, char* out, int size) {
    const char* t = format_minutes_datetime(int32_t(minute));
    // The first 11 characters, the date part, are skipped. A text no longer than that leaves the
    // output empty.
    std::snprintf(out, size_t(size), "%s", std::strlen(t) > 11 ? t + 11 : "");
    // Blanking the colon in place keeps the text's length, so the clock blinks without changing
    // its character count.
    if (blink_on)
        if (char* colon = std::strchr(out, ':')) *colon = ' ';
}

const char* oc_bay_state_text(int atv) {
    const DisplaySeams& s = display_seams();
    // The 2 is the ground vehicle kind, as in mfd_page_support. Without the seam the state is -1,
    // which falls to the available text.
    switch (s.bay_state ? s.bay_state(2, atv) : -1) {
    case 3: return page_text("HUD_DESTROYED");
    case 6: return page_text(s.bay_manned && s.bay_manned(2, atv) ? "HUD_READY" : "HUD_UNMANNED");
    case 10: {
        support_craft_facts f;
        if (s.support_craft && s.support_craft(2, atv, &f) && f.site_name) return f.site_name;
        return "";
    }
    default: return page_text("HUD_AVAILABLE");
    }
}

void mfd_page_support(int x0, int x1, int y0, int y1) {
    player_ship* craft = player_craft;
    if (!craft) return;
    const DisplaySeams& s = display_seams();
    // The bays are those of the carrier's slot, whichever craft the player flies; the cursor
    // further down belongs to the flown craft.
    const AssetClass* ac = s.asset_class ? s.asset_class(&player_ships[kSlotCarrier]) : nullptr;
    const int f = ac ? ac->GetFighterCount() : 0, sc = ac ? ac->GetShuttleCount() : 0,
              v = ac ? ac->GetVehicleCount() : 0;
    const int cx = (x0 + x1) / 2;
    if (f + sc + v == 0) {
        text(page_text("HUD_NO_SUPPORT_CRAFT"), cx, (y0 + y1) / 2, g2d_text_hcentre | g2d_text_vcentre, 1, kPalRed);
        return;
    }
    const int integrity = s.carrier_system_integrity ? s.carrier_system_integrity(kTactical) : 0;
    // This test follows the empty-carrier message, so that message shows even when the system's
    // reading fails.
    if (display_reading(integrity) < 0 || views().view_slot != 0) return;
    // The cursor is read as signed so that a step below zero is seen as negative and wraps to the
    // last craft. With 9 craft, 9 becomes 0 and -1 becomes 8.
    int8_t& i = reinterpret_cast<int8_t&>(craft->list_cursor[kMfdSupport]);
    if (i >= f + sc + v) i = 0;
    if (i < 0) i = int8_t(f + sc + v - 1);
    // One cursor runs through fighters, then shuttles, then vehicles. With 4 fighters, 2 shuttles
    // and 3 vehicles, cursor 5 is shuttle bay 1 and cursor 7 is vehicle bay 1, both counted from
    // 0.
    const int kind = i < f ? 0 : i < f + sc ? 1 : 2;
    const int bay = kind == 0 ? i : kind == 1 ? i - f : i - f - sc;
    const AssetClass* bay_class = kind == 0 ? ac->fighter_classes[size_t(bay)]
                                  : kind == 1 ? ac->shuttle_classes[size_t(bay)]
                                              : ac->vehicle_classes[size_t(bay)];
    char t[320];
    std::snprintf(t, sizeof t, "%s-%d (%s)", kind == 0 ? "FC" : kind == 1 ? "SC" : "OC", bay + 1,
                  bay_class ? bay_class->name : "");
    text(t, cx, y0 + 1, g2d_text_hcentre, 0, kPalRed);
    support_craft_facts facts;
    if (s.support_craft) s.support_craft(kind, bay, &facts);
    const int state = s.bay_state ? s.bay_state(kind, bay) : 0;
    // Stays in force for state 4 and any state the switch does not name.
    const char* key = "HUD_STOLEN";
    int colour = 95;
    switch (state) {
    case 0: key = "HUD_NOT_SCHED"; break;
    case 1: key = "HUD_OPERATIONAL"; break;
    case 2: key = "HUD_DAMAGED"; break;
    case 3: key = "HUD_DESTROYED", colour = 79; break;
    case 5: key = "HUD_SUSPENDED"; break;
    case 6: {
        const bool manned = s.bay_manned && s.bay_manned(kind, bay);
        key = manned ? "HUD_READY" : "HUD_UNMANNED", colour = manned ? 10 : 96;
        break;
    }
    case 7: key = "HUD_READYING"; break;
    case 8: key = "HUD_ENGINEERING", colour = 111; break;
    case 9: key = "HUD_OFFLINE"; break;
    case 10: key = "HUD_DEPLOYED"; break;
    default: break;
    }
    // Only these two states have a finishing time to show beside the word.
    if (state == 7 || state == 8) {
        char ready[32];
        support_ready_time(facts.ready_minute, hud_blink_off() != 0, ready, sizeof ready);
        std::snprintf(t, sizeof t, "%s %5s", page_text(key), ready);
        text(t, cx, y0 + 16, g2d_text_hcentre, 0, colour);
    } else {
        text(page_text(key), cx, y0 + 16, g2d_text_hcentre, 0, colour);
    }
    // A destroyed craft has no charge, damage or crew rows, just its name and state.
    if (state == 3) return;

    const int u = facts.integrity;
    // Integrity 90 and up, 15 to 89, and below 15 each get their own colour.
    const int damage_colour = u >= 90 ? 99 : u >= 15 ? 95 : 79;
    // Labels end two fifths of the way across and values begin 2 pixels to the right: on a page
    // from 0 to 200 the edge is 80.
    const int edge = x0 + (x1 - x0) * 8 / 20;
    int y = y0 + 38;
    // Each call moves y down a row, so the order of the calls is the order on the page.
    const auto row = [&](const char* label_key, const char* value, int value_colour) {
        text(page_text(label_key), edge, y, g2d_text_right, 0, kRowColour);
        text(value, edge + 2, y, 0, 0, value_colour);
        y += hud_sy(12);
    };
    std::snprintf(t, sizeof t, "%d%%", s.bay_charge ? s.bay_charge(kind, bay) : 0);
    row("HUD_CHARGE", t, kRowColour);
    // Damage is what integrity lacks: integrity 85 shows as 15%.
    std::snprintf(t, sizeof t, "%d%%", 100 - u);
    row("HUD_DAMAGE", t, damage_colour);
    if (kind == 0) {
        row("HUD_MISSION", page_text(fighter_mission_key(facts.mission)), kRowColour);
        row("HUD_PILOT", person_name(facts.pilot), kRowColour);
        row("HUD_COPILOT", person_name(facts.copilot), kRowColour);
        return;
    }
    if (kind == 1) {
        row("HUD_MISSION", facts.mission_text ? facts.mission_text : "", kRowColour);
        int crew[20];
        // Only the count is printed. The 20 must match the length of the array passed with it.
        std::snprintf(t, sizeof t, "%d", s.persons_aboard ? s.persons_aboard(1, bay, crew, 20) : 0);
        row("HUD_CREW", t, kRowColour);
        std::snprintf(t, sizeof t, "%d%%", cargo_percent(bay_class, facts.free_capacity));
        row("HUD_CARGO", t, kRowColour);
        // Carried vehicles and drones are numbered from 0 with a negative number for none; the
        // page shows them from 1.
        if (facts.carried_vehicle >= 0)
            std::snprintf(t, sizeof t, "%d (%s)", facts.carried_vehicle + 1, oc_bay_state_text(facts.carried_vehicle));
        else
            std::snprintf(t, sizeof t, "%s", page_text("HUD_NONE"));
        row("HUD_ATV", t, kRowColour);
        if (facts.carried_drone >= 0)
            std::snprintf(t, sizeof t, "%d (%s)", facts.carried_drone + 1, facts.drone_text ? facts.drone_text : "");
        else
            std::snprintf(t, sizeof t, "%s", page_text("HUD_NONE"));
        row("HUD_DRONE", t, kRowColour);
        return;
    }
    // A ground vehicle: its status, and where it is while a shuttle carries it.
    const char* status = facts.mission_text ? facts.mission_text : "";
    // A carrying shuttle takes precedence over the mission text. Otherwise a status that contains
    // the loaded-on text gets the available word appended, and any other is shown unchanged.
    if (facts.carrying_shuttle >= 0) {
        std::snprintf(t, sizeof t, "%s-%d", page_text("ABOARD_SC"), facts.carrying_shuttle + 1);
    } else if (std::strstr(status, page_text("HUD_LOADED_ON"))) {
        std::snprintf(t, sizeof t, "%s%s", status, page_text("HUD_AVAILABLE"));
    } else {
        std::snprintf(t, sizeof t, "%s", status);
    }
    row("HUD_MISSION", t, kRowColour);
    int crew[4];
    std::snprintf(t, sizeof t, "%d", s.persons_aboard ? s.persons_aboard(2, bay, crew, 4) : 0);
    row("HUD_CREW", t, kRowColour);
    std::snprintf(t, sizeof t, "%d%%", cargo_percent(bay_class, facts.free_capacity));
    row("HUD_CARGO", t, kRowColour);
}
