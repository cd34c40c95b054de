// A table of device records addressed by small integer ids, shared by the
// window thread and the loader threads. Ids index a directory of fixed chunks
// that never moves, so a lookup takes no lock and stays valid while another
// thread adds records; adding and removing records take the table's lock.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

template <class T>
class GfxTable {
public:
    GfxTable() = default;
    ~GfxTable() {
        clear();
        for (auto& chunk : chunks_) delete[] chunk.load(std::memory_order_relaxed);
    }
    GfxTable(const GfxTable&) = delete;
    GfxTable& operator=(const GfxTable&) = delete;

    // The record of an id; null when the id names nothing.
    T* get(int id) const {
        if (id < 0 || id >= size()) return nullptr;
        const Slot* chunk = chunks_[size_t(id) / kChunk].load(std::memory_order_acquire);
        return chunk ? chunk[size_t(id) % kChunk].load(std::memory_order_acquire) : nullptr;
    }
    // One past the highest id handed out so far.
    int size() const { return size_.load(std::memory_order_acquire); }

    // Stores the record under the highest free id, or a new one at the end;
    // -1 when the table is full. finish(record, id) runs before other threads
    // can see the record, so they never meet one half made.
    template <class F>
    int insert(std::unique_ptr<T> record, F&& finish) {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        int id = -1;
        for (int i = size() - 1; i >= 0 && id < 0; --i)
            if (!get(i)) id = i;
        if (id < 0) {
            if (size() >= kChunk * kChunks) return -1;
            id = size();
            std::atomic<Slot*>& chunk = chunks_[size_t(id) / kChunk];
            if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[kChunk]{}, std::memory_order_release);
        }
        if constexpr (requires { record->id; }) record->id = id;
        finish(*record, id);
        slot(id).store(record.release(), std::memory_order_release);
        if (id >= size()) size_.store(id + 1, std::memory_order_release);
        return id;
    }
    int insert(std::unique_ptr<T> record) {
        return insert(std::move(record), [](T&, int) {});
    }
    // Takes the record out of the table; its id becomes free.
    std::unique_ptr<T> erase(int id) {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        if (!get(id)) return nullptr;
        return std::unique_ptr<T>(slot(id).exchange(nullptr, std::memory_order_acq_rel));
    }
    // Calls f(record) for every record in id order, under the lock.
    template <class F>
    void each(F&& f) {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        for (int i = 0; i < size(); ++i)
            if (T* r = get(i)) f(*r);
    }
    // Deletes every record; ids start again from 0.
    void clear() {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        for (int i = 0; i < size(); ++i) delete slot(i).exchange(nullptr, std::memory_order_acq_rel);
        size_.store(0, std::memory_order_release);
    }
    // Held around a compound change (a reference count, a search then a use).
    std::recursive_mutex& mutex() { return mutex_; }

private:
    using Slot = std::atomic<T*>;
    static constexpr int kChunk = 256, kChunks = 1024;
    Slot& slot(int id) { return chunks_[size_t(id) / kChunk].load(std::memory_order_relaxed)[size_t(id) % kChunk]; }

    std::atomic<Slot*> chunks_[kChunks] = {};
    std::atomic<int> size_{0};
    std::recursive_mutex mutex_;
};
