/*
 * Loads the files of one model directory on a background thread, taking requests from the front of
 * a list and keeping the results as prototypes. start lists the directory and launches run, which
 * loads one request per hold of the lock; wait_for moves a request forward and sleeps on its event
 * until run signals it. The recursive lock guards both lists, while the atomic done_ ends the
 * loader and turns new waits away. After stop, reset must come before start can load again.
 */
#include "engine/gfx/model_preloader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/gfx/seams.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {
// Set only in run, so wait_for called from inside a load step returns before it can sleep or
// reorder the list; run relies on its request still being at the front when it pops.
thread_local bool t_on_loader_thread = false;
}

void GfxModelPreloader::Event::signal() {
    std::lock_guard<std::mutex> g(mutex);
    signalled = true;
    cv.notify_all();
}

void GfxModelPreloader::Event::wait() {
    std::unique_lock<std::mutex> g(mutex);
    // The flag stays set, so a waiter that arrives after the signal returns at once.
    cv.wait(g, [this] { return signalled; });
}

GfxModelPreloader::GfxModelPreloader()
    : load_([](const std::string& directory, const std::string& file) -> kvModel* {
          return g_gfx_model_load ? g_gfx_model_load(directory.c_str(), file.c_str()) : nullptr;
      }),
      free_([](kvModel* model) {
          if (g_gfx_model_free) g_gfx_model_free(model);
      }),
      yield_([] { std::this_thread::yield(); }) {}

GfxModelPreloader::~GfxModelPreloader() {
    // The flag must be set before the join: the loader looks at it after each model and would
    // otherwise work through the whole list first.
    done_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (ModelRequest& r : pending_)
        if (r.event) r.event->signal();
    for (kvModel* m : loaded_) free_(m);
}

void GfxModelPreloader::set_load_step(LoadFn load, FreeFn free) {
    load_ = std::move(load);
    free_ = std::move(free);
}

void GfxModelPreloader::set_yield_step(std::function<void()> step) { yield_ = std::move(step); }

void GfxModelPreloader::start(const char* directory, ExtraFn extra) {
    if (done_) return;
    if (thread_.joinable()) {
        thread_.join();
        return;
    }
    directory_ = directory ? directory : "";
    // The listing is made before the thread starts: a model asked for at once
    // must already be pending, or its wait would return with no prototype.
    bool preloaded;
    {
        std::lock_guard<std::recursive_mutex> g(mutex_);
        preloaded = !loaded_.empty();
    }
    if (!preloaded) list_directory();
    thread_ = std::thread(&GfxModelPreloader::run, this, std::move(extra));
}

// The files of the model directory whose extension is ".3D" in any case, in
// the order of their upper-case names (the order a Windows listing gives).
void GfxModelPreloader::list_directory() {
    std::string dir = platform::path_from_game(directory_);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dir = dir.empty() ? std::string(".") : platform::path_resolve(dir);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The size test leaves out a file named just ".3d", while "a.3D" passes.
        if (name.size() > 3 && platform::iequals(std::string_view(name).substr(name.size() - 3), ".3d"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::to_upper(a) < platform::to_upper(b);
    });
    for (std::string& name : names) {
        std::lock_guard<std::recursive_mutex> g(mutex_);
        pending_.push_back(ModelRequest{std::move(name), nullptr});
    }
}

void GfxModelPreloader::run(ExtraFn extra) {
    t_on_loader_thread = true;
    {
        std::lock_guard<std::recursive_mutex> g(mutex_);
        if (!loaded_.empty()) {  // the preload happened already
            done_ = true;
            return;
        }
    }
    for (;;) {
        {
            // The lock is held through the load. A thread asking for the model in progress
            // therefore blocks on the lock, then finds the request gone and returns without an
            // event.
            std::lock_guard<std::recursive_mutex> g(mutex_);
            if (pending_.empty()) break;
            ModelRequest& front = pending_.front();
            // A failed load leaves no prototype; its waiters are still woken.
            if (kvModel* model = load_(directory_, front.name)) loaded_.push_back(model);
            std::shared_ptr<Event> event = std::move(front.event);
            pending_.pop_front();
            if (event) event->signal();
        }
        // Runs unlocked, which gives another thread the chance to take the lock and move a request
        // forward.
        yield_();
        if (done_) return;
    }
    if (extra && !done_) extra(done_);
    done_ = true;
}

void GfxModelPreloader::wait_for(const char* file) {
    if (done_ || !file || t_on_loader_thread) return;
    std::shared_ptr<Event> event;
    {
        std::lock_guard<std::recursive_mutex> g(mutex_);
        // Checked again under the lock: stop() sets the flag before it wakes
        // the pending requests under this lock, so no wait can start after it.
        if (done_) return;
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (!platform::iequals(it->name, file)) continue;
            // Only the first waiter moves the request; later ones share its event. With A, B, C
            // pending, waits for C and then B give B, C, A, and another wait for C changes nothing
            // in that order.
            if (!it->event) {
                it->event = std::make_shared<Event>();
                ++events_made_;
                pending_.splice(pending_.begin(), pending_, it);
            }
            event = it->event;
            break;
        }
        if (!event) return;
        ++event->waiters;
    }
    // The list lock is released by now, since the loader needs it to load the file; the local
    // shared_ptr keeps the event alive after the request is popped.
    event->wait();
    std::lock_guard<std::recursive_mutex> g(mutex_);
    --event->waiters;
}

void GfxModelPreloader::stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (ModelRequest& r : pending_)
        if (r.event) r.event->signal();
    for (kvModel* m : loaded_) free_(m);
    loaded_.clear();
}

void GfxModelPreloader::reset() {
    stop();
    std::lock_guard<std::recursive_mutex> g(mutex_);
    pending_.clear();
    directory_.clear();
    // stop has joined the thread, so clearing the flag is enough for start to launch a new one.
    done_ = false;
}

std::vector<std::string> GfxModelPreloader::pending_names() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    std::vector<std::string> names;
    for (const ModelRequest& r : pending_) names.push_back(r.name);
    return names;
}

int GfxModelPreloader::waiters(const char* file) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (const ModelRequest& r : pending_)
        if (file && platform::iequals(r.name, file)) return r.event ? r.event->waiters : 0;
    return 0;
}

int GfxModelPreloader::events_made() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    return events_made_;
}

GfxModelPreloader& gfx_model_preloader() {
    static GfxModelPreloader preloader;
    return preloader;
}
