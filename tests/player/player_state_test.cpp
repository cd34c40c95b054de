// The player record: its save image, byte for byte, and the index maps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "player/player_state_image.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks the player record against its save image, the maps from component and crew numbers to
// places in the record, and the values of a new record. The image tests write a record to bytes,
// read a patterned image into one, or do both and compare, so reader and writer are held to the
// same offsets. Records are raw zeroed memory without a constructor run, which is why this deleter
// releases the memory alone and runs no destructor: tests fill pointer fields with addresses that
// must not be followed.
struct record_deleter {
    void operator()(player_state* ps) const { ::operator delete(ps); }
};
using record_ptr = std::unique_ptr<player_state, record_deleter>;

record_ptr zeroed_record() {
    auto* ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(ps), 0, sizeof *ps);
    return record_ptr(ps);
}

std::vector<uint8_t> image_of(const player_state& ps) {
    ByteWriter out;
    player_state_write_image(ps, out);
    return out.data();
}

// Low byte first. The cast restores the sign: the bytes fe ff give 0xfffe, which reads as -2.
int16_t i16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, because shifted as a plain int a value of 0x80 or
    // more would run into the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// A bit pattern different in every byte of the image.
std::vector<uint8_t> patterned_image() {
    std::vector<uint8_t> bytes(kPlayerStateImageBytes);
    // The i >> 8 term moves the pattern on by one every 256 bytes: byte 0 is 1 and byte 256 is 2.
    // Data misplaced by exactly 256 bytes is therefore noticed as well.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 1);
    return bytes;
}

}  // namespace

TEST(PlayerStateImage, FieldsSitAtTheirOffsets) {
    record_ptr ps = zeroed_record();
    std::strcpy(ps->name, "Vance");
    ps->game_minute = 18544140;
    ps->race = 7;
    // Wider than 32 bits on purpose, so that both halves of the stored number carry something:
    // 0x23456789 at 2083 and 1 at 2087.
    ps->credits = 0x123456789LL;
    ps->systems[0].component = 0x2a;
    ps->fc[0].number = 3;
    ps->sc[0].number = 4;
    ps->oc[15].site = 0x1234;
    ps->drones[15].site = -2;
    ps->ship_condition = 4;
    ps->caste_changed = 9;
    const std::vector<uint8_t> image = image_of(*ps);

    ASSERT_EQ(image.size(), 75636u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data())), "Vance");
    EXPECT_EQ(u32_at(image, 32), 18544140u);
    EXPECT_EQ(i16_at(image, 2061), 7);
    EXPECT_EQ(u32_at(image, 2083), 0x23456789u);  // low half first
    EXPECT_EQ(u32_at(image, 2087), 0x1u);
    // The component sits 16 bytes into a system record.
    EXPECT_EQ(i16_at(image, 19466 + 16), 0x2a);  // systems start at 19,466
    EXPECT_EQ(i16_at(image, 5546 + 4), 3);
    EXPECT_EQ(i16_at(image, 22846), 4);
    // Each of these records takes 1683 bytes and ends with its two-byte site, so the last one is
    // found at 15 * 1683 + 1681 from the start of the table.
    EXPECT_EQ(i16_at(image, 47822 + 15 * 1683 + 1681), 0x1234);
    EXPECT_EQ(i16_at(image, 75470 - 2), -2);  // drones end at 75,470
    EXPECT_EQ(i16_at(image, 75538), 4);
    // The last byte of the image, so nothing follows this field.
    EXPECT_EQ(image[75635], 9);
}

TEST(PlayerStateImage, ReadAndWrittenAgainKeepsEveryByteButThePointerHoles) {
    const std::vector<uint8_t> original = patterned_image();
    record_ptr ps = zeroed_record();
    ByteReader in(original.data(), original.size());
    ASSERT_TRUE(player_state_read_image(*ps, in));
    EXPECT_EQ(in.remaining(), 0u);

    const std::vector<uint8_t> again = image_of(*ps);
    ASSERT_EQ(again.size(), original.size());
    // The holes: crew table, market, the three lists, the cached asset class,
    // and two in every system record (compartment and factor).
    std::vector<bool> hole(original.size(), false);
    auto mark = [&](size_t at, size_t n) {
        for (size_t i = 0; i < n; ++i) hole[at + i] = true;
    };
    // Pointers take four bytes in the image: 988 bytes are 247 crew slots, ending at 5546 where
    // the fighter bays begin.
    mark(4558, 988);
    mark(75478, 4);
    mark(75566, 12);
    mark(75622, 4);
    // System records are 52 bytes long, with the two pointers at 20 and 26.
    auto systems = [&](size_t first, int count) {
        for (int i = 0; i < count; ++i) {
            mark(first + 52 * i + 20, 4);
            mark(first + 52 * i + 26, 4);
        }
    };
    // The tables join without gaps: 19466 + 65 * 52 = 22846, the start of the next one. A change
    // to a record's size moves everything after it.
    systems(19466, 65);
    for (int n = 0; n < 16; ++n) {
        // The systems follow a short header of 6 bytes here and of 2 bytes in the other two
        // tables. Sixteen of these records reach 5546 + 16 * 870 = 19466.
        systems(5546 + 870 * n + 6, 16);
        systems(22846 + 1561 * n + 2, 12);
        systems(47822 + 1683 * n + 2, 14);
    }
    for (size_t i = 0; i < original.size(); ++i) {
        if (hole[i]) {
            // A hole is written as zero, so no memory address gets into a save.
            EXPECT_EQ(again[i], 0) << "byte " << i;
        } else if (again[i] != original[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            // One shifted field would change nearly all bytes behind it, so the first difference
            // ends the comparison.
            break;
        }
    }
}

TEST(PlayerStateImage, ReadClearsStoredReferencesAndKeepsOwnedPointers) {
    record_ptr ps = zeroed_record();
    // Any non-null address will do as a marker; it is compared and not followed.
    auto* marker = reinterpret_cast<PERSON_CLASS*>(ps.get());
    ps->crew[5] = marker;
    ps->market = reinterpret_cast<market*>(ps.get());
    ps->systems[3].scale = &ps->power[2];
    ps->fc[2].systems[1].compartment = reinterpret_cast<LOCATION*>(ps.get());
    const std::vector<uint8_t> image = patterned_image();
    ByteReader in(image.data(), image.size());
    ASSERT_TRUE(player_state_read_image(*ps, in));
    // The crew table owns its objects, so reading must leave it alone; overwriting it would lose
    // them. The pointers below merely refer to something and are cleared, though the pattern holds
    // non-zero bytes in their place.
    EXPECT_EQ(ps->crew[5], marker);
    EXPECT_EQ(ps->market, nullptr);
    EXPECT_EQ(ps->asset_cache, nullptr);
    EXPECT_EQ(ps->systems[3].scale, nullptr);
    EXPECT_EQ(ps->fc[2].systems[1].compartment, nullptr);
}

TEST(PlayerStateImage, ShortImageIsRefusedAndTheRecordKept) {
    record_ptr ps = zeroed_record();
    ps->rank = 3;
    const std::vector<uint8_t> image = patterned_image();
    // One byte short is enough for a refusal. The size is checked before anything is taken, so
    // both the record and the reading position stay as they were.
    ByteReader in(image.data(), image.size() - 1);
    EXPECT_FALSE(player_state_read_image(*ps, in));
    EXPECT_EQ(ps->rank, 3);
    EXPECT_EQ(in.position(), 0u);
}

TEST(PlayerStateIndexes, ComponentsResolveToTheirSystemRecords) {
    record_ptr ps = zeroed_record();
    struct row {
        int component;
        system_record* expected;
    };
    // Components are numbered straight through: 65 of the ship itself (0 to 64), then 16 * 16 up
    // to 320, 16 * 12 up to 512 and 16 * 14 up to 736. Number 512 is 191 past 321, and 191 = 15 *
    // 12 + 11 gives record 15, system 11. The rows sit on both sides of each border.
    const row rows[] = {
        {0, &ps->systems[0]},           {64, &ps->systems[64]},        {65, &ps->fc[0].systems[0]},
        {320, &ps->fc[15].systems[15]}, {321, &ps->sc[0].systems[0]},  {512, &ps->sc[15].systems[11]},
        {513, &ps->oc[0].systems[0]},   {736, &ps->oc[15].systems[13]},
    };
    for (const row& r : rows) EXPECT_EQ(ps->system_record(r.component), r.expected) << r.component;
}

TEST(PlayerStateIndexes, CrewIndexesSkipTheTenExtraEngineerSlots) {
    record_ptr ps = zeroed_record();
    // Slot numbers stand in for the pointers, raised by one so that slot 0 is not mistaken for
    // null; slot_of takes the one off again.
    for (int slot = 0; slot < kCrewSlots; ++slot) ps->crew[slot] = reinterpret_cast<PERSON_CLASS*>(slot + 1);
    auto slot_of = [&](PERSON_CLASS* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)) - 1; };
    EXPECT_EQ(slot_of(ps->crew_member(36)), 36);
    // From index 37 on the slot is the index plus 10, which passes over slots 37 to 46.
    EXPECT_EQ(slot_of(ps->crew_member(37)), 47);
    EXPECT_EQ(slot_of(ps->crew_member(236)), 246);
    EXPECT_EQ(slot_of(ps->pilot_by_slot(0)), 9);
    EXPECT_EQ(slot_of(ps->pilot_by_slot(7)), 16);
    // Pilot slots 0 to 7 are crew 9 to 16, and 253 is a special number for the commander in slot
    // 0. Others, such as 8 and 254, give null.
    EXPECT_EQ(slot_of(ps->pilot_by_slot(253)), 0);
    EXPECT_EQ(ps->pilot_by_slot(8), nullptr);
    EXPECT_EQ(ps->pilot_by_slot(254), nullptr);
}

TEST(PlayerStateIndexes, GroupsStartWhereTheirFirstMemberIs) {
    // Both ends of most groups are listed, because an error would show at a border. The last group
    // runs on to 236 here, beyond the 196 where the count of prisoners stops.
    const std::pair<int, int> rows[] = {{0, 0},    {8, 0},    {9, 9},     {16, 9},    {17, 17},  {36, 17},
                                        {37, 37},  {57, 57},  {76, 57},   {77, 77},   {116, 77}, {117, 117},
                                        {156, 117}, {157, 157}, {200, 157}, {236, 157}};
    for (auto [index, start] : rows) EXPECT_EQ(crew_group_start(index), start) << index;
}

TEST(PlayerStateReset, NewRecordHoldsTheResetValues) {
    test_support::ScratchDir dir;  // the data tables are missing: their complaints land here
    record_ptr ps = zeroed_record();
    std::strcpy(ps->name, "old");
    std::strcpy(ps->Sethsdnavpoint, "old");
    // The address is no person, so reset may clear the pointer but must not delete through it.
    ps->crew[3] = reinterpret_cast<PERSON_CLASS*>(ps.get());
    ps->rank = 4;
    ps->kills_changed = 1;
    career_ready = 1;
    // The same record comes back, reset in place. The fields dirtied above show that old values
    // are removed, and career_ready, a global outside the record, is reset with them.
    EXPECT_EQ(player_state_reset(ps.get()), ps.get());
    EXPECT_EQ(career_ready, 0);
    EXPECT_STREQ(ps->name, "");
    EXPECT_STREQ(ps->Sethsdnavpoint, "");
    EXPECT_EQ(ps->crew[3], nullptr);
    EXPECT_EQ(ps->rank, 0);
    EXPECT_EQ(ps->pay, 75000u);
    EXPECT_EQ(ps->race, 1);
    EXPECT_EQ(ps->caste, 2);
    EXPECT_EQ(ps->career, 2);
    EXPECT_EQ(ps->vessel_kind, 1u);
    EXPECT_EQ(ps->ship_condition, 1);
    EXPECT_EQ(ps->kills_changed, 0);
}
