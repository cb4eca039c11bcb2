// Every expected-screen file in this folder, replayed from program start on its keys, must
// show exactly the file's characters, colours, blink, cursor and border.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen_file.hpp"

namespace veldoran::testing {
namespace {

// Turns each stored screen into its own test: the file is parsed, its keys are replayed from
// program start, and the resulting state is compared with the stored one. The folder is listed to
// produce the parameters, so another .screen file needs no change here. The plain tests at the end
// exercise the parser, formatter and comparison on screens made in memory, without the folder.
const std::filesystem::path kFolder = VELDORAN_SCREEN_FILES;

std::vector<std::string> screen_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
        if (entry.path().extension() == ".screen") names.push_back(entry.path().stem().string());
    }
    // directory_iterator gives no fixed order; sorting keeps the tests in the same order on every
    // machine.
    std::ranges::sort(names);
    return names;
}

std::string read_all(const std::filesystem::path& path) {
    // Binary mode keeps line endings as stored, which the exact layout comparison needs. A file
    // that cannot be opened yields empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExpectedScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(ExpectedScreen, ShownCellForCell) {
    const std::filesystem::path path = kFolder / (GetParam() + ".screen");
    const std::string text = read_all(path);
    ScreenFile expected;
    try {
        expected = parse_screen_file(text);
    } catch (const ScreenFileError& error) {
        // FAIL also returns from the test, so a half-filled expected is never replayed.
        FAIL() << path.string() << ": " << error.what();
    }
    // The browser tests rely on the legend order and the layout, not only on the cells.
    EXPECT_EQ(format_screen_file(expected), text)
        << path.string() << " is not laid out as screen_dump writes it";
    // A layout mismatch above is not fatal, so one run can report both layout and cell
    // differences.
    ShownState shown;
    try {
        shown = run_on_keys(expected.keys);
    } catch (const ScreenFileError& error) {
        FAIL() << error.what() << "; keys " << to_json_string(expected.keys);
    }
    const std::string diff = differences(expected.shown, shown);
    EXPECT_TRUE(diff.empty()) << path.string() << "\n"
                              << expected.description << "\n"
                              << "keys: " << to_json_string(expected.keys) << "\n"
                              << diff;
}

// The file stem becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ExpectedScreen, ::testing::ValuesIn(screen_names()),
                         [](const auto& info) { return info.param; });

// The checks above are only as good as the reading and the comparison.
TEST(ScreenFile, FormatReadsBackAndDifferencesAreNamed) {
    // The stored keys are deliberately not the ones run: they carry control characters, a quote
    // and a backslash through the JSON escaping and back.
    ScreenFile file{"the first menu", "1\r\x1b\b\"\\", run_on_keys("1\r")};
    // The bar also bounds rows in the file, so reading must not take this cell for the row's end.
    file.shown.screen.cell_at(3, 4) = Cell{U'|', 15, 7, true};
    const ScreenFile read = parse_screen_file(format_screen_file(file));
    EXPECT_EQ(read.description, file.description);
    EXPECT_EQ(read.keys, file.keys);
    EXPECT_EQ(read.shown, file.shown);

    ShownState changed = file.shown;
    changed.screen.cell_at(8, 13).ch = U'7';
    // Two neighbouring cells with the same change must be reported as one range, 20-21.
    changed.screen.cell_at(12, 20).fg = 14;
    changed.screen.cell_at(12, 21).fg = 14;
    changed.cursor_visible = false;
    changed.border = 1;
    const std::string diff = differences(file.shown, changed);
    EXPECT_NE(diff.find("row 8 characters"), std::string::npos) << diff;
    EXPECT_NE(diff.find("row 12, columns 20-21: expected 7 on 1, shown 14 on 1"), std::string::npos)
        << diff;
    const std::string at =
        std::to_string(file.shown.cursor_row) + " " + std::to_string(file.shown.cursor_column);
    EXPECT_NE(diff.find("cursor: expected " + at + " visible, shown " + at + " hidden"),
              std::string::npos)
        << diff;
    EXPECT_NE(diff.find("border: expected 0, shown 1"), std::string::npos) << diff;
    EXPECT_EQ(differences(file.shown, file.shown), "");
}

TEST(ScreenFile, MalformedFilesAreRefusedWithTheirLine) {
    const std::string good = format_screen_file({"start", "", run_on_keys("")});
    // Only ScreenFileError becomes text; another exception escapes and fails the test.
    const auto error_of = [](const std::string& text) -> std::string {
        try {
            parse_screen_file(text);
        } catch (const ScreenFileError& error) {
            return error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(error_of(good), "accepted");
    EXPECT_EQ(error_of(good.substr(0, good.size() / 2)).substr(0, 5), "line ");
    std::string short_row = good;
    // The searched text is 7 characters long, so this removes the first cell and leaves 79 in the
    // row.
    short_row.erase(short_row.find("text:\n|") + 7, 1);
    EXPECT_EQ(error_of(short_row), "line 4: expected 80 characters between two |");
    std::string unknown_key = good;
    // Offset 10 skips the heading, newline and bar to reach the first colour key; z must be absent
    // from this screen's legend.
    unknown_key[unknown_key.find("colours:\n|") + 10] = 'z';
    EXPECT_EQ(error_of(unknown_key), "colours row 1, column 1: key not in the legend");
    EXPECT_NE(error_of("# x\nkeys: 1\\r\n").find("JSON string"), std::string::npos);
}

}  // namespace
}  // namespace veldoran::testing
