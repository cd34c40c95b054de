// The timed services of a supply station: treatment (radiation, infection,
// injuries, fatigue), rearming one weapon mode a second, and armour
// maintenance. The player's person shows each step's caption and hears its
// sound.
#include <cstdint>

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/needs.h"
#include "ai/on_foot/on_foot_seams.h"
#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/tables/fp_weapons_table.h"

const char* fp_service_caption = nullptr;
bool fp_surgery_active = false;

namespace {

// Values of service_kind. fp_item_sequence treats anything but rearming and armour as treatment.
constexpr int kTreatment = 0, kRearming = 1, kArmour = 2;
constexpr int16_t kInfected = 0x80, kRadiated = 0x100;
// Bits tested by treat; kRaiseHealth also drives fp_surgery_active through show_step.
constexpr int kRaiseHealth = 1, kDeradiate = 2, kInoculate = 4, kLowerStress = 8;
constexpr int32_t kRearmStepMs = 1000;

// One step: duration, sound (null none), caption (null leaves the shown
// one, "" clears it), flags and the health and stress it brings.
struct service_step {
    int32_t ms;
    const char* sound;
    const char* caption;
    int flags;
    // A level to reach, not an amount to add: treat raises health to it and never lowers it.
    int health;
    // Also a level, read only for steps with kLowerStress; the 100 in the other rows has no
    // effect.
    int stress;
};

constexpr const char* kChecking = " CHECKING RADIATION ";
constexpr const char* kAnalyzing = " ANALYZING INJURIES ";

// A step starts at the sum of the durations before it, so the third one starts at 500 + 1000 =
// 1500 ms, and changing one duration shifts all that follow. The closing row only clears the
// caption before the service ends.
constexpr service_step kTreatmentSteps[] = {
    {500, nullptr, kChecking, 0, 0, 100},
    {1000, "fp_use_medkit_mid.wav", kChecking, 0, 0, 100},
    {500, nullptr, " DERADIATING ", kDeradiate, 0, 100},
    {500, "beep03.wav", nullptr, kDeradiate, 0, 100},
    {500, "grenade_pin.wav", nullptr, kDeradiate, 0, 100},
    {500, "beep02.wav", nullptr, kDeradiate, 0, 100},
    {500, nullptr, " CHECKING INFECTION ", 0, 0, 100},
    {1500, "fp_use_medkit_start.wav", nullptr, 0, 0, 100},
    {600, nullptr, " INNOCULATING ", kInoculate, 0, 100},
    {1000, "fp_use_medkit_mid.wav", nullptr, kInoculate, 0, 100},
    {500, nullptr, kAnalyzing, 0, 0, 100},
    {2500, "computer1.wav", nullptr, 0, 0, 100},
    {500, nullptr, " PERFORMING SURGERY ", kRaiseHealth, 0, 100},
    {100, "knifemiss.wav", nullptr, kRaiseHealth, 10, 100},
    {200, "knifemiss.wav", nullptr, kRaiseHealth, 20, 100},
    {200, "knifemiss.wav", nullptr, kRaiseHealth, 30, 100},
    {500, "knifehitbody.wav", nullptr, kRaiseHealth, 35, 100},
    {1000, "player_pain2.wav", nullptr, kRaiseHealth, 40, 100},
    {1000, "player_tired.wav", nullptr, kRaiseHealth, 45, 100},
    {500, "knifehitbody.wav", nullptr, kRaiseHealth, 50, 100},
    {500, "player_pain3.wav", nullptr, kRaiseHealth, 55, 100},
    {1000, "player_tired.wav", nullptr, kRaiseHealth, 60, 100},
    {500, "knifehitbody.wav", nullptr, kRaiseHealth, 65, 100},
    {500, "player_death2.wav", nullptr, kRaiseHealth, 70, 100},
    {1000, "player_tired.wav", nullptr, kRaiseHealth, 75, 100},
    {500, "knifehitwall.wav", nullptr, kRaiseHealth, 80, 100},
    {1000, "player_pain3.wav", nullptr, kRaiseHealth, 85, 100},
    {500, "player_tired.wav", kAnalyzing, kRaiseHealth, 85, 100},
    {500, "computer1.wav", nullptr, kRaiseHealth, 85, 100},
    {1000, "player_tired.wav", nullptr, kRaiseHealth, 85, 100},
    {1000, "player_tired.wav", nullptr, kRaiseHealth, 85, 100},
    {1000, "player_tired.wav", " PERFORMING FURTHER SURGICAL PROCEDURES ", kRaiseHealth, 85, 100},
    {500, "knifehitbody.wav", nullptr, kRaiseHealth, 95, 100},
    {1000, "player_death3.wav", nullptr, kRaiseHealth, 99, 100},
    {500, nullptr, " CHECKING FATIGUE ", kRaiseHealth, 100, 100},
    {2500, "computer1.wav", nullptr, 0, 0, 100},
    {500, nullptr, " ADMINISTERING FF BOOSTERS ", kLowerStress, 0, 100},
    {500, "wcharge_start.wav", nullptr, kLowerStress, 0, 90},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 80},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 70},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 60},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 50},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 40},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 30},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 20},
    {100, "wcharge_mid.wav", nullptr, kLowerStress, 0, 10},
    {1000, "wcharge_end.wav", nullptr, kLowerStress, 0, 0},
    {1000, "beep01.wav", " TREATMENT COMPLETED ", 0, 0, 0},
    {1000, nullptr, "", 0, 0, 0},
};

constexpr const char* kRemoving = " REMOVING ARMOR ";

// These steps carry no flags or levels because they are only shown and heard. The armour itself is
// set by fp_item_sequence once the whole table has run.
constexpr service_step kArmourSteps[] = {
    {500, nullptr, kRemoving, 0, 0, 0},
    {500, nullptr, kRemoving, 0, 0, 0},
    {1000, "item_throw.wav", nullptr, 0, 0, 0},
    {500, nullptr, " PERFORMING REPAIRS ", 0, 0, 0},
    {200, "shot_hitwall01.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall10.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall04.wav", nullptr, 0, 0, 0},
    {200, "shot_hitwall02.wav", nullptr, 0, 0, 0},
    {200, "shot_hitwall13.wav", nullptr, 0, 0, 0},
    {200, "hit_no_shield.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall09.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall11.wav", nullptr, 0, 0, 0},
    {300, "use_station.wav", nullptr, 0, 0, 0},
    {200, "shot_hitwall12.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall11.wav", nullptr, 0, 0, 0},
    {400, "shot_hitwall10.wav", nullptr, 0, 0, 0},
    {300, "shield_on.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall13.wav", nullptr, 0, 0, 0},
    {200, "grenade_pin.wav", nullptr, 0, 0, 0},
    {200, "shot_hitwall01.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall12.wav", nullptr, 0, 0, 0},
    {300, "grenade_pin.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall04.wav", nullptr, 0, 0, 0},
    {300, "shot_hitwall01.wav", nullptr, 0, 0, 0},
    {200, nullptr, " REPLACING ARMOR ", 0, 0, 0},
    {500, "wcharge_end.wav", nullptr, 0, 0, 0},
    {1000, "beep01.wav", " ARMOR MAINTENANCE COMPLETED ", 0, 0, 0},
    {1000, nullptr, "", 0, 0, 0},
};

template <size_t N>
constexpr int32_t total_ms(const service_step (&steps)[N]) {
    // Summing the table ties the end of a service to its rows, so adding or retiming a step needs
    // no other change. The armour steps come to 10600 ms.
    int32_t sum = 0;
    for (const service_step& s : steps) sum += s.ms;
    return sum;
}

bool is_player_person(const dynamic* d) { return d->craft_slot == kSlotOnFoot; }

void post(const char* text) { seam_crew_message_post(0, text, "beep01.wav", 500, 15, 4); }

// An item_sequence of 0 marks the person as idle, which is what lets fp_pick_up start the next
// service.
void end_service(dynamic& d, const char* text) {
    post(text);
    d.item_sequence = 0;
}

void play(const char* sound) { sound_play(sound, nullptr, nullptr, 0.0f, 1.0f, 0.0f); }

// Slots above 23 count without a look at the inventory; lower ones need at least one of their
// item.
bool slot_counts(const dynamic& d, int slot) {
    if (slot > 23) return true;
    return slot < static_cast<int>(gear_items.size()) && fp_item_count(&d, gear_items[slot].item_type) > 0;
}

// The first mode of the service's slots that lacks rounds: its slot and mode.
bool first_short_mode(const dynamic& d, int last_slot, int* slot_out, int* mode_out) {
    // Searches slots in ascending order and modes within each, so repeated calls work through the
    // gear one mode at a time. The outputs are written only when it returns true. A slot past the
    // end of gear_items lacks nothing, because fp_ammo_missing gives 0 for it.
    if (!d.item_mgr) return false;
    for (int slot = 0; slot <= last_slot; ++slot) {
        if (!slot_counts(d, slot)) continue;
        for (int mode = 0; mode < kGearModes; ++mode) {
            if (slot == 1 && mode == 1) continue;
            if (fp_ammo_missing(*d.item_mgr, slot, mode) > 0) {
                *slot_out = slot;
                *mode_out = mode;
                return true;
            }
        }
    }
    return false;
}

// Any shortfall counts, with no limits as in fp_needs_treatment. A person whose crew record cannot
// be had is judged by npc_health.
bool treatment_needed(const dynamic& d) {
    fp_crew_view crew;
    if (d.crew_index >= 0 && seam_fp_crew(&d, &crew))
        return (*crew.flags & (kInfected | kRadiated)) || *crew.health != 100 || *crew.stress != 0;
    return d.npc_health != 100;
}

// The step starting in (before, now], if any.
template <size_t N>
const service_step* step_due(const service_step (&steps)[N], int32_t before, int32_t now) {
    // The window includes before and excludes now, so a start on a frame boundary belongs to one
    // frame only: a step at 1500 is not due in 1484 to 1500 but is in 1500 to 1516. At most one
    // step is returned, the earliest in the window.
    int32_t start = 0;
    for (const service_step& s : steps) {
        if (start >= before && start < now) return &s;
        start += s.ms;
    }
    return nullptr;
}

// The caption and the surgery flag are globals for the one player, so other people's services must
// leave them alone. An empty caption becomes null, which shows nothing, and the surgery flag drops
// at the first step without kRaiseHealth.
void show_step(const dynamic& d, const service_step& s) {
    if (!is_player_person(&d)) return;
    if (s.caption) fp_service_caption = s.caption[0] ? s.caption : nullptr;
    if (s.sound) play(s.sound);
    fp_surgery_active = s.flags & kRaiseHealth;
}

// Applies a step's effect to whoever is being treated. Without a crew record only the health part
// works, on npc_health.
void treat(dynamic& d, const service_step& s) {
    fp_crew_view crew;
    const bool has_crew = d.crew_index >= 0 && seam_fp_crew(&d, &crew);
    if (has_crew && (s.flags & kDeradiate)) *crew.flags = static_cast<int16_t>(*crew.flags & ~kRadiated);
    if (has_crew && (s.flags & kInoculate)) *crew.flags = static_cast<int16_t>(*crew.flags & ~kInfected);
    if (s.flags & kRaiseHealth) {
        const int health = has_crew ? *crew.health : d.npc_health;
        // Steps below the present health do nothing. Someone at 62 passes the levels up to 60
        // unchanged and is first raised by the step for 65; integrity is restored only along with
        // such a raise.
        if (health < 100 && health < s.health) {
            if (has_crew) *crew.health = static_cast<int8_t>(s.health);
            else d.npc_health = static_cast<uint8_t>(s.health);
            fp_restore_integrity(&d);
        }
    }
    // Stress only ever falls here: at 45 the steps from 90 to 50 pass without effect and the one
    // for 40 is the first to lower it.
    if (has_crew && (s.flags & kLowerStress) && s.stress < *crew.stress) *crew.stress = static_cast<int8_t>(s.stress);
}

void rearm(dynamic& d) {
    // item_sequence serves as a stopwatch for the current mode here, not as a position in a step
    // table.
    if (d.item_sequence < kRearmStepMs) return;
    int slot, mode;
    if (!first_short_mode(d, 29, &slot, &mode)) return end_service(d, "SYS_MAX_AMMO_GIVEN");
    d.item_mgr->AddAmmo(slot, mode, fp_ammo_missing(*d.item_mgr, slot, mode));
    // The slot is a valid index, because first_short_mode found rounds missing and fp_ammo_missing
    // gives 0 outside gear_items. A mode is filled for anyone, but only the player's person hears
    // it.
    if (is_player_person(&d) && gear_items[slot].sounds[kSoundReload][0]) play(gear_items[slot].sounds[kSoundReload]);
    // Restarts the second for the next mode. It goes back to 1 and not 0, which would mean that
    // the service had ended. Should the mode still lack rounds, the count stays past a second and
    // the next call adds more.
    if (fp_ammo_missing(*d.item_mgr, slot, mode) == 0) d.item_sequence = 1;
}

}  // namespace

// Starts a service of the given kind, or does nothing while one is running. If the person lacks
// nothing, the service ends at once with a message.
void dynamic::fp_pick_up(int kind) {
    if (item_sequence != 0) return;
    service_kind = kind;
    // Set before the checks, because end_service puts it back to 0 when there is nothing to do.
    item_sequence = 1;
    int slot, mode;
    if (kind == kTreatment && !treatment_needed(*this)) end_service(*this, "SYS_HAVE_MAX_HEALTH");
    else if (kind == kRearming && !first_short_mode(*this, 28, &slot, &mode)) end_service(*this, "SYS_HAVE_MAX_AMMO");
    else if (kind == kArmour && hull == fp_max_armor()) end_service(*this, "SYS_HAVE_MAX_ARMOR");
}

// Advances the running service by dt milliseconds. It adds to item_sequence without testing it, so
// it must be called only while that is non-zero; otherwise an idle person would begin a service.
void dynamic::fp_item_sequence(int32_t dt) {
    // The old value is kept because step_due needs both ends of the frame's time span.
    const int32_t before = item_sequence;
    item_sequence += dt;
    if (service_kind == kRearming) {
        rearm(*this);
    } else if (service_kind == kArmour) {
        // The armour keeps its points while the service runs: a service cut
        // short must not leave the person without them.
        if (const service_step* s = step_due(kArmourSteps, before, item_sequence)) show_step(*this, *s);
        if (item_sequence >= total_ms(kArmourSteps)) {
            hull = fp_max_armor();
            end_service(*this, "SYS_MAX_ARMOR_GIVEN");
        }
    } else {
        if (const service_step* s = step_due(kTreatmentSteps, before, item_sequence)) {
            treat(*this, *s);
            show_step(*this, *s);
        }
        // Checked after the step is applied, so a step due in the final call still takes effect
        // before the count returns to 0.
        if (item_sequence >= total_ms(kTreatmentSteps)) end_service(*this, "SYS_MAX_HEALTH_GIVEN");
    }
    // Reached after every kind of service, even in the call that ends it. A timer already running
    // is left as it is.
    if (!debug_log && item_timer == 0) item_timer = 300000;
}

// Null entries are kept so that an index in the result matches the step's index. Any other kind,
// rearming included, gives an empty list, since its sounds come from the gear table.
std::vector<const char*> fp_service_sounds(int kind) {
    std::vector<const char*> sounds;
    if (kind == kArmour)
        for (const service_step& s : kArmourSteps) sounds.push_back(s.sound);
    else if (kind == kTreatment)
        for (const service_step& s : kTreatmentSteps) sounds.push_back(s.sound);
    return sounds;
}
