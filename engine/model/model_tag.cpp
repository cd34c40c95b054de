// Tag texts: keyword table in the order the parser tries it, and formatting.
#include "engine/model/model_tag.h"

#include <cstdio>
#include <cstring>

#include "engine/model/seams.h"

namespace {

// Turns a node tag text into a record and back. Parse() looks at one prefix character, walks the
// keyword table from the top until an entry matches, then picks out the name and numbers which
// that kind carries; Format() builds a text from the same fields. A record can also hold a
// particle system and an effect, which its destructor hands back through the model_seams() hooks
// and its copy constructor leaves behind.
struct Keyword {
    const char* text;
    bool at_start;
    int32_t kind;
};

// The first match decides, so the order matters ("IG" before "/WP").
constexpr Keyword kKeywords[] = {
    {"/COCKPIT", true, ModelNodeTag::kCockpit},
    {"/GUN", true, ModelNodeTag::kGun},
    {"/POD", true, ModelNodeTag::kPod},
    {"/MISSILE", true, ModelNodeTag::kMissile},
    {"/TURRET", true, ModelNodeTag::kTurret},
    {"/SHIP", true, ModelNodeTag::kShip},
    {"/CONTRAIL", false, ModelNodeTag::kContrail},
    {"ANIMATE", false, ModelNodeTag::kAnimate},
    {"SINGLEFRAME", false, ModelNodeTag::kSingleFrame},
    {"IG", false, ModelNodeTag::kHidden},
    {"/WP", false, ModelNodeTag::kWaypoint},
    {"/TEAM", true, ModelNodeTag::kTeam},
    {"/WEAPON", false, ModelNodeTag::kWeapon},
    {"/ENGINE", false, ModelNodeTag::kEngine},
    {"/REACTOR", false, ModelNodeTag::kReactor},
    {"/CLOAK", false, ModelNodeTag::kCloak},
    {"/LIFESUPPORT", false, ModelNodeTag::kLifeSupport},
    {"/RADAR", false, ModelNodeTag::kRadar},
    {"/NAV", false, ModelNodeTag::kNav},
    {"/TRACTORBEAM", false, ModelNodeTag::kTractorBeam},
    {"/AIRLOCK", false, ModelNodeTag::kAirlock},
    {"/LAUNCHBAY", false, ModelNodeTag::kLaunchBay},
    {"/CARGOBAY", false, ModelNodeTag::kCargoBay},
};

// Decimal with an optional sign, up to the first non-digit; saturates rather
// than overflowing on absurd digit runs.
int32_t parse_int(const char* s) {
    bool negative = false;
    if (*s == '-' || *s == '+') {
        negative = *s == '-';
        ++s;
    }
    int64_t value = 0;
    while (*s >= '0' && *s <= '9') {
        // Digits stop counting once the value reaches 2^31, so the 64-bit product cannot overflow:
        // "99999999999" stops at 9999999999 and is then clamped to 2147483647.
        if (value < 0x80000000LL) value = value * 10 + (*s - '0');
        ++s;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int32_t>(value);
}

void copy_text(char* dst, size_t capacity, const char* from, size_t length) {
    // Longer text is cut to leave room for the zero byte; capacity must be at least 1, or the
    // subtraction wraps.
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(dst, from, length);
    dst[length] = '\0';
}

}  // namespace

// particles and effect are missing from this list on purpose: their member initialisers leave them
// null in the copy. A new parsed field has to be added here by hand, or copies keep its default.
ModelNodeTag::ModelNodeTag(const ModelNodeTag& o)
    : next(nullptr),
      kind(o.kind),
      dollar(o.dollar),
      value(o.value),
      at(o.at),
      visibility(o.visibility),
      reserved(o.reserved),
      point_count(o.point_count),
      number(o.number),
      anim_first(o.anim_first),
      anim_second(o.anim_second),
      anim_fourth(o.anim_fourth),
      anim_third(o.anim_third),
      anim_fourth_copy(o.anim_fourth_copy),
      anim_fifth(o.anim_fifth),
      play_flag(o.play_flag) {
    std::memcpy(name, o.name, sizeof name);
    std::memcpy(anim_name, o.anim_name, sizeof anim_name);
    for (int i = 0; i < 4; ++i) points[i] = o.points[i];
    for (int i = 0; i < 3; ++i) play_index[i] = o.play_index[i];
}

ModelNodeTag::~ModelNodeTag() {
    // With the hook not installed the pointer is simply dropped. The next link is not followed, so
    // destroying one record leaves the rest of its list alone.
    if (particles && model_seams().remove_particle_system) model_seams().remove_particle_system(particles);
    if (effect && model_seams().remove_fast_effect) model_seams().remove_fast_effect(effect);
}

// Expects a freshly made record: dollar and at are set below but not reset first. An empty text
// matches nothing and returns false.
bool ModelNodeTag::Parse(const char* text) {
    visibility = 1;
    kind = kNone;
    anim_name[0] = '\0';
    number = 0;
    name[0] = '\0';
    switch (text[0]) {
        case '$': dollar = 1; break;
        case '#': visibility = 0; break;
        case '_': visibility = 2; break;
        case '@': at = 1; break;
        default: break;
    }
    // "ANIMATE-BIG" also contains "IG", but ANIMATE stands earlier in the table and wins. Entries
    // with at_start must begin at the first character of the text; the others may sit anywhere, so
    // "#/CONTRAIL" gives visibility 0 and kContrail.
    for (const Keyword& k : kKeywords) {
        size_t n = std::strlen(k.text);
        bool match = k.at_start ? std::strncmp(text, k.text, n) == 0 : std::strstr(text, k.text) != nullptr;
        if (match) {
            kind = k.kind;
            break;
        }
    }

    switch (kind) {
        case kAnimate:
        case kSingleFrame: {
            // These values hold for whatever the text leaves out: "ANIMATE-FIRE,2,10" sets
            // anim_first to 2 and anim_second to 10, while anim_third stays 0 and anim_fourth 100.
            anim_first = -1;
            anim_second = 0;
            anim_fourth = 100;
            anim_third = 0;
            anim_fourth_copy = 0;
            anim_fifth = 15;
            const char* dash = std::strchr(text, '-');
            const char* comma = std::strchr(text, ',');
            const char* name_end = comma ? comma : (dash ? text + std::strlen(text) : nullptr);
            // The name runs from the first dash to the first comma, or to the end without one. A
            // dash after the comma is the sign of a number, so "ANIMATE,-5" leaves the name empty
            // and gives anim_first -5.
            if (dash && name_end && dash < name_end)
                copy_text(anim_name, sizeof anim_name, dash + 1, static_cast<size_t>(name_end - dash - 1));
            if (comma) {
                anim_first = parse_int(comma + 1);
                // Text order, which differs from the declaration order in the struct: the third
                // number goes to anim_third and the fourth to anim_fourth. Format() writes them in
                // this same order.
                int32_t* further[] = {&anim_second, &anim_third, &anim_fourth};
                const char* c = comma;
                for (int32_t* field : further) {
                    c = std::strchr(c + 1, ',');
                    if (!c) break;
                    *field = parse_int(c + 1);
                    // The copy follows a fourth number given in the text; the default of 100 is
                    // not copied, and the copy then stays 0.
                    if (field == &anim_fourth) anim_fourth_copy = anim_fourth;
                }
            }
            break;
        }
        // These kinds take no argument from the text, so number stays 0 and name empty.
        case kCockpit:
        case kContrail:
        case kHidden:
        case kWeapon:
        case kEngine:
        case kReactor:
        case kCloak:
        case kLifeSupport:
        case kRadar:
        case kNav:
        case kTractorBeam:
        case kAirlock:
            break;
        default: {
            const char* colon = std::strchr(text, ':');
            if (colon) {
                number = parse_int(colon + 1);
                // The comma is looked for after the colon: "/GUN:2,LASER" gives number 2 and name
                // "LASER". Names are cut to 31 characters, and without a comma the name stays
                // empty.
                if (kind == kTurret || kind == kGun) {
                    const char* comma = std::strchr(colon, ',');
                    if (comma) copy_text(name, sizeof name, comma + 1, std::strlen(comma + 1));
                }
            }
            break;
        }
    }
    return kind != kNone;
}

std::string ModelNodeTag::Format() const {
    std::string out;
    if (dollar) out += '$';
    if (at) out += '@';
    if (visibility == 0) out += '#';
    if (visibility == 2) out += '_';
    // The longest text is the ANIMATE form: 8 characters, a name of up to 39, four commas and four
    // numbers of up to 11 make 95, plus the zero byte. A larger anim_name needs a larger buffer.
    char buf[112];
    switch (kind) {
        case kAnimate:
            std::snprintf(buf, sizeof buf, "ANIMATE-%s,%d,%d,%d,%d", anim_name, anim_first, anim_second, anim_third,
                          anim_fourth);
            break;
        case kPod: std::snprintf(buf, sizeof buf, "/POD:%d", number); break;
        case kMissile: std::snprintf(buf, sizeof buf, "/MISSILE:%d", number); break;
        case kShip: std::snprintf(buf, sizeof buf, "/SHIP:%d", number); break;
        case kTeam: std::snprintf(buf, sizeof buf, "/TEAM:%d", number); break;
        case kTurret: std::snprintf(buf, sizeof buf, "/TURRET:%d,%s", number, name); break;
        case kCockpit: std::snprintf(buf, sizeof buf, "/COCKPIT"); break;
        case kGun: std::snprintf(buf, sizeof buf, "/GUN:%d,%s", number, name); break;
        case kSingleFrame: std::snprintf(buf, sizeof buf, "SINGLEFRAME-%s", anim_name); break;
        case kContrail: std::snprintf(buf, sizeof buf, "/CONTRAIL"); break;
        // The slash is not needed for matching; Parse() finds "IG" anywhere in the text.
        case kHidden: std::snprintf(buf, sizeof buf, "/IG"); break;
        case kWaypoint: std::snprintf(buf, sizeof buf, "/WP:%d", number); break;
        case kWeapon: std::snprintf(buf, sizeof buf, "/WEAPON"); break;
        case kEngine: std::snprintf(buf, sizeof buf, "/ENGINE"); break;
        case kReactor: std::snprintf(buf, sizeof buf, "/REACTOR"); break;
        case kCloak: std::snprintf(buf, sizeof buf, "/CLOAK"); break;
        case kLifeSupport: std::snprintf(buf, sizeof buf, "/LIFESUPPORT"); break;
        case kRadar: std::snprintf(buf, sizeof buf, "/RADAR"); break;
        case kNav: std::snprintf(buf, sizeof buf, "/NAV"); break;
        case kTractorBeam: std::snprintf(buf, sizeof buf, "/TRACTORBEAM"); break;
        case kAirlock: std::snprintf(buf, sizeof buf, "/AIRLOCK:%d", number); break;
        case kLaunchBay: std::snprintf(buf, sizeof buf, "/LAUNCHBAY:%d", number); break;
        case kCargoBay: std::snprintf(buf, sizeof buf, "/CARGOBAY"); break;
        default: std::snprintf(buf, sizeof buf, "UNKNOWN"); break;
    }
    out += buf;
    return out;
}
