// The one player object: the commander's identity and career, pay, the
// carrier's inventory and stores, power, its 65 systems, the bay records of
// its craft, the crew table and the comms, checklist and compartment lists.
// The save slot stores it as a 75,636-byte image (player_state_image.h).
#pragma once
#include <cstdint>

#include "player/bay_records.h"
#include "player/ptr_list.h"
#include "world/tables/system_record.h"

class AssetClass;
class LOCATION;
class PERSON_CLASS;
struct comms_entry;
struct checklist_entry;
struct market;

inline constexpr int kCrewSlots = 247;
inline constexpr int kCrewIndexCount = 237;
inline constexpr uint8_t kNoCrew = 255;
inline constexpr int kCarrierSystems = 65;
inline constexpr int kComponentCount = 737;

struct player_state {
    char name[28];
    int16_t profile_slot;       // 33 for an instant-action career
    int16_t violations;
    uint32_t game_minute;       // minutes from 01/01/3000 00:00
    int16_t day_minutes_left;
    int16_t inventory[kItemTypes];
    uint8_t reserved_a[4];
    int16_t power[20];          // per channel 0-18; 19 takes consumers without one
    int16_t bay_space[4];       // free space of storage bays 0-3
    int16_t weapon_slots[20];   // item types, 9999 empty
    int16_t probe_slots[10];
    int16_t mine_slots[10];
    int16_t hold[kItemTypes];
    int16_t hold_space;
    uint32_t device_state[10];  // special devices 435-444: 0 none, 1 fitted, 2 active
    uint8_t intruder_watch;
    int16_t race;
    int16_t caste;
    int16_t career;
    int16_t sex;
    int16_t capital_ship;
    int16_t rank;
    int16_t mode;               // 0 roam, 1 campaign, 2 instant action
    int16_t status;             // 0 active ... 5; 2 once the commander died
    uint32_t reserved_b;
    int16_t reserved_c;
    int64_t credits;
    uint32_t pay;
    uint32_t career_minutes;
    int32_t career_points;
    int16_t pay_minutes;
    char StartRegion[16];
    char SelfModel[32];
    char face_texture[32];
    char AssetModel[32];
    char AssetClass[18];
    char PrimaryLaunchBase[16];
    char PrimaryLaunchZone[24];
    char PrimaryLaunchScene[24];
    uint32_t vessel_kind;       // 0 carrier or none, 1 interceptor, 2 shuttle, 3 ground vehicle, 4 other
    int16_t vessel_index;
    char ScenarioFile[12];
    uint8_t reserved_d[25][50];
    char DockLocation[12];
    int16_t carrier_state;      // bay-state code of the carrier itself
    char AssetName[28];
    int16_t awards[8];
    uint8_t intruder_alert[4];  // per deck group 0-3: marines met intruders there
    int16_t trade_order[kItemTypes];
    uint32_t reserved_f;
    uint8_t reserved_g;
    PERSON_CLASS* crew[kCrewSlots];  // owned; never null once a career exists
    fc_record fc[kBayCraft];
    ::system_record systems[kCarrierSystems];
    sc_record sc[kBayCraft];
    oc_record oc[kBayCraft];
    drone_record drones[kBayCraft];
    uint8_t module_level[4];
    int16_t reactor_rating;
    int16_t aux_rating;
    ::market* market;
    int32_t market_value;
    int16_t unlimited_stores;
    uint32_t reserved_h;
    uint32_t tow_due_minute;
    int16_t tow_requests;
    int16_t tow_state;
    int16_t marine_alert_delta;
    char Currentloc[12];
    char Setnavpoint[12];
    char Sethsdnavpoint[12];
    int16_t ship_condition;     // 1 best ... 4
    uint8_t reserved_i[2];
    int16_t probe_state[10];
    int16_t cargo_leak_minutes;
    int16_t core_damage_minutes;
    ptr_list<comms_entry>* COMLST;        // owned
    ptr_list<checklist_entry>* CHKLST;    // owned
    ptr_list<LOCATION>* compartments;     // owned; compartment n is item n
    uint8_t fc_bay_craft[16];   // fighter parked in FC bay i, 255 free
    int32_t decon_team[4];
    int16_t pending_minutes;
    int16_t saved_screen;
    uint32_t reserved_j;
    uint32_t instant_action;
    const ::AssetClass* asset_cache;
    uint8_t violations_changed;
    uint8_t awards_changed;
    int16_t combat_kills;
    uint8_t kills_changed;
    uint8_t rank_changed;
    uint8_t career_changed;
    uint8_t asset_changed;
    uint8_t race_changed;
    uint8_t caste_changed;

    // Inventory, storage bays, cargo hold and stores (career/). Counts that do
    // not fit are never stored: the part left over goes back to the caller.
    // An item type outside 0-461 stores nothing.
    int16_t add_item(int type, int16_t count);  // negative removes; the rest
    int16_t inventory_fit(int type, int16_t count);
    int16_t item_count(int type) const;
    void recalc_cargo();
    int16_t cargo_bay_space(int bay);
    int bay_of(int code);
    void bay_take(int type, int count);
    int16_t hold_add(int type, int16_t count);
    int16_t hold_fit(int type, int16_t count) const;
    void hold_take(int type, int count);
    int16_t hold_count(int type) const;
    void reload_weapon_slot(int slot);
    void reload_mine_slot(int slot);
    void load_probe(int slot);
    void probe_launched(int slot);
    // Special devices 435-444: 0 none, 1 fitted, 2 active.
    void set_device_state(int type, uint32_t value);
    uint32_t device_state_of(int type);
    int16_t order_add(int type, int16_t count);
    int order_volume() const;
    void order_clear();
    void order_deliver();
    void select_market(int index);
    void apply_fp_gear(const char* gear_set, int variant);
    int net_worth() const;
    void lose_carrier_contents();

    // Rank, pay, violations and navigation targets (career/).
    int16_t update_rank();
    void pay_update();
    // The balance stays within 0 and the largest 63-bit value.
    void add_credits(int64_t amount);
    void add_career_points(int32_t points);
    // Award counter 0-7 up by one; another number is ignored.
    void add_award(int award);
    // The total of kills credited to the player's side.
    void add_combat_kill();
    void add_violations(int16_t delta);
    void set_violations(int16_t value);
    void set_nav_target(const char* region_name);
    void clear_nav_target();
    void set_jump_target(const char* region_name);
    void set_location_name(const char* region_name);

    // crew_index 0-236 (not validated): slots 0-36, then 10 slots further on.
    PERSON_CLASS* crew_member(int crew_index) const;
    // Pilot 0-7, or 253 for the commander; null otherwise.
    PERSON_CLASS* pilot_by_slot(int pilot) const;
    // component_index 0-736 (not validated).
    ::system_record* system_record(int component_index);
    int16_t mine_slot_item(int slot) const { return mine_slots[slot]; }
    // The asset class named by AssetModel, cached.
    const ::AssetClass* asset_class();

    // The crew by crew_index; 255 (none) reads as vacant and off duty and is
    // ignored by the changes. Any other index must be 0-236.
    int16_t crew_flags(int crew_index) const;
    int16_t crew_duty(int crew_index) const;
    void crew_injure(int crew_index, int amount);
    // Killing the commander (crew_index 0) sets status 2.
    void kill_crew(int crew_index);
    // The kill counter of the commander (-1) or of a pilot by crew_index;
    // anyone else keeps no tally.
    void crew_add_kill(int crew_index);
    void crew_recover(int crew_index);
    void cure_infection(int crew_index);
    uint32_t crew_colour(int crew_index) const;
    void assign_duty(int crew_index, int16_t duty);
    void crew_set_flags(int crew_index, int16_t bits);
    bool commander_on_duty() const { return status == 0 || status == 1; }

    // Present (active) persons of each group.
    int officers_present() const;
    int pilots_present() const;
    int system_engineers_present() const;
    int flight_engineers_present() const;
    int medics_present() const;
    int marines_present() const;
    int guests_present() const;
    int prisoners_present() const;
    // Present persons on an errand for the player (flag 0x200), and the
    // crew_index of the n-th of them (from 0), 255 when there are fewer.
    int flagged_count() const;
    int nth_flagged(int n) const;

    // Power channels (player/systems/power.cpp). A channel is a position of
    // the asset class's power list; a consumer kind it does not list maps
    // to 19, whose entry no operation changes.
    int power_channel_of(int kind);
    int16_t system_level(int kind);
    int16_t reactor_output() const;
    int16_t aux_output() const;
    int16_t total_output() const;
    int16_t power_allocated();
    int16_t free_power();
    int16_t power_min_total();
    int16_t power_max_total();
    void adjust_power(int channel, int delta);
    void balance_power();

    // The carrier's systems (player/systems/): engineers on components 0-736
    // and on decontamination duties 738-741, services, damage, the ship
    // condition and the radiation zones.
    int16_t engineers_on(int component) const;
    int16_t engineers_available() const;
    void assign_engineers(int component, int n);
    void set_engineers(int component, int delta);
    int16_t extra_engineers_on(int component) const;
    int16_t extra_engineers_available() const;
    void assign_extra_engineers(int component, int n);
    void set_extra_engineers(int component, int delta);
    uint32_t repair_done_time(int component);
    void service_system(int component, bool from_market);
    void damage_system(int system, int amount);
    // Recomputes the `ship_condition` field.
    void update_ship_condition();
    bool zone_contaminated(int zone);
    bool any_zone_contaminated();
    void contaminate_zone(int zone);
    void decontaminate_zone(int zone);
    void release_decon_teams();

    // Visitors, moves between compartments and the transporter (crew/).
    // A place below 1001 is a compartment id; 1001 and above a place on a
    // planet, where the person waits in PLANET, deployed. The add operations
    // answer the new crew_index, 255 when every slot holds a living person.
    int add_guest(const char* guest_name, int place);
    int add_prisoner(int place);
    int add_intruder(int place);
    void release_guest(int crew_index);
    // Empty the slot of a visitor who leaves.
    void clear_person_a(int crew_index);
    void clear_person_b(int crew_index);
    void send_off_duty(int crew_index);
    // Puts a person aboard: listed in that compartment and no other.
    void place_crew(int crew_index, int compartment);
    // False when the compartment is full (PLANET and SPACE never are).
    bool move_person(PERSON_CLASS* person, int compartment);
    int nth_on_transporter(int n) const;
    // The result text; it stays valid until the next call.
    const char* transport_deploy(int place);
    const char* transport_extract(int place);

    // Life aboard (player/crew/): the tick's phases that the record runs.
    // Runs the tick back to phase 0, then `count` full game minutes.
    void advance_minutes(int count);
    void cloning_update();
    // 1 + shuttle or 6 + fighter when an escaped person hijacked a craft, else 0.
    int16_t escapes_update();
    int treatable_patients() const;
    // An instant action flown in a small craft: the crew is not simulated.
    bool crew_sim_suspended() const;

    // Status lines and titles (craft_ops/status_lines.cpp). Language keys are
    // looked up; formatted texts live in one buffer per operation that its
    // next call overwrites. Any argument gets an answer.
    const char* crew_status_line(int crew_index) const;
    const char* crew_title(int crew_index) const;
    const char* oc_status_text(int vehicle) const;
    const char* drone_status_text(int drone) const;
    const char* status_text() const;
    const char* rank_title() const;
    const char* race_title() const;
    const char* caste_title() const;
    const char* career_title() const;
    const char* mode_title() const;
    int commander_age() const;
    // 9999 (empty) outside slots 0-19.
    int16_t weapon_slot_item(int slot) const;

    // Bay operations of the carrier's craft (player/craft_ops/). Fighters,
    // shuttles, ATVs and drones are numbered 0-15; a refusal is a text for
    // the caller to show (null: done), valid until the next refusal.
    // Crew aboard: pilot slots 0-7, 253 the commander, 255 none; crew_index
    // and flight-engineer slots 255 when there are not that many.
    int find_fc_pilot(int fighter) const;
    int find_fc_copilot(int fighter) const;
    int fc_pilot_slot(int fighter) const { return find_fc_pilot(fighter); }
    int fc_copilot_slot(int fighter) const { return find_fc_copilot(fighter); }
    int fc_pilot_aboard(int fighter) const;
    int fc_copilot_aboard(int fighter) const;
    bool fc_has_hostile(int fighter) const;
    int nth_fe_on_fc(int fighter, int n) const;
    int nth_on_sc(int shuttle, int n) const;
    int nth_on_oc(int vehicle, int n) const;
    // Fighters.
    void assign_fc_bay(int fighter);
    const char* bay_fc(int fighter);
    void fc_start_readying(int fighter);
    void fc_update(int fighter, int minutes);
    uint32_t fc_ready_time(int fighter);
    const char* launch_fc(int fighter);
    void lose_fc(int fighter);
    void fc_shot_down(int fighter);
    void fc_crew_recovered(int fighter);
    void fc_crew_lost(int fighter);
    void damage_fc_system(int fighter, int system, int amount);
    void fc_rearm(int fighter);
    // Shuttles and the ATVs and drones they carry.
    const char* launch_sc(int shuttle);
    const char* dock_sc(int shuttle);
    void stow_oc(int vehicle);
    void unload_sc(int shuttle);
    void unload_oc(int vehicle);
    void lose_sc(int shuttle);
    void lose_oc(int vehicle);
    void deploy_oc(int shuttle, int16_t site);
    int can_load_oc(int vehicle, int shuttle);  // 0 loaded, 1 refused
    void deploy_drone(int shuttle, int16_t site);
    int can_load_drone(int drone, int shuttle);  // 0 loaded, 1 refused
    void damage_drone(int drone, int amount);
    void damage_sc_system(int shuttle, int system, int amount);
    void damage_oc_system(int vehicle, int system, int amount);
    void sc_update(int shuttle);
    void oc_update(int vehicle);
    uint32_t sc_ready_time(int shuttle);
    uint32_t oc_ready_time(int vehicle);
    int sc_free_capacity(int shuttle);
    int oc_free_capacity(int vehicle);
    void oc_rearm(int vehicle);
    // Moves between a shuttle and its ATV: 1 moved, 0 refused.
    int board_oc(int crew_index, int shuttle);
    int leave_oc(int crew_index, int shuttle);
};

// Null while no record exists.
extern player_state* g_player_state;
// 0 after player_state_reset, 1 once a career is set up.
extern uint8_t career_ready;
// A new career opens the mission console on its list and keeps it there until
// a scenario is launched; player_state_reset clears it.
extern bool mission_list_mode;

// Readies a new record (the reset values) and loads the game data tables.
player_state* player_state_reset(player_state* ps);
// Frees the lists and crew objects the record owns.
void player_state_free(player_state* ps);

// A zero-filled record, reset: what start-up makes when there is a local player.
player_state* player_state_create();
// Frees the current record, if any, and leaves g_player_state null.
void player_state_delete();

// The first crew_index of the group of crew_index i.
int crew_group_start(int crew_index);
