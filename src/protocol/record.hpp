#pragma once
// What the protocol of one consultation holds: plain values, filled by the question engine and
// the consultation, formatted by `format_block`.

#include <optional>
#include <string>
#include <vector>

namespace veldoran {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    // East of UTC: +10800 for 09:43 where it is 06:43 UTC; some zones' offsets have seconds.
    int utc_offset_seconds = 0;
};

// One stored value: a named column (the stroke type's two) or the question's single score.
struct StoredPoints {
    std::string column;  // empty for a single score
    int points = 0;
};

struct AnsweredQuestion {
    int number = 0;           // the question's place in its consultation, from 1
    std::string label;        // its heading, or a short label where the screen has none
    std::string typed;        // the line as typed
    int choice = 0;           // the choice number read from it
    int option = 0;           // the option that counted (differs from `choice` for others)
    std::string option_text;  // that option's line, without its number
    std::vector<StoredPoints> stored;
};

// A total, named like its column; a consultation with one total leaves the name empty.
using Total = StoredPoints;

struct ConsultationRecord {
    LocalDateTime started;  // when the consultation began
    LocalDateTime ended;    // when its verdict showed, or it was interrupted
    std::string title;
    std::vector<AnsweredQuestion> answers;
    std::vector<Total> totals;
    std::string rule;     // how the totals gave the verdict, e.g. "сумма 61; порог 62"
    std::string verdict;  // as shown
    // Set when the consultation ended without a verdict: why.
    std::optional<std::string> interruption;
};

}  // namespace veldoran
