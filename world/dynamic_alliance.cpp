// The per-object alliance list: grudges and the damage taken from each other object.
#include <new>

#include "shell/fatal_error.h"
#include "world/dynamic.h"

namespace {
// Keeps each object's linked list of alliance nodes, with new nodes added at the head. The add
// method searches before it pushes, so repeated calls for a pair reuse the nodes they already
// have.
alliance_node* alliance_push(dynamic* owner, dynamic* other, bool grudge) {
    alliance_node* node = new (std::nothrow) alliance_node;
    if (!node) fatal_out_of_memory("Alliance", __LINE__);
    node->next = owner->alliances;
    refer(owner, node->other, other);
    node->grudge = static_cast<uint8_t>(grudge);
    owner->alliances = node;
    return node;
}
alliance_node* alliance_find(alliance_node* head, const dynamic* other) {
    for (; head; head = head->next)
        if (head->other == other) return head;
    return nullptr;
}
}  // namespace

alliance_node* dynamic::add_alliance(dynamic* other, bool grudge) {
    if (!other || !(other->flags & kDynFull)) return nullptr;
    // The other object gets a node too, but one it already has is left as it is, grudge or not.
    if (!alliance_find(other->alliances, this)) alliance_push(other, this, grudge);
    if (alliance_node* mine = alliance_find(alliances, other)) {
        if (grudge) mine->grudge = 1;
        return mine;
    }
    return alliance_push(this, other, grudge);
}
