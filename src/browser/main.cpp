// The web edition's entry: the same program, its ports wired to the page.

#include <optional>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "browser/browser_ports.hpp"
#include "browser/page_bridge.hpp"
#include "browser/page_protocol.hpp"
#include "console/console.hpp"
#include "platform/protocol/local_clock.hpp"

namespace {

// The launcher starts nothing, so the interpreter needs only a name; nothing else is set.
std::optional<std::string> page_environment(const char* name) {
    if (std::string_view(name) == "COMSPEC") return std::string("command");
    return std::nullopt;
}

}  // namespace

int main() {
    using namespace veldoran;
    page::failures_end_with(kInternalFailureStatus);
    BrowserTerminal terminal;
    BrowserTones tones;
    InstantLauncher launcher;
    Console console(terminal, tones, launcher, page_environment);
    LocalClock clock;
    PageProtocol blocks;
    ProtocolRecorder protocol(clock, blocks);
    const ProgramEnd end = run_program(console, protocol);
    page::program_ended(end.status, end.failure.c_str());
    return end.status;
}
