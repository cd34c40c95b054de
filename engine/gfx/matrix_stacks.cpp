/*
 * Keeps the matrices in one fixed array, with top_ as the index of the current one.
 */
#include "engine/gfx/matrix_stacks.h"

#include "engine/gfx/kv_debug_log.h"

GfxMatrixStack::GfxMatrixStack(const char* name, int depth)
    : name_(name), depth_(depth), entries_(new kvMatrix[depth]) {}

GfxMatrixStack::~GfxMatrixStack() { delete[] entries_; }

bool GfxMatrixStack::push() {
    // Entry 0 is in use from the start, so a depth of 10 allows nine pushes.
    if (top_ + 1 >= depth_) {
        g_kv_debug_log.Printf("%s Stack Overflow!", name_);
        return false;
    }
    entries_[top_ + 1] = entries_[top_];
    ++top_;
    return true;
}

bool GfxMatrixStack::pop() {
    if (top_ == 0) {
        g_kv_debug_log.Printf("%s Stack Underflow!", name_);
        return false;
    }
    --top_;
    return true;
}
