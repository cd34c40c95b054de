/*
 * Runs the options screen: settings and bindings are copied from g_config into option_values and
 * binding_blocks, edited there through hot-zone callbacks, and written back by the apply button.
 * options_screen builds the label lists first, because options_values_load turns stored settings
 * into indices into them and the column widths are measured from them. It then draws one of two
 * pages and leaves control to fe_wait_event while the callbacks do the work. They share g_page and
 * g_controller_group, which say what is drawn and which binding block is edited. The controller
 * choice is the exception: arrow_step puts it into g_config at once.
 */
#include "frontend/options_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>
#include <cstdlib>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/display_enumeration.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/game_side.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "platform/clock.h"
#include "shell/config/customized_config.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"

// A row's number is also its index here and in option_values, so the order is fixed. Rows 0 to 21
// belong to the options page and 22 to 27 to the controls page. Rows with a null values key (2, 3,
// 5, 6, 7 and 9) get their labels by number in options_build_labels.
option_row option_rows[kOptionRows] = {
    {0, "SoundFX", "CONFIG_SOUND", "CONFIG_SET_OPT1", {}},
    {1, "Music", "CONFIG_MUSIC", "CONFIG_SET_OPT1", {}},
    {2, "SoundFXVolume", "CONFIG_SOUNDFXVOLUME", nullptr, {}},
    {3, "MusicVolume", "CONFIG_MUSICVOLUME", nullptr, {}},
    {4, "CommsChatter", "CONFIG_COMMSCHATTER", "CONFIG_SET_OPT1", {}},
    {5, "NpcCraftGunSounds", "CONFIG_NPCCRAFTGUNSOUNDS", nullptr, {}},
    {6, "Resolution", "CONFIG_RESOLUTION", nullptr, {}},
    {7, "TextureFiltering", "CONFIG_TEXTUREFILTERING", nullptr, {}},
    {8, "LightingQuality", "CONFIG_LIGHTINGQUALITY", "CONFIG_SET_OPT4", {}},
    {9, "FullScreenAA", "CONFIG_FSAA", nullptr, {}},
    {10, "HyperspaceFX", "CONFIG_HYPERSPACEFX", "CONFIG_SET_OPT1", {}},
    {11, "HDRLighting", "CONFIG_HDR", "CONFIG_SET_OPT1", {}},
    {12, "ExtPlanetCloudMap", "CONFIG_EXTPLANETCLOUDMAP", "CONFIG_SET_OPT1", {}},
    {13, "TerrainVisibility", "CONFIG_TERRAINVISIBILITY", "CONFIG_SET_OPT6", {}},
    {14, "TerrainLightingQuality", "CONFIG_TERRAINLIGHTINGQUALITY", "CONFIG_SET_OPT3", {}},
    {15, "PteCloudPlane", "CONFIG_PTECLOUDPLANE", "CONFIG_SET_OPT1", {}},
    {16, "PteCloudQuality", "CONFIG_PTECLOUDQUALITY", "CONFIG_SET_OPT4", {}},
    {17, "WaterQuality", "CONFIG_WATERQUALITY", "CONFIG_SET_OPT3", {}},
    {18, "WaterReflection", "CONFIG_WATERREFLECTION", "CONFIG_SET_OPT5", {}},
    {19, "WeatherQuality", "CONFIG_WEATHERQUALITY", "CONFIG_SET_OPT7", {}},
    {20, "GroundAvoidanceAssist", "CONFIG_GROUNDAVOIDASSIST", "CONFIG_SET_OPT1", {}},
    {21, "HLEnemyCombatTactics", "CONFIG_HLENEMYCOMBATTACTICS", "CONFIG_SET_OPT1", {}},
    {22, "Controller", "CONFIG_CONTROLLER", "CONFIG_CONTROLLER_OPT", {}},
    {23, "DefaultRollYaw", "CONFIG_DEFAULTROLLYAW", "CONFIG_SET_OPT1", {}},
    {24, "MouseInvertY", "CONFIG_MOUSEINVERTY", "CONFIG_SET_OPT1", {}},
    {25, "Throttle", "CONFIG_THROTTLE", "CONFIG_SET_OPT1", {}},
    {26, "JoystickSwapRollYaw", "CONFIG_JOYSTICKROLLYAW", "CONFIG_SET_OPT1", {}},
    {27, "PrimaryHatMode", "CONFIG_PRIMARYHATMODE", "CONFIG_SET_OPT2", {}},
};
// Each value is an index into the row's labels, not the stored setting; options_values_load and
// options_values_apply translate between the two.
int16_t option_values[kOptionRows] = {};

namespace {

// Puts five blank entries in front because draw_controls_page places a binding by its index, and
// up to four controller rows take the top of the same column. The first real binding is entry 5,
// at y = 140 + 22 * 5 = 250. The blanks have an empty label, which is what drawing, loading and
// applying test to skip them.
std::vector<binding_entry> controller_block(std::initializer_list<binding_entry> entries) {
    std::vector<binding_entry> out(5, binding_entry{"", 0, ""});
    out.insert(out.end(), entries);
    return out;
}

}  // namespace

// The order matters: group_of_controller yields 0 to 2 as an index into this table, and
// options_capture_binding treats indices below 3 differently from the fourth block. The number in
// an entry is the command that ties it to the config's binding texts, and the last text is the
// default shown until the config supplies one.
binding_block binding_blocks[kBindingBlocks] = {
    {"JOYSTICK", controller_block({{"CONFIG_FIRE_GUN", 17, "BUTTON 1"},
                                   {"CONFIG_FIRE_MISSILE", 18, "BUTTON 2"},
                                   {"CONFIG_NEAREST_TARGET", 24, "BUTTON 3"},
                                   {"CONFIG_CLOSEST_ATTACKER", 22, "BUTTON 4"},
                                   {"CONFIG_CLOSEST_TARGET", 21, "BUTTON 5"},
                                   {"CONFIG_TARGET_ATTACKER", 23, "BUTTON 6"},
                                   {"CONFIG_PREV_TARGET", 19, "BUTTON 7"},
                                   {"CONFIG_NEXT_TARGET", 20, "BUTTON 8"},
                                   {"CONFIG_WEAPON_CYCLE", 25, "BUTTON 9"}})},
    {"ANALOG GAMEPAD", controller_block({{"CONFIG_INCREASE_THRUST", 96, "BUTTON 5"},
                                         {"CONFIG_DECREASE_THRUST", 97, "BUTTON 6"},
                                         {"CONFIG_FIRE_GUN", 98, "BUTTON 1"},
                                         {"CONFIG_FIRE_MISSILE", 99, "BUTTON 2"},
                                         {"CONFIG_WEAPON_CYCLE", 100, "BUTTON 9"},
                                         {"CONFIG_HYPERJUMP", 101, "BUTTON 8"},
                                         {"CONFIG_NEXT_TARGET", 102, "BUTTON 3"},
                                         {"CONFIG_PREV_TARGET", 103, "BUTTON 4"},
                                         {"CONFIG_MISSILE_JAMMER", 105, "BUTTON 7"}})},
    {"XBOX 360 GAMEPAD", controller_block({{"CONFIG_INCREASE_THRUST", 112, "XBOX LB"},
                                           {"CONFIG_DECREASE_THRUST", 113, "XBOX RB"},
                                           {"CONFIG_FIRE_GUN", 114, "XBOX X"},
                                           {"CONFIG_FIRE_MISSILE", 115, "XBOX A"},
                                           {"CONFIG_WEAPON_CYCLE", 116, "XBOX RT"},
                                           {"CONFIG_HYPERJUMP", 117, "XBOX BACK"},
                                           {"CONFIG_NEXT_TARGET", 118, "XBOX Y"},
                                           {"CONFIG_PREV_TARGET", 119, "XBOX B"},
                                           {"CONFIG_MISSILE_JAMMER", 121, "XBOX LT"}})},
    {"FIRST PERSON",
     {{"FIRE WEAPON", 32, "MBUTTON00"},       {"MOVE FORWARD", 33, "W"},
      {"MOVE BACKWARD", 34, "S"},             {"STRAFE LEFT", 35, "A"},
      {"STRAFE RIGHT", 36, "D"},              {"TURN LEFT", 37, "Q"},
      {"TURN RIGHT", 38, "E"},                {"MOVE UP (JETPACK ON)", 39, "F"},
      {"MOVE DOWN (JETPACK ON)", 40, "Z"},    {"ROLL LEFT (SPACE ONLY)", 41, "SHIFT+A"},
      {"ROLL RIGHT (SPACE ONLY)", 42, "SHIFT+D"}, {"PITCH LEFT (SPACE ONLY)", 43, "SHIFT+W"},
      {"PITCH RIGHT (SPACE ONLY)", 44, "SHIFT+S"}, {"CROUCH", 45, "C"},
      {"JUMP", 46, "SPACE"},                  {"PRONE", 47, "X"},
      {"PRONEDIVE", 94, "V"},                 {"RUNWALK TOGGLE", 49, "BACK"},
      {"RUN", 50, "SHIFT+W"},                 {"SALUTE", 52, ";"},
      {"WAVE", 53, "'"},                      {"FOLLOW ME", 54, "SHIFT+;"},
      {"HOLD POSITION", 55, "SHIFT+'"},       {"HOLSTER WEAPON", 70, "0"},
      {"WEAPON 1", 71, "1"},                  {"WEAPON 2", 72, "2"},
      {"WEAPON 3", 73, "3"},                  {"DIE", 74, "4"},
      {"APM", 75, "5"},                       {"GRENADE (FLASH)", 76, "6"},
      {"GRENADE (FRAG)", 77, "7"},            {"GRENADE (SMOKE)", 78, "8"},
      {"GRENADE (PROX)", 79, "9"},            {"MEDKIT", 80, "M"},
      {"TOOLKIT", 81, "K"},                   {"PRL/PSU/PSS", 91, "]"},
      {"TDU/WDU", 92, "["},                   {"RELOAD WEAPON", 82, "R"},
      {"WEAPON MODE", 93, "G"}}},
};

namespace {

constexpr uint32_t kGreen = 0xff55ff55;
constexpr int kRowsTop = 140, kRowHeight = 22;

enum class page { options, controls };
page g_page = page::options;
int g_controller_group = 0;
int g_capture = -1;  // the binding entry being captured

const char* const kResolutions[] = {"1024x768", "1152x864", "1152x720", "1280x720",  "1280x768",
                                    "1280x800", "1280x960", "1280x1024", "1440x900", "1600x1200",
                                    "1680x1050", "1920x1080", "1920x1200"};

// Controllers 3 and 4 have their own binding blocks; any other value falls back to block 0, so the
// result is a valid index whatever the config holds.
int group_of_controller(int controller) { return controller == 3 ? 1 : controller == 4 ? 2 : 0; }

// The shown controller rows (row numbers 22-27) for a controller.
std::vector<int> controller_rows(int controller) {
    // Row 22, the controller choice itself, is in each list, so the player can always switch away
    // from the current controller.
    switch (controller) {
    case 0: return {22, 23};
    case 1: return {22, 25, 26, 27};
    case 2: return {22, 24};
    default: return {22};
    }
}

int label_width(const char* text) { return fe_text_width(text); }

std::string label_text(int row) {
    // The two extra bytes hold the colon and the terminator; a longer label is cut by snprintf.
    char text[kOptionLabelLengthMax + 2];
    std::snprintf(text, sizeof text, "%s:", msgtree_lookup(option_rows[row].label_key));
    return text;
}

void draw_value(int row, int y, int x) {
    const option_row& r = option_rows[row];
    // Erases the width of the row's widest label, not of the new one, so nothing of a longer
    // previous value stays behind. column_width must therefore be set before the first draw.
    fe_restore_background(y, x, kRowHeight, r.column_width + 16);
    fe_set_text_colour(kGreen);
    fe_print_left(y, x + 16, options_value_text(row));
}

int32_t arrow_step(HotZone zone);
int32_t binding_click(HotZone zone);

void draw_options_page() {
    fe_clear_zones(3, false);
    fe_select_font(nullptr);
    for (int row = 0; row < 22; ++row) {
        // The first 18 rows fill the left column and rows 18 to 21 start again at the top of the
        // right one: row 17 is at y = 514, row 18 at y = 140.
        const bool right = row >= 18;
        const int y = kRowsTop + kRowHeight * (right ? row - 18 : row);
        const int label_x = right ? 800 : 320, value_x = right ? 858 : 378;
        fe_set_text_colour(kGreen);
        fe_print_right(y, label_x, label_text(row).c_str());
        draw_value(row, y, value_x);
        // The sign of the id gives the direction of the step and user_value carries the row, which
        // arrow_step reads. The controls page uses row + 1 for the id, so the sign exists there
        // for any row.
        HotZone* down = fe_add_bitmap_zone(&fe_arrows[2 * 2 + 1], y - 1, value_x - 42, 3, -row, arrow_step);
        HotZone* up = fe_add_bitmap_zone(&fe_arrows[3 * 2 + 1], y - 1, value_x - 20, 3, row, arrow_step);
        if (down) down->user_value = row;
        if (up) up->user_value = row;
    }
}

void draw_binding(int i, bool selected) {
    binding_block& block = binding_blocks[g_controller_group];
    const binding_entry& e = block.entries[i];
    const char* label = msgtree_lookup(e.label);
    const int y = kRowsTop + kRowHeight * i;
    const int left = 468 - label_width(label), right = 555 + label_width(e.text.c_str());
    // Clears x 300 to 1024, since the label grows to the left and the binding text to the right,
    // and either may have been longer or highlighted before. The green bar reaches 5 pixels beyond
    // the text on both sides.
    fe_restore_background(y, 300, kRowHeight, 724);
    if (selected && g_gfx) g_gfx->FillRect(left, y, right, y + 19, kGreen);
    fe_set_text_colour(selected ? 0xff000000 : kGreen);
    fe_print_right(y, 473, label);
    fe_print_left(y, 550, e.text.c_str());
}

void draw_controls_page() {
    fe_clear_zones(3, false);
    // The number of rows depends on the controller, so the whole area of 21 rows is wiped before
    // drawing; otherwise rows of the previous controller would remain.
    fe_restore_background(kRowsTop - 2, 0, kRowHeight * 21, kFeScreenWidth);
    fe_select_font(nullptr);
    // Read from g_config and not from option_values, so a newly chosen controller has to be stored
    // before this page is drawn, as arrow_step does.
    const int controller = g_config.GetInt("Controller");
    g_controller_group = group_of_controller(controller);
    const std::vector<int> rows = controller_rows(controller);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        // Placed by position in the list, not by row number, so the rows close up: for controller
        // 1, row 25 comes directly below row 22.
        const int y = kRowsTop + kRowHeight * int(k);
        fe_set_text_colour(kGreen);
        fe_print_right(y, 473, label_text(row).c_str());
        fe_restore_background(y, 534, kRowHeight, option_rows[row].column_width + 16);
        fe_print_left(y, 550, options_value_text(row));
        HotZone* down = fe_add_bitmap_zone(&fe_arrows[2 * 2 + 1], y - 1, 489, 3, -(row + 1), arrow_step);
        HotZone* up = fe_add_bitmap_zone(&fe_arrows[3 * 2 + 1], y - 1, 512, 3, row + 1, arrow_step);
        if (down) down->user_value = row;
        if (up) up->user_value = row;
    }
    // These two controllers have no bindings on the page, although group_of_controller still gives
    // block 0 for them.
    if (controller == 0 || controller == 2) return;
    binding_block& block = binding_blocks[g_controller_group];
    // The limit of 20 keeps the last possible binding, at y = 558, inside the area wiped above,
    // which ends at y = 600.
    for (int i = 2; i < int(block.entries.size()) && i < 20; ++i) {
        const binding_entry& e = block.entries[i];
        if (!e.label || !*e.label) continue;
        draw_binding(i, false);
        const char* label = msgtree_lookup(e.label);
        const int y = kRowsTop + kRowHeight * i;
        // The zone is as wide as the label and text drawn now, and its id is the entry index that
        // binding_click hands on. When the text changes, the zone has to be built again.
        fe_add_zone(y, 468 - label_width(label), y + kRowHeight, 555 + label_width(e.text.c_str()), 3, i,
                    binding_click);
    }
}

void draw_page() {
    if (g_page == page::options)
        draw_options_page();
    else
        draw_controls_page();
}

int32_t arrow_step(HotZone zone) {
    // The zone arrives by value, so it remains usable although the redraw below clears the zones
    // of the page, including the one that was clicked.
    const int row = zone.user_value;
    // Row 0's arrows both carry id 0 and step backwards; with two values that is the same as forwards.
    options_step(row, zone.id > 0 ? 1 : -1);
    // The controller decides which rows and bindings exist, so it cannot wait for the apply
    // button. It is stored first because draw_controls_page reads it back from g_config, and the
    // joystick is opened before the page is shown again.
    if (row == 22) {
        g_config.SetInt("Controller", option_values[22]);
        g_config.OpenJoystick();
        g_controller_group = group_of_controller(option_values[22]);
        draw_controls_page();
        return 0;
    }
    draw_page();
    return 0;
}

int32_t binding_click(HotZone zone) {
    options_capture_binding(g_controller_group, zone.id);
    // Redraws the page even though the capture has drawn its own row, because the click zones must
    // follow the width of the new text.
    draw_controls_page();
    return 0;
}

// The buttons act on a held left button; hovering only highlights.
int32_t button_controls(HotZone) {
    if (!(fe_loop_buttons & 1)) return 0;
    g_page = page::controls;
    fe_restore_background(kRowsTop - 2, 0, kRowHeight * 21, kFeScreenWidth);
    draw_controls_page();
    return 0;
}
int32_t button_options(HotZone) {
    if (!(fe_loop_buttons & 1)) return 0;
    g_page = page::options;
    fe_restore_background(kRowsTop - 2, 0, kRowHeight * 21, kFeScreenWidth);
    draw_options_page();
    return 0;
}
int32_t button_apply(HotZone) {
    if (!(fe_loop_buttons & 1)) return 0;
    options_values_apply();
    return 0;
}
int32_t button_reload(HotZone) {
    if (!(fe_loop_buttons & 1)) return 0;
    fe_restore_background(0, 0, kFeScreenHeight, kFeScreenWidth);
    // Reads the config again, which drops option values that were changed but not applied. A
    // controller change is already in the config and therefore stays.
    options_values_load();
    g_page = page::options;
    draw_options_page();
    return 0;
}
int32_t button_done(HotZone zone) { return zone.id; }

bool same_text(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// Takes the pieces between pairs of single quotes and ignores what stands outside them: 'LOW',
// 'HIGH' gives LOW and HIGH. A last quote without a partner ends the scan, and a label cannot
// contain a quote itself. Null text gives an empty list, and a label beyond the length limit is
// cut.
std::vector<std::string> options_split_labels(const char* text) {
    std::vector<std::string> labels;
    if (!text) return labels;
    const char* p = text;
    while (int(labels.size()) < kOptionLabelsMax) {
        const char* open = std::strchr(p, '\'');
        if (!open) break;
        const char* close = std::strchr(open + 1, '\'');
        if (!close) break;
        labels.emplace_back(open + 1, std::min<size_t>(size_t(close - open - 1), kOptionLabelLengthMax));
        p = close + 1;
    }
    return labels;
}

std::vector<std::string> options_resolution_labels(const std::vector<std::pair<int, int>>& modes) {
    std::vector<std::pair<int, int>> sorted = modes;
    std::sort(sorted.begin(), sorted.end());
    // The caller passes only width and height, so modes that differ in something else arrive as
    // duplicates; unique removes them because sorting has put them side by side.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::string> labels;
    for (const auto& [w, h] : sorted) {
        char text[24];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        // Keeps the sizes that are both reported and offered, in order of width and then height.
        // Modes 1280x1024, 1024x768 twice and 640x480 give 1024x768 and 1280x1024; 640x480 is not
        // in the table.
        for (const char* offered : kResolutions)
            if (std::strcmp(offered, text) == 0 && int(labels.size()) < kOptionLabelsMax) labels.emplace_back(text);
    }
    return labels;
}

// Must run before options_values_load and the width measurement in options_screen. Running it
// again replaces the lists, so pointers returned earlier by options_value_text are no longer
// valid.
void options_build_labels() {
    for (option_row& r : option_rows)
        if (r.values_key) r.labels = options_split_labels(msgtree_lookup(r.values_key));
    option_rows[2].labels.clear();
    // The labels run from 0 to 10 without gaps, so a volume's index is equal to the number shown.
    for (int v = 0; v <= 10; ++v) option_rows[2].labels.push_back(std::to_string(v));
    option_rows[3].labels = option_rows[2].labels;
    option_rows[5].labels = {"OFF", "AT MY CRAFT", "ALL"};
    option_rows[7].labels = {"BILINEAR", "TRILINEAR", "ANISO NORMAL", "ANISO HIGH"};
    // A windowed start never asks for the display's modes: the row would be empty.
    if (!g_display_enumeration.IsEnumerated()) g_display_enumeration.Enumerate();
    std::vector<std::pair<int, int>> modes;
    if (const DisplayDevice* device = g_display_enumeration.CurrentDevice())
        for (const DisplayMode& m : device->modes) modes.emplace_back(m.width, m.height);
    option_rows[6].labels = options_resolution_labels(modes);
    // The first label is present with or without a 3D device, so this row can always be stepped
    // and stored. Supported sample counts follow it, so the index is a position and not a count:
    // with 2 and 4 supported, index 2 is "4x".
    option_rows[9].labels = {"DISABLED"};
    if (g_gfx && g_gfx->Is3D()) {
        const GfxD3D* d3d = static_cast<GfxD3D*>(g_gfx);
        for (int samples : {2, 4, 6, 8, 12, 16})
            if (d3d->IsMultisampleSupported(samples)) option_rows[9].labels.push_back(std::to_string(samples) + "x");
    }
}

// Besides returning the text this corrects option_values, so drawing a row can change its value.
// The pointer refers to the label inside option_rows; a row without labels gives an empty string.
const char* options_value_text(int row) {
    const option_row& r = option_rows[row];
    // An index outside the row's labels shows (and stores) the first label.
    if (option_values[row] < 0 || option_values[row] >= int16_t(r.labels.size())) option_values[row] = 0;
    return r.labels.empty() ? "" : r.labels[option_values[row]].c_str();
}

void options_step(int row, int direction) {
    const int count = int(option_rows[row].labels.size());
    if (count == 0) return;
    // Steps wrap at both ends: with 4 labels, 3 goes forward to 0 and 0 goes back to 3. A
    // direction of 0 counts as forward.
    int v = option_values[row] + (direction >= 0 ? 1 : -1);
    if (v >= count) v = 0;
    if (v < 0) v = count - 1;
    option_values[row] = int16_t(v);
}

void options_values_load() {
    // Fetched once and looked up by command. An entry whose command is missing or has an empty
    // text keeps the text it already has, which on the first load is the default from
    // binding_blocks.
    const std::map<int32_t, std::string> texts = g_config.BindingTexts();
    for (binding_block& block : binding_blocks)
        for (binding_entry& e : block.entries) {
            if (!e.label || !*e.label || e.command == 0) continue;
            const auto text = texts.find(e.command);
            if (text != texts.end() && !text->second.empty()) e.text = text->second.substr(0, kBindingTextMax);
        }
    for (int row = 0; row < kOptionRows; ++row) {
        // Each setting is first turned into the text of a label and then searched in the row's
        // list, so rows of different types share one search. An integer outside the list gives an
        // empty text.
        const option_row& r = option_rows[row];
        std::string text;
        switch (g_config.GetType(r.key)) {
        case ConfigValueType::Bool: text = g_config.GetBool(r.key) ? "ON" : "OFF"; break;
        case ConfigValueType::Int: {
            const int v = g_config.GetInt(r.key);
            text = v >= 0 && v < int(r.labels.size()) ? r.labels[v] : std::string();
            break;
        }
        case ConfigValueType::Level: {
            static const char* const kLevels[] = {"NONE", "LOW", "MEDIUM", "HIGH"};
            const int v = g_config.GetLevel(r.key);
            // Levels 1 to 3 give LOW, MEDIUM and HIGH; any other number is shown as NONE.
            text = kLevels[v >= 1 && v <= 3 ? v : 0];
            break;
        }
        default: {
            const char* s = g_config.GetString(r.key);
            text = s ? s : "";
            break;
        }
        }
        // Index 0 stands when no label matches, so an unknown stored text appears as the first
        // choice. The comparison ignores case, and a stored "0" also selects a label OFF.
        option_values[row] = 0;
        for (size_t i = 0; i < r.labels.size(); ++i)
            if (same_text(r.labels[i], text.c_str()) || (text == "0" && same_text(r.labels[i], "OFF"))) {
                option_values[row] = int16_t(i);
                break;
            }
    }
}

void options_values_apply() {
    // Goes through the four blocks, not just the one for the current controller, so bindings
    // edited before a controller switch are applied too.
    for (binding_block& block : binding_blocks)
        for (binding_entry& e : block.entries)
            if (e.label && *e.label) g_config.ParseBinding(e.command, e.text.c_str());
    for (int row = 0; row < kOptionRows; ++row) {
        const option_row& r = option_rows[row];
        // A row the player could not set (no value labels, as when the language
        // table lacks its list) keeps what is stored.
        if (r.labels.empty()) continue;
        const int v = option_values[row];
        const std::string label = options_value_text(row);
        switch (g_config.GetType(r.key)) {
        // Any index but 0 stores true, so the list of a Bool row has to start with its off label.
        case ConfigValueType::Bool: g_config.SetBool(r.key, v != 0); break;
        case ConfigValueType::Int: g_config.SetInt(r.key, v); break;
        case ConfigValueType::Level:
            // A level is derived from the label and not from its index, because a list may leave
            // levels out: with only LOW and HIGH, index 1 still stores 3.
            g_config.SetLevel(r.key, label == "HIGH" ? 3 : label == "MEDIUM" ? 2 : label == "LOW" ? 1 : 0);
            break;
        case ConfigValueType::String: g_config.SetString(r.key, label.c_str()); break;
        default: break;
        }
    }
    g_config.Save();
}

// Waits in its own loop until a control is pressed, ESC is pressed or the mouse is clicked, and
// returns true only when a new text was set. The text goes into binding_blocks alone; the config
// learns of it in options_values_apply.
bool options_capture_binding(int block_index, int entry) {
    binding_block& block = binding_blocks[block_index];
    if (entry < 0 || entry >= int(block.entries.size())) return false;
    if (g_capture >= 0 && g_capture < int(block.entries.size()) && block_index == g_controller_group)
        draw_binding(g_capture, false);
    g_capture = entry;
    // draw_binding takes its entry from the block in g_controller_group, so a capture for another
    // block must not draw.
    if (block_index == g_controller_group) draw_binding(entry, true);
    present_frame();
    std::string name;
    // Waits until whatever is held has been released, or it would be taken as the new binding at
    // once. The guard ends the wait after 100000 rounds of at least 5 ms, over 8 minutes, if a
    // control keeps reporting itself as pressed.
    for (int guard = 0; g_config.PressedControlName(&name) && guard < 100000; ++guard) {
        pump_messages();
        platform::sleep_ms(5);
    }
    fe_mouse_click();  // forget the click that started the capture
    bool changed = false;
    for (;;) {
        pump_messages();
        if (g_config.PressedControlName(&name)) {
            // Leaves before the text is touched, so the old binding stays; it also means that a
            // control whose name starts with ESC cannot be bound here.
            if (name.rfind("ESC", 0) == 0) break;
            // The three controller blocks do not accept mouse buttons; the fourth does, and its
            // first entry has one as its default.
            if (name.rfind("MBUTTON", 0) == 0 && block_index < 3) {
                platform::sleep_ms(5);
                continue;
            }
            block.entries[entry].text = name.substr(0, kBindingTextMax);
            changed = true;
            // Waits for the release as well, so that the key just bound is not still down when the
            // page takes over again.
            for (int guard = 0; g_config.PressedControlName(&name) && guard < 100000; ++guard) {
                pump_messages();
                platform::sleep_ms(5);
            }
            break;
        }
        if (fe_mouse_click() != 0) break;
        present_frame();
        platform::sleep_ms(5);
    }
    g_capture = -1;
    if (block_index == g_controller_group) draw_binding(entry, false);
    return changed;
}

int options_screen() {
    options_build_labels();
    const bool lock = fe_set_menu_bar_lock(true);
    g_controller_group = 0;
    // A scene is opened here only when the game called the screen and none is open. The flag is
    // kept so that EndScene at the end closes this scene and not one that belongs to the caller.
    const bool own_scene = options_from_game != 0 && g_gfx && !g_gfx->IsInScene();
    if (own_scene)
        g_gfx->BeginScene();
    else if (g_gfx && !options_from_game)
        g_gfx->Clear(1);
    fe_show_page("locbak.bmp", "con-on.bmp");
    fe_clear_zones(1, true);
    fe_select_font(nullptr);
    // Measured once over the whole list, so the erased area stays the same whichever label is
    // shown.
    for (int row = 0; row < kOptionRows; ++row) {
        int widest = 0;
        for (const std::string& l : option_rows[row].labels) widest = std::max(widest, label_width(l.c_str()));
        option_rows[row].column_width = widest + (row < 22 ? 8 : 16);
    }
    options_values_load();
    // The buttons are added under 1 and the page rows under 3. The pages clear 3 when they are
    // redrawn, so the buttons need to be added only once.
    const auto add_button = [](int x1, int x2, int id, zone_callback cb) {
        if (HotZone* z = fe_add_zone(686, x1, 732, x2, 1, id, cb)) z->flags |= kZoneHover | kZoneResult;
    };
    add_button(84, 212, 0, button_controls);
    add_button(223, 350, 0, button_options);
    add_button(362, 489, 0, button_apply);
    add_button(501, 628, 2, button_reload);
    add_button(643, 769, 1, button_done);
    g_page = page::options;
    draw_options_page();
    fe_wait_event();
    fe_clear_zones(1, true);
    fe_select_font(nullptr);
    // Taken before the change from 7 to 99 below: with next_screen_id 7, screen_id becomes 7 while
    // the function returns 99.
    screen_id = next_screen_id;
    fe_free_page();
    // Puts back the state found on entry instead of simply unlocking, since the menu bar may have
    // been locked before.
    fe_set_menu_bar_lock(lock);
    if (own_scene) g_gfx->EndScene();
    if (next_screen_id == 7) next_screen_id = 99;
    return next_screen_id;
}
