// The crew portrait panel: a person's picture with status gauges stacked
// beside it from the bottom up and a caption below.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_text.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/layout.h"
#include "player/texts/texts_seams.h"

namespace {

constexpr int kColumnPitch = 104;  // plus the portrait size
// Negative on purpose: the gauge lambda drops a row on value < 0, while a real zero still gets its
// empty gauge.
constexpr int kUnknown = -1;
// The corps of each marine career 3-9.
constexpr int kCareerCorps[10] = {0, 0, 0, 2, 1, 4, 5, 6, 7, 3};

// What the panel shows of a person; kUnknown for what it does not show.
struct panel_values {
    // Null means that no picture is drawn; the gauges and the caption do not depend on it.
    const char* picture = nullptr;
    int life = kUnknown, stress = kUnknown, skill = kUnknown, hunger = kUnknown;
    int kills = kUnknown, sorties = kUnknown, rating_2 = kUnknown, rating_1 = kUnknown, experience = kUnknown;
};

bool pilot_career(int career) { return career == 1 || career == 2; }
bool marine_career(int career) { return career >= 3 && career <= 9; }

void pilot_counters(const PILOT_CLASS& pilot, panel_values& v) {
    v.rating_1 = pilot.rating_1;
    v.rating_2 = pilot.rating_2;
    v.sorties = pilot.sorties;
    v.kills = pilot.kills;
}

// Index 0 is the player. The commander's portrait is set first and stands unless the person's type
// and the career pick another below, so the order matters. The kill and sortie counters are filled
// here too, which means they appear only when the caller asks for the picture.
void choose_picture(int index, const PERSON_CLASS* person, panel_values& v) {
    const player_state* p = g_player_state;
    const int career = p ? p->career : 0;
    if (index == 0) {
        v.picture = commander_portrait_setting();
        if (!v.picture) v.picture = p && p->sex ? "FCMDR.BMP" : "MCMDR.BMP";
    }
    const int type = crew_person_type(index);
    if (type == 0x1007 && index != 0) {
        v.picture = crew_portrait_file(index);
    } else if (type == 0x1008) {
        if (index != 0) v.picture = crew_portrait_file(index);
        else if (pilot_career(career)) v.picture = "pilot.bmp";
        // A dynamic_cast of a null person, or of one that is no PILOT_CLASS, gives null, so the
        // counters then stay kUnknown and their gauges are left out.
        if (const auto* pilot = dynamic_cast<const PILOT_CLASS*>(person)) pilot_counters(*pilot, v);
    } else if (type >= 0x1009 && type <= 0x100f) {
        if (index != 0) {
            v.picture = crew_portrait_file(index);
        } else if (marine_career(career)) {
            // marine_career has limited career to 3-9, which keeps the index inside the ten
            // entries; career 3 gives corps 2 and career 9 gives corps 3.
            v.picture = marine_portrait(kCareerCorps[career]);
            if (const auto* own = dynamic_cast<const PILOT_CLASS*>(person)) v.kills = own->kills;
        }
    } else if (type == 0x1010 || type == 0x1011 || type == 0x1015) {
        v.picture = crew_portrait_file(index);
    }
}

}  // namespace

// portrait_panel_drawn is cleared first and set on the last line, so it stays false when a person
// who is not real ends the call early. A null person does not end it: the life, stress, skill and
// hunger gauges drop out, but the caption is still drawn.
void crew_portrait_draw(int index, int column, int x, int y, int size, int bar_height, int flags, int colour) {
    portrait_panel_drawn = false;
    const PERSON_CLASS* person = crew_member_checked(index);
    if (person && !person->is_real()) return;
    panel_values v;
    if (person) {
        v.life = person->get_health();
        v.stress = person->get_stress();
        if (flags & kPanelSkill) v.skill = person->skill;
        v.hunger = person->get_hunger_percent();
    }
    if (flags & kPanelPicture) choose_picture(index, person, v);
    if (index == 0 && (flags & kPanelExperience) && g_player_state) v.experience = g_player_state->career_points;

    // Each column is the portrait size plus 104 wide: with size 60, column 2 starts 328 to the
    // right of x.
    const int offset = column * (size + kColumnPitch);
    const int label_x = x + offset + 66;
    const int font = sy(bar_height) > 11 ? 0 : 2;
    if (v.picture) message_portrait_draw(bitmap_load(v.picture, bitmap_from_bmp, bitmap_format_8888, 0), offset);

    const bool numbers = !(flags & kPanelNoNumbers);
    // The lowest gauge ends at y + 103, just above the caption at y + 105. With bar_height 10 it
    // covers y + 94 to y + 103, and the next one starts at y + 84.
    int row_top = y + 104 - bar_height;
    // Draws one row and moves row_top up. An unknown value returns before that step, so a missing
    // gauge leaves no gap and the order of the calls below is the order from the bottom up.
    auto gauge = [&](const char* label, int value, int fill, bool show_number, const char* text) {
        if (value < 0) return;
        g2d_text_pal(label, sx(label_x), sy(row_top + bar_height / 2), 1, font, uint32_t(colour), false);
        seam_hud_draw_bar(sx(label_x + 20), sy(row_top), sx(label_x + 20 + size), sy(row_top + bar_height - 1), fill,
                          value, 1, false, show_number, text, true);
        row_top -= bar_height;
    };
    char life_text[16];
    // With no person this writes "-1%", but the LF gauge then returns before using the text.
    std::snprintf(life_text, sizeof life_text, "%d%%", v.life);
    gauge("CK", v.kills, log_scale_percent(v.kills, 10000, 4), false, nullptr);
    gauge("CM", v.sorties, log_scale_percent(v.sorties, 10000, 4), false, nullptr);
    gauge("BA", v.rating_2, v.rating_2, false, nullptr);
    gauge("DF", v.rating_1, v.rating_1, false, nullptr);
    gauge("EP", v.experience, log_scale_percent(v.experience, 1000000, 6), true, nullptr);
    gauge("AI", v.skill, v.skill, false, nullptr);
    // Stress fills in reverse: a stress of 30 fills 70 percent of the bar, while the number passed
    // on is still 30.
    gauge("FF", v.stress, 100 - v.stress, numbers, nullptr);
    gauge("LF", v.life, v.life, numbers, life_text);
    // Hunger may exceed 100; the cap keeps the fill from going negative. A hunger of 130 gives a
    // fill of 0 and the number 130.
    gauge("HF", v.hunger, 100 - std::min(v.hunger, 100), numbers, nullptr);

    if (flags & kPanelCaption) {
        char title[64];
        std::string caption;
        if (index == 0 && g_player_state) caption = std::string(player_rank_short_title()) + " " + g_player_state->name;
        else caption = crew_display_title(title, sizeof title, index);
        g2d_text_pal(caption.c_str(), sx(x + offset + 1), sy(y + 105), 0, font, uint32_t(colour), false);
    }
    portrait_panel_drawn = true;
}
