// libFuzzer target for the gear mask a peer's object message carries: each
// input gives the two mask words and the (count, item) pairs of a person
// class's gear list; the person is made from the mask as the network handler
// makes it. Nothing may crash, and the person may carry nothing its class
// does not list (with the ammunition and grenades of the sets it lists).
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/gear_mask_fuzz -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/item_mgr.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

uint32_t word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// A person class whose tag 28 lists the pairs; each item class names its item by tag 29.
struct fuzz_class {
    std::deque<class_info> infos;
    std::deque<class_variable_node> nodes;
    std::deque<class_variable> variables;
    std::deque<std::vector<class_variable*>> lists;

    class_variable* variable(int16_t kind) {
        class_variable& v = variables.emplace_back();
        v.kind = kind;
        return &v;
    }
    class_info* build(const uint8_t* pairs, size_t n) {
        std::vector<class_variable*> entries;
        for (size_t i = 0; i + 4 <= n && entries.size() < 64; i += 4) {
            class_info& item_class = infos.emplace_back();
            class_variable_node& tag = nodes.emplace_back();
            tag.tag = 29;
            tag.value = variable(kVarInt16);
            tag.value->value.i16 = static_cast<int16_t>(pairs[i + 2] | pairs[i + 3] << 8);
            item_class.variables = &tag;
            class_variable* count = variable(kVarInt16);
            count->value.i16 = static_cast<int16_t>(pairs[i] | pairs[i + 1] << 8);
            class_variable* ref = variable(kVarClassRef);
            ref->value.ref = &item_class;
            lists.push_back({count, ref});
            class_variable* pair = variable(kVarStruct);
            pair->count = 2;
            pair->value.elements = lists.back().data();
            entries.push_back(pair);
        }
        lists.push_back(entries);
        class_variable* list = variable(kVarList);
        list->count = static_cast<int16_t>(entries.size());
        list->value.elements = lists.back().data();
        class_variable_node& tag = nodes.emplace_back();
        tag.tag = 28;
        tag.value = list;
        class_info& person = infos.emplace_back();
        person.variables = &tag;
        return &person;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    fuzz_class classes;
    dynamic_class record;
    record.category = 5;
    region space;
    dynamic d;
    d.class_record = &record;
    d.class_node = classes.build(data + 8, size - 8);
    d.region = &space;
    uint32_t low = word(data), high = word(data + 4);
    d.fp_attach_gear(true, low, high);
    // What the class allows, as the mask is cut.
    fp_mask_for_class(d.class_node, &low, &high);
    for (int item = kFirstGearItem; item <= kLastGearItem; ++item) {
        const bool allowed = item < kFirstMaskHighItem ? (low >> (item - kFirstGearItem)) & 1u
                                                       : (high >> (item - kFirstMaskHighItem)) & 1u;
        if (!allowed && d.cargo_table[item] != 0) std::abort();
    }
    delete d.item_mgr;
    d.item_mgr = nullptr;
    delete[] d.cargo_table;
    d.cargo_table = nullptr;
    return 0;
}
