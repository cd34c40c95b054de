/*
 * Serves one administration tool at a time, turning blocks from kChannelAdmin into ban list
 * changes, console lines and reply blocks. HandleMessage loads a block into the shared request
 * reader and takes its command code; the chosen handler reads the remaining fields and fills the
 * shared reply writer, which send empties again. Access climbs in steps: hello claims
 * admin_session_, the right password sets authorised_, and only then do the other commands run.
 * Malformed or out-of-turn requests end in refuse, which charges the address and disconnects the
 * sender. remote_admin_service handles waiting messages first and time limits second.
 */
#include "enginemp/mp_remote_admin.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_secure_logon.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/session/mp_ban_file.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/console.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"

MPRSAServer remote_admin;

namespace {

// The password field's length must be below this.
constexpr int32_t kPasswordLengthLimit = 255;

void dotted(uint32_t ipv4, char (&out)[16]) {
    uint8_t b[4];
    std::memcpy(b, &ipv4, 4);
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

uint32_t address_of(const SessionChannel& channel, int session_id) {
    uint32_t ipv4 = 0;
    uint16_t port = 0;
    if (channel.Session()) channel.Session()->peer_address(session_id, &ipv4, &port);
    return ipv4;
}

// A successful address lookup is the test that the peer is still there; hello relies on it to let
// a new tool replace one that has gone.
bool connected(const SessionChannel& channel, int session_id) {
    uint32_t ipv4 = 0;
    uint16_t port = 0;
    return session_id >= 0 && channel.Session() && channel.Session()->peer_address(session_id, &ipv4, &port);
}

client_slot* player_slot_of(int session_id) {
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use() && client_table[i].has_session(session_id)) return &client_table[i];
    return nullptr;
}

}  // namespace

// Only the pointer is kept, so the block must outlive the reads. A null block or a negative length
// counts as empty, and the first integer read then fails.
void rsa_request_reader::set(const uint8_t* data, int length) {
    data_ = data;
    length_ = data ? std::max(length, 0) : 0;
    position_ = 0;
    failed_ = false;
}

bool rsa_request_reader::read_bytes(void* out, int count) {
    // Comparing with what is left, instead of adding count to position_, cannot overflow for a
    // huge count. In a 10-byte block at position 8, a read of 4 fails because 2 bytes remain, and
    // position_ stays at 8.
    if (failed_ || count < 0 || count > length_ - position_) {
        failed_ = true;
        return false;
    }
    if (count > 0) std::memcpy(out, data_ + position_, static_cast<size_t>(count));
    position_ += count;
    return true;
}

bool rsa_request_reader::read_int(int32_t* value) { return read_bytes(value, 4); }

void rsa_reply_writer::write_bytes(const void* bytes, int count) {
    const int room = kRsaBufferBytes - length_;
    if (count > room) count = room;
    if (count <= 0) return;
    std::memcpy(storage_ + length_, bytes, static_cast<size_t>(count));
    length_ += count;
}

void rsa_reply_writer::write_int(int32_t value) {
    // An integer goes in whole or not at all; without this test write_bytes would cut it to the
    // room left.
    if (kRsaBufferBytes - length_ >= 4) write_bytes(&value, 4);
}

void rsa_reply_writer::write_address(uint32_t ipv4) {
    if (kRsaBufferBytes - length_ >= 4) write_bytes(&ipv4, 4);
}

void rsa_reply_writer::write_text(const char* text) {
    const int room = kRsaBufferBytes - length_;
    if (room <= 0) return;
    // One byte of the room is kept for the NUL, so even a text that is cut ends properly. After a
    // 4-byte code 1020 bytes remain, which leaves 1019 for characters.
    const int n = static_cast<int>(strnlen(text, static_cast<size_t>(room - 1)));
    write_bytes(text, n);
    const char nul = 0;
    write_bytes(&nul, 1);
}

void MPRSACommon::Printf(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Output(text);
}

void MPRSAServer::Output(const char* text) { console_print(text); }

bool MPRSAServer::Enable(const char* password) {
    // Starting from the disabled state ends any earlier tool's role and leaves administration off
    // if a check below fails. An empty password is refused before a key is drawn.
    Disable();
    if (!password || !password[0] || !platform::random_bytes(password_key_, sizeof password_key_)) return false;
    const std::string_view key(reinterpret_cast<const char*>(password_key_), sizeof password_key_);
    platform::hmac_sha256(key, password, std::strlen(password), password_digest_);
    enabled_ = true;
    return true;
}

void MPRSAServer::Disable() {
    enabled_ = false;
    std::memset(password_key_, 0, sizeof password_key_);
    std::memset(password_digest_, 0, sizeof password_digest_);
    admin_session_ = -1;
    authorised_ = false;
    held_joiners_.clear();
}

bool MPRSAServer::password_matches(const uint8_t* bytes, int count) const {
    // The field is a text: it ends at its first NUL.
    const size_t length = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    const std::string_view key(reinterpret_cast<const char*>(password_key_), sizeof password_key_);
    uint8_t digest[platform::kHmacSha256Bytes];
    platform::hmac_sha256(key, bytes, length, digest);
    // The comparison takes the same time wherever the digests differ, so the reply time does not
    // tell how close a guess came.
    return platform::equal_in_constant_time(digest, password_digest_, sizeof digest);
}

void MPRSAServer::Drop(SessionChannel& channel, int session_id) {
    if (channel.Session()) channel.Session()->disconnect(session_id);
    held_joiners_.erase(session_id);
    // The role is freed only when its holder is the one dropped; dropping another session leaves
    // the current tool and its authorisation alone.
    if (session_id == admin_session_) {
        admin_session_ = -1;
        authorised_ = false;
    }
}

// A bad request: the sender goes, and its address waits longer before its
// next hello or password is looked at.
bool MPRSAServer::refuse(SessionChannel& channel, int session_id, int32_t now) {
    // The address is looked up while the session is still connected, so this must come before
    // Drop. The constant false result lets a handler return the refusal directly.
    mp_backoff_note_failure(address_of(channel, session_id), now);
    Drop(channel, session_id);
    return false;
}

void MPRSAServer::send(SessionChannel& channel, int session_id) {
    // SendBlock copies the reply into its own block, so the writer can be emptied at once for the
    // next reply of a list.
    channel.SendBlock(session_id, kChannelAdmin, reply.data(), reply.length(), true, false);
    ResetReply();
}

bool MPRSAServer::HoldJoiner(int session_id, int32_t now) {
    if (!enabled_ || static_cast<int>(held_joiners_.size()) >= kRsaHeldJoinersMax) return false;
    held_joiners_[session_id] = now + kRsaJoinerGraceMs;
    return true;
}

void MPRSAServer::Service(SessionChannel& channel, int32_t now) {
    for (auto it = held_joiners_.begin(); it != held_joiners_.end();) {
        // The stored value is the end of the grace time: a joiner held at 5000 stays through 6999
        // and is disconnected at 7000.
        if (now - it->second < 0) {
            ++it;
            continue;
        }
        if (channel.Session()) channel.Session()->disconnect(it->first);
        it = held_joiners_.erase(it);
    }
    // Saying hello and never proving the password is a failure of its own: the
    // role is free again and the address waits before its next try.
    if (admin_session_ >= 0 && !authorised_ && now - hello_at_ >= kRsaPasswordWaitMs)
        refuse(channel, admin_session_, now);
}

bool MPRSAServer::HandleMessage(SessionChannel& channel, const SessionChannel::Message& message) {
    const int sender = message.session;
    const int32_t now = game_time_ms();
    // The reader points into the message, so the handlers must finish before the caller releases
    // it. The reply is cleared too, so nothing left over can precede this answer.
    request.set(message.data.get(), message.length);
    ResetReply();
    if (!enabled_) {
        // While administration is off the sender is disconnected without a charge to its address.
        if (channel.Session()) channel.Session()->disconnect(sender);
        return false;
    }
    int32_t command = 0;
    if (message.length > kRsaBufferBytes || !request.read_int(&command)) return refuse(channel, sender, now);
    if (command == kRsaHello) return hello(channel, sender, now);
    // Past hello, only the session holding the role is heard. A password from any other session is
    // refused before its bytes are read.
    if (sender != admin_session_) return refuse(channel, sender, now);
    if (command == kRsaPassword) return password(channel, sender, now);
    // Nothing else before the password is proven.
    if (!authorised_) return refuse(channel, sender, now);
    switch (command) {
        case kRsaLoopback:
            // The whole request, command code included, goes back unchanged and bypasses the reply
            // writer.
            channel.SendBlock(sender, kChannelAdmin, message.data.get(), message.length, false, false);
            return true;
        case kRsaPlayerList: return player_list(channel, sender);
        case kRsaBan: return ban(channel, sender, true, now);
        case kRsaUnban: return ban(channel, sender, false, now);
        case kRsaBanList: return ban_list(channel, sender);
    }
    return refuse(channel, sender, now);
}

bool MPRSAServer::hello(SessionChannel& channel, int sender, int32_t now) {
    // The back-off is tested before the role and the protocol, so an early hello is dropped
    // without adding another failure or lengthening the wait.
    if (mp_backoff_active(address_of(channel, sender), now)) {
        Drop(channel, sender);
        return false;
    }
    // The role stays with the tool that holds it while it is connected,
    // whether it has proven the password or is about to: a second hello
    // neither takes the role nor spoils the first tool's password. It has done
    // nothing wrong as such, so its address is not charged.
    if (admin_session_ >= 0 && sender != admin_session_ && connected(channel, admin_session_)) {
        Drop(channel, sender);
        return false;
    }
    int32_t protocol = 0;
    if (!request.read_int(&protocol) || protocol != kRsaProtocol) return refuse(channel, sender, now);
    // The tool is no player: a slot its session was given at the door is freed.
    if (client_slot* slot = player_slot_of(sender)) client_slot_release(*slot);
    // Without this, Service would disconnect the tool when its grace time as a held joiner ran
    // out.
    held_joiners_.erase(sender);
    admin_session_ = sender;
    hello_at_ = now;
    // A repeated hello from the tool that already holds the role also lands here, and it must
    // prove the password again.
    authorised_ = false;
    reply.write_int(kRsaVersion);
    reply.write_text(kRsaVersionText);
    send(channel, sender);
    return true;
}

bool MPRSAServer::password(SessionChannel& channel, int sender, int32_t now) {
    const uint32_t address = address_of(channel, sender);
    int32_t length = 0;
    if (!request.read_int(&length)) return refuse(channel, sender, now);
    bool right = false;
    if (mp_backoff_active(address, now)) {
        // Too soon after a failure: not looked at.
    } else if (length >= 0 && length < kPasswordLengthLimit) {
        uint8_t given[kPasswordLengthLimit];
        // A length field that promises more bytes than the block holds is a malformed request and
        // is refused, while a wrong password gets a reply. The limit of 255 admits lengths up to
        // 254, so the buffer always suffices.
        if (!request.read_bytes(given, length)) return refuse(channel, sender, now);
        right = password_matches(given, length);
        if (right)
            mp_backoff_note_success(address);
        else
            mp_backoff_note_failure(address, now);
    } else {
        mp_backoff_note_failure(address, now);
    }
    reply.write_int(right ? kRsaPasswordRight : kRsaPasswordWrong);
    send(channel, sender);
    authorised_ = right;
    // After a wrong or unexamined password the session stays connected but loses the role, so
    // another try needs a new hello. A first failure waits 1000 ms, and a hello within that time
    // is dropped.
    if (!right) admin_session_ = -1;
    return right;
}

bool MPRSAServer::player_list(SessionChannel& channel, int sender) {
    char line[256];
    // Each line is cut to 255 characters, so with its code and NUL it takes at most 260 of the
    // reply's 1024 bytes.
    std::snprintf(line, sizeof line, "ROAM %s : players %d/%d", scenario_name, clients_connected, client_limit);
    reply.write_int(kRsaListHeader);
    reply.write_text(line);
    send(channel, sender);
    for (int i = 1; i < kClientSlots; ++i) {
        const client_slot& s = client_table[i];
        // Free slots are skipped without a row, so the tool must read until kRsaListEnd and not
        // count on a fixed number of rows.
        if (!s.in_use()) continue;
        char address[16];
        dotted(s.peer_address.ipv4, address);
        std::snprintf(line, sizeof line, "%s (%s) : %s", s.player_name, s.ship_name, address);
        reply.write_int(kRsaListRow);
        reply.write_text(line);
        send(channel, sender);
    }
    reply.write_int(kRsaListEnd);
    send(channel, sender);
    return true;
}

bool MPRSAServer::ban(SessionChannel& channel, int sender, bool banned, int32_t now) {
    uint32_t address = 0;
    if (!request.read_address(&address)) return refuse(channel, sender, now);
    char text[16];
    dotted(address, text);
    auto& list = mp_server_settings.banned_addresses;
    if (banned) {
        Printf("MPRSA Ban IP %s", text);
        // Told, then shown the door: the notice goes out before the peer is dropped.
        for (int i = 1; i < kClientSlots; ++i) {
            client_slot& s = client_table[i];
            // Every slot at this address is removed, since several players may share one.
            if (!s.in_use() || s.peer_address.ipv4 != address) continue;
            transmit(s, mpm_ban_notice(), true, kChannelGame, 0);
            remove(s);
        }
        // Banning an address twice leaves a single entry, which is why the unban below needs to
        // erase only one. Unbanning an address that is not listed changes nothing and is still
        // answered with kRsaDone.
        if (!mp_address_banned(address)) list.push_back(address);
    } else {
        Printf("MPRSA Unban IP %s", text);
        auto it = std::find(list.begin(), list.end(), address);
        if (it != list.end()) list.erase(it);
    }
    // The change already holds in memory, so a failed save is only printed.
    if (!mp_bans_save()) Printf("MPRSA could not save the ban list to %s", mp_ban_file_path().c_str());
    reply.write_int(kRsaDone);
    send(channel, sender);
    return true;
}

bool MPRSAServer::ban_list(SessionChannel& channel, int sender) {
    // One block goes out per address, 8 bytes each, so the list's length is not bound by the reply
    // buffer. An empty list yields just kRsaDone.
    for (uint32_t address : mp_server_settings.banned_addresses) {
        reply.write_int(kRsaBanEntry);
        reply.write_address(address);
        send(channel, sender);
    }
    reply.write_int(kRsaDone);
    send(channel, sender);
    return true;
}

void remote_admin_service() {
    if (!mp_channel) return;
    while (std::unique_ptr<SessionChannel::Message> m = mp_channel->Take(-1, kChannelAdmin))
        remote_admin.HandleMessage(*mp_channel, *m);
    // Time limits are checked after the waiting messages, so a hello or password already queued
    // counts before its sender can be disconnected for being late.
    remote_admin.Service(*mp_channel, game_time_ms());
}
