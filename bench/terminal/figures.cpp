/*
 * Turns raw samples into a median with its range, and rows of such spreads into Markdown text.
 * Missing data travels as an empty optional from spread_of through the rows to a dash in the
 * table, so a figure without samples stays distinct from a measured zero.
 */
#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {
namespace {

std::string number(double value) {
    char text[32];
    const double magnitude = std::fabs(value);
    // About three significant digits: 123.4 prints as 123, 12.34 as 12.3 and 1.234 as 1.23, while
    // whole values such as 5 drop their decimals.
    const char* format = magnitude >= 100 || value == std::floor(value) ? "%.0f"
                         : magnitude >= 10                              ? "%.1f"
                                                                        : "%.2f";
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string shown(const std::optional<Spread>& spread) {
    if (!spread) return "—";
    if (spread->min == spread->max) return number(spread->median);
    return number(spread->median) + " (" + number(spread->min) + "–" + number(spread->max) + ")";
}

std::string ratio(const Row& row) {
    if (!row.program || !row.peer) return "—";
    // Dividing by a zero median would give infinity or NaN, so 0 against 0 reads as 1 and a
    // non-zero program median as ∞.
    if (row.peer->median == 0) return row.program->median == 0 ? "1" : "∞";
    return number(row.program->median / row.peer->median);
}

}  // namespace

std::optional<Spread> spread_of(std::vector<double> samples) {
    if (samples.empty()) return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    // An even count averages the two middle samples: 1, 2, 4, 9 gives 3.
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return Spread{median, samples.front(), samples.back()};
}

std::string table(const std::vector<Row>& rows, const std::string& program,
                  const std::string& peer) {
    std::string out = "| figure | " + program + " | " + peer + " | " + program + " / " + peer +
                      " | target |\n|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        out += "| " + row.figure + (row.unit.empty() ? "" : ", " + row.unit) + " | " +
               shown(row.program) + " | " + shown(row.peer) + " | " + ratio(row) + " | " +
               row.target + " |\n";
    }
    return out;
}

}  // namespace bench
