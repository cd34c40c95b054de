// Chaining a wiring's handler in front of a hook that others also listen to:
// the handler calls the one it displaced (kept in `before`) itself.
#pragma once

template <typename Hook>
void add_to(Hook& hook, Hook& before, Hook ours) {
    if (hook == ours) return;  // installed twice: keep the first chain
    before = hook;
    hook = ours;
}
