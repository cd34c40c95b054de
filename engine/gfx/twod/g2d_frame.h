// The bracket of every drawn frame: a g2d_frame begins the scene with the
// screen cleared and the 2D states set, and its end ends the scene. The
// session loop owns the current one (g2d_current_frame) and pumps the
// window and presents after ending it.
#pragma once

class g2d_frame {
public:
    // Ends the frame still held by g2d_current_frame first.
    g2d_frame();
    ~g2d_frame();
    g2d_frame(const g2d_frame&) = delete;
    g2d_frame& operator=(const g2d_frame&) = delete;
};

extern g2d_frame* g2d_current_frame;

// The session loop's two steps: a new frame object, and ending it.
void g2d_frame_begin();
void g2d_frame_end();
