// The menu text format: pieces separated by "|" ("-" a separator, the first
// other piece the title, the rest numbered items), and the item marks: a
// colour prefix ESC "c" index, "@" opens a submenu, "*" checked, "~" a check
// box, tabs between columns.
#pragma once
#include <string>
#include <vector>

inline constexpr unsigned char kMenuAltSeparator = 0xDD;

// The text cut into its pieces, empty pieces left out. After the last "|" a
// byte 0xDD also ends a piece, but only where no letter touches it: in the
// texts of the language table the same byte is the capital Y with acute
// accent, which is always part of a word.
std::vector<std::string> menu_text_pieces(const char* text);
// Whether the byte is a letter of the Windows-1252 texts.
bool menu_text_is_letter(unsigned char c);
// Upper case of the ASCII letters only: the other bytes of the Windows-1252
// texts stay as they are.
void menu_upper_case(std::string& s);
