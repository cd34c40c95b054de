/*
 * Lists, stores, restores and deletes the save files of a profile and runs the screen where a save
 * is labelled and stored. Reading goes through read_head, which accepts a file by its signature
 * and yields a stamp and a label; callers then compare the stamp with save_data_size() before they
 * use the save. On the store screen, g_store lends the screen's pictures and list to save_click,
 * which asks for a label and passes it to profile_store.
 */
#include "frontend/profile_saves.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <strings.h>
#include <system_error>
#include <vector>

#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/pilot_setup.h"
#include "frontend/screen_kit.h"
#include "player/player_state.h"
#include "player/save/player_record_save.h"
#include "player/save/profile_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "shell/byte_reader.h"
#include "shell/config/customized_config.h"
#include "shell/files/file_signature.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "world/tables/tables_log.h"

namespace {

constexpr uint32_t kGrey = 0xffaaaaaa;
constexpr int kRowTop = 160, kRowStep = 45, kProfileX = 82, kSaveX = 512;
constexpr int kLabelEditMaxChars = 25;
constexpr const char* kLabelMask = "XXXXXXXXXXXXXXXXXXXXXXXXX";  // kLabelEditMaxChars

// The stamp and label behind a verified signature; none when the file is
// missing, empty or does not verify.
struct save_head {
    uint32_t stamp = 0;
    std::string label;
};
std::optional<save_head> read_head(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = save_read_file(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    // The result is the offset of the content behind the signature, or negative when it does not
    // verify, so the reader starts at the stamp.
    const long content = verify_data_buffer(bytes->data(), bytes->size());
    if (content < 0) return std::nullopt;
    ByteReader in(bytes->data() + content, bytes->size() - static_cast<size_t>(content));
    save_head head;
    head.stamp = in.u32();
    // The extra zero byte ends the label even when the file fills all kSlotLabelBytes.
    char label[kSlotLabelBytes + 1] = {};
    in.bytes(label, kSlotLabelBytes);
    if (!in.ok()) return std::nullopt;
    head.label = label;
    return head;
}

const char* new_profile_text() { return msgtree_lookup("ROSTER_NEWPROFILE"); }

// The store screen's pictures and the save being labelled.
struct store_screen {
    MenuBitmap plain, box, confirm, cancel;
    MenuFont font;
    std::array<profile_save_entry, kProfileSaves> saves;
};
// Points at a local of profile_store_screen, so it is set just while that function runs;
// save_click does nothing without it.
store_screen* g_store = nullptr;

int32_t save_click(HotZone zone);

void draw_save_column() {
    store_screen& s = *g_store;
    fe_clear_zones(3, true);
    fe_restore_background(kRowTop, kSaveX, 578, 256);
    fe_select_font(nullptr);
    fe_set_text_colour(kGrey);
    for (int i = 0; i < kProfileSaves; ++i) {
        const int y = kRowTop + kRowStep * i;
        fe_draw_bitmap(&s.plain, y, kSaveX, true);
        if (HotZone* z = fe_add_bitmap_zone(&s.plain, y, kSaveX, 3, i, save_click)) z->flags |= kZoneResult;
        fe_print_centred(y + 20, kSaveX + s.plain.width / 2, s.saves[i].label.c_str());
    }
    fe_add_bitmap_zone(&s.cancel, 690, 304, 3, -1, nullptr);
}

// The label box over the list: the typed label stored with the time text.
int32_t save_click(HotZone zone) {
    if (!g_store || zone.event != 1) return 0;
    store_screen& s = *g_store;
    const int save = zone.id;
    const int y = 384 - s.box.height / 2, x = 512 - s.box.width / 2;
    MenuBitmap under;
    fe_make_target_bitmap(&under, y, x, s.box.height, s.box.width);
    fe_draw_bitmap(&s.box, y, x, true);
    // The list's zones are put aside so that clicks cannot reach it under the box. They go back
    // before the result is tested, so cancelling restores them as well.
    HotZone* aside = zone_layers[3];
    zone_layers[3] = nullptr;
    fe_select_font(&s.font);
    fe_set_text_colour(kGrey);
    fe_clear_zones(4, true);
    char text[kLabelEditMaxChars + 1] = {};
    // The placeholder of an unused save is not offered for editing; the field starts empty.
    if (s.saves[save].label != new_profile_text())
        std::snprintf(text, sizeof text, "%s", s.saves[save].label.c_str());
    fe_add_edit_zone(y + 50, x + 89, kLabelMask, text, 4, 1, nullptr);
    fe_add_bitmap_zone(&s.confirm, y + 77, x + 89, 4, 1, nullptr);
    fe_add_bitmap_zone(&s.cancel, y + 77, x + 165, 4, -1, nullptr);
    const int result = fe_wait_event();
    fe_draw_bitmap(&under, y, x, false);
    fe_free_bitmap(&under);
    fe_clear_zones(4, true);
    zone_layers[3] = aside;
    if (result != 1) return 0;
    char label[64];
    format_nav_time_text(label, sizeof label, text);
    profile_store(save, label);
    return 1;
}

}  // namespace

std::array<profile_save_entry, kProfileSaves> profile_save_list(int profile, bool store) {
    std::array<profile_save_entry, kProfileSaves> saves;
    for (int b = 0; b < kProfileSaves; ++b) {
        profile_save_entry& e = saves[b];
        e.label = new_profile_text();
        e.selectable = store;
        const std::optional<save_head> head = read_head(profile_save_path(profile, b));
        // A save that is missing, does not verify or has another stamp keeps the placeholder: it
        // can be chosen for storing but not for restoring.
        if (!head || head->stamp != save_data_size()) continue;
        e.label = head->label;
        if (!store) e.selectable = head->label != "<BLANK>" && head->label != new_profile_text();
    }
    return saves;
}

bool profile_save_matches(int profile, int save) {
    const std::optional<save_head> head = read_head(profile_save_path(profile, save));
    return head && head->stamp == save_data_size();
}

void profile_store(int save, const char* label) {
    char text[kSlotLabelBytes + 1] = {};
    // At most kSlotLabelBytes are copied into a zeroed buffer one byte longer, so the text stays
    // terminated; a null label is stored as empty.
    if (label) std::memcpy(text, label, std::min(std::strlen(label), kSlotLabelBytes));
    profile_full_save(static_cast<int16_t>(save), text);
}

int profile_restore(int save) {
    const std::string path = profile_save_path(g_config.GetPlayerProfile(), save);
    const std::optional<save_head> head = read_head(path);
    if (!head) return 1;
    // A save of another record layout would be read as garbage.
    if (head->stamp != save_data_size()) {
        log_fatal_error("Savegame authenticity verification failed");
        return 1;
    }
    // Created after the checks above, so a save refused by them leaves no new player object
    // behind.
    if (!g_player_state) g_player_state = player_state_create();
    if (savegame_read_file(path) != 0) return 1;
    // Makes pilot_finish report a changed profile even when the profile number is the same; a
    // failed read returns before this.
    profile_changed = true;
    return 0;
}

int profile_delete_files(int profile) {
    namespace fs = std::filesystem;
    // The name "x" just serves to obtain the save directory.
    const fs::path dir = fs::path(save_file_path("x")).parent_path();
    // The dot ends the number: "player1." matches "player1.sav" but not "player10.sav".
    const std::string prefix = "player" + std::to_string(profile) + ".";
    std::error_code ec;
    // Gathered first, since removing files while the directory is being walked leaves it
    // unspecified what the iterator sees.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= prefix.size() && strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0)
            doomed.push_back(entry.path());
    }
    for (const fs::path& file : doomed) fs::remove(file, ec);
    return -1;
}

void config_set_player_profile(int profile) { g_config.SetInt("PlayerProfile", profile); }

int profile_store_screen() {
    store_screen screen;
    g_store = &screen;
    fe_sound("fe10.wav");
    fe_show_page("locbak.bmp", "srs1.bmp");
    // The former lock state is kept and handed back at the end.
    const bool lock = fe_set_menu_bar_lock(true);
    fe_load_bitmap("blnkbut.bmp", &screen.plain);
    fe_load_bitmap("ros-sa.bmp", &screen.box);
    fe_load_bitmap("srb01.bmp", &screen.confirm);
    fe_load_bitmap("srb11.bmp", &screen.cancel);
    fe_create_font(&screen.font);
    fe_clear_zones(1, true);
    screen.saves = profile_save_list(g_config.GetPlayerProfile(), true);
    draw_save_column();
    // The current pilot's line, without a zone.
    fe_draw_bitmap(&screen.plain, kRowTop, kProfileX, true);
    // draw_save_column selected another font, so the screen's own has to be chosen again for the
    // name.
    fe_select_font(&screen.font);
    fe_set_text_colour(kGrey);
    // strnlen stops at the field's size, so a name filling it needs no terminator.
    if (g_player_state)
        fe_print_centred(kRowTop + 12, kProfileX + screen.plain.width / 2,
                         std::string(g_player_state->name, strnlen(g_player_state->name, sizeof g_player_state->name)).c_str());
    // The result is not used: storing and cancelling leave by the same path back to
    // kScreenInFlight.
    fe_wait_event();
    fe_clear_zones(1, true);
    for (MenuBitmap* b : {&screen.plain, &screen.box, &screen.confirm, &screen.cancel}) fe_free_bitmap(b);
    fe_release_font(&screen.font);
    fe_set_menu_bar_lock(lock);
    g_store = nullptr;
    screen_id = kScreenInFlight;
    session_result = 2;
    return 0;
}
