// protocol/: the record of each consultation and its block, handed on once the consultation ends.
#include "protocol/block.hpp"

#include <string>

#include "console/restrict_false_positive.hpp"

namespace veldoran {
namespace {

// Meant for values of zero and up: 7 gives "07" and 12 stays "12", but -5 would come out as "0-5".
// This is why utc_offset strips the sign before calling it.
std::string two_digits(int value) {
    VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN
    return (value < 10 ? "0" : "") + std::to_string(value);
    VELDORAN_RESTRICT_FALSE_POSITIVE_END
}

// "+03:00": the zone, so that the hour repeated when clocks go back is not ambiguous; an
// offset with seconds ("+00:20:30") keeps them, or the instant would be off by them.
std::string utc_offset(int seconds) {
    // The sign is set aside first because signed division would misplace it. For -1800 the hours
    // divide to 0 and lose the minus, while the magnitude 1800 gives "-00:30".
    const int magnitude = seconds < 0 ? -seconds : seconds;
    VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN
    std::string text = (seconds < 0 ? "-" : "+") + two_digits(magnitude / 3600) + ":" +
                       two_digits(magnitude / 60 % 60);
    // Whole-minute zones keep the short form. 1230 s gives 0 hours, 20 minutes and a remainder of
    // 30, hence the third field.
    if (magnitude % 60 != 0) text += ":" + two_digits(magnitude % 60);
    VELDORAN_RESTRICT_FALSE_POSITIVE_END
    return text;
}

std::string date_and_time(const LocalDateTime& at) {
    return two_digits(at.day) + "." + two_digits(at.month) + "." + std::to_string(at.year) + " " +
           two_digits(at.hour) + ":" + two_digits(at.minute) + ":" + two_digits(at.second) + " " +
           utc_offset(at.utc_offset_seconds);
}

// "3" for a single score, "геморрагический 2, ишемический 0" for named columns.
std::string values(const std::vector<StoredPoints>& points) {
    std::string text;
    for (const StoredPoints& value : points) {
        // Each entry adds at least its number, so an empty text marks the first entry and no
        // other.
        if (!text.empty()) text += ", ";
        if (!value.column.empty()) text += value.column + " ";
        text += std::to_string(value.points);
    }
    return text;
}

std::string stored_points(const std::vector<StoredPoints>& stored) {
    if (stored.empty()) return "баллов нет";
    // The first entry alone chooses the wording, so named and unnamed points must not be mixed in
    // one question.
    const bool named = !stored.front().column.empty();
    return (named ? "баллы: " : "баллы ") + values(stored);
}

std::string totals(const std::vector<Total>& totals) {
    // The singular form needs exactly one total without a name; a single named total still goes
    // out as "суммы: name value".
    if (totals.size() == 1 && totals.front().column.empty()) {
        return "сумма " + std::to_string(totals.front().points);
    }
    return "суммы: " + values(totals);
}

std::string answer_line(const AnsweredQuestion& answer) {
    std::string line = std::to_string(answer.number) + ". " + answer.label + ": введено «" +
                       answer.typed + "», выбор " + std::to_string(answer.choice);
    // Both numbers are shown when they differ, so the block keeps what was chosen beside what was
    // scored.
    if (answer.option != answer.choice) {
        line += " (засчитан как " + std::to_string(answer.option) + ")";
    }
    return line + " «" + answer.option_text + "», " + stored_points(answer.stored) + "\n";
}

}  // namespace

std::string program_identity() {
    return std::string("veldoran ") + VELDORAN_VERSION;
}

std::string format_block(const ConsultationRecord& record) {
    std::string block = "Дата и время: " + date_and_time(record.started) + "\n";
    block += "Дата и время окончания: " + date_and_time(record.ended) + "\n";
    block += "Программа: " + program_identity() + "\n";
    block += "Консультация: " + record.title + "\n";
    for (const AnsweredQuestion& answer : record.answers) block += answer_line(answer);
    // An interrupted record goes out without its totals, rule and verdict, even if they were
    // filled in.
    if (record.interruption) {
        block += "Заключение: нет, консультация прервана (" + *record.interruption + ")\n";
    } else {
        block += "Итог: " + totals(record.totals) + "; " + record.rule + "\n";
        block += "Заключение: " + record.verdict + "\n";
    }
    // Every line above already ends in a newline, so this one makes the blank separator line.
    return block + "\n";
}

}  // namespace veldoran
