// What the logon and the player record handlers use of the per-login
// statistics store; the programs install the store (install_subsystems), and
// tests may put a fake in its place.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The statistics a logon reply carries, with the store's defaults.
struct player_statistics {
    int32_t experience = 0;
    int32_t violations = 0;
    int32_t combat_kills = 0;
    int32_t rank = -1;
    int32_t career = -1;
    std::string asset_class;  // as stored; the logon reply cuts it to its field
    int32_t medals[8] = {};
    int32_t race = 0;
    int32_t caste = 0;
};

struct mp_stats_interface {
    // The login's statistics, race and caste defaulting to the values given;
    // nothing ("no statistics") for login 0, without a store, or when the
    // database cannot be read.
    std::optional<player_statistics> (*read_player)(int32_t login_id, int32_t race, int32_t caste) = nullptr;
    // A changed statistic; the store ignores it for login 0, while the
    // database is down and for a login whose statistics could not be read.
    void (*write_int)(int32_t login_id, const char* name, int32_t value) = nullptr;
    void (*write_text)(int32_t login_id, const char* name, const char* value) = nullptr;
};

// Null entries: no store (clients and the single-player program).
extern mp_stats_interface mp_stats;
