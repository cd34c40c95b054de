/*
 * Lets the multiplayer screen query for servers and read what was found. A query creates the
 * browser advertiser if needed, and the readers then look into its tables under its lock and
 * return copies, so nothing they hand out depends on the lock afterwards. Players and rules are
 * walked with cursors kept in the advertiser: a first call places the cursor on a server, next
 * calls advance it, and the value calls read where it stands. Without an advertiser the readers
 * return false or an empty text.
 */
#include "enginemp/lobby/lobby_browser.h"

#include <mutex>

#include "enginemp/lobby/my_advertise.h"

MyAdvertise* browser_advertiser = nullptr;
bool browser_internet = false;
bool browser_busy = false;
std::atomic<const char*> browser_status{"Idle"};
std::atomic<int32_t> browser_server_count{0};
std::atomic<bool> browser_refresh_flag{false};

namespace {

// Ensures a browser advertiser of the wanted mode exists.
MyAdvertise* browser_for(bool internet) {
    // Replacing the advertiser discards its rows and cursors as well, so a pointer to the old one
    // must not be kept across a query.
    if (!browser_advertiser || browser_internet != internet) {
        delete browser_advertiser;
        browser_advertiser = new MyAdvertise(false, internet);
        browser_internet = internet;
    }
    return browser_advertiser;
}

using hold = std::lock_guard<std::recursive_mutex>;

// The row of the index-th entry of the display order, or null; under the lock.
const server_row* row_of_index(int index) {
    const MyAdvertise& b = *browser_advertiser;
    if (index < 0 || static_cast<size_t>(index) >= b.browser_order.size()) return nullptr;
    // The display order holds row ids, not rows, so an id without a row has to be handled as null
    // too.
    auto it = b.browser_rows.find(b.browser_order[static_cast<size_t>(index)]);
    return it == b.browser_rows.end() ? nullptr : &it->second;
}

// Needs an advertiser and its lock held by the caller; the returned pointer is good only while
// that lock is held.
const server_row* row_of_id(int32_t id) {
    auto it = browser_advertiser->browser_rows.find(id);
    return it == browser_advertiser->browser_rows.end() ? nullptr : &it->second;
}

const std::map<std::string, std::string>* player_under_cursor() {
    const server_row* row = row_of_id(browser_advertiser->player_cursor_row);
    // Tested anew on each use, because the lock is released between calls and the row may have
    // gone or its player list shrunk since the cursor was placed.
    if (!row || browser_advertiser->player_cursor_at >= row->players.size()) return nullptr;
    return &row->players[browser_advertiser->player_cursor_at];
}

const std::pair<const std::string, std::string>* rule_under_cursor() {
    const server_row* row = row_of_id(browser_advertiser->rule_cursor_row);
    if (!row || browser_advertiser->rule_cursor_at >= row->values.size()) return nullptr;
    // The cursor is a position counted from the beginning each time, not a stored iterator, so a
    // change of the values between calls cannot leave it dangling.
    return &*std::next(row->values.begin(), static_cast<std::ptrdiff_t>(browser_advertiser->rule_cursor_at));
}

}  // namespace

void browser_reset_status() {
    browser_busy = false;
    browser_server_count = 0;
    browser_internet = false;
    browser_status = "Idle";
}

bool browser_query_master(const char* filter) {
    // A null filter is sent as an empty one.
    browser_for(true)->query(100, filter ? filter : "");
    return true;
}

bool browser_query_lan() {
    browser_for(false)->query(10, "");
    return true;
}

void browser_poll() {}

std::string browser_server_value(int index, const char* key) {
    if (!browser_advertiser || !key) return {};
    hold h(browser_advertiser->lock());
    const server_row* row = row_of_index(index);
    if (!row) return {};
    auto v = row->values.find(key);
    // A missing key and a value that is empty look the same to the caller.
    return v == row->values.end() ? std::string() : v->second;
}

void browser_sort(const char* key) {
    if (browser_advertiser) browser_advertiser->SortServers(key);
}

bool browser_first_player(int index) {
    if (!browser_advertiser) return false;
    hold h(browser_advertiser->lock());
    const server_row* row = row_of_index(index);
    // The cursor keeps the row's id, not the display index, so a new sort during the walk does not
    // move it to another server. An index without a row stores -1.
    browser_advertiser->player_cursor_row = row ? row->id : -1;
    browser_advertiser->player_cursor_at = 0;
    return player_under_cursor() != nullptr;
}

bool browser_next_player() {
    if (!browser_advertiser) return false;
    hold h(browser_advertiser->lock());
    // Moves on even past the end, where the lookup gives null. With two players, the first call
    // and one next call return true, and the following next call returns false.
    ++browser_advertiser->player_cursor_at;
    return player_under_cursor() != nullptr;
}

std::string browser_player_value(const char* key) {
    if (!browser_advertiser || !key) return {};
    hold h(browser_advertiser->lock());
    const auto* player = player_under_cursor();
    if (!player) return {};
    auto v = player->find(key);
    return v == player->end() ? std::string() : v->second;
}

bool browser_first_rule(int index) {
    if (!browser_advertiser) return false;
    hold h(browser_advertiser->lock());
    const server_row* row = row_of_index(index);
    // Rules have a cursor of their own, so a walk through them leaves the player walk where it
    // was.
    browser_advertiser->rule_cursor_row = row ? row->id : -1;
    browser_advertiser->rule_cursor_at = 0;
    return rule_under_cursor() != nullptr;
}

bool browser_next_rule() {
    if (!browser_advertiser) return false;
    hold h(browser_advertiser->lock());
    ++browser_advertiser->rule_cursor_at;
    return rule_under_cursor() != nullptr;
}

std::string browser_rule_key() {
    if (!browser_advertiser) return {};
    hold h(browser_advertiser->lock());
    const auto* rule = rule_under_cursor();
    // The copy is made before the lock is released, as the rule pointer may not be used after
    // that.
    return rule ? rule->first : std::string();
}

std::string browser_rule_value() {
    if (!browser_advertiser) return {};
    hold h(browser_advertiser->lock());
    const auto* rule = rule_under_cursor();
    return rule ? rule->second : std::string();
}

void browser_mark_refresh() { browser_refresh_flag = true; }
