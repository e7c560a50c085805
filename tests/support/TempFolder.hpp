#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include <fl/filesystem.hpp>
#include <fl/i18n.hpp>

namespace testsupport {

// A folder of the test's own: new and unique under the test's temporary
// directory, removed with everything in it when the object ends.
class TempFolder {
public:
    // Named after the prefix with a unique suffix; throws when it cannot be made.
    explicit TempFolder(std::string const& prefix = "test") {
        std::string pattern = testing::TempDir() + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), pattern);
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::filesystem::path const& path() const noexcept { return m_path; }

    // The path of an entry of the folder.
    std::filesystem::path operator/(std::filesystem::path const& relative) const { return m_path / relative; }

    // The folder, or an entry of it, as the platform's path.
    fl::filesystem::path flPath(std::filesystem::path const& relative = {}) const {
        return fl::filesystem::path((relative.empty() ? m_path : m_path / relative).u16string());
    }

    // Writes the text as the file at the relative path, making its folders; answers the file.
    std::filesystem::path write(std::filesystem::path const& relative, std::string_view text) const {
        std::filesystem::path const file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Writes a message catalog ("component:name") of the locale as
    // <folder>/<component>/<locale>/<name>.json.
    std::filesystem::path writeCatalog(std::string const& catalog, std::string const& locale,
                                       std::string_view text) const {
        fl::i18n::CatalogID const id(catalog);
        return write(std::filesystem::path(id.getComponent()) / locale / (id.getName() + ".json"), text);
    }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
