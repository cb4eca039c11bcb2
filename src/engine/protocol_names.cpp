/*
 * Derives the protocol's texts from the same writes the screen is drawn from. Headings and
 * verdicts share one joiner, which takes a predicate for the lines to keep; an option is found by
 * scanning the writes in table order. Nothing is kept between calls.
 */
#include "engine/protocol_names.hpp"

#include "console/restrict_false_positive.hpp"

namespace veldoran {
namespace {

std::string joined(std::span<const ScreenWrite> writes, bool (*wanted)(const ScreenWrite&)) {
    std::string text;
    for (const ScreenWrite& write : writes) {
        const std::string_view line = trimmed(write.text);
        if (line.empty() || !wanted(write)) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

std::string record_title(const Header& header) {
    std::string title(header.title);
    VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN
    if (!header.subtitle.empty()) title += " " + std::string(header.subtitle);
    VELDORAN_RESTRICT_FALSE_POSITIVE_END
    return title;
}

std::string question_heading(std::string_view label, std::span<const ScreenWrite> writes) {
    if (!label.empty()) return std::string(label);
    return joined(writes, [](const ScreenWrite& write) {
        return !write.group_heading && option_number(trimmed(write.text)) == 0;
    });
}

std::optional<std::string> option_text(std::span<const ScreenWrite> writes, int option) {
    // `option_number` gives 0 for a line that is no option, so looking for 0 would match plain
    // text.
    if (option < 1) return std::nullopt;
    std::string_view group;
    std::optional<std::string> text;
    for (const ScreenWrite& write : writes) {
        const std::string_view line = trimmed(write.text);
        // A heading holds for the options after it until the next heading, so table order matters.
        // If a number occurs twice, the later line replaces the earlier.
        if (write.group_heading) group = line;
        if (option_number(line) != option) continue;
        const std::string_view own = trimmed(line.substr(line.find("- ") + 2));
        text = group.empty() ? std::string(own) : std::string(group) + ": " + std::string(own);
    }
    return text;
}

std::string verdict_text(std::span<const ScreenWrite> lines) {
    return joined(lines, [](const ScreenWrite&) { return true; });
}

}  // namespace veldoran
