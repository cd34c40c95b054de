// The keyboard as the game reads it: key codes with modifiers from the
// window's key ring, a queue of synthetic keys that game code pushes, typed
// characters, and whether a key is held. Key code: scan code + 100 with
// Shift, + 200 with Alt, + 400 with Ctrl.
#pragma once

inline constexpr int kKeyQueueSize = 10;
inline constexpr int kKeyShift = 100, kKeyAlt = 200, kKeyCtrl = 400;

// Non-zero while the text entry owns the keyboard: only the left modifiers read as held.
extern int text_entry_state;

// Empties the key queue, then drains the window's pending keys.
void keyboard_open();
// Whether the key with that scan code is held now.
bool key_down(int scan);
// The oldest pushed code, else the next key of the window with its modifiers; 0 when none.
int key_get();
// The hold of the key key_get gave last went to a prompt (a text entry, a
// question, a menu): its auto-repeats stay the prompt's until a fresh press.
void key_hold_for_prompt();
// The key key_get gave last is an auto-repeat of a hold that went to a prompt.
bool key_repeats_prompt_hold();
// The next typed character, 0 when none.
int char_get();
// The new count, or 0 when the queue is full (the code is dropped).
int key_push(int code);
// Empties the queue and the window's key ring.
void key_flush();
