/*
 * Finds message texts in JSON files by catalog id and locale. Parsing an id limits its characters,
 * GetMessageCatalog builds file paths from it, and read turns the first file found into a catalog
 * that then stays in memory. The registered directories and the loaded catalogs share one state
 * object behind one mutex. Registered directories are tried before the install's resources folder,
 * and removing one leaves the catalogs loaded from it in the cache.
 */
#include <fl/i18n.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace fl::i18n {

namespace {

// Catalog files are small; a larger file is refused unread.
constexpr std::uintmax_t maxCatalogBytes = 1 << 20;

// ASCII letters, digits and '_': the only characters of the names that form a
// catalog file's path, so that no name can leave the catalog directory.
bool isWord(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The colon may occur only once, because isWord refuses it in the rest: "a:b" passes, "a:b:c" does
// not.
bool isCatalogID(std::string_view text) {
    auto colon = text.find(':');
    return colon != std::string_view::npos && isWord(text.substr(0, colon)) && isWord(text.substr(colon + 1));
}

struct Search {
    std::mutex mutex;
    std::vector<filesystem::path> directories;
    std::map<std::string, std::shared_ptr<MessageCatalog const>> byFile;
};

Search& search() {
    static Search state;
    return state;
}

}  // namespace

CatalogID::CatalogID(std::string_view text) {
    if (!isCatalogID(text)) {
        throw std::invalid_argument("not a catalog id: " + std::string(text));
    }
    auto colon = text.find(':');
    m_component = text.substr(0, colon);
    m_name = text.substr(colon + 1);
}

MessageID::MessageID(std::string_view text) {
    // Splits at the last colon, as the catalog id contains one itself: "math:errors:range" gives
    // "math:errors" and "range".
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos || !isCatalogID(text.substr(0, colon)) || !isWord(text.substr(colon + 1))) {
        throw std::invalid_argument("not a message id: " + std::string(text));
    }
    m_catalog = text.substr(0, colon);
    m_key = text.substr(colon + 1);
}

std::shared_ptr<MessageCatalog const> MessageCatalog::GetMessageCatalog(CatalogID const& id, ZrLocale const& locale) {
    Search& state = search();
    std::vector<filesystem::path> roots;
    {
        // Copies the list so that the lock is released before the file checks; the mutex is not
        // recursive and is taken again in the loop below.
        std::lock_guard lock(state.mutex);
        roots = state.directories;
    }
    if (auto install = filesystem::get_install_path(); !install.empty()) {
        roots.push_back(filesystem::detail::concatenate_pathname(install, u"resources"));
    }
    std::vector<std::string> folders{locale.getName()};
    if (locale.getLanguage() != locale.getName()) {
        folders.push_back(locale.getLanguage());
    }
    // The folder loop is the outer one: for de_DE, a de_DE file in the last root wins over a de
    // file in the first.
    for (std::string const& folder : folders) {
        for (filesystem::path const& root : roots) {
            std::filesystem::path const file =
                std::filesystem::path(root.string()) / id.getComponent() / folder / (id.getName() + ".json");
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) {
                continue;
            }
            std::lock_guard lock(state.mutex);
            auto& catalog = state.byFile[file.string()];
            // Loading under the lock keeps two threads from parsing the same file. If read throws,
            // the entry stays null, so a later call tries again; this call ends without trying the
            // remaining roots.
            if (!catalog) {
                catalog = read(id, folder, file.string());
            }
            return catalog;
        }
    }
    throw std::out_of_range("no message catalog " + id.toString() + " for locale " + locale.getName());
}

std::shared_ptr<MessageCatalog const> MessageCatalog::read(CatalogID const& id, std::string const& locale,
                                                           std::string const& file) {
    std::error_code error;
    // On failure file_size returns the largest value, so either test refuses the file; a file of
    // exactly 1048576 bytes still passes.
    if (std::filesystem::file_size(file, error) > maxCatalogBytes || error) {
        throw std::runtime_error("message catalog too large or unreadable: " + file);
    }
    std::ifstream in(file, std::ios::binary);
    // With exceptions off, a syntax error gives a discarded value, which the object test below
    // refuses.
    nlohmann::json const json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        throw std::runtime_error("message catalog is not a JSON object: " + file);
    }
    std::shared_ptr<MessageCatalog> catalog(new MessageCatalog(id, locale));
    for (auto const& [key, text] : json.items()) {
        if (!text.is_string()) {
            throw std::runtime_error("message catalog text is not a string: " + file + " " + key);
        }
        catalog->m_texts.emplace(key, utf8_to_ustring(text.get_ref<std::string const&>()));
    }
    return catalog;
}

void MessageCatalog::addCatalogDirectory(filesystem::path const& directory) {
    if (directory.empty()) {
        throw std::invalid_argument("empty catalog directory");
    }
    Search& state = search();
    std::lock_guard lock(state.mutex);
    // Compared as text, so two spellings of one directory count as two entries.
    auto same = [&](filesystem::path const& known) { return known.text() == directory.text(); };
    if (std::ranges::none_of(state.directories, same)) {
        state.directories.push_back(directory);
    }
}

void MessageCatalog::removeCatalogDirectory(filesystem::path const& directory) {
    Search& state = search();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.directories, [&](filesystem::path const& known) { return known.text() == directory.text(); });
}

std::u16string MessageCatalog::getMsgKey(std::string_view key) const {
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        throw std::out_of_range("no key " + std::string(key) + " in message catalog " + m_id.toString());
    }
    return it->second;
}

}  // namespace fl::i18n
