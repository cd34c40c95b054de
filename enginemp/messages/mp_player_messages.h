// Player record messages: a whole player (type 20), the request for one (22)
// and the changes a client reports of its own player (31-33, 40-47).
#pragma once
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/seams.h"

// Each number travels as the first field of its record, so both machines have to agree on it. 41
// and 45 lie among the one-value statistics but have records of their own, since they carry an
// array and a text.
inline constexpr int32_t kMpmClientUpdate = 20;
inline constexpr int32_t kMpmSendClient = 22;
inline constexpr int32_t kMpmClientExperience = 31;
inline constexpr int32_t kMpmClientRegion = 32;
inline constexpr int32_t kMpmClientExtra = 33;
inline constexpr int32_t kMpmClientViolations = 40;
inline constexpr int32_t kMpmClientMedals = 41;
inline constexpr int32_t kMpmClientCombatKills = 42;
inline constexpr int32_t kMpmClientRank = 43;
inline constexpr int32_t kMpmClientCareer = 44;
inline constexpr int32_t kMpmClientAssetClass = 45;
inline constexpr int32_t kMpmClientRace = 46;
inline constexpr int32_t kMpmClientCaste = 47;

#pragma pack(push, 1)
// Packed offsets: four 32-bit fields take 16 bytes and the two names 130, which puts address at
// 146; it takes 16, race and caste 2 and experience 4, which puts self at 168. The fields after
// self start at odd offsets, so don't take typed pointers to them.
struct mpm_client_update_wire {
    int32_t type;
    int32_t player_number;
    int32_t region;
    int32_t controlled_id;
    char player_name[65];
    char ship_name[65];
    mp_peer_address address;
    uint8_t race;
    uint8_t caste;
    int32_t experience;
    uint8_t self;
    int32_t session_id;
    int16_t career;
    int16_t rank;
    char asset_class[18];
};
struct mpm_player_wire {
    int32_t type;
    int32_t player_number;
};
// Serves both experience and region; only the type tells them apart. The value is signed, so a
// region of -1 survives.
struct mpm_player_int_wire {
    int32_t type;
    int32_t player_number;
    int32_t value;
};
// Takes 10 bytes when packed; natural alignment would pad it to 12, and the two sides' records
// would no longer match.
struct mpm_player_u16_wire {
    int32_t type;
    int32_t player_number;
    uint16_t value;
};
// Repeats the last three fields of the full player record, so they can change without the names
// and address being sent again.
struct mpm_client_extra_wire {
    int32_t type;
    int32_t player_number;
    int16_t career;
    int16_t rank;
    char asset_class[18];
};
struct mpm_client_medals_wire {
    int32_t type;
    int32_t player_number;
    uint16_t medals[8];
};
struct mpm_client_asset_class_wire {
    int32_t type;
    int32_t player_number;
    char asset_class[18];
};
#pragma pack(pop)
// Adding a field, resizing one or losing the packing stops the build here instead of shifting what
// the other side reads.
static_assert(sizeof(mpm_client_update_wire) == 195);
static_assert(offsetof(mpm_client_update_wire, address) == 146);
static_assert(offsetof(mpm_client_update_wire, self) == 168);
static_assert(offsetof(mpm_client_update_wire, asset_class) == 177);
static_assert(sizeof(mpm_client_extra_wire) == 30);
static_assert(sizeof(mpm_client_medals_wire) == 24);
static_assert(sizeof(mpm_client_asset_class_wire) == 26);

// As in the other message classes here, one constructor fills the record for sending and the other
// hands received bytes to the base, without a check of its own.
class mpm_client_update : public mp_message_of<mpm_client_update_wire> {
public:
    mpm_client_update(const client_slot& slot, bool self);
    mpm_client_update(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_send_client : public mp_message_of<mpm_player_wire> {
public:
    explicit mpm_send_client(int player_number);
    mpm_send_client(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_client_experience : public mp_message_of<mpm_player_int_wire> {
public:
    explicit mpm_client_experience(const client_slot& own);
    mpm_client_experience(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_client_region : public mp_message_of<mpm_player_int_wire> {
public:
    // Also records the region in the slot as the last one sent.
    explicit mpm_client_region(client_slot& own);
    mpm_client_region(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_client_extra : public mp_message_of<mpm_client_extra_wire> {
public:
    explicit mpm_client_extra(const client_slot& own);
    mpm_client_extra(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_client_medals : public mp_message_of<mpm_client_medals_wire> {
public:
    // Takes the medals from the statistics and only the player number from the slot, so the two
    // have to belong to the same player.
    mpm_client_medals(const client_slot& own, const mp_player_stats& stats);
    mpm_client_medals(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_client_asset_class : public mp_message_of<mpm_client_asset_class_wire> {
public:
    mpm_client_asset_class(const client_slot& own, const mp_player_stats& stats);
    mpm_client_asset_class(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

// Types 40, 42, 43, 44, 46 and 47: one 16-bit statistic of the player record.
class mpm_client_stat : public mp_message_of<mpm_player_u16_wire> {
public:
    // The type has to be one of the six listed above; any other is sent with the value 0.
    mpm_client_stat(int32_t type, const client_slot& own, const mp_player_stats& stats);
    mpm_client_stat(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
    // The store's name of the statistic a type carries; none for other types.
    static const char* store_name(int32_t type);
};

// For sending, the class fixes the type number, so a caller can't pair a statistic with the wrong
// one. The receiving constructor passes no type, so the inherited describe() goes by the one in
// the record.
#define MP_CLIENT_STAT_CLASS(name, type_number)                                                         \
    class name : public mpm_client_stat {                                                               \
    public:                                                                                             \
        name(const client_slot& own, const mp_player_stats& stats) : mpm_client_stat(type_number, own, stats) {} \
        name(const uint8_t* bytes, int length) : mpm_client_stat(bytes, length) {}                      \
    };
// No semicolon follows, because the macro's text already ends with one.
MP_CLIENT_STAT_CLASS(mpm_client_violations, kMpmClientViolations)
MP_CLIENT_STAT_CLASS(mpm_client_combat_kills, kMpmClientCombatKills)
MP_CLIENT_STAT_CLASS(mpm_client_rank, kMpmClientRank)
MP_CLIENT_STAT_CLASS(mpm_client_career, kMpmClientCareer)
MP_CLIENT_STAT_CLASS(mpm_client_race, kMpmClientRace)
MP_CLIENT_STAT_CLASS(mpm_client_caste, kMpmClientCaste)
#undef MP_CLIENT_STAT_CLASS
