// The debug read-outs of an object and its class: the lines' texts, rows and
// colours for a fixture craft with every optional relation, a person on a
// planet surface, an object that is not a full dynamic, and the bound on the
// read-outs of the leader and next hop.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "display/world/object_debug_info.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/posture_codes.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// The label seam is a plain function pointer, so its lambda cannot capture the fixture and the
// labels live at namespace scope. They are keyed by address and must be emptied after each test,
// since a later object may get the same address.
std::map<const dynamic*, std::string> g_labels;

// Replaces the global label seam and region table with its own for the length of a test, and owns
// the objects and groups that the tests link together by raw pointer.
class ObjectDebugInfo : public testing::Test {
protected:
    void SetUp() override {
        saved_label_ = seam_object_label;
        seam_object_label = [](const dynamic* d) -> const char* {
            auto it = g_labels.find(d);
            // The returned text stays valid while more labels are added, because a map never moves
            // its entries.
            return it == g_labels.end() ? nullptr : it->second.c_str();
        };
        saved_regions_ = region_table;
        saved_region_count_ = region_count;
        regions_[0].index = 0;
        regions_[1].index = 1;
        regions_[1].name = vega_;
        region_table = regions_;
        region_count = 2;
    }
    void TearDown() override {
        seam_object_label = saved_label_;
        region_table = saved_regions_;
        region_count = saved_region_count_;
        g_labels.clear();
    }

    // A full dynamic in region 0 with a label and an object group.
    dynamic* make(const char* label, object_group* group, uint32_t flags = kDynFull) {
        // Each object is allocated by itself so that pointers to it survive the vector growing.
        objects_.push_back(std::make_unique<dynamic>());
        dynamic* d = objects_.back().get();
        d->flags = flags;
        d->region = &regions_[0];
        d->group = group;
        // -1 stands for no destination; a test that wants the navigation line sets a region index.
        d->destination_region = -1;
        if (label) g_labels[d] = label;
        return d;
    }
    object_group* group(const char* name) {
        groups_.push_back(std::make_unique<object_group>());
        // The string sits on the heap by itself because the group keeps a pointer to its
        // characters; a short string held directly in the vector would carry them along when the
        // vector grows and leave that pointer dangling.
        names_.push_back(std::make_unique<std::string>(name));
        groups_.back()->name = names_.back()->data();
        return groups_.back().get();
    }

    region regions_[2];
    char vega_[5] = "Vega";
    std::vector<std::unique_ptr<dynamic>> objects_;
    std::vector<std::unique_ptr<object_group>> groups_;
    std::vector<std::unique_ptr<std::string>> names_;

private:
    const char* (*saved_label_)(const dynamic*) = nullptr;
    region* saved_regions_ = nullptr;
    int16_t saved_region_count_ = 0;
};

std::vector<debug_line> lines_of(dynamic* d, int y, const char* title, int w = 640, int h = 480) {
    std::vector<debug_line> out;
    object_debug_lines(out, d, y, title, w, h);
    return out;
}

// Values differ from field to field so that a swapped pair shows in the text. speed_blend is
// printed as DEC, so 4.5 becomes "DEC 4.500000".
dynamic_class craft_class() {
    dynamic_class c;
    c.damage = 1200;
    c.flags = 0x2A;
    c.category = 24;
    c.value = 350;
    c.speed_blend = 4.5f;
    c.acceleration = 1.25f;
    c.min_speed = 40;
    c.top_speed = 900;
    c.cruise_speed = 600;
    c.spin_rate[0] = 1;
    c.spin_rate[1] = -2;
    c.spin_rate[2] = 3;
    c.max_yaw_rate = 10.0f;
    c.max_roll_rate = 20.0f;
    c.max_pitch_rate = 30.0f;
    c.weapon_range = 8000;
    c.reload_ms = 750;
    c.tube_reload_ms = 4000;
    c.lock_time_ms = 2500;
    c.base_height = 3.5f;
    c.turret_count = 2;
    return c;
}

// Codes 4 and 8 have a posture but no gait, and codes outside both tables, 9 and -1 here, give an
// empty string rather than null.
TEST(ObjectDebugNames, GaitAndPostureCodes) {
    const struct {
        int code;
        const char *gait, *posture;
    } cases[] = {{0, "Stop", "Stand"}, {1, "Walk", "Crouch"}, {2, "WalkLeft", "Prone"}, {3, "WalkRight", "Jump"},
                 {4, "", "Float"},     {5, "Run", "Swim"},     {6, "RunBack", "Die"},   {7, "Die", "Fly"},
                 {8, "", "ProneDive"}, {9, "", ""},            {-1, "", ""}};
    for (const auto& c : cases) {
        EXPECT_STREQ(gait_name(c.code), c.gait) << c.code;
        EXPECT_STREQ(posture_name(c.code), c.posture) << c.code;
    }
}

TEST(ObjectDebugNames, TheClassColumnOnTheRightInRecordOrder) {
    const dynamic_class c = craft_class();
    // RATES runs pitch, roll, yaw, the reverse of the yaw 10, roll 20, pitch 30 set in
    // craft_class().
    const char* const texts[] = {"ENERGY 1200",          "FLAGS 002A",         "CLASS 24",
                                 "VALUE 350",            "ACC 1.250000",       "DEC 4.500000",
                                 "VMAX 900",             "VMIN 40",            "VCRS 600",
                                 "SPIN 1,-2,3",          "RATES 30.000000,20.000000,10.000000",
                                 "GRANGE 8000",          "TGCHARGE 750",       "TMRELOAD 4000",
                                 "TMACQ 2500"};
    // Positions are scaled from 640 by 480 and cut to whole pixels: 500 * 800 / 640 = 625, and 263
    // * 600 / 480 = 328.75 gives 328. Fifteen lines span 14 steps of 12 pixels at 480 rows, so 263
    // + 168 = 431.
    const struct {
        int w, h, x, first_row, last_row;
    } screens[] = {{640, 480, 500, 263, 431}, {800, 600, 625, 328, 538}};
    for (const auto& s : screens) {
        std::vector<debug_line> out;
        class_debug_lines(out, c, s.w, s.h);
        ASSERT_EQ(out.size(), std::size(texts));
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].text, texts[i]) << i;
            EXPECT_EQ(out[i].x, s.x) << i;
            EXPECT_EQ(out[i].colour, 15) << i;
        }
        EXPECT_EQ(out.front().y, s.first_row) << s.h;
        EXPECT_EQ(out.back().y, s.last_row) << s.h;
    }
}

TEST_F(ObjectDebugInfo, ACraftWithEveryRelationAndItsLeaderAndNextHop) {
    dynamic_class cls = craft_class();
    dynamic* ship = make("Kestrel", group("CORVETTE"));
    ship->class_record = &cls;
    ship->script_id = 7;
    path_point path[3];
    ship->pp_list = path;
    ship->pp_count = 3;
    ship->pp_index = 2;
    ship->dist_to_goal = 2500.0f;
    ship->speed = 250.5f;
    ship->jump_recharge = 3000;
    ship->jink_kind = 4;
    ship->radius = 40.0f;
    ship->position = vec3d{1000, 0, 0};
    ship->orbit_body = make("Moon", group("MOON"));
    ship->orbit_body->position = vec3d{1000, 5000, 0};
    refer(ship, ship->launcher, make("Carrier", group("CARRIER")));
    ship->last_contact = make("Rock", group("ROCK"));
    ship->destination_region = 1;
    refer(ship, ship->held_by, make("Tug", group("TUG")));
    // Seven objects tracked, one twice, and an empty slot: two lines.
    held_ref tracked[9];
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
    // Slots 0 to 6 get A to G and slot 7 stays empty. The objects have no label, so their group's
    // name is printed instead.
    for (int i = 0; i < 7; ++i) refer(ship, tracked[i], make(nullptr, group(names[i])));
    refer(ship, tracked[8], tracked[2]);
    ship->tracked = tracked;
    ship->max_tracked = 9;
    refer(ship, ship->order_target, make("Lead", group("FRIGATE")));
    refer(ship, ship->next_hop(), make("Marker", group("BUOY"), 0));  // not a full dynamic
    ship->next_hop()->radius = 5.0f;

    const std::vector<debug_line> out = lines_of(ship, 12, "SHIP");
    std::vector<debug_line> left;
    for (const debug_line& l : out)
        if (l.x == 0) left.push_back(l);
    // The column lines have a nonzero x, so the difference counts them; 15 means one column, with
    // none added by the leader or the hop.
    ASSERT_EQ(out.size() - left.size(), 15u) << "the subject's class column";
    const struct {
        int row, colour;
        const char* text;
    } expected[] = {
        // The leader at 12 + 62, without a column or read-outs of its own.
        {152, 14, "LEADER"},
        {168, 15, "Lead(FRIGATE)id:0,way:0,state:"},
        {180, 15, "speed: 0.000000 mps,JUMP 0,JINK 0"},
        {192, 15, "Tracking: "},
        {204, 15, "SIZE: 0.000000 HEIGHT ABOVE GROUND 0.000000"},
        // The next hop at 12 + 112, not a full dynamic.
        {252, 14, "TARGET"},
        {268, 15, "Marker (instance of BUOY), radius 5.000000"},
        {28, 14, "SHIP"},
        {44, 15, "Kestrel(CORVETTE)id:7,way:2,state:"},
        {56, 15, "speed: 250.500000 mps,JUMP 3000,JINK 4"},
        {68, 15, "ORBIT: Moon, RANGE: 5.000000 Km"},
        {80, 15, "LAUNCH PLATFORM: Carrier"},
        {92, 15, "Last collided with:Rock"},
        {104, 15, "Navigating to Vega"},
        {116, 15, "Tracking: A B C D E F"},
        {128, 15, "G"},
        {140, 15, "SIZE: 40.000000 HEIGHT ABOVE GROUND 3.500000"},
        {152, 15, "Turrets (2): "},
        {164, 15, "TRACTORED BY: Tug"},
    };
    ASSERT_EQ(left.size(), std::size(expected));
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i].y, expected[i].row) << i << " " << left[i].text;
        EXPECT_EQ(left[i].colour, expected[i].colour) << i;
        // rfind from position 0 tests for a prefix only, so whatever follows the expected text,
        // such as the state, is left open.
        EXPECT_EQ(left[i].text.rfind(expected[i].text, 0), 0u) << i << " " << left[i].text;
    }
    // Entry 8 is the ship's name line; its dist_to_goal of 2500 is shown in kilometres.
    EXPECT_TRUE(left[8].text.ends_with(",RANGE: 2.500000 Km")) << left[8].text;
}

TEST_F(ObjectDebugInfo, APersonOnASurfaceShowsHeightGearAndGroundContact) {
    dynamic_class person_class;
    person_class.category = 5;
    dynamic* p = make("Trooper", group("MARINE"));
    p->class_record = &person_class;
    regions_[0].surface = 1;
    // At 0.3048 metres to the foot, a height of 304.8 comes out as the 1000 expected after ALT.
    p->position = vec3d{0, 0, 304.8};
    p->speed = 3.0f;
    p->jink_kind = 2;
    char caption[40] = "CRAWL";
    p->fp_status_text = caption;
    kvItemMgr gear;
    gear.SetPosture(kPostureProne);
    gear.SetGait(kGaitRun);
    p->item_mgr = &gear;
    // Only the colour of the speed line depends on landed, 4 when it is 0 and 15 when it is 1; the
    // text is the same in both cases.
    const struct {
        int8_t landed;
        int colour;
    } cases[] = {{0, 4}, {1, 15}};
    for (const auto& c : cases) {
        p->landed = c.landed;
        const std::vector<debug_line> out = lines_of(p, 30, "SHIP");
        ASSERT_GE(out.size(), 3u);
        EXPECT_EQ(out[2].text, "speed: 3.000000 mps,ALT: 1000.000000,JINK 2 UNKNOWN ANIMATION CRAWL Run Prone");
        EXPECT_EQ(out[2].colour, c.colour) << int(c.landed);
    }
    // The caption goes along with the gait and posture names even though fp_status_text is still
    // set.
    p->item_mgr = nullptr;
    EXPECT_EQ(lines_of(p, 30, "SHIP")[2].text, "speed: 3.000000 mps,ALT: 1000.000000,JINK 2") << "no gear, no names";
}

TEST_F(ObjectDebugInfo, AnObjectThatIsNotAFullDynamicHasTwoLines) {
    dynamic* rock = make(nullptr, nullptr, kDynHeadSet);
    rock->radius = 2.5f;
    const std::vector<debug_line> out = lines_of(rock, 12, "SHIP", 800, 600);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].y, 2 * 12 + 4);
    EXPECT_EQ(out[0].colour, 14);
    // 10 * 600 / 480 is 12.5, cut to 12, so the row is 2 * 24 = 48; at 480 rows the same line
    // stands at 44.
    EXPECT_EQ(out[1].y, 2 * (12 + 12)) << "10 rows of 480 are 12 of 600";
    EXPECT_EQ(out[1].text, " (instance of ?), radius 2.500000");
    EXPECT_TRUE(lines_of(nullptr, 12, "SHIP").empty());
}

// Rows below 22 recurse, so that a leader that leads itself is shown once more
// and no further.
TEST_F(ObjectDebugInfo, TheLeaderAndNextHopAreReadOutOnlyFromRowsBelow22) {
    dynamic_class cls = craft_class();
    dynamic* ship = make("Kestrel", group("CORVETTE"));
    ship->class_record = &cls;
    refer(ship, ship->order_target, ship);
    dynamic* hop = make("Gate", group("GATE"));
    ship->destination_region = 1;  // on its way there through the hop
    refer(ship, ship->next_hop(), hop);
    const struct {
        int y;
        size_t columns, leaders, targets;
    } cases[] = {{0, 15, 1, 1}, {21, 15, 1, 1}, {22, 0, 0, 0}, {-40, 15, 1, 1}};
    // The leader is read out at y + 62, so -40 puts it exactly at 22, the first row that does not
    // recurse, and even there the ship's reference to itself ends after one LEADER. Row 21 is the
    // last that does recurse and show a class column; the nested read-out of the same ship adds no
    // second column.
    for (const auto& c : cases) {
        size_t columns = 0, leaders = 0, targets = 0;
        for (const debug_line& l : lines_of(ship, c.y, "SHIP")) {
            columns += l.x != 0;
            leaders += l.text == "LEADER";
            targets += l.text == "TARGET";
        }
        EXPECT_EQ(columns, c.columns) << c.y;
        EXPECT_EQ(leaders, c.leaders) << c.y;
        EXPECT_EQ(targets, c.targets) << c.y;
    }
    refer(ship, ship->next_hop(), ship);  // a hop that is the object itself is not read out
    size_t targets = 0;
    for (const debug_line& l : lines_of(ship, 0, "SHIP")) targets += l.text == "TARGET";
    EXPECT_EQ(targets, 0u);
}

}  // namespace
