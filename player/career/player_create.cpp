// A new game: the current record gives way to a new career that keeps the
// identity chosen in the front end, and the player starts in the craft its
// asset class names.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player/career/new_career.h"
#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "player/save/save_commit.h"
#include "player/save/world_file.h"
#include "shell/session_loop.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kInstantAction = 2;
constexpr const char* kPlaceholderNames[2] = {"John Doe", "Jane Doe"};
constexpr int16_t kCommanderFighterRoom = 59;
constexpr int16_t kPilotQuarters = 9;
constexpr int16_t kFirstShuttleRoom = 75;
constexpr int16_t kFirstFighterDuty = 745;
constexpr int16_t kFirstShuttleDuty = 842;

// What the new record keeps of the old one.
struct identity {
    // Each width has to equal that of the record's field of the same name, because copy_text takes
    // one N for both sides; a mismatch does not compile.
    char ScenarioFile[12], AssetModel[32], AssetClass[18], DockLocation[12], StartRegion[16], SelfModel[32];
    char face_texture[32], AssetName[28], name[28];
    int16_t career, rank, sex, mode, profile_slot;
    uint32_t instant_action;
    int16_t screen;
    uint8_t ready;
};

// Copies the whole array, not up to a NUL, so a text that fills its field without a terminator
// survives unchanged.
template <size_t N>
void copy_text(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
}

bool kind_is(const AssetClass* asset, const char* kind) { return asset && strcasecmp(asset->kind, kind) == 0; }

void delete_save_file(const char* name) { platform::file_delete(save_file_path(name)); }

}  // namespace

// The duty is assigned even when the compartment is missing; the person then stays where they
// were. The crew slot must already hold an object.
void crew_move_to(player_state& ps, int crew_index, int16_t compartment, int16_t duty) {
    PERSON_CLASS* p = ps.crew_member(crew_index);
    if (LOCATION* l = compartment_by_id(ps, compartment)) {
        // A person not placed yet has no location to leave. Leaving comes before enter, which
        // gives the person the new location, so the old one is still at hand here.
        if (p->get_location()) p->get_location()->remove_occupant(p);
        p->enter(l);
    }
    p->assign_duty(duty);
}

// The identity has to be copied out first, since player_state_delete ends the old record before
// the new one exists.
void player_create() {
    // Zeroed, so without an old record the new career starts with empty texts, mode 0 and profile
    // slot 0.
    identity kept{};
    if (player_state* old = g_player_state) {
        copy_text(kept.ScenarioFile, old->ScenarioFile);
        copy_text(kept.AssetModel, old->AssetModel);
        copy_text(kept.AssetClass, old->AssetClass);
        copy_text(kept.DockLocation, old->DockLocation);
        copy_text(kept.StartRegion, old->StartRegion);
        copy_text(kept.SelfModel, old->SelfModel);
        copy_text(kept.face_texture, old->face_texture);
        copy_text(kept.AssetName, old->AssetName);
        copy_text(kept.name, old->name);
        kept.career = old->career;
        kept.rank = old->rank;
        kept.sex = old->sex;
        kept.mode = old->mode;
        kept.profile_slot = old->profile_slot;
        kept.instant_action = old->instant_action;
    }
    // These two are globals outside the record; they are put back after career_setup, so nothing
    // in between can change what the front end had set.
    kept.screen = screen_id;
    kept.ready = career_ready;
    if (kept.mode == kInstantAction) {
        delete_save_file("player.log");
        delete_save_file(kWorldSaveFile);
    }

    player_state_delete();
    g_player_state = player_state_create();
    player_state& ps = *g_player_state;
    // The craft is in place before career_setup runs. The texts, career, rank and sex below are
    // written after it and so win over whatever it set.
    copy_text(ps.AssetModel, kept.AssetModel);
    copy_text(ps.AssetClass, kept.AssetClass);
    ps.asset_changed = 1;
    if (kept.mode == kInstantAction) {
        career_setup(ps, kInstantActionSlot);
        ps.mode = kInstantAction;
    } else {
        ps.instant_action = kept.instant_action;
        career_setup(ps, kept.profile_slot);
        ps.mode = kept.mode;
    }
    copy_text(ps.ScenarioFile, kept.ScenarioFile);
    copy_text(ps.DockLocation, kept.DockLocation);
    copy_text(ps.StartRegion, kept.StartRegion);
    copy_text(ps.SelfModel, kept.SelfModel);
    copy_text(ps.face_texture, kept.face_texture);
    ps.career = kept.career;
    ps.career_changed = 1;
    ps.rank = kept.rank;
    ps.rank_changed = 1;
    ps.sex = kept.sex;
    screen_id = kept.screen;
    career_ready = kept.ready;
    // The scenario's name can raise the flag in any mode and over a kept 0: "IA05" and "ia05" both
    // do.
    if (strncasecmp(ps.ScenarioFile, "ia", 2) == 0) ps.instant_action = 1;
    if (ps.mode == kInstantAction) {
        ps.AssetName[0] = '\0';
        std::snprintf(ps.name, sizeof ps.name, "%s", kPlaceholderNames[ps.sex ? 1 : 0]);
    } else {
        copy_text(ps.name, kept.name);
        copy_text(ps.AssetName, kept.AssetName);
    }

    // The vessel kind starts at 4 and stays there only for the class "none". Carriers, cruisers
    // and transports get 0, fighters and close air 1, shuttles 2, and anything else 3, including a
    // class text that asset_class finds no entry for.
    ps.vessel_index = 0;
    ps.vessel_kind = 4;
    ps.capital_ship = 0;
    const AssetClass* asset = ps.asset_class();
    if (kind_is(asset, "CARRIER") || kind_is(asset, "CRUISER") || kind_is(asset, "TRANSPORT")) {
        ps.capital_ship = 1;
        ps.vessel_kind = 0;
    } else if (kind_is(asset, "FIGHTER") || kind_is(asset, "CLOSE AIR")) {
        ps.vessel_kind = 1;
        // The commander goes into compartment 59, the first fighter's own, while crew 9 and 10
        // wait in personnel quarters. The launch comes last, when the commander is already aboard.
        crew_move_to(ps, 0, kCommanderFighterRoom, kFirstFighterDuty);
        crew_move_to(ps, 9, kPilotQuarters, kDutyOffDuty);
        crew_move_to(ps, 10, kPilotQuarters, kDutyOffDuty);
        seam_launch_fc(0);
    } else if (strcasecmp(ps.AssetClass, "none") != 0) {
        // 3 is the general case, narrowed to 2 for a shuttle, which alone of these is manned and
        // launched here.
        ps.vessel_kind = 3;
        if (kind_is(asset, "SHUTTLE")) {
            ps.vessel_kind = 2;
            crew_move_to(ps, 0, kFirstShuttleRoom, kFirstShuttleDuty);
            seam_launch_sc(0);
        }
    }
}
