/*
 * Hands the player's text and voice routines to the shell and the world through their function
 * pointers. Some are stored as they stand; the small wrappers supply fixed arguments, join several
 * loads into one call or turn a message key into its text first.
 */
#include "builds/player_texts_seams.h"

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
    // One request loads the caste names and officer titles as well, though the pointer's name
    // speaks of races alone.
    seam_load_race_names = [] {
        race_names_load();
        caste_names_load();
        officer_titles_load();
    };
    seam_type_code = dyn_type_code;
    seam_player_messages_post = comms_post_all;
    seam_question_pending = [] { return pending_question != 0; };
    // Callers pass a message key, not text; the result is true when the radio routine returns
    // non-zero.
    seam_pilot_radio_message = [](int slot, const char* key) {
        return pilot_radio_message(slot, msgtree_lookup(key)) != 0;
    };
    // Unlike the pilot's message, this one reports nothing back.
    seam_marine_radio_message = [](int slot, const char* key) { marine_radio_message(slot, msgtree_lookup(key)); };
}
