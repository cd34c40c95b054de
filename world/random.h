// The game's one pseudo-random generator (never the C library's): 32-bit state,
// multiply by 214013, add 2531011, results 0..32767.
#pragma once
#include <cstdint>

namespace game {

void srand(uint32_t seed);
int rand();

}  // namespace game

// srand(4), then two draws: the pair that init seeds the rest of the run from.
void random_seed_pair(int* a, int* b);
// srand(a); b is not used.
void random_seed(int a, int b);

// rand() * n / 32767 as a float: a value in [0, n].
float rand_float(float n);
