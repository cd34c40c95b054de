// The player flags word of object reports: the owner's view of its object's
// visible states, applied on the receiving side, with the dockings and
// launches of players announced.
#pragma once
#include <cstdint>

struct client_slot;
struct dynamic;

inline constexpr uint16_t kPlayerFlagCloaked = 0x0001;
inline constexpr uint16_t kPlayerFlagLanded = 0x0002;     // the object's landed byte is 1
inline constexpr uint16_t kPlayerFlagModeBit7 = 0x0004;   // bit 7 of its mode byte
inline constexpr uint16_t kPlayerFlagOwnCraft = 0x0008;
inline constexpr uint16_t kPlayerFlagTowed = 0x0010;
inline constexpr uint16_t kPlayerFlagContrails = 0x0020;
inline constexpr uint16_t kPlayerFlagHidden = 0x0040;
inline constexpr uint16_t kPlayerFlagDocked = 0x0080;
inline constexpr uint16_t kPlayerFlagVessel = 0x0200;
inline constexpr uint16_t kPlayerFlagTrail = 0x0800;      // bit 7 of its player-state byte
inline constexpr uint16_t kPlayerFlagWrecked = 0x1000;
inline constexpr uint16_t kPlayerFlagUpgraded = 0x2000;

// Applies the flags of a report from `from` to an object driven by another
// machine; nothing without an entry or for an object driven here.
void mp_announce_docking(uint16_t flags, dynamic* d, client_slot* from);
