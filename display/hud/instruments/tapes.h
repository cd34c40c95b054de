// Three small flight instruments: the altitude read-out with its moving tape
// and markers, the speed read-out with its tape and commanded-speed marker,
// and the box whose arrows say whether the craft lies in its radar target's
// engagement envelope. Screen pixels.
#pragma once

// compact: the read-out alone (a craft); otherwise the full tape (on foot).
void hud_draw_altitude_tape(int x, int y, int half_height, bool compact);
// with_scale: the tape with its labels (on foot); otherwise the read-out.
void hud_draw_speed_tape(int x, int y, int half_height, bool with_scale);
void hud_draw_envelope_box(int x, int y, int half_size, int marker_size);

// The envelope's four tests for the craft against a target.
struct envelope_state {
    bool shown = false;       // a target the box applies to
    bool in_range = true;     // R: left arrow
    bool not_too_near = true; // N: right arrow
    bool below_ceiling = true;// U: up arrow
    bool above_floor = true;  // A: down arrow
};
struct player_ship;
envelope_state hud_envelope(const player_ship& craft);
