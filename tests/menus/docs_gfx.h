// The menus' recording device for the documentation viewer: page images are
// device textures of a set size, the names asked for are recorded, and each
// presented frame delivers the next key of a script.
#pragma once
#include <string>
#include <vector>

#include "shell/input/key_queue.h"
#include "tests/menus/menu_fixture.h"

class DocsGfx : public MenuGfx {
public:
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        loaded.push_back(file);
        return missing ? -1 : 7;
    }
    int GetTextureWidth(int) override { return 600; }
    int GetTextureHeight(int) override { return image_height; }
    // Each presented frame delivers the next key of the script.
    int Flip(int, int, int) override {
        ++flips;
        if (next < script.size()) key_push(script[next++]);
        return 0;
    }
    std::vector<int> script;
    size_t next = 0;
    int flips = 0;
    std::vector<std::string> loaded;
    bool missing = false;
    int image_height = 768;
};

