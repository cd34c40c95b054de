// The pop-up menu of the game screens: a column of text lines over the 3D
// view, filled from one menu text ("Title|-|Item|Submenu@|Check~"), chained
// into submenus, drawn every frame, scrolled when taller than the screen and
// answering the mouse and (optionally) the arrow, Enter and Space keys. A
// choice calls the panel's callback, a menu_function. Window thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class menu_panel;

// Called with a null panel it builds and shows its menu and returns the new
// panel; called with its panel it acts on the choice and returns the panel
// (still open) or null (every menu closed).
using menu_function = menu_panel* (*)(menu_panel* panel, int choice);

enum : int { menu_item_empty = 0, menu_item_title = 1, menu_item_choice = 2, menu_item_separator = 3 };
// Scroll-bar part under a held button.
enum : int {
    menu_part_none = 0, menu_part_up = 1, menu_part_page_up = 2, menu_part_thumb = 3, menu_part_page_down = 4,
    menu_part_down = 5
};

inline constexpr int kMenuStyleGame = 1, kMenuStyleMessageBox = 3;
// A style with this value set keeps the letter case of its texts.
inline constexpr int kMenuStyleKeepCase = 2;
inline constexpr int kMenuItemTextMax = 259;
inline constexpr int kMenuDefaultColour = 90;
inline constexpr int kMenuFirstHiddenNone = 99;

struct menu_item {
    int32_t style = kMenuStyleGame;
    int32_t font = 2;
    std::string text;                  // after prefix and mark processing
    std::vector<std::string> columns;  // split at tabs; empty without tabs
    int32_t column_count = 0;
    int32_t number = 0;                // reported for a choice; 0 for titles and separators
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool submenu_mark = false;
    bool checked = false;
    bool checkable = false;
    bool in_scroll_area = false;
    int32_t colour = kMenuDefaultColour;
    menu_panel* owner = nullptr;
    int32_t kind = menu_item_empty;

    bool choosable() const { return kind == menu_item_choice; }
    bool check_item() const { return checked || checkable; }
    // Applies the colour prefix, the letter case and (unless kept) the marks.
    void set_text(const char* source, bool keep_marks);
    // Text width plus the margins; 0 for separators.
    int width() const;
    // L for titles, items and separators, 2 L for a double-height line of a
    // message box, 0 for an empty slot.
    int height() const;
};

class menu_panel {
public:
    explicit menu_panel(int style);
    ~menu_panel();
    menu_panel(const menu_panel&) = delete;
    menu_panel& operator=(const menu_panel&) = delete;

    // Fills the panel from a menu text, remembers result, sorts when asked and
    // lays it out at (x, y) with the screen's height as limit.
    menu_panel* show(int32_t* result_slot, const char* text, int x, int y, bool sort);
    menu_item* add_item(int kind, const char* text, int number, bool keep_marks);
    void layout(int x, int y, int max_height);
    void center(bool keep_x, bool keep_y);
    void move(int dx, int dy);
    void sort_items();
    // Flips the check mark of the choosable item at that 1-based position.
    void toggle_check(int position);
    // Tick lists: flips the selected item's mark when it is a check item;
    // sets the mark of every choosable check item.
    void toggle_check();
    void set_all_checks(bool value);

    void draw();
    // The chain's answer to the mouse; false when a press fell outside it.
    bool mouse(int x, int y, unsigned buttons, unsigned previous_buttons);
    // Turns a press on an item into a choice (called on menu_current).
    void mouse_release(unsigned buttons);
    bool key(int scan_code);

    // The 1-based position of the item among the choosable ones; -1 when none.
    int position_of(const menu_item* item) const;
    // The choosable item at a 1-based position, or null.
    menu_item* choosable_at(int position);

    int32_t style = kMenuStyleGame;
    bool sorted = false;
    bool keyboard = false;
    bool collapsed = false;
    bool anchor_mark = true;
    int32_t strip_column = 0;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t strip_left = 0, strip_top = 0, strip_right = 0, strip_bottom = 0;
    int32_t hit_number = 0;
    bool press_unchosen = false;  // a press taken since the last choice pass
    int32_t* result = nullptr;
    std::vector<int32_t> column_stops;
    int32_t column_count = 0;
    int32_t repeat_timer = 0;
    int32_t first_hidden = kMenuFirstHiddenNone;
    menu_panel* submenu = nullptr;
    menu_panel* parent = nullptr;
    std::vector<menu_item> items;  // capacity slots
    menu_item* selected = nullptr;
    int32_t scroll_offset = 0;
    int32_t scrolling = 0;
    int32_t head_count = 0;
    int32_t scroll_count = 0;
    int32_t pressed_part = menu_part_none;
    int32_t drag_y = 0;
    int32_t visible_count = 0;
    int32_t bar_left = 0, bar_right = 0, up_top = 0, up_bottom = 0;
    int32_t thumb_top = 0, thumb_bottom = 0, down_top = 0, down_bottom = 0;
    menu_function callback = nullptr;

private:
    bool scroll_mouse(int x, int y, unsigned buttons, unsigned previous_buttons);
    void scroll_by(int pixels);
    // Calls the callback for the item as a choice (position, or number when sorted).
    void choose(menu_item* item, menu_panel* reported);
    void draw_whole();
    void draw_collapsed();
    void place_submenu();
    void draw_scroll_bar(int head_height);
    void draw_item(menu_item& item);
    bool point_in_item(const menu_item& item, int x, int y) const;
};

// The chain: the first panel (null when no menu is open), the panel that
// receives choices, whether strips and submenus open to the right, whether a
// press may choose, and where the next menu is shown (its bottom at y).
extern menu_panel* menu_root;
extern menu_panel* menu_current;
extern bool menu_open_right;
extern bool menu_click_armed;
extern int32_t menu_next_x, menu_next_y;

void menu_panel_delete(menu_panel* panel);
// Destroys the whole chain.
void menus_close_all();

// Window sizes of the 640 x 480 scaling and the menu line height.
int menu_screen_width();
int menu_screen_height();
int menu_line_height();
// a * b / c in floats, truncated (the layout's scaling).
int menu_scaled(int a, int b, int c);
