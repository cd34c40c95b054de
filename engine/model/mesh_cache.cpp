// The process-wide mesh cache and mesh reference counts. The preloader thread
// and the window thread both load and copy models, so every lookup, insertion,
// reference and release happens under one lock: a mesh found in the cache
// cannot be freed between the lookup and its new reference.
#include <list>
#include <mutex>
#include <utility>

#include "engine/model/mesh.h"
#include "platform/paths.h"

namespace {

struct MeshCache {
    std::mutex lock;
    std::list<std::pair<kvMesh*, std::string>> entries;  // newest first
};

MeshCache& cache() {
    static MeshCache c;
    return c;
}

}  // namespace

kvMesh* mesh_cache_acquire(const std::string& key) {
    MeshCache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    for (auto& [mesh, text] : c.entries)
        if (platform::iequals(text, key)) {
            mesh->AddRef();
            return mesh;
        }
    return nullptr;
}

kvMesh* mesh_cache_insert(const std::string& key, kvMesh* mesh) {
    MeshCache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    for (auto& [cached, text] : c.entries)
        if (platform::iequals(text, key)) {
            cached->AddRef();
            return cached;
        }
    c.entries.emplace_front(mesh, key);
    mesh->AddRef();
    return mesh;
}

size_t mesh_cache_size() {
    MeshCache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    return c.entries.size();
}

void kvMesh::AddRef() { refs_.fetch_add(1); }

int kvMesh::Release() {
    {
        MeshCache& c = cache();
        std::lock_guard<std::mutex> hold(c.lock);
        int left = refs_.fetch_sub(1) - 1;
        if (left > 0) return left;
        c.entries.remove_if([this](const auto& e) { return e.first == this; });
    }
    delete this;
    return 0;
}
