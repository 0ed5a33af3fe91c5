/*
 * Checks WAV data and turns it into signed 16-bit samples. One parser serves both ways in: bytes
 * in memory are decoded at once, while a file on disk is only checked and its path, offset and
 * size remembered. The first request for samples then reads that part of the file again and
 * decodes it, once, even when several threads ask together. Frame count and length come from the
 * header, so they are known without decoding.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Atomic so that clips made on different threads get different ids. Counting starts at 1.
std::atomic<std::uint64_t> nextClipId{1};

// Little-endian, as RIFF stores it. The caller guarantees four bytes at `at`. Each byte is widened
// to unsigned first, because shifting a promoted int left by 24 could run into the sign bit.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The caller guarantees four readable bytes at `at`, and a tag of four characters.
bool tagIs(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    if (b[at + static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}

// 8-bit PCM is unsigned around 128; both widths become signed 16-bit.
std::vector<std::int16_t> decodePcm(const std::uint8_t* data, std::size_t bytes, int bits) {
  std::vector<std::int16_t> samples;
  if (bits == 16) {
    // An odd last byte is dropped by the division.
    samples.resize(bytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    }
  } else {
    // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 127 * 256 = 32512.
    samples.resize(bytes);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((data[i] - 128) * 256);
  }
  return samples;
}

struct WavLayout {
  int channels = 0, rate = 0, bits = 0;
  std::size_t dataOffset = 0, dataBytes = 0;
};

// Returns at the first data chunk, so what follows it is not looked at. `out` is written only on
// success and `error` only on failure.
bool parseWav(const std::vector<std::uint8_t>& b, WavLayout& out, std::string& error) {
  if (b.size() < 12 || !tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  std::size_t pos = 12;
  // Chunks may come in any order and carry extras (LIST, fact); walk them all.
  while (pos + 8 <= b.size()) {
    std::uint32_t size = read32(b, pos + 4);
    std::size_t body = pos + 8;
    // The loop condition guarantees body <= b.size(), so the subtraction can't wrap, whereas body
    // + size could where size_t has 32 bits.
    if (size > b.size() - body) {
      error = "truncated chunk";
      return false;
    }
    if (tagIs(b, pos, "fmt ")) {
      if (size < 16) {
        error = "short fmt chunk";
        return false;
      }
      format = read16(b, body);
      channels = read16(b, body + 2);
      rate = static_cast<int>(read32(b, body + 4));
      bits = read16(b, body + 14);
      // The real format code is the first two bytes of the sub-format at offset 24, hence the
      // demand for at least 26 bytes.
      if (format == 0xFFFE && size >= 26) format = read16(b, body + 24);  // WAVE_FORMAT_EXTENSIBLE sub-format
      haveFormat = true;
    } else if (tagIs(b, pos, "data")) {
      // The samples can't be interpreted without the format, so fmt has to come first, whatever
      // the order of the other chunks.
      if (!haveFormat) {
        error = "data before fmt";
        return false;
      }
      // A rate too large for int comes out negative from the cast above and is refused here too.
      if (format != 1 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate <= 0) {
        error = "unsupported format (PCM 8/16-bit, mono or stereo only): format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bit, " + std::to_string(channels) + " channels";
        return false;
      }
      out = {channels, rate, bits, body, size};
      return true;
    }
    // RIFF pads odd-sized chunks to an even length without counting the pad byte: a chunk of size
    // 5 takes 6 bytes after its header.
    pos = body + size + (size & 1u);
  }
  error = haveFormat ? "no data chunk" : "no fmt chunk";
  return false;
}

// Strips folders with either kind of slash, then the last extension: "sfx/door.open.wav" gives
// "door.open". A name whose only dot comes first, such as ".wav", is kept whole.
std::string clipName(const std::string& path) {
  std::string name = path;
  auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

// A rate that isn't positive becomes 44100 and a channel count other than 2 becomes 1, so length()
// never divides by zero. frames_ is declared before samples_, so it reads the size before the
// vector is moved away.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      frames_(samples.size() / static_cast<std::size_t>(channels_)),
      samples_(std::move(samples)),
      id_(nextClipId++) {
  // A stereo clip with an odd number of samples loses the last one, which keeps samples_ at
  // exactly frames_ * channels_.
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) samples_.pop_back();
}

// Frames are worked out from the byte count, rounding down: 10 bytes of 16-bit stereo are 5
// samples, so 2 frames.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::string path, std::size_t dataOffset,
                     std::size_t dataBytes, int bits)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      frames_(dataBytes / static_cast<std::size_t>(bits == 8 ? 1 : 2) / static_cast<std::size_t>(channels_)),
      path_(std::move(path)),
      dataOffset_(dataOffset),
      dataBytes_(dataBytes),
      bits_(bits == 8 ? 8 : 16),
      id_(nextClipId++) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
  // Concurrent callers wait until the first has finished, so none sees a half-filled vector. Later
  // calls return the same one.
  std::call_once(decoded_, [this] {
    if (path_.empty()) return;
    std::vector<std::uint8_t> bytes(dataBytes_);
    std::ifstream file(path_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(dataOffset_));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open, seek or short read all show up in the stream state, and then samples_ stays
    // empty until the resize fills it with zeros. After a good read the resize only trims an
    // incomplete last frame.
    if (file) samples_ = decodePcm(bytes.data(), bytes.size(), bits_);
    // A file that went away since it was checked plays as silence of its own length, never as a shorter clip.
    samples_.resize(frames_ * static_cast<std::size_t>(channels_));
  });
  return samples_;
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(const std::string& name, const std::vector<std::uint8_t>& b,
                                                std::string& error) {
  WavLayout w;
  if (!parseWav(b, w, error)) return nullptr;
  // The clip gets no path, so samples() has nothing to load and returns these samples.
  return std::make_shared<AudioClip>(name, w.rate, w.channels, decodePcm(b.data() + w.dataOffset, w.dataBytes, w.bits));
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path, Log& log) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log.error("audio: cannot open clip " + path);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  WavLayout w;
  if (!parseWav(bytes, w, error)) {
    log.error("audio: cannot read clip " + path + ": " + error);
    return nullptr;
  }
  // The bytes read for the check are dropped on return; the clip keeps only where its samples lie.
  return std::make_shared<AudioClip>(clipName(path), w.rate, w.channels, path, w.dataOffset, w.dataBytes, w.bits);
}

}  // namespace engine
