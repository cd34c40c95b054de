// Writes a seed corpus for mission_fuzz's interpreter: scripts whose start
// records take every sub-kind and whose signal triggers run the script
// actions (orders, cargo, switches, damage, world state, player actions).
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/mission_seeds /tmp/mission_corpus
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/writers/mission_writer.h"

namespace {

using test_support::ScriptAsm;

constexpr char kInterpreter = 5;  // the fuzz target's first byte: run the interpreter

// A script with the start record, an order list and one signal trigger per body.
std::string script(const std::function<void(ScriptAsm&)>& start, const std::function<void(ScriptAsm&)>& body) {
    ScriptAsm s;
    start(s);
    s.u8(14).i16(2200).u8(18).i16(3).u8(10).i16(1).i32(500).i32(20).i16(1).i16(2).u8(6);
    const size_t block = s.block(0);
    for (int16_t n = 0; n < 2; ++n) {
        const size_t t = s.trigger(21, {n});
        body(s);
        s.end_trigger(t);
    }
    s.end_block(block);
    const auto& b = s.bytes();
    return std::string(1, kInterpreter) + std::string(b.begin(), b.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto seed = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    const std::function<void(ScriptAsm&)> starts[] = {
        [](ScriptAsm& s) { s.start_beside(1, 2, 0); },
        [](ScriptAsm& s) { s.start_planet(1, 1, 10.0f, 20.0f, 100, 0x4000); },
        [](ScriptAsm& s) { s.start_orbit(1, 3000, 100, 1, 2); },
        [](ScriptAsm& s) { s.start_spawn_point(5000); },
        [](ScriptAsm& s) { s.start_formation(2100, 2000, 3); },
    };
    const std::function<void(ScriptAsm&)> bodies[] = {
        [](ScriptAsm& s) {  // orders
            s.u8(12).i16(2200).u8(1).u8(14).i16(2200).u8(15).i16(4096).i16(2200).u8(1);
            s.u8(16).i16(4096).i16(0).i16(1).f32(1.0f).f32(2.0f).i32(30).i16(5).u8(1);
            s.u8(17).i16(2200).i32(3).u8(18).i16(3).u8(78).i16(3).u8(2).u8(73).i16(2200).u8(170).i16(1).u8(17);
            s.u8(64).i16(4096).i32(0).i16(2).i16(0).i16(1).u8(130).i16(2200);
            s.u8(126).i16(4096).u8(0).i16(2200).i16(0).f32(0).f32(0).i32(0).i16(0);
            s.u8(63).i16(-1).i16(-1).i16(2).u8(78).i16(3).i16(1).i16(0).i16(0);
        },
        [](ScriptAsm& s) {  // cargo and switches
            s.u8(47).i16(4096).i16(2).i16(5).i16(7).i16(3).i16(461);
            s.u8(48).i16(4096).i16(1).i16(9).i16(7);
            s.u8(49).i16(4096).i16(2200).i16(1).i16(2).i16(461);
            s.u8(50).i16(2200).i16(4096).u8(51).i16(2200);
            for (uint8_t op : {84, 85, 86, 87, 88, 89, 65, 66, 131}) s.u8(op).u8(1).i16(4096);
        },
        [](ScriptAsm& s) {  // object and world state
            s.u8(124).i16(4096).u8(50).u8(50).u8(1).u8(2).u8(3).u8(4).u8(50);
            s.u8(54).i16(3).i16(14).u8(9).u8(0).u8(56).u8(0).i16(-1).u8(143).i16(4096).i16(2).i16(3);
            s.u8(61).i16(2200).i32(1000).u8(0).u8(55).i16(2200).u8(105).i16(2200).u8(112).i32(5);
            s.u8(138).u8(9).u8(139).i16(630).u8(140).i16(1).u8(3).i32(500).u8(1).i16(9).u8(144).i16(1);
        },
        [](ScriptAsm& s) {  // player and campaign
            s.u8(58).u8(0).i16(1).i16(2).u8(70).u8(1).u8(111).u8(2).u8(1).u8(134).u8(22);
            s.u8(137).i16(1).i16(3).i16(100).u8(123).u8(3).u8(1).u8(20);
            s.u8(118).i16(5).i16(1).u8(90).u8(1).i16(4096).u8(117).i16(7).u8(91).u8(1).i16(4096);
        },
    };
    int n = 0;
    for (const auto& start : starts)
        for (const auto& body : bodies) seed("actions_" + std::to_string(n++), script(start, body));
    return 0;
}
