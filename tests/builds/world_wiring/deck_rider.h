// A rider and a carrier whose model is the flat deck, as the world-wiring
// tests of deck rides set them in a region of their own.
#pragma once
#include <initializer_list>

#include "tests/support/flat_deck.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

// Both active and whole, without orders (the AI leaves them where they are),
// added to `space` rider first (the landing moves it behind); the carrier at
// (1000, 0, 0).
inline void add_rider_and_deck_carrier(region& space, dynamic& rider, dynamic_class& rider_class,
                                       dynamic& carrier, dynamic_class& carrier_class) {
    for (dynamic* d : std::initializer_list<dynamic*>{&rider, &carrier}) {
        d->class_record = d == &rider ? &rider_class : &carrier_class;
        d->status = kStatusActive;
        d->flags = kDynHeadSet | kDynFull;
        d->region = &space;
        d->radius = 5.0f;
        d->destination_region = -1;
        d->integrity = d->hull = 100;
        d->ai_order = kOrderNone;
        for (uint8_t& c : d->system_condition) c = 100;
    }
    region_add_dynamic(&space, &rider, nullptr);
    region_add_dynamic(&space, &carrier, nullptr);
    carrier.model = flat_deck_model();
    carrier.position = carrier.placement.origin = vec3d(1000, 0, 0);
}
