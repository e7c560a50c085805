/*
 * Tests how a message id becomes readable text: the id is split into catalog and key, the catalog
 * file is found by locale, and the arguments are put into the text. textOf() names its locale
 * explicitly, while formatMessage() depends on the current locale of the process. That locale and
 * the list of catalog directories are shared by the whole process, so GlobalLocale and the
 * CatalogDirectories fixture undo their changes when a test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fl/i18n.hpp>
#include <resource_core/BaseMsgID.hpp>

#include "Locales.hpp"
#include "TempFolder.hpp"

namespace fi = fl::i18n;

namespace {

using testsupport::localeOf;

// A missing catalog or key raises std::out_of_range, and a file that cannot be read as a catalog
// raises std::runtime_error. The text is returned by value, so it outlives the catalog pointer.
std::u16string textOf(std::string_view catalog, std::string_view key, std::string_view locale) {
    return fi::MessageCatalog::GetMessageCatalog(fi::CatalogID(catalog), localeOf(locale))->getMsgKey(key);
}

// A message id with the given arguments, in their order (an integer slot
// holds 0, as a key's slots start).
struct MessageId : resource_core::BaseMsgID {
    // The base must learn the number of arguments first, so that the slots exist before they are
    // set. Slots count from 0 and placeholders from 1: slot 0 fills {1}.
    MessageId(std::string_view catalog, std::string_view key, std::vector<Argument> const& arguments)
        : BaseMsgID(catalog, key, static_cast<std::uint32_t>(arguments.size())) {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (auto const* bytes = std::get_if<std::string>(&arguments[i])) {
                setArgument(i, *bytes);
            } else if (auto const* text = std::get_if<std::u16string>(&arguments[i])) {
                setArgument(i, *text);
            }
        }
    }
};

// Sets the process's current locale and restores the one it replaced.
struct GlobalLocale {
    // Setting the new locale returns the one it replaced, so saving and switching are a single
    // step.
    explicit GlobalLocale(std::string_view name) : saved(fi::ZrLocale::global(localeOf(name))) {}
    ~GlobalLocale() { fi::ZrLocale::global(saved); }
    fi::ZrLocale const saved;
};

// --- placeholders ----------------------------------------------------------

struct FillCase {
    char const* name;
    std::u16string text;
    std::u16string filled;
};

// Three arguments are given, so {4} and {0} name none and stay as they are. Leading zeros are
// accepted up to four digits: {0001} means {1}, while {00001} is left alone. In "{{1}} {1" only
// the complete inner placeholder is replaced.
TEST(FillArguments, PutsTheNthArgumentInPlaceOfEachPlaceholderN) {
    MessageId const id("test:fill", "Key", {std::u16string(u"\u00e4rger"), std::string("bytes"), 0L});
    FillCase const cases[] = {
        {"in order", u"{1}, {2}, {3}", u"\u00e4rger, bytes, 0"},
        {"out of order and twice", u"{3}{1}{3}", u"0\u00e4rger0"},
        {"no placeholder", u"plain", u"plain"},
        {"past the last argument", u"{4} {0} {1}", u"{4} {0} \u00e4rger"},
        {"not a number", u"{} {x} {1x} {-1}", u"{} {x} {1x} {-1}"},
        {"too long a number", u"{00001} {0001}", u"{00001} \u00e4rger"},
        {"braces around", u"{{1}} {1", u"{\u00e4rger} {1"},
        {"unclosed before one", u"{ {2}", u"{ bytes"},
        {"empty", u"", u""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(fi::fillArguments(c.text, id), c.filled) << c.name;
    }
    // Without arguments even {1} stays in the text instead of becoming empty.
    EXPECT_EQ(fi::fillArguments(u"{1}", MessageId("test:fill", "Key", {})), u"{1}");
}

// --- ids -----------------------------------------------------------------

TEST(MessageID, SplitsCatalogAndKeyAtTheLastColon) {
    // The catalog id contains a colon itself, so splitting at the first one would leave
    // "algomanager:MetricMetaInfoNotAvailable" as the key.
    fi::MessageID const id("dashboard:algomanager:MetricMetaInfoNotAvailable");
    EXPECT_EQ(id.getCatalogID(), "dashboard:algomanager");
    EXPECT_EQ(id.getKey(), "MetricMetaInfoNotAvailable");
    fi::CatalogID const catalog(id.getCatalogID());
    EXPECT_EQ(catalog.getComponent(), "dashboard");
    EXPECT_EQ(catalog.getName(), "algomanager");
    EXPECT_EQ(catalog.toString(), "dashboard:algomanager");
}

// Texts that are no catalog id; none can name a folder outside a catalog
// directory, as catalog ids and message ids form the catalog file's path.
std::vector<std::string> const notCatalogIds{
    "", "dashboard", "dashboard:", ":algomanager", "a:b:c", "a b:c", "..:x", "x:..", "a/b:c", "a:b/../c",
    "a:b.json", "a\\b:c", std::string("a\0b:c", 5), std::string("a:b\0", 4), "a:\xC3\xBC"};

TEST(CatalogID, RefusesTextsOfAnotherForm) {
    for (auto const& text : notCatalogIds) {
        EXPECT_THROW(fi::CatalogID{text}, std::invalid_argument) << text;
    }
}

TEST(MessageID, RefusesTextsThatAreNoMessageIds) {
    // The explicit length of 6 keeps the trailing NUL; without it the string would end there and
    // be the well-formed a:b:c. The text a:b:c:d fails because its catalog part would be a:b:c.
    for (std::string const& text : {std::string("Plain text"), std::string("Ratio: 5"), std::string("a:b"),
                                    std::string("a:b:"), std::string("a:b:c:d"), std::string("a:b:key with space"),
                                    std::string("a:b:../c"), std::string("a:b:c\0", 6)}) {
        EXPECT_THROW(fi::MessageID{text}, std::invalid_argument) << text;
    }
    // With a valid key appended, only the catalog part can be the reason for the refusal.
    for (auto const& catalog : notCatalogIds) {
        EXPECT_THROW(fi::MessageID{catalog + ":Key"}, std::invalid_argument) << catalog;
    }
}

// --- the shipped catalogs (every key's text: tests/runtime) ------------------

TEST(ShippedCatalogs, AMessageWithoutCatalogTextNamesItsIdAndArguments) {
    // Formatting does not throw when the text cannot be found, be it for a missing catalog, a
    // missing key or a malformed catalog id. The id itself is the result, with the arguments in
    // parentheses if there are any.
    EXPECT_EQ(fi::formatMessage(MessageId("test:absent", "Key", {std::string("a"), std::u16string(u"b")})),
              u"test:absent:Key (a, b)");
    EXPECT_EQ(fi::formatMessage(MessageId("dashboard:algomanager", "NoSuchKey", {})), u"dashboard:algomanager:NoSuchKey");
    EXPECT_EQ(fi::formatMessage(MessageId("not a catalog", "Key", {})), u"not a catalog:Key");
}

TEST(ShippedCatalogs, LocaleFallsBackToItsLanguage) {
    fi::MessageID const id("dashboard:algomanager:MetricMetaInfoNotAvailable");
    auto const catalog = fi::MessageCatalog::GetMessageCatalog(fi::CatalogID(id.getCatalogID()), localeOf("de_DE"));
    // The name is that of the locale the catalog was found under, not of the de_DE asked for.
    EXPECT_EQ(catalog->getLocaleName(), "de");
    EXPECT_EQ(catalog->getCatalogID(), fi::CatalogID("dashboard:algomanager"));
    EXPECT_EQ(catalog->getMsgKey(id.getKey()), u"F\u00fcr die Sprache {1} sind keine Metainformationen verf\u00fcgbar.");
    EXPECT_EQ(textOf("Vestra:class", "InvalidHandle", "en_GB.UTF-8"), u"Invalid or deleted object.");
}

// Locale, catalog and key fail with the same exception type, so a caller cannot tell by type which
// one was missing.
TEST(ShippedCatalogs, MissingLocaleCatalogOrKeyRaises) {
    EXPECT_THROW(textOf("dashboard:algomanager", "MetricMetaInfoNotAvailable", "fr_FR"), std::out_of_range);
    EXPECT_THROW(textOf("dashboard:nothing", "MetricMetaInfoNotAvailable", "en"), std::out_of_range);
    EXPECT_THROW(textOf("dashboard:algomanager", "NoSuchKey", "en"), std::out_of_range);
    EXPECT_THROW(textOf("dashboard:algomanager", "", "en"), std::out_of_range);
}

TEST(ShippedCatalogs, ConcurrentReadersShareOneCatalog) {
    constexpr int threads = 8;
    // Sized before the threads start, so each thread writes only its own slot and needs no lock.
    std::vector<std::shared_ptr<fi::MessageCatalog const>> seen(threads);
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([&seen, t] {
            for (int i = 0; i < 50; ++i) {
                seen[t] = fi::MessageCatalog::GetMessageCatalog(fi::CatalogID("kf0:messages"), localeOf("en_US"));
                EXPECT_FALSE(seen[t]->getMsgKey("InvalidValue").empty());
            }
        });
    }
    // The slots may be read only after all threads have been joined.
    for (auto& reader : readers) {
        reader.join();
    }
    for (auto const& catalog : seen) {
        // Compares pointers, not texts: every thread must have been given the same catalog object.
        EXPECT_EQ(catalog, seen.front());
    }
}

// --- catalog directories of the test ---------------------------------------

// Two catalog directories of the test's own, added for the test and removed
// with their files after it.
class CatalogDirectories : public testing::Test {
protected:
    // The order matters, since the directory added first is searched first.
    void SetUp() override {
        fi::MessageCatalog::addCatalogDirectory(first.flPath());
        fi::MessageCatalog::addCatalogDirectory(second.flPath());
    }
    // Two of the tests remove a directory themselves, so removing one that is no longer listed
    // must do no harm.
    void TearDown() override {
        fi::MessageCatalog::removeCatalogDirectory(first.flPath());
        fi::MessageCatalog::removeCatalogDirectory(second.flPath());
    }

    testsupport::TempFolder const first{"catalogs"};
    testsupport::TempFolder const second{"catalogs"};
};

TEST_F(CatalogDirectories, CatalogOfTheTestIsFoundWithItsUnicodeTexts) {
    // The first text uses JSON escapes, which the raw literal passes on untouched; the second
    // holds UTF-8 bytes. The closing "e" needs a literal of its own, as \x9Fe would be read as one
    // hex escape.
    first.writeCatalog("test:sample", "en", R"({"Greeting": "Gr\u00fc\u00dfe", "Raw": "Gr)" "\xC3\xBC\xC3\x9F" R"(e"})");
    EXPECT_EQ(textOf("test:sample", "Greeting", "en_US"), u"Gr\u00fc\u00dfe");
    EXPECT_EQ(textOf("test:sample", "Raw", "en"), u"Gr\u00fc\u00dfe");
}

TEST_F(CatalogDirectories, EarlierDirectoryComesFirstAndAllComeBeforeTheInstallation) {
    first.writeCatalog("test:order", "en", R"({"Key": "first"})");
    second.writeCatalog("test:order", "en", R"({"Key": "second", "Only": "second"})");
    second.writeCatalog("dashboard:algomanager", "en", R"({"MetricMetaInfoNotAvailable": "overridden"})");
    EXPECT_EQ(textOf("test:order", "Key", "en"), u"first");
    // A catalog is one file: keys are not merged across directories.
    EXPECT_THROW(textOf("test:order", "Only", "en"), std::out_of_range);
    EXPECT_EQ(textOf("dashboard:algomanager", "MetricMetaInfoNotAvailable", "en"), u"overridden");
    fi::MessageCatalog::removeCatalogDirectory(second.flPath());
    // The overriding catalog has already been read once, so this also shows that it is not served
    // any longer once its directory is gone.
    EXPECT_NE(textOf("dashboard:algomanager", "MetricMetaInfoNotAvailable", "en"), u"overridden");
}

// The locale name outranks the order of directories: de_CH in the second directory wins over de in
// the first. The language folder is used only when no directory has the full name, as for de_DE.
TEST_F(CatalogDirectories, FolderOfTheLocaleNameComesBeforeThatOfItsLanguageInAnyDirectory) {
    first.writeCatalog("test:region", "de", R"({"Key": "de"})");
    second.writeCatalog("test:region", "de_CH", R"({"Key": "de_CH"})");
    EXPECT_EQ(textOf("test:region", "Key", "de_CH"), u"de_CH");
    EXPECT_EQ(textOf("test:region", "Key", "de_DE"), u"de");
    EXPECT_EQ(textOf("test:region", "Key", "de"), u"de");
    EXPECT_THROW(textOf("test:region", "Key", "fr_CH"), std::out_of_range);
}

TEST_F(CatalogDirectories, FileThatIsNoCatalogRaises) {
    // The files are found but unusable, which must not look like a missing catalog:
    // std::out_of_range is no std::runtime_error, so it would fail this check. The text in the
    // last file is 1,048,577 bytes long, one more than 1 << 20.
    std::vector<std::pair<std::string, std::string>> const files{
        {"test:broken", "{\"Key\": "},
        {"test:array", R"(["Key", "text"])"},
        {"test:number", R"({"Key": 3})"},
        {"test:nested", R"({"Key": {"text": "x"}})"},
        {"test:badutf", "{\"Key\": \"a\xFF\"}"},
        {"test:huge", "{\"Key\": \"" + std::string((1 << 20) + 1, 'x') + "\"}"},
    };
    for (auto const& [catalog, content] : files) {
        first.writeCatalog(catalog, "en", content);
        EXPECT_THROW(textOf(catalog, "Key", "en"), std::runtime_error) << catalog;
    }
    // A directory where the file should be is no catalog file.
    std::filesystem::create_directories(first / "test" / "en" / "folder.json");
    EXPECT_THROW(textOf("test:folder", "Key", "en"), std::out_of_range);
}

// The German text swaps the placeholders, so arguments must go by number and not by position. A
// text that was found is followed by the id in parentheses.
TEST_F(CatalogDirectories, AMessageReadsInTheCurrentLocale) {
    first.writeCatalog("test:greeting", "en", R"({"Hello": "Hello {1}, meet {2}."})");
    first.writeCatalog("test:greeting", "de", R"({"Hello": "{2} gr\u00fc\u00dft {1}."})");
    MessageId const id("test:greeting", "Hello", {std::u16string(u"Ann"), std::string("Bo")});
    EXPECT_EQ(fi::formatMessage(id), u"Hello Ann, meet Bo. (test:greeting:Hello)");
    // Needs a name: an unnamed temporary would restore the old locale before the next statement.
    GlobalLocale const german("de_AT");
    EXPECT_EQ(fi::formatMessage(id), u"Bo gr\u00fc\u00dft Ann. (test:greeting:Hello)");
}

TEST_F(CatalogDirectories, EmptyDirectoryIsRefusedAndAddingTwiceAddsOnce) {
    EXPECT_THROW(fi::MessageCatalog::addCatalogDirectory(fl::filesystem::path()), std::invalid_argument);
    first.writeCatalog("test:once", "en", R"({"Key": "first"})");
    // SetUp has already added this directory, so this is the second time. Were it listed twice,
    // the single removal below would leave one entry and the key would still be found.
    fi::MessageCatalog::addCatalogDirectory(first.flPath());
    fi::MessageCatalog::removeCatalogDirectory(first.flPath());
    EXPECT_THROW(textOf("test:once", "Key", "en"), std::out_of_range);
}

}  // namespace
