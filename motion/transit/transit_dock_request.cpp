// The player's dock request and its completion at headquarters and stations.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "audio/game_sound.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr const char* kHeadquarters = "VORDALHQ";
// 7 * 24 * 60, the divisor that turns game minutes into the whole weeks of the report text.
constexpr int kMinutesPerWeek = 10080;
constexpr int kCategoryCarrier = 24;
constexpr int kCategoryBase = 25;
constexpr int kCategoryStation = 26;
constexpr int kCategoryDockable = 28;
// A tag number on the class node, not a category, although its value equals kCategoryCarrier.
constexpr int kDockLabelTag = 24;
constexpr int kQuestionDeliver = 6;
constexpr int kQuestionCapture = 14;
constexpr int kGameStateDocked = 1;
constexpr int kGameStateDockedOther = 4;
constexpr int kGameStateStation = 5;
constexpr int kGameStateReport = 17;
constexpr int kGameStateNext = 20;

// The dock location text and the game-state text of the current request.
char dock_name[32] = "";
char game_state_text[32] = "";

// Callers pass a message tree key, not finished text, and may pass a null voice. Question 0 marks
// a plain message; the two kQuestion numbers mark posts that ask the player something.
void post(int speaker, const char* key, const char* voice, int delay_ms, int colour = 15, int question = 0) {
    seam_crew_message_post(speaker, msgtree_lookup(key), voice, delay_ms, colour, question);
}

void invalid_target() { post(0, "TRANSIT_INVALID_DOCK_TARGET", "alarm.wav", 500); }

// Lifts only the range check. The cloak check ignores it, and the capture tests look at debug_log
// alone, so debug_keys has no effect there.
bool checks_off() { return debug_log != nullptr || debug_keys; }

void set_dock_name(const char* name) {
    // A name longer than 31 characters is cut here, and the cut copy is what the seam receives.
    std::snprintf(dock_name, sizeof dock_name, "%s", name);
    seam_dock_name_set(dock_name);
}

// A hostile target is taken only while it calls for help and may be captured.
bool hostile_refused(const player_ship* craft, const dynamic* target) {
    // A hostile target with bit 0 of sos set and capture_guard 0 passes; with capture_guard 2 it
    // passes only while debug_log is set. Without the sos bit, debug_log makes no difference.
    if (!craft->is_hostile_to(target, true)) return false;
    return !((target->sos & 1) && (target->capture_guard == 0 || debug_log));
}

// The person, shuttle, vehicle or fighter taken into a player craft.
void recover_into(player_ship* craft, dynamic* host) {
    refer(craft, craft->launcher, host);
    // transit_recover_craft returns at once while the player's craft has a hold running, and craft
    // is the player's here, so the timer must be cleared before the call.
    craft->hold_timer = 0;
    transit_recover_craft(craft->craft_slot, host);
}

// Headquarters and stations: the common part after the location is known.
void dock_at_location(player_ship* craft) {
    seam_crew_messages_clear();
    seam_player_craft_slot(craft->craft_slot);
    // Each check that returns true has posted a question, and docking stops there until the answer
    // arrives. Capture comes first because its answer goes on to the delivery question by itself.
    // Only with no question to ask does the approach start.
    if (transit_check_capture()) return;
    if (transit_ask_deliver()) return;
    transit_start_dock_approach();
}

// Finishes docking after an answered question, without the approach. The kind is worked out again
// from dock_target, which also sets dock_station again for a station. Kinds other than
// headquarters and station do nothing here.
void complete_by_kind() {
    const int kind = transit_dock_kind(dock_target);
    if (kind == kDockHeadquarters) transit_dock_hq();
    else if (kind == kDockStation) transit_dock_station();
}

void close_tactical_screen() {
    if (view().view_slot == kViewTactical) seam_tactical_region_clear();
}

// Membership is decided by address within the player_ships array, last record included, and by a
// craft_slot that is not negative. The slot tests in this file rely on it before they read a slot
// as a player craft's.
bool is_player_record(const dynamic* d) {
    return d >= static_cast<const dynamic*>(&player_ships[0]) &&
           d <= static_cast<const dynamic*>(&player_ships[kPlayerShipCount - 1]) && d->craft_slot >= 0;
}

}  // namespace

// Null covers a missing class node, a missing tag, a value that is not a string and an empty
// string, so callers need only one test. The text returned belongs to the class node.
const char* transit_dock_label(const dynamic* d) {
    if (!d || !d->class_node) return nullptr;
    const class_variable_node* tag = d->class_node->find_tag(kDockLabelTag);
    if (!tag || !tag->value || tag->value->kind != kVarString) return nullptr;
    const char* text = tag->value->value.text;
    return text && *text ? text : nullptr;
}

// Tests run from the most specific to the least: player records by slot, planets by region entry,
// then the object's label, and last its class category. A station result also stores the object in
// dock_station, which callers read straight afterwards; other results leave dock_station as it
// was.
int transit_dock_kind(dynamic* d) {
    if (!d) return kDockNone;
    const bool full = d->flags & kDynFull;
    // Records without kDynFull are judged only by region entry and label; their slot and class
    // record are not read.
    if (full && is_player_record(d)) {
        const int slot = d->craft_slot;
        if (slot == kSlotCarrier) return kDockCarrier;
        if (slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot) return kDockShuttle;
        if (slot >= kFirstVehicleSlot && slot <= kLastCraftSlot) return kDockVehicle;
        if (slot >= kFirstFighterSlot && slot < kFirstShuttleSlot) return kDockFighter;
    }
    if (d->region)
        for (int i = 0; i < d->region->entry_count; ++i) {
            const region_entry& e = d->region->entries[i];
            if (e.static_object == d && e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast) return kDockBody;
        }
    if (const char* label = seam_object_label_plain(d)) {
        if (strcasecmp(label, kHeadquarters) == 0) return kDockHeadquarters;
        // The label alone is enough here, so a carrier result does not prove that the object is
        // one of player_ships.
        if (strcasecmp(label, "COMMAND CRAFT") == 0) return kDockCarrier;
    }
    if (full && d->class_record) {
        const int category = d->class_record->category;
        const bool station_like = category == kCategoryStation || category == kCategoryBase ||
                                  category == kCategoryCarrier || category == kCategoryDockable;
        // A station-like object without a label stays kDockNone, because the request needs the
        // label as the dock name.
        if (station_like && transit_dock_label(d)) {
            dock_station = d;
            return kDockStation;
        }
    }
    return kDockNone;
}

bool transit_check_dock_range() {
    player_ship* craft = player_craft;
    const dynamic* target = craft ? craft->selected_target() : nullptr;
    if (!target) return false;
    if (checks_off()) return true;
    // The distance runs from centre to centre, so both radii are added to the allowed gap. A craft
    // of radius 50 and a target of radius 2000 may be 12050 apart; a person of radius 1 must be
    // within 2002.
    const double limit = (craft->is_on_foot ? 1.0 : 10000.0) + craft->radius + target->radius;
    if (vec3d_length(vec3d_sub(target->position, craft->position)) <= limit) return true;
    post(0, craft->is_on_foot ? "TRANSIT_FP_DOCK_RANGE_EXCEEDED" : "TRANSIT_DOCK_RANGE_EXCEEDED", "alarm.wav", 1100);
    return false;
}

// With no player craft there is nothing to refuse, so the answer is true. Any cloak_state other
// than 0 refuses.
bool transit_check_dock_cloak() {
    if (!player_craft || player_craft->cloak_state == 0) return true;
    post(0, "TRANSIT_DOCK_CLOAKED", "alarm.wav", 1100);
    return false;
}

// In the switch, a break leads to the invalid target message at the end, while a return means that
// the case has been handled or has already told the player why not. A new case must keep to this,
// or the player gets two messages or none.
void transit_request_dock() {
    player_ship* craft = player_craft;
    if (!craft) return;
    dynamic* target = craft->selected_target();
    if (!target) {
        post(2, "KVV81KFO", "KVV81KFO.WAV", 500);
        return;
    }
    if (!(target->flags & kDynFull)) return;
    // Set before the refusals below, so a refused request also replaces the earlier dock_target.
    dock_target = target;
    if (target->status != kStatusActive || hostile_refused(craft, target)) {
        invalid_target();
        return;
    }
    const bool on_foot = craft->is_on_foot;
    switch (transit_dock_kind(target)) {
    case kDockHeadquarters:
        if (on_foot) break;
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        if (craft->is_carrier) post(0, "TRANSIT_VHQ_DOCK_KV", nullptr, 1250);
        else voice_queue("MOTHER14.WAV", 1250);
        set_dock_name(kHeadquarters);
        dock_at_location(craft);
        return;
    case kDockStation: {
        if (on_foot) break;
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        // dock_station was set by the transit_dock_kind call in the switch just above, and its
        // class record was tested there.
        const int category = dock_station->class_record->category;
        // The carrier itself may dock at categories 26 and 28 but not at 24 or 25; smaller craft
        // may use all four.
        if (craft->is_carrier && (category == kCategoryBase || category == kCategoryCarrier)) break;
        if (craft->is_carrier) post(0, "TRANSIT_VHQ_DOCK_OTHER", nullptr, 1250);
        else voice_queue("MOTHER14.WAV", 1250);
        const char* label = transit_dock_label(dock_station);
        if (!label) return;
        set_dock_name(label);
        std::snprintf(game_state_text, sizeof game_state_text, "%s", label);
        dock_at_location(craft);
        return;
    }
    case kDockCarrier:
        if (craft->is_carrier) break;
        if (on_foot) {
            // Only a carrier of the player's own takes the person aboard: a
            // foreign command craft would hand the person back to this request.
            if (!is_player_record(target)) break;
            recover_into(craft, target);
            return;
        }
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        // Goes through the holding pattern instead of straight to recovery, since a damaged deck
        // can delay the landing. The hold timer then repeats the attempt for a fighter.
        transit_hold_pattern(craft->craft_slot);
        return;
    case kDockShuttle:
        if (craft->is_vehicle) {
            const int shuttle = target->craft_slot - kFirstShuttleSlot;
            // 99 stands for a shuttle that carries no vehicle. Any other number means its place is
            // taken, and the message counts from 1: index 0 reads "SC-1".
            if (seam_shuttle_vehicle(shuttle) != 99) {
                char text[160];
                std::snprintf(text, sizeof text, "SC-%d %s", shuttle + 1, msgtree_lookup("TRANSIT_ATV_DOCK_CONFLICT"));
                seam_crew_message_post(0, text, nullptr, 1000, 15, 0);
                return;
            }
        } else if (!on_foot) {
            break;
        }
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        recover_into(craft, target);
        return;
    case kDockVehicle:
        if (!on_foot) break;
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        recover_into(craft, target);
        return;
    case kDockFighter:
        // A person can only climb into a fighter whose pilot slot is 255, the value for no pilot.
        if (!on_foot || seam_fc_pilot_slot(target->craft_slot - kFirstFighterSlot) != 255) break;
        if (!transit_check_dock_range() || !transit_check_dock_cloak()) return;
        recover_into(craft, target);
        return;
    default:
        // Reached by player records whose slot gives no dock kind. The carrier does not dock with
        // them; it orders them back.
        if (craft->is_carrier && is_player_record(target) && target->craft_slot >= 1) {
            seam_order_back(target);
            return;
        }
        break;
    }
    invalid_target();
}

// True means that the capture question has been posted and the caller must stop. A target of the
// player's own race and caste is never offered for capture.
bool transit_check_capture() {
    const player_ship* craft = player_craft;
    const dynamic* target = dock_target;
    if (!craft || !target || !craft->is_carrier || !(target->sos & 1)) return false;
    if (target->capture_guard != 0 && !debug_log) return false;
    if (target->race == craft->race && target->caste == craft->caste) return false;
    post(0, "TRANSIT_CAPTURE?", "alarm.wav", 0, 271, kQuestionCapture);
    return true;
}

// Both answers carry on with docking; yes only adds the capture before it. The delivery question
// may still follow, and then transit_answer_deliver completes the docking.
void transit_answer_capture(bool yes) {
    if (!dock_target) return;
    if (yes) seam_capture(dock_target, player_craft);
    if (transit_ask_deliver()) return;
    complete_by_kind();
}

bool transit_ask_deliver() {
    player_ship* craft = player_craft;
    if (!craft || !craft->tow_partner || !seam_can_deliver_tow(craft, craft->tow_partner, dock_target)) return false;
    post(0, "TRANSIT_DELIVER?", "alarm.wav", 0, 271, kQuestionDeliver);
    return true;
}

void transit_answer_deliver(bool yes) {
    player_ship* craft = player_craft;
    // The tow is tested again because the answer comes later than the question. If the tow has
    // gone meanwhile, docking completes without a delivery.
    if (yes && craft && craft->tow_partner && seam_can_deliver_tow(craft, craft->tow_partner, dock_target))
        seam_deliver_tow(craft->tow_partner);
    complete_by_kind();
}

void transit_dock_hq() {
    close_tactical_screen();
    transit_return_guests();
    const player_ship& carrier = player_ships[kSlotCarrier];
    // Without the player_status hook the status is -1, so the report branch cannot be taken.
    const int status = shell_seams.player_status ? shell_seams.player_status() : -1;
    if (player_craft == &carrier && status == 1 && carrier.mission_start != 0) {
        char text[32];
        // Whole weeks only: a start at minute 5000 and a present minute of 27000 give 22000 /
        // 10080, hence "T2".
        std::snprintf(text, sizeof text, "T%d", (seam_player_game_minute() - carrier.mission_start) / kMinutesPerWeek);
        set_game_state(kGameStateReport, text, kGameStateNext);
        return;
    }
    seam_crew_messages_clear();
    seam_mp_send_docked(dock_target);
    std::snprintf(game_state_text, sizeof game_state_text, "%s", dock_name);
    set_game_state(kGameStateDocked, game_state_text, kGameStateNext);
}

void transit_dock_station() {
    close_tactical_screen();
    // Only category 26 opens the station state with its label as text and returns the guests. The
    // other dockable categories get kGameStateDockedOther with no text.
    if (dock_station && dock_station->class_record && dock_station->class_record->category == kCategoryStation) {
        transit_return_guests();
        seam_mp_send_docked(dock_target);
        set_game_state(kGameStateStation, game_state_text, kGameStateNext);
    } else {
        seam_mp_send_docked(dock_target);
        set_game_state(kGameStateDockedOther, "", kGameStateNext);
    }
    std::snprintf(game_state_text, sizeof game_state_text, "%s", dock_name);
    seam_crew_messages_clear();
}

void transit_return_guests() {
    if (player_craft == &player_ships[kSlotCarrier]) seam_return_guests();
}

void transit_dock_selected() {
    if (!player_craft || !board_target || !is_player_record(board_target)) return;
    // The request works on the selected target, so the boarding target is made the selection first
    // and stays selected afterwards.
    player_craft->selected_target() = board_target;
    transit_request_dock();
}
