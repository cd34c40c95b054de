/*
 * Releases the three owned lists and the crew objects but not the record itself, leaving nulls so
 * a repeated call deletes nothing.
 */
#include "player/comms_records.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"

void player_state_free(player_state* ps) {
    ptr_list_delete(ps->COMLST);
    ptr_list_delete(ps->CHKLST);
    ptr_list_delete(ps->compartments);
    ps->COMLST = nullptr;
    ps->CHKLST = nullptr;
    ps->compartments = nullptr;
    for (PERSON_CLASS*& person : ps->crew) {
        delete person;
        person = nullptr;
    }
}
