// Listens to what OpenAL Soft really mixes: its wave writer records the
// device output to a file (in real time, so this test waits for each short
// tone to play out; it is the only audio test that does).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOcclusion.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its configuration once per process, at the first call:
// the wave writer has to be configured before anything else touches OpenAL.
class WaveRecorder : public ::testing::Environment {
 public:
  static fs::path& recording() {
    static fs::path path;
    return path;
  }
  void SetUp() override {
    fs::path dir = fs::temp_directory_path() / ("grell_listen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    recording() = dir / "mix.wav";
    fs::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                           "[wave]\nfile = "
                        << recording().string() << "\n";
    ::unsetenv("ALSOFT_DRIVERS");
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(recording().parent_path()); }
};

const auto* const kRecorder = ::testing::AddGlobalTestEnvironment(new WaveRecorder);

std::shared_ptr<const AudioClip> tone(double seconds) {
  const int rate = 44100;
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
  }
  return std::make_shared<AudioClip>("tone", rate, 1, std::move(s));
}

struct Energy {
  double left = 0;
  double right = 0;
  double total() const { return left + right; }
};

// Waits in real time until `device`'s one-shots have played out, calling `tick`
// as a frame would, then lets the writer mix their tail before the device closes.
template <class Tick>
void playOut(AudioDevice& device, Tick tick) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (device.temporaryChannelCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tick();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// The left and right energy of what the writer recorded; false (and why) when it cannot be read.
bool readMix(Energy& out, std::string& why) {
  std::ifstream file(WaveRecorder::recording(), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  auto mix = AudioClip::decodeWav("mix", bytes, error);
  if (!mix || mix->channels() != 2) {
    why += mix ? "the recording is not stereo" : error;
    return false;
  }
  for (std::size_t f = 0; f < mix->frames(); ++f) {
    out.left += std::pow(mix->samples()[2 * f], 2.0);
    out.right += std::pow(mix->samples()[2 * f + 1], 2.0);
  }
  return true;
}

struct Side {
  const char* what;
  Vec3 listenerForward;
  Vec3 source;
  bool rightLouder;
};

void PrintTo(const Side& side, std::ostream* os) { *os << side.what; }

class Listening : public ::testing::TestWithParam<Side> {};

TEST_P(Listening, APositionalSoundIsHeardOnItsSide) {
  const Side c = GetParam();
  Log log;
  log.setEchoToStderr(false);
  std::string why;
  log.addSink([&why](LogLevel, std::string_view text) { why += std::string(text) + "; "; });
  {
    auto device = AudioDevice::open(AudioBackendChoice::Device, log);
    if (std::string(device->backend().name()) != "openal") {
      GTEST_SKIP() << "OpenAL could not open its wave writer: " << why;
    }
    device->setListener({{0, 0, 0}, c.listenerForward, {0, 1, 0}});
    AudioChannel* shot = device->playClipAtPoint(tone(0.25), c.source);
    ASSERT_NE(shot, nullptr);
    playOut(*device, [&] { device->update(0.005); });
    ASSERT_EQ(device->temporaryChannelCount(), 0u) << "the one-shot never finished playing";
  }
  Energy e;
  ASSERT_TRUE(readMix(e, why)) << why;
  const double left = e.left, right = e.right;
  ASSERT_GT(left + right, 0.0) << "nothing was recorded";
  double louder = c.rightLouder ? right : left;
  double softer = c.rightLouder ? left : right;
  EXPECT_GT(louder, 4.0 * softer) << c.what << ": left energy " << left << ", right energy " << right;
  // Fully to one side the far ear still hears it (OpenAL's plain panning alone left it silent).
  EXPECT_GT(softer, 0.01 * louder) << c.what << ": left energy " << left << ", right energy " << right;
}

// Records one short tone played at `source` to a listener at the origin facing
// +Z; the left and right energy of the mix. Skips when OpenAL has no writer.
bool record(const Vec3& source, float minDistance, float maxDistance, Energy& out, std::string& why) {
  Log log;
  log.setEchoToStderr(false);
  log.addSink([&why](LogLevel, std::string_view text) { why += std::string(text) + "; "; });
  {
    auto device = AudioDevice::open(AudioBackendChoice::Device, log);
    if (std::string(device->backend().name()) != "openal") return false;
    device->setListener({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    AudioChannel* shot = device->playClipAtPoint(tone(0.25), source);
    if (!shot) return false;
    shot->setMinDistance(minDistance);
    shot->setMaxDistance(maxDistance);
    playOut(*device, [&] { device->update(0.005); });
  }
  return readMix(out, why);
}

TEST(ListeningByDistance, AStepFallsInLoudnessAtEveryDistanceOutToItsRange) {
  // The Grell's voice and steps: full within 1.5 m, gone at 35 m.
  std::vector<double> levels;
  for (float metres : {5.0f, 10.0f, 20.0f, 30.0f, 36.0f}) {
    Energy e;
    std::string why;
    if (!record({0, 0, metres}, 1.5f, 35.0f, e, why)) GTEST_SKIP() << "OpenAL could not open its wave writer: " << why;
    levels.push_back(e.total());
  }
  for (std::size_t i = 1; i + 1 < levels.size(); ++i) {
    EXPECT_LT(levels[i], levels[i - 1] * 0.8) << "step " << i << ": each farther step is clearly quieter";
    EXPECT_GT(levels[i], 0.0) << "step " << i << ": still heard inside its range";
  }
  EXPECT_LT(levels.back(), levels.front() * 1e-6) << "past its range the sound is gone";
}

TEST(ListeningByDistance, ASoundThirtyDegreesOffCentreIsInBothEars) {
  const float a = 30.0f * 3.14159265f / 180.0f;
  Energy e;
  std::string why;
  if (!record({5 * std::sin(a), 0, 5 * std::cos(a)}, 1.5f, 35.0f, e, why))
    GTEST_SKIP() << "OpenAL could not open its wave writer: " << why;
  ASSERT_GT(e.total(), 0.0);
  const double nearer = std::max(e.left, e.right), farther = std::min(e.left, e.right);
  EXPECT_GT(farther, 0.05 * nearer) << "left " << e.left << ", right " << e.right;
  EXPECT_GT(nearer, farther) << "louder on its own side";
}

TEST(ListeningWithHeadphones, HrtfSwitchesOnAndASoundToOneSideIsInBothEarsLouderOnItsSide) {
  Log log;
  log.setEchoToStderr(false);
  {
    auto device = AudioDevice::open(AudioBackendChoice::Device, log);
    if (std::string(device->backend().name()) != "openal") GTEST_SKIP() << "OpenAL could not open its wave writer";
    EXPECT_FALSE(device->backend().hrtfActive()) << "plain panning until asked";
    if (!device->setHrtf(true)) GTEST_SKIP() << "this OpenAL has no HRTF data set for the writer's format";
    EXPECT_TRUE(device->backend().hrtfActive());
    device->setListener({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    device->playClipAtPoint(tone(0.25), {3, 0, 0});
    playOut(*device, [&] { device->update(0.005); });
  }
  Energy e;
  std::string why;
  ASSERT_TRUE(readMix(e, why)) << why;
  const double left = e.left, right = e.right;
  EXPECT_GT(right, 2.0 * left) << "left " << left << ", right " << right;
  EXPECT_GT(left, 0.001 * right) << "left " << left << ", right " << right;
}

// The same tone 10 m away in a small level: an open corridor, behind a closed
// door, and one floor below the listener. Returns the recorded energy, or a
// negative number when OpenAL has no writer.
enum class Between { Nothing, ClosedDoor, FloorBelow };

double recordInLevel(Between between, std::string& why) {
  constexpr int kWalls = 8, kFloor = 9, kTouchable = 11;
  {
    World world;
    world.log().setEchoToStderr(false);
    world.log().addSink([&why](LogLevel, std::string_view text) { why += std::string(text) + "; "; });
    AudioSystem& audio = world.service<AudioSystem>();
    audio.open(AudioBackendChoice::Device);
    if (std::string(audio.device().backend().name()) != "openal") return -1;
    auto solid = [&](const Vec3& centre, const Vec3& size, int layer) {
      GameObject* o = world.CreateObject("Solid");
      o->transform().setPosition(centre);
      o->setLayer(layer);
      o->AddComponent<BoxCollider>()->size = size;
    };
    GameObject* ear = world.CreateObject("Ear");
    ear->AddComponent<AudioListener>();
    auto* occlusion = world.CreateObject("Acoustics")->AddComponent<AudioOcclusion>();
    occlusion->wallLayers = (1u << kWalls) | (1u << kFloor);
    occlusion->doorLayers = 1u << kTouchable;
    Vec3 source{0, 1.6f, 10};
    ear->transform().setPosition({0, 1.6f, 0});
    if (between == Between::ClosedDoor) solid({0, 1.05f, 5}, {1, 2.1f, 0.05f}, kTouchable);
    if (between == Between::FloorBelow) {
      // The listener upstairs (floor slab 3.3..3.6 m), the sound on the floor below.
      ear->transform().setPosition({0, 5.2f, 0});
      source = {0, 1.6f, std::sqrt(100.0f - 3.6f * 3.6f)};
      solid({0, 3.45f, 0}, {40, 0.3f, 40}, kFloor);
    }
    for (int i = 0; i < 3; ++i) world.step(0.02f);
    AudioChannel* shot = audio.PlayClipAtPoint(tone(0.25), source);
    if (!shot) return -1;
    shot->setMinDistance(1.5f);
    shot->setMaxDistance(35.0f);
    playOut(audio.device(), [&] { world.step(0.005f); });
  }
  Energy e;
  return readMix(e, why) ? e.total() : -1;
}

TEST(ListeningThroughTheLevel, BehindAClosedDoorAndAFloorBelowIsQuieterThanOpenAtTheSameDistance) {
  std::string why;
  const double open = recordInLevel(Between::Nothing, why);
  if (open < 0) GTEST_SKIP() << "OpenAL could not open its wave writer: " << why;
  const double door = recordInLevel(Between::ClosedDoor, why);
  const double below = recordInLevel(Between::FloorBelow, why);
  ASSERT_GT(open, 0.0);
  EXPECT_LT(door, 0.5 * open) << "closed door " << door << " against open " << open;
  EXPECT_GT(door, 0.0) << "still heard through the door";
  EXPECT_LT(below, 0.5 * open) << "a floor below " << below << " against open " << open;
  EXPECT_LT(below, door) << "a floor stops more than a door";
}

// The game's own clips, a theme on the music bus and the Grell's steps 12 m
// off, in one recording: windows of it by wall-clock time since the device
// opened (the writer records in real time; the margins absorb its jitter).
struct ThemeAndSteps {
  double themeAloneDb = 0;    ///< RMS of the theme before the Grell is heard
  double themeBetweenDb = 0;  ///< RMS of the theme in the gaps between steps
  double stepsPeakDb = 0;     ///< peak of the steps, recorded alone
};

double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-6) / 32768.0); }

// Records `steps` one-shots at 12 m every `every` seconds, after `lead` s of
// theme (when `theme`); the recording's samples, or empty when OpenAL has no writer.
std::vector<std::int16_t> recordThemeAndSteps(bool theme, double lead, double every, int steps,
                                              std::shared_ptr<const AudioClip>& step, std::string& why) {
  {
    World world;
    world.log().setEchoToStderr(false);
    world.log().addSink([&why](LogLevel, std::string_view text) { why += std::string(text) + "; "; });
    AudioSystem& audio = world.service<AudioSystem>();
    audio.open(AudioBackendChoice::Device);
    if (std::string(audio.device().backend().name()) != "openal") return {};
    audio.loadClips(AudioSystem::defaultSoundsFolder());
    step = audio.clips().get("grellstep");
    auto music = audio.clips().get("music_theme");
    if (!step || !music) {
      why += "the generated sounds are missing; ";
      return {};
    }
    world.CreateObject("Ear")->AddComponent<AudioListener>();
    GameObject* grell = world.CreateObject("Grell");
    grell->transform().setPosition({0, 0, 12});
    auto* voice = grell->AddComponent<AudioSource>();  // as the Grell's prefab has it
    voice->setSpatial(true);
    voice->setMinDistance(1.5f);
    voice->setMaxDistance(35.0f);
    voice->setDucksMusic(true);
    auto* bed = world.CreateObject("Music")->AddComponent<AudioSource>();
    bed->setClip(music);
    bed->setLoop(true);
    bed->setOutputGroup(&audio.mixer().music());
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    if (theme) bed->Play();
    int played = 0;
    while (since() < lead + every * steps) {
      if (played < steps && since() >= lead + every * played) {
        voice->PlayOneShot(step);
        ++played;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      world.step(0.005f);
    }
  }
  std::ifstream file(WaveRecorder::recording(), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  auto mix = AudioClip::decodeWav("mix", bytes, error);
  if (!mix) {
    why += error;
    return {};
  }
  return mix->samples();
}

// RMS and peak over [from, to) seconds of a stereo 44.1 kHz recording.
std::pair<double, double> levels(const std::vector<std::int16_t>& mix, double from, double to) {
  const std::size_t a = std::min(mix.size(), 2 * static_cast<std::size_t>(from * 44100));
  const std::size_t b = std::min(mix.size(), 2 * static_cast<std::size_t>(to * 44100));
  double sum = 0, peak = 0;
  for (std::size_t i = a; i < b; ++i) {
    sum += double(mix[i]) * mix[i];
    peak = std::max(peak, std::abs(double(mix[i])));
  }
  return {b > a ? std::sqrt(sum / double(b - a)) : 0.0, peak};
}

TEST(ListeningWithMusic, TheGrellsStepsTwelveMetresOffStandAboveTheTheme) {
  constexpr double kLead = 2.5, kEvery = 1.4;
  constexpr int kSteps = 4;
  std::string why;
  std::shared_ptr<const AudioClip> step;
  const auto alone = recordThemeAndSteps(false, kLead, kEvery, kSteps, step, why);
  if (alone.empty()) GTEST_SKIP() << "no wave writer or no generated sounds: " << why;
  const auto both = recordThemeAndSteps(true, kLead, kEvery, kSteps, step, why);
  ASSERT_FALSE(both.empty()) << why;
  ASSERT_LT(step->length(), kEvery - 0.3) << "the step clip leaves no gap to hear the theme in";
  ThemeAndSteps m;
  m.stepsPeakDb = dbfs(levels(alone, kLead, kLead + kEvery * kSteps).second);
  m.themeAloneDb = dbfs(levels(both, 0.5, kLead - 0.1).first);
  // The gaps after the first step, once the duck has come down.
  double gaps = 0;
  for (int i = 1; i < kSteps; ++i) {
    const double from = kLead + kEvery * i + step->length() + 0.1, to = kLead + kEvery * (i + 1) - 0.05;
    gaps += std::pow(levels(both, from, to).first, 2.0) / (kSteps - 1);
  }
  m.themeBetweenDb = dbfs(std::sqrt(gaps));
  const std::string heard = "steps peak " + std::to_string(m.stepsPeakDb) + " dBFS, theme " +
                            std::to_string(m.themeAloneDb) + " dBFS alone and " + std::to_string(m.themeBetweenDb) +
                            " dBFS between the steps";
  ASSERT_GT(m.stepsPeakDb, -60.0) << heard;
  EXPECT_GT(m.stepsPeakDb, m.themeBetweenDb + 5.0) << heard;
  // The theme ducks while the Grell is heard, and not to nothing.
  EXPECT_LT(m.themeBetweenDb, m.themeAloneDb - 3.0) << heard;
  EXPECT_GT(m.themeBetweenDb, m.themeAloneDb - 12.0) << heard;
  std::cout << heard << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Listening,
    ::testing::Values(Side{"to the right of a listener facing +Z", {0, 0, 1}, {2, 0, 0}, true},
                      Side{"+X is on the left of a listener facing -Z", {0, 0, -1}, {2, 0, 0}, false},
                      Side{"+Z is on the left of a listener facing +X", {1, 0, 0}, {0, 0, 2}, false}));

}  // namespace
}  // namespace engine
