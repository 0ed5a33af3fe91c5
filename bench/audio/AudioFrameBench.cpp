// What sound costs a frame: the audio system's tick with many positional
// sources in a headless world (silent backend), and decoding a long clip.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

void BM_AudioFrame(benchmark::State& state) {
  engine::World world;
  world.log().setEchoToStderr(false);
  auto clip = std::make_shared<engine::AudioClip>("loop", 22050, 1, std::vector<std::int16_t>(22050 * 4));
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* o = world.CreateObject("Speaker");
    auto* s = o->AddComponent<engine::AudioSource>();
    s->setClip(clip);
    s->setSpatial(true);
    s->setLoop(true);
    s->Play();
    sources.push_back(s);
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (auto* s : sources) s->transform().setPosition({x, 0, 0});
    world.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(256);

void BM_DecodeWav(benchmark::State& state) {
  const std::size_t frames = 22050 * 48;  // the length of the background music
  std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                     1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
  auto size = static_cast<std::uint32_t>(frames * 2);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  bytes.resize(bytes.size() + size, 0);
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::decodeWav("music", bytes, error));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_DecodeWav);

}  // namespace

BENCHMARK_MAIN();
