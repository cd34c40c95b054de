/*
 * Answers questions about a planet surface by position. uv turns world x and y into distances from
 * the planet's edges, the contains tests compare these with a record's cells or box, and the find
 * functions walk the planet's lists with those tests. The three name functions put a name_cache in
 * front of the searches. The caches hold pointers into the planet's records and test them first at
 * the next call, so pte_names_clear has to run before those records are freed.
 */
#include "scene/terrain/bridge/surface_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"
#include "player/texts/info_texts.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/regions/region.h"

namespace {

constexpr int kDayMinutes = 1440;

// Half the planet's width in single precision, as the containment tests take it.
float half_of(const planet_def* planet) {
    return planet ? static_cast<float>(planet->size * 256.0 * kCellUnits / 2.0) : 0.0f;
}

struct uv_point {
    double u, v;
};
// u grows with world y and v shrinks as world x grows: with a half width of 1000, the point x 200,
// y 300 gives u 1300, v 800.
uv_point uv(const vec3d& p, const planet_def* planet) {
    const double half = half_of(planet);
    return {half + p.y, half - p.x};
}

// One cached lookup with its throttled retry.
template <typename Record>
struct name_cache {
    Record* record = nullptr;
    int retry_ms = 0;
    char text[96] = {};

    // A point still inside the cached record is answered without a search, even during a
    // countdown, since a miss does not drop the record. The countdown falls by frame_ms at each
    // call, not each frame: after a failed search with frame_ms 20, the next 50 calls return
    // "NONE" and the 51st searches again.
    template <typename Find, typename Contains, typename Format>
    const char* answer(const vec3d& p, planet_def* planet, Find find, Contains contains, Format format) {
        if (record && contains(record, p, planet)) return format(record);
        if (retry_ms > 0) {
            retry_ms = std::max(0, retry_ms - frame_ms);
            return "NONE";
        }
        if (Record* found = find(p, planet)) {
            record = found;
            return format(record);
        }
        retry_ms = kNameRetryMs;
        return "NONE";
    }
};

name_cache<pte_region> region_names;
name_cache<mzone_record> mzone_names;
name_cache<scene_record> scene_names;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void copy_out(char* dst, size_t size, const std::string& s) { std::snprintf(dst, size, "%s", s.c_str()); }

}  // namespace

// minute may be null when only the yes or no matters; it is left unwritten on false.
bool pte_local_time(const region* r, double x, double y, int* minute) {
    const planet_def* planet = pte_state.current_planet;
    if (!r || !r->link_entry || !planet) return false;
    const float half = half_of(planet);
    if (x < -half || x > half || y < -half || y > half) return false;
    // Scales the clock to a 1440-minute day: with a body_value of 2880, a time of day of 720
    // becomes minute 360. A body_value of 0 counts as 1440. The product is taken in 64 bits so
    // that it cannot overflow an int.
    const int64_t day = r->link_entry->body_value ? r->link_entry->body_value : kDayMinutes;
    // Local time shifts with world y, from -720 minutes at one edge through 0 in the middle to 720
    // at the other.
    const int offset = static_cast<int>(std::trunc(y * kDayMinutes / (2.0 * half)));
    const int clock = static_cast<int>(int64_t{pte2GetTimeOfDay()} * kDayMinutes / day);
    // The remainder of a negative sum is negative in C++, hence the added day and second
    // remainder: offset -720 and clock 100 give -620, then 820, which is 13:40.
    const int m = ((offset + clock) % kDayMinutes + kDayMinutes) % kDayMinutes;
    if (minute) *minute = m;
    return true;
}

void pte_local_time_text(const region* r, char* out, size_t size, double x, double y) {
    if (!out || size == 0) return;
    if (!r || !r->link_entry) {
        std::snprintf(out, size, "%s", msgtree_lookup("INFO_NO_PLANET"));
        return;
    }
    int minute = 0;
    if (!pte_local_time(r, x, y, &minute)) {
        std::snprintf(out, size, "--- : --- %s", msgtree_lookup("INFO_LOCAL"));
        return;
    }
    std::snprintf(out, size, "%02d:%02d %s", minute / 60, minute % 60, msgtree_lookup("INFO_LOCAL"));
    // The time comes first in the text, so the first colon is the one between hours and minutes.
    // The two early returns above never blink.
    if (blink_on)
        if (char* colon = std::strchr(out, ':')) *colon = ' ';
}

mzone_record* pte_find_mzone(const char* planet, const char* mzone, double* half) {
    const char* planet_name = planet ? planet : "";
    const char* zone_name = mzone ? mzone : "";
    planet_def* p = nullptr;
    for (planet_def& d : pte_state.planet_defs)
        if (strcasecmp(d.name, planet_name) == 0) {
            p = &d;
            break;
        }
    if (!p) {
        debug_log_printf("Cannot locate MZONE: %s or planet %s\n", zone_name, planet_name);
        return nullptr;
    }
    // Written as soon as the planet is found, so it is set even when the zone then turns out to be
    // unknown.
    if (half) *half = p->size * 800.0 * 256.0 / 2.0;
    for (mzone_record& m : p->mzones)
        if (strcasecmp(m.name, zone_name) == 0) return &m;
    debug_log_printf("Cannot locate MZONE: %s on planet %s\n", zone_name, planet_name);
    return nullptr;
}

// Both ends count as inside: first_column 2 and last_column 4 cover three columns, u from 2 up to
// just below 5 times kMzoneUnits.
bool pte_region_contains(const pte_region* rec, const vec3d& p, const planet_def* planet) {
    if (!rec) return false;
    const uv_point t = uv(p, planet);
    const int column = static_cast<int>(std::trunc(t.u / kMzoneUnits));
    const int row = static_cast<int>(std::trunc(t.v / kMzoneUnits));
    return column >= rec->first_column && column <= rec->last_column && row >= rec->first_row && row <= rec->last_row;
}

bool pte_mzone_contains(const mzone_record* rec, const vec3d& p, const planet_def* planet) {
    if (!rec) return false;
    const uv_point t = uv(p, planet);
    return static_cast<int>(std::trunc(t.u / kMzoneUnits)) == rec->column &&
           static_cast<int>(std::trunc(t.v / kMzoneUnits)) == rec->row;
}

// The template's box is relative to the scene's position, so that is subtracted first. Points on
// the box's edge are inside, and a scene without a template contains nothing.
bool pte_scene_contains(const scene_record* rec, const vec3d& p, const planet_def* planet) {
    if (!rec || !rec->templ) return false;
    const uv_point t = uv(p, planet);
    const double dx = t.u - rec->x, dz = t.v - rec->z;
    const scene_template& b = *rec->templ;
    return dx >= b.x_min && dx <= b.x_max && dz >= b.z_min && dz <= b.z_max;
}

// Where regions overlap, the first in the planet's list wins.
pte_region* pte_find_region_at(const vec3d& p, planet_def* planet) {
    if (!planet) return nullptr;
    for (pte_region& r : planet->regions)
        if (pte_region_contains(&r, p, planet)) return &r;
    return nullptr;
}

mzone_record* pte_find_mzone_at(const vec3d& p, planet_def* planet) {
    if (!planet) return nullptr;
    for (mzone_record& m : planet->mzones)
        if (pte_mzone_contains(&m, p, planet)) return &m;
    return nullptr;
}

// Only the scenes of the zone under the point are tested, so a point outside the listed zones has
// no scene.
scene_record* pte_find_scene_at(const vec3d& p, planet_def* planet) {
    mzone_record* m = pte_find_mzone_at(p, planet);
    if (!m) return nullptr;
    for (scene_record& s : m->scenes)
        if (pte_scene_contains(&s, p, planet)) return &s;
    return nullptr;
}

// The cache keeps the record and the text is built at each call, so a changed separator shows at
// once. The returned buffer is overwritten by the next successful call.
const char* pte_region_name_at(const vec3d& p, char separator, planet_def* planet) {
    return region_names.answer(p, planet, pte_find_region_at, pte_region_contains, [separator](pte_region* r) {
        std::snprintf(region_names.text, sizeof region_names.text, "%s%c%s", race_code(race_index(r->race)), separator,
                      caste_code(caste_index(r->caste)));
        return region_names.text;
    });
}

const char* pte_mzone_name_at(const vec3d& p, planet_def* planet) {
    return mzone_names.answer(p, planet, pte_find_mzone_at, pte_mzone_contains, [](mzone_record* m) {
        copy_out(mzone_names.text, sizeof mzone_names.text, upper(m->name));
        return mzone_names.text;
    });
}

const char* pte_scene_name_at(const vec3d& p, planet_def* planet) {
    return scene_names.answer(p, planet, pte_find_scene_at, pte_scene_contains, [](scene_record* s) {
        std::string text = s->templ ? s->templ->name : "";
        // The caste is shown only together with a race, as in NAME[RACE/CASTE].
        if (s->race[0]) {
            text += "[";
            text += race_code(race_index(s->race));
            if (s->caste[0]) {
                text += "/";
                text += caste_code(caste_index(s->caste));
            }
            text += "]";
        }
        // Upper case comes first so that the prefix is found however the template spells it:
        // "scene_dock" becomes "SCENE_DOCK", then "DOCK". The size tests keep a text that is
        // nothing but the prefix from ending up empty.
        text = upper(text);
        if (const size_t at = text.find("SCENE_"); at != std::string::npos && text.size() > 6) text = text.substr(6);
        else if (const size_t at5 = text.find("SITE_"); at5 != std::string::npos && text.size() > 5) text = text.substr(5);
        copy_out(scene_names.text, sizeof scene_names.text, text);
        return scene_names.text;
    });
}

// This also blanks the text buffers, so a name pointer returned earlier then reads as an empty
// string.
void pte_names_clear() {
    region_names = {};
    mzone_names = {};
    scene_names = {};
}
