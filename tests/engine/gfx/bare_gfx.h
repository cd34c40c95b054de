// A device that provides only what the base leaves pure, for tests of the base.
#pragma once
#include "engine/gfx/gfx.h"

class BareGfx : public Gfx {
public:
    int CreateDevice(void*, void*) override { return 0; }
    int ReleaseDevice() override { return 0; }
    const char* GetDeviceName() override { return "bare"; }
    int GetLastError() override { return 0; }
    void QueueViewportItem(int, const kvMatrix&, const kvMatrix&, viewport_item*) override {}
    void WaitForModel(const char*) override {}
    int Clear(unsigned) override { return 0; }
};
