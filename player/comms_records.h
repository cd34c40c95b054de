// The items of the player object's comms queue and checklist: an announcement
// waiting to be spoken, and the key of one already made.
#pragma once
#include <cstdint>
#include <string>

struct comms_entry {
    int16_t row = 9999;     // sound-effects row it was made from
    uint8_t speaker = 255;  // crew_index of the officer
    std::string text;       // empty: none
    std::string voice;
    std::string voice2;     // played after voice; empty for a plain announcement
};

struct checklist_entry {
    int16_t row = 0;
    int16_t event = 0;
    int16_t instance = 0;
};
