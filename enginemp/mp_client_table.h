// The client table (entry 0 the server, 1-32 the clients) and the network
// object identifiers: who owns which range of `mp_id`, which object an id
// stands for here, admission of a joiner and removal of a player.
// Window thread only.
#pragma once
#include <cstdint>
#include <ctime>

struct dynamic;

inline constexpr int kClientSlots = 33;
inline constexpr int kClientsMax = 32;
inline constexpr int kMpIdCount = 16640;
inline constexpr int kServerIdEnd = 8192;
inline constexpr int kClientIdBase = 8192;
inline constexpr int kClientIdSpan = 256;
inline constexpr int kNameChars = 65;
inline constexpr int kImageChars = 32;
inline constexpr int kAssetChars = 18;

// IPv4 socket address as the wire carries it: family, port (network order),
// address (network order), eight zero bytes.
#pragma pack(push, 1)
struct mp_peer_address {
    uint16_t family = 0;
    uint16_t port = 0;
    uint32_t ipv4 = 0;
    uint8_t zero[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(mp_peer_address) == 16);

struct client_slot {
    client_slot();

    int32_t session_id = -1;  // the session's id of the peer; -1 free
    int32_t player_number = -1;
    char player_name[kNameChars] = {};
    char ship_name[kNameChars] = {};
    char image_file[kImageChars] = {};
    mp_peer_address peer_address;
    int16_t current_region = -1;
    int16_t last_region = -1;
    int16_t observed_region = -1;
    int16_t populate_region = -1;
    int32_t announced_class = -1;
    uint8_t race = 255;
    uint8_t caste = 255;
    dynamic* controlled = nullptr;
    dynamic* vessel = nullptr;
    int16_t docked_station = -1;
    uint8_t server_entry = 0;
    uint8_t needs_environment = 1;
    int32_t experience = 0;
    int32_t range_start = 0, range_end = 0;
    int32_t last_time_message = 0;
    int32_t password_tries = 0;      // server: tries left before the password is proven
    int32_t password_challenge = 0;  // server: the challenge of the current attempt; 0 none
    void* planet_site = nullptr;
    void* terrain_records[3] = {};
    time_t traffic_second = 0;
    int32_t messages_sent = 0, messages_received = 0, bytes_received = 0, bytes_sent = 0;
    int32_t received_meter = 0, sent_meter = 0, received_byte_meter = 0, sent_byte_meter = 0;
    uint8_t removing = 0;
    int16_t sent_career = 0, career = 0, sent_rank = 0, rank = 0;
    char sent_asset_class[kAssetChars] = {};
    char asset_class[kAssetChars] = {};
    int32_t lobby_login_id = 0;
    // Server: when the peer was given the slot, and whether it has logged on since.
    int32_t joined_at_ms = 0;
    uint8_t logged_on = 0;
    // Traffic since the start time, as transmit and receive count it.
    time_t traffic_start = 0;
    int32_t total_sent = 0, total_bytes_sent = 0, total_received = 0, total_bytes_received = 0;

    bool in_use() const { return session_id != -1; }
    bool owns_mp_id(int id) const { return id >= range_start && id < range_end; }
    bool observes(int region_index) const { return region_index == current_region || region_index == observed_region; }
    bool has_session(int id) const { return session_id == id; }
};

extern client_slot client_table[kClientSlots];
extern int32_t own_slot;           // a client's own entry; -1 before its first logon reply
extern int32_t clients_connected;  // server: client entries in use
extern int32_t client_limit;       // server: at most 32
extern int32_t mp_last_id;
extern dynamic* mp_object_table[kMpIdCount];
extern int32_t mp_request_time[kMpIdCount];

// True on a dedicated server (no local player): the server side of every handler.
bool mp_dedicated_server();

void client_slot_reset(client_slot& slot);
void client_slot_init_range(client_slot& slot, int player_number);
void client_slot_set_avatar(client_slot& slot, dynamic* d);
void client_slot_set_vessel(client_slot& slot, dynamic* d);
void client_slot_traffic_tick(client_slot& slot);
int client_slot_index(const client_slot& slot);

// Every entry, the count, the last id and both id tables back to their start
// (a dedicated server's session start); entry 0 becomes the server entry.
void client_table_reset();

uint16_t mp_id_assign(dynamic* d);
void mp_id_clear(dynamic* d);
dynamic* mp_object_by_id(client_slot& slot, int id);

// Server: a joiner the session reported.
void new_client(int session_id);
// Drops a player: its objects vanish, its peer is disconnected, its entry is freed.
void remove(client_slot& slot);
// Server: a peer that has held its slot this long without logging on (the
// password proven and the player named) loses the slot and its connection.
// Long enough for a player to type the password the client asks for.
inline constexpr int32_t kLogonDeadlineMs = 15000;
void drop_peers_not_logged_on(int32_t now_ms);
// Frees an entry without a word and without touching its peer (a session
// that turned out to be no player); its objects vanish.
void client_slot_release(client_slot& slot);
