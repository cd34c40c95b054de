// Who gets a key while the player flies or walks: an open modal menu, a text
// entry (the chat line, the send-to menus, the connected players' list, the
// orders prompt) or a crew question waiting for Y or N.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class menu_panel;

inline constexpr int kChatLineMax = 128;

// The chat entry line: typed characters, then the cursor mark '_'. The log
// display it switches is the HUD's (chat_log_on).
extern std::string chat_line;
extern bool chat_line_full;
// 1 all, 2 all in a region, 3 the team, 4 one player, 5 a set of players.
extern int chat_recipient_mode;
extern int chat_previous_mode;
extern std::string chat_previous_text;
extern int chat_single_recipient;  // client slot
extern bool chat_selected[33];     // by client slot, for mode 5
// The panel that takes every key until it closes (the recipient menus).
extern menu_panel* modal_menu;

// True when the key (or, with code 0, the typed character) was taken.
bool route_text_key(int code, int ch);
// An auto-repeat of a key pressed while a prompt or question was open, come
// after it closed: the player held the key that answered a moment too long,
// so it is no command.
bool stale_prompt_repeat(int code);
void text_entry_key(int code, int ch);
void set_text_entry_mode(int mode);
// 0 nothing, 1 send, 2 escape, 3-9 chat log scrolling.
int chat_edit_key(int ch, bool reset, int code);
// The multiplayer chat's share of the text entry: who the line goes to and
// the connected players' list. The multiplayer programs fill it; without it
// the chat line is typed and goes nowhere.
struct chat_link_t {
    void (*send)() = nullptr;
    menu_panel* (*recipients_menu)(menu_panel* panel, int choice) = nullptr;
    menu_panel* (*recipient_menu)(menu_panel* panel, int choice) = nullptr;
    void (*online_popup)() = nullptr;
};
extern chat_link_t chat_link;

// The multiplayer chat (enginemp/chat/): the line to the chosen recipients.
void chat_send();
// The pieces a chat text goes out in: each later piece starts with "...",
// each cut piece ends with it, and every character goes out once.
std::vector<std::string> chat_pieces(const std::string& text);
menu_panel* chat_recipients_menu(menu_panel* panel, int choice);
menu_panel* chat_recipient_menu(menu_panel* panel, int choice);
// Fills chat_link with the multiplayer chat.
void install_chat_link();
// A name from a peer made safe inside a menu text: no item, check or
// submenu marks and no column breaks.
std::string menu_safe_name(const char* name);
// The answer to the pending question (state 0 with a question): true when
// the key answered or dismissed it, false when the question left it unread.
bool question_key(int code);
void text_entry_reset();
