// What the display needs of subsystems built after it (the player record,
// the menus). Each hook is installed by its owner at start-up; an empty hook
// means the service is not there and the display does without it.
#pragma once

struct dynamic;
struct player_ship;

struct DisplaySeams {
    // How far the player's sensors have scanned an object, in percent (100
    // for objects that need no scan). Without it every object counts as known.
    int (*scan_percent)(dynamic* d) = nullptr;
    // The local player may command the object. Without it: no.
    bool (*accepts_orders)(const dynamic* d) = nullptr;
    // A player craft's loadout slot: the item in it (9999 empty), and
    // loading one. Without them every slot is empty.
    int (*loadout_item)(const player_ship* craft, int slot) = nullptr;
    void (*loadout_set)(player_ship* craft, int slot, int item) = nullptr;
    // A craft's own cargo: its count of an item, and taking or adding some.
    int (*cargo_count)(const player_ship* craft, int item) = nullptr;
    void (*cargo_add)(player_ship* craft, int item, int delta) = nullptr;
    // The craft may use weapon pods. Without it: no.
    bool (*has_weapon_pods)(const player_ship* craft) = nullptr;
    // Carrier loadout slots that a hardpoint 1-8 fires from, and those of
    // its special weapons; neither is offered by the weapon cycle.
    bool (*is_carrier_hardpoint_slot)(int slot) = nullptr;
    bool (*is_special_weapon_slot)(int slot) = nullptr;
    // The object definition of an item's model; 0 when unknown.
    int (*item_class_index)(int item) = nullptr;
    // A weapon item's display name. Without it: none.
    const char* (*weapon_name)(int item) = nullptr;
    // An object's label on the view's markers, and the short race and caste
    // codes of a fully scanned one. Without them: no label, no codes.
    const char* (*object_label)(const dynamic* d) = nullptr;
    const char* (*race_code)(int race) = nullptr;
    const char* (*caste_code)(int caste) = nullptr;
    // Nothing is loaded in the craft's weapon, auxiliary or bay slots.
    // Without it: empty.
    bool (*loadout_empty)(const player_ship* craft) = nullptr;
};

// The one set of hooks of the process.
DisplaySeams& display_seams();

// Names of the hooks still empty, in declaration order.
const char* const* display_seams_missing(int* count);
