/*
 * Builds one menu row by appending its columns from left to right to the caller's string. Objects
 * without the full flag get a short row and return early; the others get a colour, identity,
 * order, condition and, in the player's region, a range. Empty columns still get their tabs, which
 * keeps later columns in place.
 */
#include "menus/orders/target_row.h"

#include <cstdio>

#include "menus/orders/orders_seams.h"
#include "motion/collision.h"
#include "motion/transit/region_move.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

// Objects whose type code has this bit show no shield, hull or integrity.
constexpr uint32_t kTypeNoCondition = 0x1000000;

// Text beyond 511 characters is cut off, not written past the buffer.
void append_format(std::string& text, const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    text += line;
}

}  // namespace

void target_row_format(std::string& text, const dynamic* d) {
    if (!d) return;
    // Three tabs after the region leave race and caste empty, so the label lands in its usual
    // column.
    if (!(d->flags & kDynFull)) {
        // Planets, moons, navigation entries: region and label only.
        append_format(text, "|%s\t\t\t%s", transit_trim_name(d->region), dyn_full_label(d));
        return;
    }
    text += "|\033c";
    text += static_cast<char>(seam_radar_contact_colour(d));
    append_format(text, "%s\t", transit_trim_name(d->region));
    // An object that targets itself is shown without a target. Both branches write five tabs.
    if (d->target && d->target != d)
        append_format(text, "%s\t%s\t%s\t%s\t%s\t", race_code(d->race), caste_code(d->caste), dyn_full_label(d),
                      d->ai_order_name(), dyn_full_label(d->target));
    else
        append_format(text, "%s\t%s\t%s\t%s\t\t", race_code(d->race), caste_code(d->caste), dyn_full_label(d),
                      d->ai_order_name());
    if (dyn_type_code(d) & kTypeNoCondition)
        text += "\t\t\t";
    else
        append_format(text, "\tSHE:%d\tHUL:%d\tINT:%d", static_cast<int>(d->shields), static_cast<int>(d->hull),
                      static_cast<int>(d->integrity));
    // Positions are compared only within one region.
    if (player_craft && player_craft->region == d->region) {
        const vec3d gap = vec3d_sub(d->position, player_craft->position);
        seam_hud_format_range(text, "\tRNG:", vec3d_length(gap));
    }
}
