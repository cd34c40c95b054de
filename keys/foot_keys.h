// The once-a-frame command handler of the player on foot: the key loop of
// the on-foot keys and the bound [FP] commands with their cool-downs.
#pragma once

void process_keys_fp();
// Cool-down indices (seconds, counted down by the flight controls).
enum : int {
    kCoolWeaponMode, kCoolCrouch, kCoolProne, kCoolJump, kCoolProneDive, kCoolRun, kCoolMedkit, kCoolToolkit,
    kCoolHolster, kCoolGrenade, kCoolHat,
};
// One bound [FP] command; false when a running cool-down ends the frame's commands.
bool foot_command(int code);
// The hand detector's mode (1-3) while it is out.
extern int detector_mode;
// Gear slots stepped by the Weapon 1-3 commands.
int next_gear_slot(int list, int in_hand, bool (*owned)(int slot));
