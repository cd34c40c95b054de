#include "player/save/player_record_save.h"

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "player/career/new_career.h"
#include "player/comms_records.h"
#include "player/compartments.h"
#include "player/crew/crew_life.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/player_state_image.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "shell/byte_reader.h"
#include "shell/session_loop.h"
#include "world/tables/market.h"
#include "world/tables/tables_log.h"

namespace {

constexpr uint8_t kEntryMark = '~';
constexpr uint8_t kSectionEnd = '#';
constexpr uint8_t kMarks[] = {kEntryMark, kSectionEnd};
constexpr int16_t kLinkMark = 9998;
constexpr int16_t kCompartmentsEnd = 9999;
// Crew table slots that no crew_index names, saved after the 237 persons.
constexpr int kExtraPersonsFirst = 37;
constexpr int kExtraPersons = 10;
// At most five calls bring the five-phase tick back to its start.
constexpr int kTickPhases = 5;

int fail(std::string* error, const char* why) {
    if (error && error->empty()) *error = why;
    return 1;
}

// The comms queue and the checklist: '~' and a record per entry, '#' at the
// end. Entries keep their saved order (queued announcements are spoken in
// it). A stray byte is skipped.
template <class Entry, class Read>
bool load_section(ByteReader& in, ptr_list<Entry>& list, Read read, const char* stray_message) {
    // A damaged file can hold thousands of stray bytes: the first is logged,
    // the rest are counted into one line when the section ends.
    size_t strays = 0;
    const auto ended = [&](bool whole) {
        if (strays > 1) log_fatal_error((std::string(stray_message) + ": " + std::to_string(strays) + " stray bytes").c_str());
        return whole;
    };
    for (;;) {
        const uint8_t mark = in.u8();
        if (!in.ok()) return ended(false);
        if (mark == kSectionEnd) return ended(true);
        if (mark != kEntryMark) {
            if (strays++ == 0) log_fatal_error(stray_message);
            // The strays up to the next mark in one search: a damaged
            // section can run on through the rest of the slot.
            const size_t at = in.position();
            const size_t left = in.remaining();
            const uint8_t* rest = in.view(left);
            const uint8_t* next = rest + left;
            for (const uint8_t wanted : kMarks)
                if (const void* found = std::memchr(rest, wanted, static_cast<size_t>(next - rest)))
                    next = static_cast<const uint8_t*>(found);
            const size_t skipped = static_cast<size_t>(next - rest);
            strays += skipped;
            in.seek(at + skipped);
            continue;
        }
        auto* entry = new Entry;
        read(in, *entry);
        if (!in.ok()) {
            delete entry;
            return ended(false);
        }
        ptr_list_push_back(list, entry);
    }
}

// Compartments in id order, then the links, then the end mark. A
// compartment's position in the list is its id, so ids must come in order.
bool load_compartments(player_state& ps, ByteReader& in) {
    for (;;) {
        const int16_t value = in.i16();
        if (!in.ok()) return false;
        if (value == kCompartmentsEnd) return true;
        if (value == kLinkMark) {
            LOCATION* from = compartment_by_id(ps, in.i16());
            LOCATION* to = compartment_by_id(ps, in.i16());
            if (!in.ok() || !from || !to) return false;
            from->link(to);
            continue;
        }
        if (value != ptr_list_count(*ps.compartments) || value >= kCompartmentCount) return false;
        compartment_record record;
        if (!compartment_record_read(in, record)) return false;
        ptr_list_push_back(*ps.compartments, compartment_from_record(ps, value, record));
    }
}

// The compartment searches never cross back over the link just crossed and
// trust that there is no other way round, so links read from a damaged save
// that close a loop would send them round it for ever: from every
// compartment, each other one must be reached at most once. The walks share
// one stack and one mark per compartment (the number of the walk that reached
// it): a fresh pair for each of the 109 walks was most of their cost.
bool links_form_a_tree(const player_state& ps) {
    using node = ptr_list_node<LOCATION>;
    std::vector<int> reached_by(kCompartmentCount, -1);
    std::vector<std::pair<const LOCATION*, const LOCATION*>> to_visit;
    int walk = 0;
    for (const node* start = ps.compartments->first; start; start = start->next, ++walk) {
        to_visit.assign(1, {start->item, nullptr});
        while (!to_visit.empty()) {
            const auto [at, from] = to_visit.back();
            to_visit.pop_back();
            const int16_t id = at->get_id();
            if (id < 0 || id >= kCompartmentCount || reached_by[id] == walk) return false;
            reached_by[id] = walk;
            for (const node* n = at->links.first; n; n = n->next)
                if (n->item != from) to_visit.emplace_back(n->item, at);
        }
    }
    return true;
}

// Binds the scaled systems to their power and installs every system in the
// compartment it names.
bool relink_systems(player_state& ps) {
    ps.systems[5].set_scale(&ps.power[ps.power_channel_of(2)]);
    ps.systems[14].set_scale(&ps.power[ps.power_channel_of(1)]);
    for (int c = 0; c < kComponentCount; ++c) {
        ::system_record* s = ps.system_record(c);
        if (s->compartment_id == -1) continue;
        LOCATION* l = compartment_by_id(ps, s->compartment_id);
        if (!l) return false;
        l->attach_system(s);
    }
    return true;
}

bool load_persons(player_state& ps, ByteReader& in) {
    for (int i = 0; i < kCrewIndexCount; ++i) {
        PERSON_CLASS* p = ps.crew_member(i);
        p->load(in);
        if (!in.ok()) return false;
        if (p->compartment_id == -1) continue;
        LOCATION* l = compartment_by_id(ps, p->compartment_id);
        if (!l) return false;
        const int16_t target = p->target_compartment;
        l->add_occupant(p);
        p->target_compartment = target;
        p->target_location = target == -1 ? nullptr : l->find_by_id(target);
    }
    for (int k = 0; k < kExtraPersons; ++k) {
        ps.crew[kExtraPersonsFirst + k]->load(in);
        if (!in.ok()) return false;
    }
    return true;
}

}  // namespace

uint32_t save_data_size() { return kSaveDataSize; }

void player_state_save(player_state& ps, ByteWriter& out) {
    for (int i = 0; i < kTickPhases && tick_phase != 0; ++i) seam_player_tick();
    ps.saved_screen = next_screen_id;
    player_state_write_image(ps, out);
    player_state_save_lists(ps, out);
    std::ostringstream markets_text(std::ios::binary);
    markets_save(markets_text);
    out.text(markets_text.str());
}

void player_state_save_lists(const player_state& ps, ByteWriter& out) {
    if (ps.COMLST)
        for (const ptr_list_node<comms_entry>* n = ps.COMLST->first; n; n = n->next) {
            out.u8(kEntryMark);
            comms_entry_write(out, *n->item);
        }
    out.u8(kSectionEnd);
    if (ps.CHKLST)
        for (const ptr_list_node<checklist_entry>* n = ps.CHKLST->first; n; n = n->next) {
            out.u8(kEntryMark);
            checklist_entry_write(out, *n->item);
        }
    out.u8(kSectionEnd);
    if (ps.compartments) {
        for (const ptr_list_node<LOCATION>* n = ps.compartments->first; n; n = n->next) {
            out.i16(n->item->get_id());
            compartment_record_write(*n->item, out);
        }
        for (const ptr_list_node<LOCATION>* n = ps.compartments->first; n; n = n->next)
            compartment_links_write(*n->item, out);
    }
    out.i16(kCompartmentsEnd);
    for (int i = 0; i < kCrewIndexCount; ++i) ps.crew_member(i)->save(out);
    for (int k = 0; k < kExtraPersons; ++k) ps.crew[kExtraPersonsFirst + k]->save(out);
}

int player_state_load_record(player_state& ps, ByteReader& in, std::string* error) {
    if (in.failed()) return fail(error, "Savegame Corrupt, player record missing");
    player_state_free(&ps);
    if (!player_state_read_image(ps, in)) return fail(error, "Savegame Corrupt, player record is short");
    return player_state_load_lists(ps, in, error);
}

int player_state_load_lists(player_state& ps, ByteReader& in, std::string* error) {
    ps.COMLST = new ptr_list<comms_entry>;
    ps.CHKLST = new ptr_list<checklist_entry>;
    ps.compartments = new ptr_list<LOCATION>;
    crew_create(ps);
    if (!load_section(in, *ps.COMLST, comms_entry_read, "error loading COMLST"))
        return fail(error, "Savegame Corrupt, comms queue");
    if (!load_section(in, *ps.CHKLST, checklist_entry_read, "error loading CHKLST"))
        return fail(error, "Savegame Corrupt, checklist");
    if (!load_compartments(ps, in) || !links_form_a_tree(ps)) return fail(error, "Savegame Corrupt, invalid compartment");
    if (!relink_systems(ps)) return fail(error, "Savegame Corrupt, invalid system compartment");
    if (!load_persons(ps, in)) return fail(error, "Savegame Corrupt, invalid person");
    return 0;
}
