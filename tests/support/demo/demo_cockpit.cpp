/*
 * Generates the files of the demo cockpit and the English texts that go with it. The model is
 * built from the header's table of quads, one flat rectangle and one material for each, then
 * serialised and saved beside the definition and the dashboard's picture. The texts take another
 * path: they are added to a language writer that the caller owns and saves.
 */
#include "tests/support/demo/demo_cockpit.h"

#include <fstream>

#include "tests/support/writers/image_files.h"

namespace test_support {

namespace {

// Binary mode keeps the definition's CR LF line ends and the model's bytes unchanged on platforms
// that translate newlines.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

ModelSpec demo_cockpit_model() {
    MeshSpec m;
    m.name = "cockpit";
    uint16_t material = 0;
    for (const DemoScreenQuad& q : kDemoCockpitQuads) {
        MaterialSpec mat;
        mat.colour = {0x00FFFFFF, 0x00FFFFFF, 0x00000000};
        // The texture is tied to the quad through its material's index, so materials must be
        // pushed in step with the counter below.
        mat.textures[0] = q.texture;
        m.materials.push_back(mat);
        // Taken before the corners are pushed, so it is the index of this quad's first corner: 0,
        // 4, 8 and so on.
        const uint16_t first = static_cast<uint16_t>(m.positions.size());
        m.positions.push_back({q.x0, q.y1, q.z});
        m.positions.push_back({q.x1, q.y1, q.z});
        m.positions.push_back({q.x1, q.y0, q.z});
        m.positions.push_back({q.x0, q.y0, q.z});
        // Model files count v from the texture's bottom; the cockpit mirrors
        // x, so u runs from x1 (the screen's left) to x0. The corners sit on
        // the edge texels' centres: on the texture's edges themselves, the
        // wrapping sampler took the opposite edge's texels for the screen's
        // outer pixels (a sliver of the gauge's end at STATUS3's left).
        const float e = kDemoScreenTexelInset, bottom = 1.0f - q.rows_shown + e;
        // Listed in the same order as the corners above: top at x0, top at x1, bottom at x1,
        // bottom at x0. A quad that shows 0.325 of its texture has its bottom at 1 - 0.325 +
        // 0.002, about 0.677.
        m.texcoords.insert(m.texcoords.end(), {{1 - e, 1 - e}, {e, 1 - e}, {e, bottom}, {1 - e, bottom}});
        // The normals point along -z, back to the camera at the origin.
        for (int i = 0; i < 4; ++i) m.normals.push_back({0, 0, -1});
        const uint16_t a = first, b = uint16_t(first + 1), c = uint16_t(first + 2), d = uint16_t(first + 3);
        // Two triangles share the diagonal from a to c. Both index triples can be the same because
        // positions, texture coordinates and normals are each added four to a quad.
        m.faces.push_back({{a, b, c}, {a, b, c}, material});
        m.faces.push_back({{a, c, d}, {a, c, d}, material});
        ++material;
    }
    ModelSpec model;
    model.root.mesh = m;
    return model;
}

std::string demo_cockpits_ini(const std::string& name) {
    std::string text = "# The demo carrier's cockpit: its name, then the forward, left, right, up,\r\n"
                       "# down and rear eyes.\r\n";
    text += name + "\r\n";
    // One line for each eye named in the heading; the count must match that list.
    for (int i = 0; i < 6; ++i) text += "0.0 0.0 0.0\r\n";
    return text;
}

// Returns the writer it was given, so calls that add texts can be nested and end in a single
// write.
LanguageWriter& add_demo_cockpit_texts(LanguageWriter& language) {
    return language.entry("COCKPIT_REAR_VIEW", "REAR VIEW")
        .entry("COCKPIT_LEFT_VIEW", "LEFT VIEW")
        .entry("COCKPIT_RIGHT_VIEW", "RIGHT VIEW")
        .entry("COCKPIT_UP_VIEW", "UP VIEW")
        .entry("COCKPIT_DOWN_VIEW", "DOWN VIEW")
        .entry("COCKPIT_VIEW_LOCKED", "LOCKED CAMERA")
        .entry("COCKPIT_VIEW_FLOATING", "FLOATING CAMERA")
        .entry("COCKPIT_VIEW_STATIC", "STATIC CAMERA")
        .entry("COCKPIT_SPECTATOR_VIEW", "SPECTATOR")
        .entry("COCKPIT_VIEW_TACTICAL", "TACTICAL CAMERA")
        .entry("COCKPIT_VIEW_ITACTICAL", "REVERSE TACTICAL CAMERA")
        .entry("COCKPIT_VIEW_OF", "VIEWING")
        .entry("COCKPIT_VIEW_TARGET", "HEADING FOR")
        .entry("REGION", "REGION")
        .entry("HEADING", "HEADING")
        .entry("SPEED", "SPEED")
        .entry("ALTITUDE", "ALTITUDE")
        .entry("MP_NOT_AVAILABLE", "Multiplayer is not available")
        .entry("HUD_CA_THEATRE", "THEATRE")
        .entry("HUD_CA_START", "START")
        .entry("HUD_CA_END", "END")
        .entry("HUD_CA_NEXT", "NEXT")
        .entry("HUD_CA_VIO", "VIOL")
        .entry("HUD_CA_EXP", "EXP")
        .entry("HUD_CA_MEDALS", "MEDALS")
        .entry("HUD_CA_RANK", "RANK")
        .entry("HUD_CA_CAREER", "CAREER")
        .entry("HUD_NO_ORDERS", "No orders")
        .entry("HUD_CLICK_TO_CLOSE", "Click to close");
}

// The folder and its "Assets" subfolder must exist already, as opening a stream creates no
// folders.
void write_demo_cockpit(const std::filesystem::path& dir) {
    write_bytes(dir / "cockpits.ini", demo_cockpits_ini());
    write_bytes(dir / "Assets" / kDemoCockpitModel, write_model(demo_cockpit_model()));
    // Only the dashboard needs a picture here; its name must match the first quad's texture.
    write_bytes(dir / "cockpit_panel.tga", tga_file(16, 16, solid_rgba(16, 16, kDemoPanelRgba)));
}

}  // namespace test_support
