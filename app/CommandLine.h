#pragma once

#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace app {

struct ParseResult {
  LaunchOptions options;
  std::string error;  // one line naming the option; empty when parsing succeeded
};

class CommandLine {
 public:
  static ParseResult parse(const std::vector<std::string>& args);
  static std::string usage();

 private:
  static ParseResult parseArguments(const std::vector<std::string>& args);
};

}  // namespace app
