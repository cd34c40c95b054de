// Key codes as the key queue gives them: scan code + 100 with Shift, + 200
// with Alt, + 400 with Ctrl.
#pragma once

namespace keys {

inline constexpr int kShift = 100, kAlt = 200, kCtrl = 400;

// Scan codes.
enum : int {
    kEsc = 1, kMinus = 12, kBack = 14, kTab = 15, kQ = 16, kW = 17, kE = 18, kR = 19, kT = 20, kY = 21, kU = 22,
    kI = 23, kO = 24, kP = 25, kLeftBracket = 26, kRightBracket = 27, kReturn = 28, kCtrlKey = 29, kA = 30,
    kS = 31, kD = 32, kF = 33, kG = 34, kH = 35, kJ = 36, kK = 37, kL = 38, kSemicolon = 39, kQuote = 40,
    kLeftShift = 42, kBackslash = 43, kZ = 44, kX = 45, kC = 46, kV = 47, kN = 49, kM = 50, kComma = 51,
    kPeriod = 52, kSlash = 53, kRightShift = 54, kPadStar = 55, kAltKey = 56, kSpace = 57, kCaps = 58,
    kF1 = 59, kF4 = 62, kF6 = 64, kF7 = 65, kF8 = 66, kF5 = 63, kF9 = 67, kF10 = 68, kPause = 69, kScroll = 70,
    kHome = 71, kUp = 72, kPageUp = 73, kPadMinus = 74, kPad5 = 76, kPadPlus = 78, kEnd = 79, kDown = 80,
    kPageDown = 81, kDelete = 83, kExtra = 86, kF11 = 87, kF12 = 88,
};

constexpr int shift(int scan) { return scan + kShift; }
constexpr int alt(int scan) { return scan + kAlt; }
constexpr int ctrl(int scan) { return scan + kCtrl; }

// Codes that are modifier keys on their own; they never close a menu.
constexpr bool is_modifier_code(int code) {
    return code == 56 || code == 29 || code == 42 || code == 54 || code == 120 || code == 125 || code == 429 ||
           code == 434;
}

}  // namespace keys
