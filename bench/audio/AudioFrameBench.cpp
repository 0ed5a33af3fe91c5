// What sound costs a frame: the audio system's tick with many positional
// sources in a headless world (silent backend), with and without the level
// muffling them (rays through walls), and decoding a long clip.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOcclusion.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace {

void BM_AudioFrame(benchmark::State& state) {
  const bool muffled = state.range(1) != 0;
  engine::World world;
  world.log().setEchoToStderr(false);
  auto clip = std::make_shared<engine::AudioClip>("loop", 22050, 1, std::vector<std::int16_t>(22050 * 4));
  if (muffled) {
    // An ear in a room of a school floor: forty walls around it, every sound behind some.
    engine::GameObject* ear = world.CreateObject("Ear");
    ear->transform().setPosition({0, 1.6f, 0});
    ear->AddComponent<engine::AudioListener>();
    auto* occlusion = world.CreateObject("Acoustics")->AddComponent<engine::AudioOcclusion>();
    occlusion->wallLayers = 1u << 8;
    for (int w = 0; w < 40; ++w) {
      engine::GameObject* wall = world.CreateObject("Wall");
      wall->setLayer(8);
      wall->transform().setPosition({static_cast<float>(w % 8) * 4 - 14, 1.6f, static_cast<float>(w / 8) * 4 + 2});
      wall->AddComponent<engine::BoxCollider>()->size = {3.5f, 3.3f, 0.2f};
    }
  }
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* o = world.CreateObject("Speaker");
    auto* s = o->AddComponent<engine::AudioSource>();
    s->setClip(clip);
    s->setSpatial(true);
    s->setMaxDistance(35);
    o->transform().setPosition({static_cast<float>(i % 16) - 8, 0, static_cast<float>(i / 16) * 2 + 10});
    s->setLoop(true);
    s->Play();
    sources.push_back(s);
  }
  for (auto _ : state) {
    for (auto* s : sources) s->transform().setPosition(s->transform().position() + engine::Vec3(0.01f, 0, 0));
    world.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->ArgsProduct({{16, 256}, {0, 1}})->ArgNames({"sources", "muffled"});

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
