#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dqx/MessageKeys.hpp>
#include <fl/filesystem.hpp>
#include <fl/i18n.hpp>
#include <host/Error.hpp>
#include <kf0/MessageKeys.hpp>

#include "Locales.hpp"
#include "model/data/SingleValues.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/HostError.hpp"
#include "runtime/Raise.hpp"

namespace {

using resource_core::BaseMsgID;
using Arg = BaseMsgID::Argument;
// Handlers name this exact instantiation, so they match only if the raising code keeps the static
// type of the key rather than throwing over BaseMsgID.
template <class Key>
using Raised = foundation::core::except::Exception<Key, std::exception>;

struct KeyCase {
    char const* name;
    // Held by value as the base, so the concrete key is sliced on entry. The row can pass only if
    // catalog, name and arguments all live in BaseMsgID itself.
    BaseMsgID key;
    char const* catalog;
    // Need not equal the class name: key_InvalidHandle carries the key name InvalidHandle.
    char const* keyName;
    // Arguments are variants, and variants compare equal only when they hold the same alternative.
    // A UTF-16 argument therefore never matches a byte string of the same letters, which is why
    // CannotCastIncompatibleTypes has one row for each.
    std::vector<Arg> arguments;
};

std::vector<KeyCase> keyCases() {
    using namespace kf0::messages;
    // An empty argument must still take its place in the list: NoSuchProperty(none, ...) expects
    // two arguments, the first of them empty.
    std::u16string const none;
    return {
        {"CannotModifyProxy", CannotModifyProxy(), "kf0:messages", "CannotModifyProxy", {}},
        {"UniquenessConstraint", UniquenessConstraint(), "kf0:messages", "UniquenessConstraint", {}},
        {"CannotCreateCrossModelAssociation", CannotCreateCrossModelAssociation(), "kf0:messages",
         "CannotCreateCrossModelAssociation", {}},
        {"CastUtf16", CannotCastIncompatibleTypes(std::u16string(u"metric.data.Result")), "kf0:messages",
         "CannotCastIncompatibleTypes", {Arg(std::u16string(u"metric.data.Result"))}},
        {"CastBytes", CannotCastIncompatibleTypes(std::string("metric.data.ValueType")), "kf0:messages",
         "CannotCastIncompatibleTypes", {Arg(std::string("metric.data.ValueType"))}},
        {"CannotAddIncompatibleTypes", CannotAddIncompatibleTypes(std::u16string(u"a.B"), std::u16string(u"c.D")),
         "kf0:messages", "CannotAddIncompatibleTypes", {Arg(std::u16string(u"a.B")), Arg(std::u16string(u"c.D"))}},
        {"CannotAddNonExistentObject", CannotAddNonExistentObject(), "kf0:messages", "CannotAddNonExistentObject", {}},
        {"CannotAddSecondObject", CannotAddSecondObject(), "kf0:messages", "CannotAddSecondObject", {}},
        {"CannotSetReadOnlyProperty", CannotSetReadOnlyProperty(u"metric.data.FractionValue.Value"), "kf0:messages",
         "CannotSetReadOnlyProperty", {Arg(std::u16string(u"metric.data.FractionValue.Value"))}},
        {"NoSuchProperty", NoSuchProperty(none, u"metric.data.ResultStatus"), "kf0:messages", "NoSuchProperty",
         {Arg(none), Arg(std::u16string(u"metric.data.ResultStatus"))}},
        {"NoSuchType", NoSuchType(u"StdString"), "kf0:messages", "NoSuchType", {Arg(std::u16string(u"StdString"))}},
        {"InvalidValue", InvalidValue(), "kf0:messages", "InvalidValue", {}},
        {"CannotCreateWithoutModel", CannotCreateWithoutModel(), "kf0:messages", "CannotCreateWithoutModel", {}},
        {"NoModel", kf0::query::NoModel(), "kf0:query", "NoModel", {}},
        {"NoDataSourceForQuery", kf0::query::NoDataSourceForQuery(), "kf0:query", "NoDataSourceForQuery", {}},
        {"InvalidConfigFile", dashboard::metricConfiguration::InvalidConfigFile(), "dashboard:metricConfiguration",
         "InvalidConfigFile", {}},
        {"UnknownAlgoInstance", dashboard::metricConfiguration::UnknownAlgoInstance(std::u16string(u"algo"), none),
         "dashboard:metricConfiguration", "UnknownAlgoInstance", {Arg(std::u16string(u"algo")), Arg(none)}},
        {"MetricMetaInfoNotAvailable", dashboard::algomanager::MetricMetaInfoNotAvailable(std::u16string(u"de")),
         "dashboard:algomanager", "MetricMetaInfoNotAvailable", {Arg(std::u16string(u"de"))}},
        {"InvalidServiceCall", dqx::project_except::InvalidServiceCall(std::string("getNothing")),
         "dqx:project_except", "InvalidServiceCall", {Arg(std::string("getNothing"))}},
        {"InvalidHandle", component_Vestra::catalog_class::key_InvalidHandle(), "Vestra:class", "InvalidHandle", {}},
    };
}

TEST(MessageKeys, CatalogKeyAndArgumentsInTheirAlternatives) {
    for (KeyCase const& c : keyCases()) {
        // The checks below are shared by all rows, so the trace is what tells which key failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.getCatalog(), c.catalog);
        EXPECT_EQ(c.key.getKey(), c.keyName);
        EXPECT_EQ(c.key.getArguments(), c.arguments);
    }
}

TEST(MessageKeys, CharacterArraysAreReadUpToTheirFirstZero) {
    kf0::messages::CannotSetReadOnlyProperty key(u"metric.data.FractionValue.Value");
    // The literal is an array of 32 units including its terminator; 31 shows that the terminator
    // is not copied into the argument.
    EXPECT_EQ(std::get<std::u16string>(key.getArguments().at(0)).size(), 31u);
    // Eight units with the first zero at index 2. Reading must stop there, so c, d and the
    // trailing zeros do not reach the argument.
    char16_t const padded[8] = u"ab\0cd";
    kf0::messages::NoSuchType cut(padded);
    EXPECT_EQ(std::get<std::u16string>(cut.getArguments().at(0)), u"ab");
}

TEST(MessageKeys, CopiesAreIndependent) {
    auto original = std::make_unique<kf0::messages::CannotAddIncompatibleTypes>(std::u16string(u"x.Y"),
                                                                              std::u16string(u"z.W"));
    // Copies only the base part, which must be enough to answer all three getters.
    BaseMsgID copy = *original;
    // Destroying the source before reading means the getters below depend on the strings the copy
    // owns.
    original.reset();
    EXPECT_EQ(copy.getCatalog(), "kf0:messages");
    EXPECT_EQ(copy.getKey(), "CannotAddIncompatibleTypes");
    EXPECT_EQ(copy.getArguments(), (std::vector<Arg>{Arg(std::u16string(u"x.Y")), Arg(std::u16string(u"z.W"))}));
}

TEST(Raising, ReportExceptionThrowsTheExceptionOverACopyOfTheKey) {
    auto key = std::make_unique<kf0::messages::CannotAddIncompatibleTypes>(std::u16string(u"a.B"),
                                                                         std::u16string(u"c.D"));
    try {
        // Expected to leave by exception; a plain return would fall through to FAIL.
        kf::zero::reportException(*key);
    } catch (Raised<kf0::messages::CannotAddIncompatibleTypes> const& e) {
        key.reset();  // the exception holds its own copy
        BaseMsgID const& id = e.GetBaseMsgIDObj();
        EXPECT_EQ(id.getCatalog(), "kf0:messages");
        EXPECT_EQ(id.getKey(), "CannotAddIncompatibleTypes");
        EXPECT_EQ(id.getArguments(), (std::vector<Arg>{Arg(std::u16string(u"a.B")), Arg(std::u16string(u"c.D"))}));
        // The id is catalog, colon, key name. Arguments are not part of it.
        EXPECT_EQ(e.GetID(), "kf0:messages:CannotAddIncompatibleTypes");
        return;
    }
    FAIL();
}

TEST(Raising, EveryKeyIsCaughtAsStdExceptionAndAsMessageIdException) {
    // Takes the key by its own type so that reportException is instantiated for it. Each
    // expectation raises the key afresh, so one key is thrown twice.
    auto expectBoth = [](auto const& key) {
        EXPECT_THROW(kf::zero::reportException(key), std::exception);
        EXPECT_THROW(kf::zero::reportException(key), foundation::core::except::IMsgIDException);
    };
    expectBoth(kf0::messages::InvalidValue());
    expectBoth(kf0::query::NoModel());
    // Thrown directly, without reportException, to show that the std::exception base comes from
    // the exception type and not from the raising function.
    EXPECT_THROW(throw Raised<dashboard::metricConfiguration::InvalidConfigFile>(
                     dashboard::metricConfiguration::InvalidConfigFile()),
                 std::exception);
}

TEST(Raising, CopiesCloneAndRethrowKeepTheErrorId) {
    Raised<dqx::project_except::InvalidServiceCall> original(dqx::project_except::InvalidServiceCall("call"));
    auto copy = original;
    // The caller owns what clone returns, hence the unique_ptr.
    std::unique_ptr<Raised<dqx::project_except::InvalidServiceCall>> cloned(original.clone());
    // Copy construction and clone must give the same result, so both go through the same
    // comparisons with the original.
    for (auto const* e : {&copy, cloned.get()}) {
        EXPECT_EQ(e->GetID(), original.GetID());
        EXPECT_EQ(e->GetBaseMsgIDObj().getArguments(), original.GetBaseMsgIDObj().getArguments());
        EXPECT_STREQ(e->what(), original.what());
    }
    try {
        original.rethrow();
    } catch (Raised<dqx::project_except::InvalidServiceCall> const& e) {
        EXPECT_EQ(e.GetID(), "dqx:project_except:InvalidServiceCall");
        // rethrow throws a new object of the same type, not the original itself, so a handler may
        // outlive the object it was called on.
        EXPECT_NE(&e, &original);
        return;
    }
    FAIL();
}

TEST(Raising, WhatIsTheFilledCatalogTextThroughEveryBase) {
    Raised<kf0::messages::NoSuchType> e(kf0::messages::NoSuchType(u"UInteger64"));
    // The exception is viewed through two of its bases. Both views must reach the same what(), or
    // the text would depend on which type a handler names.
    std::exception const& asStd = e;
    foundation::core::except::IMsgIDException const& asPrimary = e;
    EXPECT_STREQ(asStd.what(), asPrimary.what());
    // The argument UInteger64 is filled into the catalog text, and the id follows in parentheses.
    EXPECT_STREQ(asStd.what(), "There is no type named UInteger64. (kf0:messages:NoSuchType)");
    EXPECT_EQ(e.GetBaseMsgIDObj().getKey(), "NoSuchType");
}

TEST(Raising, VxErrMsgIdRaisesTheHostErrorInsideAHostCall) {
    // Must stay alive across the call: it makes vxErrMsgId surface as host::Error. The next test
    // makes the same call without it and gets the key's own exception.
    host::CallScope scope;
    try {
        vxErrMsgId(component_Vestra::catalog_class::key_InvalidHandle());
    } catch (host::Error const& e) {
        EXPECT_EQ(e.identifier(), "Vestra:class:InvalidHandle");
        return;
    }
    FAIL();
}

TEST(Raising, VxErrMsgIdThrowsItselfWhenTheHostReturns) {
    try {
        vxErrMsgId(component_Vestra::catalog_class::key_InvalidHandle());
    } catch (Raised<component_Vestra::catalog_class::key_InvalidHandle> const& e) {
        EXPECT_EQ(e.GetID(), "Vestra:class:InvalidHandle");
        EXPECT_EQ(e.GetBaseMsgIDObj().getCatalog(), "Vestra:class");
        return;
    }
    FAIL();
}

// --- every key of the key tables has its texts --------------------------------

namespace fi = fl::i18n;
using resource_core::CatalogKeyEntry;

// The keys of every table: the framework's, the service framework's and the
// library's.
std::vector<CatalogKeyEntry> everyKey() {
    std::vector<CatalogKeyEntry> keys;
    for (auto const& table : {std::vector<CatalogKeyEntry>(std::begin(kf::zero::keys::all), std::end(kf::zero::keys::all)),
                              std::vector<CatalogKeyEntry>(std::begin(dqx::keys::all), std::end(dqx::keys::all)),
                              std::vector<CatalogKeyEntry>(std::begin(dashboard::keys::all), std::end(dashboard::keys::all))}) {
        keys.insert(keys.end(), table.begin(), table.end());
    }
    return keys;
}

std::string nameOf(CatalogKeyEntry const& key) {
    return std::string(key.catalog) + ":" + key.key;
}

// The key's text in the locale's catalog; none when the catalog or the key is
// missing.
std::optional<std::u16string> textOf(CatalogKeyEntry const& key, std::string_view locale) {
    try {
        return fi::MessageCatalog::GetMessageCatalog(fi::CatalogID(key.catalog), testsupport::localeOf(locale))
            ->getMsgKey(key.key);
    } catch (std::out_of_range const&) {
        return std::nullopt;
    }
}

// The key's message with an argument "<argument n>" in each slot.
struct Filled : BaseMsgID {
    explicit Filled(CatalogKeyEntry const& key) : BaseMsgID(key.catalog, key.key, key.arguments) {
        for (std::uint32_t n = 1; n <= key.arguments; ++n) {
            setArgument(n - 1, u"<argument " + fi::utf8_to_ustring(std::to_string(n)) + u">");
        }
    }
};

TEST(KeyTables, NameEachKeyOnce) {
    std::set<std::string> names;
    for (CatalogKeyEntry const& key : everyKey()) {
        EXPECT_TRUE(names.insert(nameOf(key)).second) << nameOf(key);
    }
    EXPECT_TRUE(names.count("kf0:messages:DuplicateElementId"));
    EXPECT_TRUE(names.count("dqx:project_except:NoSuchServiceConnector"));
}

TEST(KeyTables, EveryKeyHasATextInEnglishAndGermanWithAPlaceholderPerArgument) {
    for (CatalogKeyEntry const& key : everyKey()) {
        SCOPED_TRACE(nameOf(key));
        std::optional<std::u16string> const english = textOf(key, "en");
        std::optional<std::u16string> const german = textOf(key, "de");
        ASSERT_TRUE(english && german) << "no text in " << (english ? "de" : "en");
        EXPECT_NE(*english, *german);
        for (std::u16string const& text : {*english, *german}) {
            EXPECT_FALSE(text.empty());
            for (std::uint32_t n = 1; n <= key.arguments + 1; ++n) {
                std::u16string const placeholder = u"{" + fi::utf8_to_ustring(std::to_string(n)) + u"}";
                EXPECT_EQ(text.find(placeholder) != std::u16string::npos, n <= key.arguments) << fi::to_string(text);
            }
        }
    }
}

// Sets the process's current locale and restores the one it replaced.
struct GlobalLocale {
    explicit GlobalLocale(std::string_view name) : saved(fi::ZrLocale::global(testsupport::localeOf(name))) {}
    ~GlobalLocale() { fi::ZrLocale::global(saved); }
    fi::ZrLocale const saved;
};

TEST(KeyTables, EveryKeyReadsAsItsTextWithItsArgumentsInEachLocale) {
    for (char const* locale : {"en_US", "de_DE"}) {
        GlobalLocale const current(locale);
        for (CatalogKeyEntry const& key : everyKey()) {
            SCOPED_TRACE(nameOf(key) + " " + locale);
            Filled const message(key);
            std::u16string const text = fi::formatMessage(message);
            std::u16string const name = u" (" + fi::utf8_to_ustring(nameOf(key)) + u")";
            ASSERT_TRUE(text.ends_with(name)) << fi::to_string(text);
            EXPECT_EQ(text.substr(0, text.size() - name.size()), fi::fillArguments(textOf(key, locale).value(), message));
            EXPECT_EQ(text.find(u'{'), std::u16string::npos) << fi::to_string(text);
            for (auto const& argument : message.getArguments()) {
                EXPECT_NE(text.find(std::get<std::u16string>(argument)), std::u16string::npos) << fi::to_string(text);
            }
        }
    }
}

TEST(KeyTables, ShippedCatalogsHoldNoOtherKeys) {
    std::set<std::string> expected;
    for (CatalogKeyEntry const& key : everyKey()) {
        expected.insert(nameOf(key));
    }
    auto const resources = std::filesystem::path(fl::filesystem::get_install_path().string()) / "resources";
    for (char const* locale : {"en", "de"}) {
        std::set<std::string> shipped;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(resources)) {
            auto const& file = entry.path();
            if (entry.is_regular_file() && file.parent_path().filename() == locale) {
                std::string const catalog =
                    file.parent_path().parent_path().filename().string() + ":" + file.stem().string();
                std::ifstream in(file);
                nlohmann::json const texts = nlohmann::json::parse(in);
                for (auto const& [key, text] : texts.items()) {
                    shipped.insert(catalog + ":" + key);
                }
            }
        }
        EXPECT_EQ(shipped, expected) << locale;
    }
}

TEST(KeyTables, WhatOfAKeyRaisedByTheFrameworkIsItsText) {
    kf::zero::Model const model = kf::zero::Model::create();
    boost::uuids::uuid const uuid = metric::data::DoubleValue::create(model, {}).getImpl()->getUuid();
    try {
        metric::data::DoubleValue::create(model, uuid);
    } catch (foundation::core::except::IMsgIDException const& e) {
        EXPECT_STREQ(e.what(), "The model already holds an element with this UUID. (kf0:messages:DuplicateElementId)");
        return;
    }
    FAIL();
}

}  // namespace
