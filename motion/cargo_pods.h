// Key commands of the flight key handler that scatter cargo pods round the
// local player's craft and take them away again.
#pragma once

// 14 pods round the player's craft, when the pod class exists.
void crash_jettison_cargo();
// Every pod of the player's region vanishes.
void crash_remove_cargo_pods();
