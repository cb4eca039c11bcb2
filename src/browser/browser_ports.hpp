#pragma once
// The console's ports in a browser page: its grid and keys, its tone player, and a launcher
// for a command interpreter that a browser does not have.

#include <array>
#include <cstdint>

#include "browser/page_bridge.hpp"
#include "console/ports.hpp"
#include "console/tone_timeline.hpp"

namespace veldoran {

class BrowserTerminal : public Terminal {
  public:
    void present(const ConsoleView& view) override;
    Key read_key() override;
    void discard_pending_keys() override;
    // The page stays the program's while the (absent) interpreter "runs".
    void suspend() override {}
    void resume() override {}

  private:
    std::array<std::uint32_t, kRows * kColumns * page::kWordsPerCell> cells_{};
};

// The tones' timeline on the page's clock; the page's player sounds what it schedules.
class BrowserTones : public ToneOutput {
  public:
    void enqueue(const Tone& tone) override;
    void wait_until_played() override;

  private:
    ToneTimeline timeline_;
};

// Nothing to start: the program goes on as if the interpreter had been left at once.
class InstantLauncher : public ProcessLauncher {
  public:
    int run(const std::vector<std::string>& /*argv*/) override { return 0; }
};

// The page's key code as the console's key; codes the page never sends are ignored.
Key key_from_page_code(int code);

}  // namespace veldoran
