/*
 * Turns the command line into options and runs the game host with them; the exit code is 2 for bad
 * arguments, 0 after help, 1 for an escaped std::exception, otherwise whatever the host returns.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::CommandLine::parse(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "grell: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::CommandLine::usage().c_str(), stdout);
    return 0;
  }
  try {
    app::GameHost host(parsed.options);
    return host.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "grell: fatal error: %s\n", e.what());
    return 1;
  }
}
