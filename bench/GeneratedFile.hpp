#pragma once

// A benchmark program's generated input: its text, written once per run to a
// temporary file named by the program and its process id, and removed at the
// program's end.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace bench {

// What a program generates: the file's name stem, its text and the number
// of elements the text holds.
struct Generated {
    std::string stem;
    std::string text;
    std::size_t elements = 0;
};

struct GeneratedFile {
    std::filesystem::path path;
    std::string text;
    std::size_t elements = 0;

    explicit GeneratedFile(Generated generated)
        : path(std::filesystem::temp_directory_path() /
               (generated.stem + "_" + std::to_string(::getpid()) + ".json")),
          text(std::move(generated.text)),
          elements(generated.elements) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~GeneratedFile() { std::filesystem::remove(path); }
    GeneratedFile(GeneratedFile const&) = delete;
    GeneratedFile& operator=(GeneratedFile const&) = delete;
};

// Defined by each program that includes this header: its input.
Generated generateFile();

// The program's file, generated on first use.
inline GeneratedFile const& file() {
    static GeneratedFile const instance(generateFile());
    return instance;
}

// The whole content of a file.
inline std::string readAll(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace bench
