// An object changes sides without being destroyed.
#pragma once

struct dynamic;

// `dynamic::capture`: x takes the captor's race and caste and forgets its
// friends and enemies; its carried craft scatter when the two sides were
// enemies; every object of the loaded regions drops the references to x that
// no longer fit the new sides. Both must be full records.
void dynamic_capture(dynamic* x, dynamic* captor);
