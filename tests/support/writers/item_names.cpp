#include "tests/support/writers/item_names.h"

#include <array>
#include <cstdio>
#include <iterator>

namespace test_support {

namespace {

// The crew's and the ship's supplies; types 1-4 are the pods the demo's
// loadout rows hang on its fighters.
const char* const kSupplies[] = {
    "FRESH WATER",     "SUPPLY POD",       "CARGO POD",        "SENSOR POD",       "DECOY POD",
    "OXYGEN CANISTER", "MARINE COMBAT KIT", "TOOL KIT",        "SPARE FUSES",      "WIRING LOOM",
    "CIRCUIT BOARD",   "POWER COUPLING",   "HULL SEALANT",     "PRESSURE SUIT",    "EMERGENCY BEACON",
    "FLARE PACK",      "FIRE SUPPRESSANT", "COOLANT",          "LUBRICANT",        "OPTICAL CABLE",
    "DATA CARTRIDGE",  "AIR FILTER",       "SERVO MOTOR",      "HYDRAULIC PUMP",   "CREW UNIFORMS",
    "MEDICAL PACK",    "NUTRITION PACK",   "SURGICAL KIT",     "BLOOD PLASMA",     "ANTIBIOTICS",
    "REPAIR KIT",      "FIELD DRESSING",   "PAINKILLERS",      "VACCINE",          "STIMULANTS",
    "SEDATIVES",       "DIAGNOSTIC SCANNER", "DEFIBRILLATOR",  "ANTI-RAD SERUM",   "CRYO CAPSULE",
    "SANITATION KIT",  "SURVIVAL PACK"};

// Fuels and stored power: 58 feeds the cloak, 67 the charge store and the
// shields, 71 the reactor.
const char* const kFuels[] = {
    "DEUTERIUM",       "TRITIUM",          "HELIUM-3",         "LIQUID HYDROGEN",  "LIQUID OXYGEN",
    "XENON PROPELLANT", "ARGON PROPELLANT", "HYDRAZINE",       "ION DRIVE CELL",   "FUEL CELL",
    "BATTERY PACK",    "CAPACITOR BANK",   "POWER CELL",       "FUSION PELLETS",   "ANTIMATTER POD",
    "JET FUEL",        "CLOAK FUEL CELL",  "ROVER FUEL",       "SHUTTLE FUEL",     "DRONE BATTERY",
    "SUIT POWER PACK", "JETPACK FUEL",     "THRUSTER GAS",     "COOLANT GEL",      "SHIELD CAPACITOR",
    "PLASMA CELL",     "HYPERDRIVE CORE",  "EMERGENCY GENERATOR", "SOLAR PANEL",   "REACTOR FUEL ROD",
    "URANIUM PELLETS", "THORIUM PELLETS",  "LITHIUM SALTS",    "HEAVY WATER",      "METHANE ICE",
    "AMMONIA ICE",     "REFINED KEROSENE", "RAMJET FUEL",      "BOOSTER CHARGE",   "AUX REACTOR ROD",
    "FUEL ADDITIVE"};

// Raw materials; 85, 92 and 94 leak from a damaged cargo bay.
const char* const kMaterials[] = {"ALLOY PLATING",  "CERAMIC TILES",  "RADIOACTIVE WASTE", "TITANIUM INGOTS",
                                  "COPPER WIRE",    "SILICON WAFERS", "CARBON FIBRE",      "POLYMER RESIN",
                                  "RARE EARTHS",    "TOXIC CHEMICALS", "INDUSTRIAL GAS",   "UNSTABLE ISOTOPES"};

// Ship components, six marks each.
const char* const kComponents[] = {
    "SHIELD EMITTER", "SENSOR ARRAY",   "NAV COMPUTER",   "COMMS RELAY",     "THRUSTER",    "ENGINE MODULE",
    "RAD BAFFLE",     "POWER CONDUIT",  "TARGETING UNIT", "ARMOR PLATE",     "LIFE SUPPORT", "GRAVITY PLATE",
    "TRACTOR EMITTER", "DOCKING CLAMP", "CARGO LIFTER",   "HULL FRAME",      "HEAT SINK",   "ECM JAMMER",
    "RADAR DISH",     "GYROSCOPE",      "AVIONICS PACK",  "FLIGHT RECORDER", "MED SCANNER", "CLONING VAT",
    "FABRICATOR",     "HYPERDRIVE COIL", "LANDING GEAR"};

// Craft missiles, torpedoes and mines in families of four, named by a
// three-letter family first: a weapon slot refilled from the stores takes a
// weapon of the same family.
const char* const kMissileFamilies[][2] = {{"SRM", "DART"},    {"MRM", "LANCE"},  {"LRM", "JAVELIN"},
                                           {"ASM", "HAMMER"},  {"TRP", "TORPEDO"}, {"MIN", "MINE"},
                                           {"RKT", "ROCKET POD"}, {"PDM", "INTERCEPTOR"}};

// On-foot gear, 290-344: armour and kit, ammunition (302-315), side arms,
// long arms, throwables (335-339) and tools.
const char* const kFootGear[] = {
    "FLAK VEST",       "HEAVY BODY ARMOR", "COMBAT ARMOR",   "LIGHT BODY ARMOR", "BACKPACK",
    "RADIATION SUIT",  "JETPACK",          "NIGHT GOGGLES",  "BINOCULARS",       "FIELD RADIO",
    "GAS MASK",        "CLIMBING GEAR",    "RIFLE CLIP",     "PISTOL CLIP",      "SMG CLIP",
    "SHOTGUN SHELLS",  "SNIPER ROUNDS",    "MG BELT",        "GRENADE ROUNDS",   "ROCKET ROUNDS",
    "PLASMA CLIP",     "LASER CELL",       "FLECHETTE CLIP", "AP RIFLE CLIP",    "TRACER BELT",
    "DART CLIP",       "PISTOL",           "HEAVY PISTOL",   "MACHINE PISTOL",   "LASER PISTOL",
    "PLASMA PISTOL",   "COMBAT KNIFE",     "ZS10 RIFLE",     "ASSAULT RIFLE",    "CARBINE",
    "SNIPER RIFLE",    "SHOTGUN",          "SUBMACHINE GUN", "MACHINE GUN",      "GRENADE LAUNCHER",
    "ROCKET LAUNCHER", "PLASMA RIFLE",     "LASER RIFLE",    "FLAMETHROWER",     "RAIL RIFLE",
    "FLASH GRENADE",   "FRAG GRENADE",     "SMOKE GRENADE",  "PROXIMITY GRENADE", "EMP GRENADE",
    "DEMOLITION CHARGE", "ANTI-PERSONNEL MINE", "TARGET DESIGNATOR", "PORTABLE SENSOR", "FIELD TOOLKIT"};

// Craft guns and turrets, six marks each.
const char* const kGuns[] = {"LASER CANNON", "PULSE LASER",  "PLASMA CANNON", "RAIL GUN",      "FLAK CANNON", "ION CANNON",
                             "GATLING GUN",  "BEAM TURRET",  "MASS DRIVER",   "PARTICLE BEAM", "NEUTRON GUN", "MISSILE RACK"};

// Goods sold only at some places, contraband to the customs.
const char* const kGoods[] = {"SPICE",           "ILLEGAL STIMS",  "BLACK MARKET CHIPS", "FORGED PERMITS",
                              "ALIEN ARTIFACTS", "RARE ORCHIDS",   "VINTAGE WINE",       "CIGARS",
                              "LUXURY FURS",     "GEMSTONES",      "GOLD BULLION",       "PLATINUM",
                              "CORAL CARVINGS",  "PIRATED DATA",   "BOOTLEG MEDICINE",   "RAW CRYSTALS",
                              "EXOTIC PETS",     "COMBAT DRUGS",   "MUTAGEN"};

// The special devices, as LOGISTIX names them, cut to the table's length.
const char* const kDevices[] = {"SUBSPACE DEVICE",   "TACYON SHIELD",     "CLOAKING DEVICE",  "R.A.N.D.O.M. WEAPON",
                                "R.A.N.D.O.M. DECODER", "MACH IV REACTOR", "NAVIGATION MODULE", "CELESTIAL ORB",
                                "J.A.C.",            "PHASED ARRAY IOD"};

// The commander and the officers by crew index 0-8, then the crew groups by
// the singular name the roster makes plural.
const char* const kPeople[] = {"COMMANDER",         "CHIEF ENGINEER",  "FLIGHT OFFICER",    "COMMS OFFICER",
                               "NAVIGATIONS OFFICER", "COMBAT OFFICER", "MEDICAL OFFICER",  "RESEARCH ENGINEER",
                               "TACTICAL OFFICER",  "PILOT",           "SYSTEM ENGINEER",   "FLIGHT ENGINEER",
                               "MEDIC",             "MARINE",          "GUEST",             "PRISONER"};

static_assert(std::size(kSupplies) == 42 && std::size(kFuels) == 41 && std::size(kMaterials) == 12);
static_assert(std::size(kComponents) * 6 == 257 - 95 && std::size(kMissileFamilies) * 4 == 290 - 257 - 1);
static_assert(std::size(kFootGear) == 345 - 290 && std::size(kGuns) * 6 >= 416 - 345);
static_assert(std::size(kGoods) == 435 - 416 && std::size(kDevices) == 10 && std::size(kPeople) == 461 - 445);

std::string marked(const char* name, int mark) {
    char text[32];
    std::snprintf(text, sizeof text, "%s MK %d", name, mark);
    return text;
}

}  // namespace

std::string table_set_item_name(int type) {
    if (type < 0) return "";
    if (type < 42) return kSupplies[type];
    if (type < 83) return kFuels[type - 42];
    if (type < 95) return kMaterials[type - 83];
    if (type == 96) return "ARMOR REPAIR UNIT";
    if (type == 188) return "RECON DRONE";
    if (type < 257) return marked(kComponents[(type - 95) / 6], (type - 95) % 6 + 1);
    if (type == 283) return "ATV WEAPON POD";
    if (type < 290) {
        const int i = type < 283 ? type - 257 : type - 258;
        char text[32];
        std::snprintf(text, sizeof text, "%s-%d %s", kMissileFamilies[i / 4][0], i % 4 + 1, kMissileFamilies[i / 4][1]);
        return text;
    }
    if (type < 345) return kFootGear[type - 290];
    if (type < 416) return marked(kGuns[(type - 345) / 6], (type - 345) % 6 + 1);
    if (type < 435) return kGoods[type - 416];
    if (type < 445) return kDevices[type - 435];
    if (type < 461) return kPeople[type - 445];
    char text[16];
    std::snprintf(text, sizeof text, "ITEM %03d", type);  // listed nowhere: the categories end at 460
    return text;
}

}  // namespace test_support
