/*
 * Runs the pilot creation dialog: it draws the rows, opens a popup list when a row's arrow is
 * clicked, shows a preview beside them and, on confirm, makes the player state.
 * profile_menu_screen is the outer path: it loads the resources, runs pilot_creation_screen, then
 * saves the name and builds the pilot. A click goes through pilot_field_click to pilot_choose,
 * then pilot_field_changed rebuilds lists, pictures and preview before pilot_fields_draw repaints
 * the values. The resources must be loaded before the creation screen runs, and the picture arrays
 * run parallel to the lists in pilot_lists.
 */
#include "frontend/pilot_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/entity_catalog.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_setup.h"
#include "frontend/pilot_tables.h"
#include "frontend/popup_list.h"
#include "frontend/screen_kit.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/tables/data_tables.h"
#include "world/tables/items_table.h"
#include "world/tables/loadouts_table.h"
#include "world/tables/tables_log.h"

namespace {

constexpr uint32_t kGreen = 0xff55ff55, kGrey = 0xffaaaaaa, kBlack = 0xff000000, kRed = 0xffaa0000;
constexpr int kLineTop = 155, kLineStep = 20, kValueX = 190;
constexpr int kMzoneLine = 7;
constexpr int kRefusalLine = 12;  // below the rows, where a refused confirm says why
constexpr int kPreviewY = 130, kPreviewX = 505;
constexpr int kLoadoutY = 480, kLoadoutX = 525;
constexpr int kButtonsY = 690;
constexpr const char* kLineLabels[11] = {"ROSTER_PLAYERNAME", "FE_GAME_SEX",    "FE_GAME_RACE",  "FE_GAME_CASTE",
                                         "FE_GAME_CAREER",    "FE_GAME_REGION", "FE_GAME_BASE",  "ROSTER_MZONE",
                                         "FE_GAME_ACLASS",    "FE_GAME_ATYPE",  "FE_GAME_ALOADOUT"};
constexpr const char* kNameMask = "XXXXXXXXXXXXXXXXXXX";

MenuBitmap g_buttons[8];  // "srb%d%d.bmp": button b's inactive image at 2b, active at 2b + 1
MenuFont g_font;
MenuBitmap g_career_pictures[10];
MenuBitmap g_type_pictures[10];
MenuBitmap g_preview_saved;
// Selects what draw_preview shows: 0 the craft picture with its loadout, 1 the gear page, 2 the
// career picture. A change of race, caste or career sets 2.
int g_preview_mode = 0;
// Zero until pilot_creation_screen measures it with the dialog font; clear_cell and the arrow
// positions depend on it.
int g_value_width = 0;
bool g_dialog_open = false;
bool g_labels_translated = false;

int row_line(int row) { return row <= kChoiceBase ? row + 1 : row + 2; }
int line_y(int line) { return kLineTop + kLineStep * line; }

const char* career_picture_suffix(int career) {
    switch (career) {
    case 3: return "mim";
    case 4: return "efm";
    case 5: return "afm";
    case 6: return "rfm";
    case 7: return "ecm";
    case 8: return "mcm";
    case 9: return "sfm";
    default: return "plt";
    }
}

void free_pictures(MenuBitmap (&pictures)[10]) {
    for (MenuBitmap& b : pictures) fe_free_bitmap(&b);
}

// Slot i holds the picture for careers[i], so draw_preview can index with the career choice
// directly. The old pictures are freed first because the list may now be shorter or in another
// order.
void load_career_pictures() {
    free_pictures(g_career_pictures);
    for (size_t i = 0; i < pilot_lists.careers.size() && i < 10; ++i) {
        const int code = pilot_career_code(pilot_lists.careers[i].c_str());
        std::string file = "career_";
        // Code 0 has a picture for each race, so race 1 loads "career_mcmdr_TERRAN.bmp"; other
        // codes share one picture between races. The clamp keeps a race out of range from indexing
        // past the names.
        if (code == 0)
            file += std::string("mcmdr_") + kPilotRaceNames[std::clamp(pilot_choices[kChoiceRace], 0, kPilotRaces - 1)];
        else
            file += career_picture_suffix(code);
        fe_load_bitmap((file + ".bmp").c_str(), &g_career_pictures[i]);
    }
}

void load_type_pictures() {
    free_pictures(g_type_pictures);
    for (size_t i = 0; i < pilot_lists.asset_types.size() && i < 10; ++i) {
        std::string file = pilot_lists.asset_types[i]->name;
        // A name shorter than two characters would make size() - 2 wrap around in the replace
        // below. Skipped types keep an empty slot, so the positions still match asset_types.
        if (file == "none" || file.size() < 2) continue;
        file.replace(file.size() - 2, 2, "bmp");  // "x.3d" -> "x.bmp"
        fe_load_bitmap(file.c_str(), &g_type_pictures[i]);
    }
}

// The ten items of the loadout the preview lists: the chosen row, the craft
// type's own list, or the table's second row.
std::vector<int32_t> preview_loadout() {
    // Choice 0 is the default loadout and the others are table rows shifted by one, so choice 3
    // reads row 2. For the default, a craft that is no fighter lists nothing, and a fighter
    // without a list of its own falls back to row 1.
    const int chosen = pilot_choices[kChoiceLoadout];
    auto row = [](int r) {
        return r >= 0 && r < static_cast<int>(loadouts_table.size())
                   ? std::vector<int32_t>(loadouts_table[r].items, loadouts_table[r].items + 10)
                   : std::vector<int32_t>();
    };
    if (chosen > 0) return row(chosen - 1);
    if (std::string(pilot_chosen_asset_class()).find("FIGHTER") == std::string::npos) return {};
    if (const AssetClass* type = pilot_chosen_asset_type(); type && !type->loadout.empty()) return type->loadout;
    return row(1);
}

// Puts the saved background back first, which wipes whatever the previous mode drew, and then
// paints the current mode. In mode 1 without a gear page function only the background remains.
void draw_preview() {
    if (g_gfx) g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
    fe_draw_bitmap(&g_preview_saved, kPreviewY, kPreviewX, false);
    if (g_preview_mode == 2) {
        const int career = pilot_choices[kChoiceCareer];
        if (career >= 0 && career < 10) fe_draw_bitmap(&g_career_pictures[career], kPreviewY, kPreviewX, true);
        return;
    }
    if (g_preview_mode == 1 && pilot_preview_gear_page) {
        pilot_preview_gear_page();
        fe_select_font(&g_font);
        return;
    }
    if (g_preview_mode != 0) return;
    const int type = pilot_choices[kChoiceAssetType];
    // The texture test covers slots left without a picture, such as a type whose file name is
    // "none".
    if (type >= 0 && type < 10 && g_type_pictures[type].texture >= 0 && g_gfx)
        g_gfx->Blit(g_type_pictures[type].texture, kPreviewX, kPreviewY, 0, 0, g_type_pictures[type].width,
                    g_type_pictures[type].height, 0, 0.8f);
    // Counting in a map merges repeats and orders the lines by item index: items 7, 4, 4 print as
    // "2x" item 4, then "1x" item 7. Indices outside the item table are dropped here, so the name
    // lookup below stays in range.
    std::map<int32_t, int> counts;
    for (int32_t item : preview_loadout())
        if (item >= 0 && item < kItemTypes) ++counts[item];
    if (g_gfx) g_gfx->FillRect(kPreviewX, kLoadoutY, kPreviewX + 350, kLoadoutY + 200, kBlack);
    fe_select_font(nullptr);
    fe_set_text_colour(kGrey);
    int y = kLoadoutY;
    for (const auto& [item, count] : counts) {
        char line[64];
        std::snprintf(line, sizeof line, "%dx %s", count, items_table ? items_table[item].name : "");
        fe_print_left(y, kLoadoutX, line);
        y += 15;
    }
    fe_select_font(&g_font);
}

// The zone's id is the mode to show, so the preview button, added with id 0, brings back the craft
// picture and loadout after a career picture.
int32_t preview_click(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    g_preview_mode = zone.id;
    draw_preview();
    return 0;
}

int32_t name_entered(HotZone) { return 0; }

void clear_cell(int line) {
    if (g_gfx) g_gfx->FillRect(kValueX, line_y(line) - 1, kValueX + g_value_width, line_y(line) + kLineStep - 1, kBlack);
}

}  // namespace

// Null until some other code sets it; draw_preview tests it before calling.
void (*pilot_preview_gear_page)() = nullptr;

bool pilot_dialog_open() { return g_dialog_open; }

// The lists are rebuilt before any picture is loaded, because pictures are loaded by list
// position. A new career can bring other crafts, so it reloads the type pictures too, while a new
// asset type or loadout just redraws the preview from what is already loaded.
void pilot_field_changed(int row) {
    const bool careers = row == kPilotAllRows || row == kChoiceRace || row == kChoiceCaste;
    const bool career = careers || row == kChoiceCareer;
    pilot_lists_changed(row);
    if (careers) load_career_pictures();
    if (career) {
        g_preview_mode = 2;
        fe_clear_zones(7, true);
    }
    if (career || row == kChoiceRegion || row == kChoiceBase || row == kChoiceAssetClass) load_type_pictures();
    draw_preview();
}

// Repaints all changeable rows rather than the one clicked, since a change high up can alter those
// below. Cells are cleared first so that a short text leaves no tail of a longer one.
void pilot_fields_draw() {
    fe_select_font(&g_font);
    fe_set_text_colour(kGrey);
    for (int row = kPilotRowFirst; row <= kPilotRowLast; ++row) {
        clear_cell(row_line(row));
        fe_print_left(line_y(row_line(row)), kValueX, pilot_row_value(row).c_str());
    }
    clear_cell(kMzoneLine);
    const lbasesmp_record* base = pilot_chosen_base();
    fe_print_left(line_y(kMzoneLine), kValueX, base ? base->text_1.c_str() : "");
}

int pilot_field_click(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const int row = zone.id;
    const pilot_offer offer = pilot_row_offer(row);
    // With one entry or none there is nothing to choose, so no popup opens.
    if (offer.texts.size() < 2) return 0;
    int picked = -1;
    if (row == kChoiceRegion || row == kChoiceBase) {
        std::vector<popup_entry> entries;
        for (const std::string& text : offer.texts) entries.push_back({text, {}, false, -1});
        picked = fe_popup_list_columns(entries, 10, zone.y1, zone.x1, 0, -1);
    } else {
        std::vector<const char*> texts;
        // These pointers borrow from offer, which outlives the popup call.
        for (const std::string& text : offer.texts) texts.push_back(text.c_str());
        picked = fe_popup_list(texts.data(), static_cast<int>(texts.size()), zone.y1, zone.x1, 0, -1);
    }
    if (picked < 0 || picked >= static_cast<int>(offer.positions.size())) return 0;
    // The picked index counts the offered entries, so it is translated to a full-list position
    // before being stored. An unchanged choice skips the rebuild, which would reset the rows below
    // it.
    if (pilot_choose(row, offer.positions[picked])) {
        pilot_field_changed(row);
        pilot_fields_draw();
    }
    return 0;
}

// Returns a positive result for an accepted pilot and zero or a negative one for leaving. It
// leaves pilot_lists and the choices in place, and the caller reads the career from them
// afterwards.
int pilot_creation_screen() {
    MenuBitmap preview_button, button70, button60;
    fe_load_bitmap("srb50.bmp", &preview_button);
    fe_load_bitmap("srb70.bmp", &button70);
    fe_load_bitmap("srb60.bmp", &button60);
    g_dialog_open = true;
    // The catalogue is read on the first opening and reused later. It has to be in place before
    // pilot_field_changed, which looks up the caste in it; without it the program ends.
    if (entity_catalog.count() == 0 && entity_catalog_load("entity.ini") != 0) {
        log_fatal_error("Can't find file entity.ini");
        game_shutdown();
        std::exit(-1);
    }
    MenuBitmap panel;
    // Taken before the black fill, so that drawing it back at the end restores the screen beneath
    // the dialog.
    fe_make_target_bitmap(&panel, 140, 80, 592, 540);
    if (g_gfx) g_gfx->FillRect(80, 140, 620, 732, kBlack);
    fe_select_font(&g_font);
    fe_set_text_colour(kGreen);
    for (int line = 0; line < 11; ++line)
        if (line != 1) fe_print_right(line_y(line), kValueX, msgtree_lookup(kLineLabels[line]));

    fe_clear_zones(1, true);
    fe_add_bitmap_zone(&g_buttons[1], kButtonsY, 414, 4, 1, nullptr);
    fe_add_bitmap_zone(&g_buttons[3], kButtonsY, 524, 4, -1, nullptr);
    // Must follow the selection of g_font, whose width it measures, and come before the arrows are
    // placed and any cell is cleared.
    g_value_width = fe_text_width("XXXXXXXXXXXXXXXXXXXXXXXX");
    fe_add_edit_zone(153, kValueX, kNameMask, pilot_name_buffer, 5, 1, name_entered);
    const MenuBitmap& arrow = fe_arrows[1 * 2 + 1];
    // The row number is the zone's id, which is how pilot_field_click knows which row was clicked.
    for (int row = kPilotRowFirst; row <= kPilotRowLast; ++row)
        if (HotZone* z = fe_add_bitmap_zone(&arrow, line_y(row_line(row)), kValueX + g_value_width + 10, 5, row,
                                            pilot_field_click))
            z->flags |= kZoneHover;
    fe_add_bitmap_zone(&preview_button, kButtonsY, 304, 5, 0, preview_click);
    // Taken after the panel is filled and before pilot_field_changed, whose draw_preview call
    // already draws this bitmap.
    fe_make_target_bitmap(&g_preview_saved, kPreviewY, kPreviewX, 610, kFeScreenWidth - kPreviewX);
    pilot_field_changed(kPilotAllRows);
    pilot_fields_draw();

    int result = 0;
    for (;;) {
        result = fe_wait_event();
        // Zero or a negative result leaves at once, without the checks; a positive one is held
        // back until name, base and craft are all there. One reason is shown at a time, so an
        // empty name is reported before a missing base.
        if (result <= 0) break;
        // A pilot needs a name, a base to start from and a craft to fly.
        const char* refusal = pilot_name_buffer[0] == '\0'   ? "FE_GAME_NONAME"
                              : pilot_lists.bases.empty()       ? "FE_GAME_NOBASE"
                              : pilot_lists.asset_types.empty() ? "FE_GAME_NOCRAFT"
                                                                : nullptr;
        if (!refusal) break;
        const int y = line_y(kRefusalLine);
        if (g_gfx) g_gfx->FillRect(kValueX, y - 1, kPreviewX - 1, y + kLineStep - 1, kBlack);
        fe_select_font(&g_font);
        fe_set_text_colour(kRed);
        fe_print_left(y, kValueX, msgtree_lookup(refusal));
    }
    free_pictures(g_career_pictures);
    free_pictures(g_type_pictures);
    fe_draw_bitmap(&panel, 140, 80, false);
    g_dialog_open = false;
    fe_free_bitmap(&panel);
    fe_free_bitmap(&g_preview_saved);
    fe_free_bitmap(&preview_button);
    fe_free_bitmap(&button70);
    fe_free_bitmap(&button60);
    return result;
}

// Calls come in pairs, true before the dialog and false after it. The translated labels are kept
// across pairs, while buttons and font are loaded anew; button 3's active image is "srb31.bmp" in
// slot 3 * 2 + 1 = 7.
void pilot_dialog_resources(bool load) {
    if (!load) {
        for (MenuBitmap& b : g_buttons) fe_free_bitmap(&b);
        fe_release_font(&g_font);
        return;
    }
    if (!g_labels_translated) {
        pilot_loadout_labels[0] = msgtree_lookup("FE_GAME_D");
        for (int i = 1; i < kPilotLoadoutLabels; ++i)
            pilot_loadout_labels[i] = msgtree_lookup(("FE_GAME_" + std::to_string(i)).c_str());
        g_labels_translated = true;
    }
    for (int b = 0; b < 4; ++b)
        for (int state = 0; state < 2; ++state) {
            char file[16];
            std::snprintf(file, sizeof file, "srb%d%d.bmp", b, state);
            fe_load_bitmap(file, &g_buttons[b * 2 + state]);
        }
    fe_create_font(&g_font);
    // The bases, loadouts and gear the lists offer; a table that fails has logged it.
    game_data_load();
}

// The configuration is written only after a confirm, so leaving the dialog keeps the stored name.
// Either way the old player state is deleted, and only a confirm creates another. The menu bar
// lock goes back to the value it had on entry.
int profile_menu_screen() {
    pilot_dialog_resources(true);
    profile_changed = false;
    std::snprintf(pilot_name_buffer, sizeof pilot_name_buffer, "%s", g_config.GetString("MPName"));
    fe_sound("fe10.wav");
    if (g_gfx) g_gfx->Clear(1);
    fe_show_page("locbak.bmp", "srs3.bmp");
    const bool lock = fe_set_menu_bar_lock(true);
    fe_clear_zones(1, true);

    const int result = pilot_creation_screen();
    if (result > 0) {
        player_state_delete();
        g_config.SetMPName(pilot_name_buffer);
        config_set_mp_asset_name(kSquadWord);
        g_config.Save();
        g_player_state = player_state_create();
        // The career is taken from the lists the dialog left behind, and is set before pilot_setup
        // and pilot_finish run on the new state.
        g_player_state->career = static_cast<int16_t>(pilot_chosen_career_code());
        pilot_setup();
        pilot_finish(false);
    } else {
        player_state_delete();
    }
    pilot_dialog_resources(false);
    fe_set_menu_bar_lock(lock);
    return result > 0 ? 1 : result;
}

// A client joining a server makes its pilot here too, the name offered
// from its configured multiplayer name.
int pilot_screen_for_profiles(int) {
    // Leaving without a pilot is signalled through session_result as 2 together with a return of
    // 0, not through a screen id.
    if (profile_menu_screen() > 0) return next_screen_id;
    session_result = 2;
    return 0;
}
