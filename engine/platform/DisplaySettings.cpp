/*
 * Converts window sizes to and from text and supplies the fallback list of sizes.
 */
#include "engine/platform/DisplaySettings.h"

#include <charconv>

namespace engine {

std::string Resolution::name() const { return std::to_string(width) + "x" + std::to_string(height); }

bool Resolution::Parse(const std::string& text, Resolution& out) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0;
  int h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [pw, ew] = std::from_chars(begin, begin + x, w);
  auto [ph, eh] = std::from_chars(begin + x + 1, end, h);
  // Both numbers must fill their side completely, so "1280x720p" and "1280 x720" fail, as does an
  // empty side or a number too large for int. A minus sign parses but fails the range check below.
  if (ew != std::errc() || eh != std::errc() || pw != begin + x || ph != end) return false;
  // Below this a window cannot show the menus; above it no display exists.
  if (w < 640 || h < 360 || w > 16384 || h > 16384) return false;
  out = {w, h};
  return true;
}

std::vector<Resolution> DefaultResolutions() {
  return {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
}

}  // namespace engine
