#include "builds/player_texts_seams.h"

#include "enginemp/mp_client_table.h"
#include "enginemp/mp_player_labels.h"
#include "enginemp/seams.h"
#include "motion/collision.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_radio.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "player/texts/player_log.h"
#include "player/texts/texts_seams.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "world/alliance.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

void install_player_texts() {
    shell_seams_t& s = shell_seams;
    s.messages_init = messages_init;
    s.player_log_write = player_log_write;
    // The session loop's call each frame: the queues advance, nothing is drawn.
    s.crew_messages_draw = [] { crew_messages_draw(0, 0, 0, 0); };

    seam_object_label = dyn_label;
    seam_object_label_plain = dyn_full_label;
    seam_crew_message_post = crew_message_post_voice;
    seam_crew_messages_clear = crew_messages_clear;
    seam_race_name = race_name;
    seam_race_code = race_code;
    seam_load_race_names = [] {
        race_names_load();
        caste_names_load();
        officer_titles_load();
    };
    seam_type_code = dyn_type_code;
    seam_player_messages_post = comms_post_all;
    seam_question_pending = [] { return pending_question != 0; };
    seam_pilot_radio_message = [](int slot, const char* key) {
        return pilot_radio_message(slot, msgtree_lookup(key)) != 0;
    };
    seam_marine_radio_message = [](int slot, const char* key) { marine_radio_message(slot, msgtree_lookup(key)); };

    mp_seams.chat_log_add = chat_log_add;
    mp_seams.caste_code_text = caste_code;
    mp_seams.career_code_text = career_abbrev;
    mp_seams.rank_short_title = rank_short_title;
    mp_seams.craft_callsign = [](const dynamic* d) { return d ? player_craft_callsign(d->craft_slot) : nullptr; };

    // Who is who in the multiplayer player table.
    seam_mp_owner_label = mp_craft_owner_label;
    seam_mp_sender_race_caste = mp_player_race_caste_text;
    seam_mp_sender_name = mp_player_name_text;
    seam_mp_sender_codes = [](int slot, int* race, int* caste) {
        if (slot < 0 || slot >= kClientSlots || !client_table[slot].in_use()) return false;
        *race = client_table[slot].race;
        *caste = client_table[slot].caste;
        return true;
    };
    seam_mp_own_slot = [] { return int{own_slot}; };
}
