// The process-wide mesh cache and mesh reference counts. The preloader thread
// and the window thread both load and copy models, so every lookup, insertion,
// reference and release happens under one lock: a mesh found in the cache
// cannot be freed between the lookup and its new reference.
// Keys are unique (an insertion finds an existing key first), so a hash on
// the upper-cased key finds the same mesh as a walk of the list would, at a
// cost that does not grow with the number of meshes loaded.
#include <mutex>
#include <unordered_map>

#include "engine/model/mesh.h"
#include "platform/paths.h"

namespace {

struct MeshCache {
    std::mutex lock;
    std::unordered_map<std::string, kvMesh*> by_key;  // upper-cased key
    std::unordered_map<const kvMesh*, std::string> key_of;
};

// Never destroyed: the process-wide model preloader frees its prototypes at
// exit, possibly after every other static is gone, and their meshes still
// leave the cache then.
MeshCache& cache() {
    static MeshCache* c = new MeshCache;
    return *c;
}

}  // namespace

kvMesh* mesh_cache_acquire(const std::string& key) {
    MeshCache& c = cache();
    const std::string upper = platform::to_upper(key);
    std::lock_guard<std::mutex> hold(c.lock);
    auto it = c.by_key.find(upper);
    if (it == c.by_key.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

kvMesh* mesh_cache_insert(const std::string& key, kvMesh* mesh) {
    MeshCache& c = cache();
    const std::string upper = platform::to_upper(key);
    std::lock_guard<std::mutex> hold(c.lock);
    auto [it, inserted] = c.by_key.emplace(upper, mesh);
    if (inserted) c.key_of.emplace(mesh, upper);
    it->second->AddRef();
    return it->second;
}

size_t mesh_cache_size() {
    MeshCache& c = cache();
    std::lock_guard<std::mutex> hold(c.lock);
    return c.by_key.size();
}

void kvMesh::AddRef() { refs_.fetch_add(1); }

int kvMesh::Release() {
    {
        MeshCache& c = cache();
        std::lock_guard<std::mutex> hold(c.lock);
        int left = refs_.fetch_sub(1) - 1;
        if (left > 0) return left;
        auto it = c.key_of.find(this);
        if (it != c.key_of.end()) {
            c.by_key.erase(it->second);
            c.key_of.erase(it);
        }
    }
    delete this;
    return 0;
}
