// The set-up of a new career: the start date, the inventory and stores, the
// power of the carrier's channels, its systems and craft, its compartments
// and where every person of the crew starts.
#include "player/career/new_career.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player/career/recruit.h"
#include "player/career_lookups.h"
#include "player/comms_records.h"
#include "player/compartments.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/clock_text.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

// The default item of each weapon slot.
int16_t default_weapon(int slot) {
    constexpr int16_t kByFive[4] = {269, 277, 275, 272};
    // Slots go in blocks of five: slot 7 gives 7 / 5 = 1 and so item 277. The slot must be 0 to
    // 19, as it is not checked here.
    return kByFive[slot / 5];
}

namespace {

// Also caps the channels set_power copies, so entry 19 never takes a value from the asset class.
constexpr int kNoPowerChannel = 19;
constexpr int16_t kHomeCompartments[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
constexpr int16_t kPlanetCompartment = 107;
constexpr int16_t kFirstFighterRoom = 59;
constexpr int16_t kPilotDuty = 745;
constexpr int16_t kCopilotDuty = 761;
constexpr int kOnStationCount = 10;
// Announcements that count as made at the start of a career.
constexpr int16_t kMadeAnnouncements[] = {164, 183, 200, 273, 310, 355, 444, 482};
constexpr int16_t kScreenCareerStart = 11;
constexpr int16_t kScreenAfterCareerStart = 2;
constexpr int kUpgradeLoadout = 4;

bool listed(const std::vector<int32_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The power channel of a consumer kind; the spare entry when the class has none.
int power_channel(const AssetClass* asset, int kind) {
    return asset ? std::min(asset->PowerIndex(kind), kNoPowerChannel) : kNoPowerChannel;
}

template <class T>
void zero(T& field) {
    // T is deduced as the whole array, so sizeof covers all its elements. Passed a pointer, this
    // would clear only the pointer.
    std::memset(static_cast<void*>(&field), 0, sizeof field);
}

template <class T>
void emptied_list(ptr_list<T>*& list) {
    if (list) ptr_list_clear(*list);
    else list = new ptr_list<T>;
}

void enter(player_state& ps, PERSON_CLASS* p, int16_t compartment, int16_t duty) {
    // When no compartment has this id the move is skipped, yet the duty is still assigned.
    if (LOCATION* l = compartment_by_id(ps, compartment)) p->enter(l);
    p->assign_duty(duty);
}

// A group member by crew_index: recruited, and when real placed at its own
// station for the first ten of the group, off duty beyond.
void start_hand(player_state& ps, int16_t crew_index, int k) {
    PERSON_CLASS* p = ps.crew_member(crew_index);
    recruit_person(p, crew_index);
    if (p->is_real()) enter(ps, p, p->duty_compartment(0), k < kOnStationCount ? kDutyOnStation : kDutyOffDuty);
}

void set_power(player_state& ps, const AssetClass* asset) {
    if (!asset) return;
    // Stops short of the spare entry, however many channels the data lists.
    const int channels = std::min<int>(static_cast<int>(asset->power.size()), kNoPowerChannel);
    for (int i = 0; i < channels; ++i) ps.power[i] = static_cast<int16_t>(asset->power[i].maximum);
    // Integer halves, so a maximum of 75 starts at 37. Two kinds that share a channel, or both
    // fall back to the spare entry, halve it twice.
    for (int kind : {0, 3}) ps.power[power_channel(asset, kind)] /= 2;
    ps.power[power_channel(asset, 18)] = 0;
}

void set_stores(player_state& ps, const AssetClass* asset) {
    const bool unarmed = asset && strcasecmp(asset->text2, "unarmed transport") == 0;
    for (int slot = 0; slot < 20; ++slot) {
        const int16_t item = default_weapon(slot);
        // An unarmed transport gets no weapons at all; other classes lose just the default items
        // on their exclusion list.
        ps.weapon_slots[slot] = unarmed || (asset && listed(asset->excluded_items, item)) ? kEmptySlot : item;
    }
    for (int slot = 0; slot < 10; ++slot) {
        // Items come in pairs: slots 0 and 1 hold 196, 2 and 3 hold 197, 4 and 5 hold 198, and the
        // last four stay empty. Unlike weapons and mines, probes are also given to an unarmed
        // transport.
        ps.probe_slots[slot] = slot < 6 ? static_cast<int16_t>(196 + slot / 2) : kEmptySlot;
        ps.probe_state[slot] = slot < 6 ? 6 : 9;
        ps.mine_slots[slot] = unarmed ? kEmptySlot : static_cast<int16_t>(slot < 5 ? 287 : 288);
    }
}

void set_craft(player_state& ps, const AssetClass* asset) {
    const int vehicles = asset ? asset->GetVehicleCount() : 0;
    for (int i = 0; i < kBayCraft; ++i) {
        fc_record_init(ps.fc[i], static_cast<int16_t>(i));
        // Written straight to the field, because fc_record_set_mission would also re-arm every
        // weapon slot from the mission's row.
        ps.fc[i].mission = 1;
        ps.fc_bay_craft[i] = static_cast<uint8_t>(i);
        sc_record_init(ps.sc[i], static_cast<int16_t>(i));
        ps.sc[i].drone = static_cast<uint8_t>(i);
        // With 4 vehicles, shuttles 0 to 3 carry the ATV of their own number and shuttles 4 to 15
        // carry none.
        ps.sc[i].atv = i < vehicles ? static_cast<uint8_t>(i) : kNoCarriedCraft;
        oc_record_init(ps.oc[i], static_cast<int16_t>(i));
    }
    if (asset && !asset->loadout.empty()) {
        // Only record 0 of the fighters and of the vehicles takes the asset class's loadout. A
        // list shorter than ten leaves the later slots as the record's init set them.
        for (int i = 0; i < 10 && i < static_cast<int>(asset->loadout.size()); ++i) {
            ps.fc[0].loadout[i] = static_cast<int16_t>(asset->loadout[i]);
            ps.oc[0].loadout[i] = static_cast<int16_t>(asset->loadout[i]);
        }
    }
    auto lacks_loadout_upgrade = [](const AssetClass* c) { return listed(c->excluded_systems, kUpgradeLoadout); };
    auto empty_loadout = [](oc_record& r) { std::fill(std::begin(r.loadout), std::end(r.loadout), kEmptySlot); };
    // Career 0 judges each carried vehicle by its own class; in the other careers only a ground
    // vehicle asset is judged, as vehicle 0. This has to follow the loadout copy above, which
    // would otherwise arm vehicle 0 again.
    if (ps.career == 0) {
        // The count is above zero only with an asset class, so the pointer needs no test inside
        // the loop.
        for (int i = 0; i < vehicles && i < kBayCraft; ++i)
            if (const AssetClass* c = asset->vehicle_classes[i]; c && lacks_loadout_upgrade(c)) empty_loadout(ps.oc[i]);
    } else if (asset && strcasecmp(asset->kind, "gv") == 0 && lacks_loadout_upgrade(asset)) {
        empty_loadout(ps.oc[0]);
    }
    for (drone_record& d : ps.drones) drone_record_init(d);
}

void place_crew(player_state& ps) {
    for (int i = 0; i < 9; ++i) {
        PERSON_CLASS* p = ps.crew_member(i);
        recruit_person(p, static_cast<int16_t>(i));
        if (p->is_real()) enter(ps, p, kHomeCompartments[i], kDutyOnStation);
    }
    for (int i = 0; i < 8; ++i) {
        PERSON_CLASS* p = ps.crew_member(9 + i);
        recruit_person(p, static_cast<int16_t>(9 + i));
        // Pilots and copilots alternate, two to a fighter: i = 5 is a copilot with duty 761 + 2 =
        // 763, placed in room 59 + 2 = 61.
        const int16_t duty = static_cast<int16_t>((i % 2 == 0 ? kPilotDuty : kCopilotDuty) + i / 2);
        if (p->is_real()) enter(ps, p, static_cast<int16_t>(kFirstFighterRoom + i / 2), duty);
    }
    for (int k = 0; k < 20; ++k) start_hand(ps, static_cast<int16_t>(17 + k), k);
    // The ten extra engineers share the numbers of the first ten and wait planetside.
    for (int k = 20; k < 30; ++k) {
        // Taken from the table by slot, since crew index 37 and up belongs to the flight
        // engineers. Slot 37 is recruited under number 17, slot 46 under 26. No is_real test is
        // needed, as crew_create puts a real engineer in each of these slots.
        PERSON_CLASS* p = ps.crew[17 + k];
        recruit_person(p, static_cast<int16_t>(k - 3));
        enter(ps, p, kPlanetCompartment, kDutyOffDuty);
    }
    // From here the crew index runs ten below the table slot, because the extra engineers take up
    // slots 37 to 46: flight engineer 37 sits in slot 47.
    for (int k = 0; k < 20; ++k) start_hand(ps, static_cast<int16_t>(37 + k), k);
    for (int k = 0; k < 20; ++k) start_hand(ps, static_cast<int16_t>(57 + k), k);
    for (int k = 0; k < 40; ++k) start_hand(ps, static_cast<int16_t>(77 + k), k);
    for (int k = 0; k < 40; ++k) {
        // Guests, prisoners and intruders are only reset, not recruited or placed, so none of them
        // is given a compartment or duty here.
        if (auto* g = dynamic_cast<GUEST_CLASS*>(ps.crew_member(117 + k))) g->clear();
        else ps.crew_member(117 + k)->init();
        ps.crew_member(157 + k)->init();
        ps.crew_member(197 + k)->init();
    }
}

}  // namespace

// Careers 3 to 8 share one prefix, and an unknown career gets an empty one. The result starts the
// scenario name, so career 4 gives mrn_R0000.
const char* career_prefix(int career) {
    switch (career) {
    case 0: return "cmdr";
    case 1: return "psp";
    case 2: return "efp";
    case 9: return "sfm";
    default: return career >= 3 && career <= 8 ? "mrn" : "";
    }
}

void career_setup(player_state& ps, int16_t profile_slot) {
    // Runs before the compartment list is emptied, because replacing a person makes the old one
    // leave its compartment. The caller must have set ps.career already, as it is read below but
    // not set.
    crew_create(ps);
    ps.game_minute = static_cast<uint32_t>(game_date_to_minutes(4, 4, 3035, 21, 0));
    ps.asset_cache = nullptr;
    career_ready = 1;
    mission_list_mode = true;
    ps.intruder_watch = 1;
    zero(ps.intruder_alert);
    // A table that fails has logged its complaint already.
    game_data_load();
    emptied_list(ps.COMLST);
    emptied_list(ps.CHKLST);
    emptied_list(ps.compartments);
    std::snprintf(ps.ScenarioFile, sizeof ps.ScenarioFile, "%s_R0000", career_prefix(ps.career));

    ps.violations = 0;
    ps.reserved_b = 0;
    ps.reserved_c = 0;
    ps.unlimited_stores = 0;
    ps.reserved_h = 0;
    ps.tow_due_minute = 0;
    ps.tow_requests = 0;
    ps.tow_state = 0;
    ps.cargo_leak_minutes = 0;
    ps.core_damage_minutes = 0;
    ps.career_minutes = 0;
    screen_id = kScreenCareerStart;
    next_screen_id = kScreenAfterCareerStart;
    zero(ps.awards);

    const AssetClass* asset = ps.asset_class();
    for (int i = 0; i < kCarrierSystems; ++i) ps.systems[i].init(static_cast<int16_t>(i), static_cast<int16_t>(i));
    // Passes the address of the channel, not its value, since set_power fills the channels further
    // down. Without an asset class both systems point at the spare entry.
    ps.systems[5].set_scale(&ps.power[power_channel(asset, 2)]);
    ps.systems[14].set_scale(&ps.power[power_channel(asset, 1)]);

    zero(ps.trade_order);
    for (int type = 0; type < kItemTypes; ++type) ps.inventory[type] = static_cast<int16_t>(item_default_stock(type));
    zero(ps.hold);
    // Works out the free space from the counts, so inventory and hold must both be filled in
    // first.
    ps.recalc_cargo();

    set_power(ps, asset);
    zero(ps.module_level);
    set_stores(ps, asset);
    ps.aux_rating = 0;
    ps.reactor_rating = 100;
    set_craft(ps, asset);
    // The compartments must exist before place_crew looks them up by id; otherwise people would
    // get duties but no place.
    compartments_build(ps);
    compartments_attach_systems(ps);
    place_crew(ps);
    zero(ps.reserved_d);
    for (int16_t row : kMadeAnnouncements) ptr_list_push_back(*ps.CHKLST, new checklist_entry{row, 0, 0});

    zero(ps.decon_team);
    ps.profile_slot = profile_slot;
    ps.day_minutes_left = 180;
    ps.career_points = 0;
    ps.mode = 0;
    ps.pending_minutes = 0;
    ps.carrier_state = kBayReady;
    zero(ps.device_state);
}
