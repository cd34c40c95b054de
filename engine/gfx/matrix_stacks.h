// The three matrix stacks of a device: PM (projection, 10 deep), MWM (model
// to world, 30) and WVM (world to view, 30). Both devices keep them on the
// CPU; the hardware device also sends a changed top to its transform.
#pragma once
#include "engine/gfx/math/kv_matrix.h"

class GfxMatrixStack {
public:
    // name is the prefix of the reports ("PM" gives "PM Stack Overflow!").
    GfxMatrixStack(const char* name, int depth);
    GfxMatrixStack(const GfxMatrixStack&) = delete;
    GfxMatrixStack& operator=(const GfxMatrixStack&) = delete;
    ~GfxMatrixStack();

    kvMatrix& top() { return entries_[top_]; }
    const kvMatrix& top() const { return entries_[top_]; }
    int top_index() const { return top_; }
    int depth() const { return depth_; }

    // Duplicates the top; when full, reports the overflow and changes nothing.
    bool push();
    // Drops the top; at index 0, reports the underflow and changes nothing.
    bool pop();
    void set(const kvMatrix& m) { top() = m; }
    void identity() { top().Identity(); }
    // top = top.Multiply(m): m is applied to a point first, then the old top.
    void mult(const kvMatrix& m) { top() = top().Multiply(m); }

private:
    const char* name_;
    int depth_;
    int top_ = 0;
    kvMatrix* entries_;
};

struct GfxMatrixStacks {
    GfxMatrixStack pm{"PM", 10};
    GfxMatrixStack mwm{"MWM", 30};
    GfxMatrixStack wvm{"WVM", 30};
};
