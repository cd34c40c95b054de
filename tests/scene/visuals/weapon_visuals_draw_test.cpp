// The weapon visuals on a real device on Mesa: a shot of a sprite class
// shows the picture its class names, where it flies, and a flash that faces
// the camera, or a muzzle streak crossing the view, keeps its size on screen
// whichever way the view is turned.
#include <gtest/gtest.h>

#include <cmath>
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

// A view's axes, rows side, up and forward, looking along yaw and pitch (degrees).
placement turned_view(double yaw_deg, double pitch_deg) {
    const double y = yaw_deg * M_PI / 180.0, p = pitch_deg * M_PI / 180.0;
    const vec3d f(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    vec3d side, up;
    vec3d_cross(&side, vec3d(0, 1, 0), f);
    vec3d_normalize(&side, side);
    vec3d_cross(&up, f, side);
    placement view;
    const vec3d rows[3] = {side, up, f};
    for (int r = 0; r < 3; ++r) {
        view.axes.m[3 * r + 0] = float(rows[r].x);
        view.axes.m[3 * r + 1] = float(rows[r].y);
        view.axes.m[3 * r + 2] = float(rows[r].z);
    }
    return view;
}

int lit_pixels(D3DDevice& dev) {
    const auto p = dev.device->ReadPixels(0, 0, dev.width, dev.height);
    int lit = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 4) lit += p[i + 1] > 128;
    return lit;
}

TEST(WeaponVisualsDraw, AFlashAndAMuzzleStreakShowTheSameSizeWhicheverWayTheViewIsTurned) {
    D3DDevice dev(160, 120);
    ASSERT_NE(dev.created, -1);
    for (const char* name : {"07.tga", "muzzle1b.tga"})
        dev.dir.write(name, test_support::tga_file(4, 4, test_support::solid_rgba(4, 4, 0x30FF40FF)));
    dev.remount();
    dev.select_whole_view(1.0f, 1000.0f);
    camera_position = vec3d(0, 0, 0);

    struct row {
        const char* what;
        int kind;
        int32_t life;
    };
    for (const row& mark_row : {row{"a flash facing the camera", 2, 750}, row{"a muzzle streak", 10, 100}}) {
        int straight = 0;
        // Straight ahead first; then turned views, where the view's axes are its
        // rows and its columns point elsewhere.
        for (const auto& [yaw, pitch] : {std::pair{0.0, 0.0}, {30.0, -40.0}, {40.0, 30.0}, {-35.0, 20.0}}) {
            const placement view = turned_view(yaw, pitch);
            const vec3d side(view.axes.m[0], view.axes.m[1], view.axes.m[2]);
            const vec3d forward(view.axes.m[6], view.axes.m[7], view.axes.m[8]);
            // The mark's object 50 ahead of the camera; a streak runs across the view.
            dynamic d{};
            d.position = vec3d_scale(forward, 50.0f);
            muzzle_beam mark;
            mark.kind = mark_row.kind;
            mark.life = mark_row.life;
            mark.width = 8.0f;
            mark.points[0] = side;
            if (mark_row.kind == 10) d.position = vec3d_add(d.position, vec3d_scale(side, -3.0f));
            d.muzzle_beams = &mark;
            region r{};
            r.objects = &d;
            dev.device->BeginScene();
            dev.device->Clear(3);
            draw_weapon_visuals(&r, view);
            dev.device->EndScene();
            d.muzzle_beams = nullptr;
            r.objects = nullptr;
            const int lit = lit_pixels(dev);
            if (straight == 0) {
                straight = lit;
                EXPECT_GT(lit, 100) << mark_row.what << " shows straight ahead";
                continue;
            }
            EXPECT_NEAR(lit, straight, straight / 8)
                << mark_row.what << ", view turned by yaw " << yaw << " and pitch " << pitch;
        }
    }
}

}  // namespace
