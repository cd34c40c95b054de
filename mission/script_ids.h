// How scripts name objects (`script_id`), the latch words that remember per
// global id what has happened, and the lookups from an id to an object.
#pragma once
#include <cstdint>

struct dynamic;
struct region;

// The script's place among the object's mission buffers, after the five strings.
inline constexpr int kScriptBuffer = 5;

// Ids with a meaning of their own.
inline constexpr int kIdSelf = 4096;
inline constexpr int kIdAny = 4097;
inline constexpr int kIdPlayerCraft = 4098;
inline constexpr int kIdHome = 4118;
inline constexpr int kIdFirstOrderTarget = 4119;
inline constexpr int kIdCurrentTarget = 4120;
inline constexpr int kIdDetected = 4121;
inline constexpr int kIdAnyDisabled = 4122;
inline constexpr int kIdAnySos = 4123;
inline constexpr int kLatchFirst = 2048;
inline constexpr int kLatchLast = 4095;

// Latch bits.
inline constexpr uint32_t kLatchPresent = 0x1;
inline constexpr uint32_t kLatchDestroyed = 0x2;
inline constexpr uint32_t kLatchSos = 0x4;
inline constexpr uint32_t kLatchDisabled = 0x8;
inline constexpr uint32_t kLatchDocked = 0x20;
inline constexpr uint32_t kLatchFlag1 = 0x40;  // "flag1" ... "flag9": 0x40 << (n - 1)
inline constexpr uint32_t kLatchCollected = 0x8000;
inline constexpr uint32_t kLatchWaterLanding = 0x10000;

// The object's label in script log lines ("" for none).
const char* script_label(const dynamic* d);
// The number scripts name the object by: its own id, else its group id.
int16_t script_wing_number(const dynamic* d);

bool script_id_matches(const dynamic* self, const dynamic* other, int id);
dynamic* script_find_object(dynamic* self, int id);
dynamic* script_find_live_object(dynamic* self, int id);
int32_t script_object_id(region* r, dynamic* object);
bool region_has_script_id(const region* r, int id);

// The detection context of a detection trigger's run.
struct detection_context {
    dynamic* detector = nullptr;
    int32_t header_offset = 0;
    dynamic* detected = nullptr;
};
extern detection_context script_detection;

// Latches of the global ids 2048-4095; other ids read 0 and ignore writes.
void script_flag_set(uint32_t bits, int id);
void script_flag_clear(uint32_t bits, int id);
uint32_t script_flag_test(uint32_t bits, int id);
// As above for an id or the object it names, when that has a global id.
void script_object_flag_set(uint32_t bits, dynamic* self, int id);
void script_object_flag_clear(uint32_t bits, dynamic* self, int id);
uint32_t script_object_flag_test(uint32_t bits, dynamic* self, int id);
// The latch words of the global ids in id order, as the world save keeps
// them; restoring replaces every word.
inline constexpr int kLatchCount = kLatchLast - kLatchFirst + 1;
void script_latches_save(uint32_t words[kLatchCount]);
void script_latches_restore(const uint32_t words[kLatchCount]);
void script_latches_clear();
