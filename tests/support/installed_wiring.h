// The programs' wiring for one test: install_subsystems on construction; on
// destruction the shell, audio and multiplayer hooks it replaced come back
// and every other seam table returns to its "not built" defaults.
#pragma once
#include "ai/seams.h"
#include "audio/seams.h"
#include "builds/install_subsystems.h"
#include "enginemp/seams.h"
#include "frontend/seams.h"
#include "mission/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/surfaces/surfaces_seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/seams.h"
#include "player/texts/texts_seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/behaviours/gunnery/gunnery_seams.h"
#include "world/behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

namespace test_support {

class installed_wiring {
public:
    installed_wiring() { install_subsystems(); }
    ~installed_wiring() {
        shell_seams = shell_;
        audio_seams = audio_;
        mp_seams = mp_;
        seams_reset();
        player_seams_reset();
        combat_seams_reset();
        motion_seams_reset();
        surfaces_seams_reset();
        controls_seams_reset();
        texts_seams_reset();
        transit_seams_reset();
        transit_moves_seams_reset();
        travel_seams_reset();
        gunnery_seams_reset();
        ai_seams_reset();
        mission_seams_reset();
        frontend_seams_reset();
        run_mode_reset();
    }
    installed_wiring(const installed_wiring&) = delete;
    installed_wiring& operator=(const installed_wiring&) = delete;

private:
    shell_seams_t shell_ = shell_seams;
    audio_seams_t audio_ = audio_seams;
    mp_seams_t mp_ = mp_seams;
};

}  // namespace test_support
