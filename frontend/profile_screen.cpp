/*
 * Lets the player pick one of ten pilot profiles to start, restore or delete, or back out.
 * profile_screen keeps the state on its stack and shares it through g_screen, so the click
 * handlers and drawing helpers work only while that call runs. Each pass of its loop stores and
 * drops the running game, lists the slots afresh and waits for a result; clicks on rows change the
 * selection and redraw. Starting or restoring then switches the configured profile, creates a new
 * player object and loads the slot into it, in that order.
 */
#include "frontend/profile_screen.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_screen.h"
#include "frontend/pilot_setup.h"
#include "frontend/profile_saves.h"
#include "frontend/screen_kit.h"
#include "platform/file_ops.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/save/world_file.h"
#include "player/texts/player_log.h"
#include "shell/byte_reader.h"
#include "shell/clock_text.h"
#include "shell/config/customized_config.h"
#include "shell/files/file_signature.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "world/tables/tables_log.h"

namespace {

constexpr uint32_t kGrey = 0xffaaaaaa, kBlack = 0xff000000, kWhite = 0xffffffff;
constexpr int kRowTop = 160, kRowStep = 45, kProfileX = 82, kSaveX = 512, kButtonsY = 690;
constexpr int kPromptConfirm = 101, kPromptCancel = -101;
enum screen_mode { kRestore = 0, kStore = 1, kNewPilot = 2 };
// The screen's results: the buttons' ids and the profile click's start.
enum : int { kRestoreId = 1, kStartId = 2, kDeleteId = 3, kCancelId = -1 };

// Filled by list_profile. It outlives the screen, so profile_row still reports the last listing
// after profile_screen has returned.
int g_rows[kProfiles] = {};

void delete_game_files() {
    platform::file_delete(save_file_path(kWorldSaveFile));
    platform::file_delete(save_file_path(kPlayerLogFile));
}

// profile and save are row numbers, or -1 for nothing chosen; a save belongs to the chosen profile
// and is reset when that changes. prompt_open makes the row handlers ignore clicks, dialog_open
// takes the new-pilot buttons out of service.
struct profile_screen_state {
    int mode = kRestore;
    MenuBitmap plain;
    MenuBitmap buttons[8];  // "srb%d%d.bmp": button b inactive at 2b, active at 2b + 1
    MenuFont font;
    std::array<std::string, kProfiles> texts;
    std::array<profile_save_entry, kProfileSaves> saves;
    int profile = -1, save = -1;
    bool prompt_open = false, dialog_open = false;
};
// Null outside profile_screen; the click handlers test it, the drawing helpers rely on it being
// set.
profile_screen_state* g_screen = nullptr;

// Profiles and saves share these rows: row 0 lies at 160, row 9 at 160 + 45 * 9 = 565.
int row_y(int row) { return kRowTop + kRowStep * row; }

// The selected button: the plain one with a bright frame.
void highlight(int y, int x) {
    const MenuBitmap& b = g_screen->plain;
    if (!g_gfx || b.width <= 0) return;
    // Two nested outlines give a frame two pixels thick. A button 200 wide at x 82 ends at 82 +
    // 200 - 1 = 281, which is why the far edges take one off.
    for (int inset : {0, 1}) {
        const float x1 = float(x + inset), y1 = float(y + inset);
        const float x2 = float(x + b.width - 1 - inset), y2 = float(y + b.height - 1 - inset);
        g_gfx->DrawLine2D(x1, y1, x2, y1, kWhite);
        g_gfx->DrawLine2D(x1, y2, x2, y2, kWhite);
        g_gfx->DrawLine2D(x1, y1, x1, y2, kWhite);
        g_gfx->DrawLine2D(x2, y1, x2, y2, kWhite);
    }
}

void draw_profile_row(int row, bool selected) {
    profile_screen_state& s = *g_screen;
    fe_draw_bitmap(&s.plain, row_y(row), kProfileX, true);
    fe_select_font(&s.font);
    fe_set_text_colour(kGrey);
    // The button just drawn has taken the row's old text away: the text
    // needs no box of its own, which would stand black on the button.
    {
        const fe_text_back_scope no_box;
        fe_print_centred(row_y(row) + 12, kProfileX + s.plain.width / 2, s.texts[row].c_str());
    }
    if (selected) highlight(row_y(row), kProfileX);
}

void draw_save_row(int save, bool selected) {
    profile_screen_state& s = *g_screen;
    const profile_save_entry& e = s.saves[save];
    fe_select_font(nullptr);
    // In new-pilot mode the saves are only there to be read, so even a selectable one gets no
    // button.
    const bool offered = e.selectable && s.mode != kNewPilot;
    if (offered) fe_draw_bitmap(&s.plain, row_y(save), kSaveX, true);
    fe_set_text_colour(offered ? kGrey : kBlack);
    // An offered save's label stands on its button, drawn just now; one out
    // of reach in black on the page the list restored. Neither takes the
    // text's box, which would stand black on the button or leave a plain
    // bar on the page.
    {
        const fe_text_back_scope no_box;
        fe_print_centred(row_y(save) + 20, kSaveX + s.plain.width / 2, e.label.c_str());
    }
    if (selected) highlight(row_y(save), kSaveX);
}

// The buttons along the bottom: an available one is a zone with its active
// image, the others show their inactive image.
void draw_buttons() {
    profile_screen_state& s = *g_screen;
    fe_clear_zones(4, true);
    const bool chosen = s.profile >= 0;
    struct button {
        int index, x, id;
        bool available;
    };
    // The index picks a pair of images: delete, index 2, uses image 5 when available and 4 when
    // not. The place at x 194 is shared by restore and start, depending on the mode.
    const button buttons[3] = {
        {2, 84, kDeleteId, chosen && !s.dialog_open},
        s.mode == kRestore ? button{3, 194, kRestoreId, chosen}
                           : button{0, 194, kStartId, chosen && s.save >= 0 && !s.dialog_open},
        {1, 304, kCancelId, !s.dialog_open}};
    for (const button& b : buttons) {
        if (b.available)
            fe_add_bitmap_zone(&s.buttons[2 * b.index + 1], kButtonsY, b.x, 4, b.id, nullptr);
        else
            fe_draw_bitmap(&s.buttons[2 * b.index], kButtonsY, b.x, true);
    }
}

int32_t save_click(HotZone zone) {
    if (!g_screen || g_screen->prompt_open || zone.event != 1) return 0;
    profile_screen_state& s = *g_screen;
    if (s.save >= 0) draw_save_row(s.save, false);
    s.save = zone.id;
    draw_save_row(s.save, true);
    draw_buttons();
    return 0;
}

void list_saves() {
    profile_screen_state& s = *g_screen;
    fe_clear_zones(3, true);
    s.saves = profile_save_list(s.profile, false);
    // Saves out of reach are printed straight on the page, so the column is wiped first, or the
    // former profile's labels would show through.
    fe_restore_background(kRowTop, kSaveX, 578, 256);
    for (int i = 0; i < kProfileSaves; ++i) {
        draw_save_row(i, false);
        if (s.saves[i].selectable && s.mode != kNewPilot)
            if (HotZone* z = fe_add_zone(row_y(i), kSaveX, row_y(i) + s.plain.height, kSaveX + s.plain.width, 3, i,
                                         save_click))
                z->flags |= kZoneResult;
    }
}

// A click on a profile selects it and lists its saves; on an empty profile
// in new-pilot mode it starts at once.
int32_t profile_click(HotZone zone) {
    if (!g_screen || g_screen->prompt_open || zone.event != 1) return 0;
    profile_screen_state& s = *g_screen;
    // s.saves still holds the former profile's labels here, so its row is redrawn before
    // list_saves replaces them.
    if (s.save >= 0) draw_save_row(s.save, false);
    if (s.profile >= 0) draw_profile_row(s.profile, false);
    s.save = -1;
    s.profile = zone.id;
    draw_profile_row(s.profile, true);
    list_saves();
    draw_buttons();
    return g_rows[s.profile] == kProfileEmpty && s.mode == kNewPilot ? kStartId : 0;
}

void list_profile(int row, const listed_profile& p) {
    profile_screen_state& s = *g_screen;
    const std::string new_profile = msgtree_lookup("ROSTER_NEWPROFILE");
    // A slot may hold a record that still bears the translated placeholder name. It is treated
    // like an empty one: hidden outside new-pilot mode, kProfileEmpty in it.
    const bool unnamed = p.name == new_profile;
    if ((unnamed || !p.has_game) && s.mode != kNewPilot) {
        g_rows[row] = kProfileHidden;
        s.texts[row] = s.mode == kStore ? p.name : "";
        draw_profile_row(row, false);
        return;
    }
    g_rows[row] = !p.has_game || unnamed ? kProfileEmpty : kProfileWithGame;
    s.texts[row] = p.has_game ? p.name + " [ " + format_minutes_datetime(static_cast<int32_t>(p.minute)) + " ]"
                              : new_profile;
    draw_profile_row(row, false);
    if (HotZone* z = fe_add_zone(row_y(row), kProfileX, row_y(row) + s.plain.height, kProfileX + s.plain.width, 2,
                                 row, profile_click))
        z->flags |= kZoneResult;
}

// The yes/no prompt over the screen; true when confirmed.
bool confirm() {
    profile_screen_state& s = *g_screen;
    // From here the row handlers ignore clicks, so the selection the question is about cannot
    // change while it is open.
    s.prompt_open = true;
    MenuBitmap prompt, yes, no, under;
    fe_load_bitmap("prompt.bmp", &prompt);
    fe_load_bitmap("srb01.bmp", &yes);
    fe_load_bitmap("srb11.bmp", &no);
    fe_clear_zones(5, true);
    const int y = (kFeScreenHeight - prompt.height) / 2, x = (kFeScreenWidth - prompt.width) / 2;
    // It covers exactly the prompt's rectangle and must be made before the prompt is drawn,
    // because drawing it at the end brings the page back.
    fe_make_target_bitmap(&under, y, x, prompt.height, prompt.width);
    fe_draw_bitmap(&prompt, y, x, false);
    // No is centred at a quarter of the prompt's width, yes at three quarters: for a prompt 400
    // wide at x 300, at 400 and 600.
    fe_add_bitmap_zone(&no, y + (prompt.height - no.height) / 2, x + prompt.width / 4 - no.width / 2, 5,
                       kPromptCancel, nullptr);
    fe_add_bitmap_zone(&yes, y + (prompt.height - yes.height) / 2, x + 3 * prompt.width / 4 - yes.width / 2, 5,
                       kPromptConfirm, nullptr);
    int answer = 0;
    while (answer != kPromptConfirm && answer != kPromptCancel) answer = fe_wait_event();
    fe_draw_bitmap(&under, y, x, false);
    fe_clear_zones(5, true);
    for (MenuBitmap* b : {&prompt, &yes, &no, &under}) fe_free_bitmap(b);
    s.prompt_open = false;
    return answer == kPromptConfirm;
}

// The running game goes back into its own slot before another replaces it.
void put_away_player() {
    if (!g_player_state) return;
    // The slot written is the configured profile's, so this runs before choose_profile changes the
    // number. With kNoProfile the game has no slot and is dropped unsaved.
    if (g_config.GetPlayerProfile() != kNoProfile) savegame_write(g_config.GetPlayerProfile());
    player_state_delete();
}

void choose_profile(int profile) {
    config_set_player_profile(profile);
    g_config.Save();
}

// A new pilot on the selected profile, or its game continued.
void start_profile(int profile) {
    put_away_player();
    // Comes after put_away_player, which may have written this very profile's slot; in the other
    // order the old pilot would be back on disk and be read below.
    if (g_screen->mode == kNewPilot) profile_delete_files(profile);
    choose_profile(profile);
    g_player_state = player_state_create();
    if (savegame_read(profile) != 0) g_player_state->career = static_cast<int16_t>(pilot_chosen_career_code());
    pilot_setup();
    player_state& ps = *g_player_state;
    if (ps.mode == 0) {
        const std::string base(ps.PrimaryLaunchBase, strnlen(ps.PrimaryLaunchBase, sizeof ps.PrimaryLaunchBase));
        const std::string craft(ps.AssetClass, strnlen(ps.AssetClass, sizeof ps.AssetClass));
        const std::string text = craft == "none" || craft.empty()
                                     ? std::string(msgtree_lookup("ROSTER_LOGMSG1"))
                                     : std::string(msgtree_lookup("ROSTER_LOGMSG2")) + " " + craft;
        player_log_write(base.c_str(), text.c_str());
    }
    pilot_finish(false);
}

// The selected profile's game, from its slot or from one of its saves.
void restore_profile(int profile, int save) {
    put_away_player();
    choose_profile(profile);
    g_player_state = player_state_create();
    if (savegame_read(profile) != 0) career_setup(*g_player_state, static_cast<int16_t>(profile));
    // The save goes on top of the slot's game; with -1 the slot alone counts. profile_restore
    // works on the configured profile and the existing player object, so both are set up first.
    if (save >= 0) profile_restore(save);
    char text[48];
    std::snprintf(text, sizeof text, "Restore Profile... %d", profile);
    player_log_write("System", text);
    pilot_finish(true);
    screen_id = next_screen_id = kScreenInFlight;
}

// Cancel: the configured profile's game comes back, or none.
void leave() {
    player_state_delete();
    g_player_state = player_state_create();
    if (savegame_load_current() != 0) {
        // A failed load must not leave an unfilled player behind, nor a configuration that names a
        // slot which cannot be loaded.
        player_state_delete();
        config_set_player_profile(kNoProfile);
        g_config.Save();
    }
    session_result = 2;
}

}  // namespace

// Each step gives up with an empty result: the file, its signature, the leading size word, the
// record. A missing, damaged or differently sized slot therefore looks just like an unused
// profile.
listed_profile profile_list_read(int profile) {
    listed_profile listed;
    const std::optional<std::vector<uint8_t>> bytes = save_read_file(savegame_slot_path(profile));
    if (!bytes || bytes->empty()) return listed;
    const long content = verify_data_buffer(bytes->data(), bytes->size());
    if (content < 0) return listed;
    ByteReader in(bytes->data() + content, bytes->size() - static_cast<size_t>(content));
    if (in.u32() != save_data_size() || !in.ok()) return listed;
    in.skip(kSlotLabelBytes);
    // Raw zeroed memory on which no constructor runs. It is therefore released in two halves,
    // player_state_free and then the bare operator delete, and not by a delete expression.
    auto* record = static_cast<player_state*>(::operator new(sizeof(player_state), std::nothrow));
    if (!record) return listed;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    if (player_state_load_record(*record, in, nullptr) == 0) {
        listed.has_game = true;
        listed.name.assign(record->name, strnlen(record->name, sizeof record->name));
        listed.minute = record->game_minute;
    }
    player_state_free(record);
    ::operator delete(record);
    return listed;
}

int profile_row(int profile) { return profile >= 0 && profile < kProfiles ? g_rows[profile] : kProfileHidden; }

int profile_screen(int new_pilot) {
    profile_screen_state screen;
    screen.mode = new_pilot ? kNewPilot : kRestore;
    g_screen = &screen;
    profile_number_at_open = g_config.GetPlayerProfile();
    profile_changed = false;
    fe_sound("fe10.wav");
    if (g_gfx) g_gfx->Clear(1);
    fe_show_page("locbak.bmp", screen.mode == kNewPilot ? "srs3.bmp" : "srs0.bmp");
    if (screen.mode == kNewPilot) delete_game_files();
    const bool lock = fe_set_menu_bar_lock(true);
    fe_load_bitmap("blnkbut.bmp", &screen.plain);
    for (int b = 0; b < 4; ++b)
        for (int state = 0; state < 2; ++state) {
            char file[16];
            std::snprintf(file, sizeof file, "srb%d%d.bmp", b, state);
            fe_load_bitmap(file, &screen.buttons[b * 2 + state]);
        }
    fe_create_font(&screen.font);
    pilot_dialog_resources(true);

    int result = screen_id;
    // One pass lists everything afresh; a deletion, an abandoned creation and a refused save come
    // back here, which also clears the selection.
    for (bool done = false; !done;) {
        pilot_choice_table_reset();
        fe_restore_background(0, 0, kFeScreenHeight, kFeScreenWidth);
        screen.profile = screen.save = -1;
        fe_clear_zones(1, true);
        draw_buttons();
        // Stored before the slots are read, so the list shows the running game as it now stands.
        // leave loads it again when the player cancels.
        if (g_player_state) {
            savegame_save_current();
            player_state_delete();
        }
        for (int r = 0; r < kProfiles; ++r) list_profile(r, profile_list_read(r));
        if (screen.mode == kNewPilot) delete_game_files();

        int event = 0;
        for (;;) {
            event = fe_wait_event();
            // Declining goes back to waiting without a new listing, so the selection stays. Start
            // and cancel ask nothing.
            if ((event == kRestoreId || event == kDeleteId) && !confirm()) continue;
            break;
        }
        const int profile = screen.profile;
        if (event == kDeleteId) {
            if (profile >= 0) {
                // The configuration lets go of the profile before its files are deleted, because
                // put_away_player writes to whatever number is configured.
                if (profile == g_config.GetPlayerProfile()) choose_profile(kNoProfile);
                profile_delete_files(profile);
            }
            continue;
        }
        if (event == kStartId && profile >= 0) {
            // This means kProfileEmpty, 3, which needs a pilot made first. A result of 0 or less
            // returns to the list with nothing deleted, as start_profile does that.
            if (g_rows[profile] > kProfileWithGame) {
                screen.dialog_open = true;
                // The creation panel opens on the page as it was shown, as it
                // does from the game's own PILOTS: the profiles' texts and
                // their saves' column would stay around the panel.
                fe_restore_background(0, 0, kFeScreenHeight, kFeScreenWidth);
                draw_buttons();
                pilot_name_buffer[0] = '\0';
                const int created = pilot_creation_screen();
                screen.dialog_open = false;
                if (created <= 0) continue;
            }
            start_profile(profile);
            result = 10;
            done = true;
        } else if (event == kRestoreId && profile >= 0) {
            // A save changed since it was listed is refused before anything changes.
            if (screen.save >= 0 && !profile_save_matches(profile, screen.save)) {
                log_fatal_error("Savegame authenticity verification failed");
                continue;
            }
            restore_profile(profile, screen.save);
            result = screen_id;
            done = true;
        } else {
            leave();
            result = screen_id;
            done = true;
        }
    }
    profile_number_at_open = g_config.GetPlayerProfile();
    profile_changed = false;
    pilot_dialog_resources(false);
    fe_free_bitmap(&screen.plain);
    for (MenuBitmap& b : screen.buttons) fe_free_bitmap(&b);
    fe_release_font(&screen.font);
    fe_set_menu_bar_lock(lock);
    // The state leaves the stack with this call, so the handlers must find null.
    g_screen = nullptr;
    return result;
}
