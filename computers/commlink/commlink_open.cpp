// COMMLINK's screen: the log page with its arrows, the service record, the
// clear page and the delete questions, and the composed messages of the
// command center with what they change in the player's career.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "computers/commlink/commlink.h"
#include "computers/computer_frame.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/profile_saves.h"
#include "frontend/roster_screen.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/player_log.h"
#include "shell/clock_text.h"
#include "shell/config/customized_config.h"
#include "shell/fatal_error.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "world/random.h"

namespace {


player_state* ps() { return g_player_state; }

// Either system failing is enough. Docking makes no difference here, unlike in computer_refused.
bool computer_down() { return carrier_system_down(4) || carrier_system_down(kSysMainComputer); }

void print_key(const char* key, int x, int y) { fe_print(msgtree_lookup(key), x, y); }

// Until shown is set no line exists, which also keeps the down arrow off and the rows blank.
bool line_exists(int n) { return commlink.shown && n >= 0 && n < static_cast<int>(commlink.log_lines.size()); }

// An arrow becomes a hot zone only in mode 0 and only when there is a page in its direction;
// otherwise just its plain picture is drawn. Clearing group 2 first removes the old arrows as well
// as any yes and no answers, so no zone is left twice.
void draw_arrows() {
    fe_clear_zones(2, true);
    const MenuBitmap* up = &fe_arrows[0];
    const int x = 76 - up[1].width;
    if (commlink.page_start >= 1 && commlink.mode == 0)
        fe_add_bitmap_zone(&fe_arrows[1], 150, x, 2, 1, commlink_zone_callback);
    else
        fe_draw_bitmap(&fe_arrows[0], 150, x, true);
    if (line_exists(commlink.page_start + kCommlinkPageLines) && commlink.mode == 0)
        fe_add_bitmap_zone(&fe_arrows[3], 170, x, 2, 2, commlink_zone_callback);
    else
        fe_draw_bitmap(&fe_arrows[2], 170, x, true);
}

// The tabs live in zone group 1, apart from the arrows and answers in group 2, so redrawing those
// leaves the tabs working. Ids 5, 6 and 7 open the log, the service record and the clear page in
// commlink_zone_callback.
void add_tabs() {
    if (commlink.mode != 2) fe_clear_zones(1, true);
    const int tabs[3][3] = {{84, 211, 5}, {223, 350, 6}, {363, 489, 7}};
    for (const auto& t : tabs)
        if (HotZone* z = fe_add_zone(686, t[0], 732, t[1], 1, t[2], commlink_zone_callback))
            z->flags |= kZoneHover | kZoneResult;
    // Its id of -1 makes the callback take the highlight box away and do nothing more.
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 1, -1, commlink_zone_callback)) z->flags |= kZonePassive;
}

// Reached when the log is over the size limit. Mode 2 is what lets a yes go through, because
// delete_log refuses to run in mode 0.
void ask_delete_log() {
    fe_restore_background(150, 80, 550, 924);
    fe_set_text_colour(kLabelGrey);
    fe_print_centred(190, 320, msgtree_lookup("COMMLINK_DELETELOG1"));
    fe_add_text_zone_centred(210, 290, msgtree_lookup("COMMLINK_YES"), 2, 1, commlink_delete_answer);
    fe_add_text_zone_centred(210, 350, msgtree_lookup("COMMLINK_NO"), 2, 0, commlink_delete_answer);
    commlink.mode = 2;
}

// Shows the lines already in memory and does not read the file again. The mode must be 0 before
// draw_arrows, or the arrows would be drawn as plain pictures.
void show_log_page() {
    fe_show_and_wait("com-log.bmp");
    commlink.mode = 0;
    commlink.shown = true;
    commlink_draw_log_page(commlink.page_start);
    draw_arrows();
}

// The header of a composed message, to the player (1) or to requisitions (2).
void header(int addressee) {
    player_state* p = ps();
    print_key("COMMLINK_DATETIME", 100, 90);
    fe_print(format_minutes_datetime(p ? static_cast<int32_t>(p->game_minute) : 0), 220, 90);
    print_key("COMMLINK_FROM", 100, 105);
    print_key("COMMLINK_COMMANDCENTER", 220, 105);
    print_key("COMMLINK_TO", 100, 120);
    // Without a player state the message falls back to the requisitions address, since there is no
    // rank, name or location to print.
    if (addressee == 1 && p) {
        char text[80];
        std::snprintf(text, sizeof text, "%s %.28s", p->rank_title(), p->name);
        fe_print(text, 220, 120);
        print_key("COMMLINK_LASTLOCATION", 100, 135);
        std::snprintf(text, sizeof text, "%.12s", p->Currentloc);
        fe_print(text, 220, 135);
    } else {
        print_key("COMMLINK_REQUISITIONS", 220, 120);
    }
}

// Career points belong to the player, but kills are taken from crew member 0. If the cast to
// PILOT_CLASS fails, 0 is printed.
void ep_ck_lines() {
    player_state* p = ps();
    char text[80];
    std::snprintf(text, sizeof text, "%s %d", msgtree_lookup("COMMLINK_EP"), p ? p->career_points : 0);
    fe_print(text, 100, 195);
    const auto* commander = p ? dynamic_cast<const PILOT_CLASS*>(p->crew_member(0)) : nullptr;
    std::snprintf(text, sizeof text, "%s %d", msgtree_lookup("COMMLINK_CK"), commander ? commander->kills : 0);
    fe_print(text, 100, 225);
}

void violations_line() {
    print_key("COMMLINK_VIOLATIONS", 100, 150);
    char text[16];
    std::snprintf(text, sizeof text, "%d", ps() ? ps()->violations : 0);
    fe_print(text, 220, 150);
}

// The common end of every composed message: it writes the log entry, sets the career status, adds
// the exit zone and, where asked, gives up the profile. A career_status of -1 leaves the status as
// it was.
void message_end(const char* log_key, int career_status, bool ends_profile) {
    player_log_write("", msgtree_lookup(log_key));
    if (ps() && career_status >= 0) ps()->status = static_cast<int16_t>(career_status);
    // The zone carries next_screen_id as its id, and ui_highlight_zone hands that id back, so the
    // callback's result is the screen to go to.
    if (HotZone* z = fe_add_zone(687, 85, 731, 211, 2, next_screen_id, [](HotZone zone) { return ui_highlight_zone(&zone); }))
        z->flags |= kZoneHover | kZoneResult;
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 2, -1, [](HotZone zone) {
            // Without an event the null only makes the highlight forget its box; nothing is
            // erased.
            ui_highlight_zone(zone.event ? &zone : nullptr);
            return 0;
        }))
        z->flags |= kZonePassive;
    // Saved at once, before the player leaves the message, so the change does not depend on how
    // the screen is closed.
    if (ends_profile) {
        config_set_player_profile(99);
        g_config.Save();
    }
}

// Prints one message and applies its effect on the career through message_end. Mode 7 has no case
// here, because run_mode turns it into 8 or 9 first; an unlisted mode prints nothing.
void compose(int mode) {
    fe_set_text_colour(kLabelGrey);
    switch (mode) {
    case 5: case 14: case 15: case 16: case 17: {
        // Modes 14 and 16, the instant action forms, go without a header. Mode 14, for example,
        // prints the killed status and player text, then points and kills, and sets status 2.
        const bool requisitions = mode == 5 || mode == 15 || mode == 17;
        if (requisitions) header(2);
        print_key("COMMLINK_SUBJECT", 100, 135);
        const char* status = mode == 15 ? "COMMLINK_STATUSMIA" : mode == 16 ? "COMMLINK_SCENARIOEND1"
                           : mode == 17 ? "COMMLINK_SCENARIOEND3" : "COMMLINK_STATUSKIA";
        const char* body = mode == 5 ? "COMMLINK_INTELKIA" : mode == 14 ? "COMMLINK_PLAYERKIA"
                         : mode == 15 ? "COMMLINK_INTELMIA" : "COMMLINK_SCENARIOEND2";
        print_key(status, 220, 135);
        print_key(body, 100, 165);
        if (mode != 5 && mode != 15) ep_ck_lines();
        const char* log = mode == 15 ? "COMMLINK_LOGPLAYERMIA" : mode >= 16 ? "COMMLINK_LOGPLAYERRET" : "COMMLINK_LOGPLAYERKIA";
        // Missing gives status 4, a scenario's end 3 and killed 2; all of these end the profile.
        message_end(log, mode == 15 ? 4 : mode >= 16 ? 3 : 2, true);
        break;
    }
    // The order for a court-martial leaves status, profile and violations alone, since the verdict
    // later weighs the violations.
    case 6:
        header(1);
        violations_line();
        print_key("COMMLINK_SUBJECT", 100, 165);
        print_key("COMMLINK_ROEVIOLATION", 220, 165);
        for (int i = 1; i <= 7; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "COMMLINK_ROEVIOLATION%d", i);
            // Seven rows 15 apart, from 195 down to 285.
            print_key(key, 100, 195 + 15 * (i - 1));
        }
        message_end("COMMLINK_LOGPLAYERCMO", -1, false);
        break;
    case 8: {
        header(1);
        violations_line();
        print_key("COMMLINK_SUBJECT", 100, 165);
        print_key("COMMLINK_CMARESULTS", 220, 165);
        const std::pair<const char*, int> lines[] = {{"COMMLINK_CMARESULTS1", 195}, {"COMMLINK_CMARESULTS2", 210},
                                                     {"COMMLINK_CMARESULTS3", 240}, {"COMMLINK_CMARESULTS4", 255},
                                                     {"COMMLINK_CMARESULTS5", 270}};
        for (const auto& [key, y] : lines) print_key(key, 100, y);
        // A guilty verdict sets status 5 and ends the profile, while the acquittal below sets
        // status 0 and keeps it.
        message_end("COMMLINK_LOGPLAYERCMAG", 5, true);
        break;
    }
    case 9: {
        header(1);
        violations_line();
        print_key("COMMLINK_SUBJECT", 100, 165);
        print_key("COMMLINK_RESULTS", 220, 165);
        const std::pair<const char*, int> lines[] = {
            {"COMMLINK_CMARESULTS6", 195},  {"COMMLINK_CMARESULTS7", 210},  {"COMMLINK_CMARESULTS8", 225},
            {"COMMLINK_CMARESULTS9", 255},  {"COMMLINK_CMARESULTS10", 270}, {"COMMLINK_CMARESULTS11", 285},
            {"COMMLINK_CMARESULTS12", 315}};
        for (const auto& [key, y] : lines) print_key(key, 100, y);
        message_end("COMMLINK_LOGPLAYERCMAI", 0, false);
        // Cleared only after violations_line has printed the count, so the message still shows
        // what the player was tried for.
        if (ps()) ps()->set_violations(0);
        break;
    }
    default: break;
    }
}

// Carries out the opening mode and may change it: 0 can become 2, 1 ends as 0 and 7 becomes 8 or
// 9. Callers must look at commlink.mode again afterwards.
void run_mode() {
    switch (commlink.mode) {
    case 0:
        // Stands only when the log cannot be opened; a successful read moves it to the last page.
        commlink.page_start = 0;
        // The 1 returned for a log that cannot be opened is below the limit, so an empty page is
        // drawn and no question asked.
        if (commlink_read_log() <= kCommlinkLogLimit)
            commlink_draw_log_page(commlink.page_start);
        else
            ask_delete_log();
        break;
    case 1: delete_log(); break;
    case 7: {
        const bool guilty = commlink_verdict_guilty(commlink.verdict_weeks, ps() ? ps()->violations : 0, rand_float(30.0f));
        // Stored before composing, because commlink_open picks the exit screen from the final
        // verdict mode.
        commlink.mode = guilty ? 8 : 9;
        compose(commlink.mode);
        break;
    }
    default: compose(commlink.mode); break;
    }
}

}  // namespace

void commlink_draw_log_page(int first) {
    // Leaves the page untouched, so the malfunction text can stand there without rows.
    if (computer_down()) return;
    fe_restore_background(150, 80, 550, 924);
    // Restored above: the rows stand on the page, not on boxes.
    const fe_text_back_scope no_box;
    fe_set_text_colour(kLabelGrey);
    int y = 150;
    for (int n = first; n < first + kCommlinkPageLines && line_exists(n); ++n) {
        const std::string& line = commlink.log_lines[n];
        fe_print_left(y, 80, line.c_str());
        // An empty line moves down by a fixed 7 instead of a measured text height.
        y += line.empty() ? 7 : fe_text_height(line.c_str());
    }
}

// Works in any mode but 0 and ends in mode 0, so a second call straight after does nothing. The
// file is read back after the day header call, so the page shows what the restarted log really
// holds.
void delete_log() {
    if (commlink.mode == 0) return;
    std::error_code ec;
    // The error_code form does not throw when the file is missing or locked.
    std::filesystem::remove(player_log_path(), ec);
    commlink.log_lines.clear();
    player_log_day_header();
    commlink_read_log();
    commlink.page_start = 0;
    commlink_draw_log_page(0);
    commlink.mode = 0;
}

// Also called without a click, so the highlight is updated first and the action runs only with the
// lowest button bit set. It returns 0 in every case, even when a page was opened.
int32_t commlink_zone_callback(HotZone zone) {
    const int id = zone.id;
    ui_highlight_zone(&zone);
    if (id == -1 || (fe_loop_buttons & 1) == 0) return 0;
    switch (id) {
    case 1: case 2: {
        const int before = commlink.page_start;
        // Going up from 48 gives 24, and from 24 gives 0; the start never falls below 0.
        if (id == 1) commlink.page_start = commlink.page_start > kCommlinkPageLines ? commlink.page_start - kCommlinkPageLines : 0;
        else if (line_exists(commlink.page_start + kCommlinkPageLines)) commlink.page_start += kCommlinkPageLines;
        // Rows are redrawn only if the page moved or another page was up. The mode is set to 0
        // before draw_arrows, which needs it to make live arrows.
        if (commlink.page_start != before || commlink.mode != 0) {
            commlink_draw_log_page(commlink.page_start);
            commlink.mode = 0;
        }
        draw_arrows();
        break;
    }
    case 5: show_log_page(); break;
    case 6:
        fe_show_and_wait("com-sta.bmp");
        // On leaving, mode 12 is treated like the log: the next screen is the one the player
        // chose.
        commlink.mode = 12;
        fe_set_text_colour(kLabelGrey);
        roster_statistics_page(14, 0, 200, 38, 500);
        if (ps() && ps()->caste >= 0 && ps()->caste <= 2) roster_statistics_page(16, 0, 200, 524, 986);
        if (ps() && ps()->career == 0) roster_crew_totals();
        break;
    case 7:
        fe_show_and_wait("com-clr.bmp");
        fe_clear_zones(2, true);
        fe_set_text_colour(kLabelGrey);
        fe_print_left(320, 384, msgtree_lookup("COMMLINK_DELETELOG2"));
        fe_add_text_zone_centred(320, 640, msgtree_lookup("COMMLINK_YES"), 2, 1, commlink_delete_answer);
        fe_add_text_zone_centred(320, 688, msgtree_lookup("COMMLINK_NO"), 2, 0, commlink_delete_answer);
        // Mode 1 is what allows delete_log to act when the answer is yes.
        commlink.mode = 1;
        break;
    default: break;
    }
    return 0;
}

// Both answers end in mode 0 with fresh arrows, which also removes the two answer zones. After a
// no, show_log_page sets the mode and redraws the remembered lines.
int32_t commlink_delete_answer(HotZone zone) {
    if (zone.id == 1) delete_log();
    fe_show_and_wait("com-log.bmp");
    if (zone.id != 1) show_log_page();
    else draw_arrows();
    return 0;
}

// Runs the screen from command to exit: parse, draw, wait, then tidy up and choose the next
// screen. The callbacks change commlink.mode during the wait, so the exit depends on the page last
// shown, not on the command.
int commlink_open() {
    commlink.log_lines.clear();
    commlink.shown = false;
    if (shell_seams.controller_vibration_stop) shell_seams.controller_vibration_stop();
    player_state* p = ps();
    const int mode = commlink_parse_mode(fe_commlink_command, p && p->mode == 2, &commlink.verdict_weeks);
    if (mode < 0) {
        fatal_error_log(msgtree_lookup("COMMLINK_INVALIDARG"));
        std::exit(-1);
    }
    commlink.mode = mode;
    fe_clear_zones(1, true);
    roster_service_pictures(true);
    fe_show_and_wait(commlink.mode != 0 ? "com-dead.bmp" : "com-log.bmp");
    // Keeps the former lock so that it can be put back after the wait.
    const bool lock = fe_set_menu_bar_lock(false);
    run_mode();
    // Tested after run_mode, so a log cleared by command arrives here as mode 0 and gets its tabs
    // and arrows.
    if (commlink.mode == 0 || commlink.mode == 1) {
        if (computer_down()) {
            fe_set_text_colour(kBadRed);
            fe_print(msgtree_lookup("COMMLINK_MALFUNCTION"), 50, 106);
        } else {
            add_tabs();
            draw_arrows();
        }
    } else if (commlink.mode == 2) {
        add_tabs();
    }
    const int result = fe_wait_event();
    fe_free_page();
    roster_service_pictures(false);
    fe_clear_zones(1, true);
    fe_set_menu_bar_lock(lock);
    commlink.log_lines.clear();
    commlink.shown = false;
    // Without this the next opening would deliver the same message again instead of showing the
    // log.
    fe_commlink_command[0] = '\0';
    switch (commlink.mode) {
    case 0: case 6: case 9: case 12: screen_id = next_screen_id; break;
    // The career has ended in these modes, so screen 98 replaces whatever the player picked. Modes
    // 14 and 16 are not listed and leave screen_id as it is.
    case 5: case 8: case 15: case 17: screen_id = 98; break;
    default: break;
    }
    if (screen_id == 98) {
        session_result = 2;
        return 0;
    }
    return result;
}

void commlink_reset() {
    commlink = commlink_state_t{};
    fe_commlink_command[0] = '\0';
}
