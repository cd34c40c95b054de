/*
 * Picks the text shown for an object by trying one source after another: owner, call sign, scan
 * percentage, own name, crew title, region entry and at last the class name. dyn_label_text runs
 * that chain, and the first source that answers ends it. The results are borrowed: some lie in the
 * rotating buffers, others in fixed strings, tables or the ship itself. The region facts about an
 * object go through dyn_region_entry, and the model lookup remembers the indices it has found.
 */
#include "player/texts/object_labels.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "player/texts/info_texts.h"
#include "player/texts/texts_seams.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "motion/collision.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// Set by the restart on player-side craft that receive a name.
constexpr uint32_t kDynNamedCraft = 0x00800000u;
// Divisor of the scan percentage: a scan_progress equal to this shows as 100%.
constexpr int32_t kScanFull = 0x7fffff;

// Every dyn_label_text call takes the next buffer, even when it ends up returning a text stored
// elsewhere.
char label_buffers[kLabelBuffers][kLabelChars];
uint32_t label_calls = 0;

// Appends within the buffer; a text too long for it is cut.
void append(char* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The buffer must hold kLabelChars bytes and already be terminated. With 79 characters in it there
// is room only for the NUL, so the call adds nothing.
void append(char* buf, const char* format, ...) {
    const size_t used = std::strlen(buf);
    if (used + 1 >= size_t(kLabelChars)) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf + used, kLabelChars - used, format, args);
    va_end(args);
}

void append_prefix(char* buf, const dynamic* d, bool prefix) {
    if (prefix) append(buf, "%s/%s ", race_code(d->race), caste_code(d->caste));
}

// A missing table, an index out of range and a null name all give an empty text, so the result can
// go straight to "%s".
const char* display_name(int class_index) {
    if (!objdef_names || class_index < 0 || class_index >= objdefs_count) return "";
    const char* name = objdef_names[class_index].display_name;
    return name ? name : "";
}

// The label of a static object that stands for a region content entry; null
// when the object is an ordinary one.
const char* entry_label(const dynamic* d) {
    // Null and empty differ for the caller: null lets it go on to the class name, while an entry
    // without a label ends the search with a blank.
    const region_entry* e = dyn_region_entry(d);
    if (!e) return nullptr;
    switch (e->kind) {
    case kEntryJumpA:
    case kEntryJumpB: return e->label2 ? e->label2 : "";
    case kEntryAsteroidsA: return msgtree_lookup("INFO_DEBRIS_FIELD");
    case kEntryAsteroidsB: return "GASEOUS ANOMALY";
    }
    return e->label ? e->label : "";
}

// The object's own name: a player-side craft's, set when it is placed for a
// session, or the one its mission gives it.
const char* own_name(const dynamic* d) {
    // The slot number alone does not prove that this is the player's craft, so the address must
    // match too. The returned pointer belongs to the ship's string and lasts only until that name
    // changes.
    if (d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount) {
        const player_ship& ship = player_ships[d->craft_slot];
        if (static_cast<const dynamic*>(&ship) == d && !ship.name_text.empty()) return ship.name_text.c_str();
    }
    const char* mission_name = reinterpret_cast<const char*>(d->mission_buffers[kMissionStringDisplayName]);
    return mission_name && mission_name[0] ? mission_name : nullptr;
}

// cached is the index in objdef_names, or -1 while no search has succeeded.
struct craft_model_row {
    int code;
    const char* file;
    int cached = -1;
};

// The table is searched by code from the top, so its order is free. Several codes may share a
// model file; each row then caches the same index for itself.
craft_model_row craft_models[] = {
    {0x101, "ATA_CLUSTER.3D"},   {0x102, "ATA_MAGELLAN.3D"},  {0x103, "ATA_MARINER.3D"},   {0x104, "ATA_PILGRIM.3D"},
    {0x105, "ATA_SEEKER.3D"},    {0x106, "ATA_WARRIOR.3D"},   {0x107, "ATS_GAINER.3D"},    {0x108, "ATS_HARPOON.3D"},
    {0x109, "ATS_HYPERDYNE.3D"}, {0x10a, "ATS_LYNX.3D"},      {0x10b, "ATS_MAVERICK.3D"},  {0x10c, "ATS_SPYDER.3D"},
    {0x10d, "STS_ANALOG.3D"},    {0x10e, "STS_FIRESTAR.3D"},  {0x10f, "STS_PERSEUS.3D"},   {0x110, "STS_QUESTOR.3D"},
    {0x111, "STS_RALIX.3D"},     {0x112, "STS_STARCHILD.3D"}, {0x113, "STS_STARFLASH.3D"}, {0x114, "STS_STARSEEKER.3D"},
    {0x115, "STS_VAGRANT.3D"},   {0x116, "OTS_BUGNOR.3D"},    {0x117, "OTS_SKYFLASH.3D"},  {0x118, "OTS_STALLION.3D"},
    {0x119, "OTS_SUNBEAM.3D"},   {0x11a, "OTS_TANIX.3D"},     {0x1b6, "OTS_RANDOM.3D"},    {0x11b, "APM_RADIX.3D"},
    {0x11c, "APR_RALAR.3D"},     {0x11d, "APR_LR12.3D"},      {0x11e, "APR_GPR.3D"},       {0x11f, "MINE_CRAB.3D"},
    {0x120, "MINE_LEECH.3D"},    {0x121, "MINE_SIGMA.3D"},    {0x191, "RKT_ADT.3D"},       {0x192, "RKT_ZX10.3D"},
    {0x193, "RKT_ZX15.3D"},      {0x194, "SAM_ACM.3D"},       {0x195, "SAM_ADV.3D"},       {0x196, "SAM_AX10.3D"},
    {0x197, "SAM_AX21.3D"},      {0x198, "SAM_AX25.3D"},      {0x199, "SAM_GDN4.3D"},      {0x19a, "SAM_GDN7.3D"},
    {0x19b, "SAM_TSX1.3D"},      {0x19c, "SAM_TSX2.3D"},      {0x19d, "STO_CENTAUR.3D"},   {0x19e, "STO_SAGAT.3D"},
    {0x19f, "STO_STARLIGHT.3D"}, {0xc4, "PROBE.3D"},          {0xc5, "PROBE.3D"},          {0xc6, "PROBE.3D"},
};

}  // namespace

const char* dyn_label_text(const dynamic* d, bool prefix) {
    // The buffer is taken before the null test, so a null object yields an empty text and not a
    // null pointer.
    char* buf = label_buffers[++label_calls % kLabelBuffers];
    buf[0] = '\0';
    if (!d) return buf;
    const bool full = d->flags & kDynFull;
    if (full) {
        // A named craft of another client shows its owner before any call sign.
        if (d->flags & kDynNamedCraft) {
            // This must come before the call sign: the craft's slot would otherwise give it a
            // local name.
            if (const char* owner = seam_mp_owner_label(d)) {
                append_prefix(buf, d, prefix);
                append(buf, "%s", owner);
                return buf;
            }
        }
        if (d->craft_slot >= 0)
            if (const char* sign = player_craft_callsign(d->craft_slot)) return sign;
    }
    if (d->flags & kDynProjectile) return msgtree_lookup("INFO_LASER");
    if (full) {
        if (const char* owner = seam_mp_owner_label(d)) {
            append_prefix(buf, d, prefix);
            append(buf, "%s", owner);
            return buf;
        }
        // Until the sensors know an object it shows how far the scan has got.
        if (!debug_log && d->scan_progress != kScanFullyKnown) {
            // Returning before the prefix is written keeps the race and caste of a half-scanned
            // object hidden.
            append(buf, "%d%%", mul_div(d->scan_progress, 100, kScanFull));
            return buf;
        }
        append_prefix(buf, d, prefix);
        if (d->is_djp()) {
            const char* hierarchy = d->class_node && d->class_node->name ? d->class_node->name : "";
            // The fourth letter of the class node's name becomes a suffix; a name of three letters
            // or fewer gives a blank.
            const char fourth = std::strlen(hierarchy) > 3 ? hierarchy[3] : ' ';
            append(buf, "%s %c", display_name(d->class_index), fourth);
            return buf;
        }
        if (const char* name = own_name(d)) {
            append(buf, "%s", name);
            return buf;
        }
        // A crew person's label replaces any prefix.
        const char* title = crew_display_title(buf, kLabelChars, d->crew_index);
        if (title[0]) return title;
    }
    // An entry's label is returned as it stands, so a prefix already in the buffer is not shown
    // with it.
    if (const char* entry = entry_label(d)) return entry;
    append(buf, "%s", display_name(d->class_index));
    return buf;
}

const char* dyn_label(const dynamic* d) { return dyn_label_text(d, true); }
const char* dyn_full_label(const dynamic* d) { return dyn_label_text(d, false); }

const char* player_craft_callsign(int slot) {
    // A sign is written on first use and never changes, so its pointer stays good. The 49 rows
    // cover slots 0 to 48.
    static char signs[49][8];
    if (slot == 0 || slot == 1) {
        const player_state* p = g_player_state;
        if (!p || !p->AssetName[0]) return msgtree_lookup("RESTART_SHIPNAME");
        // The name field may fill its 28 bytes without a terminator.
        static char ship_name[sizeof p->AssetName + 1];
        std::snprintf(ship_name, sizeof ship_name, "%.*s", int(sizeof p->AssetName), p->AssetName);
        return ship_name;
    }
    // FC keeps the slot number, while SC and OC count from 1: slot 5 gives "FC-5", slot 20 "SC-4"
    // and slot 47 "OC-15".
    const char* group = slot >= 2 && slot <= 15 ? "FC" : slot >= 17 && slot <= 31 ? "SC" : slot >= 33 && slot <= 47 ? "OC" : nullptr;
    if (!group) return nullptr;
    if (!signs[slot][0]) std::snprintf(signs[slot], sizeof signs[slot], "%s-%d", group, slot <= 15 ? slot : slot <= 31 ? slot - 16 : slot - 32);
    return signs[slot];
}

const region_entry* dyn_region_entry(const dynamic* d) {
    if (!d || !d->region) return nullptr;
    // For these objects class_index is the entry's number in its region, not an index into
    // objdef_names.
    return d->region->entry_by_number(d->class_index);
}

// An ordinary object gives -1, which lies outside the ranges the tests below accept.
int dyn_region_entry_kind(const dynamic* d) {
    const region_entry* e = dyn_region_entry(d);
    return e ? e->kind : -1;
}

bool dyn_is_body(const dynamic* d) { return is_body_entry_kind(dyn_region_entry_kind(d)); }

bool dyn_is_body_or_hazard(const dynamic* d) {
    const int kind = dyn_region_entry_kind(d);
    return is_body_entry_kind(kind) || kind == kEntryAsteroidsA || kind == kEntryAsteroidsB;
}

bool dyn_is_region_link(const dynamic* d) {
    const int kind = dyn_region_entry_kind(d);
    return kind >= 4 && kind <= 6;
}

region* dyn_link_target(const dynamic* d) {
    const region_entry* e = dyn_region_entry(d);
    return e ? e->first_link() : nullptr;
}

// The first match in list order wins. With first_entry 200, a link found in the third entry
// returns 202.
int region_link_index_to(const region* r) {
    if (!r || !r->surface) return 0;
    for (const region* loaded = loaded_regions; loaded; loaded = loaded->next_loaded)
        for (int i = 0; i < loaded->entry_count; ++i)
            if (loaded->entries[i].first_link() == r) return i + loaded->first_entry;
    return 0;
}

// Only a hit is cached. A failed search, such as one made before objdef_names is loaded, returns 0
// and is tried again on the next call.
int craft_model_class_index(int type_code) {
    for (craft_model_row& row : craft_models) {
        if (row.code != type_code) continue;
        if (row.cached >= 0) return row.cached;
        for (int i = 0; objdef_names && i < objdefs_count; ++i) {
            const char* file = objdef_names[i].model_file;
            if (file && strcasecmp(file, row.file) == 0) return row.cached = i;
        }
        return 0;
    }
    return 0;
}
