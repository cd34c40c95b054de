/*
 * Turns a craft slot number into a bay state, and a state into its palette colour and text key.
 * The bay data comes through optional display seams; without the state seam a bay reads as empty.
 */
#include "display/pages/craft_slot_state.h"

#include "display/pages/page_common.h"
#include "display/seams.h"

int craft_slot_state(int slot) {
    if (slot == 0) return 10;
    if (slot < 1 || slot > 48) return kSlotStateEmpty;  // no bay: no table to read
    // Slot 20 gives kind 1, bay 3.
    const int kind = (slot - 1) / 16, bay = (slot - 1) % 16;
    const DisplaySeams& s = display_seams();
    const int state = s.bay_state ? s.bay_state(kind, bay) : kSlotStateEmpty;
    // A missing bay_manned seam counts as unmanned, so state 6 is returned only when the seam
    // confirms a crew.
    if (state == 6 && !(s.bay_manned && s.bay_manned(kind, bay))) return kSlotStateUnmanned;
    return state;
}

int slot_state_colour(int state) {
    switch (state) {
    case 3: case 9: return 79;
    case 6: return 10;
    case 7: return 95;
    case 8: return 111;
    case 10: return 15;
    case 13: return 8;
    case 17: return 96;
    // States without a case, the empty state 0 among them, share this colour.
    default: return 4;
    }
}

const char* slot_state_key(int state) {
    switch (state) {
    case 3: return "HUD_DESTROYED";
    case 6: return "HUD_READY";
    case 7: return "HUD_READYING";
    case 8: return "HUD_ENGINEERING";
    case 10: return "HUD_DEPLOYED";
    case 13: return "HUD_EJECTED";
    case 16: return "HUD_STOLEN";
    case 17: return "HUD_UNMANNED";
    default: return "HUD_OFFLINE";
    }
}

int craft_slot_state_colour(int slot) { return slot_state_colour(craft_slot_state(slot)); }
const char* craft_slot_state_text(int slot) { return page_text(slot_state_key(craft_slot_state(slot))); }
