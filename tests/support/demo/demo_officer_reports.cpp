/*
 * Builds the demo's "soundfx.ini", a table in which a message is found by the position of its
 * line. officer_rows collects the spoken texts in a map from row number to text, partly from a
 * written list and partly by counting through runs of rows. write_demo_officer_reports then walks
 * the numbers from 0 upwards, gives each row a voice file name made from its number, and leaves
 * the text empty where the map has none. A text under the wrong number therefore becomes a
 * different message.
 */
#include "tests/support/demo/demo_officer_reports.h"

#include <cstdio>
#include <map>
#include <string>

#include "tests/support/writers/table_writers.h"

namespace test_support {
namespace {

// One more than the last row in use, 482, because rows count from 0. A text added under 483 or
// above would not be written until this number is raised.
constexpr int kRows = 483;

// The message rows the officers speak. A row's place in the file is its
// number, so every row up to the last is written, the unused ones empty.
// The chief engineer's system reports put a system's name (356-405) into
// a condition's "%s" (439-442).
std::map<int, std::string> officer_rows() {
    // The map lets the rows be listed with gaps. Each number should stand here once: for a
    // repeated key in such a list the map keeps a single entry. Rows 439 to 442 must keep their
    // "%s", the place of the system's name: with row 357 in row 439 the report reads "bridge
    // damaged".
    std::map<int, std::string> rows = {
        {163, "flight officer going off duty"}, {164, "flight officer on station"},
        {178, "navitron has lost its power"}, {180, "jump destination set"},
        {182, "navigations officer going off duty"}, {183, "navigations officer on station"},
        {196, "a fighter is out of contact"}, {197, "a shuttle is out of contact"},
        {198, "an ATV is out of contact"}, {199, "comms officer going off duty"},
        {200, "comms officer on station"}, {201, "fighter crewed and ready"},
        {203, "fighter launched"}, {204, "we have lost a fighter"}, {205, "a fighter has been destroyed"},
        {207, "fighter back aboard"}, {211, "shuttle launched"}, {213, "shuttle back aboard"},
        {214, "we have lost a shuttle"}, {231, "weapons have lost their power"},
        {238, "a tactical system has lost its power"}, {248, "weapons have power again"},
        {257, "a turret array has lost its power"}, {258, "a turret array has lost its power"},
        {259, "a turret array has lost its power"}, {260, "the weapons pods have power again"},
        {264, "the shield has lost its power"}, {269, "a craft has been stolen from our bays"},
        {271, "the tractor beam has lost its power"}, {272, "tactical officer going off duty"},
        {273, "tactical officer on station"}, {281, "launch control has lost its power"},
        {282, "the troop bay has lost its power"}, {290, "ATV deployed"},
        {293, "no marines left to send"}, {294, "the ATV bay is not ready"},
        {297, "combat supplies are running low"}, {298, "we are out of combat supplies"},
        {299, "a prisoner has escaped"}, {300, "intruders aboard"},
        {301, "marines are searching the ship"}, {302, "the search is over"},
        {303, "intruders on deck zone 1"}, {304, "intruders on deck zone 2"},
        {305, "intruders on deck zone 3"}, {306, "intruders on deck zone 4"},
        {307, "a craft has been stolen from our bays"}, {308, "marines stood down"},
        {309, "combat officer going off duty"}, {310, "combat officer on station"},
        {312, "radiation in deck zone 1"}, {313, "radiation in deck zone 2"},
        {314, "radiation in deck zone 3"}, {315, "radiation in deck zone 4"},
        {320, "all clear, no radiation aboard"}, {322, "medical supplies are low"},
        {323, "medical supplies are very low"}, {324, "we are out of medical supplies"},
        {325, "medkits are low"}, {326, "medkits are very low"}, {327, "we are out of medkits"},
        {328, "drugs are low"}, {329, "drugs are very low"}, {330, "we are out of drugs"},
        {331, "the cloning module is down"}, {332, "the cloning module is working again"},
        {333, "cloning has begun"}, {334, "a clone has been revived"}, {335, "cloning has stopped"},
        {336, "main life support is damaged"}, {337, "main life support is down"},
        {338, "auxiliary life support is damaged"}, {339, "auxiliary life support is down"},
        {340, "life support is failing, the crew is at risk"}, {341, "the medibay is damaged"},
        {342, "a crewman needs the medibay"}, {343, "no one is left searching the ship"},
        {352, "the transporter room is damaged"}, {353, "the crew is under stress"},
        {354, "medical officer going off duty"}, {355, "medical officer on station"},
        {412, "systems cut to their minimum power"}, {413, "systems switched off to save power"},
        {414, "power is still short"}, {422, "power is sufficient"},
        {426, "reactor fuel is low"}, {427, "repair parts are low"}, {428, "solar cells are low"},
        {429, "reactor fuel is very low"}, {430, "repair parts are very low"},
        {431, "solar cells are very low"}, {432, "we are out of reactor fuel"},
        {433, "we are out of repair parts"}, {434, "we are out of solar cells"},
        {435, "radiation readings on logistix"}, {438, "no engineers left to send"},
        {439, "%s damaged"}, {440, "%s destroyed"}, {441, "%s under repair"}, {442, "%s repaired"},
        {443, "chief engineer going off duty"}, {444, "chief engineer on station"},
        {445, "drone launched"}, {446, "drone recovered"}, {447, "we have lost a drone"},
        {471, "research needs a more skilled engineer"},
        {481, "research engineer going off duty"}, {482, "research engineer on station"},
    };
    // The carrier's systems as the engineer names them; FC bays share one row.
    const char* const systems[] = {
        "bridgeviewer", "bridge", "navitron computer", "main computer", "commlink computer",
        "aux. life support", "transporter room", "operations", "personnel qtrs 1", "personnel qtrs 2",
        "troop qtrs", "guest qtrs", "tactical computer", "weapons computer", "main life support",
        "logistix computer", "officers qtrs", "medibay", "research lab", "detention hold",
        "cloaking system", "cargo bay 1", "cargo bay 2", "cloning module", "ion-disruptor array",
        "weapons pod 1", "weapons pod 2", "mine launch bay", "tractor beam control", "probe launch bay",
        "engineering", "fc charger 1", "fc charger 2", "fc bay", "n/reactor cooling system",
        "n/reactor", "s/reactor", "n/reactor core", "flight deck", "solar panel 1", "solar panel 2",
        "auxiliary charger", "shuttle launch bay", "troop deployment bay", "primary turret array",
        "secondary turret array", "auxiliary turret array", "hull/armor", "shield", "engine"};
    // The names take consecutive rows from 356, so their order is their numbering: "bridgeviewer"
    // is 356, "bridge" 357, and the fiftieth, "engine", 405. A name put in the middle would shift
    // all those after it.
    int row = 356;
    // Assigning through the index replaces a text already there. Rows 406 to 411 are free, so a
    // seventh extra name would overwrite row 412 of the list above.
    for (const char* name : systems) rows[row++] = name;
    // The research devices: ready to study (462-469), then studied (+10).
    for (int r = 462; r <= 469; ++r) {
        rows[r] = "research device ready for study";
        // Row 462 pairs with 472 and row 469 with 479. The two runs do not meet, and row 471 of
        // the list above lies between them untouched.
        rows[r + 10] = "research device study complete";
    }
    return rows;
}

}  // namespace

// Gathers the whole table in one string and hands it to write_table once, at the end.
void write_demo_officer_reports(const std::filesystem::path& dir) {
    const std::map<int, std::string> rows = officer_rows();
    std::string text = "! officers' reports, one line a row\n";
    // Goes by number and not through the map, which would skip the gaps and move every later
    // message up.
    for (int i = 0; i < kRows; ++i) {
        char voice[16];
        // Three digits with leading zeros, so row 7 is "MSG007.WAV" and row 482 "MSG482.WAV". That
        // is ten characters and the closing zero, which fits the 16 bytes.
        std::snprintf(voice, sizeof voice, "MSG%03d.WAV", i);
        const auto it = rows.find(i);
        // An unused row still gets its line and its voice name, with an empty text. For row 0,
        // which has no entry in the map, the line is built from "MSG000.WAV" and "".
        text += soundfx_line(voice, it == rows.end() ? "" : it->second);
    }
    // The "$" line goes in once, after the last row.
    write_table(dir, "soundfx.ini", text + "$\n");
}

}  // namespace test_support
