/*
 * Keeps at most one open consultation record and turns it into a block when it ends. Answers
 * gather in the pending record between begin and whichever call closes it, and calls that find
 * nothing open do nothing. Both endings, completed and interrupted, pass through deliver, which
 * requires an open record.
 */
#include "protocol/recorder.hpp"

#include <utility>

#include "protocol/block.hpp"

namespace veldoran {

void ProtocolRecorder::begin(std::string_view title) {
    if (sink_ == nullptr) return;
    interrupt("начата другая консультация");
    pending_.emplace();
    pending_->started = clock_->now();
    pending_->title = title;
    sink_->opened();
}

void ProtocolRecorder::answered(AnsweredQuestion answer) {
    if (pending_) pending_->answers.push_back(std::move(answer));
}

void ProtocolRecorder::restarted() {
    if (!pending_) return;
    // Copied because both branches below empty the pending record before begin needs the title.
    const std::string title = pending_->title;
    // Nothing answered yet is nothing to record; otherwise the earlier answers are kept.
    if (pending_->answers.empty()) {
        pending_.reset();
    } else {
        interrupt("начата заново");
    }
    begin(title);
}

void ProtocolRecorder::completed(std::vector<Total> totals, std::string rule, std::string verdict) {
    if (!pending_) return;
    pending_->totals = std::move(totals);
    pending_->rule = std::move(rule);
    pending_->verdict = std::move(verdict);
    deliver();
}

void ProtocolRecorder::left_for_menu(std::string_view typed) {
    interrupt("выход в меню по ответу «" + std::string(typed) + "»");
}

void ProtocolRecorder::program_ended() {
    interrupt("работа программы завершена");
}

void ProtocolRecorder::interrupt(std::string reason) {
    if (!pending_) return;
    pending_->interruption = std::move(reason);
    deliver();
}

void ProtocolRecorder::deliver() {
    pending_->ended = clock_->now();
    const std::string block = format_block(*pending_);
    // Emptied before the sink runs, so a call back into the recorder from there finds nothing
    // open.
    pending_.reset();
    sink_->deliver(block);
}

}  // namespace veldoran
