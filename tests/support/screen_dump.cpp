// Makes or refreshes expected-screen files: runs the program on a file's keys with the test
// terminal and writes what it shows. Run by hand; the tests only read the files.
//
//   screen_dump FILE...                          rewrite each file from its own keys
//   screen_dump --new FILE DESCRIPTION KEYS      make FILE; KEYS is a JSON string, e.g. "1\r2\r"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "support/screen_file.hpp"

namespace {

using veldoran::testing::ScreenFile;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw veldoran::testing::ScreenFileError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const std::string& path, ScreenFile file) {
    file.shown = veldoran::testing::run_on_keys(file.keys);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << veldoran::testing::format_screen_file(file);
    if (!out) throw veldoran::testing::ScreenFileError("cannot write " + path);
}

int usage() {
    std::cerr << "usage: screen_dump FILE...\n"
                 "       screen_dump --new FILE DESCRIPTION KEYS\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    try {
        if (std::string_view(argv[1]) == "--new") {
            if (argc != 5) return usage();
            write(argv[2], {argv[3], veldoran::testing::from_json_string(argv[4]), {}});
            return 0;
        }
        for (int k = 1; k < argc; ++k) {
            try {
                write(argv[k], veldoran::testing::parse_screen_file_head(read_all(argv[k])));
            } catch (const veldoran::testing::ScreenFileError& error) {
                throw veldoran::testing::ScreenFileError(std::string(argv[k]) + ": " +
                                                         error.what());
            }
        }
    } catch (const veldoran::testing::ScreenFileError& error) {
        std::cerr << "screen_dump: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
