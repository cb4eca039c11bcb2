// The web edition's entry: the same program, its ports wired to the page.

#include <exception>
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

constexpr int kInternalError = 70;

// The launcher starts nothing, so the interpreter needs only a name; nothing else is set.
std::optional<std::string> page_environment(const char* name) {
    if (std::string_view(name) == "COMSPEC") return std::string("command");
    return std::nullopt;
}

}  // namespace

int main() {
    using namespace veldoran;
    BrowserTerminal terminal;
    BrowserTones tones;
    InstantLauncher launcher;
    Console console(terminal, tones, launcher, page_environment);
    LocalClock clock;
    PageProtocol blocks;
    ProtocolRecorder protocol(clock, blocks);
    int status = 0;
    std::string failure;
    try {
        run_program(console, protocol);
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& error) {
        failure = error.what();
        status = kInternalError;
    }
    page::program_ended(status, failure.c_str());
    return status;
}
