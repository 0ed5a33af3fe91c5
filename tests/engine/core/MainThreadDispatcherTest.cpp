/*
 * Checks that work posted from another thread waits in a queue until the world's next step runs
 * it, in posting order, on the thread that steps. Work posted during that run waits one frame
 * more, and a Poster may outlive its world.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/World.h"

namespace {

TEST(MainThreadDispatcher, WorkFromOtherThreadsRunsOnTheNextFrameOnTheMainThread) {
  engine::World world;
  const auto mainThread = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> on;
  engine::MainThreadDispatcher::Poster poster = world.service<engine::MainThreadDispatcher>().poster();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      poster.post([&, i] {
        ran.push_back(i);
        on.push_back(std::this_thread::get_id());
        // Posted while draining: waits for the frame after.
        if (i == 2) world.service<engine::MainThreadDispatcher>().post([&] { ran.push_back(99); });
      });
    }
  });
  // Joining before the first step puts all three posts in the queue in time, and lets this thread
  // read the vectors without a race.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs on the worker";
  world.step(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (auto id : on) EXPECT_EQ(id, mainThread);
  world.step(1.0f / 60);
  EXPECT_EQ(ran.back(), 99);
}

TEST(MainThreadDispatcher, PostsAfterTheWorldIsGoneAreDropped) {
  // Declared outside the block so that it outlives the world and can still be called afterwards.
  engine::MainThreadDispatcher::Poster poster;
  bool ran = false;
  {
    engine::World world;
    poster = world.service<engine::MainThreadDispatcher>().poster();
    poster.post([&] { ran = true; });  // still queued when the world goes
  }
  poster.post([&] { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
