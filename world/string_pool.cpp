#include "world/string_pool.h"

#include <memory>
#include <string>
#include <unordered_set>

const char* string_pool_intern(std::string_view text) {
    // Node-based set: element addresses stay put as the pool grows.
    static std::unordered_set<std::string> pool;
    return pool.emplace(text).first->c_str();
}
