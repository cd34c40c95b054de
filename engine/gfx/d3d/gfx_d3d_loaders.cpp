// The loader threads of the hardware device: the texture streamer, the model
// preloader, and the hand-off of their work to the window thread. Only the
// window thread has the GL context: loader threads read and decode, and the
// buffers they fill are made into GL objects by the window thread.
#include <algorithm>
#include <chrono>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/model_preloader.h"
#include "platform/clock.h"
#include "platform/gl_api.h"
#include "platform/gl_context.h"
#include "shell/files/vfs.h"

using platform::gl;

void GfxD3D::StartLoaders(const char* model_dir, bool wait_for_streamer) {
    take_loader_work();
    if (wait_for_streamer) {
        for (;;) {
            upload_streamed();
            {
                std::lock_guard<std::mutex> lock(stream_lock_);
                if (stream_queue_.empty()) break;
            }
            empty_stream_.try_acquire_for(std::chrono::milliseconds(10));
        }
        upload_streamed();
    }
    // Stopped loaders stay stopped: the streamer runs once per device.
    if (loaders_stopped_) return;
    if (!loaders_started_) {
        loader_s3tc_ = context_ && context_->has_s3tc();  // the loaders never touch the context
        streamer_quit_ = false;
        loaders_started_ = true;
        streamer_ = std::thread([this] { streamer_main(); });
    }
    // Waits for a running preloader; what it made is then handed over.
    const bool s3tc = loader_s3tc_;
    preloader().start(model_dir, [this, s3tc](const std::atomic<bool>& done) { preload_effect_textures(done, s3tc); });
    take_loader_work();
    upload_preloaded();
}

void GfxD3D::StopLoaders() {
    if (!loaders_started_) return;
    {
        std::lock_guard<std::mutex> lock(stream_lock_);
        streamer_quit_ = true;
    }
    stream_signal_.release();
    if (streamer_.joinable()) streamer_.join();
    loaders_started_ = false;
    loaders_stopped_ = true;
    preloader().stop();
    take_loader_work();
    {
        std::lock_guard<std::mutex> lock(stream_lock_);
        preload_done_.clear();
    }
    for (int id : preloaded_textures_) FreeTexture(id);
    preloaded_textures_.clear();
}

void GfxD3D::WaitForModel(const char* model_file) {
    preloader().wait_for(model_file);
    if (on_window_thread()) take_loader_work();
}

GfxModelPreloader& GfxD3D::preloader() { return preloader_ ? *preloader_ : gfx_model_preloader(); }

// The streamer reads and decodes; GL work stays on the window thread, which
// uploads what is ready at the next Flip (or while StartLoaders drains the queue).
void GfxD3D::streamer_main() {
    for (;;) {
        stream_signal_.acquire();
        int id = -1;
        std::string name;
        TextureDecodeRequest req;
        {
            std::lock_guard<std::mutex> lock(stream_lock_);
            if (streamer_quit_) return;
            for (int queued : stream_queue_)
                if (!stream_taken_.count(queued)) {
                    id = queued;
                    break;
                }
            if (id < 0) continue;
            stream_taken_.insert(id);
            // A queued record is never deleted, and its name and flags never change.
            if (const GfxTexture* t = textures_.get(id)) {
                name = t->name;
                req.flags = t->flags;
                req.s3tc = loader_s3tc_;
            }
        }
        Decoded done{id, false, {}};
        if (!name.empty()) {
            vfs_file f(name.c_str());
            const uint8_t* data = f.IsOpen() ? f.ReadAll() : nullptr;
            if (data) done.ok = texture_decode(data, size_t(f.Length()), req, done.texture);
        }
        {
            std::lock_guard<std::mutex> lock(stream_lock_);
            stream_done_.push_back(std::move(done));
        }
        empty_stream_.release();
        std::this_thread::yield();
    }
}

void GfxD3D::upload_streamed() {
    std::deque<Decoded> ready;
    {
        std::lock_guard<std::mutex> lock(stream_lock_);
        ready.swap(stream_done_);
    }
    for (auto& d : ready) {
        std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
        GfxTexture* t = GetTexture(d.id);
        if (t && !t->has_resource() && d.ok && upload_decoded(*t, d.texture)) {
            if (t->format == 0) t->format = default_texture_format;
            t->last_use = platform::now_ms();
        }
        if (t) t->resident = 1;  // also when the load failed: it binds as nothing
        {
            std::lock_guard<std::mutex> lock(stream_lock_);
            auto it = std::find(stream_queue_.begin(), stream_queue_.end(), d.id);
            if (it != stream_queue_.end()) stream_queue_.erase(it);
            stream_taken_.erase(d.id);
        }
        // Freed while it was loading: the record goes now.
        if (t && t->refs <= 0) {
            release_resource(*t);
            if (!(t->flags & 0x40)) textures_.erase(d.id);
        }
    }
    upload_preloaded();
}

// --- hand-off from the loader threads ---------------------------------------

void GfxD3D::hand_off_buffer(int id, bool vertex) {
    std::lock_guard<std::mutex> lock(handoff_lock_);
    (vertex ? handoff_vertex_buffers_ : handoff_index_buffers_).push_back(id);
    handoff_pending_.store(true, std::memory_order_release);
}

void GfxD3D::delete_gl_later(unsigned name, GlObject kind) {
    std::lock_guard<std::mutex> lock(handoff_lock_);
    handoff_dead_.emplace_back(name, kind);
    handoff_pending_.store(true, std::memory_order_release);
}

// Window thread: makes the GL buffers of what the loaders filled (a buffer
// still being filled is handed over again when its filler unlocks it) and
// deletes the GL objects of what they freed.
void GfxD3D::take_loader_work() {
    if (!handoff_pending_.exchange(false, std::memory_order_acq_rel) || !context_) return;
    std::vector<int> vertex, index;
    std::vector<std::pair<unsigned, GlObject>> dead;
    {
        std::lock_guard<std::mutex> lock(handoff_lock_);
        vertex.swap(handoff_vertex_buffers_);
        index.swap(handoff_index_buffers_);
        dead.swap(handoff_dead_);
    }
    for (auto [name, kind] : dead) {
        switch (kind) {
        case GlObject::texture:
            for (auto& b : bound_textures_)
                if (b == name) b = 0;
            gl.DeleteTextures(1, &name);
            break;
        case GlObject::buffer: gl.DeleteBuffers(1, &name); break;
        case GlObject::vertex_array: gl.DeleteVertexArrays(1, &name); break;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> hold(vertex_buffers_.mutex());
        for (int id : vertex)
            if (VertexBuffer* b = vertex_buffers_.get(id); b && !b->loader_locked) realize_vertex_buffer(*b);
    }
    std::lock_guard<std::recursive_mutex> hold(index_buffers_.mutex());
    for (int id : index)
        if (IndexBuffer* b = index_buffers_.get(id); b && !b->loader_locked) realize_index_buffer(*b);
}
