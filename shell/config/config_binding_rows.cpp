// The default control bindings of the configuration file: the front end's
// rows, handed to the manager with the settings until the front end takes
// them over.
#include "shell/config/customized_config.h"

#include <iterator>

namespace {

// Section, key, default binding, command code.
const ConfigBinding kBindingRows[] = {
    {"Joystick", "HatMode", "ALT+J", 16},
    {"Joystick", "FireLaser", "BUTTON 1", 17},
    {"Joystick", "FireMissile", "BUTTON 2", 18},
    {"Joystick", "NearestTrgtInLineOfSight", "BUTTON 3", 24},
    {"Joystick", "ClosestAttacker", "BUTTON 4", 22},
    {"Joystick", "ClosestEnemyTrgt", "BUTTON 5", 21},
    {"Joystick", "ClosestAttackerToCurTrgt", "BUTTON 6", 23},
    {"Joystick", "PrevEnemyTrgt", "BUTTON 7", 19},
    {"Joystick", "NextEnemyTrgt", "BUTTON 8", 20},
    {"Joystick", "CycleWeapon", "BUTTON 9", 25},
    {"Gamepad", "IncreaseThrust", "BUTTON 5", 96},
    {"Gamepad", "DecreaseThrust", "BUTTON 6", 97},
    {"Gamepad", "FireGun", "BUTTON 1", 98},
    {"Gamepad", "FireMissile", "BUTTON 2", 99},
    {"Gamepad", "CycleWeapon", "BUTTON 9", 100},
    {"Gamepad", "Hyperjump", "BUTTON 8", 101},
    {"Gamepad", "ChangeTargetMode", "BUTTON 12", 104},
    {"Gamepad", "ChangeMoveMode", "BUTTON 11", 107},
    {"Gamepad", "NextTarget", "BUTTON 3", 102},
    {"Gamepad", "PrevTarget", "BUTTON 4", 103},
    {"Gamepad", "MissileJammer", "BUTTON 7", 105},
    {"Gamepad", "MakeSelection", "BUTTON 10", 106},
    {"XBox", "IncreaseThrust", "XBOX LB", 112},
    {"XBox", "DecreaseThrust", "XBOX RB", 113},
    {"XBox", "FireGun", "XBOX X", 114},
    {"XBox", "FireMissile", "XBOX A", 115},
    {"XBox", "CycleWeapon", "XBOX RT", 116},
    {"Xbox", "Hyperjump", "XBOX BACK", 117},
    {"XBox", "ChangeTargetMode", "XBOX RTHUMB", 120},
    {"XBox", "ChangeMoveMode", "XBOX LTHUMB", 123},
    {"XBox", "NextTarget", "XBOX Y", 118},
    {"XBox", "PrevTarget", "XBOX B", 119},
    {"XBox", "MissileJammer", "XBOX LT", 121},
    {"XBox", "MakeSelection", "XBOX START", 122},
    {"FP", "FireWeapon", "MBUTTON00", 32},
    {"FP", "MoveForward", "W", 33},
    {"FP", "MoveBackward", "S", 34},
    {"FP", "StrafeLeft", "A", 35},
    {"FP", "StrafeRight", "D", 36},
    {"FP", "TurnLeft", "Q", 37},
    {"FP", "TurnRight", "E", 38},
    {"FP", "MoveUp", "F", 39},
    {"FP", "MoveDown", "Z", 40},
    {"FP", "RollLeft", "SHIFT+A", 41},
    {"FP", "RollRight", "SHIFT+D", 42},
    {"FP", "PitchLeft", "SHIFT+W", 43},
    {"FP", "PitchRight", "SHIFT+S", 44},
    {"FP", "Crouch", "C", 45},
    {"FP", "Jump", "SPACE", 46},
    {"FP", "Prone", "X", 47},
    {"FP", "ProneDive", "V", 94},
    {"FP", "RunWalkToggle", "BACK", 49},
    {"FP", "Run", "SHIFT+W", 50},
    {"FP", "Salute", ";", 52},
    {"FP", "Wave", "'", 53},
    {"FP", "FollowMe", "SHIFT+;", 54},
    {"FP", "HoldPosition", "SHIFT+'", 55},
    {"FP", "HolsterWeapon", "0", 70},
    {"FP", "Weapon 1", "1", 71},
    {"FP", "Weapon 2", "2", 72},
    {"FP", "Weapon 3", "3", 73},
    {"FP", "DIE", "4", 74},
    {"FP", "APM", "5", 75},
    {"FP", "GrenadeFlash", "6", 76},
    {"FP", "GrenadeFrag", "7", 77},
    {"FP", "GrenadeSmoke", "8", 78},
    {"FP", "GrenadeProx", "9", 79},
    {"FP", "Medkit", "M", 80},
    {"FP", "Toolkit", "K", 81},
    {"FP", "TDU/WDU", "J", 91},
    {"FP", "PRL/PSU/PSS", "L", 92},
    {"FP", "ReloadWeapon", "R", 82},
    {"FP", "WeaponMode", "G", 93},
};

}  // namespace

// Stores the number of rows in *count, which must not be null, and returns the first row. Command
// codes must stay unique, because ConfigMgr::ParseBinding finds the row to update by its code and
// stops at the first match. The code also picks the device for a "BUTTON n" text: below 96 it goes
// to the joystick table, otherwise to the gamepad table. So "BUTTON 1" fills the first joystick
// slot for code 17 and the first gamepad slot for code 98. Code 0 stands for an unbound control
// and cannot be used for a row.
const ConfigBinding* config_binding_rows(int* count) {
    *count = static_cast<int>(std::size(kBindingRows));
    // The rows have static storage, so the pointer stays valid for the whole run and the caller
    // frees nothing. ConfigMgr::Open copies such rows, and later rebindings change its copies, not
    // these defaults. Row order matters: bindings are parsed from first to last, and of two rows
    // with the same control and modifiers the later one keeps the slot.
    return kBindingRows;
}
