/*
 * Keeps the table of the player side's craft and prepares it for play. Each record is reset by its
 * constructor, before it has a role; player_ships_start_up then assigns slots and roles and
 * allocates the launch records, which player_ships_free_launch_records releases. player_ship_reset
 * can run again later, as it leaves roles, slot, readiness and launch records alone. Launch
 * records are raw bytes, read and written through the small functions at the end.
 */
#include "world/player_ship.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "shell/fatal_error.h"
#include "world/regions/region.h"

player_ship player_ships[kPlayerShipCount];
player_ship* player_craft = nullptr;
incoming_weapons player_incoming;

player_ship::player_ship() { player_ship_reset(this); }

// A null region counts as space. The three bits of 0x1C00 exclude each other (0x400 ground, 0x800
// air, 0x1000 space), so the old choice is masked out before the new one is set. The reset value
// 0x63FD becomes 0x7F73FD in space.
void player_ship::radar_environment_for(const ::region* r) {
    const bool surface = r && r->surface;
    const bool ground = is_vehicle || is_on_foot;
    trs_page = surface ? (ground ? 1 : 0) : 2;
    uint32_t filter = static_cast<uint32_t>(view_mode_bits) & ~0x1C00u;
    filter |= surface ? (ground ? 0x400u : 0x800u) : 0x1000u;
    view_mode_bits = static_cast<int32_t>(filter | 0x7F0000u);
}

void player_ship::power_reset() {
    std::fill(std::begin(power_consumers), std::end(power_consumers), 0);
    levels_a[0] = levels_a[1] = 100;
    levels_b[0] = levels_b[1] = 100;
    fuel = 10000;
    power_word = 29999;
    // The copy below takes its length from this table, which therefore must not outgrow the 25
    // entries of power_budget.
    static const int32_t budget[25] = {0, 0, 0, 256, 1000, 0, 0, 0, 256, 0, 0, 0, 1000,
                                       256, 200, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0};
    std::copy(std::begin(budget), std::end(budget), power_budget);
}

void player_ship_reset(player_ship* s) {
    s->region = nullptr;
    s->input_word = 0;
    s->vector_m = vec3d();
    s->second_placement.reset();
    for (auto& row : s->jitter) std::fill(std::begin(row), std::end(row), 0);

    s->weapon_power = 10;
    s->radar_zoom = 26;
    s->word_a = 0;
    s->bytes_a[0] = s->bytes_a[1] = 3;
    s->vdd_page = 1;
    s->nid_page = 0;
    s->vdd_page_shown = 0;
    s->display_focus = 0;
    s->trs_page = 2;
    s->nid_on = s->trs_on = s->vdd_on = 1;
    s->view_mode_bits = 0x63FD;
    s->byte_c = 5;
    s->pta_setting = 10;
    std::fill(std::begin(s->list_scroll), std::end(s->list_scroll), 0);
    std::fill(std::begin(s->list_cursor), std::end(s->list_cursor), 0);
    std::fill(std::begin(s->bytes_d), std::end(s->bytes_d), 0);
    std::fill(std::begin(s->nid_list_cursor), std::end(s->nid_list_cursor), 0);
    s->target = nullptr;
    s->designated_target = nullptr;
    s->match_speed_target = nullptr;
    s->wheels_found = 0;
    s->requested_speed = 0;
    s->flight_state = 0;
    s->vdd_option = 1;
    s->word_e = -1;
    // From the roles as they stand: the roles themselves are not reset.
    s->weapons_selected = (s->is_carrier || s->is_fighter || s->is_vehicle) ? 1 : 0;
    s->approach_state = 0;
    s->engine_on = 0;
    s->reactor_on = 0;
    s->radar_mode = 3;
    s->byte_g = 0;
    s->pta_on = 0;
    s->byte_h = 0;
    s->target_lock = 0;
    s->autopilot = 0;
    s->byte_i = 0;
    s->vtol_mode = 0;
    s->thrust_up = 0;
    s->thrust_down = 0;
    std::fill(std::begin(s->bytes_j), std::end(s->bytes_j), 0);
    s->bytes_k[0] = s->bytes_k[1] = 0;
    std::fill(std::begin(s->words_n), std::end(s->words_n), 0);
    s->word_p = 0;
    s->shield_charge_rate = 20;
    s->sensor_mode = 3;
    s->sensor_boost = 0;
    s->gun_charge = 0;
    s->hud_mode = 3;
    s->gun_mode = 0;
    s->byte_q = 0;
    s->words_r[0] = s->words_r[1] = 0;
    s->word_s = 0;
    // Every flag but 0x20 is dropped: 0xE0 becomes 0x20.
    s->status_flags &= 0x20;
    s->power_reset();
    s->words_t[0] = -1;
    s->words_t[1] = s->words_t[2] = s->words_t[3] = 0;
    s->byte_u = 0;

    // Assigning a fresh slot puts region back to -1, which filling with zeros would not, and drops
    // the object pointer without deleting the probe.
    for (probe_slot& p : s->probes) p = probe_slot{};
    std::fill(std::begin(s->drone_slots), std::end(s->drone_slots), nullptr);
    std::fill(std::begin(s->crew_ids), std::end(s->crew_ids), 255);
    s->fp_hud_page = s->fp_hud_value = 0;
    std::fill(std::begin(s->tail), std::end(s->tail), 0);
    // Clears bit 7 of mode_bits and leaves its other bits as they were.
    s->arm_weapons(false);
}

void player_ships_set_roles() {
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        player_ship& s = player_ships[slot];
        s.craft_slot = static_cast<int16_t>(slot);
        s.is_carrier = slot == kSlotCarrier;
        s.is_fighter = slot >= 1 && slot <= 16;
        s.is_shuttle = slot >= 17 && slot <= 32;
        s.is_vehicle = slot >= 33 && slot <= 48;
        // Slot 66 also passes this test, so the record on foot carries both is_other and
        // is_on_foot.
        s.is_other = slot >= 49;
        s.is_on_foot = slot == kSlotOnFoot;
    }
}

void player_ships_start_up() {
    player_ships_set_roles();
    for (int slot = 0; slot < kPlayerShipCount; ++slot) {
        player_ship& s = player_ships[slot];
        std::fill(std::begin(s.drone_slots), std::end(s.drone_slots), nullptr);
        s.start_counters[0] = s.start_counters[1] = 0;
        s.flight_state = 0;
        s.region = nullptr;
        const int records = launch_record_count(slot);
        // On the first run the pointer is null and delete[] does nothing; on a repeated start-up
        // this releases the previous array.
        delete[] s.launch_records;
        // 162 bytes for the carrier (9 x 18) and 18 for any other slot. The nothrow form reports
        // failure as null, which the next line tests.
        s.launch_records = new (std::nothrow) uint8_t[records * kLaunchRecordSize];
        if (!s.launch_records) fatal_out_of_memory(".\\game_main", 581);
        for (int i = 0; i < records; ++i) launch_record_clear(s.launch_records + i * kLaunchRecordSize);
        if (slot != kSlotCarrier) std::fill(std::begin(s.readiness), std::end(s.readiness), 1);
    }
}

void player_ships_free_launch_records() {
    for (player_ship& s : player_ships) {
        delete[] s.launch_records;
        // Nulling the pointer keeps a second call, or a later start-up, from deleting the same
        // array twice.
        s.launch_records = nullptr;
    }
}

dynamic* launch_record_target(const uint8_t* record) {
    dynamic* target;
    // The pointer starts at byte 2, where it need not be aligned, so its bytes are copied instead
    // of being read through a cast.
    std::memcpy(&target, record + 2, sizeof target);
    return target;
}

void launch_record_set_target(uint8_t* record, dynamic* target) { std::memcpy(record + 2, &target, sizeof target); }

void launch_record_clear(uint8_t* record) {
    // Zeroed bytes give lock state 0 and a null target; the 0xFF then put in byte 0 reads as -1
    // through launch_record_mount.
    std::memset(record, 0, kLaunchRecordSize);
    record[0] = 0xFF;  // no mount selected
}
