// The roster: the pilot's service record, medals and crew totals on its
// first page, and the crew groups in tables on eight more, switched by a
// strip menu of page buttons.
#pragma once
#include <string>
#include <vector>

inline constexpr int kRosterPages = 9;

// Front-end id 11 with a player object: the event that ended it.
int roster_screen();
void roster_page_buttons(bool load);
void roster_show_page(int page);
// The rank insignia and medal pictures the statistics page draws: loaded
// by whichever screen shows the page (the roster, COMMLINK's service record).
void roster_service_pictures(bool load);
// Kind 14 the pilot record, 16 the medals, in the column from (y0, x1) to x2.
void roster_statistics_page(int kind, int sub_kind, int y0, int x1, int x2);
void roster_crew_totals();
// EARTHCOM, INSURGENT or MILITARY.
bool player_is_caste_0_1_2();

// The cells of a table page's row for the group's slot (from 0): empty for
// a placeholder person. Hidden values read "N/A", percentages end in "%".
std::vector<std::string> roster_row_cells(int page, int slot);
// The slots the last drawing of a table page showed, in order.
const std::vector<int>& roster_rows_drawn();
// The portrait on show: officer 0-8, pilot 16-23; -1 none.
int roster_portrait_shown();
