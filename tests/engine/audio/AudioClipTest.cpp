/*
 * Checks that WAV data becomes signed 16-bit samples, first from bytes in memory and then from
 * files on disk, alone or loaded as a folder. The inputs are built in code: pcm16 turns samples
 * into bytes and wavBytes wraps them in a file image, which some tests then cut short to spoil it.
 * The file tests share a fixture that makes a temporary folder and records log lines, because a
 * failed load is reported through the log as well as the return value.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::wavBytes;

// WAV stores samples low byte first, whatever the machine's own order. For example -1000 is 0xFC18
// and becomes 0x18, 0xFC.
std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  for (std::int16_t s : samples) {
    out.push_back(static_cast<std::uint8_t>(s & 0xff));
    out.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) & 0xff));
  }
  return out;
}

TEST(AudioClip, Decodes16BitMonoPastExtraChunks) {
  // RIFF chunks are padded to an even length, but the pad byte is not counted in the size. A
  // reader that skipped 3 bytes instead of 4 would look for the next chunk one byte too early.
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
  std::string error;
  auto clip = AudioClip::decodeWav("door", wavBytes(1, 1, 22050, 16, pcm16({0, 1000, -1000, 32767, -32768}), list), error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), "door");
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frames(), 5u);
  EXPECT_DOUBLE_EQ(clip->length(), 5.0 / 22050);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
}

TEST(AudioClip, Decodes8BitStereoToSigned16) {
  std::string error;
  // 8-bit WAV samples are unsigned with silence at 128, so a byte b becomes (b - 128) * 256: 0
  // gives -32768, 128 gives 0 and 255 gives 32512. Four bytes over two channels make two frames.
  auto clip = AudioClip::decodeWav("s", wavBytes(1, 2, 8000, 8, {0, 128, 255, 128}), error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), 2u);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{-32768, 0, 32512, 0}));
}

struct BadWav {
  const char* what;
  std::vector<std::uint8_t> bytes;
  const char* error;
};

TEST(AudioClip, RejectsWhatItCannotPlayWithAReason) {
  std::vector<std::uint8_t> truncated = wavBytes(1, 1, 8000, 16, pcm16({1, 2, 3}));
  // Drops the last sample but leaves the header as it was, so it still promises 6 bytes where 4
  // remain.
  truncated.resize(truncated.size() - 2);
  std::vector<std::uint8_t> noData = wavBytes(1, 1, 8000, 16, {});
  // With no samples the image ends in the data chunk's 8-byte header, its id and size. Cutting
  // that off leaves a file with a format but no data chunk.
  noData.resize(noData.size() - 8);
  const BadWav cases[] = {
      {"not a wave file", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
      {"truncated data", truncated, "truncated"},
      {"float samples", wavBytes(3, 1, 8000, 32, std::vector<std::uint8_t>(8)), "unsupported format"},
      {"24-bit", wavBytes(1, 1, 8000, 24, std::vector<std::uint8_t>(6)), "unsupported format"},
      {"six channels", wavBytes(1, 6, 8000, 16, std::vector<std::uint8_t>(12)), "unsupported format"},
      {"no data chunk", noData, "no data"},
  };
  for (const BadWav& c : cases) {
    // Fresh for each case, so text left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_EQ(AudioClip::decodeWav("x", c.bytes, error), nullptr) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// Gives each test an empty folder of its own and keeps log lines with their level, so that a
// warning can be told from an error.
class ClipFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("grell_clips_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left files under the same name, and they would
    // upset the counts.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    log.setEchoToStderr(false);
    log.addSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  bool logged(LogLevel level, const std::string& part) const {
    for (const auto& [l, text] : lines) {
      if (l == level && text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  fs::path dir;
  Log log;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(ClipFolder, LoadsEveryWavByFileNameAndSkipsTheRest) {
  write("door_open.wav", wavBytes(1, 1, 44100, 16, pcm16({1, 2})));
  write("Button.WAV", wavBytes(1, 1, 44100, 16, pcm16({3})));
  write("notes.txt", {'h', 'i'});
  write("broken.wav", {'R', 'I', 'F', 'F'});
  write("sub/nested.wav", wavBytes(1, 1, 44100, 16, pcm16({4})));

  AudioClipLibrary library;
  // Five files are written and two load. The upper-case extension counts as a WAV, the text file
  // is passed over, the broken one is logged as an error, and the subfolder is not entered.
  EXPECT_EQ(library.loadFolder(dir.string(), log), 2);
  EXPECT_EQ(library.names(), (std::vector<std::string>{"Button", "door_open"}));
  ASSERT_NE(library.get("door_open"), nullptr);
  EXPECT_EQ(library.get("door_open")->frames(), 2u);
  EXPECT_EQ(library.get("button"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(library.get("nested"), nullptr);
  EXPECT_TRUE(logged(LogLevel::Error, (dir / "broken.wav").string())) << "the bad file is named";
}

TEST_F(ClipFolder, AFileClipDecodesItsSamplesOnlyWhenAsked) {
  // 8 and 16 bit, stereo with an odd sample left over, and an extra chunk before the data.
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Five samples over two channels make two whole frames. The fifth sample, 7, has no partner and
  // is dropped.
  write("wide.wav", wavBytes(1, 2, 22050, 16, pcm16({5, -5, 32767, -32768, 7}), list));
  write("narrow.wav", wavBytes(1, 1, 8000, 8, {0, 128, 255}));
  write("gone.wav", wavBytes(1, 1, 8000, 16, pcm16({1, 2, 3})));
  auto wide = AudioClip::loadWav((dir / "wide.wav").string(), log);
  auto narrow = AudioClip::loadWav((dir / "narrow.wav").string(), log);
  auto gone = AudioClip::loadWav((dir / "gone.wav").string(), log);
  ASSERT_TRUE(wide && narrow && gone);
  EXPECT_EQ(wide->frames(), 2u);
  EXPECT_EQ(wide->channels(), 2);
  EXPECT_EQ(narrow->frames(), 3u);
  // Removed after loading but before the first call to samples(), so that the later decode finds
  // no file. The frame count was settled at load time, which is how three zeros can still be
  // returned.
  fs::remove(dir / "gone.wav");
  EXPECT_EQ(wide->samples(), (std::vector<std::int16_t>{5, -5, 32767, -32768}));
  EXPECT_EQ(narrow->samples(), (std::vector<std::int16_t>{-32768, 0, 32512}));
  EXPECT_EQ(gone->samples(), (std::vector<std::int16_t>{0, 0, 0})) << "a vanished file plays silence of its length";
}

TEST_F(ClipFolder, AMissingFolderIsAWarningNotAFailure) {
  AudioClipLibrary library;
  // A missing folder gives a count of 0 and a warning, while a single missing file, below, gives
  // null and an error.
  EXPECT_EQ(library.loadFolder((dir / "nowhere").string(), log), 0);
  EXPECT_TRUE(logged(LogLevel::Warning, "nowhere"));
  EXPECT_EQ(AudioClip::loadWav((dir / "nowhere.wav").string(), log), nullptr);
  EXPECT_TRUE(logged(LogLevel::Error, "nowhere.wav"));
}

}  // namespace
}  // namespace engine
