// The markets: one per station or base of the star chart, with a stock and a
// price per item type that restock, reprice and drift over game time, and
// their part of the save game.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

inline constexpr int kMarketSlots = 464;
inline constexpr int kMarketTypes = 461;  // item types 0-460 are traded
inline constexpr int kMarketBodyBytes = 3720;
inline constexpr int32_t kMarketStockMax = 0x3FFFFFFF;

struct market {
    float price_index;
    int32_t stock[kMarketSlots];
    int32_t price[kMarketSlots];
    int32_t planet_row;
    float fraction;
    uint8_t special_flag;
    int32_t restock_timer;
};

// Market i belongs to star-chart place i and to base record i.
extern std::vector<market> markets;

void markets_init();
void market_restock(market& m);
void market_reprice(market& m);
void market_drift(market& m, int minutes);
void markets_drift(int minutes);
void market_dock_restock(market& m);
void markets_dock_restock(int index);

// Of the player's current market; 0 without one.
int32_t market_stock(int type);
int32_t market_price(int type);
// Adds delta to the current market's stock within 0 to 0x3FFFFFFF; the new stock.
int32_t market_adjust_stock(int type, int32_t delta);

// Each market as its base name's length in decimal digits, the name, and the
// 3720-byte body; then "0". Base names that begin with a digit are written
// behind a leading blank so that the length stays readable.
void markets_save(std::ostream& out);
// Rebuilds the markets and reads the saved ones back by base name; false
// when the stream ends before the closing "0" (the markets read so far stay).
bool markets_load(std::istream& in);

float market_random(float n);
