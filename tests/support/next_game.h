// A program plays one game a process life; a test or bench that ends one
// game and starts another in the same process undoes, after the game's
// shutdown and the window's end, what a program's first start does only once.
#pragma once

namespace test_support {

// The shutdown may run again, the next game's device loads the models again
// (its prototypes were made for the device that is gone) and the game clocks
// start over.
void forget_the_ended_game();

}  // namespace test_support
