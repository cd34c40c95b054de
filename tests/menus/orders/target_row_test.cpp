// The target row of an object: region entries show region and label only;
// ships show their colour, side, order, condition and, beside the player's
// craft, the range.
#include <gtest/gtest.h>

#include <string>

#include "menus/orders/orders_seams.h"
#include "menus/orders/target_row.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// The three objects cover the cases of a row: ship and other are full objects, and entry is a bare
// region entry.
class TargetRow : public testing::Test {
protected:
    dynamic_class ship_class{};
    region here, elsewhere;
    dynamic ship, other, entry;

    void SetUp() override {
        menu_orders_seams_reset();
        // The fixed colour 79 is 0x4f, the byte that follows the \033c colour code in the expected
        // rows.
        seam_radar_contact_colour = [](const dynamic*) { return static_cast<uint8_t>(79); };
        // The name has ten letters and the rows show "Sol Prime", so the region column is cut at
        // nine characters.
        here.name = "Sol Primez";
        elsewhere.name = "Vega";
        for (dynamic* d : std::initializer_list<dynamic*>{&ship, &other}) {
            d->flags = kDynHeadSet | kDynFull;
            d->class_record = &ship_class;
            d->region = &here;
            d->race = 1;
            d->caste = 2;
        }
        // Leaving out kDynFull is what makes this object a region entry.
        entry.flags = kDynHeadSet;
        entry.region = &here;
        ship.shields = 40;
        ship.hull = 7;
        ship.integrity = 93;
        ship.ai_order = kOrderStrike;
        // From a player at the origin this is sqrt(300² + 400²) = 500, the range expected later.
        ship.position = vec3d(300.0, 400.0, 0.0);
    }
    void TearDown() override {
        menu_orders_seams_reset();
        player_craft = nullptr;
        // The region is a fixture member, so the global ship must let go of it.
        player_ships[1].region = nullptr;
    }
    std::string row(const dynamic* d) {
        std::string text;
        target_row_format(text, d);
        return text;
    }
    std::string label(const dynamic* d) { return dyn_full_label(d); }
};

TEST_F(TargetRow, ARegionEntryShowsRegionAndLabelOnly) {
    // The columns that do not apply stay empty but keep their tabs, so the label still lands in
    // its own column. A null object gives an empty row.
    EXPECT_EQ(row(&entry), "|Sol Prime\t\t\t" + label(&entry));
    EXPECT_EQ(row(nullptr), "");
}

TEST_F(TargetRow, AShipShowsColourSideOrderAndCondition) {
    // The side and label texts come from the same functions the row uses, so the test checks their
    // place and order, not their wording.
    const std::string side = std::string(race_code(1)) + "\t" + caste_code(2) + "\t" + label(&ship) + "\t";
    EXPECT_EQ(row(&ship), "|\033c\x4fSol Prime\t" + side + "STRIKE\t\t\tSHE:40\tHUL:7\tINT:93");
    refer(&ship, ship.target, &other);
    EXPECT_EQ(row(&ship), "|\033c\x4fSol Prime\t" + side + "STRIKE\t" + label(&other) + "\t\tSHE:40\tHUL:7\tINT:93");
    // A ship that targets itself must give the same row as one without a target, with the target
    // column empty.
    refer(&ship, ship.target, &ship);  // itself counts as none
    EXPECT_EQ(row(&ship), "|\033c\x4fSol Prime\t" + side + "STRIKE\t\t\tSHE:40\tHUL:7\tINT:93");
}

TEST_F(TargetRow, RangeOnlyBesideThePlayersCraft) {
    player_ships[1].region = &here;
    player_craft = &player_ships[1];
    const std::string in_region = row(&ship);
    EXPECT_NE(in_region.find("INT:93\tRNG: 500"), std::string::npos) << in_region;
    // The position is unchanged and only the region differs, so it is the region that removes the
    // range.
    ship.region = &elsewhere;
    const std::string away = row(&ship);
    EXPECT_EQ(away.find("RNG:"), std::string::npos) << away;
    EXPECT_NE(away.find("Vega\t"), std::string::npos);
}

}  // namespace
