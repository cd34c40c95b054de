// The loss sequence as the programs run it: the demo's pilot destroys the
// fighter with Ctrl+Alt+E and Y on real key events, and the session loop,
// the key commands and the transit step play the camera about the wreck
// before the debriefing takes over. A busy machine hangs a frame now and
// then (the explosion's first draw is a heavy one); the sequence still lasts
// its eight seconds of flight, so the player sees the wreck and no hit's
// flash stays on the page that follows.
#include <gtest/gtest.h>

#include <functional>

#include "motion/transit/transit_state.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/player_ship.h"

namespace {

constexpr int kFrameMs = 50;
constexpr int kConfirmEjectQuestion = 8;  // the self-destruct's yes/no

struct loss_run {
    int lost_at = -1;       // the frame the loss sequence started in
    int debriefed_at = -1;  // the frame that left the flight for the debriefing
    int frames = 0;
    int hang_ms = 0;
    std::function<void(int)> hang;  // the next frame comes this much later
};
loss_run run;
void (*installed_upkeep)(int) = nullptr;

// Ctrl+Alt+E from key step `from`, then Y once the crew's question shows.
void self_destruct_keys(int call, int from) {
    static int y_down_at = -1;
    const int t = call - from;
    if (t == 0) {
        y_down_at = -1;
        test_support::push_key_event(SDL_SCANCODE_LCTRL, true);
        test_support::push_key_event(SDL_SCANCODE_LALT, true, KMOD_LCTRL);
    } else if (t == 1) {
        test_support::push_key_event(SDL_SCANCODE_E, true, KMOD_LCTRL | KMOD_LALT);
        test_support::push_key_event(SDL_SCANCODE_E, false, KMOD_LCTRL | KMOD_LALT);
    } else if (t == 2) {
        test_support::push_key_event(SDL_SCANCODE_LALT, false, KMOD_LCTRL);
        test_support::push_key_event(SDL_SCANCODE_LCTRL, false);
    } else if (t > 2 && y_down_at < 0 && pending_question == kConfirmEjectQuestion) {
        test_support::push_key_event(SDL_SCANCODE_Y, true);
        y_down_at = call;
    } else if (y_down_at >= 0 && call == y_down_at + 1) {
        test_support::push_key_event(SDL_SCANCODE_Y, false);
    }
}

// Flies the demo career, destroys the fighter and hangs the frame after the
// one the loss started in by `hang_ms`.
loss_run lose_the_fighter(int hang_ms) {
    run = {};
    run.hang_ms = hang_ms;
    test_support::demo_session session;
    test_support::demo_session::options o = test_support::demo_session::small_keyed("loss", kFrameMs);
    o.before_flight = [](player_state&) {
        // Every flight frame ends in the upkeep, also those whose controls
        // the sequence holds (no key step runs in them).
        installed_upkeep = shell_seams.frame_upkeep;
        shell_seams.frame_upkeep = [](int ms) {
            ++run.frames;
            if (run.lost_at < 0 && transit_mode == kTransitCraftLost) {
                run.lost_at = run.frames;
                run.hang(run.hang_ms);
            }
            if (installed_upkeep) installed_upkeep(ms);
        };
        // The debriefing's page is the front end's: the flight's frames are
        // what this test follows, so the session ends where the page opens.
        shell_seams.front_end_dispatch = [] {
            if (screen_id == kScreenDebriefing && run.debriefed_at < 0) run.debriefed_at = run.frames;
            return 1;
        };
    };
    run.hang = [&session](int ms) { session.clock.advance(ms); };
    if (!session.open(o)) return run;
    session.fly([](int call) {
        if (run.lost_at < 0) self_destruct_keys(call, 20);
        return run.frames < 2000 && (run.lost_at >= 0 || call < 200);
    });
    run.hang = nullptr;
    return run;
}

TEST(LossSequenceWiring, TheCameraAboutTheWreckPlaysItsEightSecondsThoughAFrameHangs) {
    for (const int hang_ms : {0, 9000}) {
        SCOPED_TRACE(hang_ms);
        const loss_run r = lose_the_fighter(hang_ms);
        ASSERT_GE(r.lost_at, 0) << "Ctrl+Alt+E and Y started no loss sequence";
        ASSERT_GE(r.debriefed_at, 0) << "no debriefing after the loss";
        // Eight seconds of 50 ms frames; the hung frame counts as no more
        // than the longest world step.
        const int frames = r.debriefed_at - r.lost_at;
        EXPECT_GE(frames, (8000 - (hang_ms ? 500 : 0)) / kFrameMs - 2);
        EXPECT_LE(frames, 8000 / kFrameMs + 3);
    }
}

}  // namespace
