/*
 * Checks paths as pairs of text and format, the joining of components, and the lookup of the
 * installation folder. The join and install tests build on path equality, which covers the format
 * as well as the text. The install tests change an environment variable, which belongs to the
 * whole process, so their fixture saves it before each test and puts it back after.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fl/filesystem.hpp>
#include <fl/i18n.hpp>

namespace flfs = fl::filesystem;

namespace {

TEST(Path, DefaultIsTheEmptyNativePath) {
    flfs::path const empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.getFormat(), flfs::format::native);
    // Pins the numeric value and, below, the one-byte size, so reordering the enumerators or
    // changing the underlying type fails here.
    EXPECT_EQ(static_cast<int>(empty.getFormat()), 1);
    EXPECT_EQ(sizeof(flfs::format), 1u);
    EXPECT_EQ(empty, flfs::path(u"", flfs::format::native));
    // The same empty text under another format is a different path.
    EXPECT_NE(empty, flfs::path(u"", flfs::format::generic));
}

TEST(Path, NarrowTextIsUtf8) {
    flfs::path const path(u"/opt/Gr\u00fc\u00dfe/\U0001D11E");
    // The literal is split before the "e" because a hex escape takes in all hex digits that
    // follow, and "e" is one. The last character is a surrogate pair in UTF-16 but a single
    // four-byte sequence in UTF-8.
    EXPECT_EQ(path.string(), "/opt/Gr\xC3\xBC\xC3\x9F" "e/\xF0\x9D\x84\x9E");
}

TEST(Path, NativeFormKeepsTheText) {
    flfs::path const generic(u"/opt/dashboard", flfs::format::generic);
    EXPECT_EQ(flfs::detail::make_native_form(generic), flfs::path(u"/opt/dashboard", flfs::format::native));
}

struct JoinCase {
    std::u16string base;
    std::u16string component;
    std::u16string joined;
};

class Concatenate : public testing::TestWithParam<JoinCase> {};

TEST_P(Concatenate, JoinsWithOneSeparatorInTheBasesFormat) {
    auto const& c = GetParam();
    // Runs each case under both formats. Since equality includes the format, a join that changed
    // the base's format would fail even with the right text.
    for (auto tag : {flfs::format::generic, flfs::format::native}) {
        EXPECT_EQ(flfs::detail::concatenate_pathname(flfs::path(c.base, tag), c.component), flfs::path(c.joined, tag));
    }
}

// A separator is added only where one is missing and both sides have text: "/opt/x/" gains no
// second slash, and an empty base gives "toolbox", not "/toolbox", so the result stays relative.
INSTANTIATE_TEST_SUITE_P(Cases, Concatenate,
                         testing::Values(JoinCase{u"/opt/x", u"toolbox", u"/opt/x/toolbox"},
                                         JoinCase{u"/opt/x/", u"toolbox", u"/opt/x/toolbox"},
                                         JoinCase{u"/", u"toolbox", u"/toolbox"},
                                         JoinCase{u"", u"toolbox", u"toolbox"},
                                         JoinCase{u"/opt/x", u"", u"/opt/x"},
                                         JoinCase{u"", u"", u""},
                                         // An absolute component stays below the base.
                                         JoinCase{u"/opt/x", u"//etc", u"/opt/x/etc"},
                                         JoinCase{u"/opt/x", u"a.json", u"/opt/x/a.json"}));

// Sets or clears DASHBOARD_INSTALL_ROOT for one test and restores it after.
class InstallRoot : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may not survive a
        // later setenv. An unset variable leaves saved empty, while one set to empty text is saved
        // as such, so TearDown can tell the two apart.
        if (char const* value = std::getenv(variable)) {
            saved = value;
        }
    }
    void TearDown() override {
        if (saved) {
            setenv(variable, saved->c_str(), 1);
        } else {
            unsetenv(variable);
        }
    }

    // Resolves the link to the running program and goes up two levels, for example from
    // /build/bin/tests to /build. This holds only while the test program lies directly in a folder
    // beside lib/.
    static std::u16string prefixOfThisProgram() {
        auto const program = std::filesystem::canonical("/proc/self/exe");
        return fl::i18n::utf8_to_ustring(program.parent_path().parent_path().string());
    }

    static constexpr char const* variable = "DASHBOARD_INSTALL_ROOT";
    std::optional<std::string> saved;
};

TEST_F(InstallRoot, IsTheParentOfTheLibraryFolderWhenNotSet) {
    // The build tree is laid out like an installation: bin/ beside lib/.
    unsetenv(variable);
    EXPECT_EQ(flfs::get_install_path(), flfs::path(prefixOfThisProgram(), flfs::format::generic));
}

TEST_F(InstallRoot, EmptyVariableCountsAsNotSet) {
    setenv(variable, "", 1);
    EXPECT_EQ(flfs::get_install_path(), flfs::path(prefixOfThisProgram(), flfs::format::generic));
}

TEST_F(InstallRoot, VariableOverridesTheLibraryLocation) {
    // The variable's bytes are read as UTF-8, so the two-byte sequences must arrive as single
    // UTF-16 units.
    setenv(variable, "/srv/Gr\xC3\xBC\xC3\x9F" "e", 1);
    EXPECT_EQ(flfs::get_install_path(), flfs::path(u"/srv/Gr\u00fc\u00dfe", flfs::format::generic));
}

TEST_F(InstallRoot, DefaultConfigurationPathIsJoinedOntoTheNativePrefix) {
    setenv(variable, "/opt/dashboard", 1);
    // The install path comes in generic format and joining keeps the base's format, so the
    // conversion has to happen for the result to be native. The expected path names no format and
    // relies on the constructor's default.
    flfs::path path = flfs::detail::make_native_form(flfs::get_install_path());
    for (std::u16string_view component : {u"toolbox", u"dashboard", u"default_config", u"MetricDefaultConfiguration.json"}) {
        path = flfs::detail::concatenate_pathname(path, component);
    }
    EXPECT_EQ(path, flfs::path(u"/opt/dashboard/toolbox/dashboard/default_config/MetricDefaultConfiguration.json"));
}

}  // namespace
