// The background model preloader: lists every "*.3D" file of the model
// directory and loads each once into a prototype model, so that models asked
// for by name during play are copied instead of read again. One per process,
// shared by both devices; WaitForModel lets the window thread jump the queue.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class kvModel;

class GfxModelPreloader {
public:
    using LoadFn = std::function<kvModel*(const std::string& directory, const std::string& file)>;
    using FreeFn = std::function<void(kvModel*)>;
    // Runs after the model lists are done, on the loader thread, unless stopped
    // (the hardware device loads its effect textures there). It checks the
    // flag between items and ends when it is set.
    using ExtraFn = std::function<void(const std::atomic<bool>& done)>;

    // Loads through the models subsystem's seam unless another step is set.
    GfxModelPreloader();
    // Stops the loader thread if it still runs.
    ~GfxModelPreloader();
    GfxModelPreloader(const GfxModelPreloader&) = delete;
    GfxModelPreloader& operator=(const GfxModelPreloader&) = delete;

    // Set before start.
    void set_load_step(LoadFn load, FreeFn free);
    // Runs on the loader thread between two models, with no lock held (a yield
    // by default).
    void set_yield_step(std::function<void()> step);

    // Starts the loader once per process life of this object: returns at once
    // when it is done or stopped; waits for it to finish when it is running.
    void start(const char* directory, ExtraFn extra = {});
    // Stops the loader after the model in progress, wakes every waiter and
    // destroys the prototypes. Pending requests stay listed.
    void stop();
    // Stops as stop does and forgets the listing, so that the next start lists
    // and loads the directory again: for tests that end one game and start
    // another in the same process (a program starts its loaders once).
    void reset();
    // Blocks until the named file (any case) is loaded; moves it to the front
    // of the queue. Returns at once when it is not pending or all is done, and
    // on the loader thread itself (a model loading another would wait forever).
    void wait_for(const char* file);

    bool done() const { return done_.load(); }
    const std::string& directory() const { return directory_; }

    // The loaded prototypes, in load order; read them while holding lock().
    // The lock is re-entrant, so a load step may take it too.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }
    const std::vector<kvModel*>& loaded() const { return loaded_; }

    // Observers for the lists (each takes the lock).
    std::vector<std::string> pending_names();
    // Number of callers blocked on the named request; 0 when none or not pending.
    int waiters(const char* file);
    // Wait events made so far (one per request that somebody waited for).
    int events_made();

private:
    // A manual-reset event that stays alive while any waiter holds it.
    struct Event {
        std::mutex mutex;
        std::condition_variable cv;
        bool signalled = false;
        int waiters = 0;  // guarded by the list lock
        void signal();
        void wait();
    };
    struct ModelRequest {
        std::string name;
        std::shared_ptr<Event> event;
    };

    void run(ExtraFn extra);
    void list_directory();

    LoadFn load_;
    FreeFn free_;
    std::function<void()> yield_;

    std::recursive_mutex mutex_;  // guards pending_, loaded_ and the requests' events
    std::list<ModelRequest> pending_;
    std::vector<kvModel*> loaded_;
    std::string directory_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    int events_made_ = 0;
};

// The process-wide preloader that the devices use.
GfxModelPreloader& gfx_model_preloader();
