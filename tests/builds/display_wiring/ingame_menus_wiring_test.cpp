// The order and station menus as the programs wire them: a windowed local
// game on the demo tree restarts into flight with the player's carrier, and
// its menus, opened by name through the registry as the hot zones and keys
// open them, act on that world.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "menus/ingame/away_team.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/transit_seams.h"
#include "player/career/new_career.h"
#include "player/craft_ops/bay_common.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/station_tally.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "world/state_codes.h"
#include "world/tables/items_table.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/tables/asset_classes.h"

namespace {

class IngameMenusWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::demo_session::options o;
        o.title = "menus";
        o.language = true;
        o.files = write_battlecruiser_with_pilots;
        o.before_flight = [](player_state& p) {
            // Commanded from the battlecruiser's bridge: its asset class gives
            // the carrier four fighters, two shuttles and a ground vehicle.
            std::strcpy(p.AssetModel, "Battlecruiser");
            std::strcpy(p.AssetClass, "BATTLECRUISER");
            career_setup(p, 0);
            std::strcpy(p.ScenarioFile, test_support::kDemoPatrolScenario);
            std::strcpy(p.StartRegion, "EARTHZ");
            p.vessel_kind = 0;
            p.capital_ship = 1;
            // Fighter 1 is readied, its two pilots in its cockpit, and the
            // launch control has its power.
            p.fc[0].state = kBayReady;
            p.adjust_power(p.power_channel_of(bay_ops::kPowerLaunchControl), 20);
            crew_move_to(p, 9, bay_ops::kFirstFighterRoom, bay_ops::kDutyFcPilot);
            crew_move_to(p, 10, bay_ops::kFirstFighterRoom, bay_ops::kDutyFcCopilot);
        };
        ASSERT_TRUE(session.open(o));
        ASSERT_EQ(session.fly_frames(10), 1);
        ASSERT_NE(player_craft, nullptr);
        flight_region = player_craft->region;
        ASSERT_NE(flight_region, nullptr);
    }
    void TearDown() override {
        menus_close_all();
        session.close();
    }
    // The demo tree's asset classes, the battlecruiser with two pilots, power
    // for its launch control and fighters of the demo's fighter class.
    static void write_battlecruiser_with_pilots(test_support::ScratchDir& dir) {
        using test_support::assets_class_block;
        std::string assets = assets_class_block(
            "carrier", "terran", "BCV", "Battlecruiser",
            {"CARGOBAY {2, 5000}", "WEAPONBAY {1, 200}", "FUEL {reactor, 100, 50}", "POWER {engine, 50, 10}", "POWER {launch control, 20, 5}",
             "CREW {Officer, 2, 0, CE, FO}", "CREW {Pilot, 2, 0, Scorpion, Nightwing}", "LOADOUT {1, 2, 3}",
             "CRAFTS {fighter, terran, Fighter, 0, 4}", "CRAFTS {shuttle, terran, Mule, 0, 2}",
             "CRAFTS {gv, terran, Rover, 0, 1}"});
        assets += assets_class_block("fighter", "terran", "Fighter", "Fighter", {});
        assets += assets_class_block("shuttle", "terran", "SC", "Mule", {});
        assets += assets_class_block("gv", "terran", "OC", "Rover", {});
        test_support::write_table(dir.path(), "assets.ini", assets);
    }
    region* flight_region = nullptr;
    test_support::demo_session session;
};

// The choosable items' texts.
std::vector<std::string> choices(const menu_panel* p) {
    std::vector<std::string> out;
    for (int i = 0; p && i < p->count; ++i)
        if (p->items[i].choosable()) out.push_back(p->items[i].text);
    return out;
}

// The 1-based position of the item whose text starts with the words; 0 none.
int position_of(const menu_panel* p, const std::string& words) {
    const std::vector<std::string> texts = choices(p);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].rfind(words, 0) == 0) return int(i) + 1;
    return 0;
}

// A choice as the widget delivers it: the callback with the panel.
menu_panel* choose(menu_panel* p, int position) { return p->callback(p, position); }

TEST_F(IngameMenusWiring, TheFighterMenuLaunchesAFighterOfTheCarrierOnItsMission) {
    player_state& p = *g_player_state;
    player_ship& carrier = player_ships[kSlotCarrier];
    player_ship& fighter = player_ships[1];
    ASSERT_EQ(player_craft, &carrier);
    ASSERT_EQ(fighter.flight_state, 0);
    menu_craft_index = 0;
    menu_station_craft = &fighter;

    // Fighter 2's cockpit is empty: neither launch nor orders.
    menu_craft_index = 1;
    menu_panel* second = menu_open_named("menu_fc");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(position_of(second, "LAUNCH"), 0);
    EXPECT_EQ(position_of(second, "ORDERS"), 0);
    menus_close_all();

    menu_craft_index = 0;
    menu_panel* fc = menu_open_named("menu_fc");
    ASSERT_NE(fc, nullptr);
    ASSERT_EQ(menu_root, fc);
    const int launch = position_of(fc, "LAUNCH");
    ASSERT_GT(launch, 0) << "a manned fighter in its bay offers its launch";
    EXPECT_EQ(choose(fc, launch), fc);
    menu_panel* mission = fc->submenu;
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(choices(mission).front(), "INTERCEPT");
    EXPECT_EQ(choose(mission, 1), nullptr);  // intercept
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(fighter.flight_state, 1) << "launched";
    EXPECT_EQ(fighter.region, carrier.region);
    EXPECT_EQ(p.fc[0].mission, 1);

    // Flying in the player's region: orders and target.
    fc = menu_open_named("menu_fc");
    EXPECT_EQ(position_of(fc, "LAUNCH"), 0);
    EXPECT_GT(position_of(fc, "ORDERS"), 0);
    const int target = position_of(fc, "TARGET");
    ASSERT_GT(target, 0);
    EXPECT_EQ(choose(fc, target), nullptr);
    EXPECT_EQ(carrier.target, &fighter);
    EXPECT_EQ(carrier.vdd_page, 1);
    EXPECT_EQ(carrier.display_focus, 2);

    // Gag: with the pilot gagged and the copilot not, both end ungagged; again, both gagged.
    PERSON_CLASS* pilot = p.pilot_by_slot(p.fc_pilot_aboard(0));
    PERSON_CLASS* copilot = p.pilot_by_slot(p.fc_copilot_aboard(0));
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(copilot, nullptr);
    pilot->set_flags(kPersonGagged);
    fc = menu_open_named("menu_fc");
    const int ungag = position_of(fc, "UNGAG CREW");
    ASSERT_GT(ungag, 0);
    choose(fc, ungag);
    EXPECT_FALSE(pilot->flags() & kPersonGagged);
    EXPECT_FALSE(copilot->flags() & kPersonGagged);
    fc = menu_open_named("menu_fc");
    choose(fc, position_of(fc, "GAG CREW"));
    EXPECT_TRUE(pilot->flags() & kPersonGagged);
    EXPECT_TRUE(copilot->flags() & kPersonGagged);

    // The fighter's orders: search and destroy in its region, at once.
    fc = menu_open_named("menu_fc");
    choose(fc, position_of(fc, "ORDERS"));
    ASSERT_NE(fc->submenu, nullptr);
    menu_panel* orders = fc->submenu;
    EXPECT_EQ(choose(orders, position_of(orders, "SEARCH AND DESTROY")), nullptr);
    EXPECT_EQ(fighter.ai_order, kOrderSad);
}

TEST_F(IngameMenusWiring, TheShuttleStationsDeployTransferAndTheProbeDetachAct) {
    player_state& p = *g_player_state;
    player_ship& shuttle = player_ships[17];

    // The single shuttle's orders offer the deploy menu.
    menu_craft_index = 0;
    menu_station_kind = 2;
    menu_order_select_slot(17);
    menu_order_caps = 7;
    menu_panel* orders = menu_open_named("menu_sc_orders");
    ASSERT_NE(orders, nullptr);
    const int deploy = position_of(orders, "DEPLOY");
    ASSERT_GT(deploy, 0);
    choose(orders, deploy);
    ASSERT_NE(orders->submenu, nullptr);
    EXPECT_EQ(choices(orders->submenu), (std::vector<std::string>{"DRONE", "ATV", "CARGO", "TEAM"}));
    EXPECT_EQ(choose(orders->submenu, 2), nullptr);
    EXPECT_EQ(shuttle.ai_order, kOrderDeployOc);
    // A wing's orders have no deploy item.
    menu_order_craft[1] = &player_ships[18];
    menu_order_count = 2;
    orders = menu_open_named("menu_sc_orders");
    EXPECT_EQ(position_of(orders, "DEPLOY"), 0);
    menus_close_all();

    // A transfer to the ATV stops at the first unit that does not fit.
    p.sc[0].atv = 0;  // the shuttle carries ATV 1
    const int item = 1;
    const int size = items_table[item].cargo_size();
    ASSERT_GT(size, 0);
    const int free = p.oc_free_capacity(0);
    const int fits = free / size;
    p.sc[0].cargo[item] = int16_t(fits + 5);
    const int16_t atv_before = p.oc[0].cargo[item];
    menu_panel* cargo = menu_open_named("menu_sc_cargo");
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(choose(cargo, 2), cargo) << "transfer with nothing ticked keeps the menu";
    EXPECT_EQ(cargo->submenu, nullptr);
    EXPECT_EQ(choose(cargo, item + 4), cargo);
    EXPECT_EQ(cargo_selection[item], fits + 5);
    choose(cargo, 2);
    ASSERT_NE(cargo->submenu, nullptr);
    EXPECT_EQ(choices(cargo->submenu), (std::vector<std::string>{"ATV", "CARGO POD"}));
    const int queued = crew_messages_queued();
    EXPECT_EQ(choose(cargo->submenu, 1), nullptr);
    EXPECT_EQ(p.oc[0].cargo[item], atv_before + fits);
    EXPECT_EQ(p.sc[0].cargo[item], 5);
    EXPECT_EQ(crew_messages_queued(), queued + 1) << "one FULL message";
    EXPECT_EQ(cargo_selection[item], 0);

    // Ticked persons join the away team, the commander never; every tick is cleared.
    menu_station_kind = 2;
    menu_craft_index = 0;
    menu_transfer_targets = 4;
    crew_selection_clear();
    menu_crew_selection[0] = 1;
    menu_crew_selection[11] = 1;
    menu_panel* transfer = menu_open_named("menu_transfer_to");
    ASSERT_EQ(choices(transfer), std::vector<std::string>{"AWAY TEAM"});
    EXPECT_EQ(choose(transfer, 1), nullptr);
    EXPECT_TRUE(away_team_has(shuttle, 11));
    EXPECT_FALSE(away_team_has(shuttle, 0));
    EXPECT_EQ(menu_crew_selection[11], 0);

    // Detaching a deployed probe returns it to its own slot's stores.
    dynamic* probe = nullptr;
    for (dynamic* d = flight_region->objects; d && !probe; d = d->next_dynamic())
        if (d != player_craft && d->craft_slot < 0 && (d->flags & kDynFull)) probe = d;
    ASSERT_NE(probe, nullptr);
    probe_slot& slot = player_ships[kSlotCarrier].probes[2];
    slot.object = probe;
    slot.stored_value = 7;
    p.probe_state[2] = 0;
    p.probe_state[7] = 0;
    menu_probe_index = 2;
    menu_panel* detach = menu_open_named("menu_probe_detach");
    ASSERT_NE(detach, nullptr);
    EXPECT_EQ(choose(detach, 1), nullptr);
    EXPECT_NE(p.probe_state[2], 0) << "the slot's probe reloaded";
    EXPECT_EQ(p.probe_state[7], 0);
    EXPECT_EQ(slot.object, nullptr);
}

// Every menu, opened as its opener opens it, on the carrier and then on a
// fighter of it as the player's craft: it lays out inside the screen, and
// each of its items, chosen, either closes the chain having acted or keeps
// a consistent chain (a submenu, a toggled line, a refusal that stays).
struct opened_menu {
    const char* name;
    int choices;
};

std::vector<opened_menu> sweep_every_menu(dynamic* subject) {
    static const char* const kNames[] = {
#define INGAME_MENU_NAME(name) #name,
        INGAME_MENUS(INGAME_MENU_NAME)
#undef INGAME_MENU_NAME
    };
    std::vector<opened_menu> out;
    const int w = menu_screen_width(), h = menu_screen_height();
    for (const char* name : kNames) {
        const std::string n = name;
        const menu_function f = menu_named(name);
        EXPECT_NE(f, nullptr) << name << " is registered";
        if (!f) continue;
        auto context = [&] {
            menus_close_all();
            menu_craft_index = 0;
            menu_station_kind = player_craft->is_carrier ? 0 : 1;
            menu_station_craft = player_craft;
            menu_order_select_slot(player_craft->craft_slot);
            menu_order_caps = 7;
            menu_list_region = player_craft->region;
            tacops_object = subject;
            tacops_region = player_craft->region;
            menu_order_subject = subject;
            menu_order_subject_kind = subject->class_record ? subject->class_record->category : 0;
            menu_priority_scope = 1;
            menu_probe_index = 0;
            menu_next_x = w / 2;
            menu_next_y = h / 2;
        };
        context();
        menu_panel* p = f(nullptr, 0);
        if (!p) {
            out.push_back({name, -1});
            continue;
        }
        EXPECT_GE(p->left, 0) << name;
        EXPECT_GE(p->top, 0) << name;
        EXPECT_LE(p->right, w) << name;
        EXPECT_LE(p->bottom, h) << name;
        int count = 0;
        for (int i = 0; i < p->count; ++i) count += p->items[i].choosable();
        out.push_back({name, count});
        // The documents open the modal viewer: their items are the viewer's tests.
        if (n == "menu_docs") continue;
        for (int c = 1; c <= count; ++c) {
            context();
            p = f(nullptr, 0);
            EXPECT_NE(p, nullptr) << name;
            if (!p) break;
            const int session = session_result;
            const int16_t screen = screen_id, next = next_screen_id;
            menu_panel* r = p->callback(p, p->sorted ? p->choosable_at(c)->number : c);
            session_result = session;
            screen_id = screen;
            next_screen_id = next;
            if (r) {
                EXPECT_EQ(menu_root != nullptr, true) << name << " choice " << c;
                for (menu_panel* q = menu_root; q; q = q->submenu) {
                    if (q->submenu) {
                        EXPECT_EQ(q->submenu->parent, q) << name << " choice " << c;
                    }
                }
            }
        }
        menus_close_all();
    }
    return out;
}

TEST_F(IngameMenusWiring, EveryMenuOnTheCarrierAndItsFighterLaysOutAndAnswersEachChoice) {
    dynamic* station = nullptr;
    for (dynamic* d = flight_region->objects; d && !station; d = d->next_dynamic())
        if (d != player_craft && d->craft_slot < 0 && (d->flags & kDynFull) && d->status == kStatusActive) station = d;
    ASSERT_NE(station, nullptr);
    player_ship& carrier = player_ships[kSlotCarrier];

    // Settings and orders the menus give, checked in the world.
    menu_panel* p = menu_open_named("menu_pick_trs");
    choose(p, 1);
    EXPECT_EQ(carrier.trs_page, 2);
    EXPECT_EQ(carrier.trs_on, 1);
    p = menu_open_named("menu_mission");
    choose(p, 1);
    EXPECT_EQ(carrier.vdd_page, 6);
    p = menu_open_named("menu_com_lines");
    choose(p, 7);
    EXPECT_EQ(comms_text_rows, 8);
    p = menu_open_named("menu_cc_orders");
    choose(p, 12);  // halt
    EXPECT_EQ(recent_ordered[0], &carrier);
    p = menu_open_named("menu_cc_orders");
    choose(p, 9);  // patrol
    EXPECT_EQ(carrier.ai_order, kOrderPatrol);
    // The carrier selected on the tactical screen gets the command craft menu.
    tacops_object = &carrier;
    p = menu_open_named("menu_orders_for");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->callback, menu_cc_top);
    menus_close_all();
    p = menu_open_named("menu_cc_top");
    EXPECT_EQ(choices(p), (std::vector<std::string>{"SHUTTLES", "FIGHTERS", "ORDERS", "SYSTEMS"}))
        << "no fleet command, no target";
    menus_close_all();

    const std::vector<opened_menu> on_carrier = sweep_every_menu(station);
    // Launch the first fighter from its menu and fly it.
    menu_craft_index = 0;
    menus_close_all();
    menu_panel* fc = menu_open_named("menu_fc");
    choose(fc, position_of(fc, "LAUNCH"));
    ASSERT_NE(fc->submenu, nullptr);
    choose(fc->submenu, 3);
    ASSERT_EQ(player_ships[1].flight_state, 1);
    player_ship* flown = player_craft;
    player_craft = &player_ships[1];
    const std::vector<opened_menu> on_fighter = sweep_every_menu(station);
    player_craft = flown;
    // Every menu builds but the portal lists, which need a site's portals.
    std::vector<std::string> unbuilt;
    for (const opened_menu& m : on_carrier)
        if (m.choices < 0) unbuilt.push_back(m.name);
    EXPECT_EQ(unbuilt, (std::vector<std::string>{"menu_portal_destinations", "menu_portal_local"}));
    EXPECT_EQ(on_carrier.size(), on_fighter.size());
}
}  // namespace
