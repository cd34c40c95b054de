// The three one-byte state codes of every object: the standing order, the
// tactic that carries it out and the movement state of the body. Values
// outside the tables are legal in storage and display as unknown.
#pragma once
#include <cstdint>

// Orders (`ai_order`). Code 18 names no order.
enum ai_order_code : uint8_t {
    kOrderDock = 0,
    kOrderStrike = 1,
    kOrderCapture = 2,
    kOrderEscort = 3,
    kOrderSad = 4,
    kOrderSead = 5,
    kOrderCap = 6,
    kOrderPatrol = 7,
    kOrderLay = 8,
    kOrderSweep = 9,
    kOrderSar = 10,
    kOrderRecover = 11,
    kOrderHold = 12,
    kOrderNavigate = 13,
    kOrderJump = 14,
    kOrderStandardOrbit = 15,
    kOrderEnterAtmosphere = 16,
    kOrderOtsTargetLock = 17,
    kOrderGetDrone = 19,
    kOrderGetTeam = 20,
    kOrderGetOc = 21,
    kOrderDeployCargo = 22,
    kOrderDeployDrone = 23,
    kOrderDeployTeam = 24,
    kOrderDeployOc = 25,
    kOrderLeave = 26,
    kOrderTow = 27,
    kOrderNone = 28,
    kOrderBailOut = 29,
};

// Tactics (`ai_tactic`).
enum ai_tactic_code : uint8_t {
    kTacticDrift = 0,
    kTacticBreak = 1,
    kTacticCollide = 2,
    kTacticEnterOrbit = 3,
    kTacticOrbit = 4,
    kTacticEscort = 5,
    kTacticWayfollow = 6,
    kTacticPursue = 7,
    kTacticTargetSearch = 8,
    kTacticLeavePlanet = 9,
    kTacticDeployTeam = 10,
    kTacticDeploying = 11,
    kTacticBeamUp = 12,
    kTacticBeamDown = 13,
    kTacticHalt = 14,
    kTacticLand = 15,
    kTacticWait = 16,
    kTacticTakeoff = 17,
    kTacticWalkAhead = 18,
    kTacticWalkPause = 19,
    kTacticWalkTurnLeft = 20,
    kTacticWalkTurnRight = 21,
    kTacticWalkRevBack = 22,
    kTacticWalkRevLeft = 23,
    kTacticWalkRevRight = 24,
    kTacticLandingOps = 25,
};

// Movement states (`movement_state`). A craft going down in water passes
// LISTING, SINKING and ON SEABED; the second SINKING code counts as
// incapacitated and not as in the water.
enum movement_state_code : uint8_t {
    kMoveNone = 0,
    kMoveLand = 1,
    kMoveFollow = 2,
    kMoveRollAlign = 3,
    kMovePitchAlign = 4,
    kMoveFixedOrbit = 5,
    kMoveYawAlign = 6,
    kMoveBeached = 7,
    kMoveFloating = 8,
    kMoveListing = 9,
    kMoveSinking = 10,
    kMoveSinkingStranded = 11,
    kMoveOnSeabed = 12,
    kMoveAvoidCollision = 13,
    kMoveAvoidCollisionTurn = 14,
    kMoveAvoidFollow = 15,
};

// Display texts by code; unknown codes give "UNKNOWN" (orders, tactics) or
// "UNKNOWN        " (movement states). The DOCK order's own text depends on
// the object: see dynamic::ai_order_name.
const char* ai_order_text(int code);
const char* ai_tactic_text(int code);
const char* movement_state_text(int code);
