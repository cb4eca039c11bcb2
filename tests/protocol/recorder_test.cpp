/*
 * Tests the protocol's blocks with no consultation running. The first tests fill a
 * ConsultationRecord by hand and compare the text format_block makes of it. The others drive a
 * ProtocolRecorder through the calls a consultation makes: begin, then answered for each question,
 * then one of completed, left_for_menu, restarted or program_ended, which hands the finished block
 * to the sink. Time comes from a fake clock that the test sets, and CollectingSink keeps the
 * blocks in the order they went out, so both the wording and the moment of delivery can be
 * checked.
 */
#include "protocol/recorder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/block.hpp"
#include "support/fakes.hpp"

namespace veldoran {
namespace {

using testing::CollectingSink;
using testing::FixedClock;

// `choice` is the number taken from the typed text and `option` the one it counts as. `option`
// stays at 2 here, so a test that passes another choice must set it, and the option's text, to
// match.
AnsweredQuestion eye_opening(std::string typed, int choice) {
    AnsweredQuestion answer;
    answer.number = 1;
    answer.label = "ОТКРЫВАНИЕ ГЛАЗ";
    answer.typed = std::move(typed);
    answer.choice = choice;
    answer.option = 2;
    answer.option_text = "В ответ на словестную инструкцию";
    answer.stored = {{"", 3}};
    return answer;
}

TEST(ProtocolBlock, HoldsTimeProgramTitleAnswersTotalRuleAndVerdict) {
    ConsultationRecord record;
    record.started = {2026, 12, 23, 9, 4, 0, 10800};
    record.ended = {2026, 12, 23, 9, 6, 41, 10800};
    record.title = "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ";
    // The typed text is quoted as it stands, with the leading blank of " 2" and the tail of
    // "2.4x", while the choice beside it is the plain number.
    record.answers = {eye_opening(" 2", 2), eye_opening("2.4x", 2)};
    record.answers[1].number = 2;
    // The totals are printed as given, not added up from the answers: the two answers above hold 3
    // points each, yet the block must say 13.
    record.totals = {{"", 13}};
    record.rule = "от 13 до 14 баллов";
    record.verdict = "ЭТО ОГЛУШЕНИЕ";
    EXPECT_EQ(format_block(record),
              "Дата и время: 23.12.2026 09:04:00 +03:00\n"
              "Дата и время окончания: 23.12.2026 09:06:41 +03:00\n"
              "Программа: " +
                  program_identity() +
                  "\n"
                  "Консультация: ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ\n"
                  "1. ОТКРЫВАНИЕ ГЛАЗ: введено « 2», выбор 2 «В ответ на словестную "
                  "инструкцию», баллы 3\n"
                  "2. ОТКРЫВАНИЕ ГЛАЗ: введено «2.4x», выбор 2 «В ответ на словестную "
                  "инструкцию», баллы 3\n"
                  "Итог: сумма 13; от 13 до 14 баллов\n"
                  "Заключение: ЭТО ОГЛУШЕНИЕ\n"
                  "\n");
}

TEST(ProtocolBlock, NamesBothColumnsAndAnAnswerTakenAsAnotherOption) {
    // Choice 0 differs from option 1, so the line must add "(засчитан как 1)". The gate below has
    // 2 for both and gets no such note. A column with 0 points is still written out, whereas the
    // gate's empty list of points reads "баллов нет".
    AnsweredQuestion flushed = eye_opening("", 0);
    flushed.number = 5;
    flushed.label = "Гиперемия кожи лица";
    flushed.option = 1;
    flushed.option_text = "Есть";
    flushed.stored = {{"геморрагический", 2}, {"ишемический", 0}};
    AnsweredQuestion gate = eye_opening("2", 2);
    gate.number = 11;
    gate.label = "Гипертоническая б-нь 3 ст.";
    gate.option_text = "Нет";
    gate.stored.clear();
    ConsultationRecord record;
    record.answers = {flushed, gate};
    record.totals = {{"геморрагический", 2}, {"ишемический", 0}};
    record.rule = "больше геморрагический";
    record.verdict = "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ";
    const std::string block = format_block(record);
    EXPECT_NE(block.find("\n5. Гиперемия кожи лица: введено «», выбор 0 (засчитан как 1) «Есть», "
                         "баллы: геморрагический 2, ишемический 0\n"),
              std::string::npos)
        << block;
    EXPECT_NE(
        block.find("\n11. Гипертоническая б-нь 3 ст.: введено «2», выбор 2 «Нет», баллов нет\n"),
        std::string::npos)
        << block;
    EXPECT_NE(
        block.find("\nИтог: суммы: геморрагический 2, ишемический 0; больше геморрагический\n"),
        std::string::npos)
        << block;
}

// Both time lines carry their zone's offset, in whole seconds where it has them, on either side
// of UTC.
TEST(ProtocolBlock, OffsetsAreWrittenToTheSecond) {
    struct Case {
        int offset_seconds;
        const char* offset;
    };
    // The sign belongs to the whole offset, and the parts are taken from its size: 14475 seconds
    // are 4 hours (14400), 1 minute and 15 seconds, so -14475 reads "-04:01:15". Seconds are
    // written only where they are not zero.
    const Case cases[] = {{0, "+00:00"},      {10800, "+03:00"},   {20700, "+05:45"},
                          {-12600, "-03:30"}, {1230, "+00:20:30"}, {-14475, "-04:01:15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ConsultationRecord record;
        record.started = {2026, 1, 2, 3, 4, 5, c.offset_seconds};
        record.ended = record.started;
        record.interruption = "работа программы завершена";
        const std::string block = format_block(record);
        EXPECT_TRUE(block.starts_with("Дата и время: 02.01.2026 03:04:05 " + std::string(c.offset) +
                                      "\nДата и время окончания: 02.01.2026 03:04:05 " + c.offset +
                                      "\n"))
            << block;
    }
}

// Gives each moment of `moments` in turn, the last one from then on.
struct SteppingClock : Clock {
    explicit SteppingClock(std::vector<LocalDateTime> moments) : moments_(std::move(moments)) {}
    LocalDateTime now() override {
        // at() throws if the list is empty. The index stops at the last moment, so further calls
        // repeat it and do not run off the end.
        const LocalDateTime moment = moments_.at(next_);
        if (next_ + 1 < moments_.size()) ++next_;
        return moment;
    }

  private:
    std::vector<LocalDateTime> moments_;
    std::size_t next_ = 0;
};

// A consultation begun before midnight on the last day of a year and ended after it: the first
// line keeps the start, the second has the new day and year; an interrupted block is dated by
// its interruption.
TEST(ProtocolRecorder, AConsultationAcrossMidnightIsDatedByItsStartAndItsEnd) {
    // The four moments are used up in order by begin, completed, begin and program_ended. This
    // relies on the recorder reading the clock once in each of these calls and not at all in
    // answered; one more reading would shift every later stamp.
    SteppingClock clock({{2026, 12, 31, 23, 59, 58, 10800},
                         {2027, 1, 1, 0, 0, 4, 10800},
                         {2027, 1, 1, 0, 1, 0, 10800},
                         {2027, 1, 1, 0, 2, 30, 10800}});
    CollectingSink sink;
    ProtocolRecorder recorder(clock, sink);
    recorder.begin("ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ");
    recorder.answered(eye_opening("2", 2));
    recorder.completed({{"", 13}}, "от 13 до 14 баллов", "ЭТО ОГЛУШЕНИЕ");
    recorder.begin("ДРУГАЯ");
    recorder.answered(eye_opening("2", 2));
    recorder.program_ended();
    ASSERT_EQ(sink.blocks.size(), 2u);
    EXPECT_TRUE(
        sink.blocks[0].starts_with("Дата и время: 31.12.2026 23:59:58 +03:00\n"
                                   "Дата и время окончания: 01.01.2027 00:00:04 +03:00\n"))
        << sink.blocks[0];
    EXPECT_TRUE(
        sink.blocks[1].starts_with("Дата и время: 01.01.2027 00:01:00 +03:00\n"
                                   "Дата и время окончания: 01.01.2027 00:02:30 +03:00\n"))
        << sink.blocks[1];
}

class RecorderTest : public ::testing::Test {
  protected:
    // The order of these members matters: the recorder is built from the clock and the sink, so
    // both must be declared before it.
    FixedClock clock_{{2026, 3, 7, 4, 5, 9, -12600}};
    CollectingSink sink_;
    ProtocolRecorder recorder_{clock_, sink_};
};

TEST_F(RecorderTest, ACompletedConsultationGoesOutOnceWhenItsVerdictIsShown) {
    recorder_.begin("ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ");
    recorder_.answered(eye_opening("2", 2));
    EXPECT_TRUE(sink_.blocks.empty());
    recorder_.completed({{"", 13}}, "от 13 до 14 баллов", "ЭТО ОГЛУШЕНИЕ");
    ASSERT_EQ(sink_.blocks.size(), 1u);
    EXPECT_NE(sink_.blocks[0].find("Дата и время: 07.03.2026 04:05:09 -03:30\n"),
              std::string::npos);
    recorder_.program_ended();
    EXPECT_EQ(sink_.blocks.size(), 1u) << "nothing is pending after a verdict";
}

TEST_F(RecorderTest, InterruptedConsultationsKeepTheirAnswersAndSayWhy) {
    // One way for an open consultation to end without a verdict. The lambdas capture nothing, so
    // they fit a plain function pointer.
    struct Ending {
        const char* name;
        void (*end)(ProtocolRecorder&);
        const char* reason;
    };
    const Ending endings[] = {
        {"left for the menu", [](ProtocolRecorder& r) { r.left_for_menu("0"); },
         "Заключение: нет, консультация прервана (выход в меню по ответу «0»)\n"},
        {"the program ended", [](ProtocolRecorder& r) { r.program_ended(); },
         "Заключение: нет, консультация прервана (работа программы завершена)\n"},
        {"another consultation began", [](ProtocolRecorder& r) { r.begin("ДРУГАЯ"); },
         "Заключение: нет, консультация прервана (начата другая консультация)\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // A sink and a recorder for each case, so that a consultation still open from one, as
        // after begin("ДРУГАЯ"), cannot add a block to the next.
        CollectingSink sink;
        ProtocolRecorder recorder(clock_, sink);
        recorder.begin("ЗАГОЛОВОК");
        recorder.answered(eye_opening("2", 2));
        ending.end(recorder);
        ASSERT_EQ(sink.blocks.size(), 1u);
        const std::string& block = sink.blocks[0];
        EXPECT_NE(block.find("\n1. ОТКРЫВАНИЕ ГЛАЗ: введено «2»"), std::string::npos) << block;
        // The newline added to the reason is the empty line that closes a block, so the reason
        // must be the last thing written.
        EXPECT_TRUE(block.ends_with(std::string(ending.reason) + "\n")) << block;
        EXPECT_EQ(block.find("Итог:"), std::string::npos);
    }
}

TEST_F(RecorderTest, ARestartBeginsAFreshBlockStampedAnew) {
    recorder_.begin("ЗАГОЛОВОК");
    // The recorder reads this same clock object, so the change is seen at its next reading:
    // 04:05:09 becomes 04:06:09.
    clock_.at.minute = 6;
    recorder_.restarted();
    EXPECT_TRUE(sink_.blocks.empty()) << "a restart before any answer leaves nothing to record";
    recorder_.answered(eye_opening("2", 2));
    recorder_.restarted();
    ASSERT_EQ(sink_.blocks.size(), 1u);
    EXPECT_NE(sink_.blocks[0].find("04:06:09"), std::string::npos);
    EXPECT_NE(sink_.blocks[0].find("(начата заново)"), std::string::npos);
    // A completed consultation goes out even without answers, unlike the restart above that had
    // none.
    recorder_.completed({{"", 3}}, "правило", "ВЕРДИКТ");
    ASSERT_EQ(sink_.blocks.size(), 2u);
    EXPECT_EQ(sink_.blocks[1].find("\n1. "), std::string::npos) << "the fresh block has no answers";
}

// What a page needs to know whether a consultation is under way: each opening, then its block.
TEST(RecorderSink, HearsEachConsultationOpenedBeforeItsBlockGoesOut) {
    // Logs both kinds of call in one list, since their order relative to each other is what
    // counts.
    struct LoggingSink : ProtocolSink {
        void opened() override { events.push_back("opened"); }
        void deliver(const std::string& /*block*/) override { events.push_back("delivered"); }
        std::vector<std::string> events;
    };
    FixedClock clock;
    LoggingSink sink;
    ProtocolRecorder recorder(clock, sink);
    recorder.begin("ЗАГОЛОВОК");
    recorder.answered(eye_opening("2", 2));
    recorder.restarted();
    recorder.completed({{"", 3}}, "правило", "ВЕРДИКТ");
    recorder.begin("ДРУГАЯ");
    recorder.left_for_menu("0");
    // The restart accounts for the second and third events: it delivers the answered part first
    // and then opens anew. The last pair shows that leaving for the menu delivers a block even
    // when no question was answered.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"opened", "delivered", "opened", "delivered",
                                                     "opened", "delivered"}));
}

// With no clock and no sink every call is safe (a dereference of either would crash under the
// sanitizers), and the recorder says it records nothing.
TEST(DisabledRecorder, RecordsNothing) {
    // Built without arguments, the recorder must accept the whole series of calls, including those
    // that end a consultation when none is open.
    ProtocolRecorder recorder;
    EXPECT_FALSE(recorder.enabled());
    recorder.begin("ЗАГОЛОВОК");
    recorder.answered(eye_opening("2", 2));
    recorder.restarted();
    recorder.completed({{"", 3}}, "правило", "ВЕРДИКТ");
    recorder.left_for_menu("0");
    recorder.program_ended();
}

}  // namespace
}  // namespace veldoran
