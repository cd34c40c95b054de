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
    // The code of a 1-based position; -1 outside the table.
    int code_at(int position) const;
    int size() const { return static_cast<int>(codes_.size()); }

private:
    std::vector<int> codes_;
};

// Menus by id: each menu registers its function under its id, so that keys
// and zones open it without knowing it. Opening an id that no one registered
// asks seam_view_menu (by default: not built, nothing opens).
void menu_register(view_menu id, menu_function f);
menu_function menu_registered(view_menu id);
// Builds the menu (its function called with no panel) at the next menu
// point; its panel or null.
menu_panel* menu_open_id(view_menu id);
// Forgets every registration (tests).
void menu_registry_reset();

// Once a frame: draws the chain, delivers the choice pressed this frame and
// frees the one-frame tool tip.
void menus_update();
// The menu key: the context menu of the player craft's active lower display.
void menus_open_for_view();
