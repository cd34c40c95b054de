/*
 * Turns a mission's "n,v" spec into a text key and a recorded voice name, and posts both as one
 * line through the crew message queues. A fighter's line comes from its pilot or copilot, a
 * shuttle's or ground vehicle's from whoever craft_team_speaker finds. One random letter goes into
 * both the key and the voice name, so the words shown match the recording. Nothing is kept between
 * calls.
 */
#include "player/texts/crew_radio.h"

#include <cstdio>

#include "player/officers.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/crew_identity.h"
#include "player/texts/crew_speech.h"
#include "shell/msgtree.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/random.h"

namespace {

constexpr int kCommanderPilot = 253;
constexpr int kRadioDelayMs = 500;
constexpr int kRadioColour = 15;

// True means variants is at least 1, which the callers need because they take a random number
// modulo variants.
bool parse_spec(const char* spec, int* number, int* variants) {
    *number = *variants = 0;
    if (!spec || std::sscanf(spec, "%d,%d", number, variants) != 2) return false;
    return *number != 0 && *variants > 0;
}

bool flying(int slot) { return slot >= 0 && slot < kPlayerShipCount && player_ships[slot].flight_state == 1; }

// A pilot slot's person may talk: alive and not told to keep quiet.
bool may_speak(int pilot_slot, bool commander_allowed) {
    const bool crew_pilot = pilot_slot >= 0 && pilot_slot < 8;
    // The commander passes only where the caller allows it; pilot_radio_message does so for the
    // pilot's seat alone.
    if (!crew_pilot && !(commander_allowed && pilot_slot == kCommanderPilot)) return false;
    const PERSON_CLASS* person = g_player_state ? g_player_state->pilot_by_slot(pilot_slot) : nullptr;
    const auto* officer = dynamic_cast<const OFFICER_CLASS*>(person);
    return person && person->get_health() > 0 && !(officer && officer->officer_reserved);
}

// The letter a speaker's class adds to a team voice file; 0 for none.
char team_class_letter(int crew_index) {
    if (is_marine_index(crew_index)) return 'M';
    if (is_medic_index(crew_index)) return 'P';
    if (is_flight_engineer_index(crew_index)) return 'F';
    if (is_system_engineer_index(crew_index)) return 'S';
    if (is_intruder_index(crew_index)) return 'I';
    if (is_prisoner_index(crew_index)) return 'C';
    if (is_guest_index(crew_index)) return 'G';
    return 0;
}

}  // namespace

int pilot_radio_message(int slot, const char* spec) {
    if (slot < 1 || slot > 16 || (player_craft && player_craft->is_fighter)) return 0;
    int number = 0, variants = 0;
    if (!flying(slot) || !parse_spec(spec, &number, &variants)) return 1;
    const int pilot = seam_fc_pilot_aboard(slot - 1);
    const int copilot = seam_fc_copilot_aboard(slot - 1);
    const bool pilot_speaks = may_speak(pilot, true), copilot_speaks = may_speak(copilot, false);
    if (!pilot_speaks && !copilot_speaks) return 1;
    // The copilot talks whenever able; the pilot is the fallback.
    const int speaker = copilot_speaks ? copilot : pilot;
    const char letter = static_cast<char>('A' + game::rand() % variants);
    char key[32];
    // Spec "7,3" with a random remainder of 1 gives PILOT_MSG07B, and a voice name starting with
    // KVV07B.
    std::snprintf(key, sizeof key, "PILOT_MSG%02d%c", number, letter);
    // The commander is no pilot slot 0-7, so the line goes out as crew index 0 and without a
    // voice.
    if (speaker == kCommanderPilot) {
        crew_message_post(0, msgtree_lookup(key), nullptr, kRadioDelayMs, kRadioColour, 0);
        return 1;
    }
    char voice[48];
    std::snprintf(voice, sizeof voice, "KVV%02d%c%s.WAV", number, letter, pilot_code(speaker));
    // Pilot slots 0-7 are crew indexes 9-16.
    crew_message_post_voice(speaker + 9, msgtree_lookup(key), voice, kRadioDelayMs, kRadioColour, 0);
    return 1;
}

void marine_radio_message(int slot, const char* spec) {
    int number = 0, variants = 0;
    if (slot < 0 || !flying(slot) || !parse_spec(spec, &number, &variants)) return;
    const int speaker = craft_team_speaker(slot);
    if (speaker < 0) return;
    const char letter = static_cast<char>('A' + game::rand() % variants);
    char key[32];
    std::snprintf(key, sizeof key, "MARINE_MSG%03d%c", number, letter);
    char voice[48];
    const char class_letter = team_class_letter(speaker);
    // A medic saying message 12, variant A, gives KVV012AMP.WAV; a speaker without a class letter
    // gives KVV012AM.WAV.
    if (class_letter)
        std::snprintf(voice, sizeof voice, "KVV%03d%cM%c.WAV", number, letter, class_letter);
    else
        std::snprintf(voice, sizeof voice, "KVV%03d%cM.WAV", number, letter);
    crew_message_post_voice(speaker, msgtree_lookup(key), voice, kRadioDelayMs, kRadioColour, 0);
}

int craft_team_speaker(int slot) {
    if (slot >= 17 && slot <= 48) {
        // The first person aboard, in crew order, inside the craft's compartment.
        const int compartment = slot + 58;
        // Slots 17-48 stand for compartments 75-106. The scan starts at index 0, so an officer
        // aboard speaks before a marine.
        for (int i = 0; i < kCrewIndexCount; ++i) {
            const PERSON_CLASS* p = crew_member_checked(i);
            if (p && p->is_active() && p->current_compartment() == compartment) return i;
        }
        return -1;
    }
    if (slot >= 49 && slot <= 66) return player_ships[slot].crew_index;
    return -1;
}
