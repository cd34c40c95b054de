/*
 * Moves single messages between the game and the slots in client_table. transmit takes an outgoing
 * message through a row of gates (slot in use, password, bandwidth budget), counts it and hands it
 * to mp_channel; a send that reports a lost peer ends in mp_peer_lost, which removes the slot.
 * receive works the other way: it counts the block, has mp_wire_check judge it, and then lets the
 * type pick the message class and handler that dispatch joins. Both directions share mp_traffic
 * and the counters in the slot, and both read password_tries above zero as a client that has yet
 * to prove its password.
 */
#include "enginemp/mp_transmit.h"

#include <cstdio>
#include <cstring>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_player_labels.h"
#include "enginemp/mp_refusal_log.h"
#include "enginemp/session/mp_client_state.h"
#include "enginemp/session/mp_send_budget.h"
#include "enginemp/session/mp_server_settings.h"
#include "platform/net/net_session.h"
#include "shell/config/customized_config.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"

mp_traffic_t mp_traffic;

namespace {

// Both are required: with a console but no debug log, the console lines guarded by this are
// skipped too.
bool console_and_log() { return console_device && debug_log; }

void console_line(const char* format, int a, const char* text) {
    char line[192];
    std::snprintf(line, sizeof line, format, a, text);
    console_print(line);
}

// Types a client that has not proven the password may be sent.
bool allowed_before_password(int32_t type) { return type == 2 || type == 4 || type == 5; }

// A start of zero means nothing has been counted yet, so the first call stamps the time and later
// calls leave it alone. The program-wide totals and the slot's own totals pass through here
// separately, each with its own start.
void count(time_t& start, int32_t& messages, int32_t& bytes, int length) {
    if (start == 0) start = std::time(nullptr);
    ++messages;
    bytes += length;
}

// The connection speed after a logon: the player's class, lowered to the
// server's limit; both bandwidth limits follow it.
void apply_connection_speed() {
    // Class 0 means no limit on either side, so it gives way to a set limit instead of counting as
    // the lowest. A player's class 5 under a limit of 3 becomes 3, which is 16000 bytes; class 0
    // under that limit also becomes 3; class 2 stays 2.
    int speed_class = g_config.FindValue("MPConnectSpeed") ? g_config.GetInt("MPConnectSpeed") : 0;
    const int limit = mp_dedicated_server() ? mp_server_settings.max_connection : mp_client_state.speed_limit;
    if (limit != 0 && (speed_class == 0 || limit < speed_class)) speed_class = limit;
    const int bytes = mp_connect_speed_bytes(speed_class);
    // With no limit on either side the bandwidth limits are left as they were, not cleared.
    if (bytes != 0) platform::NetSession::set_bandwidth_limits(bytes, bytes);
}

// Counts the refused block in any case, but mp_refusal_note decides from the slot, the kind of
// refusal and the game time whether this one is also written out. A block that is too long is
// noted there as malformed, although it gets its own log text below.
void drop(const uint8_t* bytes, int length, mp_wire_fault fault, const client_slot& from) {
    ++mp_traffic.dropped;
    const mp_refusal kind = fault == mp_wire_fault::unknown_type ? mp_refusal::unknown_type : mp_refusal::malformed;
    if (!mp_refusal_note(client_slot_index(from), kind, game_time_ms())) return;
    int32_t type = 0;
    // A block under four bytes has no complete type field and is reported as type 0.
    if (length >= 4) std::memcpy(&type, bytes, 4);
    if (fault == mp_wire_fault::too_long) {
        debug_log_printf("Message buffer too short (%d,%d) from player %d\n", type, length, from.player_number);
    } else if (fault == mp_wire_fault::unknown_type) {
        if (console_and_log()) {
            char line[64];
            std::snprintf(line, sizeof line, "Bad packet type %d", type);
            console_print(line);
        }
    } else {
        debug_log_printf("Malformed message dropped (%d,%d) from player %d\n", type, length, from.player_number);
    }
}

// Decodes the block as M and passes it to the handler with the slot. It makes no length check
// itself, so receive has to run mp_wire_check first. The message is a local, so a handler must not
// keep a reference to it after returning.
template <class M, class H>
void dispatch(const uint8_t* bytes, int length, client_slot& slot, H handler) {
    const M m(bytes, length);
    if (debug_level > 4 && console_and_log()) {
        char line[192];
        std::snprintf(line, sizeof line, "<%s from xpid%d", m.describe(), slot.session_id);
        console_print(line);
    }
    handler(m, slot);
}

}  // namespace

int mp_connect_speed_bytes(int speed_class) {
    // Entry 0 just keeps the index equal to the class: the range test below answers 0 for anything
    // outside 1 to 6 before the table is read.
    static constexpr int kBytes[7] = {0, 6500, 8000, 16000, 32000, 48000, 187500};
    return speed_class >= 1 && speed_class <= 6 ? kBytes[speed_class] : 0;
}

// The gates run before the counting, so a message refused for its slot, its type or the budget
// leaves the traffic figures untouched. Mind the sense of the result: false is the success case.
bool transmit(client_slot& slot, const mp_message& message, bool reliable, int channel, int delivery) {
    const bool trace = debug_level > 4 && console_and_log();
    if (trace) console_print("transmit");
    if (!slot.in_use()) {
        if (console_and_log()) {
            char line[192];
            std::snprintf(line, sizeof line, "transmit: no valid xpsid for %s", message.describe());
            console_print(line);
        }
        return true;
    }
    // This gate applies on a dedicated server alone; elsewhere password_tries holds back no
    // outgoing message.
    if (mp_dedicated_server() && slot.password_tries > 0 && !allowed_before_password(message.type())) {
        if (console_and_log()) console_line("transmit: to xpsid %d not valid packet %s", slot.session_id, message.describe());
        return true;
    }
    const int length = message.payload_length();
    // A client's stream is held to its bandwidth: the block is the message and its channel byte.
    if (mp_dedicated_server() && &slot != &client_table[0] && !mp_send_budget_take(slot, length + 1, reliable))
        return true;
    // Slot 0 skips the budget above; for the other slots of a dedicated server a 40-byte message
    // asks for 41 bytes. Counting comes before Send, so a message the channel then fails to take
    // is still in the totals.
    count(mp_traffic.start, mp_traffic.messages_sent, mp_traffic.bytes_sent, length);
    count(slot.traffic_start, slot.total_sent, slot.total_bytes_sent, length);
    ++slot.messages_sent;
    slot.bytes_sent += length;
    if (debug_level > 4) {
        debug_log_printf("sending %d to player %d xps %d\n", message.type(), slot.player_number, slot.session_id);
        if (console_and_log()) {
            char line[192];
            std::snprintf(line, sizeof line, ">%s to xpid%d", message.describe(), slot.session_id);
            console_print(line);
        }
    }
    // Without a channel the message has been counted but goes nowhere, and the caller is told it
    // was not sent.
    if (!mp_channel) return true;
    if (mp_channel->Send(slot.session_id, channel, message.payload(), length,
                         reliable ? (delivery | kDeliveryReliable) : delivery))
        return false;
    // Error 1 is the one taken as a lost peer; after another error the slot stays and the caller
    // just learns that the send failed. Once the slot is removed, the caller must not go on
    // treating it as a connected client.
    if (mp_channel->TakeError() == 1) mp_peer_lost(slot);
    return true;
}

void mp_peer_lost(client_slot& slot) {
    if (mp_dedicated_server()) {
        char codes[16];
        mp_slot_race_caste_text(slot, codes, sizeof codes);
        debug_log_printf("%s: %s %s (%s) disconnected\n", mp_time_stamp(), codes, slot.player_name, slot.ship_name);
    }
    if (console_and_log()) {
        char line[64];
        std::snprintf(line, sizeof line, "transmit: Sessid %d peer lost", slot.session_id);
        console_print(line);
    }
    // The lines above read the slot's names and session id, so the removal has to come last.
    remove(slot);
}

bool receive(const SessionChannel::Message& message, client_slot& slot) {
    const int length = message.length;
    // An empty block is accepted without being counted or checked.
    if (length <= 0) return true;
    const uint8_t* bytes = message.data.get();
    count(mp_traffic.start, mp_traffic.messages_received, mp_traffic.bytes_received, length);
    count(slot.traffic_start, slot.total_received, slot.total_bytes_received, length);
    ++slot.messages_received;
    slot.bytes_received += length;

    // The traffic was counted before this check, so a refused block appears in the received totals
    // as well as in mp_traffic.dropped.
    const mp_wire_fault fault = mp_wire_check(bytes, length);
    if (fault != mp_wire_fault::none) {
        drop(bytes, length, fault, slot);
        return false;
    }
    int32_t type;
    // Four bytes are copied without a look at the length, which relies on the wire check having
    // refused anything shorter. memcpy is used because the buffer need not be aligned for an
    // int32_t.
    std::memcpy(&type, bytes, 4);
    // Logoff is taken ahead of the password test, so a client that never proved its password can
    // still leave. The handler gets the slot alone, with no decoded message.
    if (type == kMpmLogoff) {
        mp_handle_logoff(slot);
        return true;
    }

    switch (type) {
        case kMpmLogonOk:
            dispatch<mpm_logon_ok>(bytes, length, slot, mp_handle_logon);
            // Comes after the logon handler, so the speed limit is read as that handler leaves it.
            apply_connection_speed();
            return true;
        case kMpmPassword:
            dispatch<mpm_password>(bytes, length, slot, mp_handle_password);
            return true;
        case kMpmGetTime:
            dispatch<mpm_get_time>(bytes, length, slot, mp_handle_get_time);
            return true;
    }
    // Nothing else from a client that has not proven the password.
    if (slot.password_tries > 0) return true;
    // A block held back by the password test above still returned true, because false is kept for
    // blocks that fail the wire check.
    switch (type) {
        case kMpmBanNotice: dispatch<mpm_ban_notice>(bytes, length, slot, mp_handle_ban_notice); break;
        case kMpmTime: dispatch<mpm_time>(bytes, length, slot, mp_handle_time); break;
        case kMpmChat: dispatch<mpm_send_chat>(bytes, length, slot, mp_handle_chat); break;
        case kMpmClientUpdate: dispatch<mpm_client_update>(bytes, length, slot, mp_handle_client_update); break;
        case kMpmSendClient: dispatch<mpm_send_client>(bytes, length, slot, mp_handle_send_client); break;
        case kMpmClientExperience:
            dispatch<mpm_client_experience>(bytes, length, slot, mp_handle_client_experience);
            break;
        case kMpmClientRegion: dispatch<mpm_client_region>(bytes, length, slot, mp_handle_client_region); break;
        case kMpmClientExtra: dispatch<mpm_client_extra>(bytes, length, slot, mp_handle_client_extra); break;
        case kMpmClientMedals: dispatch<mpm_client_medals>(bytes, length, slot, mp_handle_client_medals); break;
        case kMpmClientAssetClass:
            dispatch<mpm_client_asset_class>(bytes, length, slot, mp_handle_client_asset_class);
            break;
        case kMpmCreateObject: dispatch<mpm_create_object>(bytes, length, slot, mp_handle_create_object); break;
        case kMpmDestroyObject: dispatch<mpm_destroy_object>(bytes, length, slot, mp_handle_destroy_object); break;
        case kMpmPopulateRegion: dispatch<mpm_populate_region>(bytes, length, slot, mp_handle_populate_region); break;
        case kMpmSendCreate: dispatch<mpm_send_create>(bytes, length, slot, mp_handle_send_create); break;
        case kMpmObserveRegion: dispatch<mpm_observe_region>(bytes, length, slot, mp_handle_observe_region); break;
        case kMpmNameObject: dispatch<mpm_name_object>(bytes, length, slot, mp_handle_name_object); break;
        case kMpmInitEnvironment:
            dispatch<mpm_init_environment>(bytes, length, slot, mp_handle_init_environment);
            break;
        case kMpmReqUpgrades: dispatch<mpm_req_upgrades>(bytes, length, slot, mp_handle_req_upgrades); break;
        case kMpmSendUpgrades: dispatch<mpm_send_upgrades>(bytes, length, slot, mp_handle_send_upgrades); break;
        case kMpmSendIntruders: dispatch<mpm_send_intruders>(bytes, length, slot, mp_handle_send_intruders); break;
        case kMpmReqContents: dispatch<mpm_req_contents>(bytes, length, slot, mp_handle_req_contents); break;
        case kMpmSendContents: dispatch<mpm_send_contents>(bytes, length, slot, mp_handle_send_contents); break;
        case kMpmRepositionOrbit:
            dispatch<mpm_reposition_orbit>(bytes, length, slot, mp_handle_reposition_orbit);
            break;
        case kMpmRepositionHyperspace:
            dispatch<mpm_reposition_hyperspace>(bytes, length, slot, mp_handle_reposition_hyperspace);
            break;
        case kMpmPosUpdate: dispatch<mpm_pos_update>(bytes, length, slot, mp_handle_pos_update); break;
        case kMpmStatusUpdate: dispatch<mpm_status_update>(bytes, length, slot, mp_handle_status_update); break;
        case kMpmTractor: dispatch<mpm_tractor>(bytes, length, slot, mp_handle_tractor); break;
        case kMpmCharacterState:
            dispatch<mpm_character_state>(bytes, length, slot, mp_handle_character_state);
            break;
        case kMpmDelegateRequest:
            dispatch<mpm_delegate_request>(bytes, length, slot, mp_handle_delegate_request);
            break;
        case kMpmDelegateAcknowledge:
            dispatch<mpm_delegate_acknowledge>(bytes, length, slot, mp_handle_delegate_acknowledge);
            break;
        case kMpmDockStation: dispatch<mpm_dock_station>(bytes, length, slot, mp_handle_dock_station); break;
        case kMpmCreateLaser: dispatch<mpm_create_laser>(bytes, length, slot, mp_handle_create_laser); break;
        case kMpmCreateArmorAnim:
            dispatch<mpm_create_armor_anim>(bytes, length, slot, mp_handle_create_armor_anim);
            break;
        case kMpmDamageObject: dispatch<mpm_damage_object>(bytes, length, slot, mp_handle_damage_object); break;
        case kMpmCreateTurretFire:
            dispatch<mpm_create_turret_fire>(bytes, length, slot, mp_handle_create_turret_fire);
            break;
        // Takes the types that passed the wire check but have no case above. A type newly admitted
        // by mp_wire_check needs its own case here, or its bytes are decoded as mpm_client_stat.
        default: dispatch<mpm_client_stat>(bytes, length, slot, mp_handle_client_stat); break;
    }
    return true;
}
