// The shell's seams, run mode and clocks for one test: emptied when the
// fixture is made, put back when it goes.
#pragma once
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"

struct shell_state_guard {
    shell_seams_t saved = shell_seams;
    shell_state_guard() { reset(); }
    ~shell_state_guard() {
        shell_seams = saved;
        run_mode_reset();
        game_clocks_reset();
    }
    static void reset() {
        shell_seams = shell_seams_t{};
        run_mode_reset();
        game_clocks_reset();
    }
};
