// The visitors mission scripts bring aboard: guests, prisoners and
// intruders. Each is a person of the player object's crew; these lists link
// the script's id of a visitor to the crew index it got, so that the script
// can remove it again and a saved game keeps them. The lists own their nodes
// only. Window thread only.
#pragma once
#include <cstdint>

struct visitor_node {
    visitor_node* next;
    int16_t script_id;
    int16_t crew_index;
};

inline constexpr int kVisitorKinds = 3;  // 0 guests, 1 prisoners, 2 intruders
// The heads of the three lists; new visitors go to the front.
extern visitor_node* visitor_lists[kVisitorKinds];

// 1 when the visitor came aboard; 0 for a bad kind, a guest whose name is
// already aboard, or no free place. An older visitor with the same script id
// is let go first.
int visitor_add(int kind, int16_t script_id, int16_t compartment, const char* name);
// Lets go the first visitor of the kind with that script id or crew index
// (-1 matches none); 1 when one was listed.
int visitor_remove(int kind, int16_t script_id, int16_t crew_index);
// Frees every node (the persons stay with the player object).
void visitor_free_all();
// Replaces a kind's list by count nodes from (script id, crew index) pairs,
// in their order (a saved list loads back as it was).
void visitor_list_set(int kind, const int16_t* pairs, int count);
