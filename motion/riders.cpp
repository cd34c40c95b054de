// The rider list of a carrier: each record holds a rider and its position in
// the carrier's axes. Records of riders that left are kept and reused.
#include <cmath>
#include <new>

#include "shell/fatal_error.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

// A null rider finds an emptied record, which is how add_contact picks one up for reuse.
contact_node* record_of(contact_node* list, const dynamic* rider) {
    for (contact_node* n = list; n; n = n->next)
        if (n->object == rider) return n;
    return nullptr;
}

}  // namespace

// Adding a rider twice refreshes its one record. Otherwise an emptied record is reused before a
// new one is allocated. The rider's own carrier field is not set here.
contact_node* dynamic::add_contact(dynamic* rider) {
    vec3d offset;
    vec3d_unrotate(&offset, vec3d_sub(rider->position, position), placement.axes);
    contact_node* n = record_of(contacts, rider);
    if (!n) n = record_of(contacts, nullptr);
    if (!n) {
        n = new (std::nothrow) contact_node;
        if (!n) fatal_out_of_memory("Crash", __LINE__);
        n->next = contacts;
        contacts = n;
    }
    refer(this, n->object, rider);
    // An offset that is not finite leaves the record's point as it was; the record is still
    // returned.
    if (std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z)) n->point = offset;
    return n;
}

// Walking the links rather than the nodes lets the head and a middle record be unlinked the same
// way. The rider's carrier field is left to the caller, as in detach_contact.
void dynamic::remove_contact(dynamic* rider) {
    for (contact_node** link = &contacts; *link; link = &(*link)->next) {
        if ((*link)->object != rider) continue;
        contact_node* n = *link;
        *link = n->next;
        refer(this, n->object, nullptr);
        delete n;
        return;
    }
}

void dynamic::clear_contacts() {
    while (contact_node* n = contacts) {
        // A rider that has since moved to another carrier keeps that one.
        if (n->object && n->object->carrier == this) n->object->carrier = nullptr;
        contacts = n->next;
        refer(this, n->object, nullptr);
        delete n;
    }
}

void dynamic::detach_contact() {
    if (!carrier) return;
    // A carrier without kDynFull keeps its list untouched, but the link to it is dropped either
    // way.
    if (carrier->flags & kDynFull) carrier->remove_contact(this);
    carrier = nullptr;
}

void dynamic::rejoin_holder() {
    if (!carrier || !region || carrier->region != region || carrier == this) return;
    // Only a carrier that comes later in the list needs the move.
    dynamic* d = next_dynamic();
    while (d && d != carrier) d = d->next_dynamic();
    // With this object first and its carrier third, the walk finds the carrier and the object
    // moves behind it. A carrier earlier in the list is never met, so nothing moves.
    if (d) region_move_behind(region, this, carrier);
}

// The record changes its object but keeps its point, so the newcomer gets the old rider's place.
// Without a record both objects stay unchanged.
void dynamic::take_over_contact(dynamic* old) {
    if (!old || old == this || !old->carrier) return;
    contact_node* n = record_of(old->carrier->contacts, old);
    if (!n) return;
    refer(old->carrier, n->object, this);
    carrier = old->carrier;
    old->carrier = nullptr;
    rejoin_holder();
}

void dynamic::adopt_contacts(dynamic* old) {
    if (!old || old == this || !old->contacts) return;
    contact_node* tail = old->contacts;
    for (;; tail = tail->next) {
        if (tail->object == this) {  // no object rides on itself
            refer(old, tail->object, nullptr);
            carrier = nullptr;
        }
        if (tail->object) tail->object->carrier = this;
        if (!tail->next) break;
    }
    // The riders' records change hands.
    for (contact_node* n = old->contacts; n; n = n->next) {
        // Kept aside because the next call empties the slot it is read from.
        dynamic* rider = n->object;
        refer(old, n->object, nullptr);
        refer(this, n->object, rider);
    }
    tail->next = contacts;
    contacts = old->contacts;
    old->contacts = nullptr;
    // Done after the splice, when the riders' carrier is already this object.
    for (contact_node* n = contacts; n; n = n->next)
        if (n->object) n->object->rejoin_holder();
}
