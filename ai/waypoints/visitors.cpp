/*
 * Records which visitor of the player object belongs to which script id, in one linked list per
 * kind. Adding asks a hook for a place and stores the crew index it returns; removing gives that
 * place back through the matching hook and deletes the node. Freeing all lists or setting one from
 * stored pairs handles nodes alone and calls no hook, so places aboard stay as they are. The lists
 * own their nodes.
 */
#include "ai/waypoints/visitors.h"

#include <cctype>
#include <new>

#include "ai/seams.h"
#include "shell/fatal_error.h"

namespace {

// Guest crew indices run from 117 to 156.
constexpr int kFirstGuest = 117, kGuestCount = 40;
constexpr int kNoPlace = 255;

bool same_name(const char* a, const char* b) {
    // The casts matter because tolower is undefined for negative character values. The loop stops
    // at the shorter name's end, and the final comparison then tells "Ann" from "Anna".
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

bool guest_aboard(const char* name) {
    for (int i = kFirstGuest; i < kFirstGuest + kGuestCount; ++i) {
        const char* aboard = seam_guest_name(i);
        // A null or empty name means there is no guest to compare at that index.
        if (aboard && *aboard && same_name(aboard, name)) return true;
    }
    return false;
}

visitor_node* new_node(int16_t script_id, int16_t crew_index, int line) {
    visitor_node* node = new (std::nothrow) visitor_node{nullptr, script_id, crew_index};
    if (!node) fatal_out_of_memory("Visitor", line);
    return node;
}

void release(int kind, int crew_index) {
    if (kind == 0) seam_release_guest(crew_index);
    else if (kind == 1) seam_clear_person_a(crew_index);
    else seam_clear_person_b(crew_index);
}

}  // namespace

visitor_node* visitor_lists[kVisitorKinds] = {};

// Returns 1 when the visitor has a place, else 0. A guest whose name is already aboard is refused
// before anything changes. After that, an earlier visitor with the same script id is removed
// first, and stays removed even if no new place is found.
int visitor_add(int kind, int16_t script_id, int16_t compartment, const char* name) {
    if (kind < 0 || kind >= kVisitorKinds) return 0;
    int crew_index = kNoPlace;
    if (kind == 0) {
        if (name && *name && guest_aboard(name)) return 0;
        visitor_remove(0, script_id, -1);
        crew_index = seam_add_guest(name, compartment);
    } else {
        visitor_remove(kind, script_id, -1);
        crew_index = kind == 1 ? seam_add_prisoner(compartment) : seam_add_intruder(compartment);
    }
    if (crew_index == kNoPlace || crew_index < 0) return 0;
    visitor_node* node = new_node(script_id, static_cast<int16_t>(crew_index), 68);
    node->next = visitor_lists[kind];
    visitor_lists[kind] = node;
    return 1;
}

int visitor_remove(int kind, int16_t script_id, int16_t crew_index) {
    if (kind < 0 || kind >= kVisitorKinds) return 0;
    // Holding the address of the link lets the head and a middle node be unlinked the same way.
    // Either the script id or the crew index is enough for a match, and only the first match goes.
    for (visitor_node** link = &visitor_lists[kind]; *link; link = &(*link)->next) {
        visitor_node* node = *link;
        if (node->script_id != script_id && node->crew_index != crew_index) continue;
        // Must come before the delete, since it reads the crew index from the node.
        release(kind, node->crew_index);
        *link = node->next;
        delete node;
        return 1;
    }
    return 0;
}

void visitor_free_all() {
    for (visitor_node*& head : visitor_lists)
        while (head) {
            visitor_node* next = head->next;
            delete head;
            head = next;
        }
}

// The array holds script id and crew index in turn, two values per visitor. A count of 0 just
// empties the list.
void visitor_list_set(int kind, const int16_t* pairs, int count) {
    if (kind < 0 || kind >= kVisitorKinds) return;
    visitor_node*& head = visitor_lists[kind];
    while (head) {
        visitor_node* next = head->next;
        delete head;
        head = next;
    }
    // Runs backwards because each node is put at the head. The pairs 7, 117 and 9, 118 insert 9
    // first and 7 second, so the list starts with 7 as the array does.
    for (int i = count - 1; i >= 0; --i) {
        visitor_node* node = new_node(pairs[2 * i], pairs[2 * i + 1], 136);
        node->next = head;
        head = node;
    }
}
