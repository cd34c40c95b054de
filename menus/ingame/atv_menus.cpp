// The ATV's craft and order menus, the ATV station's crew menu, the orders
// of crew persons on the ground (deployed teams, group orders) and the cargo
// menus that move goods between a shuttle, its ATV and a cargo pod.
#include "ai/ai.h"
#include "ai/cargo_tally.h"
#include "motion/surface_query.h"
#include "menus/ingame/away_team.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "menus/orders/recent_lists.h"
#include "player/bay_records.h"
#include "player/career/item_rules.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "player/texts/object_labels.h"
#include "shell/debug_log.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/going_home.h"
#include "world/combat/weapon_fire.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/items_table.h"

namespace {

// Shuttles take slots 17 to 32 and vehicles 33 to 48, 16 of each, so an index of 0 to 15 added to
// the first slot stays inside its group.
constexpr int kShuttleFirstSlot = 17;
constexpr int kVehicleFirstSlot = 33;
constexpr int kLastVehicleSlot = 48;
// Lies outside 0 to 15, so hold_of answers null for it and the transfer code rejects it as an
// index.
constexpr uint8_t kNoAtv = 99;
constexpr int kCargoPodCategory = 4;
// The flag that the Evacuate line of the group orders sets and clears.
constexpr uint32_t kDynEvacuate = 0x08000000u;

// The mask keeps the index within 0 to 15, whatever menu_craft_index holds.
int atv_index() { return menu_craft_index & 15; }
player_ship& atv() { return player_ships[kVehicleFirstSlot + atv_index()]; }

void post(const std::string& text) { crew_message_post(0, text.c_str(), nullptr, 1000, 15, 0); }

// Each of these ties the lines of one menu to fixed codes. It is filled when the menu is built and
// read when a choice comes back, so building the same menu again replaces the earlier mapping.
menu_codes oc_codes, oc_order_codes, station_codes, group_codes, transfer_codes;

// The index range must match the one in each_deployed, or the deployed teams entry could lead to
// an empty list.
bool crew_in_region(const region* r) {
    if (!r) return false;
    for (dynamic* d = r->objects; d; d = d->next_dynamic())
        if (d->crew_index >= 0 && d->crew_index <= 116) return true;
    return false;
}

// The ATV whose hold a cargo menu lists: the station ATV, or the station
// shuttle's carried ATV.
int cargo_atv() {
    if (menu_station_kind == 3) return atv_index();
    return g_player_state ? g_player_state->sc[menu_craft_index & 15].atv : kNoAtv;
}

// Answers null without a player state or for an index outside 0 to 15, the no-ATV value 99
// included, so callers have to test the result.
int16_t* hold_of(bool shuttle_hold, int index) {
    if (!g_player_state || index < 0 || index >= 16) return nullptr;
    return shuttle_hold ? g_player_state->sc[index].cargo : g_player_state->oc[index].cargo;
}

// The shuttle's (or ATV's) cargo menu, filled item by item.
menu_panel* cargo_menu(menu_function self, bool shuttle_hold, int index) {
    const std::string title = shuttle_hold ? menu_format("SC-%d %s", index + 1, menu_text("MENU_GEN_CARGO"))
                                           : menu_format("OC-%d %s", index + 1, menu_text("MENU_GEN_CARGO"));
    menu_panel* p = menu_build(self, nullptr, "");
    p->add_item(menu_item_choice, title.c_str(), 1, false);
    p->add_item(menu_item_separator, nullptr, 0, false);
    p->add_item(menu_item_choice, menu_text("MENU_CARGO_TRANSFER"), 2, false);
    p->add_item(menu_item_choice, menu_text("MENU_CARGO_COLLECT"), 3, false);
    p->add_item(menu_item_separator, nullptr, 0, false);
    if (const int16_t* hold = hold_of(shuttle_hold, index))
        for (int t = 0; t < kCargoItemTypes; ++t)
            if (hold[t] > 0) p->add_item(menu_item_choice, menu_format("%d \tx %s ~", hold[t], item_name(t)).c_str(), t + 4, false);
    p->layout(menu_next_x, menu_next_y, menu_screen_height() - 1);
    // Lines are numbered by item type: a choice reports the number.
    p->sorted = true;
    // A new menu shows no ticks, so amounts ticked in an earlier one must not remain selected.
    cargo_selection_clear();
    return p;
}

// The first refusal that applies is posted, and later tests rely on earlier ones: the pod is known
// to exist before its flags are read. A null craft leaves pod null and is refused there too, so
// transfer_cargo gets two real objects. The menus close either way.
menu_panel* collect_pod(dynamic* craft) {
    const char* refusal = nullptr;
    dynamic* pod = craft ? craft->target.get() : nullptr;
    if (craft && craft->craft_slot == kLastVehicleSlot) refusal = "SYS_CANNOT_COLLECT_CARGOPOD";
    else if (!pod) refusal = "SYS_NO_CARGOPOD_TARGETED";
    else if (!(pod->flags & kDynFull) || menu_category_of(pod) != kCargoPodCategory) refusal = "SYS_TARGET_ISNOT_CARGOPOD";
    else if (vec3d_length(vec3d_sub(pod->position, craft->position)) >= double(int(craft->radius + 100.0 + pod->radius)))
        refusal = "SYS_CARGOPOD_OUT_OF_RANGE";
    if (refusal) post(menu_text(refusal));
    else transfer_cargo(craft, pod, 445, 461);
    return menu_close_all_chain();
}

menu_panel* cargo_choice(menu_panel* panel, int choice, bool shuttle_hold, int index, dynamic* craft) {
    if (choice <= 1) return panel;
    if (choice >= 4 && choice < 4 + kCargoItemTypes) {
        const int t = choice - 4;
        const int16_t* hold = hold_of(shuttle_hold, index);
        // A tick selects everything held of that type and a second one sets the amount back to 0.
        // With 12 units in the hold, the selection goes from 0 to 12 and back.
        cargo_selection[t] = cargo_selection[t] != 0 ? 0 : (hold ? hold[t] : 0);
        // The line is searched by number, because its place in the panel depends on which types
        // are in the hold.
        for (int i = 0; i < panel->count; ++i)
            if (panel->items[i].choosable() && panel->items[i].number == choice) panel->items[i].checked = !panel->items[i].checked;
        return panel;
    }
    if (choice == 2) {
        // With nothing ticked, transfer leaves the menu open and unchanged.
        bool any = false;
        for (int16_t q : cargo_selection) any = any || q != 0;
        if (!any) return panel;
        if (shuttle_hold) {
            // The targets are bits: 1 is the shuttle, 2 the ATV, 4 a cargo pod. A shuttle with an
            // ATV aboard offers 4 | 2 = 6, and one without offers just the pod.
            cargo_transfer_targets = 4 | (cargo_atv() != kNoAtv ? 2 : 0);
            cargo_transfer_source = 0;
        } else {
            // Goods from the ATV can go to the shuttle at station kind 2 and otherwise only to a
            // pod. Source 1 marks the ATV's hold, as 0 marks the shuttle's.
            cargo_transfer_targets = menu_station_kind == 2 ? 1 : 4;
            cargo_transfer_source = 1;
        }
        return menu_open_submenu(panel, menu_cargo_transfer_to);
    }
    if (choice == 3) return collect_pod(craft);
    return panel;
}

// Moves the ticked units from one hold into another, unit by unit, until
// one does not fit: the full message is posted once and the move stops.
void move_units(int16_t* from, int16_t* to, int free, const std::string& full) {
    if (!from || !to) return;
    for (int t = 0; t < kCargoItemTypes; ++t) {
        // Without an item table each unit has size 0, so the capacity does not shrink.
        const int size = items_table ? items_table[t].cargo_size() : 0;
        for (int q = cargo_selection[t]; q > 0; --q) {
            // With 5 free and units of size 2, two units move and leave 1; the third would give -1
            // and stops the move. Units already moved stay moved, and later item types are not
            // tried even if they are smaller.
            if (free - size < 0) {
                post(full);
                return;
            }
            free -= size;
            ++to[t];
            if (from[t] != 0) --from[t];
        }
    }
}

void drop_pod(dynamic* craft, int16_t* source) {
    if (!craft || !craft->region) return;
    object_head* made = dyn_fire_mount(craft->region, 10, 0, nullptr, craft, 0, "CARGO.3D", 1.0f, -1);
    // Nothing has been taken from the hold yet, so a pod that could not be made costs no cargo.
    if (!made) return;
    auto* pod = static_cast<dynamic*>(made);
    // With debug_log set the new pod only becomes the player's selected target. It is not filled
    // or placed, and the source hold keeps its goods.
    if (debug_log) {
        if (player_craft) player_craft->selected_target() = pod;
        return;
    }
    seam_halt(pod);
    pod->lifetime = 0;
    // The tally is shared, so it is cleared first. Otherwise amounts from an earlier use would end
    // up in this pod.
    dyn_clear_cargo_tally();
    for (int t = 0; t < kCargoItemTypes; ++t)
        if (cargo_selection[t] != 0) cargo_tally[t] = cargo_selection[t];
    store_cargo_tally(pod);
    bump_cargo_revision(pod);
    // One radius along the pod's third axis, added and subtracted to give the two ends of the line
    // on which the surface height is sought.
    const vec3d h = vec3d_scale(pod->placement.axes.column(2), pod->radius);
    vec3d at = pod->position;
    at.z = surface_height_at(craft->region, vec3d_add(at, h), vec3d_sub(at, h), craft);
    // Only the height has changed; the pod is then turned to face the craft.
    place_look_at(pod, at, craft->position);
    // The floor at 0 keeps the hold from going negative if it now has less than was ticked.
    if (source)
        for (int t = 0; t < kCargoItemTypes; ++t) source[t] = int16_t(std::max(0, source[t] - cargo_selection[t]));
}

}  // namespace

// Like the other menus here, it is called with a null panel to build the menu and with the panel
// to handle a choice. The station kind is set on both calls, since the crew and cargo menus depend
// on it.
menu_panel* menu_oc(menu_panel* panel, int choice) {
    menu_station_kind = 3;
    menu_order_select_slot(kVehicleFirstSlot + atv_index());
    player_ship& o = atv();
    if (!panel) {
        std::string text = menu_format("OC-%d (%s)|-", atv_index() + 1, oc_asset_name(atv_index()));
        menu_codes& c = oc_codes;
        c.clear();
        // These two lines appear only when the menu was opened from a list, so line numbers vary
        // while codes do not. When crew is the only entry added it still answers with code 6.
        if (menu_from_list) {
            c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
            std::string priority;
            priority_item_append(priority, nullptr, 0, &o);
            c.add_raw(text, priority.c_str(), 2);
            text += "|-";
        }
        // Orders and target are offered only in flight state 1, and target only in the player's
        // region as well.
        if (o.flight_state == 1) {
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_ORDERS")).c_str(), 4);
            if (menu_in_player_region(&o)) c.add(text, menu_text("MENU_GEN_TARGET"), 5);
        }
        c.add(text, menu_format("%s@", menu_text("MENU_GEN_CREW")).c_str(), 6);
        return menu_build(menu_oc, nullptr, text.c_str());
    }
    switch (oc_codes.code_at(choice)) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(&o));
        // Cleared before the submenu is built, so the orders menu opened from here has no system
        // line.
        case 4: menu_orders_system_item = false; return menu_open_submenu(panel, menu_oc_orders);
        case 5: menu_target_on_vdd(&o); return menu_close_all_chain();
        case 6: crew_menu_person_mode = false; return menu_open_submenu(panel, menu_oc_crew);
        default: return panel;
    }
}

menu_panel* menu_oc_orders(menu_panel* panel, int choice) {
    menu_order_select_slot(kVehicleFirstSlot + atv_index());
    player_ship& o = atv();
    if (!panel) {
        std::string text = menu_format("OC-%d (%s) %s", atv_index() + 1, oc_asset_name(atv_index()), menu_text("MENU_GEN_ORDERS"));
        menu_codes& c = oc_order_codes;
        c.clear();
        auto sub = [](const char* key) { return menu_format("%s@", menu_text(key)); };
        c.add(text, menu_text("MENU_GEN_RESUME_WAY"), 1);
        c.add(text, sub("MENU_GEN_DRIVE_TO").c_str(), 2);
        c.add(text, sub("MENU_GEN_ESCORT").c_str(), 3);
        c.add(text, sub("MENU_GEN_DEFEND").c_str(), 4);
        c.add(text, sub("MENU_GEN_ATTACK").c_str(), 5);
        text += "|-";
        c.add(text, menu_text("MENU_GEN_SAD"), 6);
        c.add(text, menu_text("MENU_GEN_SEAD"), 7);
        c.add(text, menu_text("MENU_GEN_CARGOSWEEP"), 8);
        text += "|-";
        c.add(text, menu_text("MENU_GEN_HALT"), 9);
        c.add(text, menu_text("MENU_GEN_RTB"), 10);
        if (menu_orders_system_item) c.add_raw(text, menu_text("MENU_ORDERS_SYSTEM"), 11);
        return menu_build(menu_oc_orders, nullptr, text.c_str());
    }
    const int r = menu_region_index(&o);
    // Stores the order and leaves its target to the region menu. The ATV's own region replaces the
    // listed one only if it has one, and with no region at all the panel stays as it is.
    auto pend = [&](int order) {
        menu_order_code = order;
        if (o.region) menu_list_region = o.region;
        return menu_list_region ? menu_open_submenu(panel, menu_targets_in_region) : panel;
    };
    switch (oc_order_codes.code_at(choice)) {
        case 1: follow_waypoints(&o); return menu_close_all_chain();
        case 2: return pend(kMenuOrderFlyTo);
        case 3: return pend(kMenuOrderEscort);
        case 4: return pend(kMenuOrderDefend);
        case 5: return pend(kMenuOrderAttack);
        case 6: order_sad(&o, r, -1); return menu_close_all_chain();
        case 7: o.order_sead(r, -1); return menu_close_all_chain();
        case 8: order_sweep(&o, r, 4); return menu_close_all_chain();
        case 9: seam_halt(&o); return menu_close_all_chain();
        case 10: dynamic_go_home(&o); return menu_close_all_chain();
        case 11: return menu_open_submenu(panel, menu_systems);
        default: return panel;
    }
}

menu_panel* menu_atv_station_crew(menu_panel* panel, int choice) {
    player_ship& o = atv();
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_CREW"));
        menu_codes& c = station_codes;
        c.clear();
        c.add(text, menu_format("%s@", menu_text("MENU_GEN_ATV")).c_str(), 1);
        // The away team and the deployed teams are listed only when there is somebody in them.
        if (away_team_any(o)) c.add(text, menu_format("%s@", menu_text("MENU_GEN_AWAYTEAM")).c_str(), 2);
        if (crew_in_region(o.region)) c.add(text, menu_format("%s@", menu_text("MENU_GEN_DEPLOYEDTEAMS")).c_str(), 3);
        return menu_build(menu_atv_station_crew, nullptr, text.c_str());
    }
    // These settings are shared with the submenus and are reset on each choice, so that nothing is
    // left from an earlier visit.
    crew_menu_person_mode = false;
    menu_transfer_targets = 6;
    crew_selection_clear();
    menu_station_kind = 3;
    switch (station_codes.code_at(choice)) {
        // Narrows the default of 6 to 4 here and to 2 for the away team, while the deployed teams
        // keep 6.
        case 1: menu_transfer_targets = 4; return menu_open_submenu(panel, menu_oc_crew);
        case 2: menu_transfer_targets = 2; return menu_open_submenu(panel, menu_away_team);
        case 3: return menu_open_submenu(panel, menu_deployed_teams);
        default: return menu_close_all_chain();
    }
}

namespace {
// The crew persons of the station craft's region, in the region's list order.
template <typename Each>
void each_deployed(Each each) {
    // The same index leads to either craft: index 2 is slot 35 at station kind 3 and slot 19
    // otherwise.
    const player_ship& craft = player_ships[(menu_station_kind == 3 ? kVehicleFirstSlot : kShuttleFirstSlot) + atv_index()];
    if (!craft.region) return;
    // Counts matching persons only, so the third gets n = 2, line number 5 and
    // menu_crew_selection[2]. This pairing holds as long as the region's list keeps its order
    // while the menu is open.
    int n = 0;
    for (dynamic* d = craft.region->objects; d; d = d->next_dynamic())
        if (d->crew_index >= 0 && d->crew_index <= 116) each(d, n++);
}
}  // namespace

menu_panel* menu_deployed_teams(menu_panel* panel, int choice) {
    if (!panel) {
        crew_selection_clear();
        menu_panel* p = menu_build(menu_deployed_teams, nullptr, "");
        p->add_item(menu_item_choice, menu_text("MENU_GEN_DEPLOYEDTEAMS"), 1, false);
        p->add_item(menu_item_separator, nullptr, 0, false);
        p->add_item(menu_item_choice, menu_format("%s @", menu_text("MENU_GEN_ORDERS")).c_str(), 2, false);
        p->add_item(menu_item_separator, nullptr, 0, false);
        each_deployed([p](dynamic* d, int n) { p->add_item(menu_item_choice, menu_format("%s ~", dyn_label(d)).c_str(), n + 3, false); });
        p->layout(menu_next_x, menu_next_y, menu_screen_height() - 1);
        p->sorted = true;  // a choice reports the line's number
        return p;
    }
    if (choice <= 1) return panel;
    if (choice == 2) {
        // The list is rebuilt from the ticks each time, because menu_group_orders takes its first
        // entry as the leading person.
        for (dynamic*& d : menu_order_craft) d = nullptr;
        menu_order_count = 0;
        each_deployed([](dynamic* d, int n) {
            // Two limits apply: only persons with a place in the selection can be ticked, and
            // ticked ones beyond kMenuOrderCraftMax are left out.
            if (n < kCrewSelectionSize && menu_crew_selection[n] && menu_order_count < kMenuOrderCraftMax)
                menu_order_craft[menu_order_count++] = d;
        });
        // With nobody ticked there is no one to order, so the menus close. The group menu is thus
        // opened from here with at least one entry.
        if (menu_order_count == 0) return menu_close_all_chain();
        menu_direct_target = nullptr;
        return menu_open_submenu(panel, menu_group_orders);
    }
    const int n = choice - 3;
    for (int i = 0; i < panel->count; ++i)
        if (panel->items[i].choosable() && panel->items[i].number == choice) panel->items[i].checked = !panel->items[i].checked;
    // Flips between 0 and 1 in step with the tick on the line. Persons past the end of the
    // selection get a tick but are not recorded.
    if (n >= 0 && n < kCrewSelectionSize) menu_crew_selection[n] ^= 1;
    return panel;
}

menu_panel* menu_group_orders(menu_panel* panel, int choice) {
    dynamic* const first = menu_order_craft[0];
    if (!panel) {
        menu_codes& c = group_codes;
        c.clear();
        std::string text;
        // Two or more persons share a general title. One alone is named and, when opened from a
        // list, also gets the zoom and priority lines.
        if (menu_order_count >= 2) {
            text = menu_format("Group %s|-", menu_text("MENU_GEN_ORDERS"));
        } else {
            text = menu_format("%s %s|-", dyn_label(first), menu_text("MENU_GEN_ORDERS"));
            if (menu_from_list) {
                c.add(text, menu_text("MENU_GEN_ZOOM_BACK"), 1);
                std::string priority;
                priority_item_append(priority, nullptr, 0, first);
                c.add_raw(text, priority.c_str(), 2);
                text += "|-";
            }
        }
        auto sub = [](const char* key) { return menu_format("%s@", menu_text(key)); };
        c.add(text, "Go To@", 4);
        c.add(text, sub("MENU_GEN_ESCORT").c_str(), 5);
        c.add(text, sub("MENU_GEN_DEFEND").c_str(), 6);
        c.add(text, sub("MENU_GEN_ATTACK").c_str(), 7);
        text += "|-";
        c.add(text, menu_text("MENU_GEN_SAD"), 8);
        c.add(text, menu_text("MENU_GEN_SEAD"), 9);
        text += "|-";
        c.add(text, menu_text("MENU_GEN_HALT"), 12);
        c.add(text, menu_text("MENU_GEN_RTB"), 13);
        // The mark shown is that of the first person, even for a group whose members differ.
        c.add(text, first && (first->flags & kDynEvacuate) ? "Evacuate ~*" : "Evacuate ~", 14);
        return menu_build(menu_group_orders, nullptr, text.c_str());
    }
    // The target list uses the region of the selected persons, not one left from another menu.
    auto pend = [&](int order) {
        menu_order_code = order;
        menu_list_region = menu_first_selected_region();
        return menu_open_submenu(panel, menu_targets_in_region);
    };
    switch (group_codes.code_at(choice)) {
        case 1: seam_tacops_view_back(); return menu_close_all_chain();
        case 2: return menu_link_or_close(panel, priority_list_toggle(first));
        case 4: return pend(kMenuOrderFlyTo);
        case 5: return pend(kMenuOrderEscort);
        case 6: return pend(kMenuOrderDefend);
        case 7: return pend(kMenuOrderAttack);
        case 8: menu_each_ready([](dynamic* d) { order_sad(d, menu_region_index(d), -1); }); return menu_close_all_chain();
        case 9: menu_each_ready([](dynamic* d) { d->order_sead(menu_region_index(d), -1); }); return menu_close_all_chain();
        case 12: menu_each_ready([](dynamic* d) { seam_halt(d); }); return menu_close_all_chain();
        case 13: menu_each_ready([](dynamic* d) { dynamic_go_home(d); }); return menu_close_all_chain();
        case 14: {
            panel->toggle_check();
            // The new state is the opposite of the first person's and is given to every ready
            // member. If the first has the flag and the second has not, both end without it.
            const bool set = first && !(first->flags & kDynEvacuate);
            menu_each_ready([set](dynamic* d) {
                if (set) d->flags |= kDynEvacuate;
                else d->flags &= ~kDynEvacuate;
            });
            return panel;
        }
        default: return panel;
    }
}

menu_panel* menu_sc_cargo(menu_panel* panel, int choice) {
    const int shuttle = menu_craft_index & 15;
    if (!panel) return cargo_menu(menu_sc_cargo, true, shuttle);
    return cargo_choice(panel, choice, true, shuttle, &player_ships[kShuttleFirstSlot + shuttle]);
}

menu_panel* menu_oc_cargo(menu_panel* panel, int choice) {
    // Can be 99 when no ATV is carried. The hold is then null, so the menu lists no goods, and the
    // craft is passed as null, which collect_pod refuses.
    const int a = cargo_atv();
    if (!panel) return cargo_menu(menu_oc_cargo, false, a);
    return cargo_choice(panel, choice, false, a, a >= 0 && a < 16 ? &player_ships[kVehicleFirstSlot + a] : nullptr);
}

menu_panel* menu_cargo_transfer_to(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_TRANSFERTO"));
        menu_codes& c = transfer_codes;
        c.clear();
        // Lines appear only for the bits that cargo_choice set, and the codes stay fixed: with
        // targets 4 the pod is the first entry and still answers 3.
        if (cargo_transfer_targets & 2) c.add(text, menu_text("MENU_GEN_ATV"), 1);
        if (cargo_transfer_targets & 1) c.add(text, menu_text("MENU_GEN_SHUTTLE"), 2);
        if (cargo_transfer_targets & 4) c.add(text, "CARGO POD", 3);
        return menu_build(menu_cargo_transfer_to, nullptr, text.c_str());
    }
    const int shuttle = menu_craft_index & 15;
    const int d = cargo_atv();
    // Without a player state nothing moves, but the selection is still cleared and the menus
    // close.
    if (g_player_state) switch (transfer_codes.code_at(choice)) {
        case 1:
            // The range test comes before the index is used, since the capacity call takes it
            // unchecked by hold_of. The free space passed is that of the receiving hold.
            if (d != kNoAtv && d >= 0 && d < 16)
                move_units(hold_of(true, shuttle), hold_of(false, d), g_player_state->oc_free_capacity(d),
                           menu_format("OC%d: %s", d + 1, menu_text("DYN_AI_FULL")));
            break;
        case 2:
            if (d != kNoAtv && d >= 0 && d < 16)
                move_units(hold_of(false, d), hold_of(true, shuttle), g_player_state->sc_free_capacity(shuttle),
                           menu_format("SC-%d: %s", shuttle + 1, menu_text("DYN_AI_FULL")));
            break;
        case 3: {
            // The pod is dropped by the craft of the station, while the goods come from the hold
            // named by cargo_transfer_source.
            dynamic* craft = menu_station_kind == 3 ? &atv() : &player_ships[kShuttleFirstSlot + shuttle];
            drop_pod(craft, cargo_transfer_source == 0 ? hold_of(true, shuttle) : hold_of(false, d));
            break;
        }
        default: break;
    }
    // The ticked amounts belong to this transfer and are dropped whether it was completed, cut
    // short or not started.
    cargo_selection_clear();
    return menu_close_all_chain();
}
