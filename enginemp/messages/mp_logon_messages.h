// Logon (type 2, both ways), logoff (3), the password proof (23) and the ban
// notice (30): the messages that bind a client to its slot on the server.
#pragma once
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"
#include "platform/secrets.h"

inline constexpr int32_t kMpmLogonOk = 2;
inline constexpr int32_t kMpmLogoff = 3;
inline constexpr int32_t kMpmPassword = 23;
inline constexpr int32_t kMpmBanNotice = 30;
inline constexpr const char* kMpVersionText = "2.11.07";

#pragma pack(push, 1)
struct mpm_logon_ok_wire {
    int32_t type;
    uint8_t race;
    uint8_t caste;
    char version[16];
    char player_name[64];
    char ship_name[64];
    char image_file[32];
    char scenario[9];
    uint8_t player_number;
    int32_t challenge;
    int32_t respawn_delay;
    int32_t speed_limit;
    int32_t session_id;
    uint8_t reserved[17];
    mp_peer_address address;
    int32_t login_id;
    uint8_t statistics_present;
    int32_t experience;
    uint16_t violations;
    uint16_t medals[8];
    uint16_t combat_kills;
    int32_t rank;
    int32_t career;
    char asset_class[18];
};
struct mpm_type_only_wire {
    int32_t type;
};
struct mpm_password_wire {
    int32_t type;
    uint8_t proof[32];
};
#pragma pack(pop)
static_assert(sizeof(mpm_logon_ok_wire) == 296);
static_assert(offsetof(mpm_logon_ok_wire, player_number) == 191);
static_assert(offsetof(mpm_logon_ok_wire, address) == 225);
static_assert(offsetof(mpm_logon_ok_wire, statistics_present) == 245);
static_assert(offsetof(mpm_logon_ok_wire, combat_kills) == 268);
static_assert(offsetof(mpm_logon_ok_wire, asset_class) == 278);
static_assert(sizeof(mpm_password_wire) == 36);

class mpm_logon_ok : public mp_message_of<mpm_logon_ok_wire> {
public:
    // Every other field zero, except the version, this side's scenario and
    // respawn delay; the server fills statistics and address afterwards.
    mpm_logon_ok(uint8_t race, uint8_t caste, const char* player_name, const char* ship_name, const char* image_file,
                 int player_number, int32_t session_id, int32_t challenge, int32_t speed_limit, int32_t login_id);
    mpm_logon_ok(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "logon_ok"; }
};

class mpm_logoff : public mp_message_of<mpm_type_only_wire> {
public:
    mpm_logoff() : mp_message_of(kMpmLogoff) {}
    mpm_logoff(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "logoff"; }
};

class mpm_ban_notice : public mp_message_of<mpm_type_only_wire> {
public:
    mpm_ban_notice() : mp_message_of(kMpmBanNotice) {}
    mpm_ban_notice(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "ban_notice"; }
};

// The proof: HMAC-SHA-256 of the challenge (four bytes, little-endian) keyed
// by the password, in all 32 bytes after the type.
void mp_password_proof(int32_t challenge, const char* password, uint8_t proof[32]);

class mpm_password : public mp_message_of<mpm_password_wire> {
public:
    mpm_password(int32_t challenge, const char* password);
    mpm_password(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "authorisation_request"; }
};
