// The model preloader: listing, load order, waits that jump the queue, shared
// waits, and stopping with waiters blocked. The load step is the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/model_preloader.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

// Fake models: the load step hands out addresses in this table and records
// the order of the loads and of the frees.
struct Loads {
    std::mutex mutex;
    std::vector<std::string> loaded;
    std::vector<std::string> freed;
    int slots[64] = {};

    void install(GfxModelPreloader& p) {
        p.set_load_step(
            [this](const std::string& dir, const std::string& file) -> kvModel* {
                std::lock_guard<std::mutex> g(mutex);
                EXPECT_EQ(dir, "models\\");
                loaded.push_back(file);
                return reinterpret_cast<kvModel*>(&slots[loaded.size() - 1]);
            },
            [this](kvModel* m) {
                std::lock_guard<std::mutex> g(mutex);
                freed.push_back(loaded[reinterpret_cast<int*>(m) - slots]);
            });
    }
    std::vector<std::string> loaded_now() {
        std::lock_guard<std::mutex> g(mutex);
        return loaded;
    }
};

// Holds the loader after its first model until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool paused = false;
    bool open = false;
    bool first = true;

    void install(GfxModelPreloader& p) {
        p.set_yield_step([this] {
            std::unique_lock<std::mutex> g(mutex);
            if (!first) return;
            first = false;
            paused = true;
            cv.notify_all();
            cv.wait(g, [this] { return open; });
        });
    }
    void wait_paused() {
        std::unique_lock<std::mutex> g(mutex);
        cv.wait(g, [this] { return paused; });
    }
    void release() {
        std::lock_guard<std::mutex> g(mutex);
        open = true;
        cv.notify_all();
    }
};

void wait_until(const std::function<bool()>& condition) {
    while (!condition()) std::this_thread::yield();
}

void write_models(const ScratchDir& dir) {
    for (const char* name : {"Models/alpha.3D", "Models/Bravo.3d", "Models/charlie.3D", "Models/delta.3DS",
                             "Models/notes.txt", "Models/sub/echo.3d"})
        dir.write(name, "x");
}

TEST(ModelPreloaderTest, EmptyOrMissingDirectoryFinishesAtOnce) {
    ScratchDir dir;
    dir.write("empty/readme.txt", "no models here");
    for (const char* path : {"empty\\", "missing\\"}) {
        GfxModelPreloader p;
        Loads loads;
        loads.install(p);
        p.start(path);
        p.start(path);  // a second start waits for the loader to end
        EXPECT_TRUE(p.done());
        p.wait_for("anything.3d");
        EXPECT_TRUE(p.pending_names().empty());
        EXPECT_TRUE(loads.loaded_now().empty());
        p.stop();
    }
}

TEST(ModelPreloaderTest, LoadsEveryModelFileInNameOrder) {
    ScratchDir dir;
    write_models(dir);
    GfxModelPreloader p;
    Loads loads;
    loads.install(p);
    p.start("models\\");  // the directory is found in any case
    p.start(nullptr);
    EXPECT_TRUE(p.done());
    const std::vector<std::string> expected = {"alpha.3D", "Bravo.3d", "charlie.3D"};
    EXPECT_EQ(loads.loaded_now(), expected);
    {
        auto lock = p.lock();
        EXPECT_EQ(p.loaded().size(), 3u);
    }
    p.wait_for("ALPHA.3D");  // already loaded: returns at once

    p.stop();
    EXPECT_EQ(loads.freed, expected);
    auto lock = p.lock();
    EXPECT_TRUE(p.loaded().empty());
}

// The models directory preloading with the loader held after its first model.
class GatedPreload : public testing::Test {
protected:
    void SetUp() override {
        write_models(dir);
        loads.install(p);
        gate.install(p);
        p.start("models\\");
    }
    ScratchDir dir;
    GfxModelPreloader p;
    Loads loads;
    Gate gate;
};

TEST_F(GatedPreload, WaitersShareOneWaitAndJumpTheQueue) {
    gate.wait_paused();  // alpha is loaded; Bravo and charlie wait

    std::thread first([&] { p.wait_for("CHARLIE.3d"); });
    std::thread second([&] { p.wait_for("charlie.3D"); });
    wait_until([&] { return p.waiters("charlie.3d") == 2; });
    EXPECT_EQ(p.events_made(), 1);
    EXPECT_EQ(p.pending_names(), (std::vector<std::string>{"charlie.3D", "Bravo.3d"}));

    gate.release();
    first.join();
    second.join();
    const std::vector<std::string> now = loads.loaded_now();
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(now[1], "charlie.3D");  // before Bravo, which came first in the listing

    p.start(nullptr);
    EXPECT_EQ(loads.loaded_now(), (std::vector<std::string>{"alpha.3D", "charlie.3D", "Bravo.3d"}));
    p.stop();
}

// The directory is listed before the loader thread starts: a model asked for
// as soon as the preload starts is waited for, never missed for want of the
// listing (the object would get an empty model).
TEST_F(GatedPreload, AModelAskedForAsSoonAsThePreloadStartsIsWaitedFor) {
    {
        auto lock = p.lock();  // loads happen under it: the two lists agree
        EXPECT_EQ(p.pending_names().size() + loads.loaded_now().size(), 3u);
    }
    std::thread opener([&] {
        gate.wait_paused();
        gate.release();
    });
    p.wait_for("charlie.3d");
    const std::vector<std::string> now = loads.loaded_now();
    EXPECT_NE(std::find(now.begin(), now.end(), "charlie.3D"), now.end());
    opener.join();
    p.start(nullptr);
    p.stop();
}

TEST(ModelPreloaderTest, StopWakesEveryWaiterAndEndsThePreload) {
    ScratchDir dir;
    write_models(dir);
    GfxModelPreloader p;
    Loads loads;
    Gate gate;
    loads.install(p);
    gate.install(p);
    GfxCon gfx(&p);
    gfx.StartLoaders("models\\", false);
    gate.wait_paused();

    std::vector<std::thread> waiters;
    for (const char* name : {"bravo.3d", "BRAVO.3D", "charlie.3d"})
        waiters.emplace_back([&gfx, name] { gfx.WaitForModel(name); });
    wait_until([&] { return p.waiters("bravo.3d") == 2 && p.waiters("charlie.3d") == 1; });

    std::thread stopper([&] { gfx.StopLoaders(); });
    wait_until([&] { return p.done(); });
    gate.release();
    stopper.join();
    for (std::thread& t : waiters) t.join();

    EXPECT_EQ(loads.loaded_now(), std::vector<std::string>{"alpha.3D"});
    EXPECT_EQ(loads.freed, std::vector<std::string>{"alpha.3D"});
    EXPECT_EQ(p.pending_names().size(), 2u);  // still listed, never loaded
    {
        auto lock = p.lock();
        EXPECT_TRUE(p.loaded().empty());
    }
    gfx.WaitForModel("bravo.3d");  // returns at once
    gfx.StartLoaders("models\\", false);  // never runs twice
    EXPECT_EQ(loads.loaded_now().size(), 1u);
}

// A game ended with its loaders stopped mid-way, then the preloader reset (a
// test's next game in the same process): the next start lists the directory
// afresh and loads every model once, none twice for the first listing.
TEST(ModelPreloaderTest, AResetPreloaderListsAndLoadsEveryModelAgain) {
    ScratchDir dir;
    write_models(dir);
    GfxModelPreloader p;
    Loads loads;
    Gate gate;
    loads.install(p);
    gate.install(p);
    p.start("models\\");
    gate.wait_paused();
    std::thread stopper([&] { p.stop(); });
    wait_until([&] { return p.done(); });
    gate.release();
    stopper.join();
    ASSERT_EQ(p.pending_names().size(), 2u);

    p.reset();
    EXPECT_FALSE(p.done());
    EXPECT_TRUE(p.pending_names().empty());
    p.start("models\\");
    p.start(nullptr);
    EXPECT_TRUE(p.done());
    EXPECT_EQ(loads.loaded_now(), (std::vector<std::string>{"alpha.3D", "alpha.3D", "Bravo.3d", "charlie.3D"}));
    {
        auto lock = p.lock();
        EXPECT_EQ(p.loaded().size(), 3u);
    }
    p.stop();
}

// A model that, while loading, asks for another model by name or reads the
// prototypes must not deadlock the loader.
TEST(ModelPreloaderTest, LoadStepMayConsultThePreloader) {
    ScratchDir dir;
    write_models(dir);
    GfxModelPreloader p;
    std::vector<std::string> order;
    std::vector<size_t> seen;
    int slot = 0;
    p.set_load_step(
        [&](const std::string&, const std::string& file) -> kvModel* {
            p.wait_for("charlie.3d");
            auto lock = p.lock();
            seen.push_back(p.loaded().size());
            order.push_back(file);
            return reinterpret_cast<kvModel*>(&slot);
        },
        [](kvModel*) {});
    p.start("models\\");
    p.start(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"alpha.3D", "Bravo.3d", "charlie.3D"}));
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2}));
    p.stop();
}

TEST(ModelPreloaderTest, WithoutALoadStepNothingIsLoadedAndWaitsEnd) {
    ScratchDir dir;
    write_models(dir);
    GfxModelPreloader p;  // the models subsystem has installed no load step
    p.start("models\\");
    p.wait_for("bravo.3d");
    p.start(nullptr);
    EXPECT_TRUE(p.done());
    auto lock = p.lock();
    EXPECT_TRUE(p.loaded().empty());
}

}  // namespace
