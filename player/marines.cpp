/*
 * Builds marines of seven corps and fits each with its own kit. marine_make picks the class from
 * the corps order; recruit then runs the same steps for each corps, and the virtual give_corps_kit
 * supplies the kit table that differs. A marine's saved record is the common person record with
 * two bytes of its own in front.
 */
#include "player/marines.h"

#include "shell/byte_reader.h"

namespace {

constexpr person_places kMarinePlaces = {6, 10, {10, 57, 58, -1}};

constexpr kit_row kMarine1Kit[] = {{25, 2},  {26, 2},  {96, 2},  {293, 1}, {295, 1}, {296, 1}, {300, 1},
                                   {301, 1}, {305, 5}, {309, 5}, {317, 1}, {335, 6}, {341, 1}};
constexpr kit_row kMarine2Kit[] = {{25, 2},  {26, 2},  {96, 2},  {292, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {302, 8}, {303, 8}, {311, 8}, {320, 1}, {337, 2}, {338, 2}, {344, 1}};
constexpr kit_row kMarine3Kit[] = {{25, 2},  {26, 2},  {96, 2},  {293, 1}, {295, 1},
                                   {296, 1}, {300, 1}, {310, 8}, {314, 8}, {334, 1}};
constexpr kit_row kMarine4Kit[] = {{25, 2},  {26, 2},  {96, 2},  {291, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {310, 4}, {312, 8}, {315, 8}, {318, 1}, {327, 1}, {331, 1}, {335, 4}};
constexpr kit_row kMarine5Kit[] = {{25, 2},  {26, 2},  {96, 2},  {292, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {307, 8}, {311, 4}, {319, 1}, {325, 1}, {336, 2}, {337, 2}, {339, 4}};
constexpr kit_row kMarine6Kit[] = {{25, 4},  {26, 4},  {96, 16}, {292, 1}, {294, 1}, {295, 1},
                                   {300, 1}, {301, 1}, {302, 8}, {311, 8}, {313, 8}, {320, 1},
                                   {322, 1}, {328, 1}, {335, 4}, {336, 4}, {339, 8}};
constexpr kit_row kMarine7Kit[] = {{25, 16}, {26, 16}, {96, 4},  {292, 1}, {294, 1}, {295, 1},
                                   {300, 1}, {301, 1}, {302, 8}, {311, 8}, {313, 8}, {319, 1},
                                   {323, 1}, {328, 1}, {335, 4}, {337, 4}, {339, 8}};

}  // namespace

void MARINE_CLASS::recruit(int16_t index) {
    deploy_countdown = 0;
    setup(index, false);
    // The call is virtual, so the corps class decides the table, and a corps that differs only in
    // its kit needs no recruit of its own.
    give_corps_kit();
}

void MARINE_CLASS::save(ByteWriter& out) const {
    out.i8(deploy_countdown);
    out.u8(team_token);
    PERSON_CLASS::save(out);
}

void MARINE_CLASS::load(ByteReader& in) {
    // Reads in the order save writes: the signed countdown byte, the unsigned token byte, then the
    // common record. A swap on one side only would misread saved marines.
    deploy_countdown = in.i8();
    team_token = in.u8();
    PERSON_CLASS::load(in);
}

const person_places& MARINE_CLASS::places() const { return kMarinePlaces; }

void MARINE1_CLASS::give_corps_kit() { give_kit(*this, kMarine1Kit); }
void MARINE2_CLASS::give_corps_kit() { give_kit(*this, kMarine2Kit); }
void MARINE3_CLASS::give_corps_kit() { give_kit(*this, kMarine3Kit); }
void MARINE4_CLASS::give_corps_kit() { give_kit(*this, kMarine4Kit); }
void MARINE5_CLASS::give_corps_kit() { give_kit(*this, kMarine5Kit); }
void MARINE6_CLASS::give_corps_kit() { give_kit(*this, kMarine6Kit); }
void MARINE7_CLASS::give_corps_kit() { give_kit(*this, kMarine7Kit); }

void EMPTY_MARINE_CLASS::recruit(int16_t index) {
    // The placeholder goes through the first corps' recruit, and kill comes last, once setup has
    // run.
    MARINE1_CLASS::recruit(index);
    kill();
}

// Corps orders run from 1 to 7; 0, 8 or any other number gives null, which the caller has to check
// for. The caller owns the new marine, which has not been recruited yet.
MARINE_CLASS* marine_make(int corps_order) {
    switch (corps_order) {
    case 1: return new MARINE1_CLASS;
    case 2: return new MARINE2_CLASS;
    case 3: return new MARINE3_CLASS;
    case 4: return new MARINE4_CLASS;
    case 5: return new MARINE5_CLASS;
    case 6: return new MARINE6_CLASS;
    case 7: return new MARINE7_CLASS;
    default: return nullptr;
    }
}
