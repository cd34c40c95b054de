/*
 * Writes, checks and restores the fixed-size player part of a craft record. One template,
 * walk_extension, names the fields in disk order and runs with either a writer or a reader, so its
 * order of calls is the disk layout. Saving pads the object part with zeros and then walks the
 * real craft. On loading, craft_extension_sound walks the bytes into a scratch craft and tests the
 * result; craft_extension_apply walks the same bytes into the real craft without a test, so it has
 * to come after a successful check.
 */
#include "player/save/craft_image.h"

#include <cstdint>
#include <memory>

#include "player/player_state.h"
#include "player/save/save_stream.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr uint8_t kNoCrewId = 255;

// The extension in its order on disk, walked once by the writer and once by
// the reader so that the two cannot drift apart.
template <class Fields>
void walk_extension(player_ship& c, Fields& f) {
    // Adding, dropping, moving or resizing a field in this walk changes the disk layout in both
    // directions at once. The sizes must still add up to kCraftExtensionBytes, or
    // craft_extension_sound refuses the block.
    for (flight_motion& m : c.motion_records) {
        f.vec(m.vector);
        for (float& v : m.values) f.f32(v);
    }
    f.bytes(c.flight_bytes);
    f.vec(c.approach_centre);
    f.vec(c.approach_point);
    f.vec(c.turn_rates);
    f.i16(c.pitch_input);
    f.i16(c.roll_input);
    f.i16(c.yaw_input);
    f.i32(c.input_word);
    f.i32(c.radar_zoom);
    f.i32(c.word_a);
    f.bytes(c.bytes_a);
    for (uint8_t* b : {&c.byte_b, &c.vdd_page, &c.nid_page, &c.vdd_page_shown, &c.last_display, &c.display_focus,
                       &c.trs_page, &c.nid_on, &c.trs_on, &c.vdd_on})
        f.u8(*b);
    f.i32(c.view_mode_bits);
    f.u8(c.byte_c);
    f.u8(c.pta_setting);
    f.bytes(c.list_scroll);
    f.bytes(c.list_cursor);
    f.bytes(c.bytes_d);
    f.bytes(c.nid_list_cursor);
    f.pointer();  // target
    f.pointer();  // designated target
    // A probe slot: the object, then six words.
    for (probe_slot& p : c.probes) {
        f.pointer();
        // These five are 16 bits wide in memory but take four bytes each on disk, so with the
        // pointer and stored_value a slot fills 4 + 5 * 4 + 4 = 28 bytes.
        for (int16_t* v : {&p.item_type, &p.state, &p.mode, &p.region, &p.jumps}) f.i16_as_i32(*v);
        f.i32(p.stored_value);
    }
    for (int i = 0; i < 16; ++i) f.pointer();  // drone slots
    f.i32(c.requested_speed);
    f.u8(c.flight_state);
    f.u8(c.vdd_option);
    f.i16(c.word_e);
    for (uint8_t* b : {&c.weapons_selected, &c.approach_state, &c.byte_f, &c.engine_on, &c.reactor_on, &c.radar_mode,
                       &c.byte_g, &c.pta_on, &c.byte_h, &c.target_lock, &c.autopilot})
        f.u8(*b);
    for (uint8_t* role : {&c.is_carrier, &c.is_fighter, &c.is_shuttle, &c.is_vehicle, &c.is_other, &c.is_on_foot})
        f.role(*role);
    for (uint8_t* b : {&c.byte_i, &c.vtol_mode, &c.thrust_up, &c.thrust_down}) f.u8(*b);
    f.bytes(c.bytes_j);
    f.bytes(c.bytes_k);
    for (float& v : c.floats_l) f.f32(v);
    f.vec(c.vector_m);
    for (int32_t& v : c.words_n) f.i32(v);
    f.i32(c.power_word);
    f.bytes(c.bytes_o);
    f.i32(c.fuel);
    f.i32(c.word_p);
    for (int16_t& v : c.levels_a) f.i16(v);
    f.i16(c.shield_charge_rate);
    for (int16_t& v : c.levels_b) f.i16(v);
    f.u8(c.gun_mode);
    f.u8(c.byte_q);
    for (int32_t& v : c.words_r) f.i32(v);
    f.pointer();  // weapon selection records
    f.bytes(c.power_consumers);
    for (int32_t& v : c.power_budget) f.i32(v);
    f.place(c.second_placement);
    f.bytes(c.crew_ids);
    f.i32(c.word_s);
    f.u8(c.status_flags);
    for (int32_t& v : c.words_t) f.i32(v);
    f.u8(c.byte_u);
    f.u8(c.fp_hud_page);
    f.u8(c.fp_hud_value);
    f.bytes(c.tail);
}

struct extension_writer {
    save_writer& w;
    void u8(uint8_t v) { w.u8(v); }
    void i16(int16_t v) { w.i16(v); }
    void i16_as_i32(int16_t v) { w.i32(v); }
    void i32(int32_t v) { w.i32(v); }
    void f32(float v) { w.f32(v); }
    void vec(const vec3d& v) { w.vec(v); }
    void place(const placement& p) { w.place(p); }
    template <size_t N>
    void bytes(const uint8_t (&b)[N]) { w.out.bytes(b, N); }
    void pointer() { w.u32(0); }
    void role(uint8_t v) { w.u8(v); }
};

struct extension_reader {
    save_reader rd;
    void u8(uint8_t& v) { v = rd.u8(); }
    void i16(int16_t& v) { v = rd.i16(); }
    void i16_as_i32(int16_t& v) { v = static_cast<int16_t>(rd.i32()); }
    void i32(int32_t& v) { v = rd.i32(); }
    void f32(float& v) { v = rd.f32(); }
    void vec(vec3d& v) { v = rd.vec(); }
    void place(placement& p) { p = rd.place(); }
    template <size_t N>
    void bytes(uint8_t (&b)[N]) { rd.in.bytes(b, N); }
    // Steps over the four zero bytes of the writer. The walk hands over no field here, so the
    // pointer held by the craft is not touched.
    void pointer() { rd.in.skip(4); }
    // The byte is still consumed, which keeps the fields after it aligned, but its value is
    // dropped.
    void role(uint8_t&) { rd.u8(); }
};

}  // namespace

void craft_image_save(save_writer& w, player_ship& craft) {
    w.out.zeros(kCraftObjectPartBytes);
    extension_writer writer{w};
    walk_extension(craft, writer);
}

bool craft_extension_sound(const uint8_t (&extension)[kCraftExtensionBytes]) {
    // A craft of its own takes the values, so a refused block leaves the player's craft as it was.
    const auto scratch = std::make_unique<player_ship>();
    extension_reader reader{save_reader(extension, kCraftExtensionBytes)};
    walk_extension(*scratch, reader);
    // A short block fails the reader; bytes left over mean that the walk and the block size
    // disagree.
    if (!reader.rd.ok() || reader.rd.in.remaining() != 0) return false;
    for (uint8_t id : scratch->crew_ids)
        if (id != kNoCrewId && id >= kCrewIndexCount) return false;
    // Region -1 is let through beside the indices 0 to region_count - 1, so region_count must be
    // set before this check runs.
    for (const probe_slot& p : scratch->probes)
        if (p.region < -1 || p.region >= region_count) return false;
    return true;
}

void craft_extension_apply(const uint8_t (&extension)[kCraftExtensionBytes], player_ship& craft) {
    extension_reader reader{save_reader(extension, kCraftExtensionBytes)};
    walk_extension(craft, reader);
}
