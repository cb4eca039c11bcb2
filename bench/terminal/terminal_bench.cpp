// Runs VELDORAN and a peer program (dialog) in pseudo-terminals of 80 x 25 and prints how fast
// and how frugally each draws: start-up, bytes per key and per screen change, idle CPU, memory
// and resize. Figures only; nothing here passes or fails.

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "figures.hpp"
#include "pty_session.hpp"
#include "screen_model.hpp"

namespace bench {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// Neither size may be smaller than the starting one: the resize check compares the first 25 x 80
// cells, and same_region returns false when a screen does not cover them.
constexpr int kResizedRows = 30;
constexpr int kResizedColumns = 100;
constexpr int kQuietMs = 200;    // a screen is complete once nothing has come for this long
constexpr int kKeyQuietMs = 30;  // an echo is complete once nothing has come for this long
// Caps one wait for output, so a program that keeps writing cannot hold the bench. It also serves
// as the first-byte wait where the answer may take long, after a paste or a resize.
constexpr int kLimitMs = 5000;
// Must stay above 1, because the mean over the later keys divides by one less than this.
constexpr int kKeysTyped = 10;
constexpr double kBurstGapMs = 1.0;  // reads further apart than this belong to separate bursts
constexpr int kIdleSeconds = 10;

struct Step {
    std::string keys;
    std::string marker;  // text the next screen shows once it is there
};

struct Scenario {
    std::vector<std::string> argv;
    std::string marker;       // text the first screen shows once it is complete
    std::vector<Step> steps;  // from the first screen to the screen the scenario is about
};

struct Subject {
    std::string name;
    Scenario start;
    Scenario typing;   // ends at a prompt where digits are typed
    Scenario changes;  // each step is one full screen change
    Scenario idle;     // ends at a prompt where the program waits (idle, memory, resize)
    double settle_ms;  // wait at that prompt before measuring (lets the chime play out)
};

// One label per step of a changes scenario, in step order. rows_for indexes this list by step
// number, so a step added to the scenarios needs a label here.
const std::vector<std::string> kChangeLabels{"start screen → menu", "menu → consultation",
                                             "question → next question"};

// One program in a pseudo-terminal, with the screen a terminal would show.
class Run {
  public:
    // Constructing a Run already starts the program: session_ forks it and records the start time.
    // Only the start command of the scenario is used here; its steps are played by reach or by the
    // caller.
    explicit Run(const Scenario& scenario)
        : session_(scenario.argv, kRows, kColumns), model_(kRows, kColumns) {}

    // `first_ms`: how long the first byte may take; after it, the screen is complete once
    // nothing has come for `quiet_ms`.
    std::vector<Chunk> settle(int quiet_ms = kQuietMs, int first_ms = kQuietMs) {
        // Feeding the model here is what keeps it in step with the program. Output read straight
        // from the session does not reach it, so code that looks at the model afterwards has to
        // read through settle.
        std::vector<Chunk> chunks = session_.read_until_quiet(quiet_ms, kLimitMs, first_ms);
        for (const Chunk& chunk : chunks) model_.feed(chunk.bytes);
        return chunks;
    }

    // Brings the program to the scenario's last screen; false when a screen never came.
    bool reach(const Scenario& scenario) {
        settle();
        if (!model_.shows(scenario.marker)) return false;
        // The next keys go out only after the previous screen has been recognised, so a program
        // that is stuck or has ended stops the sequence at the first missing marker.
        for (const Step& step : scenario.steps) {
            if (!press(step)) return false;
        }
        return true;
    }

    // The marker is sought in the whole modelled screen, not in the new bytes, so a program that
    // redraws just part of its screen still matches. The text must lie within one row, as the
    // model's text has a newline after each row.
    bool press(const Step& step) {
        session_.send(step.keys);
        settle();
        return model_.shows(step.marker);
    }

    PtySession& session() { return session_; }
    ScreenModel& model() { return model_; }

  private:
    PtySession session_;
    ScreenModel model_;
};

// Counts groups of reads by the gaps between them. Reads at 0, 0.4 and 2.0 ms make two bursts: the
// gap of 0.4 is within the limit of 1 ms and the gap of 1.6 is beyond it. No reads make no burst.
int bursts(const std::vector<Chunk>& chunks) {
    int count = chunks.empty() ? 0 : 1;
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        if (chunks[i].at_ms - chunks[i - 1].at_ms > kBurstGapMs) ++count;
    }
    return count;
}

// A successful run adds one entry to each of the three lists, so equal indexes belong to the same
// run; a failed run adds none.
struct Startup {
    std::vector<double> ms;
    std::vector<double> bursts;
    std::vector<double> peak_mib;  // at the first prompt, before any tone
    std::string first_screen;      // the bytes of the first run's first screen
};

// Start-up of the program over that of the peer and of the exec floor, round by round.
struct StartupRatios {
    // Plain times in milliseconds, unlike the two lists of ratios below.
    std::vector<double> floor_ms;
    std::vector<double> over_peer;
    std::vector<double> over_floor;
};

// Reads the high-water mark of resident memory, which the kernel gives in kB: a line with 5120 kB
// yields 5. The process must still be running, since the line is absent once it has exited, and
// the result is then 0.
double peak_memory_mib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Starts the scenario afresh, waits for its first screen and records it. The program is killed
// when run goes out of scope, so its memory has to be read before the return. An empty result
// means that the screen never came, and nothing has been recorded.
std::optional<double> add_startup_run(const Scenario& scenario, Startup& result) {
    Run run(scenario);
    const std::vector<Chunk> chunks = run.settle();
    if (chunks.empty() || !run.model().shows(scenario.marker)) return std::nullopt;
    // Measured to the last chunk rather than to the end of settle, so the 200 ms of silence that
    // prove the screen complete are not counted.
    const double ms = chunks.back().at_ms - run.session().started_at();
    result.ms.push_back(ms);
    result.bursts.push_back(bursts(chunks));
    result.peak_mib.push_back(peak_memory_mib(run.session().pid()));
    if (result.first_screen.empty()) result.first_screen = joined(chunks);
    return ms;
}

// The program's, the peer's and the floor's runs take turns, so a change in the machine's load
// while the bench runs falls on all alike; each round gives its own ratios.
struct Startups {
    Startup program;
    Startup peer;
    StartupRatios ratios;
};

// In each round the program goes first, because the floor replays the screen captured from it,
// then the peer and the floor. Samples are kept for each successful run, but a ratio needs both
// runs of the same round. With 60 ms for the program, 150 for the peer and 40 for the floor, a
// round adds 0.4 and 1.5.
Startups measure_startups(const Scenario& program, const Scenario* peer,
                          const std::filesystem::path& floor_program, int runs) {
    Startups result;
    // The process id in the name keeps two benches running at once from sharing the file.
    const std::filesystem::path screen_file = std::filesystem::temp_directory_path() /
                                              ("veldoran-first-screen-" + std::to_string(getpid()));
    Startup floor;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> ms = add_startup_run(program, result.program);
        const std::optional<double> peer_ms =
            peer != nullptr ? add_startup_run(*peer, result.peer) : std::nullopt;
        std::optional<double> floor_ms;
        // Until one run of the program has succeeded there is no screen to replay, and an empty
        // floor_program switches the floor off.
        if (!result.program.first_screen.empty() && !floor_program.empty()) {
            if (!std::filesystem::exists(screen_file)) {
                // The stream is a temporary that closes at the end of this statement, so the bytes
                // are on file before the floor program opens it. Later rounds reuse the same file.
                std::ofstream(screen_file, std::ios::binary) << result.program.first_screen;
            }
            // The floor writes the program's own bytes, so the program's marker recognises its
            // screen as well.
            floor_ms = add_startup_run({{floor_program, screen_file}, program.marker, {}}, floor);
        }
        if (!ms) continue;
        if (peer_ms) result.ratios.over_peer.push_back(*ms / *peer_ms);
        if (floor_ms) result.ratios.over_floor.push_back(*ms / *floor_ms);
    }
    result.ratios.floor_ms = floor.ms;
    // Removing a file that was never made is no error, so this also holds when the floor did not
    // run.
    std::filesystem::remove(screen_file);
    return result;
}

// CPU time the program spends on a paste of 1 MB of digits at a prompt, until it is quiet.
std::vector<double> measure_paste(const Scenario& scenario, int runs);

struct Typing {
    std::vector<double> first_key_bytes;
    std::vector<double> later_key_bytes;  // mean over the keys after the first, per run
    std::vector<double> echo_ms;          // median per run
};

// Each run starts a new program, brings it to the prompt and types ten digits one at a time. The
// first key is kept apart from the others, so a one-off cost on it does not blur the steady cost
// per key. A run that does not reach the prompt adds no sample.
Typing measure_typing(const Scenario& scenario, int runs) {
    Typing result;
    for (int i = 0; i < runs; ++i) {
        Run run(scenario);
        if (!run.reach(scenario)) continue;
        std::vector<double> later;
        std::vector<double> echoes;
        for (int key = 0; key < kKeysTyped; ++key) {
            // The digits run from 1 to 9 and then start again, so the tenth key is 1.
            const double sent =
                run.session().send(std::string(1, static_cast<char>('1' + key % 9)));
            // With no first-byte time given, the first byte also has just 30 ms to come. A key
            // without an answer in that time counts as 0 bytes and adds no latency sample.
            const std::vector<Chunk> chunks = run.session().read_until_quiet(kKeyQuietMs, kLimitMs);
            const double bytes = static_cast<double>(total_bytes(chunks));
            if (!chunks.empty()) echoes.push_back(chunks.front().at_ms - sent);
            if (key == 0) {
                result.first_key_bytes.push_back(bytes);
            } else {
                later.push_back(bytes);
            }
        }
        double sum = 0;
        for (const double bytes : later) sum += bytes;
        result.later_key_bytes.push_back(sum / static_cast<double>(later.size()));
        // One median per run, so each run weighs the same in the final figure however many echoes
        // it gave; a run without echoes is left out.
        if (const auto echo = spread_of(echoes)) result.echo_ms.push_back(echo->median);
    }
    return result;
}

struct Change {
    std::vector<double> bytes;
    std::vector<double> over_bound;  // bytes / lower bound
};

// Plays the steps one after another in a single program and compares the bytes written for each
// with the bound for the same change. 1200 bytes against a bound of 1000 give a ratio of 1.2.
std::vector<Change> measure_changes(const Scenario& scenario, int runs) {
    // Sized by the steps, not by the successes: rows_for indexes one entry per step even when no
    // run got that far.
    std::vector<Change> result(scenario.steps.size());
    for (int i = 0; i < runs; ++i) {
        Run run(scenario);
        run.settle();
        if (!run.model().shows(scenario.marker)) continue;
        Snapshot before = run.model().snapshot();
        for (std::size_t s = 0; s < scenario.steps.size(); ++s) {
            run.session().send(scenario.steps[s].keys);
            const std::size_t bytes = total_bytes(run.settle());
            // Later steps build on this screen, so the run ends here; the samples of its earlier
            // steps stay.
            if (!run.model().shows(scenario.steps[s].marker)) break;
            const Snapshot after = run.model().snapshot();
            const std::size_t bound = change_lower_bound(before, after);
            result[s].bytes.push_back(static_cast<double>(bytes));
            // A step that leaves the screen looking the same has a bound of 0; its bytes are
            // recorded but no ratio is formed.
            if (bound > 0) result[s].over_bound.push_back(static_cast<double>(bytes) / bound);
            // The next step is priced from the screen this one left behind.
            before = after;
        }
    }
    return result;
}

// CPU time in nanoseconds and voluntary context switches, summed over the process's threads.
struct Usage {
    double cpu_ns = 0;
    double voluntary_switches = 0;
};

// Takes a running total, so callers read it twice and subtract. Each thread has its own folder
// under task, and the figures of the threads found there are added up.
Usage usage_of(pid_t pid) {
    Usage usage;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and the totals stay 0.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double on_cpu = 0;
        // The first number in schedstat is the time spent on the CPU in nanoseconds; the others
        // are not read.
        if (schedstat >> on_cpu) usage.cpu_ns += on_cpu;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // Matching from the start of the line leaves out nonvoluntary_ctxt_switches, which
            // contains the same words.
            if (line.starts_with("voluntary_ctxt_switches:")) {
                usage.voluntary_switches += std::stod(line.substr(line.find(':') + 1));
            }
        }
    }
    return usage;
}

std::vector<double> measure_paste(const Scenario& scenario, int runs) {
    // 2 to the power of 20, that is 1,048,576 characters.
    const std::string paste(1 << 20, '7');
    std::vector<double> cpu_ms;
    for (int i = 0; i < runs; ++i) {
        Run run(scenario);
        if (!run.reach(scenario)) continue;
        const Usage before = usage_of(run.session().pid());
        run.session().paste(paste);
        // paste returns when the bytes are written, not when the program has dealt with them, so
        // the second reading waits for quiet. The first byte may take the full limit here, as the
        // program may work for a while before it answers.
        run.settle(kQuietMs, kLimitMs);
        const Usage after = usage_of(run.session().pid());
        cpu_ms.push_back((after.cpu_ns - before.cpu_ns) / 1e6);
    }
    return cpu_ms;
}

// The idle and memory lists have one entry per run that reached the prompt; the resize lists can
// be shorter, as a program that does not answer the resize is left out.
struct Waiting {
    std::vector<double> idle_cpu_ms;
    std::vector<double> idle_switches;
    std::vector<double> peak_mib;
    std::vector<double> resize_ms;
    std::vector<double> resize_correct;  // 1 when the redrawn 80 x 25 equals the screen before
};

// All runs wait at once: the idle figures are each process's own, so they do not disturb
// one another, and the bench takes 10 s instead of 10 s per run.
Waiting measure_waiting(const Subject& subject, int runs) {
    // Held by pointer because a Run can be neither copied nor moved. Runs that miss the prompt are
    // dropped and thereby killed, so indexes below count the waiting runs and not the attempts.
    std::vector<std::unique_ptr<Run>> waiting;
    for (int i = 0; i < runs; ++i) {
        auto run = std::make_unique<Run>(subject.idle);
        if (run->reach(subject.idle)) waiting.push_back(std::move(run));
    }
    // Counted from the moment the last run has arrived, so that each of them has had at least this
    // long to settle.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(subject.settle_ms));
    std::vector<Usage> before;
    // Filled in the order of waiting, which does not change afterwards, so before[i] and
    // waiting[i] belong to the same process.
    for (auto& run : waiting) before.push_back(usage_of(run->session().pid()));
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    Waiting result;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const Usage after = usage_of(waiting[i]->session().pid());
        result.idle_cpu_ms.push_back((after.cpu_ns - before[i].cpu_ns) / 1e6);
        result.idle_switches.push_back(after.voluntary_switches - before[i].voluntary_switches);
        // Read ahead of the resizes below, so the memory a redraw may need does not enter the
        // figure.
        result.peak_mib.push_back(peak_memory_mib(waiting[i]->session().pid()));
    }
    // A second loop, so that no redraw takes place while idle readings are still being made.
    for (auto& run : waiting) {
        run->settle(kKeyQuietMs);  // anything written while idle is not part of the redraw
        const Snapshot shown = run->model().snapshot();
        // The model must have the new size before the redraw is fed to it, or text meant for 100
        // columns would be laid out in 80.
        run->model().resize(kResizedRows, kResizedColumns);
        const double changed = run->session().resize(kResizedRows, kResizedColumns);
        const std::vector<Chunk> chunks = run->settle(kQuietMs, kLimitMs);
        if (chunks.empty()) continue;
        // Up to the last byte of the redraw; the quiet time that follows it is not counted.
        result.resize_ms.push_back(chunks.back().at_ms - changed);
        // Only the old 25 x 80 area is compared, so whatever the program draws in the added rows
        // and columns does not matter.
        result.resize_correct.push_back(
            same_region(shown, run->model().snapshot(), kRows, kColumns) ? 1 : 0);
    }
    return result;
}

struct Measured {
    Startup startup;
    Typing typing;
    std::vector<Change> changes;
    Waiting waiting;
    std::vector<double> paste_cpu_ms;  // the program's only
};

Measured measure(const Subject& subject, Startup startup, int runs, bool paste) {
    std::fprintf(stderr, "measuring %s ...\n", subject.name.c_str());
    // The elements of a braced list are evaluated from left to right, so the measurements run in
    // the order written, each finished before the next begins. The start-up samples were taken
    // earlier and are only handed over.
    return Measured{std::move(startup), measure_typing(subject.typing, runs),
                    measure_changes(subject.changes, runs), measure_waiting(subject, runs),
                    paste ? measure_paste(subject.typing, runs) : std::vector<double>{}};
}

Subject veldoran(const std::string& path) {
    const Scenario start{{path}, "введи ENTER?", {}};
    const Step to_menu{"1\r", "5- Выход в MS DOS"};
    // Serves both the typing and the idle figures, as the menu is a prompt that takes a digit.
    const Scenario at_menu{{path}, "введи ENTER?", {to_menu}};
    const std::string header = "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ";
    // Three steps, matching the three labels in kChangeLabels and the three steps of the dialog
    // scenario.
    const Scenario changes{{path}, "введи ENTER?", {to_menu, {"2\r", header}, {"2\r", header}}};
    // The chime is 26 ticks of 1/18.2 s; the idle figures start once it has played out.
    return Subject{"VELDORAN", start, at_menu, changes, at_menu, 26 / 18.2 * 1000 + 500};
}

Subject dialog(const std::string& path) {
    // After the title come height and width, where 0 lets dialog choose the size, then the number
    // of list rows, then pairs of tag and text. The row count equals the number of pairs: 5 here,
    // and 4 and 3 in the two lists below.
    const std::vector<std::string> menu{"--menu",
                                        "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ",
                                        "0",
                                        "0",
                                        "5",
                                        "1",
                                        "Неотложная неврология (опред. профиля госпитализации)",
                                        "2",
                                        "Определение степени угнетения сознания",
                                        "3",
                                        "Диагностика сдавления головного мозга",
                                        "4",
                                        "Дифф. диагностика характера мозгового инсульта",
                                        "5",
                                        "Выход в MS DOS"};
    const std::vector<std::string> question{
        "--menu", "ОТКРЫВАНИЕ ГЛАЗ", "0", "0",       "4", "1",          "Произвольное",
        "2",      "На речь",         "3", "На боль", "4", "Отсутствует"};
    const std::vector<std::string> next_question{
        "--menu", "ДВИГАТЕЛЬНАЯ РЕАКЦИЯ", "0", "0",          "3", "1", "Выполняет команды",
        "2",      "Локализует боль",      "3", "Отсутствует"};

    std::vector<std::string> shown_menu{path};
    shown_menu.insert(shown_menu.end(), menu.begin(), menu.end());
    // One dialog process shows four boxes in turn, joined by --and-widget. Enter accepts a box and
    // brings up the next, so the three changes happen inside a running program and leave out the
    // cost of a new start.
    std::vector<std::string> chain{
        path,
        "--msgbox",
        "Программа написана для врачей 'скорой помощи',участковых терапевтов,\n"
        "невропатологов и нейрохирургов",
        "0",
        "0",
        "--and-widget"};
    chain.insert(chain.end(), menu.begin(), menu.end());
    chain.push_back("--and-widget");
    chain.insert(chain.end(), question.begin(), question.end());
    chain.push_back("--and-widget");
    chain.insert(chain.end(), next_question.begin(), next_question.end());

    const Scenario start{shown_menu, "Выход в MS DOS", {}};
    // The input box is the first screen already, so typing can begin without any step.
    const Scenario typing{{path, "--inputbox", "Выбери нужную цифру и введи ENTER", "0", "0"},
                          "Выбери нужную цифру",
                          {}};
    const Scenario changes{
        chain,
        "невропатологов",
        {{"\r", "Выход в MS DOS"}, {"\r", "ОТКРЫВАНИЕ ГЛАЗ"}, {"\r", "ДВИГАТЕЛЬНАЯ РЕАКЦИЯ"}}};
    // The menu scenario is used twice, for start-up and for idling, since its first screen also
    // waits for a key. There is no sound to wait for, just the 500 ms margin.
    return Subject{"dialog", start, typing, changes, start, 500};
}

std::optional<Spread> of(const std::vector<double>& samples) {
    return spread_of(samples);
}

std::vector<Row> rows_for(const Measured& program, const std::optional<Measured>& peer,
                          const StartupRatios& ratios) {
    // Applies pick to the peer's figures and summarises them. The result is empty without a peer
    // as well as for a peer without samples, and the table prints a dash in both cases.
    const auto peer_of = [&](auto pick) -> std::optional<Spread> {
        return peer ? spread_of(pick(*peer)) : std::nullopt;
    };
    // The first four rows must remain the start-up ones, because main cuts the table to them for
    // --startup-only. Ratios of whole rounds stand in the program's column with no peer value, as
    // the peer is already part of the figure.
    std::vector<Row> rows{
        {"start-up to the first complete screen", "ms", of(program.startup.ms),
         peer_of([](const Measured& m) { return m.startup.ms; }), ""},
        {"start-up ÷ peer's, per round", "", of(ratios.over_peer), std::nullopt, "≤ 0.5"},
        {"exec floor: a C program writing the same first screen", "ms", of(ratios.floor_ms),
         std::nullopt, ""},
        {"start-up ÷ exec floor's, per round", "", of(ratios.over_floor), std::nullopt, "≤ 1.6"},
        {"write bursts of the first screen", "", of(program.startup.bursts),
         peer_of([](const Measured& m) { return m.startup.bursts; }), "1"},
        {"bytes for the first key at a prompt", "B", of(program.typing.first_key_bytes),
         peer_of([](const Measured& m) { return m.typing.first_key_bytes; }), ""},
        {"bytes per key after the first", "B", of(program.typing.later_key_bytes),
         peer_of([](const Measured& m) { return m.typing.later_key_bytes; }), "≤ 2"},
        {"echo latency (key written → first byte back)", "ms", of(program.typing.echo_ms),
         peer_of([](const Measured& m) { return m.typing.echo_ms; }), "≤ 1"},
    };
    // The pickers use the program's step number on the peer's list, so both subjects need the same
    // number of steps. With --startup-only the list is empty and no rows are added here.
    for (std::size_t s = 0; s < program.changes.size(); ++s) {
        const auto pick_bytes = [s](const Measured& m) { return m.changes[s].bytes; };
        const auto pick_ratio = [s](const Measured& m) { return m.changes[s].over_bound; };
        rows.push_back({kChangeLabels[s] + ": bytes", "B", of(program.changes[s].bytes),
                        peer_of(pick_bytes), ""});
        rows.push_back({kChangeLabels[s] + ": bytes / lower bound", "",
                        of(program.changes[s].over_bound), peer_of(pick_ratio), "≤ 1.2"});
    }
    const Waiting& waiting = program.waiting;
    rows.push_back({"idle CPU over 10 s at a prompt", "ms", of(waiting.idle_cpu_ms),
                    peer_of([](const Measured& m) { return m.waiting.idle_cpu_ms; }), "0"});
    rows.push_back({"voluntary context switches over 10 s", "", of(waiting.idle_switches),
                    peer_of([](const Measured& m) { return m.waiting.idle_switches; }), "0"});
    rows.push_back({"peak memory (VmHWM) at the first prompt", "MiB", of(program.startup.peak_mib),
                    peer_of([](const Measured& m) { return m.startup.peak_mib; }),
                    "≤ 0.85 × peer"});
    rows.push_back({"peak memory (VmHWM) at a prompt after the chime", "MiB", of(waiting.peak_mib),
                    peer_of([](const Measured& m) { return m.waiting.peak_mib; }), "≤ peer"});
    rows.push_back({"1 MB paste at a prompt: CPU time", "ms", of(program.paste_cpu_ms),
                    std::nullopt, "≤ 200"});
    rows.push_back({"resize 80×25 → 100×30 to the full redraw", "ms", of(waiting.resize_ms),
                    peer_of([](const Measured& m) { return m.waiting.resize_ms; }), "a few ms"});
    rows.push_back({"resize: redraw equals the screen before (1 = yes)", "",
                    of(waiting.resize_correct), std::nullopt, "1"});
    return rows;
}

// Runs the command through the shell and gathers its standard output; standard error still goes
// where the bench's own does. pclose waits for the command to end. If no pipe can be opened the
// result is an empty string.
std::string run_command(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the output or on an error, and that ends the loop.
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

std::string machine_line(int runs) {
    const std::time_t now = std::time(nullptr);
    char date[32];
    // The format gives 20 characters for a four-digit year, so 32 bytes hold it with its
    // terminator.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    utsname system{};
    uname(&system);
    std::ostringstream line;
    line << "Measured " << date << " on " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, "
         << system.sysname << " " << system.release << " " << system.machine << "; " << runs
         << " runs per figure, medians with min–max.";
    return line.str();
}

struct Options {
    std::filesystem::path program;
    std::filesystem::path peer;
    std::filesystem::path floor;
    std::filesystem::path results = VELDORAN_RESULTS;
    int runs = 15;
    bool startup_only = false;  // only the start-up figures, printed, no results written
};

// Searches the folders of PATH in order and returns the first executable match, as a shell would.
// An empty path means that there is none; main takes that as the sign to leave the peer out.
std::filesystem::path in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Without arguments: the program built beside this bench, dialog from PATH, 15 runs.
Options parse(int argc, char** argv) {
    Options options;
    // A relative argv[0] is resolved against the current directory, not looked up in PATH, so the
    // default paths rely on the bench being started by its path.
    const std::filesystem::path here = std::filesystem::absolute(argv[0]).parent_path();
    options.program = here / "veldoran";
    options.floor = here / "first_screen_floor";
    options.peer = in_path("dialog");
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--startup-only") options.startup_only = true;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--program") options.program = value;
        if (name == "--peer") options.peer = value;
        if (name == "--results") options.results = value;
        // The default of 15 is also the minimum: 5 becomes 15, while 40 stays 40.
        if (name == "--runs") options.runs = std::max(15, std::stoi(value));
    }
    return options;
}

// The other benches built beside this one (the tone timing), whose figures belong in the
// results too.
std::vector<std::filesystem::path> sibling_benches(const char* self) {
    const std::filesystem::path me = std::filesystem::absolute(self);
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(me.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // Leaving itself out matters: main runs what is returned here, and the bench would
        // otherwise start itself again without end.
        if (name.starts_with("bench_") && entry.path() != me &&
            access(entry.path().c_str(), X_OK) == 0) {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the sections of the results in the same order
    // from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace
}  // namespace bench

// Measures start-up first, then the rest for the program and for the peer, and builds one report
// for both standard output and the results file. Progress messages go to standard error, so
// standard output carries the report alone. The exit status does not depend on the figures.
int main(int argc, char** argv) {
    using namespace bench;
    const Options options = parse(argc, argv);
    // Tested up front, because inside a session a failed exec would show only as a first screen
    // that never came.
    if (access(options.program.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "no program at %s (usage: bench_terminal [--program PATH] [--peer PATH] "
                     "[--runs N] [--results FILE] [--startup-only])\n",
                     options.program.c_str());
        return 2;
    }
    if (options.peer.empty()) {
        std::fputs("dialog is not installed: the peer's column stays empty\n", stderr);
    }
    const Subject program_subject = veldoran(options.program);
    std::optional<Subject> peer_subject;
    if (!options.peer.empty()) peer_subject = dialog(options.peer);
    std::fputs("measuring start-up ...\n", stderr);
    // An empty path tells measure_startups to skip the floor; its rows then show dashes.
    const std::filesystem::path floor =
        access(options.floor.c_str(), X_OK) == 0 ? options.floor : std::filesystem::path{};
    // Both subjects go through this together because their runs alternate; each one's samples are
    // moved into its own Measured later.
    Startups startups = measure_startups(
        program_subject.start, peer_subject ? &peer_subject->start : nullptr, floor, options.runs);
    if (options.startup_only) {
        // Nothing but start-up has been measured, so the other members stay empty and their rows
        // are cut off below. The peer's column shows dashes here, while the ratio to the peer is
        // still filled if one was found.
        Measured program{std::move(startups.program), {}, {}, {}, {}};
        std::vector<Row> rows = rows_for(program, std::nullopt, startups.ratios);
        rows.resize(4);
        std::fputs(table(rows, "VELDORAN", "dialog").c_str(), stdout);
        return 0;
    }
    const Measured program =
        measure(program_subject, std::move(startups.program), options.runs, true);
    std::optional<Measured> peer;
    if (peer_subject) {
        // No paste for the peer, whose column is left blank in that row.
        peer = measure(*peer_subject, std::move(startups.peer), options.runs, false);
    }

    std::string report = machine_line(options.runs) + "\n\n";
    report +=
        "Start-up runs take turns (VELDORAN, dialog, exec floor); each ratio is taken within "
        "one round, and the table gives the median of the rounds' ratios with min–max.\n\n";
    if (!peer) report += "The peer (dialog) is not installed: its column is empty.\n\n";
    report += table(rows_for(program, peer, startups.ratios), "VELDORAN", "dialog");
    // The table goes out before the other benches are run; their output is added to the file only.
    std::fputs(report.c_str(), stdout);

    std::ofstream results(options.results);
    results << "# Bench results\n\nWritten by `make bench`.\n\n" << report;
    // Each bench runs to its end before the next one starts, so they do not compete for the
    // machine. The output goes into a fenced block as it is, and has to end with a newline for the
    // closing fence to stand on its own line.
    for (const std::filesystem::path& bench : sibling_benches(argv[0])) {
        results << "\n## " << bench.filename().string() << "\n\n```\n"
                << run_command(bench) << "```\n";
    }
    std::fprintf(stderr, "figures written to %s\n", options.results.c_str());
    return 0;
}
