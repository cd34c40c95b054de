// Chat as the programs install it: the server's announcements reach the
// players as chat lines on a real session.
#include <gtest/gtest.h>

#include <optional>

#include "enginemp/messages/mp_chat_messages.h"
#include "motion/seams.h"
#include "shell/seams.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

// Runs a server with the chat functions installed as the programs install them, and checks that a
// logon sends the announcement and then the welcome text as chat lines. The wiring goes in once
// the server fixture is up and comes out before that fixture is torn down.
class InstalledChat : public mp_test::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        wiring_.emplace();
    }
    void TearDown() override {
        wiring_.reset();
        ServerFixture::TearDown();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(InstalledChat, ALogonIsAnnouncedToThePlayersAsAChatLine) {
    mp_server_settings.welcome_text = "Welcome aboard";
    mp_test::RawClient& a = add_client();
    ASSERT_TRUE(run_until([&] { return a.last_logon() != nullptr; }));
    // The client answers as player 1 with the pilot and ship names that the announcement quotes,
    // which sets off both lines.
    a.send(mpm_logon_ok(1, 2, "Ana", "Skiff", "", 0, 0, 0, 0, 0));
    ASSERT_TRUE(run_until([&] { return a.count_of(kMpmChat) == 2; }));
    std::vector<std::string> texts;
    for (const auto& [ch, b] : a.inbox)
        if (b.size() == sizeof(mpm_chat_wire) && b[0] == kMpmChat)
            texts.push_back(mpm_send_chat(b.data(), static_cast<int>(b.size())).w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ana (Skiff) connected as player no 1", "Welcome aboard"}));
}

}  // namespace
