/*
 * Keeps a compartment's lists of people and systems in step with the references those items hold
 * back to it, and works out its state from them. status_flags is computed at each call from the
 * kind bits, the gate system and the occupants, so nothing needs refreshing after a move. Killing
 * and injuring walk a copy of the occupants. The galley and the troop bay add a bit for stock on
 * hand, and their use trades stock against bay space.
 */
#include "player/location.h"

#include <vector>

#include "player/person.h"
#include "world/random.h"
#include "world/tables/system_record.h"

namespace {

constexpr int kServe = 1;
constexpr int kTakeBack = 2;
constexpr int kLeaveUnusable = 6;

}  // namespace

LOCATION::LOCATION() { init(0, 0, 0, "", -1, nullptr, nullptr); }

LOCATION::LOCATION(int16_t new_id, int16_t new_capacity, int16_t new_kind, const char* new_name,
                   int16_t new_main_system, const int16_t* new_state_ref, const system_record* new_gate_system) {
    init(new_id, new_capacity, new_kind, new_name, new_main_system, new_state_ref, new_gate_system);
}

LOCATION::~LOCATION() = default;

void LOCATION::init(int16_t new_id, int16_t new_capacity, int16_t new_kind, const char* new_name,
                    int16_t new_main_system, const int16_t* new_state_ref, const system_record* new_gate_system) {
    id = new_id;
    capacity = new_capacity;
    kind = new_kind;
    name = new_name ? new_name : "";
    main_system = new_main_system;
    state_ref = new_state_ref;
    gate_system = new_gate_system;
    ptr_list_clear(links);
    ptr_list_clear(systems);
    ptr_list_clear(occupants);
}

int16_t LOCATION::status_flags() const {
    int bits = kind;
    if (!gate_system || gate_system->effective_value() > 0) bits |= kLocLivable;
    for (const ptr_list_node<PERSON_CLASS>* n = occupants.first; n; n = n->next) {
        const PERSON_CLASS* p = n->item;
        const bool hostile = p->flags() & kPersonHostile;
        // A free hostile ends the walk: later occupants are not looked at.
        if (hostile && p->get_duty() != kDutyDetention) return static_cast<int16_t>(bits | kLocHostile);
        // A crew member at health 60 sets kLocHurt and kLocOccupied, 0x600 together; a hostile in
        // detention adds only kLocOccupied.
        if (!hostile && p->get_health() < 90) bits |= kLocHurt;
        bits |= kLocOccupied;
    }
    return static_cast<int16_t>(bits);
}

void LOCATION::add_occupant(PERSON_CLASS* person) {
    // A person is listed in one compartment only.
    if (person->location && person->location != this) person->location->remove_occupant(person);
    // remove_occupant has set location to null for someone from elsewhere, so this test lists
    // them; someone already here is not listed twice.
    if (person->location != this) ptr_list_push_back(occupants, person);
    person->location = this;
    person->compartment_id = id;
}

void LOCATION::remove_occupant(PERSON_CLASS* person) {
    ptr_list_remove(occupants, person);
    person->location = nullptr;
    person->compartment_id = -1;
}

void LOCATION::attach_system(system_record* system) {
    ptr_list_push_back(systems, system);
    object_ref_set(*system, this);
}

void LOCATION::detach_system(system_record* system) {
    ptr_list_remove(systems, system);
    object_ref_clear(*system);
}

void LOCATION::clear_flags(int16_t bits) {
    kind = static_cast<int16_t>(kind & ~bits);
    // Only a call with exactly kLocContaminated also clears the occupants' radiation; combined
    // with other bits it changes the kind bits alone.
    if (bits != kLocContaminated) return;
    for (const ptr_list_node<PERSON_CLASS>* n = occupants.first; n; n = n->next) n->item->clear_flags(kPersonRadiated);
}

int LOCATION::main_system_integrity() const {
    if (main_system == -1) return 100;
    for (const ptr_list_node<system_record>* n = systems.first; n; n = n->next)
        if (n->item->component == main_system) return n->item->integrity;
    // This ranks below an installed system at integrity 0, so best_link can prefer a wrecked
    // neighbour to one whose main system is gone.
    return -1;
}

bool LOCATION::repair_tick(int16_t component) {
    for (const ptr_list_node<system_record>* n = systems.first; n; n = n->next)
        if (n->item->component == component) return n->item->tick_repair() != 0;
    return false;
}

void LOCATION::kill_occupants(int16_t exclude_id) {
    // Killing takes a person out of the list: walk a copy.
    std::vector<PERSON_CLASS*> people;
    for (const ptr_list_node<PERSON_CLASS>* n = occupants.first; n; n = n->next) people.push_back(n->item);
    for (PERSON_CLASS* p : people) p->kill();
    if (exclude_id == -1) return;
    // Each neighbour gets this compartment's id to exclude, so the killing moves outward and does
    // not turn back. With 1-2-3 in a row, kill_occupants(1) on 2 kills those in 2 and 3 but spares
    // 1.
    for (const ptr_list_node<LOCATION>* n = links.first; n; n = n->next)
        if (n->item->id != exclude_id) n->item->kill_occupants(id);
}

void LOCATION::injure_occupants(int amount) {
    std::vector<PERSON_CLASS*> people;
    for (const ptr_list_node<PERSON_CLASS>* n = occupants.first; n; n = n->next) people.push_back(n->item);
    for (PERSON_CLASS* p : people)
        if (static_cast<int>(rand_float(3)) == 0) p->injure(amount);
    // The injuries are all settled before the first event is sent, and anyone dead by then gets
    // none.
    for (PERSON_CLASS* p : people)
        if (!(p->flags() & kPersonDead)) p->on_event(kLeaveUnusable);
}

int16_t GALLEY_CLASS::status_flags() const {
    const int16_t bits = LOCATION::status_flags();
    return stock_count() ? static_cast<int16_t>(bits | kLocMeals) : bits;
}

int GALLEY_CLASS::use(int action) {
    // A last meal is never served.
    if (action == kServe && stock && bay_space && *stock > 1) {
        // The two counts move together: 5 meals and 10 free become 4 and 11. The returned action
        // is the same whether or not a meal was served.
        --*stock;
        ++*bay_space;
    }
    return action;
}

int16_t TROOP_DEPLOYMENT_BAY_CLASS::status_flags() const {
    const int16_t bits = LOCATION::status_flags();
    return stock_count() ? static_cast<int16_t>(bits | kLocTroopBay) : bits;
}

int TROOP_DEPLOYMENT_BAY_CLASS::use(int action) {
    if (!stock || !bay_space) return action;
    if (action == kServe && *stock != 0) {
        --*stock;
        *bay_space = static_cast<int16_t>(*bay_space + 2);
    } else if (action == kTakeBack && *bay_space >= 3) {
        // A kit takes 2 units of space but 3 must be free, so at least 1 stays: 3 free become 1,
        // and with 2 free the kit is not taken.
        ++*stock;
        *bay_space = static_cast<int16_t>(*bay_space - 2);
    }
    return action;
}
