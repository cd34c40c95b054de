/*
 * Builds the texts that name players and their objects from the client table. Object lookups start
 * at slot 1, as slot 0 is the server's. Functions with an out buffer empty it before they check
 * the entry, and the pop-up relies on that to leave out unused rows. Seam functions may be unset,
 * so each use has a fallback.
 */
#include "enginemp/mp_player_labels.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "enginemp/mp_client_table.h"
#include "enginemp/seams.h"
#include "world/alliance.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

// The four extra characters are the space, the two brackets and the closing zero. Vessel labels
// have their own buffer, so a label of another kind does not overwrite them.
char g_vessel_label[2 * kNameChars + 4];
char g_label[2 * kNameChars + 16];

const char* text_or(const char* (*fn)(int), int value, const char* fallback) {
    const char* t = fn ? fn(value) : nullptr;
    return t ? t : fallback;
}

const char* caste_code(int caste) { return text_or(mp_seams.caste_code_text, caste, "???"); }

const char* region_text(int16_t index) {
    if (index < 0 || index >= region_count || !region_table) return "Undefined";
    return region_name(&region_table[index]);
}

// Dotted address and host-order port of an entry; a stand-in without one.
void address_of(const client_slot& s, char* dotted, size_t size, int* port) {
    const mp_peer_address& a = s.peer_address;
    if (a.ipv4 == 0) {
        std::snprintf(dotted, size, "unkown socket");
        *port = 0;
        return;
    }
    // The address bytes are printed in memory order. The port has its two bytes swapped: 0x901F
    // becomes 0x1F90, or 8080, and the mask drops what the shift left above 16 bits.
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&a.ipv4);
    std::snprintf(dotted, size, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    *port = (a.port >> 8 | a.port << 8) & 0xffff;
}

}  // namespace

const char* mp_craft_owner_label(const dynamic* d) {
    if (!d) return nullptr;
    for (int i = 1; i < kClientSlots; ++i) {
        const client_slot& s = client_table[i];
        if (!s.in_use()) continue;
        // The controlled object is tested before the vessel, so a craft that is both gets the
        // player's name with the ship's. The vessel test further down is reached only when this
        // player controls something else or nothing.
        if (s.controlled == d) {
            if (s.vessel == d) {
                std::snprintf(g_vessel_label, sizeof g_vessel_label, "%s (%s)", s.player_name, s.ship_name);
                return g_vessel_label;
            }
            if (d->is_person()) {
                std::snprintf(g_label, sizeof g_label, "%s", s.player_name);
            } else if (const char* sign = mp_seams.craft_callsign ? mp_seams.craft_callsign(d) : nullptr) {
                std::snprintf(g_label, sizeof g_label, "%s (%s)", s.player_name, sign);
            } else {
                std::snprintf(g_label, sizeof g_label, "%s (deployed)", s.player_name);
            }
            return g_label;
        }
        if (s.vessel == d) {
            std::snprintf(g_label, sizeof g_label, "%s", s.ship_name);
            return g_label;
        }
    }
    return nullptr;
}

// The test of d matters: without it a null object would match a player who controls nothing.
const char* mp_craft_player_name(const dynamic* d) {
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use() && d && client_table[i].controlled == d) return client_table[i].image_file;
    return "";
}

void mp_player_name_text(int entry, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (entry < 0 || entry >= kClientSlots || !client_table[entry].in_use()) return;
    std::snprintf(out, size, "%s", entry == 0 ? "SERVER" : client_table[entry].player_name);
}

void mp_player_race_caste_text(int entry, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    // Entry 0 is turned away too, so the server gets an empty text here although it has a name
    // above.
    if (entry <= 0 || entry >= kClientSlots || !client_table[entry].in_use()) return;
    mp_slot_race_caste_text(client_table[entry], out, size);
}

void mp_slot_race_caste_text(const client_slot& s, char* out, size_t size) {
    if (size == 0) return;
    std::snprintf(out, size, "%s/%s", seam_race_code(s.race), caste_code(s.caste));
}

void mp_player_table_line(int entry, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (entry < 0 || entry >= kClientSlots || !client_table[entry].in_use()) return;
    const client_slot& s = client_table[entry];
    // The longest dotted address takes 15 characters and a closing zero, so it fits.
    char address[24];
    int port = 0;
    address_of(s, address, sizeof address, &port);
    if (entry == 0) {
        // Ten tabs come before the address here and in the player row, which keeps the columns in
        // line. A new column must be added to both formats.
        std::snprintf(out, size, "%d\t%2d,%2d\t\tSERVER\t\t\t\t\t\t\t[%s : %d]\t%05d %05d %05d %05d", entry, s.session_id,
                      s.player_number, address, port, s.received_meter, s.sent_meter, s.received_byte_meter / 128, 0);
        return;
    }
    const char* rank = mp_seams.rank_short_title ? mp_seams.rank_short_title(s.career, s.rank) : nullptr;
    // The precision stops the asset class after 18 characters, even if no closing zero comes
    // before.
    std::snprintf(out, size, "%d\t%2d,%2d\t%s/%s\t%s\t%s\t%s\t%.18s\t%s\tEP %d\t%s\t[%s : %d]\t%05d %05d %05d %05d", entry,
                  s.session_id, s.player_number, seam_race_code(s.race), caste_code(s.caste),
                  text_or(mp_seams.career_code_text, s.career, "???"), s.player_name, s.ship_name, s.asset_class,
                  rank ? rank : "", s.experience, region_text(s.last_region), address, port, s.received_meter,
                  s.sent_meter, s.received_byte_meter / 128, 0);
}

void mp_online_popup() {
    std::vector<std::string> lines;
    char line[512];
    // The table lists the server and the first 31 players.
    for (int i = 0; i < kClientSlots - 1; ++i) {
        mp_player_table_line(i, line, sizeof line);
        if (line[0]) lines.emplace_back(line);
    }
    std::vector<const char*> texts;
    // The pointers are taken only once all lines are stored. A growing vector moves its strings,
    // which could leave earlier pointers dangling.
    for (const std::string& l : lines) texts.push_back(l.c_str());
    if (mp_seams.popup_list) mp_seams.popup_list("Online", texts.data(), static_cast<int>(texts.size()));
}
