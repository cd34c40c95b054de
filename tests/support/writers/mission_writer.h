// Writers of mission data: a small assembler for script byte code, the
// mission file ("%s.MIS") with its sections and the text table ("%s.DAT").
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// Script byte code, appended record by record; blocks and triggers get their
// lengths when they are closed.
class ScriptAsm {
public:
    ScriptAsm& u8(uint8_t v);
    ScriptAsm& i16(int16_t v);
    ScriptAsm& i32(int32_t v);
    ScriptAsm& f32(float v);
    size_t here() const { return bytes_.size(); }
    void patch_i16(size_t at, int16_t v);

    // A phase block of the phase id; end_block makes the next record follow it.
    size_t block(int16_t phase);
    void end_block(size_t at);
    // A trigger header with its int16 keys; end_trigger sets its length.
    size_t trigger(uint8_t kind, std::initializer_list<int16_t> keys = {});
    void end_trigger(size_t at);
    // Condition 157 (skip when false) or 158 (skip when true).
    ScriptAsm& condition(uint8_t code, int16_t a, int16_t b, int16_t skip, bool skip_when_true = false);
    ScriptAsm& skip(int16_t count);
    ScriptAsm& signal(int16_t n, int32_t delay_minutes = 0);
    ScriptAsm& flag(int n, bool set, int16_t id);  // "flag1" ... "flag9"
    // A start record beside an anchor (sub-kind 8).
    ScriptAsm& start_beside(int16_t anchor, int32_t extra_thousands, int16_t facing, uint32_t delay_ms = 0);
    // Start records on a planet (9), in orbit (10), at a spawn point (11) and in formation (12).
    ScriptAsm& start_planet(int16_t region, int16_t mzone_text, float u, float v, int32_t feet, int16_t heading,
                            uint32_t delay_ms = 0);
    ScriptAsm& start_orbit(int16_t anchor, int32_t distance, int32_t speed, int16_t p1, int16_t p2,
                           uint32_t delay_ms = 0);
    ScriptAsm& start_spawn_point(uint32_t delay_ms = 0);
    ScriptAsm& start_formation(int16_t anchor, int32_t distance, int8_t clock, uint32_t delay_ms = 0);

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

struct MissionCraft {
    uint16_t own_id = 0;
    uint32_t class_record = 0;
    std::array<std::string, 5> strings;  // empty: no string
    int8_t shields_percent = 100;
    int8_t hull_percent = 100;
    std::array<uint8_t, 4> systems = {100, 100, 100, 100};
    uint8_t cloaked = 0;
    uint16_t class_index = 0;
    uint8_t race = 0;
    uint8_t caste = 0;
    std::vector<uint8_t> script;
};

// The 22 bytes of an AG record in the file.
struct MissionAg {
    uint32_t period = 10;
    uint32_t word = 0;
    uint16_t chance = 65535;
    int16_t race_code = 0;
    int16_t caste_code = 0;
    int16_t class_position = 0;
    std::array<uint8_t, 3> bytes = {};
    uint8_t intruder_mask = 0;
    uint16_t intruder_chance = 0;
};

struct MissionDebris {
    int16_t static_id = 0;
    int16_t region = 0;
    std::vector<std::array<uint16_t, 6>> records;  // a, b, c, d, e low, e high
};

struct MissionSignal {
    int16_t id = 0;
    std::vector<std::pair<uint32_t, uint32_t>> schedules;  // due minute, period
};

struct MissionPhase {
    uint32_t id = 0, region = 0, start_signal = 0, stage2_signal = 0, stage3_signal = 0, repeat_signal = 0;
    std::array<uint32_t, 3> duration = {};
    std::vector<uint16_t> texts;
};

struct MissionSpec {
    int region_slots = 4;  // craft section offsets in the header
    std::vector<std::pair<int16_t, std::vector<MissionAg>>> ag;
    std::vector<MissionDebris> debris;
    std::vector<MissionSignal> signals;
    std::vector<MissionPhase> phases;
    std::map<int, std::vector<MissionCraft>> craft;  // by region index
};

std::string mission_file_bytes(const MissionSpec& spec);
// Text table: texts[0] is never read by the game.
std::string mission_text_bytes(const std::vector<std::string>& texts);

}  // namespace test_support
