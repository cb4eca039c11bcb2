#pragma once
// A measured figure over many runs, and the table that sets a program beside its peer.

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

std::optional<Spread> spread_of(std::vector<double> samples);

struct Row {
    std::string figure;
    std::string unit;
    std::optional<Spread> program;
    std::optional<Spread> peer;
    std::string target;
};

// A Markdown table: figure, program, peer, program / peer, target.
std::string table(const std::vector<Row>& rows, const std::string& program,
                  const std::string& peer);

}  // namespace bench
