// A craft launches its stores on request: a burst of its guns or turrets,
// the missile or mine of its selected launch record, a probe or drone.
#pragma once

struct dynamic;
struct object_head;

// Kinds of store a launch asks for.
enum : int {
    kStoresGuns = 1,
    kStoresTurrets = 3,
    kStoresMissile = 4,
    kStoresProbe = 5,
    kStoresMine = 8,
};

// `dynamic::launch_stores`: the last object launched, or null (in
// hyperspace, without the charge or power, or for any other kind).
object_head* launch_stores(dynamic* craft, int kind);
