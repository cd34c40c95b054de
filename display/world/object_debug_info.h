// The debug read-outs drawn over the world while the debug log is open: an
// object's state in the left column (with its leader's and next hop's under
// it) and its class record in a column on the right.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct dynamic;
struct dynamic_class;

// One line of a read-out: screen position (left-aligned), palette colour, text.
struct debug_line {
    int x = 0;
    int y = 0;
    int colour = 15;
    std::string text;
};

// Names of a person's gait and posture codes; "" for any other code.
const char* gait_name(int code);
const char* posture_name(int code);

// The lines of the read-outs for a screen of the given size, appended in
// drawing order.
void object_debug_lines(std::vector<debug_line>& out, dynamic* subject, int32_t y, const char* title,
                        int screen_width, int screen_height);
void class_debug_lines(std::vector<debug_line>& out, const dynamic_class& c, int screen_width, int screen_height);

// Draw them on the current device in font 0.
void draw_object_debug_info(dynamic* subject, int32_t y, const char* title);
void draw_class_debug_info(const dynamic_class* c);
