// The console server's null device: draws nothing and needs no display or
// GPU, but keeps the matrix stacks, viewports and vertex and index buffers on
// the CPU so that game code computes the same geometry as with a window, and
// runs the model preloader.
#pragma once
#include "engine/gfx/cpu_buffers.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/matrix_stacks.h"
#include "engine/gfx/model_preloader.h"

// Stands in for a windowed device behind the Gfx interface, so callers drive it through the same
// calls. Its state is in three members: matrix stacks and CPU buffers that it holds by value, and
// a preloader that it only refers to. Matrices pass in and out as kvMatrix, and buffers are named
// by int handles that the create calls return and the lock, count and free calls take.
// StartLoaders and StopLoaders bracket the use of the preloader.
class GfxCon : public Gfx {
public:
    // Uses the process-wide preloader unless given another (tests).
    explicit GfxCon(GfxModelPreloader* preloader = nullptr);
    // Destroys the stacks and buffers along with the device. The preloader is only referred to, so
    // it is not destroyed here.
    ~GfxCon() override;

    int CreateDevice(void* instance, void* window) override;
    void StartLoaders(const char* model_dir, bool wait_for_streamer) override;
    void StopLoaders() override;
    int ReleaseDevice() override;
    const char* GetDeviceName() override;
    int GetLastError() override;
    // View comes before world, as in GfxViewportEntry. Both have the same type, so swapped
    // arguments would still compile.
    void QueueViewportItem(int viewport, const kvMatrix& view, const kvMatrix& world, viewport_item* item) override;
    void WaitForModel(const char* model_file) override;

    void SelectViewport(int viewport) override;
    // The viewport is const, so derived fields such as scale_x and projection cannot be written
    // back into the caller's record.
    void SetViewport(int viewport, const GfxViewport& v) override;
    int Clear(unsigned flags) override;

    void SetPerspective(float fov_degrees, float znear, float zfar) override;
    void SetOrtho(float width, float znear, float zfar) override;
    void CopyPM(kvMatrix& out) override;
    kvMatrix& GetPM(kvMatrix& out) override;
    void LoadPM(const kvMatrix& m) override;
    void SetPM(const kvMatrix& m) override;
    void IdentityPM() override;
    void PushPM() override;
    void PopPM() override;
    void IdentityMWM() override;
    void MultMWM(const kvMatrix& m) override;
    void PushMWM() override;
    void PopMWM() override;
    void CopyMWM(kvMatrix& out) override;
    kvMatrix& GetMWM(kvMatrix& out) override;
    void LoadMWM(const kvMatrix& m) override;
    void SetMWM(const kvMatrix& m) override;
    void MultWVM(const kvMatrix& m) override;
    void CopyWVM(kvMatrix& out) override;
    kvMatrix& GetWVM(kvMatrix& out) override;
    void LoadWVM(const kvMatrix& m) override;
    void SetWVM(const kvMatrix& m) override;
    void IdentityWVM() override;
    void PushWVM() override;
    void PopWVM() override;

    void BeginScene() override;
    void EndScene() override;
    void SetClearValue(int kind, const void* value) override;

    // The stride matters for GfxVertex_Custom, whose entry in kGfxVertexSize is 0.
    int CreateVertexBuffer(int count, int format, unsigned usage, int stride) override;
    int FreeVertexBuffer(int buffer) override;
    // The pointer is untyped, so the caller must write records of the buffer's own layout: 24
    // bytes each for GfxVertex_1, for example.
    void* LockVertexBuffer(int buffer, int first, int count, unsigned lock_flags, bool discard) override;
    int GetVertexBufferCount(int buffer) override;
    int GetVertexBufferFormat(int buffer) override;
    int CreateIndexBuffer(int count) override;
    int CreateDynamicIndexBuffer(int count) override;
    int FreeIndexBuffer(int buffer) override;
    // Indices are 16 bits wide, so one can name vertices 0 to 65535 at most.
    std::uint16_t* LockIndexBuffer(int buffer, int first, int count) override;
    int GetIndexBufferCount(int buffer) override;

    void DrawText(const char* text, int x, int y, std::uint32_t colour, int halign, int valign, const GfxRect* clip, std::uint32_t background) override;
    int GetTextWidth(const char* text, int length) override;
    int GetTextHeight(const char* text, int length) override;
    void DeleteFont(int font) override;
    void SelectFont(int font) override;
    int CreateFontIndirect(const char* face, const GfxLogFont* font) override;
    int CreateFont(const char* face, int points, int style) override;

    // Read-only access; changes to the stacks go through the matrix methods above.
    const GfxMatrixStacks& stacks() const { return stacks_; }

private:
    // A reference cannot be bound again after construction, so the preloader must outlive the
    // device.
    GfxModelPreloader& preloader_;
    GfxMatrixStacks stacks_;
    GfxCpuBuffers buffers_;
};
