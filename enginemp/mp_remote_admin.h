// Remote administration of a dedicated server on channel 125: an
// administration tool joins the session, says hello, proves the remote
// password and may then list the players, ban and unban addresses, list the
// bans and ping. The tool never holds a player slot.
// Window thread only.
#pragma once
#include <cstdint>
#include <map>

#include "enginemp/mp_session_channel.h"
#include "platform/secrets.h"

inline constexpr int kRsaBufferBytes = 1024;
inline constexpr int32_t kRsaProtocol = 1;
inline constexpr const char* kRsaVersionText = "2.11.07";
// A joiner turned away from a full server may still say hello this long.
inline constexpr int32_t kRsaJoinerGraceMs = 2000;
inline constexpr int kRsaHeldJoinersMax = 4;
// A tool that said hello holds the role this long to prove the password.
inline constexpr int32_t kRsaPasswordWaitMs = 10000;

// Requests (tool to server) and replies (server to tool).
enum rsa_code : int32_t {
    kRsaHello = 1,
    kRsaVersion = 2,
    kRsaPassword = 3,
    kRsaPasswordWrong = 4,
    kRsaPasswordRight = 5,
    kRsaLoopback = 6,
    kRsaPlayerList = 7,
    kRsaListHeader = 8,
    kRsaListRow = 9,
    kRsaListEnd = 10,
    kRsaBan = 11,
    kRsaUnban = 12,
    kRsaDone = 13,
    kRsaBanList = 14,
    kRsaBanEntry = 15,
};

// Reads the fields of one request: integers 32-bit little-endian, addresses
// four bytes in network order. A read past the block fails and fails every
// later read.
class rsa_request_reader {
public:
    void set(const uint8_t* data, int length);
    bool read_int(int32_t* value);
    bool read_bytes(void* out, int count);
    bool read_address(uint32_t* ipv4) { return read_bytes(ipv4, 4); }

private:
    const uint8_t* data_ = nullptr;
    int length_ = 0;
    int position_ = 0;
    bool failed_ = false;
};

// Writes one reply into its storage; a text is written with its NUL and cut
// to what fits.
class rsa_reply_writer {
public:
    void reset() { length_ = 0; }
    void write_int(int32_t value);
    void write_text(const char* text);
    void write_address(uint32_t ipv4);
    const uint8_t* data() const { return storage_; }
    int length() const { return length_; }

private:
    void write_bytes(const void* bytes, int count);
    uint8_t storage_[kRsaBufferBytes] = {};
    int length_ = 0;
};

class MPRSACommon {
public:
    virtual ~MPRSACommon() = default;
    virtual void Output(const char* text) { (void)text; }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    rsa_request_reader request;
    rsa_reply_writer reply;
};

class MPRSAServer : public MPRSACommon {
public:
    void Output(const char* text) override;

    // Remote administration with this password (never kept in the clear);
    // false, and disabled, when the system's random source failed.
    bool Enable(const char* password);
    void Disable();
    bool enabled() const { return enabled_; }
    int admin_session() const { return admin_session_; }
    bool authorised() const { return authorised_; }

    // One block that arrived on channel 125 from its source session; true
    // when its command was carried out.
    bool HandleMessage(SessionChannel& channel, const SessionChannel::Message& message);
    // A joiner that a full server turns away may still be an administration
    // tool: it stays connected for the grace time to say hello. False when
    // administration is off or enough joiners wait already.
    bool HoldJoiner(int session_id, int32_t now);
    // Disconnects held joiners whose grace time is over, and a tool that said
    // hello and has not proven the password in its time.
    void Service(SessionChannel& channel, int32_t now);
    void ResetReply() { reply.reset(); }
    void Drop(SessionChannel& channel, int session_id);

private:
    bool refuse(SessionChannel& channel, int session_id, int32_t now);
    void send(SessionChannel& channel, int session_id);
    bool password_matches(const uint8_t* bytes, int count) const;
    bool hello(SessionChannel& channel, int sender, int32_t now);
    bool password(SessionChannel& channel, int sender, int32_t now);
    bool player_list(SessionChannel& channel, int sender);
    bool ban(SessionChannel& channel, int sender, bool banned, int32_t now);
    bool ban_list(SessionChannel& channel, int sender);

    bool enabled_ = false;
    // The password's HMAC under a key drawn for this run.
    uint8_t password_key_[32] = {};
    uint8_t password_digest_[platform::kHmacSha256Bytes] = {};
    int admin_session_ = -1;
    int32_t hello_at_ = 0;  // when admin_session_ said hello
    bool authorised_ = false;
    std::map<int, int32_t> held_joiners_;  // session -> end of its grace time
};

extern MPRSAServer remote_admin;

// The server's step for channel 125: every waiting block of the session
// channel goes to remote_admin, then held joiners past their grace leave.
void remote_admin_service();
