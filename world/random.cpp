/*
 * Draws pseudo-random numbers from one shared state, so each draw shifts the sequence for all
 * later callers.
 */
#include "world/random.h"

namespace {
uint32_t g_state = 0;  // window thread only
}

namespace game {

void srand(uint32_t seed) { g_state = seed; }

int rand() {
    // Unsigned overflow wraps at 32 bits by design; seed 4 gives 3387063, hence a first draw of
    // 51.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace game

void random_seed_pair(int* a, int* b) {
    game::srand(4);
    *a = game::rand();
    *b = game::rand();
}

void random_seed(int a, int /*b*/) { game::srand(static_cast<uint32_t>(a)); }

float rand_float(float n) { return static_cast<float>(game::rand()) * n / 32767.0f; }
