// Searches of the compartment tree: depth first, links in list order, never
// back over the link just crossed (the tree has no cycles).
#include "player/location.h"

#include "player/person.h"
#include "world/random.h"
#include "world/tables/system_record.h"

namespace {

using node = ptr_list_node<LOCATION>;

// The first compartment, at or below `at` (reached from `from`), that matches.
template <class Match>
LOCATION* search_subtree(LOCATION* at, const LOCATION* from, const Match& match) {
    // The starting compartment is tested first, then each branch to its end. A null from matches
    // no link, so no branch is left out.
    if (match(at)) return at;
    for (const node* n = at->links.first; n; n = n->next)
        if (n->item != from)
            if (LOCATION* found = search_subtree(n->item, at, match)) return found;
    return nullptr;
}

LOCATION* find_status_from(LOCATION* at, const LOCATION* from, int16_t bits) {
    // The direct links are all tested before going deeper, the one back to from included, so the
    // start compartment can itself be returned through a neighbour. The wanted bits must all be
    // set at once.
    for (const node* n = at->links.first; n; n = n->next)
        if ((n->item->status_flags() & bits) == bits) return n->item;
    for (const node* n = at->links.first; n; n = n->next)
        if (n->item != from)
            if (LOCATION* found = find_status_from(n->item, at, bits)) return found;
    return nullptr;
}

}  // namespace

// Gives the neighbour to step to, not the target: with 1-2-3 in a row, next_hop(3) on 1 returns 2.
// Asking for the compartment's own id gives null, since the searches do not cross back to it.
LOCATION* LOCATION::next_hop(int16_t target) {
    for (const node* n = links.first; n; n = n->next)
        if (n->item->id == target) return n->item;
    auto is_target = [target](const LOCATION* l) { return l->id == target; };
    for (const node* n = links.first; n; n = n->next)
        if (search_subtree(n->item, this, is_target)) return n->item;
    return nullptr;
}

LOCATION* LOCATION::find_by_id(int16_t target) {
    return search_subtree(this, nullptr, [target](const LOCATION* l) { return l->id == target; });
}

LOCATION* LOCATION::find_by_status(int16_t bits) { return find_status_from(this, this, bits); }

LOCATION* LOCATION::find_system_holder(int16_t component) {
    // This compartment is tested first, so a system installed here gives this.
    return search_subtree(this, nullptr, [component](const LOCATION* l) {
        for (const ptr_list_node<system_record>* n = l->systems.first; n; n = n->next)
            if (n->item->component == component) return true;
        return false;
    });
}

LOCATION* LOCATION::find_person_holder(int16_t crew_index) {
    return search_subtree(this, nullptr, [crew_index](const LOCATION* l) {
        for (const ptr_list_node<PERSON_CLASS>* n = l->occupants.first; n; n = n->next)
            if (n->item->get_index() == crew_index) return true;
        return false;
    });
}

LOCATION* LOCATION::best_link() {
    LOCATION* best = nullptr;
    // Starting from this compartment's own figure means only a strictly better neighbour counts.
    // With 60 here and neighbours at 60, 80 and 80, the first 80 wins; with none better the result
    // is null.
    int best_integrity = main_system_integrity();
    for (const node* n = links.first; n; n = n->next) {
        const int integrity = n->item->main_system_integrity();
        if (integrity > best_integrity) {
            best = n->item;
            best_integrity = integrity;
        }
    }
    return best;
}

LOCATION* LOCATION::random_link() {
    if (!links.count) return nullptr;
    return ptr_list_at(links, static_cast<int16_t>(rand_float(links.count)));
}
