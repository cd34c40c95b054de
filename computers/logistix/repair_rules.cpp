// LOGISTIX's repair rules: what a component is built from, what is on hand,
// which services its buttons offer, when a docked service is free, what it
// costs and takes, and the docked service itself.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/tables/market.h"
#include "world/tables/systems_table.h"

namespace {

// Works out which repairs and replacements a component can get, and carries out the ones done at a
// dock. A component number leads to its system record and from there to its table row, whose first
// part slot is the main unit and whose later slots are the smaller parts. The checks and the quote
// only read this state. The docked service takes its own quote, tests it against the credits, and
// then changes the record and the market stock together. Being docked decides whether parts are
// counted in the market or among the player's items.
player_state* ps() { return g_player_state; }

const AssetClass* carrier_class() { return ps() ? ps()->asset_class() : nullptr; }

// The item of an upgrade list's installed module; -1 none.
int installed_module(int list) {
    const AssetClass* c = carrier_class();
    if (!c || list < 0 || list > 3 || !ps()) return -1;
    const auto& entries = c->upgrades[list];
    // The level is an index into the upgrade list, tested at both ends, so an empty list gives -1.
    const int i = ps()->module_level[list];
    return i >= 0 && i < static_cast<int>(entries.size()) ? entries[i] : -1;
}

// Clamped so that loops over the slots stay inside the fixed arrays whatever count the row holds.
int part_count(const system_def& row) { return std::clamp<int>(row.part_count, 0, kSystemPartSlots); }

bool carrier_kind_holds_modules() {
    const AssetClass* c = carrier_class();
    return c && (strcasecmp(c->kind, "cruiser") == 0 || strcasecmp(c->kind, "carrier") == 0 ||
                 strcasecmp(c->kind, "transport") == 0);
}

}  // namespace

system_record* logistix_record(int c) {
    return ps() && c >= 0 && c < kComponentCount ? ps()->system_record(c) : nullptr;
}

// A null result covers a missing record, an unloaded table and a row index out of range, so
// callers need only one test.
const system_def* logistix_row(int c) {
    const system_record* r = logistix_record(c);
    if (!r || !systems_table || r->systems_row < 0 || r->systems_row >= kSystemRowCount) return nullptr;
    return &systems_table[r->systems_row];
}

int logistix_unit_item(int c) {
    const system_def* row = logistix_row(c);
    if (!row || part_count(*row) == 0) return -1;
    const int part0 = row->parts[0];
    // A first part from 990 to 993 stands for a module list, not an item: 992 selects list 2, and
    // the item is whatever is installed there, or -1.
    if (part0 >= 990 && part0 <= 993) return installed_module(part0 - 990);
    return part0 == kNoPart ? -1 : part0;
}

int logistix_parts_on_hand(int item) {
    if (item < 0 || item >= kItemTypes || !ps()) return 0;
    return logistix.docked ? market_stock(item) : ps()->item_count(item);
}

bool logistix_can_repair(int c) {
    const system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    if (!r || !row) return false;
    if ((c == 51 && installed_module(0) == 440) || (c == 64 && installed_module(3) == 436)) return false;
    // These states answer before the integrity is looked at, so even a component at 100 passes
    // here.
    if (r->status == kSystemNone || r->status == kSystemUnderRepair || r->status == kSystemSuspended) return true;
    if (r->integrity == 100) return false;
    // Away from a dock, a component below 15 that has a main unit can't be repaired, only
    // replaced.
    if (r->integrity < 15 && row->parts[0] != kNoPart && !logistix.docked) return false;
    int needed = 0;
    // Slot 0 is left to replacement. One worn slot with a single part on hand is enough; the
    // others may still be short.
    for (int i = 1; i < part_count(*row); ++i) {
        if (r->worn_parts[i] != 0 && logistix_parts_on_hand(row->parts[i]) > 0) return true;
        needed += r->worn_parts[i];
    }
    // With no smaller part worn, the repair needs only labour and is allowed. Otherwise parts are
    // needed and none was found.
    return needed == 0;
}

bool logistix_can_replace(int c) {
    const system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    if (!r || !row || part_count(*row) == 0) return false;
    const int part0 = row->parts[0];
    if (part0 == kNoPart || r->worn_parts[0] == 0 || r->integrity == 100) return false;
    if (part0 < 990) {
        if (!logistix.docked) return ps()->item_count(part0) > 0;
        // At a dock an ordinary unit needs both market stock and the market's special flag; the
        // player's own items don't count.
        return market_stock(part0) > 0 && ps()->market && ps()->market->special_flag;
    }
    // Module units come from the player's items, docked or not, and must match the module
    // installed now.
    if (part0 <= 993) {
        const int item = installed_module(part0 - 990);
        return item >= 0 && ps()->item_count(item) > 0;
    }
    return true;
}

bool logistix_has_spare_module(int c) {
    const system_def* row = logistix_row(c);
    if (logistix.docked || !row || part_count(*row) == 0 || !carrier_kind_holds_modules()) return false;
    const int part0 = row->parts[0];
    if (part0 < 990 || part0 > 993) return false;
    const int k = part0 - 990;
    // The class can be used without a null test because carrier_kind_holds_modules() has already
    // failed for a missing one.
    const auto& entries = carrier_class()->upgrades[k];
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (i != ps()->module_level[k] && ps()->item_count(entries[i]) > 0) return true;
    return false;
}

bool logistix_free_service() {
    player_state* p = ps();
    if (!p || p->DockLocation[0] == '\0') return false;
    // The order matters: a caste outside 0 to 2, or a race other than 1, is served free at any
    // dock, before the base's affiliation is looked up.
    if (p->caste != 0 && p->caste != 1 && p->caste != 2) return true;
    if (p->race != 1) return true;
    // The name is a fixed array that may fill its whole length, so the copy is bounded instead of
    // relying on a terminator.
    const std::string docked(p->DockLocation, strnlen(p->DockLocation, sizeof p->DockLocation));
    // The docked-at name among the base rows; a place that is none (the
    // headquarters, a planet) has no affiliation and the service is paid.
    const int index = lbasesmp_index_by_dock(docked);
    if (index < 0) return false;
    const lbasesmp_record* base = &lbasesmp_table[size_t(index)];
    const char* affiliation = base->caste.c_str();
    if (p->caste == 1) return strcasecmp(affiliation, "INSURGENT") == 0;
    return strcasecmp(affiliation, "MILITARY") == 0 || strcasecmp(affiliation, "EARTHCOM") == 0;
}

std::string logistix_half_hours_text(int half_hours) {
    char text[32];
    // An odd count gives the half: 5 becomes 5 / 2 = 2 and 25 % 10 = 5, so "2.5 HRS".
    std::snprintf(text, sizeof text, "%d.%d HRS", half_hours / 2, half_hours * 5 % 10);
    return text;
}

std::string logistix_hundredths_text(int64_t hundredths) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%lld HRS", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

docked_quote logistix_docked_quote(int c) {
    docked_quote q;
    const system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    if (!r || !row) return q;
    const int64_t R = row->repair_factor;
    const int64_t worn = 100 - r->integrity;
    const int unit = logistix_unit_item(c);
    // Replacement is listed only when the main unit itself is worn and resolves to a real item; an
    // empty module slot gives -1 and drops it.
    if (part_count(*row) > 0 && row->parts[0] != kNoPart && r->worn_parts[0] != 0 && unit >= 0) {
        q.replace_listed = true;
        q.replace_stock = market_stock(unit);
        // The labour is charged as for 50 points of wear, whatever the real wear: a factor of 4
        // adds 1000 to the unit's price.
        q.replace_cost = market_price(unit) + R * 500 * 50 / 100;
        q.replace_half_hours = static_cast<int>(R);
    }
    q.repair_listed = part_count(*row) >= 2;
    for (int i = 1; i < part_count(*row); ++i) {
        const int need = r->worn_parts[i];
        if (need == 0) continue;
        const int s = market_stock(row->parts[i]);
        if (s > 0) {
            // Only what the stock covers is priced and counted: a need of 3 with 2 in stock adds 2
            // to have and 1 to missing.
            const int m = std::min(need, s);
            q.missing += need - m;
            q.parts_cost += static_cast<int64_t>(m) * market_price(row->parts[i]);
            q.have += m;
        } else {
            q.missing += 1;
        }
    }
    q.repair_offered = q.have != 0 || q.missing == 0;
    // No worn parts means labour alone brings it to 100. With factor 4 and integrity 60, that is 4
    // * 40 = 160 of time and 800 credits.
    if (q.have == 0 && q.missing == 0) {
        q.repair_time = R * worn;
        q.repair_cost = R * 500 * worn / 100;
        q.repair_result = 100;
    } else if (q.have != 0) {
        // A partial repair scales time, labour and gain by the share of parts found. With factor
        // 4, integrity 60, have 2 and missing 2, the time is 80, the labour 400 and the result 80.
        const int64_t all = q.have + q.missing;
        q.repair_time = R * worn * q.have / all;
        q.repair_cost = q.parts_cost + q.have * R * 500 * worn / 100 / all;
        q.repair_result = static_cast<int>(r->integrity + worn * q.have / all);
    }
    return q;
}

// Kind 2 repairs and any other value replaces the main unit. False means nothing was changed.
bool logistix_perform_service(int c, int kind) {
    player_state* p = ps();
    system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    if (!p || !r || !row) return false;
    // Quoted before any stock moves, because the charge, the result and the later test of missing
    // must describe the same state.
    const docked_quote q = logistix_docked_quote(c);
    int64_t charge = 0;
    int integrity = r->integrity;
    if (kind == 2) {
        if (!q.repair_offered) return false;
        charge = q.repair_cost;
        integrity = q.repair_result;
    } else {
        if (!q.replace_listed) return false;
        charge = q.replace_cost;
        integrity = 100;
    }
    const bool free = logistix_free_service();
    // The credits never pay for more than they hold: a service that would
    // take the balance below zero is refused (a whole craft's stops there).
    if (!free && (charge < 0 || static_cast<uint64_t>(p->credits) < static_cast<uint64_t>(charge))) return false;
    if (!free) p->credits -= charge;
    r->integrity = static_cast<int8_t>(integrity);
    // 90 and above is operational, 15 to 89 damaged, and below 15 destroyed.
    r->status = integrity > 89 ? kSystemOperational : integrity > 14 ? kSystemDamaged : kSystemDestroyed;
    p->assign_engineers(c, 0);
    if (kind == 2) {
        for (int i = 1; i < std::min<int>(row->part_count, kSystemPartSlots); ++i) {
            if (r->worn_parts[i] == 0) continue;
            const int s = market_stock(row->parts[i]);
            if (s <= 0) continue;
            // The same limit as in the quote, so the parts taken are the parts paid for. A free
            // service still draws them from the market.
            const int v = std::min<int>(r->worn_parts[i], s);
            market_adjust_stock(row->parts[i], -v);
            r->worn_parts[i] = static_cast<uint8_t>(r->worn_parts[i] - v);
        }
        // The main unit's wear is cleared only when no part was missing; after a partial repair it
        // stays.
        if (q.missing == 0) r->worn_parts[0] = 0;
    } else {
        market_adjust_stock(logistix_unit_item(c), -1);
        std::fill(std::begin(r->worn_parts), std::end(r->worn_parts), 0);
    }
    logistix_draw_finances();
    return true;
}
