/*
 * Turns the process arguments into a ParseResult: launch options plus at most one error line.
 * parse hands the vector to parseArguments, which walks it once from left to right, writes
 * straight into the options and stops at the first error. parse then escapes control characters in
 * that error before returning. A caller has to look at error first, since options may be half
 * filled or hold a rejected value when it is set.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Succeeds only when the whole text is one number: "12x" stops at the x and an empty string has no
// digits, so both fail. from_chars ignores the locale and takes neither leading spaces nor a plus
// sign. out can change even on failure ("12x" leaves 12 in it), so callers go by the return value.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

ParseResult CommandLine::parseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  LaunchOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Advancing i here makes the loop step over the value. The next argument is taken whatever it
    // looks like, so "--scene --headless" asks for a scene called "--headless". arg stays bound to
    // the option's own name after i moves, which the later messages rely on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = "option " + arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--offscreen") {
      o.offscreen = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--scene") {
      if (!value(o.scene)) return result;
      if (o.scene.empty()) result.error = "option --scene needs a scene name or build index";
      // An index too large for any build table must not wrap round onto a real scene.
      int index = 0;
      // Digits alone mean a build index, anything else a name, so "-1" is a name. "99999999999"
      // does not fit an int and is refused here. The parsed index is dropped; GameHost::run
      // converts the text again and relies on this check.
      if (!o.scene.empty() && o.scene.find_first_not_of("0123456789") == std::string::npos &&
          !parseNumber(o.scene, index)) {
        result.error = "option --scene: no scene has the build index " + o.scene;
      }
    } else if (arg == "--seed") {
      if (!value(v)) return result;
      // Parsing into an unsigned type also refuses "-1", because from_chars accepts a minus sign
      // only for signed types.
      unsigned long long seed = 0;
      if (!parseNumber(v, seed)) result.error = "option --seed needs a whole number, got '" + v + "'";
      o.seed = seed;
    } else if (arg == "--difficulty") {
      if (!value(v)) return result;
      int d = -1;
      if (!parseNumber(v, d) || d < 0 || d > 2) result.error = "option --difficulty needs 0, 1 or 2, got '" + v + "'";
      o.difficulty = d;
    } else if (arg == "--language") {
      if (!value(v)) return result;
      if (v.empty()) result.error = "option --language needs a language name";
      o.language = v;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return result;
      if (o.dataDir.empty()) result.error = "option --data-dir needs a folder";
    } else if (arg == "--deployment") {
      // An empty value passes here, and GameHost::setUp then loads no deployment file.
      if (!value(o.deploymentPath)) return result;
    } else if (arg == "--script") {
      if (!value(o.scriptPath)) return result;
      if (o.scriptPath.empty()) result.error = "option --script needs a file or -";
    } else if (arg == "--events") {
      if (!value(o.eventsPath)) return result;
      if (o.eventsPath.empty()) result.error = "option --events needs a file or -";
    } else if (arg == "--quit-after") {
      if (!value(v)) return result;
      double s = -1;
      // from_chars reads "inf" and "nan" as doubles, and nan < 0 is false, so the range test alone
      // would let nan through. 0 is allowed and ends the run after its first frame.
      if (!parseNumber(v, s) || !std::isfinite(s) || s < 0) {
        result.error = "option --quit-after needs a number of seconds, got '" + v + "'";
      }
      o.quitAfter = s;
    } else if (arg == "--watchdog") {
      if (!value(v)) return result;
      double s = -1;
      // Unlike --quit-after, 0 is refused: the watchdog aborts once a frame has lasted longer than
      // the limit, so 0 would leave a frame no time at all.
      if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0) {
        result.error = "option --watchdog needs a number of seconds above 0, got '" + v + "'";
      }
      o.watchdogSeconds = s;
    } else if (arg == "--sound-device") {
      o.soundDevice = true;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshotPath)) return result;
      if (o.screenshotPath.empty()) result.error = "option --screenshot needs a file name";
    } else if (arg == "--width" || arg == "--height") {
      if (!value(v)) return result;
      int n = 0;
      if (!parseNumber(v, n) || n < 64 || n > 16384) {
        result.error = "option " + arg + " needs a size in pixels (64 to 16384), got '" + v + "'";
      }
      (arg == "--width" ? o.width : o.height) = n;
    } else {
      result.error = "unknown option '" + arg + "' (see --help)";
    }
    // The branches only record an error; this one check ends the walk, so a later argument cannot
    // overwrite the first message.
    if (!result.error.empty()) return result;
  }
  // Tested after the loop because the two options may come in either order.
  if (o.headless && !o.screenshotPath.empty()) {
    result.error = "option --screenshot needs a rendered run; use --offscreen instead of --headless";
  }
  return result;
}

ParseResult CommandLine::parse(const std::vector<std::string>& args) {
  ParseResult result = parseArguments(args);
  // The message quotes what was typed; control characters in it (a newline
  // in an argument) would break the one line the shell and the logs expect.
  std::string shown;
  for (char c : result.error) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, count as
    // below 0x20 and be escaped. With it, accented text passes unchanged.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      // A newline becomes the four characters \x0a, which fit with the terminating zero.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      shown += escaped;
    } else {
      shown += c;
    }
  }
  result.error = shown;
  return result;
}

// Nothing ties this text to the branches in parseArguments, so a new option or a changed range has
// to be edited in both places.
std::string CommandLine::usage() {
  return R"(Usage: grell [options]

  --headless            no window, no GL, silent sound; fixed 1/60 s frames, as fast as possible
  --offscreen           render without a display (for screenshots)
  --scene NAME|INDEX    start in this scene instead of the boot scene
  --seed N              seed the game's random generator
  --difficulty 0|1|2    set the stored difficulty before the first frame
  --language NAME       set the stored language before the first frame
  --data-dir DIR        keep settings in DIR instead of the user's data folder
  --deployment FILE     read the service settings (ad keys, addresses) from FILE
  --script FILE|-       run automation commands (JSON lines) from FILE or standard input
  --events FILE|-       write observable events (JSON lines) to FILE or standard output
  --quit-after SECONDS  quit after this many game seconds
  --watchdog SECONDS    abort (for a stack and a core) when one frame takes longer than this
  --screenshot FILE     write a PNG of the last frame
  --sound-device        headless or off screen, still play through the sound device (OpenAL),
                        one frame per 1/60 s of real time; with OpenAL Soft's wave writer
                        (ALSOFT_CONF) this records what a player hears
  --width N, --height N window size in pixels (default 1280 x 720)
  --fullscreen          start in full screen
  --help                show this text

Exit codes: 0 normal quit, 1 fatal error, 2 bad command line, a script that
cannot be read or parsed, or no display, 3 a script command failed.

Runs with a window or off-screen keep a log for bug reports in
$XDG_STATE_HOME/grell/grell.log (by default ~/.local/state/grell/grell.log),
with the last three sessions beside it as grell.log.1 to grell.log.3.
)";
}

}  // namespace app
