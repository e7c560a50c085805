// Runs the fuzz target without libFuzzer, for any compiler: once on each
// seed file named on the command line (or in a folder named there, in path
// order), or, given --mutations=N, instead on N inputs made from the seeds by
// a fixed-seed random mutator (using the tokens of --dict=FILE), so that a
// run is bounded and repeatable. A finding aborts, after printing the input
// it was found on.

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

namespace {

std::string read(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The quoted tokens of a libFuzzer dictionary, unescaped as libFuzzer does:
// \" and \\, and \xNN for the byte of two hex digits.
std::vector<std::string> tokens(std::filesystem::path const& path) {
    std::vector<std::string> result;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::size_t const open = line.find('"');
        std::size_t const close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) {
            continue;
        }
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                ++i;
                if (line[i] == 'x' && i + 2 < close) {
                    token += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                    continue;
                }
            }
            token += line[i];
        }
        result.push_back(token);
    }
    return result;
}

// Mutates seeds mostly as documents (members dropped, renamed or given
// other values, elements copied or moved between places), so that most
// inputs are JSON and reach the model, and sometimes as bytes.
class Mutator {
public:
    Mutator(std::vector<std::string> const& seeds, std::vector<std::string> const& tokens)
        : m_seeds(seeds), m_tokens(tokens) {
        for (std::string const& seed : seeds) {
            nlohmann::json document = nlohmann::json::parse(seed, nullptr, false);
            if (!document.is_discarded()) {
                m_documents.push_back(std::move(document));
            }
        }
    }

    std::string next() {
        if (m_documents.empty() || below(4) == 0) {
            std::string text = m_seeds[below(m_seeds.size())];
            for (std::size_t steps = 1 + below(3); steps > 0; --steps) {
                mutateBytes(text);
            }
            return text;
        }
        nlohmann::json document = m_documents[below(m_documents.size())];
        for (std::size_t steps = 1 + below(3); steps > 0; --steps) {
            mutateDocument(document);
        }
        // A token that is no UTF-8 goes into documents as U+FFFD; bytes
        // mutations insert it as it is.
        return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

private:
    std::size_t below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
    }

    static void collect(nlohmann::json& node, std::vector<nlohmann::json*>& nodes) {
        nodes.push_back(&node);
        if (node.is_structured()) {
            for (nlohmann::json& child : node) {
                collect(child, nodes);
            }
        }
    }

    nlohmann::json const& anyNode() {
        std::vector<nlohmann::json*> nodes;
        collect(m_documents[below(m_documents.size())], nodes);
        return *nodes[below(nodes.size())];
    }

    nlohmann::json value() {
        switch (below(6)) {
            case 0:
                return m_tokens.empty() ? nlohmann::json("") : nlohmann::json(unquoted(m_tokens[below(m_tokens.size())]));
            case 1: {
                static nlohmann::json const numbers[] = {0, -1, 1.5, 1e300, 4294967296u, 18446744073709551615u};
                return numbers[below(6)];
            }
            case 2:
                return below(2) == 0;
            case 3:
                return nullptr;
            case 4:
                return below(2) == 0 ? nlohmann::json::array() : nlohmann::json::object();
            default:
                return anyNode();
        }
    }

    static std::string unquoted(std::string const& token) {
        return token.size() >= 2 && token.front() == '"' && token.back() == '"' ? token.substr(1, token.size() - 2)
                                                                                : token;
    }

    void mutateDocument(nlohmann::json& document) {
        std::vector<nlohmann::json*> nodes;
        collect(document, nodes);
        nlohmann::json& node = *nodes[below(nodes.size())];
        switch (below(5)) {
            case 0:  // a member or element dropped
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, static_cast<long>(below(node.size())));
                    node.erase(it);
                } else if (node.is_array() && !node.empty()) {
                    node.erase(below(node.size()));
                }
                break;
            case 1:  // an element copied, within its array or from elsewhere
                if (node.is_array()) {
                    node.insert(node.begin() + static_cast<long>(below(node.size() + 1)),
                                node.empty() || below(2) == 0 ? anyNode() : node[below(node.size())]);
                }
                break;
            case 2:  // a member added or renamed
                if (node.is_object() && !m_tokens.empty()) {
                    std::string const name = unquoted(m_tokens[below(m_tokens.size())]);
                    if (!node.empty() && below(2) == 0) {
                        auto it = node.begin();
                        std::advance(it, static_cast<long>(below(node.size())));
                        nlohmann::json moved = std::move(it.value());
                        node.erase(it);
                        node[name] = std::move(moved);
                    } else {
                        node[name] = value();
                    }
                }
                break;
            default:  // another value in its place
                node = value();
                break;
        }
    }

    void mutateBytes(std::string& text) {
        std::size_t const at = below(text.size() + 1);
        switch (below(4)) {
            case 0:  // a byte changed
                if (!text.empty()) {
                    text[below(text.size())] = static_cast<char>(below(256));
                }
                break;
            case 1:  // a range cut out
                text.erase(at, below(text.size() - at + 1) / 2 + 1);
                break;
            case 2:  // a token inserted
                if (!m_tokens.empty()) {
                    text.insert(at, m_tokens[below(m_tokens.size())]);
                }
                break;
            default:  // a structural character written over a byte
                if (!text.empty()) {
                    text[below(text.size())] = "0123456789\"-.e[]{}:,"[below(20)];
                }
                break;
        }
    }

    std::vector<std::string> const& m_seeds;
    std::vector<std::string> const& m_tokens;
    std::vector<nlohmann::json> m_documents;
    std::mt19937_64 m_random{20240601};
};

std::string const* current = nullptr;

// On a finding (an abort, an uncaught exception) the input goes to stderr.
extern "C" void printInput(int signal) {
    if (current) {
        char const head[] = "\njson_model_replay: the input of the finding follows\n";
        ssize_t written = ::write(STDERR_FILENO, head, sizeof head - 1);
        written = ::write(STDERR_FILENO, current->data(), current->size());
        static_cast<void>(written);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void run(std::string const& text) {
    current = &text;
    LLVMFuzzerTestOneInput(reinterpret_cast<std::uint8_t const*>(text.data()), text.size());
    current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    std::vector<std::string> dictionary;
    long mutations = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument(argv[i]);
        if (argument.rfind("--mutations=", 0) == 0) {
            mutations = std::stol(std::string(argument.substr(12)));
        } else if (argument.rfind("--dict=", 0) == 0) {
            dictionary = tokens(std::string(argument.substr(7)));
        } else if (std::filesystem::is_directory(argument)) {
            std::vector<std::filesystem::path> paths(std::filesystem::directory_iterator(argument), {});
            std::sort(paths.begin(), paths.end());
            for (std::filesystem::path const& path : paths) {
                seeds.push_back(read(path));
            }
        } else {
            seeds.push_back(read(std::string(argument)));
        }
    }
    std::signal(SIGABRT, printInput);
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    if (mutations <= 0) {
        for (std::string const& seed : seeds) {
            run(seed);
        }
        std::printf("ran %zu seeds\n", seeds.size());
        return 0;
    }
    Mutator mutator(seeds, dictionary);
    for (long i = 0; i < mutations; ++i) {
        run(mutator.next());
    }
    std::printf("ran %ld mutations of %zu seeds\n", mutations, seeds.size());
    return 0;
}
