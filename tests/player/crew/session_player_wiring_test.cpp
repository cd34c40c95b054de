// The session loop's questions to the player object as the programs install
// them: a dead commander ends the flight, and a tug that has arrived for the
// carrier announces itself once.
#include <optional>
#include <string>
#include <vector>

#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "tests/player/texts/crew_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

class SessionPlayerWiring : public CrewFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        CrewFixture::SetUp();
        shell_seams.profile_save = nullptr;  // no profile files here
        player_ships[kSlotCarrier].flight_state = 1;
    }
    void TearDown() override {
        player_ships[kSlotCarrier].flight_state = 0;
        game_minute_count = 0;
        CrewFixture::TearDown();
        wiring_.reset();
    }
    static std::vector<std::string> general_texts() {
        std::vector<std::string> texts;
        for (const crew_message& m : message_queues[0]) texts.push_back(m.text);
        return texts;
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(SessionPlayerWiring, ADeadCommanderEndsTheFlight) {
    end_of_flight_checks();
    EXPECT_EQ(screen_id, kScreenInFlight) << "the commander lives";

    ps->crew_member(0)->kill();
    end_of_flight_checks();
    EXPECT_EQ(screen_id, kScreenDebriefing);
    EXPECT_STREQ(debrief_reason, "K") << "the carrier still flies";
    EXPECT_EQ(ps->status, 2);
}

TEST_F(SessionPlayerWiring, AnArrivedTugAnnouncesItselfOnce) {
    game_minute_count = 500;
    ps->tow_state = 1;
    ps->tow_due_minute = 500;
    shell_seams.tow_arrival_messages();
    EXPECT_TRUE(general_texts().empty()) << "not due before its minute has passed";
    EXPECT_EQ(ps->tow_state, 1);

    game_minute_count = 501;
    shell_seams.tow_arrival_messages();
    shell_seams.tow_arrival_messages();
    EXPECT_EQ(general_texts(), (std::vector<std::string>{"MAINLOOP_TOW_ARRIVE1", "MAINLOOP_TOW_ARRIVE2"}));
    EXPECT_EQ(ps->tow_state, 0);

    crew_messages_clear();
    ps->tow_state = 2;  // none was available: the state ends without a word
    shell_seams.tow_arrival_messages();
    EXPECT_TRUE(general_texts().empty());
    EXPECT_EQ(ps->tow_state, 0);

    ps->tow_state = 1;
    player_craft = &player_ships[1];  // only the carrier hears of its tug
    shell_seams.tow_arrival_messages();
    EXPECT_EQ(ps->tow_state, 1);
}

}  // namespace
