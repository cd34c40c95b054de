/*
 * Supplies the demo's HUD with its labels and with simple generated pictures. The labels are
 * chained onto the caller's LanguageWriter. Each picture starts in framed, which paints an RGBA
 * buffer in memory, and is then encoded either as a TGA, written out by write_bytes, or as a PNG
 * by the platform's image writer. The file names, sizes and colours are all chosen in
 * write_demo_hud_pictures.
 */
#include "tests/support/demo/demo_hud.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image_decode.h"
#include "tests/support/writers/image_files.h"

namespace test_support {

namespace {

// A picture of one colour with a one-pixel border of another.
std::vector<uint8_t> framed(int w, int h, uint32_t fill, uint32_t border) {
    // Four bytes a pixel. Widening w first makes the whole product a size_t, so it is not worked
    // out in int.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A picture one or two pixels wide or high is all border, as no pixel is left inside.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const uint32_t c = edge ? border : fill;
            // Rows run from the top without padding. In a 70 by 12 picture the last pixel starts
            // at (11 * 70 + 69) * 4 = 3356, and the buffer has 3360 bytes.
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // Colours come in as 0xAARRGGBB but are stored as R, G, B, A, so the alpha moves from
            // first to last. 0xC0C0A040 becomes the bytes C0, A0, 40, C0.
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
        }
    return rgba;
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps picture bytes that equal a line feed from being changed on Windows. The
    // stream is a temporary, so the file is closed when the statement ends.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

LanguageWriter& add_demo_hud_texts(LanguageWriter& language) {
    return language.entry("HUD_PL_UP", "UP")
        .entry("HUD_PL_DOWN", "DOWN")
        .entry("MP_CHATLOG_EMPTY", "No messages")
        .entry("INFO_LOCAL", "LOCAL")
        .entry("HUD_NREACTOR", "REACTOR")
        .entry("HUD_SREACTOR", "AUX REACTOR")
        .entry("HUD_SHIELD", "SHIELDS")
        .entry("HUD_ARMOR", "ARMOUR")
        .entry("HUD_HDRIVE", "HYPERDRIVE")
        .entry("HUD_ENGINE", "ENGINE")
        .entry("HUD_ENGINEON", "ENGINE ON")
        .entry("HUD_ENGINEOFF", "ENGINE OFF")
        .entry("HUD_GUNS", "GUNS")
        .entry("HUD_TURRETS", "TURRETS")
        .entry("HUD_CLOAK", "CLOAK")
        .entry("HUD_TIMER", "TIME")
        .entry("HUD_MISSILES", "MISSILES")
        .entry("HUD_MINES", "MINES")
        .entry("HUD_FIGHTERS", "FIGHTERS")
        .entry("HUD_SHUTTLES", "SHUTTLES")
        .entry("HUD_VEHICLES", "VEHICLES")
        .entry("HUD_CREW", "CREW")
        .entry("HUD_DRONES", "DRONES")
        .entry("HUD_CARGO", "CARGO")
        .entry("HUD_COMMAND", "COMMAND")
        .entry("HUD_LOCATION", "LOCATION")
        .entry("HUD_COMMLINK", "COMMLINK");
}

// The directory must already exist, since opening an output stream does not create one.
void write_demo_hud_pictures(const std::filesystem::path& dir) {
    // Icon sheets: white cells framed in grey, so the tint of each button shows.
    for (const char* sheet : {"icons1.tga", "icons2.tga"})
        write_bytes(dir / sheet, tga_file(256, 256, framed(256, 256, 0xFFFFFFFF, 0xFF808080)));
    static const char* const kItemIcons[] = {
        "wristlaserico.tga", "scat1ico.tga", "scat2ico.tga", "m310ico.tga",  "sp911ico.tga",  "zs10ico.tga",
        "zs12ico.tga",       "fg45ico.tga",  "tl22ico.tga",  "xn32ico.tga",  "gpmgico.tga",   "px42ico.tga",
        "bmp9ico.tga",       "dtr4aico.tga", "pl12ico.tga",  "hd4sgico.tga", "rt41ico.tga",   "hk900ico.tga",
        "lr12ico.tga",       "hornetico.tga", "klmpico.tga", "gle22ico.tga", "a9magico.tga",  "sabreico.tga"};
    for (const char* name : kItemIcons) write_bytes(dir / name, tga_file(128, 64, framed(128, 64, 0xC0C0A040, 0xFFFFFFFF)));
    for (const char* name : {"grenadeico.tga", "apmico.tga", "jetpackico.tga", "backpackico.tga", "armorico.tga"})
        write_bytes(dir / name, tga_file(48, 48, framed(48, 48, 0xC0C0A040, 0xFFFFFFFF)));
    // Every PNG gets an opaque white border; only size and fill differ.
    auto png = [&](const char* name, int w, int h, uint32_t fill) {
        const std::vector<uint8_t> rgba = framed(w, h, fill, 0xFFFFFFFF);
        platform::image_write_png((dir / name).string(), w, h, rgba.data());
    };
    // Both status icons are 128 by 128 and white. They differ in the fill's alpha, 0x80 here and
    // 0x40 for the small one.
    png("status_icon_lg.png", 128, 128, 0x80FFFFFF);
    png("status_icon_sm.png", 128, 128, 0x40FFFFFF);
    for (const char* name : {"COMMAND_LOC_ON.png", "COMMAND_COMMS_ON.png", "COMMAND_CMD_ON.png"})
        png(name, 70, 12, 0xFF3FFF3F);
    // The fill tells the states apart: green for ON above, blue for OFF here.
    for (const char* name : {"COMMAND_LOC_OFF.png", "COMMAND_COMMS_OFF.png", "COMMAND_CMD_OFF.png"})
        png(name, 70, 12, 0xFF3F3FFF);
}

}  // namespace test_support
