// The protocol of every in-game menu: a menu_function builds and shows its
// panel when called without one, and acts on the choice when called with it.
// Helpers for building, the code tables of menus with optional items, the
// per-frame pump and the menu key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "menus/menu_panel.h"
#include "menus/seams.h"

// Set by the list menus for the menus they open; cleared by the pump each frame.
extern bool menu_from_list;
// A panel shown for one frame only (the hot zones' tool tips); the pump frees it.
extern menu_panel* tooltip_panel;

// A new panel (appended to the chain) filled from text at the next menu
// point, with self as its callback. An allocation failure is fatal.
menu_panel* menu_build(menu_function self, int32_t* result, const char* text, bool sort = false,
                       int style = kMenuStyleGame);
// Opens a menu as the chain's root; returns its panel.
menu_panel* menu_open_root(menu_function f);
// Opens a menu as the panel's submenu; returns the parent, which stays open.
menu_panel* menu_open_submenu(menu_panel* parent, menu_function f);

// The command codes of a menu whose items are appended only when their
// condition holds: position n of the shown menu maps to entry n.
class menu_codes {
public:
    void clear() { codes_.clear(); }
    // Appends "|item" to text and the code to the table.
    void add(std::string& text, const char* item, int code);
    // Appends an item text that carries its own "|" (a language text that
    // holds whole items) and the code.
    void add_raw(std::string& text, const char* item, int code);
    // The code of a 1-based position; -1 outside the table.
    int code_at(int position) const;
    int size() const { return static_cast<int>(codes_.size()); }

private:
    std::vector<int> codes_;
};

// Every in-game menu by its name ("menu_fc", "menu_cc_top" ...), so that the
// hot zones, the keys and other subsystems open a menu without linking the
// part that builds it. Registering a name again replaces its function.
void menu_register(const char* name, menu_function f);
// The function of a name; null when none is registered.
menu_function menu_named(const char* name);
// Builds the named menu as the chain's root (when no menu is open, it
// becomes the root); its panel, or null when none is registered or it
// built nothing.
menu_panel* menu_open_named(const char* name);
// The registered name of a menu the keys and zones open ("menu_" and the
// id's name); null for the target menu, which seam_view_menu opens with its
// pending order.
const char* view_menu_name(view_menu id);
// Opens a menu by id: its registered function, else seam_view_menu (by
// default: not built, nothing opens).
menu_panel* menu_open_id(view_menu id);
// Forgets every registration (tests).
void menu_registry_reset();

// Once a frame: draws the chain, delivers the choice pressed this frame and
// frees the one-frame tool tip.
void menus_update();
// The menu key: the context menu of the player craft's active lower display.
void menus_open_for_view();
