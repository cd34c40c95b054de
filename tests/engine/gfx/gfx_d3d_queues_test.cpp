// What the hardware device draws later than it is asked: the viewport items
// and the world quads drawn by DrawQueuedQuads, the world matrix that a
// multiplication leaves unsent, and the word wrapping of text boxes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/gfx/gfx_d3d_fixture.h"

namespace {

kvMatrix translation(float x, float y, float z) {
    kvMatrix m;
    m.Identity();
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

// An item that notes, when drawn, the transforms the device would draw it with.
struct Item : viewport_item {
    explicit Item(GfxD3D& g, std::vector<std::string>& log, const char* name) : g(g), log(log), name(name) {}
    void draw() override {
        log.push_back(name);
        drawn_world = g.SentWorld();
        drawn_view = g.SentView();
        deferred_while_drawn = deferred;
    }
    GfxD3D& g;
    std::vector<std::string>& log;
    const char* name;
    kvMatrix drawn_world, drawn_view;
    int deferred_while_drawn = -1;
};

bool same(const kvMatrix& a, const kvMatrix& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

void begin_frame(GfxD3D& g) {
    const uint32_t black = 0xff000000;
    g.SetClearValue(1, &black);
    g.BeginScene();
    g.Clear(3);
    g.SetPerspective(60, 1, 1000);
}

// A world quad facing the camera at z = 100 around (cx, 0), unlit, white.
void draw_world_quad(GfxD3D& g, float cx) {
    struct V {
        float x, y, z;
        uint32_t c;
    };
    const V v[4] = {{cx - 20, -20, 100, 0xffffffff}, {cx - 20, 20, 100, 0xffffffff},
                    {cx + 20, -20, 100, 0xffffffff}, {cx + 20, 20, 100, 0xffffffff}};
    g.DrawUserPrimitiveA(v, 2, sizeof(V), 0x042, 5);
}

}  // namespace

// The current viewport's items are drawn first, in queue order, each with its
// own view and world and its deferral flag cleared while it draws; then the
// transforms are back as they were and the list is empty. Other viewports
// keep theirs; a viewport set again unchanged keeps its items, a changed one
// drops them.
TEST(GfxD3DQueues, ViewportItemsDrawWithTheirOwnTransformsInQueueOrder) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    std::vector<std::string> log;
    Item first(g, log, "first"), second(g, log, "second"), elsewhere(g, log, "elsewhere");
    first.deferred = second.deferred = 1;
    const kvMatrix world = g.SentWorld(), view = g.SentView();
    g.QueueViewportItem(0, translation(0, 0, 5), translation(1, 0, 0), &first);
    g.QueueViewportItem(0, translation(0, 0, 6), translation(2, 0, 0), &second);
    g.QueueViewportItem(1, translation(0, 0, 7), translation(3, 0, 0), &elsewhere);
    g.SelectViewport(0);
    g.DrawQueuedQuads();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(same(first.drawn_world, translation(1, 0, 0)));
    EXPECT_TRUE(same(first.drawn_view, translation(0, 0, 5)));
    EXPECT_TRUE(same(second.drawn_world, translation(2, 0, 0)));
    EXPECT_TRUE(same(second.drawn_view, translation(0, 0, 6)));
    EXPECT_EQ(first.deferred_while_drawn, 0);
    EXPECT_EQ(first.deferred, 1);
    EXPECT_TRUE(same(g.SentWorld(), world));
    EXPECT_TRUE(same(g.SentView(), view));
    g.DrawQueuedQuads();
    EXPECT_EQ(log.size(), 2u) << "the list was emptied";

    GfxViewport v = g.viewports[1];
    g.SetViewport(1, v);
    g.SelectViewport(1);
    g.DrawQueuedQuads();
    EXPECT_EQ(log.back(), "elsewhere");
    g.QueueViewportItem(1, view, world, &elsewhere);
    v.width -= 1;
    g.SetViewport(1, v);
    g.DrawQueuedQuads();
    EXPECT_EQ(log.size(), 3u) << "a changed viewport dropped its items";
    g.SelectViewport(0);
}

// A multiplied world matrix is not sent: draws keep the old one until the top
// of the stack is sent again.
TEST(GfxD3DQueues, MultipliedWorldIsUsedOnlyOnceSent) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    begin_frame(g);
    g.SetState(GfxState_CullMode, 1);
    g.SetState(GfxState_Lighting, 0);
    g.SetTexture(-1, 0);
    g.MultMWM(translation(-40, 0, 0));
    draw_world_quad(g, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xffffffff)) << "drawn with the old world";
    kvMatrix top;
    g.GetMWM(top);
    EXPECT_TRUE(same(top, translation(-40, 0, 0)));
    g.Clear(1);
    g.SetMWM(top);
    draw_world_quad(g, 0);
    EXPECT_TRUE(near_colour(d.pixel(32, 24), 0xff000000)) << "sent: the quad moved";
    g.EndScene();
    g.IdentityMWM();
}

// Queued quads are drawn newest first, each with its own texture, blending,
// z-write flag and world matrix; the pushed states and the world come back.
TEST(GfxD3DQueues, QueuedQuadsDrawNewestFirstAndRestoreTheStates) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    auto solid = [&](uint32_t colour) {
        const int t = g.CreateTexture(4, 4, nullptr, 21, 1);
        g.FillTexture(t, colour);
        return t;
    };
    const int red = solid(0xffff0000), green = solid(0xff00ff00);
    const kvVector corners[4] = {kvVector(-20, -20, 100), kvVector(20, -20, 100), kvVector(20, 20, 100),
                                 kvVector(-20, 20, 100)};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    kvMatrix identity;
    identity.Identity();
    const int before[] = {5, 6, 3, 1, 1};  // SrcBlend, DestBlend, CullMode, SpecularEnable, Lighting
    const int pushed[] = {GfxState_SrcBlend, GfxState_DestBlend, GfxState_CullMode, GfxState_SpecularEnable,
                          GfxState_Lighting};
    const struct {
        bool blend;
        uint32_t want;
    } cases[] = {{false, 0xffff0000},   // opaque: the first queued is drawn last
                 {true, 0xffffff00}};  // blended: one plus one
    for (const auto& c : cases) {
        begin_frame(g);
        for (int i = 0; i < 5; ++i) g.SetState(pushed[i], before[i]);
        g.QueueQuad(identity, red, c.blend, false, corners, uv);
        g.QueueQuad(identity, green, c.blend, true, corners, uv);
        g.DrawQueuedQuads();
        g.EndScene();
        EXPECT_TRUE(near_colour(d.pixel(32, 24), c.want)) << "blend " << c.blend;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.states[pushed[i]].value, before[i]) << "state " << pushed[i];
            EXPECT_EQ(g.states[pushed[i]].stack.size(), 1u);
        }
        EXPECT_EQ(g.states[GfxState_ZWriteEnable].value, 0) << "the last quad's own flag stays";
        EXPECT_EQ(g.states[GfxState_AlphaBlendEnable].value, int(c.blend));
        EXPECT_TRUE(same(g.SentWorld(), identity));
    }
    g.SetState(GfxState_Lighting, 0);
}

namespace {
// Text measured at 10 pixels a character and 12 a line, its draws noted.
class MeasuredText : public GfxD3D {
public:
    struct Drawn {
        std::string text;
        int x, y;
        bool operator==(const Drawn&) const = default;
        friend void PrintTo(const Drawn& d, std::ostream* os) { *os << '"' << d.text << "\" at " << d.x << ", " << d.y; }
    };
    std::vector<Drawn> drawn;
    void DrawText(const char* text, int x, int y, uint32_t, int, int, const GfxRect*, uint32_t) override {
        drawn.push_back({text, x, y});
    }
    int GetTextWidth(const char* text, int) override { return 10 * int(std::string(text).size()); }
    int GetTextHeight(const char*, int) override { return 12; }
};
}  // namespace

// Words fill a line up to the right edge with the blanks between them kept;
// a word that does not fit starts the next line, and a first word wider than
// the box leaves an empty first line.
TEST(GfxD3DQueues, TextBoxesWrapWordByWord) {
    using Drawn = MeasuredText::Drawn;
    const struct {
        const char* text;
        int right;
        std::vector<Drawn> drawn;
        int height;
    } cases[] = {
        {"ab  cd", 100, {{"ab  cd", 5, 20}}, 12},
        {"ab\ncd", 100, {{"ab cd", 5, 20}}, 12},
        {"aaaa bbbb", 65, {{"aaaa ", 5, 20}, {"bbbb", 5, 32}}, 24},
        {"abcdefghij xy", 55, {{"", 5, 20}, {"abcdefghij ", 5, 32}, {"xy", 5, 44}}, 36},
    };
    for (const auto& c : cases) {
        MeasuredText g;
        EXPECT_EQ(g.DrawTextBox(c.text, 5, 20, c.right, 0, 0xffffffff, 0, 0, 0, 0xff000000), c.height) << c.text;
        EXPECT_EQ(g.drawn, c.drawn) << c.text;
    }
}

// Through the device's own fonts: an over-long word takes two line heights.
TEST(GfxD3DQueues, TextBoxWithAnOverlongFirstWordOnTheDevice) {
    D3DDevice d(160, 48);
    GfxD3D& g = *d.device;
    const int line = g.GetTextHeight("", -1);
    ASSERT_GT(line, 1);
    EXPECT_EQ(g.DrawTextBox("Word", 0, 0, 200, 0, 0xffffffff, 0, 0, 0, 0xff000000), line);
    EXPECT_EQ(g.DrawTextBox("Unbreakable", 0, 0, 10, 0, 0xffffffff, 0, 0, 0, 0xff000000), 2 * line);
}
