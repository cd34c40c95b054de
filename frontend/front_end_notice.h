// A message box over whatever front-end page is up, as the flight's message
// boxes stand over the flight: a session that goes on behind the pages (a
// multiplayer client's) posts it, the page's event loop shows it at its next
// pass, and a press on its first answer takes it away. While it stands the
// page under it takes no press and no typed key.
#pragma once

// A box of the menus' message form: the title, then "|" and each answer
// ("Server Disconnected|OK"). A box posted while one stands replaces it.
void fe_notice_post(const char* menu_text);
// Posted and not yet answered.
bool fe_notice_pending();
// The event loop's pass while a box is pending: draws it over the page when
// new; a press at (x, y) of the picture on its first answer puts the page
// back. True while the box stands (the pass is the box's).
bool fe_notice_pass(int x, int y, unsigned pressed);

// Tests: no box, nothing kept.
void fe_notice_reset();
