#pragma once

// The frame's world drawing: the shell's draw step, the shader manager on the
// hardware device's life, the lit render queue under the model drawing and
// the display's camera rules under the world pass.
void install_world_drawing();
