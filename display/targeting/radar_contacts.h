// The radar contacts: one shared table of what the displays show around the
// player, the objects of the viewed region with their colour and position.
// Anything that changes what the radar would show only marks the table
// stale (count -1); the next reader rebuilds it.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"
#include "world/seams.h"

struct object_head;
struct dynamic;
struct region;

inline constexpr int kRadarCapacity = 250;

// Type-code and filter bits.
inline constexpr uint32_t kCodeMisc = 0x1;
inline constexpr uint32_t kCodeNavigation = 0x2;  // a navigation_object: present in every environment
inline constexpr uint32_t kCodeRadar = 0x100;
inline constexpr uint32_t kCodeMissileMine = 0x200;
inline constexpr uint32_t kCodeEnvironments = 0x1c00;  // ground 0x400, air 0x800, space 0x1000
inline constexpr uint32_t kFilterHostile = 0x2000;
inline constexpr uint32_t kFilterFriendly = 0x4000;
inline constexpr uint32_t kFilterCategories = 0x63fd;
inline constexpr uint32_t kFilterOwnCarrier = 0x10000;
inline constexpr uint32_t kFilterOwnFighters = 0x20000;
inline constexpr uint32_t kFilterOwnShuttles = 0x40000;
inline constexpr uint32_t kFilterOwnVehicles = 0x80000;
inline constexpr uint32_t kFilterOwnProbes = 0x100000;
inline constexpr uint32_t kFilterOwnDrones = 0x200000;
inline constexpr uint32_t kFilterOwnPersonnel = 0x400000;

// Centre display pages.
inline constexpr int kPageOwnCraft = 3;
inline constexpr int kPageHostilePersons = 4;
inline constexpr int kPageFriendlyPersons = 5;

// Palette indexes of the contacts.
inline constexpr uint16_t kColourUnknown = 9;
inline constexpr uint16_t kColourFriendly = 10;
inline constexpr uint16_t kColourFriendlyNoOrders = 101;
inline constexpr uint16_t kColourHostile = 79;
inline constexpr uint16_t kColourMissile = 15;
inline constexpr uint16_t kColourDisabled = 7;
inline constexpr uint16_t kColourTractor = 8;
inline constexpr uint16_t kColourCarrierTarget = 14;
inline constexpr uint16_t kColourTowPartner = 11;

struct radar_contact {
    object_head* object = nullptr;  // a dynamic, or a static of the region's group
    uint16_t colour = 0;
    vec3d position;  // metres, cached; refreshed on the read after a dirty mark
    int16_t screen_x = -1;
    int16_t screen_y = -1;
    uint8_t position_dirty = 0;
};

extern radar_contact radar_contacts[kRadarCapacity];
// 0-250 valid entries; -1: rebuild before use. Anyone may set -1.
extern int radar_contact_count;
// The region the table was last built for.
extern region* radar_region;
// The filter word of the tactical-operations view (view slot 32).
extern int32_t tacops_radar_filter;
// The 2000 ms radar sweep clock the surface radar displays draw from.
extern int32_t radar_sweep_ms;

// Rebuilds the table for the region when it is stale or the region changed;
// true when it rebuilt the whole table, false when it was current or filled up.
bool radar_build_contacts(region* r);
// Appends one object; its index, or -1 when the table is full or the
// filters refuse it. With caller colours the filters do not run and the
// caller sets the colour.
int radar_add_contact(object_head* o, bool caller_colours);
// The same, storing the index (or -1) in a full dynamic's contact index;
// false when the object was not added.
bool radar_add_contact_checked(object_head* o, bool caller_colours);
// The colour rule: palette index of an object with its adjusted type code.
uint16_t radar_contact_colour(const object_head* o, uint32_t code);
// Recolours the object's entry after a hit, status or order change.
void radar_update_contact_colour(const dynamic* d);

// The filter word in force: the tactical view's, else the player craft's.
uint32_t radar_filter_word();
// The world's view of one entry (its object, cached position and dirty
// mark; nothing outside the table), and its moved mark.
radar_anchor_view radar_anchor(int32_t contact);
void radar_mark_moved(int32_t contact);
// Every entry's position marked and read again (once a frame).
void radar_contacts_refresh();
// The sweep clock; crossing 1850 ms on a planet surface marks the table stale.
void radar_sweep(int frame_ms);
