// TRADCOM's information page (the current star system, its empire and the
// place where the ship is docked) and the customs inspection that runs
// when TRADCOM opens.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tradcom/tradcom.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "player/player_state.h"
#include "player/texts/player_log.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/dock_names.h"
#include "world/tables/starchart_table.h"

namespace {

// Resolves the docking place and uses it twice: to print the facts about system, empire and place,
// and to take contraband away where the place's security is 0. Both paths go through
// tradcom_docked_row, which compares the player's dock name with the two location lists of the
// current system. tradcom_customs_inspection wraps tradcom_confiscate and adds the penalty and a
// box that waits for the player. System and empire indexes outside their tables resolve to null,
// and the page then leaves that block out.
const star_system* current_system() {
    return fe_current_system >= 0 && size_t(fe_current_system) < star_systems.size() ? &star_systems[fe_current_system]
                                                                                   : nullptr;
}

const empire_row* current_empire() {
    return fe_current_empire >= 0 && size_t(fe_current_empire) < empire_rows.size() ? &empire_rows[fe_current_empire]
                                                                                   : nullptr;
}

// The table and player fields are fixed-size and may fill their array without a terminator, so the
// length is bounded by the field size.
std::string fixed(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The match is case-sensitive. Tables with only three letters fill the fourth row with nulls,
// which the l[0] test skips before it is dereferenced.
const char* letter_key(char c, const char* const (&letters)[4][2]) {
    for (const auto& l : letters)
        if (l[0] && l[0][0] == c) return l[1];
    return "TRADCOM_UNKNOWN";
}

// Counts item types, not units: a hold with 30 units of one contraband type and 2 of another gives
// 2 findings.
int clear_cargo(int16_t* cargo) {
    int findings = 0;
    for (int t = kFirstContraband; t <= kLastContraband; ++t)
        if (cargo[t] != 0) {
            ++findings;
            cargo[t] = 0;
        }
    return findings;
}

// Blocks in its own event loop until that returns 1. It ends by clearing zones from 1, so it has
// to run before tradcom_open adds its tab zones.
void show_violation_box() {
    MenuBitmap box, button, saved;
    fe_load_bitmap("iibox.bmp", &box);
    fe_load_bitmap("srb01.bmp", &button);
    // Centres the box on the point (320, 220): a box 200 high and 300 wide starts at y 120, x 170.
    const int y = 220 - box.height / 2, x = 320 - box.width / 2;
    // Taken before the box is drawn, so that drawing it back afterwards removes the box from the
    // page.
    fe_make_target_bitmap(&saved, y, x, box.height, box.width);
    fe_draw_bitmap(&box, y, x, false);
    fe_add_bitmap_zone(&button, y + 150, x + 180, 1, 1, nullptr);
    while (fe_event_loop(0) != 1) {
    }
    fe_draw_bitmap(&saved, y, x, false);
    for (MenuBitmap* b : {&box, &button, &saved}) fe_free_bitmap(b);
    fe_clear_zones(1, true);
}

}  // namespace

// The first list is searched before the second, so a name found in both resolves to the first.
// *in_second is set to false before the early returns, so it holds a defined value even when the
// result is null.
const planet_row* tradcom_docked_row(bool exact, bool* in_second) {
    const star_system* s = current_system();
    player_state* p = g_player_state;
    if (in_second) *in_second = false;
    if (!s || !p) return nullptr;
    const std::string docked = fixed(p->DockLocation, sizeof p->DockLocation);
    auto same = [&](const planet_row* row) {
        return row && dock_name_matches(docked, row->name, exact);
    };
    for (int i = 0; i < s->planet_count(); ++i)
        if (same(s->planet(i))) return s->planet(i);
    for (int i = 0; i < s->station_count(); ++i)
        if (same(s->station(i))) {
            if (in_second) *in_second = true;
            return s->station(i);
        }
    return nullptr;
}

void tradcom_draw_location_info() {
    // Drawn once on the freshly shown page: the texts stand on it, not on boxes.
    const fe_text_back_scope no_box;
    fe_set_text_colour(kLabelGrey);
    MenuFont font;
    fe_create_font(&font);
    fe_select_font(&font);
    const star_system* s = current_system();
    const empire_row* e = current_empire();
    int y = 90;
    char text[48];
    // Captures y by reference: each call moves the next row down 20 pixels, whichever column it
    // prints in.
    auto row = [&](int x1, int x2, const char* key, const char* value) {
        fe_print_left(y, x1, msgtree_lookup(key));
        fe_print_right(y, x2, value);
        y += 20;
    };
    if (s) {
        static const char* const kTypes[4][2] = {
            {"B", "TRADCOM_BIOLOGICAL"}, {"G", "TRADCOM_GAS"}, {"M", "TRADCOM_MINERAL"}, {"W", "TRADCOM_WATER"}};
        static const char* const kWeather[4][2] = {
            {"C", "TRADCOM_CALM"}, {"M", "TRADCOM_MODERATE"}, {"V", "TRADCOM_VIOLENT"}, {nullptr, nullptr}};
        static const char* const kTemperature[4][2] = {
            {"C", "TRADCOM_COLD"}, {"H", "TRADCOM_HOT"}, {"T", "TRADCOM_TEMPERATE"}, {nullptr, nullptr}};
        row(30, 310, "TRADCOM_PLANET", fixed(s->name, sizeof s->name).c_str());
        row(30, 310, "TRADCOM_TYPE", msgtree_lookup(letter_key(s->type, kTypes)));
        row(30, 310, "TRADCOM_WEATHER", msgtree_lookup(letter_key(s->weather, kWeather)));
        row(30, 310, "TRADCOM_TEMPERATURE", msgtree_lookup(letter_key(s->temperature, kTemperature)));
        std::snprintf(text, sizeof text, "%d", s->moons);
        row(30, 310, "TRADCOM_MOONS", text);
        std::snprintf(text, sizeof text, "%d%c", s->lifeforms, '%');
        row(30, 310, "TRADCOM_LIFEFORMS", text);
        std::snprintf(text, sizeof text, "%d%c", s->minerals, '%');
        row(30, 310, "TRADCOM_MINERALS", text);
    }
    // The empire rows continue below the system rows: seven rows from y 90 end at 210, so these
    // start at 230. Without a system they start at 90.
    if (e) {
        row(30, 310, "TRADCOM_SYSTEM", fixed(e->name, sizeof e->name).c_str());
        row(30, 310, "TRADCOM_SPECIES", fixed(e->species, sizeof e->species).c_str());
        row(30, 310, "TRADCOM_ALLIANCE", fixed(e->alliance, sizeof e->alliance).c_str());
        row(30, 310, "TRADCOM_LOCATION", fixed(e->location, sizeof e->location).c_str());
        std::snprintf(text, sizeof text, "%d", e->planets);
        row(30, 310, "TRADCOM_PLANETS", text);
        std::snprintf(text, sizeof text, "%d", e->starstations);
        row(30, 310, "TRADCOM_SSTATIONS", text);
        std::snprintf(text, sizeof text, "%d", e->starbases);
        row(30, 310, "TRADCOM_SBASES", text);
    }
    bool second = false;
    // Matches without case, unlike customs. A dock name that differs only in case is therefore
    // shown here but draws no inspection.
    const planet_row* place = tradcom_docked_row(false, &second);
    if (place) {
        // Back to the top, because the place has its own column on the right.
        y = 90;
        // The language table spells the base label "TRADCOM_SBASE".
        row(340, 610, second ? "TRADCOM_SBASE" : "TRADCOM_SSTATION", place->name.c_str());
        std::snprintf(text, sizeof text, "%d", place->tech_level);
        row(340, 610, "TRADCOM_TECHLVL", text);
        row(340, 610, "TRADCOM_CLASSLVL", place->class_code);
        // The market value is a percentage with 100 as its neutral point: 115 shows as 15%, 90 as
        // -10%.
        const int index = g_player_state ? g_player_state->market_value - 100 : 0;
        std::snprintf(text, sizeof text, "%d%%", index);
        row(340, 610, "TRADCOM_INFLVL", text);
        row(340, 610, "TRADCOM_SECLVL",
            msgtree_lookup(place->security == 0 ? "TRADCOM_LEGAL" : place->security == 1 ? "TRADCOM_ILLEGAL" : "TRADCOM_UNKNOWN"));
    }
    // Deselected before the release, so the local font is not left selected when it goes away.
    fe_select_font(nullptr);
    fe_release_font(&font);
}

// One violation is added per inspection, however many findings there are. A positive count also
// means tradcom_confiscate had a player state, so the pointer needs no second test.
int tradcom_customs_inspection() {
    const int findings = tradcom_confiscate();
    if (findings > 0) {
        g_player_state->add_violations(1);
        player_log_write("", msgtree_lookup("TRADCOM_VIOLATION"));
        show_violation_box();
    }
    return findings;
}

// Returns 0 without touching anything for race 1, for castes other than 0 and 2, and where the
// dock name has no exact match or the place's security is not 0. Findings are counted per item
// type and per hold, so one type in the carrier and in two shuttles counts 3.
int tradcom_confiscate() {
    player_state* p = g_player_state;
    if (!p || p->race == 1 || (p->caste != 0 && p->caste != 2)) return 0;
    const planet_row* place = tradcom_docked_row(true, nullptr);
    if (!place || place->security != 0) return 0;
    int findings = 0;
    if (selected_group == kGroupCarrier) {
        // Rolled once for the whole visit, not per item: results 21 to 99 pass, about 79 in 100.
        // Only a thorough inspection also cancels contraband on order; goods in the hold are taken
        // either way.
        const bool thorough = std::rand() % 100 > 20;
        for (int t = kFirstContraband; t <= kLastContraband; ++t) {
            if (const int16_t n = p->item_count(t); n != 0) {
                ++findings;
                p->add_item(t, static_cast<int16_t>(-n));
            }
            if (thorough && p->trade_order[t] != 0) {
                ++findings;
                p->order_add(t, static_cast<int16_t>(-p->trade_order[t]));
            }
        }
        const AssetClass* c = p->asset_class();
        // Bounded by kBayCraft because the counts come from the asset class while the loops below
        // index the player's craft arrays. No asset class means no craft are searched.
        const int shuttles = c ? std::min(c->GetShuttleCount(), kBayCraft) : 0;
        const int vehicles = c ? std::min(c->GetVehicleCount(), kBayCraft) : 0;
        // Craft that are not aboard keep their cargo; the same holds for the vehicles below.
        for (int u = 0; u < shuttles; ++u)
            if (logistix_unit_aboard(kGroupSc, u)) findings += clear_cargo(p->sc[u].cargo);
        for (int u = 0; u < vehicles; ++u)
            if (logistix_unit_aboard(kGroupOc, u)) findings += clear_cargo(p->oc[u].cargo);
    } else if (selected_group == kGroupSc) {
        // Away in a shuttle, only that shuttle and the vehicle it carries are searched, not the
        // carrier. The remaining groups match neither branch and give 0 findings.
        const int u = p->vessel_index;
        if (u >= 0 && u < kBayCraft) {
            findings += clear_cargo(p->sc[u].cargo);
            const int atv = p->sc[u].atv;
            if (atv != kNoCarriedCraft && atv < kBayCraft) findings += clear_cargo(p->oc[atv].cargo);
        }
    }
    return findings;
}
