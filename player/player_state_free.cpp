#include "player/comms_records.h"
#include "player/player_state.h"

void player_state_free(player_state* ps) {
    ptr_list_delete(ps->COMLST);
    ptr_list_delete(ps->CHKLST);
    ps->COMLST = nullptr;
    ps->CHKLST = nullptr;
}
