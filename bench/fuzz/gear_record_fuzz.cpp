// libFuzzer target for a person's gear record in the world save: each input
// is read over a gear with a full table and stocked inventory, then the gear
// runs as a person's would (animation, attachments, draw and fire, ammunition
// both ways) and is written back. Nothing may crash or reach outside the
// gear's arrays, whatever the record says.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/gear_record_fuzz /tmp/gear_seeds -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ai/on_foot/item_mgr.h"
#include "engine/model/model.h"
#include "shell/byte_reader.h"
#include "world/tables/fp_weapons_table.h"

namespace {

int16_t inventory[kInventoryItems];
kvModel* body = nullptr;

void fill_table() {
    gear_items.assign(kGearSlots, gear_item{});
    for (int s = 0; s < kGearSlots; ++s) {
        gear_item& row = gear_items[static_cast<size_t>(s)];
        std::strcpy(row.model, "0");
        row.item_type = 300 + s;
        std::strcpy(row.suffix_a, "Rifle");
        std::strcpy(row.suffix_b, "0");
        row.mode_count = s % 5;
        for (int m = 0; m < kGearModes; ++m) {
            row.modes[m].ammo_type = m == 3 ? -1 : 400 + m;
            row.modes[m].value_a = m == 1 ? 0 : 30;
            row.modes[m].value_b = 0.1f;
            row.modes[m].value_c = 0.5f;
            row.modes[m].capacity = 300;
        }
        for (auto& sound : row.sounds) std::strcpy(sound, "0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!body) {
        fill_table();
        body = new kvModel();
    }
    for (int i = 0; i < kInventoryItems; ++i) inventory[i] = static_cast<int16_t>(i % 3);
    kvItemMgr gear;
    gear.LoadGear(inventory, false, size % 3, nullptr);
    gear.SetAnimController(body);
    ByteReader in(data, size);
    gear.LoadState(in);
    for (int frame = 0; frame < 8; ++frame) {
        gear.UpdateWeaponInHand(0.3f);
        gear.Fire(-1, nullptr, nullptr);
        gear.Trigger(false);
        gear.NextMode();
    }
    gear.Equip(static_cast<int>(size % kGearSlots));
    gear.UpdateWeaponInHand(1.5f);
    gear.SyncAmmo(false, true);
    gear.SyncAmmo(true, true);
    for (int s = 0; s < kGearSlots; ++s)
        for (int m = 0; m < kGearModes; ++m) (void)gear.GetRounds(s, m);
    gear.StartDeath();
    ByteWriter out;
    gear.SaveState(out);
    return 0;
}
