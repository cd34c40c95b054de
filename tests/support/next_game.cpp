/*
 * Sets three kinds of process-wide state back in turn, so it belongs between two games, never
 * during one.
 */
#include "tests/support/next_game.h"

#include "engine/gfx/model_preloader.h"
#include "shell/game_clocks.h"
#include "shell/startup.h"

namespace test_support {

void forget_the_ended_game() {
    game_shutdown_reset_for_tests();
    gfx_model_preloader().reset();
    game_clocks_reset();
}

}  // namespace test_support
