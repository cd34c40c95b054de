/*
 * Makes the compartments of the player's carrier and craft, links them into a walkable map and
 * attaches the ship's systems to them. compartments_build fills the list and
 * compartments_attach_systems works on it, so it has to run second. A compartment's id is its
 * position in that list, which is how compartment_by_id finds it. The compartments point into the
 * player record for condition, gate system and stock, so the record must outlive them. The rest
 * turns names into indexes and writes or reads compartments as byte records.
 */
#include "player/compartments.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "player/location.h"
#include "player/player_state.h"
#include "shell/byte_reader.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/systems_table.h"

namespace {

// Selects the class compartment_make constructs. The galley kind also serves the medibay and the
// detention hold.
enum class room { plain, galley, troop_bay };

// One carrier compartment, its id being its position in the table. The name is null in the rows of
// the FC bays, whose values are worked out from the id.
struct layout_row {
    const char* name;
    int16_t capacity;
    int16_t kind;
    int16_t main_system;
    int16_t gate_system;  // carrier component; -1 none
    room cls;
};

constexpr int16_t kMainLife = 14;
constexpr int16_t kAuxLife = 5;
// Each kind of craft has 16 ids: fighters 59-74, shuttles 75-90, vehicles 91-106. 107 is the
// planet, and what lies beyond it is space.
constexpr int16_t kFirstCraftRoom = 59;
constexpr int16_t kFirstShuttleRoom = 75;
constexpr int16_t kFirstVehicleRoom = 91;
constexpr int16_t kPlanet = 107;
constexpr int16_t kMealsRow = 26;
constexpr int16_t kTeamKitRow = 6;
constexpr int16_t kLinkRecord = 9998;
constexpr size_t kNameMax = 62;

// Ids 0-58: the carrier's own compartments.
constexpr layout_row kCarrierRooms[] = {
    {"CAPITAL SHIP", 0, 0, -1, -1, room::plain},
    {"TURBO SHAFT", 10, 0, -1, kMainLife, room::plain},
    {"DECK 1 FORE CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"BRIDGE", 50, 0, 1, kMainLife, room::plain},
    {"DECK 1 MID CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"TRANSPORTER ROOM", 10, 0x80, 6, kAuxLife, room::plain},
    {"OPERATIONS", 25, 0x80, 7, kAuxLife, room::plain},
    {"DECK 1 AFT CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"GALLEY", 100, 0, -1, kAuxLife, room::galley},
    {"PERSONNEL QTRS 1", 30, 0x8, 8, kAuxLife, room::plain},
    {"TROOP QTRS", 40, 0x8, 9, kAuxLife, room::plain},
    {"PERSONNEL QTRS 2", 40, 0x8, 10, kAuxLife, room::plain},
    {"GUEST QTRS", 40, 0x8, 11, kAuxLife, room::plain},
    {"DECK 2 FORE CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"DECK 2 MID CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"OFFICERS QTRS", 9, 0x8, 16, kMainLife, room::plain},
    {"DECK 2 AFT CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"MEDIBAY", 200, 0x10, 17, kMainLife, room::galley},
    {"RESEARCH LAB", 10, 0, 18, kAuxLife, room::plain},
    {"DETENTION HOLD", 80, 0x8, 19, kMainLife, room::galley},
    {"CARGO BAY 1", 200, 0, 21, kMainLife, room::plain},
    {"CARGO BAY 2", 200, 0, 22, kMainLife, room::plain},
    {"DECK 3 FORE CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"WEAPONS POD 1", 5, 0, 25, kMainLife, room::plain},
    {"MINE LAUNCH BAY", 5, 0, 26, kMainLife, room::plain},
    {"FORE LASER TURRET", 2, 0, 27, kMainLife, room::plain},
    {"WEAPONS POD 2", 5, 0, 28, kMainLife, room::plain},
    {"DECK 3 MID CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"TRACTOR BEAM CONTROL", 5, 0, 29, kMainLife, room::plain},
    {"PROBE LAUNCH BAY", 25, 0, 30, kMainLife, room::plain},
    {"ENGINEERING", 25, 0, 31, kAuxLife, room::plain},
    {"DECK 3 AFT CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"FLIGHT DECK", 200, 0x80, 55, kAuxLife, room::plain},
    // 33-48: the FC bays, filled in below.
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"ENGINE ROOM", 30, 0, -1, kMainLife, room::plain},
    {"SDECK MID CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"MID LASER TURRET", 2, 0, 61, kMainLife, room::plain},
    {"SDECK AFT CORRIDOR", 200, 0, -1, kMainLife, room::plain},
    {"SHUTTLE LAUNCH BAY", 200, 0x80, 58, kAuxLife, room::plain},
    {"TROOP DEPLOYMENT BAY", 200, 0x40, 60, kAuxLife, room::troop_bay},
    {"AFT LASER TURRET", 2, 0, 62, kMainLife, room::plain},
    {"BULKHEAD", 200, 0, -1, kMainLife, room::plain},
    {"FITNESS CENTER", 25, 0x8, -1, kAuxLife, room::plain},
    {"LIBRARY", 25, 0x8, -1, kAuxLife, room::plain},
};
// The 59 is also the first craft id. A row added or removed would shift the ids after it, which
// the link and system tables below use as plain numbers.
static_assert(std::size(kCarrierRooms) == 59);

// Each pair stands here once, as link_both_ways makes both directions; a pair with a compartment
// the asset class excludes is left out.
constexpr int16_t kFixedLinks[][2] = {
    // Deck 1
    {2, 3}, {2, 4}, {4, 5}, {4, 6}, {4, 7}, {7, 8}, {7, 9}, {7, 10}, {7, 11}, {7, 12},
    // Deck 2
    {13, 14}, {14, 15}, {14, 16}, {16, 17}, {16, 18}, {16, 19}, {16, 20}, {16, 21},
    // Deck 3
    {22, 23}, {22, 26}, {22, 24}, {22, 25}, {22, 27}, {27, 28}, {27, 29}, {27, 30}, {27, 31}, {31, 32}, {31, 49},
    // Sub-deck
    {50, 51}, {50, 52}, {52, 53}, {52, 54}, {52, 55}, {52, 56}, {52, 57}, {52, 58},
    // Turbo shaft
    {7, 1}, {16, 1}, {31, 1}, {52, 1},
};

// Carrier component -> compartment, as installed; FC bays 34-49 follow.
constexpr int16_t kSystemRooms[][2] = {
    {0, 3},   {1, 3},   {2, 3},   {3, 3},   {4, 3},   {5, 4},   {6, 5},   {7, 6},   {8, 9},   {9, 10},
    {10, 11}, {11, 12}, {12, 13}, {13, 13}, {14, 13}, {15, 13}, {16, 15}, {20, 16}, {17, 17}, {23, 17},
    {18, 18}, {19, 19}, {21, 20}, {22, 21}, {24, 22}, {25, 23}, {26, 24}, {27, 25}, {28, 26}, {29, 28},
    {30, 29}, {31, 30}, {55, 32}, {32, 32}, {33, 32},
};
// Attached after the FC bays' components 34-49, so that the order is the first table, the bays,
// then this one.
constexpr int16_t kLaterSystemRooms[][2] = {
    {50, 49}, {51, 49}, {52, 49}, {53, 49}, {54, 49}, {61, 51}, {58, 53}, {57, 53},
    {60, 54}, {62, 55}, {56, 52}, {59, 52}, {63, 56}, {64, 56},
};

struct craft_counts {
    int fighters = 0, shuttles = 0, vehicles = 0;
};

// The cap keeps one kind's ids from running into the next kind's range. Without an asset class
// there are no craft, and only the fixed links are made.
craft_counts counts_of(player_state& ps) {
    craft_counts c;
    if (const AssetClass* a = ps.asset_class()) {
        c.fighters = std::min(a->GetFighterCount(), int{kBayCraft});
        c.shuttles = std::min(a->GetShuttleCount(), int{kBayCraft});
        c.vehicles = std::min(a->GetVehicleCount(), int{kBayCraft});
    }
    return c;
}

// Names match without regard to case, an underscore standing for a blank.
bool key_names(const char* key, const char* name) {
    // Only an underscore in the key stands for a blank; one in the name is compared as it is.
    // "flight_deck" matches "FLIGHT DECK".
    for (; *key && *name; ++key, ++name) {
        const char k = *key == '_' ? ' ' : *key;
        if (std::toupper(static_cast<unsigned char>(k)) != std::toupper(static_cast<unsigned char>(*name))) return false;
    }
    // Both texts must end together: "BRIDG" against "BRIDGE" stops with a NUL facing an E and
    // fails.
    return *key == *name;
}

// Without an asset class nothing is excluded.
bool excluded(player_state& ps, int16_t id) {
    const AssetClass* a = ps.asset_class();
    return a && std::find(a->excluded_locations.begin(), a->excluded_locations.end(), id) != a->excluded_locations.end();
}

// The free-space counter of the storage bay that holds an item row.
int16_t* bay_space_of(player_state& ps, int16_t row) {
    // Null before the items table is loaded, and for an item whose bay number is 4 or more.
    if (!items_table) return nullptr;
    const uint8_t bay = items_table[row].cargo_bay;
    return bay < 4 ? &ps.bay_space[bay] : nullptr;
}

// A component whose compartment does not exist is passed over silently.
void attach(player_state& ps, int16_t component, int16_t room_id) {
    if (LOCATION* l = compartment_by_id(ps, room_id)) l->attach_system(ps.system_record(component));
}

// Links compartments a and b (la and lb, null for none) both ways unless
// the asset class excludes either.
bool link_both_ways(player_state& ps, int16_t a, LOCATION* la, int16_t b, LOCATION* lb) {
    // Exclusion cuts the links only; the compartment itself is still made and keeps its id.
    if (excluded(ps, a) || excluded(ps, b) || !la || !lb) return false;
    la->link(lb);
    lb->link(la);
    return true;
}

}  // namespace

namespace {
// Carrier compartments show the carrier's condition.
const int16_t* condition_ref(player_state& ps, int16_t id) { return id >= 1 && id < 59 ? &ps.ship_condition : nullptr; }
}  // namespace

// Returns a new object that is in no list and has no links; the caller takes it over. The id alone
// decides the class, gate and stores, and it must not be negative.
LOCATION* compartment_make(player_state& ps, int16_t id) {
    char name[16];
    if (id < 59) {
        layout_row row = kCarrierRooms[id];
        if (id >= 33 && id <= 48) {
            // Bay 33 becomes "FC BAY 1" with main system 34, the same pairing by which
            // compartments_attach_systems puts component 34 into compartment 33.
            std::snprintf(name, sizeof name, "FC BAY %d", id - 32);
            row = {name, 15, 0, static_cast<int16_t>(id + 1), kAuxLife, room::plain};
        }
        // A pointer to the live system record, not a copy of its state, so later damage or repair
        // shows through it. Only the row without a gate system gets null.
        const system_record* gate = row.gate_system >= 0 ? &ps.systems[row.gate_system] : nullptr;
        const int16_t* state = condition_ref(ps, id);
        if (row.cls == room::plain) return new LOCATION(id, row.capacity, row.kind, row.name, row.main_system, state, gate);
        STORES_LOCATION* stores;
        int16_t stock_row;
        if (row.cls == room::galley) {
            stores = new GALLEY_CLASS(id, row.capacity, row.kind, row.name, row.main_system, state, gate);
            stock_row = kMealsRow;
        } else {
            stores = new TROOP_DEPLOYMENT_BAY_CLASS(id, row.capacity, row.kind, row.name, row.main_system, state, gate);
            stock_row = kTeamKitRow;
        }
        // The stock is the inventory entry itself. The galley, the medibay and the detention hold
        // therefore draw on one and the same count of meals.
        stores->set_stores(&ps.inventory[stock_row], bay_space_of(ps, stock_row));
        return stores;
    }
    // Craft compartments: their gate is the craft's own main life support.
    if (id < kFirstShuttleRoom) {
        // Numbers count from 1 and indexes from 0: id 59 is "FC 1" and is gated by fc[0], id 74 is
        // "FC 16" and is gated by fc[15].
        std::snprintf(name, sizeof name, "FC %d", id - kFirstCraftRoom + 1);
        return new LOCATION(id, 2, 0, name, -1, nullptr, &ps.fc[id - kFirstCraftRoom].systems[9]);
    }
    if (id < kFirstVehicleRoom) {
        std::snprintf(name, sizeof name, "SHUTTLE %d", id - kFirstShuttleRoom + 1);
        return new LOCATION(id, 20, 0, name, -1, nullptr, &ps.sc[id - kFirstShuttleRoom].systems[9]);
    }
    if (id < kPlanet) {
        std::snprintf(name, sizeof name, "OC %d", id - kFirstVehicleRoom + 1);
        // The gate sits at index 12 in a vehicle's own systems, not at 9 as in fighters and
        // shuttles.
        return new LOCATION(id, 4, 0, name, -1, nullptr, &ps.oc[id - kFirstVehicleRoom].systems[12]);
    }
    return new LOCATION(id, 0, 0, id == kPlanet ? "PLANET" : "SPACE", -1, nullptr, nullptr);
}

void compartments_build(player_state& ps) {
    // A rebuild starts from a fresh list, so links and attached systems have to be made again.
    if (ps.compartments) ptr_list_delete(ps.compartments);
    ps.compartments = new ptr_list<LOCATION>;
    // The links go through the compartments as made: a lookup by id walks
    // the list from its head.
    LOCATION* made[kCompartmentCount];
    // Made in rising id order without gaps, because lookups take the id as the position in the
    // list.
    for (int16_t id = 0; id < kCompartmentCount; ++id)
        ptr_list_push_back(*ps.compartments, made[id] = compartment_make(ps, id));
    const auto link = [&](int16_t a, int16_t b) { link_both_ways(ps, a, made[a], b, made[b]); };
    for (const auto& l : kFixedLinks) link(l[0], l[1]);
    const craft_counts c = counts_of(ps);  // at most 16 craft of a kind
    // A fighter is reached through its bay: the third, n = 2, links the flight deck 32 with bay
    // 35, and bay 35 with craft compartment 61.
    for (int n = 0; n < c.fighters; ++n) {
        link(32, static_cast<int16_t>(33 + n));
        link(static_cast<int16_t>(33 + n), static_cast<int16_t>(kFirstCraftRoom + n));
    }
    // Shuttles, and the vehicles after them, have no bay of their own and link straight to the
    // shuttle launch bay, 53.
    for (int n = 0; n < c.shuttles; ++n) link(53, static_cast<int16_t>(kFirstShuttleRoom + n));
    for (int n = 0; n < c.vehicles; ++n) link(53, static_cast<int16_t>(kFirstVehicleRoom + n));
}

// False when either compartment is missing or excluded; no link is made then, not even one way.
bool link_compartments(player_state& ps, int16_t a, int16_t b) {
    return link_both_ways(ps, a, compartment_by_id(ps, a), b, compartment_by_id(ps, b));
}

void compartments_attach_systems(player_state& ps) {
    for (const auto& s : kSystemRooms) attach(ps, s[0], s[1]);
    // All sixteen bays get their component, however many fighters the asset class has.
    for (int16_t c = 34; c <= 49; ++c) attach(ps, c, static_cast<int16_t>(c - 1));
    for (const auto& s : kLaterSystemRooms) attach(ps, s[0], s[1]);
    const craft_counts c = counts_of(ps);
    // Components are numbered by craft: 65, 321 and 513 start the three kinds, which leaves 256
    // numbers for 16 fighters and 192 for 16 shuttles. A fighter's systems go to its bay, 33 + n,
    // not to its craft compartment, 59 + n.
    for (int n = 0; n < c.fighters; ++n)
        for (int i = 0; i < kFighterSystems; ++i)
            attach(ps, static_cast<int16_t>(65 + kFighterSystems * n + i), static_cast<int16_t>(33 + n));
    for (int n = 0; n < c.shuttles; ++n)
        for (int i = 0; i < kShuttleSystems; ++i) attach(ps, static_cast<int16_t>(321 + kShuttleSystems * n + i), 53);
    for (int n = 0; n < c.vehicles; ++n)
        for (int i = 0; i < kVehicleSystems; ++i) attach(ps, static_cast<int16_t>(513 + kVehicleSystems * n + i), 53);
}

LOCATION* compartment_by_id(const player_state& ps, int16_t id) {
    // The id is used as a position, which holds only while the list stays in the order
    // compartments_build gave it.
    return ps.compartments ? ptr_list_at(*ps.compartments, id) : nullptr;
}

// Takes a name with or without the "LOC_" prefix and knows only the carrier's own compartments:
// "loc_medibay" gives 17, "LOC_FC_BAY_3" gives 35, and a craft's name gives -1.
int location_name_index(const char* key) {
    if (strncasecmp(key, "LOC_", 4) == 0) key += 4;
    for (int id = 0; id < static_cast<int>(std::size(kCarrierRooms)); ++id) {
        char bay[16];
        const char* name = kCarrierRooms[id].name;
        // Rebuilds the bay's name in the format compartment_make uses; the two have to agree for a
        // bay to be found under the name it shows.
        if (!name) std::snprintf(bay, sizeof bay, "FC BAY %d", id - 32), name = bay;  // 33-48
        if (key_names(key, name)) return id;
    }
    return -1;
}

// Returns the position inside the list that matched, not the row of the systems table: a match at
// row 95 gives 2. The result does not tell which list it came from.
int system_name_index(const char* key) {
    struct name_list {
        int first, count;  // rows of the systems table
    };
    // The order matters for a name that occurs in several lists: the first list holding it decides
    // the index.
    static constexpr name_list kLists[] = {{0, 65}, {93, 14}, {81, 12}, {65, 16}};
    for (const name_list& list : kLists)
        for (int i = 0; i < list.count; ++i)
            if (key_names(key, kSystemNames[list.first + i])) return i;
    return -1;
}

int16_t location_id_of(const LOCATION* compartment) { return compartment ? compartment->get_id() : -1; }

void compartment_record_write(const LOCATION& l, ByteWriter& out) {
    out.text(l.get_name());
    // Ends the name for compartment_record_read, which has no length to go by. The four numbers
    // that follow must keep the order in which it reads them.
    out.u8(0);
    out.i16(l.get_id());
    out.i16(l.get_capacity());
    out.i16(l.kind_bits());
    out.i16(l.get_main_system());
}

void compartment_links_write(const LOCATION& l, ByteWriter& out) {
    // Each link is three numbers: the marker 9998, this compartment's id and the neighbour's. A
    // two-way link is written once from each side.
    for (const ptr_list_node<LOCATION>* n = l.links.first; n; n = n->next) {
        out.i16(kLinkRecord);
        out.i16(l.get_id());
        out.i16(n->item->get_id());
    }
}

bool compartment_record_read(ByteReader& in, compartment_record& r) {
    // The caller may reuse one record for several reads, so the name of the previous one is
    // dropped first.
    r.name.clear();
    // The name runs to its NUL; characters past the 62nd are read and dropped.
    for (uint8_t c = in.u8(); c != 0 && in.ok(); c = in.u8())
        if (r.name.size() < kNameMax) r.name.push_back(static_cast<char>(c));
    r.id = in.i16();
    r.capacity = in.i16();
    r.kind = in.i16();
    r.main_system = in.i16();
    // On a false return the record may be partly filled and should not be used.
    return in.ok();
}

// The id passed in decides the class, gate and stores, and r.id is not looked at. The record then
// replaces only name, capacity, kind and main system; condition and gate are handed to init again
// so that they stay as made.
LOCATION* compartment_from_record(player_state& ps, int16_t id, const compartment_record& r) {
    LOCATION* l = compartment_make(ps, id);
    l->init(id, r.capacity, r.kind, r.name.c_str(), r.main_system, condition_ref(ps, id), l->get_gate_system());
    return l;
}
