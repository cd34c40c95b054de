// The weapon visuals on a real device on Mesa: a shot of a sprite class
// shows the picture its class names, where it flies.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/twod/g2d_projection.h"
#include "scene/visuals/weapon_visuals.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

TEST(WeaponVisualsDraw, ASpriteShotShowsItsClasssPictureWhereItFlies) {
    D3DDevice dev(160, 120);
    ASSERT_NE(dev.created, -1);
    dev.dir.write("glow.tga", test_support::tga_file(4, 4, test_support::solid_rgba(4, 4, 0x30FF40FF)));
    dev.remount();
    dev.select_whole_view(1.0f, 1000.0f);

    // One class whose model names its picture (looked up already: the
    // lookup has its own test), and one shot of it 50 ahead of the camera.
    dynamic_class* saved = objdefs;
    const int saved_count = objdefs_count;
    dynamic_class spark;
    spark.flags = 0x40000;
    spark.bolt_texture_looked_up = true;
    std::strcpy(spark.bolt_texture, "glow.tga");
    objdefs = &spark;
    objdefs_count = 1;
    projectile shot;
    shot.class_index = 0;
    shot.class_record = &spark;
    shot.position = vec3d(0, 0, 50);
    shot.old_position = shot.position;
    shot.radius = 6.0f;
    region r{};
    r.projectiles = &shot;
    camera_position = vec3d(0, 0, 0);
    placement view;  // looking along +z

    dev.device->BeginScene();
    dev.device->Clear(3);
    draw_weapon_visuals(&r, view);
    dev.device->EndScene();
    EXPECT_TRUE(near_colour(dev.pixel(80, 60), 0x30FF40, 8)) << "the shot's picture at the middle";
    EXPECT_TRUE(near_colour(dev.pixel(10, 10), 0x000000, 8)) << "and nothing far from it";

    r.projectiles = nullptr;
    objdefs = saved;
    objdefs_count = saved_count;
}

}  // namespace
