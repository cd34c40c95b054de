/*
 * Holds the table of functions that other parts of the program install, and wraps eight of them so
 * that callers need not test for null. A wrapper calls the installed function or else writes a
 * line to the debug log and, where it has a result, returns false. The other entries have no
 * wrapper here; code such as the client pop-ups tests those pointers itself.
 */
#include "enginemp/seams.h"

#include "shell/debug_log.h"

mp_seams_t mp_seams;

namespace {

void not_built(const char* name) { debug_log_printf("%s: not built\n", name); }

}  // namespace

void mp_chat_send(int32_t recipients, const char* text) {
    if (mp_seams.chat_send)
        mp_seams.chat_send(recipients, text);
    else
        not_built("chat_send");
}

void mp_chat_log_add(int64_t time, int sender, const char* text) {
    if (mp_seams.chat_log_add)
        mp_seams.chat_log_add(time, sender, text);
    else
        not_built("chat_log_add");
}

void mp_send_create_request(client_slot& slot, uint16_t id) {
    if (mp_seams.send_create_request)
        mp_seams.send_create_request(slot, id);
    else
        not_built("send_create_request");
}

void mp_transit_docking_target_clear() {
    if (mp_seams.transit_docking_target_clear)
        mp_seams.transit_docking_target_clear();
    else
        not_built("transit_docking_target_clear");
}

// With no reader installed the caller's struct is left untouched, so false means it was not filled
// in.
bool mp_player_stats_read(mp_player_stats* out) {
    if (mp_seams.player_stats_read) return mp_seams.player_stats_read(out);
    not_built("player_stats_read");
    return false;
}

void mp_player_stats_write(const mp_player_stats& in) {
    if (mp_seams.player_stats_write)
        mp_seams.player_stats_write(in);
    else
        not_built("player_stats_write");
}

bool mp_person_gear_read(const dynamic& person, mp_person_gear* out) {
    if (mp_seams.person_gear_read) return mp_seams.person_gear_read(&person, out);
    not_built("person_gear_read");
    return false;
}

void mp_person_gear_apply(dynamic& person, const mp_person_gear& in) {
    if (mp_seams.person_gear_apply)
        mp_seams.person_gear_apply(&person, in);
    else
        not_built("person_gear_apply");
}

const char* const* mp_seams_missing(int* count) {
    // One slot per table entry: this counts on the members all being function pointers as large as
    // void*. A new entry also needs its SEAM line below, or it is not reported.
    static const char* names[sizeof(mp_seams_t) / sizeof(void*)];
    int n = 0;
#define SEAM(name) \
    if (!mp_seams.name) names[n++] = #name;
    SEAM(chat_send)
    SEAM(chat_log_add)
    SEAM(send_create_request)
    SEAM(transit_docking_target_clear)
    SEAM(player_stats_read)
    SEAM(player_stats_write)
    SEAM(person_gear_read)
    SEAM(person_gear_apply)
    SEAM(popup_open)
    SEAM(popup_message)
    SEAM(popup_prompt)
    SEAM(menu_pump)
    SEAM(menus_close_all)
    SEAM(popup_list)
    SEAM(player_identity)
    SEAM(caste_code_text)
    SEAM(career_code_text)
    SEAM(rank_short_title)
    SEAM(craft_callsign)
#undef SEAM
    *count = n;
    // The array is static, so the next call overwrites it.
    return names;
}
