/*
 * Determines the install directory from an environment variable or, without one, from the location
 * of the loaded library.
 */
#include <fl/filesystem.hpp>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fl/i18n.hpp>

namespace fl::filesystem {

namespace {

// The parent of the folder holding this library, as the loader found it.
std::string prefixOfLoadedLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void const*>(&get_install_path), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    // Symbolic links are resolved first; "/opt/app/lib/libx.so" then gives "/opt/app".
    std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, error);
    if (error) {
        return {};
    }
    return library.parent_path().parent_path().string();
}

}  // namespace

path get_install_path() {
    // An empty variable counts as unset. It is read on each call, whereas the library's location
    // is worked out once.
    if (char const* root = std::getenv("DASHBOARD_INSTALL_ROOT"); root != nullptr && *root != '\0') {
        return path(i18n::utf8_to_ustring(root), format::generic);
    }
    static std::u16string const fromLibrary = i18n::utf8_to_ustring(prefixOfLoadedLibrary());
    return path(fromLibrary, format::generic);
}

}  // namespace fl::filesystem
