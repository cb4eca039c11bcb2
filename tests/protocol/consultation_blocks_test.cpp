// tests/protocol/: the record's blocks, from the recorder alone and as the consultations fill them.
// The protocol as the consultations fill it: one block each, from the tables that draw them.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp866.hpp"
#include "consultations/compression/compression.hpp"
#include "consultations/consciousness_scale/consciousness_scale.hpp"
#include "consultations/profile/profile.hpp"
#include "consultations/stroke_type/stroke_type.hpp"
#include "engine/protocol_names.hpp"
#include "protocol/block.hpp"
#include "support/fakes.hpp"
#include "support/menu_keys.hpp"

namespace veldoran {
namespace {

using testing::CollectingSink;
using testing::FixedClock;

// One program run with a protocol: start screen, menu item, the lines typed, then what the
// script leaves (normally the next menu, where it runs out).
struct ProtocolRun {
    // The recorder is put in place before run_program, so it is there from the start screen on.
    // The typed text is queued ahead of the keys in `then`, which can hold what plain text cannot,
    // such as a break or a termination signal.
    explicit ProtocolRun(const std::string& keys, const std::vector<Key>& then = {}) {
        harness.protocol = ProtocolRecorder(clock, sink);
        harness.terminal.type(keys);
        for (const Key& key : then) harness.terminal.press(key);
        end = harness.run_program();
    }
    // Adds one ENTER after the last answer, which leaves the verdict page of a completed
    // consultation. If an answer has already led back to the menu, that ENTER lands there instead.
    // Tests that need exact control of the keys after the last answer call the other constructor
    // with keys_for.
    ProtocolRun(char item, const std::vector<std::string>& answers)
        : ProtocolRun(keys_for(item, answers) + "\r") {}

    // The first pair of keys passes the start screen, the second picks the menu item, and each
    // answer gets its own ENTER: keys_for('2', {"4"}) gives "1\r2\r4\r", which stops with question
    // 2 waiting. An empty answer is a bare ENTER, which is also how an introduction is passed.
    static std::string keys_for(char item, const std::vector<std::string>& answers) {
        std::string keys{'1', '\r', item, '\r'};
        for (const std::string& answer : answers) keys += answer + "\r";
        return keys;
    }
    // A function that returns a value cannot use ASSERT_EQ, so a wrong count is noted as a failure
    // and the test goes on with the first block. With no block at all the static string is
    // returned, so that the reference stays valid; otherwise it refers into this run's sink and
    // must not outlive the run.
    const std::string& only_block() const {
        EXPECT_EQ(sink.blocks.size(), 1u);
        static const std::string none;
        return sink.blocks.empty() ? none : sink.blocks.front();
    }

    // The clock and the sink are declared ahead of the harness and so are destroyed after it: the
    // recorder inside the harness works on these two objects, not on copies.
    FixedClock clock;
    CollectingSink sink;
    testing::Harness harness;
    // What run_program returned. The tests that end the program in mid-consultation require a
    // value here before they look at the block.
    std::optional<ProgramEnd> end;
};

std::vector<std::string> repeated(const std::string& answer, std::size_t count) {
    return std::vector<std::string>(count, answer);
}

// Matches whole lines only, so that "баллы 3" does not pass for "баллы 30". The newline put in
// front of the block lets its first line match as well; the line itself must end in a newline.
bool has_line(const std::string& block, const std::string& line) {
    return ("\n" + block).find("\n" + line + "\n") != std::string::npos;
}

// Question 1 gets 2; question 2 gets 7, which is no option and leaves no trace, and then 2;
// question 3 gets 1.4, which counts as option 1 but is quoted as typed. The points 3 + 5 + 5 make
// 13, the low end of the band 13-14. The clock stands still, so both time lines are equal.
TEST(ConsultationProtocol, ConsciousnessScaleBlockInFull) {
    const ProtocolRun run('2', {"2", "7", "2", "1.4"});
    EXPECT_EQ(run.only_block(),
              "Дата и время: 23.12.2026 02:40:05 +00:00\n"
              "Дата и время окончания: 23.12.2026 02:40:05 +00:00\n"
              "Программа: " +
                  program_identity() +
                  "\n"
                  "Консультация: ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ\n"
                  "1. ОТКРЫВАНИЕ ГЛАЗ: введено «2», выбор 2 «В ответ на словестную "
                  "инструкцию», баллы 3\n"
                  "2. Двигательная активность: введено «2», выбор 2 «Целенаправленая в ответ на "
                  "болевое раздражение (отдергив. конечности)», баллы 5\n"
                  "3. Словесные ответы: введено «1.4», выбор 1 «Сохранность "
                  "ориентировки;быстрые правильные ответы», баллы 5\n"
                  "Итог: сумма 13; полоса 13-14\n"
                  "Заключение: ЭТО ОГЛУШЕНИЕ\n"
                  "\n");
}

// The first ENTER passes the introduction, and 7 brings it back, hence the second ENTER. Questions
// 1 to 3 then get 1, question 4 gets 11 and after it 10, and questions 5 to 8 get 4, 1, 1 and 1.
// That only one block comes out also shows that a restart with nothing answered yet leaves no
// block behind.
TEST(ConsultationProtocol, ProfileBlockNamesItsHeadinglessQuestionsAndTheThreshold) {
    // 7 on question 1 starts again by way of the introduction; 11 shows question 4 again.
    const ProtocolRun run('1', {"", "7", "", "1", "1", "1", "11", "10", "4", "1", "1", "1"});
    const std::string& block = run.only_block();
    EXPECT_TRUE(
        has_line(block, "Консультация: НЕОТЛОЖНАЯ НЕВРОЛОГИЯ (опред. профиля госпитализации)"));
    EXPECT_TRUE(has_line(block,
                         "1. Повреждения на голове и туловище: введено «1», выбор 1 «Явные "
                         "повреждения головы (подапоневротические,заушные гематомы и др.)», "
                         "баллы 30"))
        << block;
    EXPECT_TRUE(has_line(block,
                         "2. Состояние функции дыхания (частоту и нервные изменения): введено "
                         "«1», выбор 1 «Дыхание Чейна-Стокса», баллы 0"))
        << block;
    EXPECT_TRUE(has_line(block,
                         "4. Изменения сознания (в анамнезе ): введено «10», выбор 10 «Нет данных "
                         "об изменених сознания», баллы 0"))
        << block;
    EXPECT_EQ(block.find("введено «11»"), std::string::npos) << "a hidden answer stores nothing";
    // The sum falls one short of the threshold, so the verdict checked below is the one for the
    // lower side. A change of a single point in the options used here shows in this line.
    EXPECT_TRUE(has_line(block, "Итог: сумма 61; порог 62"));
    EXPECT_TRUE(has_line(block,
                         "Заключение: НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ "
                         "ТЕРАПИЕЙ (не нейрохирургического профиля)"));
}

// The completed run takes option 1 on all 21 questions; its sum of -33 lies well below the lower
// threshold of -13. The second run stops early and must keep what was answered up to then.
TEST(ConsultationProtocol, CompressionBlockCompletedAndLeftForTheMenu) {
    const ProtocolRun completed('3', [] {
        std::vector<std::string> answers{""};  // the introduction
        for (const std::string& answer : repeated("1", 21)) answers.push_back(answer);
        return answers;
    }());
    const std::string& block = completed.only_block();
    EXPECT_TRUE(has_line(block, "6. Нарушение речи: введено «1», выбор 1 «Нет», баллы 1"))
        << "question 6's options stand from question 5\n"
        << block;
    EXPECT_TRUE(
        has_line(block, "9. Ширина зрачков: введено «1», выбор 1 «Нет нарушений», баллы 0"));
    EXPECT_TRUE(has_line(block, "Итог: сумма -33; пороги -13 и 13: меньше -13"));
    EXPECT_TRUE(has_line(block,
                         "Заключение: ЕСТЬ СДАВЛЕНИЕ МОЗГА (необходима экстренная "
                         "нейрохирургическая помощь)"));

    // After the introduction, question 1 gets 1 and question 2 gets 2; the 2.6 typed at question 3
    // leaves for the menu.
    const ProtocolRun left('3', {"", "1", "2", "2.6"});
    const std::string& interrupted = left.only_block();
    EXPECT_TRUE(has_line(interrupted,
                         "2. Утрата сознания после травмы: введено «2», выбор 2 "
                         "«30 мин.- 6 часов», баллы -1"))
        << interrupted;
    EXPECT_TRUE(has_line(interrupted,
                         "Заключение: нет, консультация прервана (выход в меню по ответу «2.6»)"))
        << interrupted;
    // The answer that leaves is quoted in the reason for the interruption and gets no line of its
    // own, so nothing may stand under number 3.
    EXPECT_EQ(interrupted.find("\n3. "), std::string::npos);
}

// Question 9 lists Анизокория, Миоз and Мидриаз under each of its two group headings: the record
// names the heading, so that the two read apart.
TEST(ConsultationProtocol, OptionsUnderAGroupHeadingAreNamedWithIt) {
    // The answer typed at question 9 and the whole line it must produce. Options 2 and 5 share the
    // text Анизокория but score -2 and -6, so without the heading the record would show one
    // finding with two different scores. Option 1 stands under no heading and is named by its text
    // alone.
    struct Case {
        const char* answer;
        const char* line;
    };
    const Case cases[] = {
        {"1", "9. Ширина зрачков: введено «1», выбор 1 «Нет нарушений», баллы 0"},
        {"2", "9. Ширина зрачков: введено «2», выбор 2 «Умереные нарушения: Анизокория», баллы -2"},
        {"4",
         "9. Ширина зрачков: введено «4», выбор 4 «Умереные нарушения: Мидриаз (с двух сторон)», "
         "баллы 1"},
        {"5",
         "9. Ширина зрачков: введено «5», выбор 5 «Выраженые нарушения: Анизокория», баллы -6"},
        {"6",
         "9. Ширина зрачков: введено «6», выбор 6 «Выраженые нарушения: Миоз (с двух сторон)», "
         "баллы -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> answers{""};
        // Eight answers bring the run to question 9, where the case's own answer is typed. The 0
        // appended to the keys then leaves from question 10: an interrupted block already holds
        // the line under test, so the other twelve questions need no answers.
        for (const std::string& answer : repeated("1", 8)) answers.push_back(answer);
        answers.push_back(c.answer);
        const ProtocolRun run(ProtocolRun::keys_for('3', answers) + "0\r");
        EXPECT_TRUE(has_line(run.only_block(), c.line)) << run.only_block();
    }
}

// One ENTER passes the introduction and 34 more answer every item with nothing typed. Such an
// answer is recorded as choice 0, together with the option it was counted as, and that option
// depends on the item: 1 («Есть») for items 1 and 16, but 2 («Нет») for item 11.
TEST(ConsultationProtocol, StrokeTypeBlockShowsBothColumns) {
    std::vector<std::string> answers{""};
    for (const std::string& answer : repeated("", 34)) answers.push_back(answer);
    const ProtocolRun run('4', answers);
    const std::string& block = run.only_block();
    EXPECT_TRUE(has_line(block,
                         "1. Сознание сохранено;расстроено менее суток: введено «», выбор 0 "
                         "(засчитан как 1) «Есть», баллы: геморрагический 0, ишемический 3"))
        << block;
    EXPECT_TRUE(has_line(block,
                         "11. Гипертоническая б-нь 3 ст.,порок сердца,др. хронич. кардиологич. "
                         "патология: введено «», выбор 0 (засчитан как 2) «Нет», баллов нет"))
        << block;
    EXPECT_TRUE(has_line(block,
                         "16. Два из трех симптомов Сильная головная боль,рвота,оболочечные "
                         "симптомы при сохраненом сознании: введено «», выбор 0 (засчитан как 1) "
                         "«Есть», баллов нет"))
        << block;
    EXPECT_TRUE(has_line(block,
                         "Итог: суммы: геморрагический 100, ишемический 63; больше "
                         "геморрагическая"));
    EXPECT_TRUE(has_line(block, "Заключение: ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ"));
}

// After the introduction, items 1 to 6 get 1, 2, 2, 2, 2, 1. Items 7 to 34 are 28, less the two
// skipped, which leaves the 26 answers added below. One answer too many or too few would shift the
// rest, so this count must follow any change to the gates.
TEST(ConsultationProtocol, EqualColumnsAndLeavingWithThree) {
    // Only items 1 (ischaemic 3) and 6 (haemorrhagic 3) answered "yes".
    std::vector<std::string> answers{"", "1", "2", "2", "2", "2", "1"};
    // Items 7 to 34 without 17 and 23, which the gates skip on "no".
    for (const std::string& answer : repeated("2", 26)) answers.push_back(answer);
    const ProtocolRun equal('4', answers);
    EXPECT_TRUE(has_line(equal.only_block(),
                         "Итог: суммы: геморрагический 3, ишемический 3; равны, что засчитывается "
                         "как геморрагический"))
        << equal.only_block();

    // Item 1 is answered, and the 3 typed at item 2 leaves for the menu.
    const ProtocolRun left('4', {"", "1", "3"});
    EXPECT_TRUE(has_line(left.only_block(),
                         "Заключение: нет, консультация прервана (выход в меню по ответу «3»)"));
}

TEST(ConsultationProtocol, EndOfProgramWritesTheConsultationCutOff) {
    struct Cut {
        const char* name;
        std::vector<Key> keys;
        // The start of the line for the last answer that must have reached the record before the
        // program ended.
        const char* last_answer;
    };
    const Cut cuts[] = {
        {"termination signal at question 2", {Key::terminate(SIGTERM)}, "\n1. "},
        // The break takes effect at the next write, after the answer has counted.
        {"break key while typing at question 2",
         {Key::character('1'), Key::of(KeyKind::Break), Key::of(KeyKind::Enter)},
         "\n2. "},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        // Question 1 is answered with 4 and the run waits at question 2, where the case's own keys
        // take over. No ENTER is added after them, as it would be by the constructor that takes a
        // menu item.
        const ProtocolRun run(ProtocolRun::keys_for('2', {"4"}), cut.keys);
        ASSERT_TRUE(run.end.has_value());
        const std::string& block = run.only_block();
        EXPECT_NE(block.find(cut.last_answer), std::string::npos) << block;
        EXPECT_TRUE(
            has_line(block, "Заключение: нет, консультация прервана (работа программы завершена)"))
            << block;
    }
}

// A break typed with the last answer ends the program before the verdict is drawn: the record
// must not hold a verdict the doctor never saw.
TEST(ConsultationProtocol, BreakAtTheLastAnswerRecordsNoVerdictThatNeverShowed) {
    // Each list of answers stops one short of the end, so that the next key meets the last
    // question: after 7 of 8 in the profile, 2 of 3 in the consciousness scale, 20 of 21 in the
    // compression check and 33 of 34 in the stroke type.
    struct Case {
        const char* name;
        char item;
        std::vector<std::string> answers_before_the_last;  // the introduction's ENTER included
    };
    std::vector<std::string> profile{""};
    for (const std::string& answer : repeated("1", 7)) profile.push_back(answer);
    std::vector<std::string> compression{""};
    for (const std::string& answer : repeated("1", 20)) compression.push_back(answer);
    std::vector<std::string> stroke{""};
    for (const std::string& answer : repeated("", 33)) stroke.push_back(answer);
    const Case cases[] = {
        {"profile", '1', profile},
        {"consciousness scale", '2', {"2", "4"}},
        {"compression", '3', compression},
        {"stroke type", '4', stroke},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The break comes ahead of the digit and its ENTER, so it is already pending when the last
        // answer is given and the verdict would be drawn next.
        const ProtocolRun run(
            ProtocolRun::keys_for(c.item, c.answers_before_the_last),
            {Key::of(KeyKind::Break), Key::character('1'), Key::of(KeyKind::Enter)});
        ASSERT_TRUE(run.end.has_value());
        const std::string& block = run.only_block();
        // The total must be missing along with the verdict: an «Итог:» line would show that the
        // consultation had been recorded as completed.
        EXPECT_EQ(block.find("Итог:"), std::string::npos) << block;
        EXPECT_TRUE(
            has_line(block, "Заключение: нет, консультация прервана (работа программы завершена)"))
            << block;
        EXPECT_EQ(run.harness.console.screen().dump().find("ЭТО "), std::string::npos);
    }
}

TEST(ConsultationProtocol, EachConsultationOfARunGetsItsOwnBlockInOrder) {
    // The scale's three answers are followed by an ENTER that leaves its verdict page for the
    // menu. The program is then past the start screen, so substr(2) drops the "1\r" that keys_for
    // puts in front. The compression check is left at its first question, and the menu's exit
    // choice ends the run.
    const std::string keys = ProtocolRun::keys_for('2', {"1", "1", "1", ""}) +
                             ProtocolRun::keys_for('3', {"", "0"}).substr(2) +
                             testing::typed(testing::main_menu().exit_choice);
    const ProtocolRun run(keys);
    ASSERT_EQ(run.sink.blocks.size(), 2u);
    EXPECT_TRUE(has_line(run.sink.blocks[0], "Заключение: ЭТО ЯСНОЕ СОЗНАНИЕ"));
    EXPECT_TRUE(has_line(run.sink.blocks[1],
                         "Консультация: ЭКСПРЕСС-ДИАГНОСТИКА СДАВЛЕНИЯ ГОЛОВНОГО МОЗГА"));
    EXPECT_TRUE(has_line(run.sink.blocks[1],
                         "Заключение: нет, консультация прервана (выход в меню по ответу «0»)"));
}

// The last option of a question that answers it (not a way out of the consultation, not one
// that asks again), as a number to type.
std::size_t last_answering_option(const QuestionScreen& question) {
    // Counts from the number of options down to 1, the numbers a user types, and takes 1 off for
    // the index. Stopping at 0 matters, since the counter is unsigned and would wrap below it.
    for (std::size_t option = question.options.size(); option > 0; --option) {
        const Flow flow = question.options[option - 1].flow;
        if (flow == Flow::next || flow == Flow::skip_next) return option;
    }
    // The failure is recorded here, and the 1 returned after it only gives the caller a number to
    // go on with.
    ADD_FAILURE() << "a question without an answering option";
    return 1;
}

// Every question asked answered with its last answering option, the way the screens go.
std::vector<std::string> last_options(const Consultation& consultation) {
    std::vector<std::string> answers;
    if (consultation.intro) answers.emplace_back();
    // The walk must take the same path as the program, or every later answer would go to the wrong
    // question. An option with skip_next moves two places on: from index 15, for instance,
    // straight to index 17, with no answer written for 16.
    for (std::size_t index = 0; index < consultation.questions.size();) {
        const QuestionScreen& question = consultation.questions[index];
        const std::size_t option = last_answering_option(question);
        answers.push_back(std::to_string(option));
        index += question.options[option - 1].flow == Flow::skip_next ? 2 : 1;
    }
    return answers;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened is reported with its path; the text returned is then empty, and
    // the comparison in the calling test fails too.
    EXPECT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines after the two time lines and the program's line.
std::string after_the_heading_lines(const std::string& block) {
    std::size_t start = 0;
    // Each round steps just past one newline; without the increment the next search would find the
    // same newline again. A text with fewer than three line ends gives an empty string.
    for (int line = 0; line < 3 && start != std::string::npos; ++line) {
        start = block.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    return start == std::string::npos ? std::string() : block.substr(start);
}

// Each question answered with its last listed option: the block as expected in full, so that a
// last option read past the end of its list (a choice without its text or points) shows.
TEST(ConsultationProtocol, LastListedOptionsAreRecordedAsShown) {
    struct Case {
        const char* file;
        char item;
        const Consultation& consultation;
    };
    const Case cases[] = {
        {"last_options_profile.block", '1', hospitalisation_profile()},
        {"last_options_consciousness.block", '2', consciousness_scale()},
        {"last_options_compression.block", '3', compression_check()},
        {"last_options_stroke.block", '4', stroke_type()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProtocolRun run(c.item, last_options(c.consultation));
        // Both sides lose their first three lines before they are compared, so the expected files
        // need not agree with the clock or with the program's identity. VELDORAN_BLOCK_FILES must
        // be defined for the build as a string naming the directory of these files.
        const std::string expected = file_text(std::string(VELDORAN_BLOCK_FILES) + "/" + c.file);
        EXPECT_EQ(after_the_heading_lines(run.only_block()), after_the_heading_lines(expected));
    }
}

// Texts as a screen shows them, runs of blanks (and row ends) read as one blank.
std::string collapsed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // A blank is added only after something that is not a blank, so leading blanks vanish and
        // a trailing run leaves one: "  a \n  b" becomes "a b".
        if (c == ' ' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Both texts are collapsed, so one that the screen wraps over two rows, with an indent on the
// second, is still found.
bool on_screen(const Screen& screen, std::string_view text) {
    return collapsed(screen.dump()).find(collapsed(text)) != std::string::npos;
}

// Every heading or label and every option text the protocol would report for a question stands
// on the screen while that question is asked (a label of the profile's headingless questions,
// on the introduction that lists them; an option's group heading, above it), so the protocol
// cannot drift from the screens.
void expect_protocol_texts_shown(const Consultation& consultation,
                                 const std::vector<Screen>& prompts) {
    // The prompts are numbered from the start screen (0) and the menu (1). With an introduction at
    // 2, question 1 is at 3; without one it is at 2. This holds only if the run answered so that
    // no question was skipped or asked twice.
    const std::size_t first = consultation.intro ? 3 : 2;
    // Stops here if the run showed too few prompts, since the loop below indexes `prompts` without
    // checking.
    ASSERT_GE(prompts.size(), first + consultation.questions.size());
    for (std::size_t index = 0; index < consultation.questions.size(); ++index) {
        SCOPED_TRACE("question " + std::to_string(index + 1));
        const QuestionScreen& question = consultation.questions[index];
        const Screen& shown = prompts[first + index];
        const std::string heading = question_heading(question.label, question.writes);
        EXPECT_FALSE(heading.empty());
        EXPECT_TRUE(on_screen(shown, heading) || (consultation.intro && !question.label.empty() &&
                                                  on_screen(prompts[first - 1], heading)))
            << heading;
        for (std::size_t option = 1; option <= question.options.size(); ++option) {
            const Flow flow = question.options[option - 1].flow;
            if (flow == Flow::repeat || flow == Flow::restart) continue;  // not shown
            std::string text = option_text(question.writes, static_cast<int>(option)).value_or("");
            EXPECT_FALSE(text.empty()) << "option " << option;
            // A text with a group heading is split at the first ": ", because the screen shows the
            // two parts in different places: "Умереные нарушения: Анизокория" is looked up as the
            // heading and then as "2- Анизокория". The number in front tells apart options with
            // the same text.
            if (const auto group = text.find(": "); group != std::string::npos) {
                EXPECT_TRUE(on_screen(shown, text.substr(0, group))) << text;
                text = text.substr(group + 2);
            }
            EXPECT_TRUE(on_screen(shown, std::to_string(option) + "- " + text)) << text;
        }
    }
}

// `count` must be the number of questions, and `answer` must be one that moves on to the very next
// question each time. The screens are returned by value, as the run they come from ends with this
// function.
std::vector<Screen> prompts_answering_all(char item, bool has_intro, const std::string& answer,
                                          std::size_t count) {
    std::vector<std::string> answers = repeated(answer, count);
    if (has_intro) answers.insert(answers.begin(), "");
    const ProtocolRun run(item, answers);
    return run.harness.terminal.screens_at_prompts();
}

TEST(ConsultationProtocol, HeadingsLabelsAndOptionsAreThoseOnTheScreen) {
    {
        SCOPED_TRACE("profile");
        expect_protocol_texts_shown(hospitalisation_profile(),
                                    prompts_answering_all('1', true, "1", 8));
    }
    {
        SCOPED_TRACE("consciousness scale");
        expect_protocol_texts_shown(consciousness_scale(),
                                    prompts_answering_all('2', false, "1", 3));
    }
    {
        SCOPED_TRACE("compression");
        expect_protocol_texts_shown(compression_check(), prompts_answering_all('3', true, "1", 21));
    }
    {
        SCOPED_TRACE("stroke type");  // Enter alone asks all 34 items
        expect_protocol_texts_shown(stroke_type(), prompts_answering_all('4', true, "", 34));
    }
}

}  // namespace
}  // namespace veldoran
