/*
 * Fills the logon and password messages for sending. The logon combines the caller's values with
 * this side's version, scenario and respawn delay, while the password message carries a proof
 * computed from the challenge and not the password itself.
 */
#include "enginemp/messages/mp_logon_messages.h"

#include "enginemp/session/mp_server_settings.h"
#include "shell/run_mode.h"

mpm_logon_ok::mpm_logon_ok(uint8_t race, uint8_t caste, const char* player_name, const char* ship_name,
                           const char* image_file, int player_number, int32_t session_id, int32_t challenge,
                           int32_t speed_limit, int32_t login_id)
    : mp_message_of(kMpmLogonOk) {
    w.race = race;
    w.caste = caste;
    mp_text_put(w.version, kMpVersionText);
    mp_text_put(w.player_name, player_name);
    mp_text_put(w.ship_name, ship_name);
    mp_text_put(w.image_file, image_file);
    mp_text_put(w.scenario, scenario_name);
    w.player_number = static_cast<uint8_t>(player_number);
    w.challenge = challenge;
    w.respawn_delay = mp_server_settings.spawn_time;
    w.speed_limit = speed_limit;
    w.session_id = session_id;
    w.login_id = login_id;
}

void mp_password_proof(int32_t challenge, const char* password, uint8_t proof[32]) {
    uint8_t message[4];
    // Both sides must feed the same four bytes to the hash, so the order is fixed by shifts,
    // lowest byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) message[i] = static_cast<uint8_t>(static_cast<uint32_t>(challenge) >> (8 * i));
    platform::hmac_sha256(password ? password : "", message, sizeof message, proof);
}

mpm_password::mpm_password(int32_t challenge, const char* password) : mp_message_of(kMpmPassword) {
    mp_password_proof(challenge, password, w.proof);
}
