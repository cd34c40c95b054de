// The crew commit at a launch: the system engineers and the temporary
// persons aboard settled for the coming session; entered from the running
// game, the front end reopens on LOGISTIX.
#include "computers/crew_commit.h"

#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/hot_zones.h"
#include "player/crew_hands.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kFirstEngineer = 17;       // crew_index of engineer place 0
constexpr int kFirstExtraSlot = 37;      // crew slot of engineer place 20
constexpr int kEngineerPlaces = 30, kExtraPlaces = 10;

// Places 0-19 go through crew_member() with indexes 17-36, and places 20-29 straight to crew slots
// 37-46; place 25 is slot 42.
PERSON_CLASS* engineer_place(player_state& p, int place) {
    return place < 20 ? p.crew_member(kFirstEngineer + place) : p.crew[kFirstExtraSlot + place - 20];
}

}  // namespace

void system_record_set_status(system_record& record, int16_t status) { record.status = status; }
// The value is the record's service_kind; crew_commit_assignments() acts on 2.
int16_t system_record_priority(const system_record& record) { return record.service_kind; }

int crew_commit_assignments() {
    if (g_gfx) g_gfx->Clear(1);
    fe_clear_zones(1, true);
    player_state* p = g_player_state;
    if (!p) return 0;
    if (next_screen_id == 20) {
        const AssetClass* c = p->asset_class();
        // Without a class the count is 0, and just the ten extra places are sent off duty. With a
        // count of 8, places 0-7 join them.
        const int off_duty = c ? c->crew[2].count : 0;
        for (int i = 0; i < kEngineerPlaces; ++i) {
            PERSON_CLASS* person = engineer_place(*p, i);
            if (!person) continue;
            const bool extra = i >= 20;
            if (extra) {
                // The old person is ended before the place is recruited again; places 20-29 pass
                // 17-26 to recruit().
                person->kill();
                if (auto* engineer = dynamic_cast<SYSTEM_ENGINEER_CLASS*>(person)) engineer->recruit(static_cast<int16_t>(i - 3));
                if (p->compartments) person->enter(ptr_list_at(*p->compartments, person->duty_compartment(0)));
            }
            if (i < off_duty || extra) person->assign_duty(kDutyOffDuty);
        }
        for (int i = 197; i <= 236; ++i)
            if (PERSON_CLASS* person = p->crew_member(i); person && (person->flags() & kPersonActive)) person->kill();
        for (int i = 157; i <= 196; ++i)
            if (PERSON_CLASS* person = p->crew_member(i)) {
                person->kill();
                // The flag is read after kill(), so it reflects the state that call leaves.
                if (person->flags() & kPersonDead) person->init();
            }
        EnterFrontEnd(18);
        return 0;
    }
    for (int e = 0; e < kExtraPlaces; ++e) {
        PERSON_CLASS* person = p->crew[kFirstExtraSlot + e];
        if (!person) continue;
        // Read before kill(), so the number used below doesn't depend on what that call does to
        // the assignment.
        const int duty = person->get_duty();
        person->kill();
        if (duty < 0 || duty >= kComponentCount) continue;
        system_record* record = p->system_record(duty);
        if (!record || system_record_priority(*record) != 2) continue;
        p->set_extra_engineers(duty, -p->extra_engineers_on(duty));
        // Damage equal to the whole integrity. The status is tested afterwards, so a record still
        // suspended then is marked destroyed.
        record->damage(record->integrity);
        if (record->status == kSystemSuspended) system_record_set_status(*record, kSystemDestroyed);
    }
    return 0;
}
