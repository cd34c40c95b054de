/*
 * Fills a LanguageWriter with the demo's English texts, as pairs of a language key and the words
 * shown for it. The one public function runs seven helpers, one for each area of the vocabulary,
 * and all of them append to the same writer. Most pairs go through add, which hands each one to
 * entry. The numbered collect orders and the award format call entry directly, and two texts that
 * begin with a blank go through quoted instead. The keys are fixed names to be kept letter for
 * letter, while the English beside them is free wording.
 */
#include "tests/support/demo/demo_game_texts.h"

#include <string>
#include <utility>

namespace test_support {

namespace {

using text_pair = std::pair<const char*, const char*>;

// Takes a braced list of pairs, so a group of texts can be written as a table in the call itself.
// The pairs hold plain pointers to string literals, which live as long as the program, and the
// list lasts until the call ends, so nothing here has to be copied to stay valid. Keys are not
// checked for repeats: a key listed twice is passed on twice. An empty list adds nothing.
void add(LanguageWriter& language, std::initializer_list<text_pair> texts) {
    // Hands the pairs over in the order they are written. A text whose leading blank matters does
    // not belong in these lists; add_reports shows the other way, through quoted.
    for (const auto& [key, text] : texts) language.entry(key, text);
}

// Races, castes, officers and the crew's groups, as the pilot page, the
// crew pages and the chat line name them.
void add_people(LanguageWriter& language) {
    // The race keys are "INFO_R_" and three letters, and in this list the letters are the first
    // three of the English name: "INFO_R_VES" gives "VESTARI". Take care with near neighbours such
    // as MAN and KAN, whose texts differ in one letter. "MIXED", "DRONE" and "GALACTIC" stand
    // among the races because they share the prefix.
    add(language, {{"INFO_R_MIX", "MIXED"},       {"INFO_R_TER", "TERRAN"},     {"INFO_R_EMP", "EMPIRE"},
                   {"INFO_R_VES", "VESTARI"},     {"INFO_R_CRE", "CREEL"},      {"INFO_R_KAN", "KANTARI"},
                   {"INFO_R_MAN", "MANTARI"},     {"INFO_R_ZEL", "ZELOS"},      {"INFO_R_VAL", "VALTARI"},
                   {"INFO_R_FAL", "FALCARI"},     {"INFO_R_GAM", "GAMMULAN"},   {"INFO_R_SYR", "SYRRAN"},
                   {"INFO_R_DRO", "DRONE"},       {"INFO_R_GAL", "GALACTIC"}});
    // The castes follow the same pattern under "INFO_U_", so "INFO_U_MER" gives "MERCENARY". The
    // last three keys break it and spell the whole word: HARMLESS, AGGRESSIVE and ANYCASTE.
    // "INFO_U_COM" is the caste "COMMERCE" and has nothing to do with "INFO_COMMS" or
    // "INFO_COMBAT" in the next list, which are officers.
    add(language, {{"INFO_U_MIL", "MILITARY"},    {"INFO_U_EXP", "EXPLORER"},   {"INFO_U_COL", "COLONIST"},
                   {"INFO_U_SCI", "SCIENTIST"},   {"INFO_U_EAR", "EARTHCOM"},   {"INFO_U_POL", "POLICE"},
                   {"INFO_U_RAI", "RAIDER"},      {"INFO_U_INS", "INSURGENT"},  {"INFO_U_ASS", "ASSASSIN"},
                   {"INFO_U_DIP", "DIPLOMAT"},    {"INFO_U_MER", "MERCENARY"},  {"INFO_U_PAR", "PARAMILITARY"},
                   {"INFO_U_HAC", "HACKER"},      {"INFO_U_TRA", "TRADER"},     {"INFO_U_CRI", "CRIMINAL"},
                   {"INFO_U_COM", "COMMERCE"},    {"INFO_U_JOU", "JOURNALIST"}, {"INFO_U_WOR", "WORKER"},
                   {"INFO_U_TOU", "TOURIST"},     {"INFO_U_HAZ", "HAZARD"},     {"INFO_U_HARMLESS", "HARMLESS"},
                   {"INFO_U_AGGRESSIVE", "AGGRESSIVE"}, {"INFO_U_ANYCASTE", "ANY CASTE"}});
    // These keys have no group letter, so the short ones are easy to misread. "INFO_NO" is the
    // navigator and not a refusal; the text for nothing at all is "INFO_NONE", and
    // "INFO_NO_PLANET" is a third key of its own. Besides officers and crew groups the list holds
    // a few places and the names of ammunition, such as "INFO_PMR" for "MASS ROUNDS". Several crew
    // names come again under "PAPI_" keys in add_states, so a change of wording for the marine or
    // the medic has to be made in both places.
    add(language, {{"INFO_MOTHER", "COMMANDER"},  {"INFO_CE", "CHIEF ENGINEER"}, {"INFO_FO", "FLIGHT OFFICER"},
                   {"INFO_COMMS", "COMMS OFFICER"}, {"INFO_NO", "NAVIGATOR"},   {"INFO_COMBAT", "COMBAT OFFICER"},
                   {"INFO_MO", "MEDICAL OFFICER"}, {"INFO_RE", "RESEARCH OFFICER"}, {"INFO_TO", "TACTICAL OFFICER"},
                   {"INFO_SE", "SYSTEMS ENGINEER"}, {"INFO_FE", "FLIGHT ENGINEER"}, {"INFO_MEDIC", "MEDIC"},
                   {"INFO_MARINE", "MARINE"},     {"INFO_PRISONER", "PRISONER"}, {"INFO_INTRUDER", "INTRUDER"},
                   {"INFO_EXTERNAL", "EXTERNAL"}, {"INFO_NONE", "NONE"},        {"INFO_NO_PLANET", "NO PLANET"},
                   {"INFO_DEBRIS_FIELD", "DEBRIS FIELD"}, {"INFO_LASER", "LASER"}, {"INFO_PLR", "LASER ROUNDS"},
                   {"INFO_PMR", "MASS ROUNDS"},   {"INFO_PSR", "SHIELD ROUNDS"}});
}

// The waypoint orders of the tactical map and the craft pages.
void add_waypoint_orders(LanguageWriter& language) {
    // The keys fall into the groups WS, WI, WT and WP, and the group is part of the key, so an
    // order cannot be moved to another group without changing its key. Some orders look alike but
    // are separate entries: "INFO_WI_CAP" is "AIR PATROL" beside the plain "PATROL", and MINELAY
    // stands against MINESWEEP. Delivering a drone or a vehicle has one key each, while collecting
    // one is numbered and comes from the loop below. Collecting cargo or a team has no number and
    // so stays in this list.
    add(language, {{"INFO_WS_PROCEED", "PROCEED"},  {"INFO_WS_WAIT", "WAIT"},         {"INFO_WS_HALT", "HALT"},
                   {"INFO_WI_STRIKE", "STRIKE"},    {"INFO_WI_INTERCEPT", "INTERCEPT"}, {"INFO_WI_CAP", "AIR PATROL"},
                   {"INFO_WI_SAD", "SEARCH AND DESTROY"}, {"INFO_WI_SEAD", "SUPPRESS DEFENCES"},
                   {"INFO_WI_ESCORT", "ESCORT"},    {"INFO_WI_PATROL", "PATROL"},     {"INFO_WI_REPEAT", "REPEAT"},
                   {"INFO_WS_DEL_CARGO", "DELIVER CARGO"}, {"INFO_WS_DEL_TEAM", "DELIVER TEAM"},
                   {"INFO_WS_DEL_DRN", "DELIVER DRONE"}, {"INFO_WS_DEL_ATV", "DELIVER VEHICLE"},
                   {"INFO_WS_COL_CARGO", "COLLECT CARGO"}, {"INFO_WS_COL_TEAM", "COLLECT TEAM"},
                   {"INFO_WT_SAR", "SEARCH AND RESCUE"}, {"INFO_WT_RESUPPLY", "RESUPPLY"}, {"INFO_WT_REFUEL", "REFUEL"},
                   {"INFO_WT_REPAIR", "REPAIR"},    {"INFO_WT_EXTRACT", "EXTRACT"},   {"INFO_WT_MINELAY", "LAY MINES"},
                   {"INFO_WT_TOW", "TOW"},          {"INFO_WT_DEFEND", "DEFEND"},     {"INFO_WT_CARGOSWEEP", "SWEEP CARGO"},
                   {"INFO_WT_MINESWEEP", "SWEEP MINES"}, {"INFO_WP_ORBIT", "ORBIT"},  {"INFO_WP_LAND", "LAND"},
                   {"INFO_WP_DETACH", "DETACH"},    {"INFO_WP_SILENT", "SILENT RUNNING"}, {"INFO_WP_SHUTDOWN", "SHUT DOWN"},
                   {"INFO_WP_DESTRUCT", "SELF DESTRUCT"}});
    // Both ends count, so the loop runs for 1 to 16 and adds two entries a turn, 32 in all. The
    // numbers start at 1: there is no key ending in 0 and none without a number.
    for (int n = 1; n <= 16; ++n) {
        // The number is written without padding in the key and in the text alike. For n = 1 this
        // gives "INFO_WS_COL_DRN1" with "COLLECT DRONE 1", and for n = 16 "INFO_WS_COL_DRN16" with
        // "COLLECT DRONE 16".
        language.entry("INFO_WS_COL_DRN" + std::to_string(n), "COLLECT DRONE " + std::to_string(n));
        // The vehicle's key says OC here but ATV in "INFO_WS_DEL_ATV" above, although both texts
        // say "VEHICLE". Keep the two spellings as they are, since the key has to match exactly.
        language.entry("INFO_WS_COL_OC" + std::to_string(n), "COLLECT VEHICLE " + std::to_string(n));
    }
}

// The states of crew, craft, bays and systems on the ship computers and the
// displays; each is one part of a line the code puts together.
void add_states(LanguageWriter& language) {
    // Many of these texts lack a subject or an object, and that is intended: "HAS NO PILOT" and
    // "IS DAMAGED" need a name before them, "DEPLOYED AT" needs a place after it. Turning one into
    // a full sentence would spoil the joined line. The singular and the plural are separate keys,
    // as in "PERSON DEPLOYED" and "PEOPLE DEPLOYED", with no number in either. The same word may
    // stand under several keys: "DESTROYED" belongs to "PAPI_DESTROYED", "PAPI_UNITDESTROYED" and
    // "PAPI_FCDESTROYED", and changing one leaves the other two as they were.
    add(language, {{"PAPI_OPERATIONAL", "OPERATIONAL"}, {"PAPI_DAMAGED", "DAMAGED"}, {"PAPI_DESTROYED", "DESTROYED"},
                   {"PAPI_UNDERREPAIR", "UNDER REPAIR"}, {"PAPI_ONSTATION", "ON STATION"}, {"PAPI_PILOT", "PILOT"},
                   {"PAPI_COPILOT", "CO-PILOT"},     {"PAPI_EVACPOD", "IN EVAC POD"}, {"PAPI_READYING", "READYING"},
                   {"PAPI_READYIN", "READY IN"},     {"PAPI_PREPFORCOMBAT", "PREPARING FOR COMBAT"},
                   {"PAPI_COMPLETE", "COMPLETE"},    {"PAPI_MEDIBAY", "IN MEDIBAY"},  {"PAPI_DETENTION", "IN DETENTION"},
                   {"PAPI_ESCAPED", "ESCAPED"},      {"PAPI_EXTRACT", "AWAITING EXTRACTION"},
                   {"PAPI_HIJACKED", "HIJACKED"},    {"PAPI_SEARCHING", "SEARCHING"}, {"PAPI_READYTODEPLOY", "READY TO DEPLOY"},
                   {"PAPI_TRANSPORTER", "IN TRANSPORTER"}, {"PAPI_REPAIRSON", "REPAIRING"},
                   {"PAPI_REPAIRSDECK1", "REPAIRS, DECK 1"}, {"PAPI_REPAIRSDECK2", "REPAIRS, DECK 2"},
                   {"PAPI_REPAIRSDECK3", "REPAIRS, DECK 3"}, {"PAPI_REPAIRSDECK4", "REPAIRS, DECK 4"},
                   {"PAPI_INTRUDER", "INTRUDER"},    {"PAPI_PRISONER", "PRISONER"},   {"PAPI_MARINE", "MARINE"},
                   {"PAPI_MEDIC", "MEDIC"},          {"PAPI_FE", "FLIGHT ENGINEER"}, {"PAPI_SE", "SYSTEMS ENGINEER"},
                   {"PAPI_STATUSACT", "ACTIVE"},     {"PAPI_STATUSCMA", "COURT-MARTIALLED"},
                   {"PAPI_STATUSKIA", "KILLED IN ACTION"}, {"PAPI_STATUSRET", "RETIRED"},
                   {"PAPI_STATUSMIS", "MISSING IN ACTION"}, {"PAPI_STATUSINC", "INCAPACITATED"},
                   {"PAPI_STATUSAVAILABLE", "AVAILABLE"}, {"PAPI_STATUSUKNOWN", "UNKNOWN"},
                   {"PAPI_UNITLOADEDON", "LOADED ON SHUTTLE"}, {"PAPI_UNITDEPLOYED", "DEPLOYED AT"},
                   {"PAPI_UNITDESTROYED", "DESTROYED"}, {"PAPI_DEPLOYED", "DEPLOYED"}, {"PAPI_STOLEN", "STOLEN"},
                   {"PAPI_FCBAY", "FIGHTER BAY"},    {"PAPI_FCBAYDAMAGED", "IS DAMAGED"},
                   {"PAPI_FCDEPLOYED", "DEPLOYED"},  {"PAPI_FCDESTROYED", "DESTROYED"}, {"PAPI_FCOFFLINE", "OFFLINE"},
                   {"PAPI_FCREADYING", "READYING"},  {"PAPI_FCREPAIR", "IN ENGINEERING"},
                   {"PAPI_FCLOWREACTORPOWER", "HAS TOO LITTLE REACTOR POWER"},
                   {"PAPI_FLIGHTDECKDAMAGED", "THE FLIGHT DECK IS DAMAGED"},
                   {"PAPI_LCNEEDPOWER", "LAUNCH CONTROL NEEDS POWER"}, {"PAPI_NOFCBAY", "NO FIGHTER IN THE BAY"},
                   {"PAPI_NOPILOTS", "HAS NO PILOT"}, {"PAPI_SCLBAYDESTROYED", "THE SHUTTLE BAY IS DESTROYED"},
                   {"PAPI_SCNOCREW", "HAS NO CREW"}, {"PAPI_TPDEAD", "DIED IN THE TRANSPORTER"},
                   {"PAPI_TPDESTROYED", "THE TRANSPORTER IS DESTROYED"}, {"PAPI_TPMALFUNCTION", "TRANSPORTER MALFUNCTION:"},
                   {"PAPI_TPNEEDCREW", "THE TRANSPORTER NEEDS AN OFFICER ON STATION"},
                   {"PAPI_TPNEEDPOWER", "THE TRANSPORTER NEEDS POWER"},
                   {"PAPI_TPNEEDTACTICAL", "THE TRANSPORTER NEEDS THE TACTICAL COMPUTER"},
                   {"PAPI_TPNOBODY", "NOBODY TO TRANSPORT"}, {"PAPI_TPPERSONDEPLOYED", "PERSON DEPLOYED"},
                   {"PAPI_TPPEOPLEDEPLOYED", "PEOPLE DEPLOYED"}, {"PAPI_TPPERSONEXTRACTED", "PERSON EXTRACTED"},
                   {"PAPI_TPPEOPLEEXTRACTED", "PEOPLE EXTRACTED"}});
    // The scanner's texts and the four "HUD_ML_" words are in capitals like the states above. From
    // "HUD_CUR_LOCATION" on the labels use a capital first letter only, with the exception of
    // nothing else in this list but "NO WEAPONS" before them. The labels carry no colon or
    // trailing blank of their own.
    add(language, {{"PERSCAN_HEADING", "PERSONNEL SCANNER"}, {"PERSCAN_CREW_LOCATION", "LOCATION"},
                   {"PERSCAN_CREW_ASSIGNMENT", "ASSIGNMENT"}, {"PERSCAN_EXIT", "EXIT"},
                   {"HUD_ML_SCAN", "SCAN"}, {"HUD_ML_TRACK", "TRACK"}, {"HUD_ML_LOCK", "LOCK"}, {"HUD_ML_JAM", "JAMMED"},
                   {"HUD_NO_WEAPONS", "NO WEAPONS"}, {"HUD_CUR_LOCATION", "Location"}, {"HUD_CUR_TARGET", "Target"},
                   {"HUD_STAT_UNKNOWN", "Unknown"}, {"TT_ORDERS", "Orders"}, {"TT_OBJECTIVE", "Objective"},
                   {"TT_LEADER", "Leader"}, {"TT_MANEUVER", "Manoeuvre"}, {"TT_STATE", "State"},
                   {"TT_WEAPONS", "Weapons"}, {"TT_PERSONNEL", "Personnel"}});
}

// The loading screen's lines, the flight's questions and the log's speaker.
void add_session(LanguageWriter& language) {
    // The questions that expect an answer name the two keys in the text itself, as "(Y/N)"; a new
    // question should do the same, because the text is where the player reads which keys count.
    // The two password prompts end in a colon for the same reason: something is to be typed after
    // them. The quick save has its own question, apart from the ordinary save, so both texts need
    // care when one of them is reworded.
    add(language, {{"LOADING_KERNEL", "Loading"}, {"LOADING_SCENARIO", "Loading the scenario"},
                   {"LOADING_COMPLETED", "Completed"}, {"STARTING_SCENARIO", "Starting the scenario"},
                   {"PRECACHE_FINISH", "Preparing the models"}, {"SCRIPT_LOG_HQ", "HEADQUARTERS"},
                   {"MAINLOOP_QUIT", "Leave the game? (Y/N)"}, {"MAINLOOP_SAVEGAME", "Save the game? (Y/N)"},
                   {"MAINLOOP_QUICKSAVEGAME", "Quick save? (Y/N)"}, {"MAINLOOP_PAUSED", "Paused: press a key to go on."},
                   {"MAINLOOP_PLANETFALL", "Make planetfall? (Y/N)"},
                   {"MAINLOOP_RETURN_TO_SPACE", "Return to space? (Y/N)"}, {"SYS_CONFIRM_EJECT", "Eject? (Y/N)"},
                   {"MENU_QUIT_SAVE_RESUME", "Save and resume"}, {"MENU_QUIT_SAVE_RESTORE", "Save and restore"},
                   {"MP_SERVER_PASSWORD", "Server password:"}, {"MP_REMOTE_PASSWORD", "Remote password:"}});
    // A format: the medal's name takes the place of the "%s".
    language.entry("SCRIPT_AWARD", "Awarded the %s.");
}

// The crew's and the radio's reports in flight.
void add_reports(LanguageWriter& language) {
    // Whole sentences and fragments stand side by side here, and the first letter tells them
    // apart. "We cannot jump now." is complete, while "is on station." and "captured by" wait for
    // a name. Keys ending in 1, 2 and 3 are successive lines of one message: "Every tow is busy.",
    // "Stand by.", "We will call you back." The "&" in the "SYS_FLEETC&C_" keys is part of the
    // key. Those texts also keep two cases apart for an officer: NEED_CMO is for having no comms
    // officer, CMO_OFFSTATION for one who is away from the station.
    add(language, {{"AT", "at"}, {"BY", "by"}, {"DESTROYED", "destroyed"}, {"CAPTURED_BY", "captured by"},
                   {"DYNAMIC_UNDER_ATTACK", "under attack"}, {"DYN_AI_LAUNCH", "launches"},
                   {"DYN_AI_EMPTY", "hold empty"}, {"DYN_AI_LOADED", "hold loaded"}, {"DYN_TAC_LEFT", "has left for"},
                   {"MAINLOOP_CANNOT_JUMP", "We cannot jump now."},
                   {"MAINLOOP_CLOAK_AND_TRACTOR", "We cannot cloak while towing."},
                   {"MAINLOOP_CMDR_ONSTATION", "is on station."}, {"MAINLOOP_COPILOT_DEAD", "co-pilot is dead."},
                   {"MAINLOOP_COPILOT_LF", "Co-pilot's life signs:"}, {"MAINLOOP_PILOT_LF", "Pilot's life signs:"},
                   {"MAINLOOP_NO_CLOAK_POWER", "Not enough power to cloak."},
                   {"MAINLOOP_TOW_REQUEST", "Requesting a tow."}, {"MAINLOOP_TOW_DISPATCH", "A tow is on its way."},
                   {"MAINLOOP_TOW_IN_TRANSIT", "The tow is in transit."},
                   {"MAINLOOP_TOW_ARRIVE1", "The tow has arrived."}, {"MAINLOOP_TOW_ARRIVE2", "Accept the tow? (Y/N)"},
                   {"MAINLOOP_TOW_BUSY1", "Every tow is busy."}, {"MAINLOOP_TOW_BUSY2", "Stand by."},
                   {"MAINLOOP_TOW_BUSY3", "We will call you back."}, {"MAINLOOP_TOW_NONE1", "No tow is available."},
                   {"MAINLOOP_TOW_NONE2", "You are on your own."},
                   {"MAINLOOP_TRACTOR_DAMAGED", "The tractor beam is damaged."},
                   {"MAINLOOP_TRACTOR_FAIL", "The tractor beam cannot hold it."},
                   {"SYS_CANNOT_EXIT_CRAFT", "You cannot leave the craft here."},
                   {"SYS_FLEETC&C_ON", "Fleet command on."}, {"SYS_FLEETC&C_OFF", "Fleet command off."},
                   {"SYS_FLEETC&C_NEED_RANK", "Fleet command needs a higher rank."},
                   {"SYS_FLEETC&C_CMA", "Fleet command is closed during a court-martial."},
                   {"SYS_FLEETC&C_AE_OFFSTATION", "Fleet command needs you on station."},
                   {"SYS_FLEETC&C_NEED_CMO", "Fleet command needs a comms officer."},
                   {"SYS_FLEETC&C_CMO_OFFSTATION", "The comms officer is off station."},
                   {"SYS_FLEETC&C_NEED_TO", "Fleet command needs a tactical officer."},
                   {"SYS_FLEETC&C_TO_OFFSTATION", "The tactical officer is off station."},
                   {"SYS_FLEETC&C_NEED_COMPUTER", "Fleet command needs the main computer."},
                   {"SYS_FLEETC&C_NEED_COMMLINK", "Fleet command needs COMMLINK."},
                   {"SYS_FLEETC&C_NEED_TACTICAL", "Fleet command needs the tactical computer."},
                   {"SYS_FLEETC&C_NEED_NAVITRON", "Fleet command needs NAVITRON."},
                   {"SYS_FLEETC&C_NAV_NEED_POWER", "Fleet command needs power to navigation."},
                   {"SYS_FLEETC&C_TACT_NEED_POWER", "Fleet command needs power to tactical."},
                   {"SYS_GAMEPAD_TARGET_CHANGE", "Pad targeting changed."},
                   {"SYS_GAMEPAD_ROLL_CHANGE", "Pad stick rolls."}, {"SYS_GAMEPAD_YAW_CHANGE", "Pad stick yaws."},
                   {"SYS_HAVE_MAX_AMMO", "You carry all the ammunition you can."},
                   {"SYS_HAVE_MAX_ARMOR", "Your armour is whole."}, {"SYS_HAVE_MAX_HEALTH", "You are in full health."},
                   {"SYS_MAX_AMMO_GIVEN", "Rearmed."}, {"SYS_MAX_ARMOR_GIVEN", "Armour repaired."},
                   {"SYS_MAX_HEALTH_GIVEN", "Treated."}, {"SYS_NO_WAYPOINTS", "No waypoints set."},
                   {"SYS_NO_WAYPOINTS_AP", "No waypoints for the autopilot."},
                   {"SYS_PRIORITY_TARGET_ADDED", "Priority target added."},
                   {"SYS_TARGET_DESIGNATED", "Target designated."}, {"FP_STATION_MENU", "STATION"}});
    // A few of these texts enclose a name: "TRANSIT_QUAD_PREFIX" and "TRANSIT_QUAD_POSTFIX" give
    // "Entering" and "quadrant." with room for the quadrant between them. "Approaching" for a
    // planet or a moon stops before the name, whereas the jump gate, flux field and wormhole have
    // full sentences, as those texts say what is near by themselves. The texts in this list have
    // no blank at either end. The two added after it through quoted do begin with one, so moving
    // them up here would lose that difference in how they are written.
    add(language, {{"TRANSIT_INVALID_DOCK_TARGET", "We cannot dock with that."},
                   {"TRANSIT_DOCK_RANGE_EXCEEDED", "Too far away to dock."},
                   {"TRANSIT_FP_DOCK_RANGE_EXCEEDED", "Too far away to board."},
                   {"TRANSIT_DOCK_CLOAKED", "We cannot dock while cloaked."}, {"TRANSIT_DOCK_FAILED", "Docking failed."},
                   {"TRANSIT_VHQ_DOCK_KV", "Docking approved."}, {"TRANSIT_VHQ_DOCK_OTHER", "Docking approved."},
                   {"TRANSIT_HOLD_PATTERN", "holding for the flight deck."},
                   {"TRANSIT_RECOVERY_FAILED", "Recovery failed."}, {"TRANSIT_RTS_TOO_LOW", "Too low to return to space."},
                   {"TRANSIT_STILL_IN_OLD_REGION", "We have not left the region yet."},
                   {"TRANSIT_QUAD_PREFIX", "Entering"}, {"TRANSIT_QUAD_POSTFIX", "quadrant."},
                   {"TRANSIT_CLOSE_TO_PLANET", "Too close to a planet."},
                   {"TRANSIT_CLOSE_TO_JUMPGATE", "Too close to a jump gate."},
                   {"TRANSIT_CLOSE_TO_FLUXFIELD", "Too close to a flux field."},
                   {"TRANSIT_CLOSE_TO_WORMHOLE", "Too close to a wormhole."},
                   {"TRANSIT_NEAR_TO_PLANET", "Approaching"}, {"TRANSIT_NEAR_TO_MOON", "Approaching"},
                   {"TRANSIT_NEAR_TO_JUMPGATE", "Approaching a jump gate."},
                   {"TRANSIT_NEAR_TO_FLUXFIELD", "Approaching a flux field."},
                   {"TRANSIT_NEAR_TO_WORMHOLE", "Approaching a wormhole."}, {"TRANSIT_DRONE", "DRONE"},
                   {"TRANSIT_DRONE_DEPLOY1", "Drone"}, {"TRANSIT_DRONE_DEPLOY2", "deployed from"},
                   {"TRANSIT_DRONE_DEPLOYED", "deployed"}, {"TRANSIT_DRONE_DESTROYED", "destroyed"},
                   {"TRANSIT_DRONE_OFFLINE", "offline"}, {"TRANSIT_DRONE_DISTANT", "The drone is too far away."},
                   {"TRANSIT_DRONE_DOCK_CONFLICT", "cannot take the drone now."},
                   {"TRANSIT_DRONE_SPACE_DEPLOY", "Drones deploy on a surface only."},
                   {"TRANSIT_DRONE_CARGO_LOADED", "cargo loaded."}, {"TRANSIT_MISSING_DRONE", "No drone aboard"},
                   {"TRANSIT_RETRIEVED_DRONE", "retrieved drone"}, {"TRANSIT_RETRIEVED_ATV", "retrieved vehicle"},
                   {"TRANSIT_ATV_DISTANT", "The vehicle is too far away."},
                   {"TRANSIT_ATV_DOCK_CONFLICT", "cannot take the vehicle now."},
                   {"TRANSIT_ATV_SPACE_DEPLOY", "Vehicles deploy on a surface only."}});
    // Joined straight to "OV": the blank is the text's own.
    language.quoted("TRANSIT_LAUNCH_NOT_READY", " is not ready to launch.")
        .quoted("TRANSIT_NOT_ON_BOARD", " is not on board.");
}

// The officers' answers to the commander's orders and their reports of the
// carrier's systems, each under the code of its voice file.
void add_officer_lines(LanguageWriter& language) {
    // The helm and the navigator: throttle, jumps, courses and orbits.
    add(language, {{"KVV81AFO", "Engines ahead, Commander: we are under way."},
                   {"KVV81BFO", "All stop, Commander: the engines are at rest."}, {"KVV81DFO", "Jumping now."},
                   {"KVV81FFO", "The jump drive is not ready yet, Commander."},
                   {"KVV81GFO", "Jump drive charging."}, {"KVV81HFO", "Plotting the jump, Commander."},
                   {"KVV81IFO", "No jump destination is set, Commander."}, {"KVV81MFO", "We are in orbit, Commander."},
                   {"KVV82ANO", "Course laid in, Commander."}, {"KVV82BNO", "There is no route to that region."},
                   {"KVV82ENO", "Jump coordinates locked."}, {"KVV82JNO", "Probe away."},
                   {"KVV82KNO", "The probe has stopped."}, {"KVV83KCM", "Not enough power to launch the probe."}});
    // Tactical: weapons, shields, cloak and tractor beam.
    add(language, {{"KVV86STO", "Weapons armed, Commander."}, {"KVV87CTO", "Cloak engaged."},
                   {"KVV87DTO", "Cloak disengaged."}, {"KVV87FTO", "Charging the shields."},
                   {"KVV87GTO", "Shield charging stopped."}, {"KVV87HTO", "Shield charge rate set."},
                   {"KVV87MTO", "Weapon systems online, Commander."},
                   {"KVV88BTO", "Not enough power for tactical operations."},
                   {"KVV88CTO", "Tactical operations online."}, {"KVV88HTO", "Tractor lock."},
                   {"KVV88ITO", "Tractor beam released."}, {"BCV86VTO", "That was our last missile."},
                   {"BCV86WTO", "Missile away."}, {"BCV86ZTO", "Mine laid."}, {"BCV87BTO", "That was our last mine."},
                   {"BCV87NTO", "Not enough power to the launchers."}, {"BCV87STO", "The launch failed."},
                   {"BCV88ITO", "The tractor lock is lost."}});
    // The engineer, the flight deck and the medical officer.
    add(language, {{"KVV89QCO", "The flight deck is damaged: craft are holding."},
                   {"KVV92AMO", "The pilot is recovered and in the sick bay."},
                   {"KVV96PCE", "Landing control is not ready."}, {"KVV97CCE", "We have no cloak fuel, Commander."},
                   {"BCV96PCE", "Not enough power: the system is shut down."},
                   {"BCV97ACE", "Reactor fuel spent: the reactor is shutting down."},
                   {"BCV97BCE", "No charge left for the shields."}, {"BCV97CCE", "Cloak fuel spent."},
                   {"MOTHER07", "We have arrived in uncharted space."}, {"MOTHER15", "Warning."}});
}

// The first-person gear's names.
void add_gear(LanguageWriter& language) {
    // The key's middle part sorts the gear: FPW for weapons, grenades and ammunition, FPI for
    // armour and other equipment, and neither for the last three. The text is not always the key's
    // own word: HD4SG is shown as "HD4", A9MAG as "A9" and APM as "MINE". In the numbered
    // ammunition the first kind has no digit, so "ITM_FPW_AMMO_DUC" is followed by DUC2 and not by
    // DUC1. The 23 rifles, pistols, shotguns, machine guns and launchers, with the wrist laser,
    // are the same 24 weapons that write_demo_hud_pictures draws icons for.
    add(language, {{"ITM_FPW_ZS10_RIFLE", "ZS10 RIFLE"}, {"ITM_FPW_ZS12_RIFLE", "ZS12 RIFLE"},
                   {"ITM_FPW_FG45_RIFLE", "FG45 RIFLE"}, {"ITM_FPW_BMP9_RIFLE", "BMP9 RIFLE"},
                   {"ITM_FPW_DTR4A_RIFLE", "DTR4A RIFLE"}, {"ITM_FPW_PL12_RIFLE", "PL12 RIFLE"},
                   {"ITM_FPW_SABRE_RIFLE", "SABRE RIFLE"}, {"ITM_FPW_TL22_RIFLE", "TL22 RIFLE"},
                   {"ITM_FPW_XN32_RIFLE", "XN32 RIFLE"}, {"ITM_FPW_M310_PISTOL", "M310 PISTOL"},
                   {"ITM_FPW_SCAT1_PISTOL", "SCAT1 PISTOL"}, {"ITM_FPW_SCAT2_PISTOL", "SCAT2 PISTOL"},
                   {"ITM_FPW_SP911_PISTOL", "SP911 PISTOL"}, {"ITM_FPW_HD4SG_SHOTGUN", "HD4 SHOTGUN"},
                   {"ITM_FPW_HK900_SHOTGUN", "HK900 SHOTGUN"}, {"ITM_FPW_RT41_SHOTGUN", "RT41 SHOTGUN"},
                   {"ITM_FPW_GPMG_MACH_GUN", "GPMG MACHINE GUN"}, {"ITM_FPW_PX42_MACH_GUN", "PX42 MACHINE GUN"},
                   {"ITM_FPW_A9MAG_LAUNCHER", "A9 LAUNCHER"}, {"ITM_FPW_GLE22_LAUNCHER", "GLE22 LAUNCHER"},
                   {"ITM_FPW_HORNET_LAUNCHER", "HORNET LAUNCHER"}, {"ITM_FPW_KLMP_LAUNCHER", "KLMP LAUNCHER"},
                   {"ITM_FPW_LR12_LAUNCHER", "LR12 LAUNCHER"}, {"ITM_FPW_WRISTLASER", "WRIST LASER"},
                   {"ITM_FPW_APM", "MINE"}, {"ITM_FPW_GRENADES_B", "BLAST GRENADES"},
                   {"ITM_FPW_GRENADES_F", "FLASH GRENADES"}, {"ITM_FPW_GRENADES_P", "PLASMA GRENADES"},
                   {"ITM_FPW_GRENADES_S", "SMOKE GRENADES"}, {"ITM_FPW_AMMO_T1CLIP", "T1 CLIP"},
                   {"ITM_FPW_AMMO_T2CLIP", "T2 CLIP"}, {"ITM_FPW_AMMO_T3CLIP", "T3 CLIP"},
                   {"ITM_FPW_AMMO_DUC", "DU CELL"}, {"ITM_FPW_AMMO_DUC2", "DU CELL 2"}, {"ITM_FPW_AMMO_DUC3", "DU CELL 3"},
                   {"ITM_FPW_AMMO_DUC4", "DU CELL 4"}, {"ITM_FPW_AMMO_DUPE", "DU SHELLS"},
                   {"ITM_FPW_AMMO_DUPE2", "DU SHELLS 2"}, {"ITM_FPW_AMMO_DUPE3", "DU SHELLS 3"},
                   {"ITM_FPW_AMMO_GPR", "GP ROUNDS"}, {"ITM_FPW_AMMO_GPSS", "GP SHELLS"},
                   {"ITM_FPW_AMMO_HD4SG", "HD4 SHELLS"}, {"ITM_FPW_AMMO_LR12", "LR12 ROCKETS"},
                   {"ITM_FPI_ARMOR_LGT", "LIGHT ARMOUR"}, {"ITM_FPI_ARMOR_MED", "MEDIUM ARMOUR"},
                   {"ITM_FPI_ARMOR_HVY", "HEAVY ARMOUR"}, {"ITM_FPI_ARMOR_KEV", "KEVLAR ARMOUR"},
                   {"ITM_FPI_BACKPACK", "BACKPACK"}, {"ITM_FPI_JETPACK", "JETPACK"}, {"ITM_FPI_DIE", "DIE"},
                   {"ITM_FPI_PRL", "PERSONAL LIGHT"}, {"ITM_FPI_PSS", "PERSONAL SHIELD"},
                   {"ITM_FPI_PSU", "POWER SUPPLY"}, {"ITM_FPI_TDU", "TRACKING UNIT"}, {"ITM_FPI_WDU", "WARNING UNIT"},
                   {"ITM_ARMOR_REPAIR_UNIT", "ARMOUR REPAIR UNIT"}, {"ITM_MEDPAK", "MEDPAK"},
                   {"ITM_NUTRIPAK", "NUTRIPAK"}});
}

}  // namespace

// Adds to the writer it is given and creates no file itself, so the caller keeps the writer and
// decides when its contents are used. Calling it twice on one writer would pass every entry twice.
LanguageWriter& add_demo_game_texts(LanguageWriter& language) {
    // The helpers do not read anything back from the writer, so none depends on another having
    // run. Their order decides just the order in which the entries arrive.
    add_people(language);
    add_waypoint_orders(language);
    add_states(language);
    add_session(language);
    add_reports(language);
    // These are texts under voice file codes such as "KVV81DFO". The numbered messages that
    // officers speak are a separate set, written to "soundfx.ini" by write_demo_officer_reports.
    add_officer_lines(language);
    add_gear(language);
    // Returns the caller's own writer and not a copy, so further entries can be chained onto the
    // call.
    return language;
}

}  // namespace test_support
