// A command line of any words (the input split at NUL bytes): parsed to
// options or to one line saying what is wrong.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  const app::ParseResult r = app::CommandLine::parse(args);
  if (!r.error.empty() && r.error.find('\n') != std::string::npos) std::abort();  // one line, always
  return 0;
}
