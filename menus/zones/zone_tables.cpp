/*
 * Builds the cockpit zone tables from rows in 640 by 480 coordinates and keeps them for the run. A
 * table is built when first asked for, and callers get a pointer into its vector that holds until
 * zone_tables_reset. Rows start with message keys as tool tips; hot_zones_translate swaps them
 * once for texts owned by this file, so it must run after the language table is loaded. Readers
 * walk a table up to its end row, which each builder has to add last.
 */
#include "menus/zones/zone_tables.h"

#include <deque>
#include <string>
#include <vector>

#include "shell/msgtree.h"

namespace {

// A run of buttons whose left edge steps by `step` from `left`; `widen`
// widens single ids of the run (the map's ground-vehicle buttons 65-67).
struct run {
    // Rows are written as brace lists, so the field order matters. The default widening range, 0
    // to -1, is empty, and runs that leave it out keep one width throughout.
    int first_id, count, kind, left, step, top, width, height;
    int32_t mask;
    int widen_from = 0, widen_to = -1, widened = 0;
};

using table = std::vector<cockpit_zone>;

// The last coordinate is a height, while `right` is an edge: a row with top 466 and height 12
// reaches down to 478. Note that the id comes before the kind here but after it in the stored row.
void add(table& t, int id, int kind, int left, int top, int right, int height, uint32_t mask, const char* tip) {
    t.push_back({kind, id, left, top, right, height, static_cast<int32_t>(mask), tip});
}

// With left 572 and step -10, id 32 starts at 572, id 33 at 562 and id 47 at 422, so numbers grow
// towards the left. Runs carry no tool-tip key; the texts for their ids are made live in
// zone_tips.cpp.
void add_run(table& t, const run& r) {
    for (int i = 0; i < r.count; ++i) {
        const int id = r.first_id + i, left = r.left + r.step * i;
        const int width = id >= r.widen_from && id <= r.widen_to ? r.widened : r.width;
        add(t, id, r.kind, left, r.top, left + width, r.height, static_cast<uint32_t>(r.mask), nullptr);
    }
}

// Loops over a table have no other stop than this row. The mask matters to the tactical table, the
// one that passes a value.
void end(table& t, uint32_t mask = 0) { add(t, 0, kZoneKindEnd, 0, 0, 0, 0, mask, nullptr); }

// Ids 3 and 4 share one rectangle and are told apart by their masks, 0x20000 and 0x40000. Ids 5-13
// carry the same bit as 4, so the waypoint bar comes and goes with the close button.
table tactical_rows() {
    table t;
    add(t, 1, 0, 1, 466, 61, 12, 0, "TT_MENU");
    add(t, 2, 0, 1, 452, 61, 12, 0x10000, "TT_EXIT");
    add(t, 3, 0, 64, 466, 123, 12, 0x20000, "TT_WAYPOINTS");
    add(t, 4, 0, 64, 466, 123, 12, 0x40000, "TT_CLOSE");
    add(t, 5, 0, 125, 466, 161, 12, 0x40000, "TT_CRAFT");
    add(t, 6, 0, 207, 466, 265, 12, 0x40000, "TT_PROFILE");
    add(t, 7, 0, 163, 466, 205, 12, 0x40000, "TT_CREW");
    add(t, 8, 0, 267, 466, 295, 12, 0x40000, "TT_WAY_NUM");
    add(t, 9, 0, 297, 466, 335, 12, 0x40000, "TT_WAY_ADD");
    add(t, 10, 0, 337, 466, 377, 12, 0x40000, "TT_WAY_DEL");
    add(t, 11, 0, 379, 466, 419, 12, 0x40000, "TT_WAY_POS");
    add(t, 12, 0, 421, 466, 461, 12, 0x40000, "TT_WAY_TARGET");
    add(t, 13, 0, 463, 466, 637, 12, 0x40000, "TT_WAY_ACTION");
    add(t, 135, 0, 584, 256, 639, 12, 0x1, "TT_OPTIONS");
    add(t, 132, 0, 584, 270, 639, 12, 0x1, "TT_ZOOMTO");
    add(t, 131, 0, 584, 284, 639, 12, 0x1, "TT_PRIORITYLIST");
    add(t, 31, 0, 584, 312, 639, 12, 0x481, "TT_CC");
    add(t, 15, 0, 584, 326, 639, 12, 0x200481, "TT_FC");
    add(t, 16, 0, 584, 340, 639, 12, 0x400481, "TT_SC");
    add(t, 17, 0, 584, 354, 639, 12, 0x800481, "TT_OC");
    add(t, 18, 0, 584, 368, 639, 12, 0x1000481, "TT_PRB");
    // Craft ids must stay in blocks of sixteen from 32, 48 and 64, as craft_button and
    // bay_asset_name work out the bay from the id.
    add_run(t, {32, 16, 6, 572, -10, 328, 9, 9, 0x481});
    add_run(t, {48, 16, 7, 572, -10, 342, 9, 9, 0x481});
    // Ids 65-67 are 12 wide instead of 9: id 65 spans 562 to 574.
    add_run(t, {64, 16, 8, 572, -10, 356, 9, 9, 0x481, 65, 67, 12});
    add_run(t, {120, 10, 9, 572, -10, 370, 9, 9, 0x481});
    end(t, 0x1);
    return t;
}

// The lower displays' mode buttons of the fighter, shuttle and vehicle
// stations: the TRS column, the NID column and the VDD column.
void trs_buttons(table& t, bool space, const char* sul) {
    // Left out for the ground vehicle, the one caller passing false; the other buttons keep their
    // places.
    if (space) add(t, 137, 14, 201, 352, 219, 13, 0x10, "TT_SPACE_TGT");
    add(t, 138, 15, 201, 364, 219, 13, 0x10, "TT_AIR_TGT");
    add(t, 139, 16, 201, 378, 219, 13, 0x10, "TT_GND_TGT");
    add(t, 140, 17, 201, 392, 219, 13, 0x10, sul);
}

// Mode buttons keep kind = id - 123 here and in the other columns (145 is kind 22, 152 is kind
// 29). The hover preview derives the mode from the kind and the click from the id, so a row that
// breaks the pairing would preview one mode and set another. Ids 148-150 are in the carrier's
// table alone.
void craft_vdd_buttons(table& t) {
    add(t, 145, 22, 423, 367, 441, 13, 0x20, "TT_SSR");
    add(t, 146, 23, 423, 381, 441, 14, 0x20, "TT_VID");
    add(t, 147, 24, 423, 396, 441, 15, 0x20, "TT_SMD");
    add(t, 151, 28, 423, 410, 441, 15, 0x20, "TT_ACM");
    add(t, 152, 29, 423, 423, 441, 13, 0x20, "TT_RTM");
}

// The kinds matter to the overlay: 10 and 11 list the radar contacts under the mouse, 12 doesn't.
// The displays leave gaps from 198 to 219 and from 420 to 441 for the mode columns; the NID
// column's left edge, 197, touches the NID display.
void lower_displays(table& t, const char* nid, const char* trs, const char* vdd) {
    add(t, 80, 10, 0, 344, 197, 135, 0, nid);
    add(t, 81, 11, 220, 344, 419, 135, 0, trs);
    add(t, 82, 12, 442, 344, 639, 135, 0, vdd);
}

// The largest station table. It alone has the probe page button (143), VDD modes 148-150 and the
// craft rows next to its controls. Vehicles have no row here: neither id 17 nor ids 64-79 appear.
table carrier_rows() {
    table t;
    add(t, 19, 0, 1, 150, 55, 12, 0x2, "TT_NREACTOR");
    add(t, 20, 0, 1, 166, 55, 12, 0x2, "TT_SREACTOR");
    add(t, 21, 0, 1, 182, 55, 12, 0x2, "TT_SHIELD");
    add(t, 22, 0, 1, 198, 55, 12, 0x2, "TT_ARMOR");
    add(t, 23, 0, 1, 214, 55, 12, 0x2, "TT_HULL");
    add(t, 83, 0, 1, 230, 55, 12, 0x802, "TT_CLOAK");
    add(t, 24, 0, 1, 246, 55, 12, 0x2, "TT_HDRIVE");
    add(t, 25, 0, 1, 262, 55, 12, 0x2002, "TT_GUNS");
    add(t, 26, 0, 1, 278, 55, 12, 0x4002, "TT_PTA");
    add(t, 134, 0, 1, 294, 55, 12, 0x4000002, "TT_MINE");
    add(t, 133, 0, 1, 310, 55, 12, 0x8002, "TT_MISSILE");
    add(t, 136, 0, 1, 326, 55, 12, 0x2, "TT_HSD");
    // Lies across part of the system rows, from 170 down to 311. It has no tip and no action, and
    // hot_zone_highlight leaves it unfilled.
    add(t, 14, 0, 1, 170, 30, 141, 0x2, nullptr);
    add(t, 31, 0, 584, 310, 639, 12, 0x1, "TT_CC_CNTRL");
    add(t, 15, 0, 584, 292, 639, 12, 0x200001, "TT_FC_CNTRL");
    add(t, 16, 0, 584, 274, 639, 12, 0x400001, "TT_SC_CNTRL");
    add(t, 153, 0, 584, 256, 639, 12, 0x41, "TT_CHEATS");
    add(t, 27, 0, 348, 326, 370, 11, 0x1004, "TT_EMD");
    add(t, 28, 0, 376, 326, 399, 11, 0x4, "TT_TBEAM");
    add(t, 30, 0, 403, 326, 426, 11, 0x4, "TT_AP");
    // Thirty weapon buttons in three lines, slot = id - 90. The ids don't follow the screen order:
    // 110-119 are the top line at 277, above 90-99 at 290 and 100-109 at 299. Buttons step by 12,
    // so id 99 starts at 62 + 9 * 12 = 170.
    add_run(t, {90, 10, 4, 62, 12, 290, 7, 9, 0x2});
    add_run(t, {100, 10, 4, 62, 12, 299, 7, 9, 0x2});
    add_run(t, {110, 10, 5, 62, 12, 277, 7, 9, 0x2});
    add_run(t, {32, 16, 6, 572, -10, 295, 8, 8, 0x1});
    add_run(t, {48, 16, 7, 572, -10, 276, 8, 8, 0x1});
    trs_buttons(t, true, "TT_SUL");
    add(t, 141, 18, 197, 419, 215, 13, 0x8, "TT_MAP");
    add(t, 142, 19, 197, 433, 215, 13, 0x8, "TT_WTS");
    add(t, 144, 21, 197, 447, 215, 13, 0x8, "TT_NIR");
    add(t, 143, 20, 197, 461, 215, 13, 0x8, "TT_PLS");
    add(t, 145, 22, 423, 354, 441, 13, 0x20, "TT_SSR");
    add(t, 146, 23, 423, 367, 441, 14, 0x20, "TT_VID");
    add(t, 147, 24, 423, 381, 441, 15, 0x20, "TT_SMD");
    add(t, 148, 25, 423, 396, 441, 14, 0x20, "TT_PSS");
    add(t, 149, 26, 423, 410, 441, 13, 0x20, "TT_CSD");
    add(t, 150, 27, 423, 423, 441, 13, 0x20, "TT_SSS");
    add(t, 151, 28, 423, 436, 441, 15, 0x20, "TT_ACM");
    add(t, 152, 29, 423, 451, 441, 13, 0x20, "TT_RTM");
    lower_displays(t, "TT_NID", "TT_TRS", "TT_VDD");
    end(t);
    return t;
}

// The command rows use kind 30 and reach from 70 to 639. That kind is not among those
// hot_zone_highlight fills, so no wide green bar appears behind them.
table fighter_rows() {
    table t;
    add(t, 153, 0, 584, 153, 639, 12, 0x41, "TT_CHEATS");
    add(t, 89, 30, 70, 200, 639, 12, 0x1, "TT_CMD");
    add(t, 154, 30, 70, 187, 639, 12, 0x1, "TT_COMMS");
    add(t, 136, 30, 70, 174, 639, 12, 0x1, "TT_HSD");
    trs_buttons(t, true, "TT_SUL");
    add(t, 141, 18, 197, 419, 215, 13, 0x8, "TT_MAP");
    add(t, 142, 19, 197, 433, 215, 13, 0x8, "TT_WTS");
    add(t, 144, 21, 197, 447, 215, 13, 0x8, "TT_NIR");
    craft_vdd_buttons(t);
    add(t, 27, 0, 348, 326, 370, 11, 0x1004, "TT_EMD");
    add(t, 30, 0, 403, 326, 426, 11, 0x4, "TT_AP");
    lower_displays(t, "TT_NID", "TT_TRS", "TT_VDD");
    add_run(t, {90, 10, 4, 62, 12, 310, 7, 9, 0x2});
    end(t);
    return t;
}

// There is no weapon run here, so the shuttle station has no ids from 90 to 119.
table shuttle_rows() {
    table t;
    add(t, 21, 0, 1, 256, 55, 12, 0x202, "TT_SHIELD");
    add(t, 22, 0, 1, 274, 55, 12, 0x2, "TT_ARMOR");
    add(t, 24, 0, 1, 292, 55, 12, 0x2, "TT_HDRIVE");
    add(t, 136, 0, 1, 310, 55, 12, 0x2, "TT_HSD");
    add(t, 89, 0, 584, 310, 639, 12, 0x1, "TT_CMD");
    add(t, 85, 0, 584, 292, 639, 12, 0x1, "TT_OC");
    add(t, 87, 0, 584, 274, 639, 12, 0x1, "TT_DRONE_CNTL");
    add(t, 86, 0, 584, 256, 639, 12, 0x1, "TT_CREW_CNTL");
    add(t, 88, 0, 584, 238, 639, 12, 0x8000001, "TT_CARGO_CNTL");
    add(t, 153, 0, 584, 262, 639, 12, 0x41, "TT_CHEATS");
    add(t, 154, 0, 584, 294, 639, 12, 0x1, "TT_COMMS");
    trs_buttons(t, true, "TT_SUL");
    add(t, 141, 18, 197, 419, 215, 13, 0x8, "TT_MAP");
    add(t, 142, 19, 197, 433, 215, 13, 0x8, "TT_WTS");
    add(t, 144, 21, 197, 447, 215, 13, 0x8, "TT_NIR");
    craft_vdd_buttons(t);
    add(t, 27, 0, 348, 326, 370, 11, 0x1004, "TT_EMD");
    add(t, 30, 0, 403, 326, 426, 11, 0x4, "TT_AP");
    add(t, 28, 0, 376, 326, 399, 11, 0x4, "TT_TBEAM");
    // The keys without blanks: a key with a blank can never match a line of
    // the language file, whose key ends at its first blank.
    lower_displays(t, "TT_NID", "TT_TRS", "TT_VDD");
    end(t);
    return t;
}

// Bit 0x2000000 is used in this table alone, on ids 136, 89, 86, 88, 142 and 30. The cargo row's
// 0xA000001 joins it to the 0x8000000 that the shuttle's cargo row also has.
table vehicle_rows() {
    table t;
    add(t, 21, 0, 1, 238, 55, 12, 0x202, "TT_SHIELD");
    add(t, 22, 0, 1, 256, 55, 12, 0x2, "TT_ARMOR");
    add(t, 25, 0, 1, 274, 55, 12, 0x2002, "TT_GUNS");
    add(t, 133, 0, 1, 292, 55, 12, 0x8002, "TT_WEP_CNTRL");
    add(t, 136, 0, 1, 310, 55, 12, 0x2000002, "TT_HSD");
    add(t, 89, 0, 584, 310, 639, 12, 0x2000001, "TT_CMD");
    add(t, 86, 0, 584, 292, 639, 12, 0x2000001, "TT_CREW_CNTL");
    add(t, 88, 0, 584, 274, 639, 12, 0xA000001, "TT_CARGO_CNTL");
    add(t, 153, 0, 584, 262, 639, 12, 0x41, "TT_CHEATS");
    add(t, 154, 0, 584, 294, 639, 12, 0x1, "TT_COMMS");
    trs_buttons(t, false, "TT_SUL");
    add(t, 141, 18, 197, 419, 215, 13, 0x8, "TT_MAP");
    add(t, 142, 19, 197, 433, 215, 13, 0x2000008, "TT_WTS");
    add(t, 144, 21, 197, 447, 215, 13, 0x8, "TT_NIR");
    craft_vdd_buttons(t);
    lower_displays(t, "TT_NID", "TT_TRS", "TT_VDD");
    add(t, 27, 0, 348, 326, 370, 11, 0x1004, "TT_EMD");
    add(t, 30, 0, 403, 326, 426, 11, 0x2000004, "TT_AP");
    add_run(t, {90, 10, 4, 62, 12, 310, 7, 9, 0x2});
    end(t);
    return t;
}

table kind19_rows() {
    table t;
    add(t, 154, 0, 584, 294, 639, 12, 0x1, "TT_COMMS");
    end(t);
    return t;
}

// Indexed by zone_table_id, so the order must follow that enum; a swapped pair would give a
// station another station's zones.
table (*const kBuilders[kZoneTableCount])() = {tactical_rows, carrier_rows, fighter_rows,
                                               shuttle_rows,  vehicle_rows, kind19_rows};

// Every builder adds at least an end row, so an empty vector can only mean "not built yet". The
// static array inside the function also makes it usable from other files' static initialisers.
table& stored(zone_table_id which) {
    static table tables[kZoneTableCount];
    table& t = tables[which];
    if (t.empty()) t = kBuilders[which]();
    return t;
}

}  // namespace

// Nothing adds rows after the build, so the pointer stays good until a reset replaces the vector's
// storage. Pointers to single rows, such as zone_hovered, are bound by the same rule.
cockpit_zone* zone_table(zone_table_id which) { return stored(which).data(); }

int zone_table_rows(zone_table_id which) { return static_cast<int>(stored(which).size()); }

namespace {
// Guards against a second pass, which would look up texts already translated as if they were keys.
bool translated = false;
// The translated texts, kept here: the language table may be loaded again
// (a new run in the same process) while the tables keep their first texts.
std::deque<std::string> translations;
}

void hot_zone_translate_table(cockpit_zone* rows) {
    for (cockpit_zone* z = rows; z; ++z) {
        // The row keeps a bare pointer, so the string needs a fixed address. A deque's
        // emplace_back leaves its existing elements in place, where a growing vector would move
        // them and break earlier tips.
        if (z->tool_tip) z->tool_tip = translations.emplace_back(msgtree_lookup(z->tool_tip)).c_str();
        // Tested after the tip so that an end row with a key would be translated too. The loop's
        // own condition guards just against a null table.
        if (z->kind == kZoneKindEnd) break;
    }
}

void hot_zones_translate() {
    if (translated) return;
    translated = true;
    for (zone_table_id t : {kZonesKind19, kZonesFighter, kZonesTactical, kZonesShuttle, kZonesVehicle, kZonesCarrier})
        hot_zone_translate_table(zone_table(t));
}

void zone_tables_reset() {
    // Rebuilding first points the rows back at the literal keys, so none still refers to a
    // translation when those are freed below.
    for (int i = 0; i < kZoneTableCount; ++i) stored(zone_table_id(i)) = kBuilders[i]();
    translated = false;
    translations.clear();
}
