/*
 * Writes one world object to the save and reads it back, as a head and a body whose fields follow
 * one fixed order. The save and load functions are mirror images kept in step by hand: a field
 * added to one needs its partner at the same place in the other. Lists with a stored count are
 * checked against the bytes left before memory is taken for them, while arrays sized by the class
 * carry no count and rely on the object being made for the same class. Errors are kept in the
 * reader, and loading mostly runs on with empty lists, so the caller has to look at the reader's
 * state afterwards.
 */
#include "player/save/object_record.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "ai/on_foot/item_mgr.h"
#include "player/save/save_stream.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"

// Fields of the record that no part of this world holds yet (network words
// of other builds, script texts and buffers, a carried bay record) are
// written empty and dropped on reading, so the record keeps its layout.

namespace {

constexpr uint8_t kEndMarker = '$';
constexpr int kSpareTail = 24;
constexpr int kPersonSpare = 30;
// Bytes to skip for a carried bay record, indexed by the kind stored in front of it. Kind 0 means
// that no record follows.
constexpr int kBayRecordBytes[4] = {0, 1561, 870, 1683};
constexpr uint8_t kHasGear = 0x02;

int class_positive(int n) { return n > 0 ? n : 0; }
// These three counts are not written to the file. Saver and loader both work them out from the
// class record, and a missing array or class record gives 0, so both sides must see the same class
// and the same arrays to stay aligned.
int bay_state_count(const dynamic* d) { return d->bay_states && d->class_record ? class_positive(d->class_record->bay_count) : 0; }
int tube_count(const dynamic* d) { return d->tubes && d->class_record ? class_positive(d->class_record->tube_count) : 0; }
int mount_count(const dynamic* d) { return d->turret_slots && d->class_record ? class_positive(d->class_record->turret_count) : 0; }

int32_t class_info_index(const class_info* c) {
    // The pointer is saved as its place in class_table. Null, a table not loaded yet and a pointer
    // outside the table all become -1, which dyn_load takes as "leave class_node alone".
    if (!c || !class_table || c < class_table || c >= class_table + class_count) return -1;
    return static_cast<int32_t>(c - class_table);
}

bool is_person(const dynamic* d) { return d->class_record && d->class_record->is_person(); }

// A count read from the file, refused when negative or larger than what the
// rest of the file could hold at `entry_bytes` each.
int count_checked(save_reader& r, int32_t n, size_t entry_bytes, const char* message) {
    // After an earlier failure the count is 0, so the caller's loop does not run and the first
    // message stands.
    if (!r.ok()) return 0;
    // For example, 10 missile entries of 4 bytes need 40 bytes: with 39 left the read fails before
    // an array is allocated. The caller has already consumed the count itself, so it is not part
    // of what remains.
    if (n < 0 || static_cast<size_t>(n) * entry_bytes > r.in.remaining()) {
        r.fail(message);
        return 0;
    }
    return n;
}

template <typename T>
T* new_array(int n) {
    // An empty list is held as a null pointer, which the save side writes as a count of 0. For
    // plain element types the new array is not cleared, so the callers fill each entry.
    if (n <= 0) return nullptr;
    T* p = new (std::nothrow) T[static_cast<size_t>(n)];
    if (!p) fatal_out_of_memory("Loadsave", __LINE__);
    return p;
}

void save_points(save_writer& w, const path_point* list, int n) {
    for (int i = 0; i < n; ++i) {
        w.vec(list[i].position);
        w.i32(list[i].value);
        w.u8(list[i].flag);
    }
}

path_point* load_points(save_reader& r, int n) {
    // The count must have been through count_checked, since this allocates before it reads. The
    // caller owns the returned array, which is null for 0 points.
    path_point* list = new_array<path_point>(n);
    for (int i = 0; i < n; ++i) {
        list[i].position = r.vec();
        list[i].value = r.i32();
        list[i].flag = r.u8();
    }
    return list;
}

// A person without gear writes the state of an empty gear, so that the
// block is always there for the reader.
void save_gear_state(save_writer& w, const dynamic* d) {
    if (d->item_mgr) {
        d->item_mgr->SaveState(w.out);
        return;
    }
    const kvItemMgr empty;
    empty.SaveState(w.out);
}

// The gear made on loading takes the saved state; without gear the block is
// read into a scratch gear and dropped, through the same checks.
void load_gear_state(save_reader& r, dynamic* d) {
    // This comes first because it may give the person the gear that the saved state is to be
    // loaded into.
    seam_fp_attach_gear(d);
    // The reserve count leads the block: eight bytes an entry.
    ByteReader peek = r.in;
    // `peek` is a copy of the byte reader, so r.in stays at the start of the block and LoadState
    // reads the count again.
    const int16_t reserves = peek.i16();
    // A count of 0 is valid and is also what a refused count returns, so only r.ok() tells the two
    // apart.
    if (count_checked(r, reserves, 8, "Save file Corrupt, invalid gear state") == 0 && !r.ok()) return;
    kvItemMgr scratch;
    // Either way LoadState consumes the block, which leaves the reader at the person fields that
    // follow it.
    kvItemMgr* gear = d->item_mgr ? d->item_mgr : &scratch;
    if (!gear->LoadState(r.in)) {
        r.fail("Save file Corrupt, invalid gear state");
        return;
    }
    // Loading the state alone leaves d->animation as it was. For a swimmer the posture is set once
    // more to obtain the matching animation, and only when the gear belongs to the person and is
    // not the scratch one.
    if (d->item_mgr && gear->GetPosture() == kPostureSwim) d->animation = gear->SetPosture(kPostureSwim);
}

// The gear of an object that is not a person: its model's name, its set-up
// words, its 462 item counts and its state.
void save_object_gear(save_writer& w, const dynamic* d) {
    const kvItemMgr& gear = *d->item_mgr;
    w.string(gear.saved_gear.model.c_str());
    w.i32(gear.saved_gear.setup_word);
    w.i32(gear.saved_gear.kept_word);
    const int16_t* items = gear.Inventory();
    // Without an inventory the table is still written, as zeros, because the loader reads
    // kInventoryItems counts in any case.
    for (int i = 0; i < kInventoryItems; ++i) w.i16(items ? items[i] : 0);
    gear.SaveState(w.out);
}

// The gear is made only once the whole block has been read and checked; the
// object keeps the item table as its own stock.
void load_object_gear(save_reader& r, dynamic* d) {
    const std::string model = r.string();
    const int32_t setup_word = r.i32();
    const int32_t kept_word = r.i32();
    // The counts wait in a local array, so a block that fails further on leaves the object's
    // cargo_table unchanged.
    int16_t items[kInventoryItems];
    for (int16_t& n : items) n = r.i16();
    if (!r.ok()) return;
    // The reserve count leads the state: eight bytes an entry.
    ByteReader state = r.in;
    ByteReader peek = r.in;
    if (count_checked(r, peek.i16(), 8, "Save file Corrupt, invalid gear state") == 0 && !r.ok()) return;
    // The trial load moves r.in past the state, while `state` keeps the position where it starts.
    // The same bytes can then be read a second time into the real gear.
    if (kvItemMgr check; !check.LoadState(r.in)) {
        r.fail("Save file Corrupt, invalid gear state");
        return;
    }
    auto gear = std::make_unique<kvItemMgr>();
    // The three set-up values are kept with the gear because save_object_gear writes them from
    // there the next time.
    gear->saved_gear = {model, setup_word, kept_word};
    if (!model.empty()) gear->SetAnimController(seam_model_by_name((model + ".3d").c_str(), nullptr));
    // An existing table is reused and overwritten, otherwise the object gets a new one. The gear
    // is set up from this table and not from `items`, which ends with the function.
    if (!d->cargo_table) d->cargo_table = new_array<int16_t>(kInventoryItems);
    std::copy(std::begin(items), std::end(items), d->cargo_table);
    // Setting the gear up clears its state, which is read after it.
    gear->LoadGear(d->cargo_table, true, setup_word, nullptr);
    // The same bytes have just passed in `check`, so the result is not tested again.
    gear->LoadState(state);
    // The old gear is dropped last, once its replacement is complete, and the object then owns the
    // new one.
    delete d->item_mgr;
    d->item_mgr = gear.release();
}

void save_person(save_writer& w, const dynamic* d) {
    // The person's bytes and words are not stored as whole arrays but in pieces around the gear
    // state and each other. load_person repeats this exact sequence, so tidying one of them into
    // loops would break the match.
    w.u8(d->person_bytes[0]);
    w.u8(d->person_bytes[1]);
    save_gear_state(w, d);
    w.u8(d->person_bytes[2]);
    w.u8(d->person_bytes[3]);
    w.i32(d->words_p[0]);
    for (int i = 4; i < 7; ++i) w.u8(d->person_bytes[i]);
    w.i32(d->words_p[1]);
    w.i32(d->words_p[2]);
    w.i32(d->air_supply);
    w.i32(d->words_q[0]);
    w.i32(d->words_q[1]);
    w.i32(d->word_r);
    w.i32(d->words_s[0]);
    w.i16(d->word_ad);
    w.out.zeros(kPersonSpare);
}

void load_person(save_reader& r, dynamic* d) {
    d->person_bytes[0] = r.u8();
    d->person_bytes[1] = r.u8();
    load_gear_state(r, d);
    // If the gear state failed, the reader's position is not known to be at the next field, so the
    // remaining person fields keep the values they had.
    if (!r.ok()) return;
    d->person_bytes[2] = r.u8();
    d->person_bytes[3] = r.u8();
    d->words_p[0] = r.i32();
    for (int i = 4; i < 7; ++i) d->person_bytes[i] = r.u8();
    d->words_p[1] = r.i32();
    d->words_p[2] = r.i32();
    d->air_supply = r.i32();
    d->words_q[0] = r.i32();
    d->words_q[1] = r.i32();
    d->word_r = r.i32();
    d->words_s[0] = r.i32();
    d->word_ad = r.i16();
    r.in.skip(kPersonSpare);
}

// A mission string read into the object's buffer; an empty one leaves none.
void read_mission_string(save_reader& r, uint8_t*& buffer) {
    const std::string text = r.string();
    // The object owns this buffer. It is freed and set to null before the text is looked at, so
    // loading over an object that already has a string neither leaks the old text nor keeps it.
    delete[] buffer;
    buffer = nullptr;
    if (text.empty()) return;
    // One byte more than the text holds the closing zero, which dyn_save needs because it passes
    // the buffer on as a C string.
    buffer = new (std::nothrow) uint8_t[text.size() + 1];
    if (!buffer) fatal_out_of_memory("Loadsave", __LINE__);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
}

}  // namespace

void dyn_save_head(save_writer& w, const dynamic* d) {
    w.string(d->group ? seam_group_file_name(d->group) : nullptr);
    w.i16(d->class_index);
    // The signed status travels as a raw byte: -1 is written as 255, and the cast in dyn_load_head
    // turns it back into -1.
    w.u8(static_cast<uint8_t>(d->status));
    w.u8(d->health);
    w.place(d->placement);
    w.vec(d->position);
    w.f32(d->radius);
    w.u8(d->race);
    w.u8(d->caste);
    w.u8(d->disabled);
    w.i32(d->head_words[0]);
    w.i32(d->head_words[1]);
}

void dyn_load_head(save_reader& r, dynamic* d) {
    const std::string group = r.string();
    // An empty name leaves the group that the object already has; otherwise the group is found by
    // name, or loaded if need be.
    if (!group.empty() && r.ok()) d->group = seam_group_find_or_load(group.c_str());
    const int16_t class_index = r.i16();
    // The saved class is compared and not assigned, because the object was built for its class
    // before this call. A mismatch fails the reader but does not stop the head from being read, so
    // the object is not to be used unless the reader is still good.
    if (class_index != d->class_index) r.fail("Save file Corrupt, class index mismatch");
    d->status = static_cast<int8_t>(r.u8());
    d->health = r.u8();
    d->placement = r.place();
    d->position = r.vec();
    d->radius = r.f32();
    d->race = r.u8();
    d->caste = r.u8();
    d->disabled = r.u8();
    d->head_words[0] = r.i32();
    d->head_words[1] = r.i32();
    d->structure = nullptr;
}

void dyn_save(save_writer& w, const dynamic* d) {
    w.i32(d->tail_words[0]);
    w.i32(d->tail_words[1]);
    w.i32(class_info_index(d->class_node));
    w.i16(d->craft_slot);
    w.i16(d->crew_index);
    w.u8(d->ai_order);
    w.u8(d->ai_tactic);
    w.u8(d->movement_state);
    w.u8(d->jink_kind);
    w.i32(d->jink_timer);
    w.i32(d->words_a[0]);
    w.i32(d->words_a[1]);
    // The count goes out here, but the lots themselves follow much later, after the turret mounts.
    // Both places use this one local, so a missing stock_list gives a count of 0 and no lots.
    const int cargo = d->stock_list ? d->cargo_lot_count : 0;
    w.u8(static_cast<uint8_t>(cargo));
    w.objref(d->target);
    w.objref(d->leader);
    w.objref(d->order_target);
    w.objref(d->defended);
    const int tracked = d->tracked && d->max_tracked > 0 ? d->max_tracked : 0;
    w.u8(static_cast<uint8_t>(tracked));
    for (int i = 0; i < tracked; ++i) w.objref(d->tracked[i]);
    w.objref(d->launcher);
    for (dynamic* link : d->links) w.objref(link);
    w.vec(d->vectors_a[0]);
    w.i32(d->words_b[0]);
    w.i32(d->words_b[1]);
    w.i32(0);
    // Nodes whose object is gone are left out of the count as well as of the list. With three
    // nodes, one of them without an object, the file gets the count 2 and two entries; counting
    // all three would make the loader read one entry too many.
    int32_t contacts = 0;
    for (const contact_node* c = d->contacts; c; c = c->next) contacts += c->object ? 1 : 0;
    w.i32(contacts);
    for (const contact_node* c = d->contacts; c; c = c->next) {
        if (!c->object) continue;
        w.objref(c->object);
        w.vec(c->point);
    }
    w.objref(d->tow_partner);
    w.objref(d->held_by);
    w.objref(d->tow_destination);
    // Two 16-bit values share one word, the parameter in the low half and the mode in the high
    // half. The casts to uint16_t stop a negative parameter from spilling its sign into the mode:
    // parameter -1 with mode 2 gives 0x0002FFFF, which dyn_load splits into -1 and 2 again.
    w.u32(static_cast<uint16_t>(d->order_param) | static_cast<uint32_t>(static_cast<uint16_t>(d->order_mode)) << 16);
    w.i16(d->counters_a[0]);
    w.i16(d->counters_a[1]);
    w.i32(d->ai_countdown);
    w.i32(d->ai_interval);
    w.i32(d->respawn_timer);
    w.i32(d->word_c);
    for (float f : d->floats_a) w.f32(f);
    // Stands in the place of radar_contact, whose current value is not saved; dyn_load sets it to
    // -1 at its end in any case.
    w.u32(0xFFFFFFFFu);
    w.vec(d->vectors_b[0]);
    w.vec(d->vectors_b[1]);
    w.i32(d->scan_progress);
    w.vec(d->velocity);
    for (int32_t v : d->words_d) w.i32(v);
    w.i16(d->counters_b[0]);
    w.i16(d->counters_b[1]);
    w.vec(d->head_vector);
    w.i32(d->word_e);
    // The class index is written a second time, after the head. dyn_load reads this copy only to
    // get past it.
    w.i16(d->class_index);
    w.f32(d->speed);
    w.f32(d->shot_speed);
    w.i32(d->lifetime);
    w.i32(d->head_word);
    w.i32(d->jump_recharge);
    w.i32(d->reload);
    w.i32(d->shields);
    w.i32(d->shields_max);
    w.i32(d->hull);
    w.i32(d->hull_max);
    for (int i = 0; i < bay_state_count(d); ++i) w.i16(d->bay_states[i]);
    // Unlike bay_states just above, this list carries its count, so dyn_load can refuse a save
    // whose bays differ from those made for the object.
    const int bays = d->bays ? d->bay_count : 0;
    w.i16(static_cast<int16_t>(bays));
    for (int i = 0; i < bays; ++i) {
        w.i16(d->bays[i].state);
        w.objref(d->bays[i].craft);
        w.u8(d->bays[i].flag);
        w.i32(d->bays[i].ready_minute);
    }
    for (int i = 0; i < tube_count(d); ++i) {
        w.i32(d->tubes[i].lock_time);
        w.i32(d->tubes[i].reload);
        w.objref(d->tubes[i].target);
    }
    const int missiles = d->ordnance ? d->n_missiles : 0;
    w.i16(static_cast<int16_t>(missiles));
    w.i16(d->missile_reserve);
    for (int i = 0; i < missiles; ++i) {
        w.i16(d->ordnance[i].count);
        w.i16(d->ordnance[i].class_index);
    }
    for (int i = 0; i < mount_count(d); ++i) {
        w.place(d->turret_slots[i].orientation);
        w.i32(d->turret_slots[i].wait);
        w.objref(d->turret_slots[i].target);
    }
    for (int i = 0; i < cargo; ++i) {
        w.i16(d->stock_list[2 * i]);
        w.i16(d->stock_list[2 * i + 1]);
    }
    // The list has no stored length, so it is walked once to count and once to write. Both walks
    // must take in the same nodes.
    int16_t alliances = 0;
    for (const alliance_node* a = d->alliances; a; a = a->next) ++alliances;
    w.i16(alliances);
    for (const alliance_node* a = d->alliances; a; a = a->next) {
        w.objref(a->other);
        w.u8(a->grudge);
        w.i32(a->level);
        w.i32(a->damage);
    }
    w.i16(d->counter_g);
    w.u8(d->byte_b);
    for (int i = 0; i < kMissionStringCount; ++i) w.string(reinterpret_cast<const char*>(d->mission_buffers[i]));
    w.i16(0);  // no script buffer
    w.i16(d->script_id);
    w.i16(d->default_script_id);
    w.i16(d->parent_script_id);
    w.i16(d->integrity);
    w.i16(d->integrity_max);
    w.i16(d->counters_h[0]);
    w.vec(d->target_offset);
    w.vec(d->reference_axis);
    w.i32(d->word_i);
    // dyn_load resolves this reference with the object's own region, which it does not read here,
    // so the region has to be set before the body is loaded.
    w.hyper_ref(d->hyperspace, d->region);
    w.vec(d->vectors_c[0]);
    w.vec(d->vectors_c[1]);
    w.i16(d->last_reached_id);
    w.region_ref(nullptr);
    w.region_ref(d->creation_region);
    w.i32(d->word_l);
    w.i32(d->cloak_state);
    w.i32(d->shimmer_timer);
    w.i32(d->detect_timer);
    for (int32_t v : d->cloak_words) w.i32(v);
    w.u8(d->bytes_a[0]);
    w.u8(d->bytes_a[1]);
    w.i16(d->route_region);
    w.u8(d->route_step);
    // The four route lists share one pattern: count, current index, then the entries. The count is
    // taken as 0 when the array is missing, even if the count field says otherwise.
    const int pz = d->pz_list ? d->pz_count : 0;
    w.i16(static_cast<int16_t>(pz));
    w.i16(d->pz_index);
    for (int i = 0; i < pz; ++i) w.i16(d->pz_list[i]);
    const int pr = d->pr_list ? d->pr_count : 0;
    w.i16(static_cast<int16_t>(pr));
    w.i16(d->pr_index);
    for (int i = 0; i < pr; ++i) w.objref(d->pr_list[i]);
    const int pp = d->pp_list ? d->pp_count : 0;
    w.i16(static_cast<int16_t>(pp));
    w.i16(d->pp_index);
    save_points(w, d->pp_list, pp);
    const int pa = d->pa_list ? d->pa_count : 0;
    w.i16(static_cast<int16_t>(pa));
    w.i16(d->pa_index);
    save_points(w, d->pa_list, pa);
    w.i32(d->word_m);
    w.u8(d->sos);
    for (uint8_t b : d->bytes_e) w.u8(b);
    w.u8(d->ignore);
    w.u8(d->station);
    for (uint8_t b : d->system_condition) w.u8(b);
    w.u8(d->cloak_tactics);
    w.u8(d->pod_count);
    w.f32(d->template_value);
    w.i16(d->destination_region);
    w.objref(nullptr);
    w.i32(d->words_n[0]);
    w.vec(d->old_position);
    w.vec(d->new_position);
    w.f32(d->head_float);
    w.i32(d->words_n[1]);
    w.i32(0);  // no bay record copy
    // Flags from several places are packed into one byte with positions of their own. For example
    // byte_y 0x0C, mode_bits 0x02 and a gear give 0x04 + 0x01 + 0x10 + 0x02 = 0x17.
    uint8_t bits = 0;
    if (d->byte_y & 0x08) bits |= 0x01;
    if (d->byte_y & 0x04) bits |= 0x04;
    if (d->mode_bits & 0x01) bits |= 0x08;
    if (d->mode_bits & 0x02) bits |= 0x10;
    if (d->item_mgr) bits |= kHasGear;
    w.u8(bits);
    // A person's block is written with or without gear, so the gear flag decides about a block
    // only for other objects. dyn_load branches in the same order.
    if (is_person(d)) save_person(w, d);
    else if (d->item_mgr) save_object_gear(w, d);
    w.i32(d->words_ab[0]);
    w.i32(d->words_ab[1]);
    w.out.zeros(kSpareTail);
    w.u8(kEndMarker);
}

void dyn_load(save_reader& r, dynamic* d) {
    d->tail_words[0] = r.i32();
    d->tail_words[1] = r.i32();
    const int32_t info = r.i32();
    // An index outside the table, -1 included, keeps the class_node that the object came with.
    if (info >= 0 && info < class_count && r.ok()) d->class_node = &class_table[info];
    d->craft_slot = r.i16();
    d->crew_index = r.i16();
    d->ai_order = r.u8();
    d->ai_tactic = r.u8();
    d->movement_state = r.u8();
    d->jink_kind = r.u8();
    d->jink_timer = r.i32();
    d->words_a[0] = r.i32();
    d->words_a[1] = r.i32();
    // Only remembered for now: the check against the remaining bytes waits until the reader
    // reaches the lots.
    const int cargo = r.u8();
    r.objref(d, &d->target);
    r.objref(d, &d->leader);
    r.objref(d, &d->order_target);
    r.objref(d, &d->defended);
    // The byte is read as signed, so 127 is the largest count accepted and 128 arrives as -128 and
    // is refused.
    const int8_t max_tracked = static_cast<int8_t>(r.u8());
    if (max_tracked < 0) r.fail("Save file Corrupt, invalid max_tracked count");
    // The old links are cleared through refer while their array still exists; freeing the array
    // first would hand refer dead slots.
    for (int i = 0; d->tracked && i < d->max_tracked; ++i) refer(d, d->tracked[i], nullptr);
    delete[] d->tracked;
    d->tracked = nullptr;
    // A failed reader gives 0, which keeps max_tracked in step with the null array.
    d->max_tracked = r.ok() ? max_tracked : 0;
    if (d->max_tracked > 0) {
        d->tracked = new_array<held_ref>(d->max_tracked);
        for (int i = 0; i < d->max_tracked; ++i) r.objref(d, &d->tracked[i]);
    }
    r.objref(d, &d->launcher);
    for (held_ref& link : d->links) r.objref(d, &link);
    d->vectors_a[0] = r.vec();
    d->words_b[0] = r.i32();
    d->words_b[1] = r.i32();
    r.i32();
    const int contacts = count_checked(r, r.i32(), 30, "Save file Corrupt, invalid attached node count");
    // The nodes are made first and filled in a second walk from the head of the list, so the
    // contacts keep their file order although each node is put in front. That second walk covers
    // the whole list, so d->contacts must be empty on entry: older nodes would take up file data
    // too.
    for (int i = 0; i < contacts; ++i) {
        auto* c = new (std::nothrow) contact_node;
        if (!c) fatal_out_of_memory("Loadsave", __LINE__);
        c->next = d->contacts;
        d->contacts = c;
    }
    for (contact_node* c = d->contacts; c; c = c->next) {
        r.objref(d, &c->object);
        c->point = r.vec();
    }
    r.objref(d, &d->tow_partner);
    r.objref(d, &d->held_by);
    r.objref(d, &d->tow_destination);
    const uint32_t order = r.u32();
    d->order_param = static_cast<int16_t>(order & 0xFFFF);
    d->order_mode = static_cast<int16_t>(order >> 16);
    d->counters_a[0] = r.i16();
    d->counters_a[1] = r.i16();
    d->ai_countdown = r.i32();
    d->ai_interval = r.i32();
    d->respawn_timer = r.i32();
    d->word_c = r.i32();
    for (float& f : d->floats_a) f = r.f32();
    d->radar_contact = r.i32();
    d->vectors_b[0] = r.vec();
    d->vectors_b[1] = r.vec();
    d->scan_progress = r.i32();
    d->velocity = r.vec();
    for (int32_t& v : d->words_d) v = r.i32();
    d->counters_b[0] = r.i16();
    d->counters_b[1] = r.i16();
    d->head_vector = r.vec();
    d->word_e = r.i32();
    r.i16();  // the class comes from the head
    // The class index that follows in the file is dropped, so class_record_full is taken from the
    // class record that the object already has.
    d->class_record_full = d->class_record;
    d->speed = r.f32();
    d->shot_speed = r.f32();
    d->lifetime = r.i32();
    d->head_word = r.i32();
    d->jump_recharge = r.i32();
    d->reload = r.i32();
    d->shields = r.i32();
    d->shields_max = r.i32();
    d->hull = r.i32();
    d->hull_max = r.i32();
    // The upper limit is applied before the lower one, so the result cannot be negative even with
    // a negative maximum. Shields of 120 with a maximum of 100 become 100; with a maximum of -5
    // they become -5 and then 0. The hull is treated the same way.
    if (d->shields > d->shields_max) d->shields = d->shields_max;
    if (d->shields < 0) d->shields = 0;
    if (d->hull > d->hull_max) d->hull = d->hull_max;
    if (d->hull < 0) d->hull = 0;
    for (int i = 0; i < bay_state_count(d); ++i) d->bay_states[i] = r.i16();
    // Words of 0xFFFF in front of the count are passed over: 0xFFFF, 0xFFFF, 2 gives two bays. The
    // test of r.ok() ends the search when the data runs out.
    uint16_t bays = r.u16();
    while (bays == 0xFFFF && r.ok()) bays = r.u16();
    const int bays_made = d->bays ? d->bay_count : 0;
    // The bays were made with the object and are not resized here. Entries are read only if the
    // saved count equals theirs, so the loop cannot run past the array.
    if (r.ok() && bays != bays_made) r.fail("Save file Corrupt, launch bays do not match the class");
    for (int i = 0; i < bays_made && r.ok(); ++i) {
        d->bays[i].state = r.i16();
        r.objref(d, &d->bays[i].craft);
        d->bays[i].flag = r.u8();
        d->bays[i].ready_minute = r.i32();
    }
    for (int i = 0; i < tube_count(d); ++i) {
        d->tubes[i].lock_time = r.i32();
        d->tubes[i].reload = r.i32();
        r.objref(&d->tubes[i].target);
    }
    // The count is checked before the reserve is read, but the entries come after it. With a
    // refused count the array is null and n_missiles is 0.
    const int missiles = count_checked(r, r.i16(), 4, "Save file Corrupt, invalid n_missiles count");
    d->missile_reserve = r.i16();
    delete[] d->ordnance;
    d->ordnance = new_array<missile_loadout>(missiles);
    d->n_missiles = static_cast<int16_t>(missiles);
    for (int i = 0; i < missiles; ++i) {
        d->ordnance[i].count = r.i16();
        d->ordnance[i].class_index = r.i16();
    }
    for (int i = 0; i < mount_count(d); ++i) {
        d->turret_slots[i].orientation = r.place();
        d->turret_slots[i].wait = r.i32();
        r.objref(d, &d->turret_slots[i].target);
        // These three are not in the file, so each mount starts again with them at zero.
        d->turret_slots[i].beam_time = d->turret_slots[i].reload = d->turret_slots[i].timer = 0;
    }
    delete[] d->stock_list;
    d->stock_list = new_array<int16_t>(2 * count_checked(r, cargo, 4, "Save file Corrupt, invalid cargo count"));
    // `cargo` still holds the raw count even if the check refused it, so the null array is what
    // sets the lot count to 0 and stops the loop below. Each lot takes two numbers: lot 3 sits in
    // elements 6 and 7.
    d->cargo_lot_count = d->stock_list ? static_cast<uint8_t>(cargo) : 0;
    for (int i = 0; d->stock_list && i < cargo; ++i) {
        d->stock_list[2 * i] = r.i16();
        d->stock_list[2 * i + 1] = r.i16();
    }
    const int alliances = count_checked(r, r.u16(), 13, "Save file Corrupt, invalid alliance count");
    d->alliances = nullptr;
    for (int i = 0; i < alliances; ++i) {
        auto* a = new (std::nothrow) alliance_node;
        if (!a) fatal_out_of_memory("Loadsave", __LINE__);
        r.objref(d, &a->other);
        a->grudge = r.u8();
        a->level = r.i32();
        a->damage = r.i32();
        // Each node is put in front of the last, so the list ends up in the reverse of its file
        // order: A, B, C in the file become C, B, A in memory.
        a->next = d->alliances;
        d->alliances = a;
    }
    d->counter_g = r.i16();
    d->byte_b = r.u8();
    for (int i = 0; i < kMissionStringCount; ++i) read_mission_string(r, d->mission_buffers[i]);
    const int16_t script_size = r.i16();
    // dyn_save writes a size of 0, but a record may carry a script: its bytes and the 12 that
    // follow them are skipped, and these 12 are absent when the size is 0.
    if (script_size > 0) {
        r.in.skip(static_cast<size_t>(script_size));
        r.in.skip(12);
    }
    d->script_id = r.i16();
    d->default_script_id = r.i16();
    d->parent_script_id = r.i16();
    d->integrity = r.i16();
    d->integrity_max = r.i16();
    d->counters_h[0] = r.i16();
    d->target_offset = r.vec();
    d->reference_axis = r.vec();
    d->word_i = r.i32();
    d->hyperspace = r.hyper_ref(d->region);
    d->vectors_c[0] = r.vec();
    d->vectors_c[1] = r.vec();
    d->last_reached_id = r.i16();
    r.region_ref();
    d->creation_region = r.region_ref();
    d->word_l = r.i32();
    d->cloak_state = r.i32();
    d->shimmer_timer = r.i32();
    d->detect_timer = r.i32();
    for (int32_t& v : d->cloak_words) v = r.i32();
    d->bytes_a[0] = r.u8();
    d->bytes_a[1] = r.u8();
    d->route_region = r.i16();
    d->route_step = r.u8();
    const int pz = count_checked(r, r.i16(), 2, "Save file Corrupt, invalid PZ count");
    d->pz_index = r.i16();
    delete[] d->pz_list;
    d->pz_list = new_array<int16_t>(pz);
    d->pz_count = static_cast<int16_t>(pz);
    for (int i = 0; i < pz; ++i) d->pz_list[i] = r.i16();
    const int pr = count_checked(r, r.i16(), 4, "Save file Corrupt, invalid PR count");
    d->pr_index = r.i16();
    delete[] d->pr_list;
    // These entries are plain pointers and not held_ref links, so they are read with the form of
    // objref that takes no owner.
    d->pr_list = new_array<dynamic*>(pr);
    d->pr_count = static_cast<int16_t>(pr);
    for (int i = 0; i < pr; ++i) r.objref(&d->pr_list[i]);
    const int pp = count_checked(r, r.i16(), 29, "Save file Corrupt, invalid PP count");
    d->pp_index = r.i16();
    delete[] d->pp_list;
    d->pp_list = load_points(r, pp);
    // The array is made to fit, so the capacity equals the count and the list is full as loaded.
    // The PA list below is handled alike.
    d->pp_count = d->pp_capacity = static_cast<int16_t>(pp);
    const int pa = count_checked(r, r.i16(), 29, "Save file Corrupt, invalid PA count");
    d->pa_index = r.i16();
    delete[] d->pa_list;
    d->pa_list = load_points(r, pa);
    d->pa_count = d->pa_capacity = static_cast<int16_t>(pa);
    d->word_m = r.i32();
    d->sos = r.u8();
    for (uint8_t& b : d->bytes_e) b = r.u8();
    d->ignore = r.u8();
    d->station = r.u8();
    for (uint8_t& b : d->system_condition) b = r.u8();
    d->cloak_tactics = r.u8();
    d->pod_count = r.u8();
    d->template_value = r.f32();
    d->destination_region = r.i16();
    r.skip_objref();
    d->words_n[0] = r.i32();
    d->old_position = r.vec();
    d->new_position = r.vec();
    d->head_float = r.f32();
    d->words_n[1] = r.i32();
    const int32_t bay_kind = r.i32();
    // The range test guards the table index as well as the skip. For kind 2, for example, 870
    // bytes are passed over; a kind outside 1 to 3 skips nothing.
    if (bay_kind > 0 && bay_kind <= 3) r.in.skip(static_cast<size_t>(kBayRecordBytes[bay_kind]));
    const uint8_t bits = r.u8();
    // Puts the packed flags back where dyn_save took them from. byte_y keeps its two lowest bits
    // from the object and takes 0x08 and 0x04 from the file, its higher bits being cleared;
    // mode_bits keeps everything but its two lowest bits.
    d->byte_y = static_cast<uint8_t>((d->byte_y & 0x03) | ((bits & 0x01) ? 0x08 : 0) | ((bits & 0x04) ? 0x04 : 0));
    d->mode_bits = static_cast<uint8_t>((d->mode_bits & ~0x03) | ((bits & 0x08) ? 0x01 : 0) | ((bits & 0x10) ? 0x02 : 0));
    if (is_person(d)) {
        load_person(r, d);
    } else if (bits & kHasGear) {
        load_object_gear(r, d);
    }
    d->words_ab[0] = r.i32();
    d->words_ab[1] = r.i32();
    r.in.skip(kSpareTail);
    // The marker shows whether the reader is still in step with the record. If the reader has
    // already failed, no search is made, so its earlier message is kept.
    if (r.u8() != kEndMarker && r.ok()) {
        // Extra bytes before the end marker: skip to the next one.
        bool found = false;
        while (!found && r.in.remaining() > 0) found = r.u8() == kEndMarker;
        if (!found) r.fail("Save file Corrupt, invalid Dynamic end marker");
    }
    // Replaces the value read from the file further up, so a loaded object starts without a radar
    // contact whatever the save held.
    d->radar_contact = -1;
    // A node saved in state 2 or 5 is moved on to 3 or 6. Neither result is changed again, so it
    // does no harm if another object refers to the same node and passes here later.
    if (d->hyperspace) {
        if (d->hyperspace->state == 2) d->hyperspace->state = 3;
        else if (d->hyperspace->state == 5) d->hyperspace->state = 6;
    }
    // Cloak states 1 and 2 become 4, and 3 becomes 0, so none of these three is left after
    // loading; 0 and 4 stay as saved.
    if (d->cloak_state == 1 || d->cloak_state == 2) d->cloak_state = 4;
    else if (d->cloak_state == 3) d->cloak_state = 0;
}
