// Once per game minute (phase 4 of the player tick) the eight officers walk
// their report rules: on and off station, craft out of contact, stocks,
// life support, radiation, stress and research devices.
#pragma once

struct player_state;

void officer_reports(player_state& ps);
// The rows the officers on station at the start would announce, marked as
// spoken (career set-up).
void officer_reports_mark_on_station();
