/*
 * Keeps one market per star-chart place and turns its price index into prices per item type.
 * markets_init builds the list from planet_rows, so the chart and the item table must be loaded
 * first; market_restock then rolls stock, prices and timers. Later, drifting moves only the index,
 * market_reprice carries it into the prices, and docking changes only the stock. The stock and
 * price queries work on the market that tables_seams names as current. Saving and loading match
 * markets by base name, not by position.
 */
#include "world/tables/market.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "world/tables/bases_table.h"
#include "world/tables/items_table.h"
#include "world/random.h"
#include "world/tables/starchart_table.h"
#include "world/tables/tables_seams.h"

std::vector<market> markets;

namespace {

// Null when the row lies outside the chart. The row can come from a save game or outlive
// navchart_free, so it is checked on each use.
const planet_row* place_of(const market& m) {
    if (m.planet_row < 0 || m.planet_row >= static_cast<int32_t>(planet_rows.size())) return nullptr;
    return &planet_rows[m.planet_row];
}

bool is_local(const item_record& item, const planet_row& place) {
    return std::strcmp(item.item_type, place.class_code) == 0;
}

// market_dock_restock repeats these bounds and those of special_device as literals; they must
// change together.
bool illegal_goods(int type) { return type >= 416 && type <= 434; }
bool special_device(int type) { return type >= 435 && type <= 444; }

// Takes 64 bits so that a stock plus any 32-bit delta is summed without overflow before it is
// limited.
int32_t clamp_stock(int64_t stock) { return static_cast<int32_t>(std::clamp<int64_t>(stock, 0, kMarketStockMax)); }

void roll_timers(market& m) {
    m.special_flag = game::rand() % 3 < 1;
    m.restock_timer = static_cast<int32_t>(market_random(7200)) + 3600;
    m.fraction = market_random(1);
}

market* current() { return tables_seams::current_market(); }

bool valid_type(int type) { return type >= 0 && type < kMarketSlots; }

void put_u32(std::ostream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

uint32_t get_u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The base price at a percentage of itself. A table's largest prices at a
// high index reach past what a price holds: they stay at the largest one.
int32_t scaled_price(uint32_t base, float percent) {
    const float price = static_cast<float>(base) * percent / 100.0f;
    // The limit is 2 to the 31st because a float cannot hold INT32_MAX exactly; casting a price at
    // or above it to int32_t would be undefined.
    return price >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(price);
}

}  // namespace

float market_random(float n) { return static_cast<float>(game::rand()) / 32767.0f * n; }

void markets_init() {
    markets.assign(planet_rows.size(), market{});
    for (size_t i = 0; i < markets.size(); ++i) {
        market& m = markets[i];
        m.planet_row = static_cast<int32_t>(i);
        // Must be set before the restock, which prices from it. An inflation of 2 gives an index
        // of 120.
        m.price_index = 100.0f + 10.0f * planet_rows[i].inflation;
        market_restock(m);
    }
}

void market_restock(market& m) {
    const planet_row* place = place_of(m);
    // Without the item table a new market keeps zero stock, zero prices and zero timers.
    if (!place || !items_table) return;
    for (int i = 0; i < kMarketTypes; ++i) {
        const item_record& item = items_table[i];
        if (place->security == 0 && illegal_goods(i)) {
            m.stock[i] = m.price[i] = 0;
            continue;
        }
        // The upper bound of the roll grows with tech level: an inventory of 1000 at level 5 gives
        // 100 * 15 = 1500. An inventory below 10 divides to 0 and is lifted to 2.
        const int64_t c = std::clamp<int64_t>(int64_t(item.maximum_inventory / 10) * (place->tech_level + 10), 2, 50000);
        int64_t stock = c > 32767 ? static_cast<int64_t>(rand_float(32767) + rand_float(float(c - 32767)))
                                  : static_cast<int64_t>(rand_float(float(c)));
        int d;
        // Goods foreign to the place get a quarter more stock, at least 1, and cost 10 points
        // more; local goods cost 10 points less.
        if (!is_local(item, *place)) {
            stock = std::max<int64_t>(stock * 5 / 4, 1);
            d = 10;
        } else {
            d = -10;
        }
        m.stock[i] = static_cast<int32_t>(stock);
        // The 10 points are added to the index, not multiplied in. At index 120 a base price of
        // 500 becomes 550 for a local item and 650 for a foreign one.
        m.price[i] = scaled_price(item.price, d + m.price_index);
        // Special devices keep their price but start out of stock; among the routines here that
        // roll stock, only market_dock_restock can bring one in.
        if (special_device(i)) m.stock[i] = 0;
    }
    roll_timers(m);
}

// Recomputes the prices from the present index and leaves the stock alone. Unlike market_restock
// it draws no random numbers.
void market_reprice(market& m) {
    const planet_row* place = place_of(m);
    if (!place || !items_table) return;
    for (int i = 0; i < kMarketTypes; ++i) {
        if (place->security == 1 || !illegal_goods(i)) {
            const float d = is_local(items_table[i], *place) ? -10.0f : 10.0f;
            m.price[i] = scaled_price(items_table[i].price, m.price_index + d);
        } else {
            m.price[i] = 0;
        }
    }
}

// The step is the product of two draws, and the first one scales with the time passed: 360 minutes
// halve it compared with 720. Prices stay as they are until the market is repriced or restocked.
void market_drift(market& m, int minutes) {
    const float b = market_random(minutes / 720.0f);
    const float c = rand_float(4) - 2;
    m.price_index += c * b;
    // An index that leaves the band of 10 to 475 is drawn anew near the edge it crossed instead of
    // being set to the edge, so it can still lie slightly outside afterwards.
    if (m.price_index < 10) m.price_index = market_random(7) + 7;
    else if (m.price_index > 475) m.price_index = market_random(50) + 475;
    m.restock_timer -= minutes;
    // An expired timer only draws new timer values; stock and prices are not touched.
    if (m.restock_timer <= 0) roll_timers(m);
}

void markets_drift(int minutes) {
    for (market& m : markets) market_drift(m, minutes);
}

void market_dock_restock(market& m) {
    struct range {
        int first, last, min, max;
    };
    static const range kRanges[] = {
        {0, 41, 100, 5000},  {42, 82, 100, 2500},   {83, 94, 100, 1000}, {95, 256, 50, 500},
        {257, 289, 100, 1000}, {290, 344, 50, 500}, {349, 361, 10, 100}, {362, 391, 25, 100},
        {392, 415, 100, 1000}, {416, 434, 100, 1000},
    };
    const planet_row* place = place_of(m);
    if (!place) return;
    for (const range& r : kRanges) {
        if (r.first == 416 && place->security != 1) continue;
        for (int i = r.first; i <= r.last; ++i) {
            int64_t delta = static_cast<int64_t>(rand_float(float(r.max - r.min)) + r.min);
            // One draw in four takes goods away. A stock of 50 with a delta of -80 ends at 0
            // through clamp_stock.
            if (game::rand() % 4 == 3) delta = -delta;
            m.stock[i] = clamp_stock(int64_t(m.stock[i]) + delta);
        }
    }
    if (!tables_seams::game_minutes || !tables_seams::game_date_to_minutes) return;
    const int32_t opening = tables_seams::game_date_to_minutes(4, 4, 3035, 21, 0) + 4319;
    // Special devices appear only when more than 4319 minutes have passed since the date above.
    if (tables_seams::game_minutes() <= opening) return;
    for (int i = 435; i <= 444; ++i) {
        // Devices already in stock are passed over, and the first successful draw ends the loop,
        // so a docking adds one device at most.
        if (m.stock[i] != 0) continue;
        if (rand_float(1) < 0.1f) {
            m.stock[i] = 1;
            break;
        }
    }
}

void markets_dock_restock(int index) {
    if (index >= 0 && index < static_cast<int>(markets.size())) market_dock_restock(markets[index]);
}

int32_t market_stock(int type) {
    const market* m = current();
    return m && valid_type(type) ? m->stock[type] : 0;
}

int32_t market_price(int type) {
    const market* m = current();
    return m && valid_type(type) ? m->price[type] : 0;
}

int32_t market_adjust_stock(int type, int32_t delta) {
    market* m = current();
    if (!m || !valid_type(type)) return 0;
    m->stock[type] = clamp_stock(int64_t(m->stock[type]) + delta);
    return m->stock[type];
}

void markets_save(std::ostream& out) {
    for (size_t i = 0; i < markets.size(); ++i) {
        const market& m = markets[i];
        std::string name = i < lbasesmp_table.size() ? lbasesmp_table[i].name : std::string();
        // A market without a base name could never be found again, and its
        // length 0 would end the list early.
        if (name.empty()) continue;
        // The length runs straight into the name, so a name that begins with
        // a digit would be read back as part of the length: it goes behind a
        // blank, counted in the length, which the loader removes again.
        if (name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), ' ');
        // "Alpha" is written as 5Alpha, and "7Sisters" as 9, a blank and 7Sisters. The fixed-size
        // body follows without a separator.
        out << name.size();
        out.write(name.data(), static_cast<std::streamsize>(name.size()));
        uint32_t bits;
        std::memcpy(&bits, &m.price_index, 4);
        // The float goes out as its bit pattern, low byte first, so the index comes back exactly.
        // The body is 8 bytes of index and row plus two arrays of 464 * 4 bytes, 3720 in all. The
        // timers, the flag and the fraction are not part of it.
        put_u32(out, bits);
        put_u32(out, static_cast<uint32_t>(m.planet_row));
        for (int k = 0; k < kMarketSlots; ++k) put_u32(out, static_cast<uint32_t>(m.stock[k]));
        for (int k = 0; k < kMarketSlots; ++k) put_u32(out, static_cast<uint32_t>(m.price[k]));
    }
    out << 0;
}

bool markets_load(std::istream& in) {
    // Starting from fresh markets means that a market absent from the save keeps its newly rolled
    // values.
    markets_init();
    for (;;) {
        unsigned short length = 0;
        if (!(in >> length)) return false;
        if (length == 0) return true;
        // Base names have at most 16 characters; a saved name is read up to 63.
        std::string name(length, '\0');
        const size_t keep = std::min<size_t>(length, 63);
        if (!in.read(name.data(), static_cast<std::streamsize>(keep))) return false;
        // The rest of an overlong name must be consumed, or the body would be read from the wrong
        // place.
        if (length > keep) in.ignore(length - keep);
        name.resize(keep);
        if (name.size() > 1 && name[0] == ' ' && name[1] >= '0' && name[1] <= '9') name.erase(0, 1);
        unsigned char body[kMarketBodyBytes];
        // The body is read before the name is looked up, so an unknown base is skipped whole and
        // the next length is found where it belongs.
        if (!in.read(reinterpret_cast<char*>(body), kMarketBodyBytes)) return false;
        const int index = lbasesmp_index_by_name(name);
        if (index < 0 || index >= static_cast<int>(markets.size())) continue;
        market& m = markets[index];
        const uint32_t bits = get_u32(body);
        std::memcpy(&m.price_index, &bits, 4);
        m.planet_row = static_cast<int32_t>(get_u32(body + 4));
        for (int k = 0; k < kMarketSlots; ++k) m.stock[k] = static_cast<int32_t>(get_u32(body + 8 + 4 * k));
        // Prices begin at 1864, after the 8 leading bytes and 464 stocks of 4 bytes. Any change to
        // the layout must be made in markets_save and kMarketBodyBytes as well.
        for (int k = 0; k < kMarketSlots; ++k) m.price[k] = static_cast<int32_t>(get_u32(body + 1864 + 4 * k));
    }
}
