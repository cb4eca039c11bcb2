#pragma once

#include "console/ports.hpp"

namespace veldoran {

// Starts the program directly (no shell string), with the environment inherited, and waits.
class PosixLauncher : public ProcessLauncher {
  public:
    int run(const std::vector<std::string>& argv) override;
};

}  // namespace veldoran
