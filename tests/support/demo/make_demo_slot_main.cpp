// make_demo_slot DIR SCENE: writes profile 0's saved slot into the demo tree
// in DIR, so that RESUME on the start screen goes straight to a scene (the
// README's screenshots are made from these):
//   carrier    the demo carrier's fighter in Earth's region, the demo battle
//   planet     the same career on Terra's landing zone at local noon
//   computers  a commander made as talvor's NEW GAME makes one, on the
//              carrier's bridge, shown COMMLINK at its first game tick
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "tests/support/demo/demo_commander_slot.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_saved_slot.h"

namespace {

// Terra's landing zone runs 62 of the day's 1000 units ahead of the planet's clock.
constexpr uint32_t kLandingNoon = 500 - 62;

void on_planet(player_state& p) {
    std::strcpy(p.StartRegion, test_support::kDemoPlanetRegion);
    std::strcpy(p.PrimaryLaunchZone, "LANDING");
    p.game_minute = p.game_minute - p.game_minute % test_support::kDemoPlanetDay + kLandingNoon;
}

// The commander's first game tick in flight shows COMMLINK (status 1).
void on_the_bridge(player_state& p) { p.status = 1; }

// The slot's name in any case, as the save code's path makes it.
bool slot_written() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("save", ec)) {
        std::string name = e.path().filename().string();
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name == "player0.sgd") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc == 3 ? argv[2] : "";
    if (scene != "carrier" && scene != "planet" && scene != "computers") {
        std::fprintf(stderr, "usage: make_demo_slot DIR carrier|planet|computers\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "make_demo_slot: %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    if (scene == "carrier") test_support::write_demo_saved_slot();
    if (scene == "planet") test_support::write_demo_saved_slot(on_planet);
    if (scene == "computers") test_support::write_demo_commander_slot(on_the_bridge);
    if (!slot_written()) {
        std::fprintf(stderr, "make_demo_slot: no slot written in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
