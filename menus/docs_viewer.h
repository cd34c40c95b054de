// The documentation viewer: a modal full-screen pager over numbered page
// images (the manual, the key reference, the tutorial). It takes over the
// frame loop until H closes it and always reopens at page 1.
#pragma once
#include <string>

struct bitmap;

struct docs_viewer_state {
    bool open = false;
    int page = 1;  // 1-based
    int last_page = 0;
    int page_height = 0;  // pixels on screen
    std::string prefix, suffix;
    bitmap* page_bitmap = nullptr;  // loaded on the first draw of a page
};
extern docs_viewer_state docs_viewer;

struct docs_document {
    const char* prefix;
    const char* suffix;
    int pages;
    int page_height;
};
inline constexpr docs_document kDocsManual{"game_manual_", ".jpg", 53, 768};
inline constexpr docs_document kDocsKeys{"game_keys_", ".png", 6, 512};
inline constexpr docs_document kDocsTutorial{"game_tutorial_", ".jpg", 22, 768};

// Opens the viewer and returns once it is closed.
void docs_viewer_open(const char* prefix, const char* suffix, int pages, int page_height);
inline void docs_viewer_open(const docs_document& d) { docs_viewer_open(d.prefix, d.suffix, d.pages, d.page_height); }
// One frame of the viewer, presented; nothing while it is closed.
void docs_viewer_draw();
// One key code of key_get (Shift adds 100).
void docs_viewer_key(int key);
// The image file of a page: prefix, the number in two digits, suffix.
std::string docs_page_file(int page);
