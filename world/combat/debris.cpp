// Debris of an explosion: fragment shots thrown out of the exploded object,
// and the smoke cloud of a smoke grenade.
#include <cstdio>
#include <new>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/shots.h"
#include "world/placement_helpers.h"
#include "world/random.h"
#include "world/regions/object_placement.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

using namespace combat;

namespace {

constexpr int kFragmentKinds = 16;
// Class indices of FRAG01 to FRAG16, so kind k is the class numbered k + 1. They are looked up at
// the first blast and kept for later ones.
int16_t fragment_classes[kFragmentKinds];
bool fragment_classes_filled = false;

void fill_fragment_classes() {
    for (int i = 0; i < kFragmentKinds; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "FRAG%02d", i + 1);
        fragment_classes[i] = class_by_name(name)->concrete_index;
    }
    fragment_classes_filled = true;
}

// Each category draws from its own run of kinds: category 22 gives 2 to 6, which is FRAG03 to
// FRAG07. The highest result is 15, the last entry of the table.
int fragment_kind(int16_t category) {
    switch (category) {
        case 2: case 3: case 25: return game::rand() % 3 + 5;
        case 21: case 23: case 24: return game::rand() % 2 + 7;
        case 22: return game::rand() % 5 + 2;
        case 26: return game::rand() % 4 + 12;
        default: return game::rand() % 2;
    }
}

vec3d scaled(const vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

void throw_fragment(dynamic& o, double scale) {
    const dynamic_class& c = *o.class_record;
    const int kind = fragment_kind(c.category);
    const bool grenade = c.is_grenade();
    // Grenade fragments draw 2 to 17; for other objects one fragment in four draws 5 to 20
    // instead. With a grenade's scale of 5 the speed is therefore 2.5 to 21.25.
    const double speed =
        (grenade || (game::rand() & 3) != 0 ? game::rand() % 16 + 2 : game::rand() % 16 + 5) * scale * 0.25;
    vec3d dir = random_unit_vector();
    // Mirrors downward directions, so debris of a landed object does not start out into the
    // ground.
    if (on_surface(&o) && o.landed && dir.z < 0) dir.z = -dir.z;
    const vec3d offset = scaled(dir, scale);

    // Value-initialised: every field of the heads starts at its default.
    projectile* f = new (std::nothrow) projectile();
    if (!f) fatal_out_of_memory("Dyn_gen", 5040);
    // The set-up draw (1 in 4 for grenades and non-trail classes) changes
    // nothing that follows; asteroid debris takes the same set-up as any other.
    if (c.category != 6 && (grenade || !c.is_trail_weapon())) game::rand();
    f->init_head(o.region, fragment_classes[kind], &o);
    f->flags |= 0x10000;
    const int16_t cat = c.category;
    if (cat == 30 || cat == 38 || cat == 40) {
        int trail = -1;
        // One fragment in five gets trail 0, and one in five of the rest trail 1, so 64 in 100
        // have none.
        if (game::rand() % 5 == 0) trail = 0;
        else if (game::rand() % 5 == 0) trail = 1;
        if (trail >= 0) {
            if (game::rand() % 2 == 0) {
                // The offset is already computed, so stretching z by 1 to 5 tilts the flight
                // direction without moving the starting point.
                dir.z *= 1.0 + 4.0 * game::rand() / 32767.0;
                f->lifetime *= 2;
            }
            seam_fragment_trail(f, trail);
        }
    }
    f->flags |= 0x200000;
    dyn_place_relative(&o, f, offset, vec3d_sub(offset, dir));
    // Reads the axis that the placement has just set, so it must come before the tumbling turns
    // below, which change the axes but not the course.
    f->velocity = vec3d_sub(o.velocity, scaled(f->placement.axes.column(0), speed));
    if (f->flags & 0x10000) {
        // Tumbling: spin rate (angle units a second) and axis in the head.
        f->head_word = game::rand() % 200000 + 100000;
        f->head_vector = random_unit_vector();
        matrix3_rotate_z(&f->placement, static_cast<uint32_t>(game::rand() % 65536) << 16);
        matrix3_rotate_y(&f->placement, static_cast<uint32_t>(game::rand() % 65536) << 16);
    }
    if (f->model && game::rand() % 4 == 0) seam_fragment_contrail(f);
    region_add_sorted(o.region, f);
}

}  // namespace

void dynamic::create_blast() {
    const dynamic_class& c = *class_record;
    // A region without its group keeps no shots.
    if (c.is_person() || strike_camera_mode != 0 || c.size_grade() == 0 || !region || !region->group) return;
    double scale = radius;
    if (c.is_grenade()) scale = 5;
    else if (c.is_weapon_kind11()) scale = 10;
    if (!fragment_classes_filled) fill_fragment_classes();
    if (debug_log) debug_log_printf("%s creating blast\n", label_of(this));
    // Ten fragments per size grade: grade 3 throws 30.
    for (int i = c.size_grade() * 10; i > 0; --i) throw_fragment(*this, scale);
}

void dynamic::smoke_grenade_cloud() {
    if (strike_camera_mode != 0 || (!local_player && !debug_log)) return;
    seam_smoke_grenade_cloud(this);
}
