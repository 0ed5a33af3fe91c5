#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Log;

// Decoded PCM audio, shared by every source that plays it. Immutable once
// made, so backends may cache their own copy by `id()`.
class AudioClip {
 public:
  /// Interleaved 16-bit frames. [Limits: channels 1 or 2, sampleRate > 0]
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  /// A clip whose samples stay in `path` (its data chunk: `bits` 8 or 16, `dataBytes` long at `dataOffset`) until
  /// `samples()` is first asked for them.
  AudioClip(std::string name, int sampleRate, int channels, std::string path, std::size_t dataOffset,
            std::size_t dataBytes, int bits);

  /// Reads a RIFF/WAVE file: PCM 8 or 16 bit, mono or stereo. Null (and an
  /// error in the log naming the file) for anything else. The file is checked
  /// whole, but its samples are decoded only when a backend first needs them:
  /// a silent backend (headless and off-screen runs) never does, and a device
  /// holds its own copy of what it plays.
  static std::shared_ptr<AudioClip> loadWav(const std::string& path, Log& log);
  /// The same from bytes in memory; `name` is used for messages and as the clip's name.
  static std::shared_ptr<AudioClip> decodeWav(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                              std::string& error);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  /// [Units: s]
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  const std::vector<std::int16_t>& samples() const;
  /// Unique per clip for the life of the process.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::size_t frames_;
  // Where undecoded samples wait (empty path: decoded from the start).
  std::string path_;
  std::size_t dataOffset_ = 0, dataBytes_ = 0;
  int bits_ = 16;
  mutable std::once_flag decoded_;
  mutable std::vector<std::int16_t> samples_;
  std::uint64_t id_;
};

}  // namespace engine
