// The raw block of a craft record in the world file: 5,656 bytes, the size
// of a player craft record, with the player extension of the craft in its
// last 1,078 bytes. The block's first 4,578 bytes (the object part) are
// written as zeros and skipped, since the object head and body that follow
// the block carry that state; the extension's pointer fields are zeros on
// disk (the craft tail writes them as references).
#pragma once
#include <cstddef>
#include <cstdint>

class save_writer;
struct player_ship;

inline constexpr size_t kCraftImageBytes = 5656;
inline constexpr size_t kCraftExtensionBytes = 1078;
inline constexpr size_t kCraftObjectPartBytes = kCraftImageBytes - kCraftExtensionBytes;

void craft_image_save(save_writer& w, player_ship& craft);
// A block's extension as read: whole, with every crew id and probe region
// in range.
bool craft_extension_sound(const uint8_t (&extension)[kCraftExtensionBytes]);
// Puts a sound extension into the craft; its role flags (set at start-up
// for its slot, they size its weapon selection records), its weapon
// selection records and its references stay.
void craft_extension_apply(const uint8_t (&extension)[kCraftExtensionBytes], player_ship& craft);
