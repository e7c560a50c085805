// The algorithm descriptor classes: the locale fallback of the meta
// information, adding locales and dependencies, and re-keying inside the
// real owners.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/none.hpp>
#include <gtest/gtest.h>

#include <fl/i18n.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>

#include "AlgorithmFixture.hpp"
#include "Consistency.hpp"
#include "Locales.hpp"
#include "Messages.hpp"
#include "TempFolder.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"
#include "model/data/Localization.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace metric::data;
using dqx::gdb::QueryConfiguration;
using algorithmtest::countOf;
using algorithmtest::keysOf;
using algorithmtest::package;
using algorithmtest::parameter;
using algorithmtest::withLocales;
using kf::zero::CollisionResolution;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using testsupport::consistent;
using testsupport::dump;
using testsupport::localeOf;
using testsupport::raises;

// --- the locale fallback ----------------------------------------------------------

struct Fallback {
    // Becomes the test's name through the lambda at the end of the table, so it may hold only
    // letters and digits and must differ from row to row.
    char const* label;
    // The locales handed to `withLocales`. Each row lists them in ascending order, so the first
    // entry by key and the first one added are the same.
    std::vector<std::string> keys;
    std::string locale;
    char const* expected;  // the key found; null for a null handle
};

class LocaleFallback : public testing::TestWithParam<Fallback> {};

// Looks the locale up by name and then, where that is possible, again as the process's current
// locale. Both ways must find the same entry.
TEST_P(LocaleFallback, FindsTheEntryOfTheTable) {
    Fallback const& c = GetParam();
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(model, c.keys);
    AlgorithmMetaInfo const found = algorithm->getMetaInfoForLocale(c.locale);
    // This tests the pointer and not the text: an `expected` of "" means that the entry with the
    // empty key is found, while null means that no entry is.
    if (c.expected) {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->getLocale(), c.expected);
        // Equal locales would not be enough, because another element could carry the same one. The
        // handle must be the one that the map holds under that key.
        EXPECT_EQ(found, algorithm->getMetaInformation()[c.expected]);
    } else {
        EXPECT_FALSE(found.getImpl());
    }
    // The second lookup needs a locale that `createLocale` can make from the name, and a row that
    // finds something. Other rows end here.
    if (auto const locale = fl::i18n::ZrLocale::createLocale(c.locale); locale && c.expected) {
        // Setting the global locale returns the one before it, which is put back below. The check
        // between the two is an EXPECT, which does not leave the test when it fails, so the
        // restore is still reached and later tests keep their locale.
        fl::i18n::ZrLocale const previous = fl::i18n::ZrLocale::global(*locale);
        EXPECT_EQ(algorithm->getMetaInfoForCurrentLocale(), found);
        fl::i18n::ZrLocale::global(previous);
    }
}

// The rows fix the order of the search: the name without its encoding, then the first key of the
// language, then the first English key, then the first entry. For "de_CH" over "ca", "de_DE",
// "de_ZZ" there is no exact key, so the first German one, "de_DE", is found. For "fr_FR" over
// "de_DE", "en_GB", "en_US" neither name nor language fits, and "en_GB" is found. An empty text
// finds only the empty key, and "C" finds nothing even though "en" is there.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleFallback,
    testing::Values(Fallback{"ExactName", {"de_DE", "en_GB", "fr_FR"}, "fr_FR", "fr_FR"},
                    Fallback{"FirstEnglishForAnUnknownLanguage", {"de_DE", "en_GB", "en_US"}, "fr_FR", "en_GB"},
                    Fallback{"FirstEntryWhenEnglishIsMissing", {"de", "fr"}, "en_US", "de"},
                    Fallback{"FirstKeyOfTheLanguage", {"de_AT", "de_DE"}, "de", "de_AT"},
                    Fallback{"LanguageBeforeEnglish", {"de_AT", "en", "fr"}, "de_CH", "de_AT"},
                    Fallback{"LanguageAfterTheName", {"ca", "de_DE", "de_ZZ"}, "de_CH", "de_DE"},
                    Fallback{"KeyEqualToTheLanguage", {"de", "de_DE", "en"}, "de_CH.UTF-8", "de"},
                    Fallback{"EncodingIsNoPartOfTheName", {"de_CH", "de_DE"}, "de_DE.UTF-8", "de_DE"},
                    Fallback{"FirstEntryWithoutEnglish", {"", "fr", "it"}, "de_DE", ""},
                    Fallback{"EmptyTextFindsTheEmptyKey", {"", "de"}, "", ""},
                    Fallback{"EmptyTextWithoutTheEmptyKey", {"de", "en"}, "", nullptr},
                    Fallback{"NoLocaleOfThatName", {"de", "en"}, "C", nullptr},
                    Fallback{"EmptyMapAndEmptyText", {}, "", nullptr}),
    [](testing::TestParamInfo<Fallback> const& info) { return std::string(info.param.label); });

// With no entries at all, a readable locale raises instead of giving a null handle. The message
// carries the language alone: "de" for "de_DE" and "fr" for "fr_FR". The empty text on an empty
// map is different and gives the null handle, as the last row of the table shows.
TEST(EmptyMetaInformation, HasNothingForALocale) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = AlgorithmDynamicProperties::createEmptyInstance(model);
    fl::i18n::ZrLocale const previous = fl::i18n::ZrLocale::global(localeOf("de_DE"));
    EXPECT_TRUE(raises([&] { algorithm->getMetaInfoForCurrentLocale(); }, "dashboard:algomanager",
                       "MetricMetaInfoNotAvailable", {std::u16string(u"de")}));
    fl::i18n::ZrLocale::global(previous);
    EXPECT_TRUE(raises([&] { algorithm->getMetaInfoForLocale("fr_FR"); }, "dashboard:algomanager",
                       "MetricMetaInfoNotAvailable", {std::u16string(u"fr")}));
}

// The chain of the README's program on a locale name that does not read: a
// named member of the empty handle found raises, naming class and member.
TEST(EmptyMetaInformation, ANamedMemberOfWhatAnUnreadableLocaleFindsRaises) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(model, {"de", "en"});
    // The lookup itself does not raise here, it returns an empty handle. The exception comes from
    // `getName` on that handle, which is why the message names AlgorithmMetaInfo and not the
    // algorithm's class.
    EXPECT_TRUE(raises([&] { algorithm.getMetaInfoForLocale("C").getName(); }, "kf0:messages",
                       "CannotCallOnEmptyHandle",
                       {std::u16string(u"metric.data.AlgorithmMetaInfo"), std::u16string(u"getName")}));
    // Here the algorithm handle is the empty one, so the first call of the chain raises already
    // and the message names that call.
    EXPECT_TRUE(raises([&] { AlgorithmDynamicProperties().getMetaInfoForLocale("en"); }, "kf0:messages",
                       "CannotCallOnEmptyHandle",
                       {std::u16string(u"metric.data.AlgorithmDynamicProperties"),
                        std::u16string(u"getMetaInfoForLocale")}));
    EXPECT_TRUE(consistent(model));
}

// --- adding locales and dependencies ------------------------------------------------

TEST(AddLocale, TheEmptyLocaleReplacesEverythingAndANamedOneReplacesIt) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(model, {"de_DE", "fr"});
    // Keeps a handle to an entry that the next call removes, so that its fate can be checked
    // afterwards.
    AlgorithmMetaInfo const german = algorithm->getMetaInformation()["de_DE"];

    // Both "de_DE" and "fr" go, and one entry with the empty key takes their place.
    algorithm->addLocale("");
    EXPECT_EQ(keysOf(algorithm), (std::vector<std::string>{""}));
    AlgorithmMetaInfo const unnamed = algorithm->getMetaInformation()[""];
    ASSERT_TRUE(unnamed->getValueName());
    EXPECT_EQ(unnamed->getValueName()->getType(), ValueType::Double);
    EXPECT_TRUE(german);
    // A replaced entry leaves its container but is not destroyed: the handle still holds and the
    // container is null.
    EXPECT_FALSE(german.getImpl()->basicContainer());

    // The entry with the empty key gives way to the first named locale. The later "en" finds only
    // a named entry and is added beside it.
    algorithm->addLocale("de");
    EXPECT_EQ(keysOf(algorithm), (std::vector<std::string>{"de"}));
    EXPECT_FALSE(unnamed.getImpl()->basicContainer());
    algorithm->addLocale("en");
    EXPECT_EQ(keysOf(algorithm), (std::vector<std::string>{"de", "en"}));
    EXPECT_TRUE(consistent(model));
}

// The call makes its entry before the map refuses the key. The map stays as it was, but the model
// has one AlgorithmMetaInfo more than before.
TEST(AddLocale, APresentLocaleIsRefusedAndItsNewEntryLeftUncontained) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(model, {"de", "en"});
    AlgorithmMetaInfo const german = algorithm->getMetaInformation()["de"];
    std::size_t const before = countOf<AlgorithmMetaInfo>(model);
    EXPECT_TRUE(raises([&] { algorithm->addLocale("de"); }, "kf0:messages", "UniquenessConstraint"));
    EXPECT_EQ(keysOf(algorithm), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(algorithm->getMetaInformation()["de"], german);
    EXPECT_EQ(countOf<AlgorithmMetaInfo>(model), before + 1);
    // Searches the whole model, since the stray entry cannot be reached through the algorithm. It
    // is the one with the locale "de" that is not `german`.
    for (ModelElement const& element : model.getImpl()->getElements()) {
        if (AlgorithmMetaInfo const info = dashboard::model::cast<AlgorithmMetaInfo>(element); info && info != german &&
                                                                                              info->getLocale() == "de") {
            EXPECT_FALSE(info.getImpl()->basicContainer());
        }
    }
    EXPECT_TRUE(consistent(model));
}

// Dependencies form a sequence without a uniqueness rule, so "loc" added twice is kept twice, and
// each new dependency is contained in the algorithm.
TEST(AddAlgorithmDependency, AppendsEveryCallInOrder) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = AlgorithmDynamicProperties::createEmptyInstance(model);
    for (char16_t const* id : {u"loc", u"loc", u"nesting"}) {
        algorithm->addAlgorithmDependency(id);
    }
    std::vector<std::u16string> ids;
    for (AlgorithmDependency const& dependency : algorithm->getAlgorithmDependencies()) {
        ids.push_back(dependency->getID());
        EXPECT_EQ(dependency.getImpl()->basicContainer(), algorithm.getImpl());
    }
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"loc", u"loc", u"nesting"}));
    EXPECT_TRUE(consistent(model));
}

TEST(AddAlgorithmDependency, AProxyOrADeadAlgorithmRefusesBothOperationsAndMakesNothing) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const proxy = AlgorithmDynamicProperties::createEmptyInstance(model);
    proxy.getImpl()->makeProxy(kf::zero::ProxyId(u"metric.data.AlgorithmDynamicProperties", u"elsewhere"));
    AlgorithmDynamicProperties const dead = withLocales(model, {"de"});
    dead.getImpl()->destroy();
    // Taken after the proxy and the destruction are in place, so the comparison at the end covers
    // only what the refused calls did. An element left behind, as a refused duplicate locale
    // leaves one, would show here.
    std::string const before = dump(model);
    // The two states are refused for different reasons: the proxy with CannotModifyProxy, the
    // destroyed algorithm with InvalidValue. Both operations must give the same key.
    for (auto const& [algorithm, key] : {std::pair{proxy, "CannotModifyProxy"}, std::pair{dead, "InvalidValue"}}) {
        EXPECT_TRUE(raises([&] { algorithm->addAlgorithmDependency(u"loc"); }, "kf0:messages", key));
        EXPECT_TRUE(raises([&] { algorithm->addLocale("fr"); }, "kf0:messages", key));
    }
    EXPECT_EQ(dump(model), before);
}

// --- re-keying inside the owners --------------------------------------------------------

// Two children of one owner's map under `first` and `second`: renaming the
// first to the second's key is refused with nothing changed; to a free key it
// moves the first there.
template <class K>
void expectRekeying(Model const& model, ModelElement const& owner, kf::zero::meta::Property const& map,
                    ModelElement const& child, K const& taken, K const& fresh) {
    // The map's own description names the property of the child that serves as its key, so one
    // helper covers maps with different keys and owners.
    kf::zero::meta::Property const& key = map->getQualifiedBy();
    auto value = [&](K const& k) { return kf::zero::typed::singleValue(key->getType(), k); };
    // Reads the map from the owner anew at each call, through the reflective interface, so the
    // checks see its state after the rename.
    auto entries = [&] {
        Value const held = owner.getImpl()->getPropertyValue(map, ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS);
        auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(held));
        return dynamic_cast<kf::zero::GenericMapInterface*>(collection->getGenericInterface());
    };
    // The old key has to be read before the rename, because it is needed afterwards to show that
    // nothing is found under it any more.
    Value const old = child.getImpl()->getPropertyValue(key, ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS);
    std::string const before = dump(model);
    EXPECT_TRUE(raises(
        [&] { child.getImpl()->setPropertyValue(key, value(taken), ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS); },
        "kf0:messages", "UniquenessConstraint"));
    EXPECT_EQ(dump(model), before);
    child.getImpl()->setPropertyValue(key, value(fresh), ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS);
    // After "de" has become "de_AT", the child is found under "de_AT", nothing is found under
    // "de", and the size is still 2. The last check relies on the caller filling the map with
    // exactly two children.
    EXPECT_EQ(entries()->genericGet(value(fresh)), child);
    EXPECT_FALSE(entries()->genericGet(old).getImpl());
    EXPECT_EQ(entries()->genericSize(), 2u);
    EXPECT_TRUE(consistent(model));
}

TEST(Rekeying, TheLocaleOfMetaInformation) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const algorithm = withLocales(model, {"de", "en"});
    // The key type is given explicitly because it could not be deduced: the literals "en" and
    // "de_AT" are arrays of different lengths.
    expectRekeying<std::string>(model, algorithm, package().metric_data_AlgorithmDynamicProperties_MetaInformation,
                                algorithm->getMetaInformation()["de"], "en", "de_AT");
    // Uniqueness is a rule of the map and not of the model: an entry without an owner may take
    // "en" although the algorithm holds an "en" too.
    AlgorithmMetaInfo const free = AlgorithmMetaInfo::createEmptyInstance(model);
    free->setLocale("en");
    EXPECT_EQ(free->getLocale(), "en");
}

TEST(Rekeying, TheIDOfParameterNames) {
    Model const model = Model::create();
    AlgorithmMetaInfo const info = AlgorithmMetaInfo::createEmptyInstance(model);
    for (char16_t const* id : {u"width", u"depth"}) {
        info->getParameterNamesMutable().insert(ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::ID>(id).create(),
                                                CollisionResolution::Fail);
    }
    expectRekeying<std::u16string>(model, info, package().metric_data_AlgorithmMetaInfo_ParameterNames,
                                   info->getParameterNames()[u"width"], u"depth", u"breadth");
}

// Both owners hold ParameterValue elements keyed by ID, and "limit" is in both maps from the
// start. A rename must be checked against the map of the child's own container only.
TEST(Rekeying, TheIDOfParameterValuesInEitherOwnerCountsOnlyItsOwnMap) {
    Model const model = Model::create();
    AlgorithmDynamicProperties const dynamic = AlgorithmDynamicProperties::createEmptyInstance(model);
    AlgorithmStaticProperties const statics = AlgorithmStaticProperties::Builder(model).create();
    for (char16_t const* id : {u"limit", u"depth"}) {
        dynamic->getParameterValuesMutable().insert(parameter(model, id), CollisionResolution::Fail);
    }
    for (char16_t const* id : {u"limit", u"scale"}) {
        statics->getDefaultParameterValuesMutable().insert(parameter(model, id), CollisionResolution::Fail);
    }
    // "scale" is held only by the other owner's map: free here.
    expectRekeying<std::u16string>(model, dynamic, package().metric_data_AlgorithmDynamicProperties_ParameterValues,
                                   dynamic->getParameterValues()[u"limit"], u"depth", u"scale");
    // By now the other owner has "depth" and "scale". Here the roles are swapped: "scale" is taken
    // in this map, and "depth", held only by the other owner, is free.
    expectRekeying<std::u16string>(model, statics, package().metric_data_AlgorithmStaticProperties_DefaultParameterValues,
                                   statics->getDefaultParameterValues()[u"limit"], u"scale", u"depth");
}

}  // namespace
