/*
 * Checks which texts are accepted as locale names, the locale shared by the whole process, and the
 * conversion between UTF-8 and UTF-16. Tests that set the shared locale first create a guard that
 * puts the former one back, since later tests in the same process would otherwise start from a
 * changed value.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <fl/i18n.hpp>

#include "Locales.hpp"

using fl::i18n::ZrLocale;
using testsupport::localeOf;

namespace {

// Restores the process-wide locale when the test ends.
struct GlobalLocaleGuard {
    // Read when the guard is constructed, so the guard must be declared before the test sets a
    // locale.
    ZrLocale saved = ZrLocale::global();
    ~GlobalLocaleGuard() { ZrLocale::global(saved); }
};

struct LocaleCase {
    std::string text;
    std::string name;
    std::string language;
};

class LocaleName : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleName, GivesTheNameWithoutEncodingAndTheLanguage) {
    auto const& c = GetParam();
    auto const locale = ZrLocale::createLocale(c.text);
    // ASSERT stops here because the optional result is dereferenced below.
    ASSERT_TRUE(locale) << c.text;
    EXPECT_EQ(locale->getName(), c.name);
    EXPECT_EQ(locale->getLanguage(), c.language);
}

// The encoding between "." and "@" is dropped while the modifier stays: "de_DE.ISO-8859-15@euro"
// becomes "de_DE@euro". The language is the part before the underscore, or the whole text if there
// is none.
INSTANTIATE_TEST_SUITE_P(Cases, LocaleName,
                         testing::Values(LocaleCase{"de_DE", "de_DE", "de"}, LocaleCase{"en", "en", "en"},
                                         LocaleCase{"fr_FR.UTF-8", "fr_FR", "fr"}, LocaleCase{"ast", "ast", "ast"},
                                         LocaleCase{"es_419", "es_419", "es"},
                                         LocaleCase{"sr_RS@latin", "sr_RS@latin", "sr"},
                                         LocaleCase{"de_DE.ISO-8859-15@euro", "de_DE@euro", "de"}));

class NotALocaleName : public testing::TestWithParam<std::string> {};

TEST_P(NotALocaleName, GivesNoLocale) {
    EXPECT_FALSE(ZrLocale::createLocale(GetParam()));
}

// The last two texts are built with an explicit length to keep their null character. As plain
// literals they would end at it and turn into the valid names "de" and "de_DE".
INSTANTIATE_TEST_SUITE_P(Cases, NotALocaleName,
                         testing::Values("", "C", "POSIX", "d", "deut", "DE", "de_de", "de-DE", "de_", "_DE", "de_DEU",
                                         "de_DE.", "de_DE@", "de DE", "de_DE@euro.UTF-8",
                                         // Texts that would name another folder.
                                         "..", "../de", "de/DE", "de_DE.UTF-8/..", "de\\DE",
                                         std::string("de\0", 3), std::string("de_DE\0x", 7)));

TEST(GlobalLocale, StartsAsEnUsAndSettingAnswersTheReplacedOne) {
    GlobalLocaleGuard guard;
    // Holds only if no earlier test in this process has left another locale behind.
    EXPECT_EQ(ZrLocale::global(), localeOf("en_US"));
    EXPECT_EQ(ZrLocale::global(localeOf("de_DE")), localeOf("en_US"));
    EXPECT_EQ(ZrLocale::global().getName(), "de_DE");
    EXPECT_EQ(ZrLocale::global().getLanguage(), "de");
}

TEST(GlobalLocale, ReadersSeeAWholeLocaleWhileAnotherThreadSetsIt) {
    GlobalLocaleGuard guard;
    ZrLocale const german = localeOf("de_DE");
    ZrLocale const french = localeOf("fr_FR");
    // Set before the first reader starts; otherwise a reader could still see the starting locale,
    // which is neither of the two it accepts.
    ZrLocale::global(german);
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                ZrLocale const seen = ZrLocale::global();
                EXPECT_TRUE(seen == german || seen == french) << seen.getName();
            }
        });
    }
    for (int i = 0; i < 500; ++i) {
        // Swaps the value while the readers run: even rounds set French, odd ones German.
        ZrLocale::global(i % 2 == 0 ? french : german);
    }
    for (auto& reader : readers) {
        // Joined before the guard and the two locales go out of scope, as the readers refer to
        // those locales, and a std::thread destroyed while joinable ends the program.
        reader.join();
    }
}

TEST(Conversion, Utf8AndUtf16RoundTrip) {
    std::string const utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9D\x84\x9E";
    std::u16string const utf16 = u"Gr\u00fc\u00dfe \u20ac \U0001D11E";
    EXPECT_EQ(fl::i18n::utf8_to_ustring(utf8), utf16);
    EXPECT_EQ(fl::i18n::to_string(utf16), utf8);
    EXPECT_EQ(fl::i18n::ustring_to_utf8(utf16), utf8);
}

TEST(Conversion, InvalidSequencesAreSkipped) {
    // The byte FF never occurs in UTF-8, and C3 at the end lacks its second byte. Both are dropped
    // without an error, and the text around them is kept.
    EXPECT_EQ(fl::i18n::utf8_to_ustring("a\xFF" "b\xC3"), u"ab");
    // A low surrogate with no high one before it, and a high one with nothing after it.
    std::u16string const loneSurrogates{u'a', char16_t(0xDC00), u'b', char16_t(0xD800)};
    EXPECT_EQ(fl::i18n::to_string(loneSurrogates), "ab");
}

}  // namespace
