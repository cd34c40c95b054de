// The first-person gear: switching items, firing and reloading, ammunition
// against the inventory, the body animation, deaths and the save record.
#include "tests/ai/on_foot/gear_fixture.h"

#include "shell/byte_reader.h"

namespace {

constexpr int kRifle = 6, kCarbine = 7, kSideArm = 1;

TEST_F(GearTest, SwitchingWeaponsTakesTheHolsterAndTheDrawTime) {
    inventory_[300 + kRifle] = 1;
    inventory_[300 + kCarbine] = 1;
    kvItemMgr& g = load();
    ASSERT_TRUE(g.Equip(kRifle));
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    ASSERT_EQ(g.GetItemInHand(), kRifle);
    ASSERT_TRUE(g.Equip(kCarbine));
    EXPECT_EQ(g.DrawState(), kDrawHolstering);
    EXPECT_EQ(g.GetItemInHand(), -1);  // not held while it goes
    const float t = advance_until([&] { return g.GetItemInHand() == kCarbine; });
    EXPECT_GE(t, 2.0f);
    EXPECT_LE(t, 2.2f);  // each movement is seen done on the frame after it ends
    EXPECT_EQ(g.DrawState(), kDrawReady);
}

TEST_F(GearTest, ASlotNotOwnedCannotBeDrawn) {
    kvItemMgr& g = load();
    EXPECT_FALSE(g.Equip(kRifle));
    EXPECT_FALSE(g.Equip(kGearSlots));
    EXPECT_TRUE(g.Equip(-1));  // empty hands are always had
}

TEST_F(GearTest, TheWristWeaponNeverRunsDry) {
    inventory_[300] = 1;
    kvItemMgr& g = load();
    g.Equip(kSlotWrist);
    advance_until([&] { return g.GetItemInHand() == kSlotWrist; });
    for (int shot = 0; shot < 5; ++shot) {
        EXPECT_NE(g.Fire(-1, nullptr, nullptr), 0) << shot;
        advance_until([&] { return !g.RefireLocked() && g.DrawState() == kDrawReady; });
    }
}

TEST_F(GearTest, AForcedReloadDropsTheRoundsStillLoaded) {
    gear_ammo(kRifle, 0, 400, 30, 300);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 2;
    kvItemMgr& g = load();
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    ASSERT_EQ(g.GetAmmo(kRifle, 0), 30);
    ASSERT_EQ(g.Reserve(kRifle, 0), 30);  // the second clip
    ASSERT_EQ(g.Fire(-1, nullptr, nullptr), 400);
    EXPECT_EQ(g.GetAmmo(kRifle, 0), 29);
    g.Reload(kRifle, 0, true);
    EXPECT_EQ(g.GetAmmo(kRifle, 0), 30);
    EXPECT_EQ(g.Reserve(kRifle, 0), 0);  // the 29 left went with the old clip
    EXPECT_EQ(g.DrawState(), kDrawLowering);
}

TEST_F(GearTest, AReloadWithAnEmptyReserveKeepsTheWeaponInHand) {
    gear_ammo(kRifle, 0, 400, 30, 300);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 1;
    kvItemMgr& g = load();
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    ASSERT_EQ(g.Reserve(kRifle, 0), 0);
    g.Reload(kRifle, 0, true);
    EXPECT_EQ(g.GetItemInHand(), kRifle);
    EXPECT_EQ(g.DrawState(), kDrawReady);
    EXPECT_EQ(g.GetAmmo(kRifle, 0), 30);
}

// The inventory counts whole clips: moving them into the gear keeps the
// total, and the reserve's own clips never come out of the inventory.
TEST_F(GearTest, SynchronisingFromTheInventoryNeverTakesItBelowZero) {
    gear_ammo(kRifle, 0, 400, 30, 300);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 2;
    kvItemMgr& g = load();
    g.SetReserve(kRifle, 0, 30 + 7);  // one whole clip and a part
    const int rounds_before = g.GetRounds(kRifle, 0);
    g.SyncAmmo(false, true);
    EXPECT_EQ(inventory_[400], 0);
    EXPECT_EQ(g.Reserve(kRifle, 0), 97);
    EXPECT_EQ(g.GetRounds(kRifle, 0), rounds_before);
    g.SyncAmmo(true, true);
    EXPECT_EQ(inventory_[400], 3);
    EXPECT_EQ(g.Reserve(kRifle, 0), 7);
}

TEST_F(GearTest, TheReserveIsCutToTheMaximum) {
    gear_ammo(kRifle, 0, 400, 30, 60);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 5;
    kvItemMgr& g = load();
    g.SyncAmmo(false, true);
    EXPECT_EQ(g.Reserve(kRifle, 0), 60);
    EXPECT_EQ(inventory_[400], 3);
}

// A record may hold any count: clips that do not fit the inventory's 16 bits
// stay in the reserve instead of wrapping it.
TEST_F(GearTest, AHugeReserveNeverWrapsTheInventory) {
    gear_ammo(kRifle, 0, 400, 30, 300);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 32000;
    kvItemMgr& g = load();
    g.SetReserve(kRifle, 0, 2000000000);
    g.SyncAmmo(true, true);
    EXPECT_EQ(inventory_[400], 32767);
    EXPECT_EQ(g.Reserve(kRifle, 0), 300);  // both ways the reserve is cut to the maximum
    g.SyncAmmo(false, true);
    EXPECT_EQ(g.Reserve(kRifle, 0), 300);
    EXPECT_EQ(inventory_[400], 32767);
}

TEST_F(GearTest, FragGrenadesLoadedInTheLauncherKeepTheGrenadeSlotOwned) {
    kvItemMgr& g = load();
    EXPECT_FALSE(g.Has(kSlotFragGrenade));
    g.SetReserve(kSlotGrenadeLauncher, 2, 1);
    EXPECT_TRUE(g.Has(kSlotFragGrenade));
    EXPECT_TRUE(g.Has(kSlotSmokeGrenade));
}

struct composed_case {
    int posture, gait;
    bool rifle;
    const char* expected;
};

class AnimationNames : public GearTest, public testing::WithParamInterface<composed_case> {};

TEST_P(AnimationNames, PostureGaitAndItemComposeTheAnimation) {
    const composed_case c = GetParam();
    gear_row(kRifle, 306, "Rifle", "0");
    inventory_[306] = 1;
    kvItemMgr& g = load();
    if (c.rifle) {
        g.Equip(kRifle);
        advance_until([&] { return g.GetItemInHand() == kRifle; });
    }
    g.SetPosture(c.posture);
    g.SetGait(c.gait);
    EXPECT_EQ(g.CurrentAnimation(), anim(c.expected)) << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Names, AnimationNames,
                         testing::Values(composed_case{kPostureStand, kGaitIdle, false, "StandIdle"},
                                         composed_case{kPostureStand, kGaitWalk, false, "Walk"},
                                         composed_case{kPostureCrouch, kGaitWalk, false, "CrouchWalk"},
                                         composed_case{kPostureStand, kGaitIdle, true, "StandReadyRifle"},
                                         composed_case{kPostureCrouch, kGaitIdle, true, "CrouchReadyRifle"},
                                         composed_case{kPostureFly, kGaitIdle, false, "FlyIdle"},
                                         composed_case{kPostureStand, kGaitRun, false, "Run"},
                                         // "RunBack" is missing: running backwards plays "Run"
                                         composed_case{kPostureStand, kGaitRunBack, false, "Run"}));

TEST_F(GearTest, TheSecondSuffixIsTriedFirst) {
    gear_row(kRifle, 306, "Rifle", "RifleB");
    inventory_[306] = 1;
    kvItemMgr& g = load();
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    EXPECT_EQ(g.CurrentAnimation(), anim("StandReadyRifleB"));
}

TEST_F(GearTest, AMissingBackwardAnimationKeepsTheGaitAsked) {
    kvItemMgr& g = load();
    g.SetPosture(kPostureStand);
    EXPECT_EQ(g.SetGait(kGaitRunBack), anim("Run"));
    EXPECT_EQ(g.GetGait(), kGaitRunBack);
}

struct death_case {
    int posture, body_kind;
    const char* expected;  // null: any of the four
};

class Deaths : public GearTest, public testing::WithParamInterface<death_case> {};

TEST_P(Deaths, ThePostureChoosesTheDeath) {
    const death_case c = GetParam();
    for (int i = 0; i < 12; ++i) {
        kvItemMgr& g = load(c.body_kind);
        g.SetPosture(c.posture);
        EXPECT_TRUE(g.StartDeath());
        EXPECT_EQ(g.GetPosture(), kPostureDead);
        if (c.expected) {
            EXPECT_EQ(g.DeathAnimation(), c.expected);
            EXPECT_EQ(g.CurrentAnimation(), anim(c.expected));
        } else {
            EXPECT_EQ(g.DeathAnimation().substr(0, 3), "Die");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Postures, Deaths,
                         testing::Values(death_case{kPostureCrouch, 0, "Die3"}, death_case{kPostureProne, 0, "Die4"},
                                         death_case{kPostureJump, 1, "Die4"}, death_case{kPostureSwim, 0, "Die1"},
                                         death_case{kPostureStand, 2, "Die1"}, death_case{kPostureStand, 0, nullptr}));

TEST_F(GearTest, ADeathPlaysOnceThenLocksTheBody) {
    kvItemMgr& g = load();
    g.SetPosture(kPostureStand);
    g.StartDeath();
    EXPECT_TRUE(g.IsDying());
    advance_until([&] { return g.IsAnimLocked(); }, 20.0f);
    EXPECT_TRUE(g.IsAnimLocked());
    EXPECT_FALSE(g.IsDying());
    EXPECT_EQ(g.SetPosture(kPostureStand), g.CurrentAnimation());  // dead is final
    EXPECT_EQ(g.GetPosture(), kPostureDead);
}

TEST_F(GearTest, ItemsHangOnTheBodysTagNodes) {
    inventory_[300 + kRifle] = 1;
    inventory_[300 + kSideArm] = 1;
    inventory_[300 + kSlotJetpack] = 1;
    kvItemMgr& g = load();
    g.UpdateAttachments();
    auto shown = [&](const char* tag) { return body_->FindNodeByMeshName(tag)->GetChild(0); };
    EXPECT_EQ(shown("~weaponback"), g.BodyModel(kRifle));
    EXPECT_EQ(shown("~rholsterhip"), g.BodyModel(kSideArm));
    EXPECT_EQ(shown("~itemback"), g.BodyModel(kSlotJetpack));
    EXPECT_EQ(shown("~rweapon"), nullptr);
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    EXPECT_EQ(shown("~rweapon"), g.BodyModel(kRifle));
    EXPECT_EQ(shown("~weaponback"), nullptr);  // the only long weapon is in the hand
    gear_.reset();                              // the gear takes its models off the body
    EXPECT_EQ(shown("~rweapon"), nullptr);
    EXPECT_EQ(shown("~itemback"), nullptr);
}

// Loading the gear again (a changed kit) replaces its models: the old ones
// come off the body first, so that no tag node keeps one that is gone.
TEST_F(GearTest, LoadingTheGearAgainTakesItsOldModelsOffTheBody) {
    inventory_[300 + kRifle] = 1;
    inventory_[300 + kSlotJetpack] = 1;
    kvItemMgr& g = load();
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    auto shown = [&](const char* tag) { return body_->FindNodeByMeshName(tag)->GetChild(0); };
    ASSERT_NE(shown("~rweapon"), nullptr);
    ASSERT_NE(shown("~itemback"), nullptr);
    g.LoadGear(inventory_, false, 0, nullptr);
    EXPECT_EQ(shown("~rweapon"), nullptr);
    EXPECT_EQ(shown("~itemback"), nullptr);
    g.UpdateAttachments();
    EXPECT_EQ(shown("~itemback"), g.BodyModel(kSlotJetpack)) << "the new models hang in their place";
    g.SetPosture(kPostureCrouch);  // walks the body's nodes
}

TEST_F(GearTest, TheSaveRecordRoundTripsByteForByte) {
    gear_ammo(kRifle, 0, 400, 30, 300);
    inventory_[300 + kRifle] = 1;
    inventory_[400] = 3;
    kvItemMgr& g = load();
    g.Equip(kRifle);
    advance_until([&] { return g.GetItemInHand() == kRifle; });
    g.SetPosture(kPostureCrouch);
    g.SetGait(kGaitWalk);
    g.SetReserve(kSlotFragGrenade, 0, 4);
    ByteWriter first;
    g.SaveState(first);
    // The count, three entries (the rifle's reserve, the grenades, the
    // headgear's energy), the item in hand, four timers, gait and posture,
    // six flags, animation and draw state.
    EXPECT_EQ(first.size(), 2u + 3u * 8u + 4u + 16u + 8u + 6u + 8u);

    kvItemMgr other;
    other.LoadGear(inventory_, false, 0, nullptr);
    other.SetAnimController(body_.get());
    ByteReader in(first.data().data(), first.size());
    ASSERT_TRUE(other.LoadState(in));
    EXPECT_EQ(in.remaining(), 0u);
    ByteWriter second;
    other.SaveState(second);
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(other.GetPosture(), kPostureCrouch);
    EXPECT_EQ(other.Reserve(kSlotFragGrenade, 0), 4);
}

TEST_F(GearTest, AShortOrWildRecordNeverReachesOutsideTheGear) {
    kvItemMgr& g = load();
    ByteWriter w;
    w.i16(2);
    w.i16(500);  // slot out of range
    w.i16(0);
    w.i32(9);
    w.i16(3);
    w.i16(-7);  // mode out of range
    w.i32(9);
    w.i32(4000);  // item in hand out of range
    ByteReader in(w.data().data(), w.size());
    EXPECT_FALSE(g.LoadState(in));
    EXPECT_EQ(g.GetItemInHand(), -1);
    for (int s = 0; s < kGearSlots; ++s)
        for (int m = 0; m < kGearModes; ++m) EXPECT_EQ(g.Reserve(s, m), 0);
}

}  // namespace
