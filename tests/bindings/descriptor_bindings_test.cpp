// The bindings of the algorithm descriptor classes: the locale lookup and
// the creating methods.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/uuid/string_generator.hpp>

#include <fl/i18n.hpp>
#include <tobs/factory/Methods.hpp>

#include "DescriptorBindings.hpp"

namespace {

using namespace descriptortest;
using kf::zero::ModelElement;
using metric::data::AlgorithmDynamicProperties;
using metric::data::AlgorithmMetaInfo;
using metric::data::AlgorithmStaticProperties;

// One case of the lookup test. The locales become entries of a new object in the order listed,
// then the lookup runs for the asked name. The expected result is the locale of the chosen entry;
// no value means that the lookup answers an object without an element, which differs from the
// empty text, the locale of the entry under the empty key.
struct Lookup {
    char const* name;
    std::vector<char const*> locales;
    // Whether an entry under the empty key is there too.
    bool emptyKey;
    char const* asked;
    // The locale of the entry found, or none.
    std::optional<std::string> found;
};

class LocaleLookup : public DescriptorBindings, public ::testing::WithParamInterface<Lookup> {};

// The entries are made through the host; the answer of a lookup that finds
// nothing is an empty object of the meta information's class.
TEST_P(LocaleLookup, FallsBackByLanguageThenEnglishThenTheFirstEntry) {
    // The lookup reads the map of this object, so the entries have to be in place before the first
    // question is asked.
    Value const object = construct(Dynamic);
    for (char const* locale : GetParam().locales) {
        EXPECT_TRUE(harness.call(object, "addLocale", {Value(locale)}).empty());
    }
    // addLocale is not used for the empty key. Creating an element without an initializer leaves
    // its locale empty, which puts it into the map under the empty key.
    if (GetParam().emptyKey) {
        call(object, "createIntoMetaInformation");
    }
    // The answer has the class of the meta information whether or not an entry was found, so the
    // class says nothing about success. The branches below tell the two outcomes apart by the
    // element behind the object.
    Value const found = call(object, "getMetaInfoForLocale", {Value(GetParam().asked)});
    EXPECT_TRUE(vxIsClass(found.array(), MetaInfo));
    if (GetParam().found) {
        EXPECT_EQ(harness.get(found, "Locale").toText(), fl::i18n::utf8_to_ustring(*GetParam().found));
        // Asking twice yields the same host object, so a lookup hands out the entry itself and not
        // a copy made for the call.
        EXPECT_TRUE(call(object, "getMetaInfoForLocale", {Value(GetParam().asked)}).sameObject(found));
    } else {
        EXPECT_FALSE(elementOf(found));
    }

    // Setting the global locale returns the one it replaces. That one is put back right after the
    // call, so that the explicit lookup below and later tests run under the locale they started
    // with.
    fl::i18n::ZrLocale const previous = fl::i18n::ZrLocale::global(*fl::i18n::ZrLocale::createLocale("de_AT"));
    Value const current = call(object, "getMetaInfoForCurrentLocale");
    fl::i18n::ZrLocale::global(previous);
    // Both paths must choose the same entry for de_AT. With fr_FR and de_DE in the map, for
    // example, both reach de_DE, because it shares the language.
    EXPECT_EQ(elementOf(current), elementOf(call(object, "getMetaInfoForLocale", {Value("de_AT")})));
    EXPECT_TRUE(consistent());
}

// Among several candidates the order of the keys decides, not the order of insertion. For "fr" the
// entry fr_CA wins although fr_FR was added first, and for it_IT the English entry is en_GB and
// not en_US. Without an English entry the first key is taken, so fr_FR and de_DE give de_DE. A
// name that is no locale, or an empty name without its entry, skips these fallbacks and finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleLookup,
    ::testing::Values(Lookup{"Exact", {"de_DE", "en_US", "fr_FR"}, false, "de_DE", "de_DE"},
                      Lookup{"SameLanguage", {"de_DE", "en_US", "fr_FR"}, false, "de_CH", "de_DE"},
                      Lookup{"FirstOfTheLanguage", {"en_US", "fr_FR", "fr_CA"}, false, "fr", "fr_CA"},
                      Lookup{"English", {"de_DE", "en_US", "en_GB"}, false, "it_IT", "en_GB"},
                      Lookup{"FirstEntry", {"fr_FR", "de_DE"}, false, "it_IT", "de_DE"},
                      Lookup{"EnglishWithoutEnglish", {"fr_FR", "de_DE"}, false, "en_US", "de_DE"},
                      Lookup{"NoLocaleName", {"de_DE", "en_US"}, false, "not a locale", std::nullopt},
                      Lookup{"EmptyNameWithoutItsEntry", {"de_DE"}, false, "", std::nullopt},
                      Lookup{"EmptyNameWithItsEntry", {"de_DE"}, true, "", ""}),
    [](auto const& info) { return std::string(info.param.name); });

// Without any entry the model's own error reaches the host.
TEST_F(DescriptorBindings, ALookupWithoutMetaInformationIsRefused) {
    Value const object = construct(Dynamic);
    // The two lookups differ in their inputs: the one for the current locale takes none besides
    // self, the other needs a name. Both must end in the same error while the map is empty.
    for (char const* method : {"getMetaInfoForCurrentLocale", "getMetaInfoForLocale"}) {
        std::vector<Value> const inputs =
            std::string(method) == "getMetaInfoForLocale" ? std::vector<Value>{Value("de")} : std::vector<Value>{};
        EXPECT_EQ(hostErrorOf([&] { harness.call(object, method, inputs); }),
                  "dashboard:algomanager:MetricMetaInfoNotAvailable");
    }
    // A locale must be text; a number that reaches the method is refused, not read.
    Value const one = number(1.0);
    // The method is invoked through its member entry, with self in the first slot and the number
    // in the second. There is no output array, so the refusal has to come before a result is
    // written.
    tobs::COSValue const inputs[] = {tobs::COSValue(object.array()), tobs::COSValue(one.array())};
    for (char const* method : {"getMetaInfoForLocale", "addLocale"}) {
        int nlhs = 1;
        tobs::COSMethodInfo& info = *harness.findClass(Dynamic).findMethod(name(method));
        EXPECT_EQ(hostErrorOf([&] { info.invoke(harness.client(), nlhs, nullptr, 2, inputs); }),
                  "Vestra:factory:NotText");
    }
    // The one element is the object constructed at the start: neither the failed lookups nor the
    // refused inputs left anything in the model.
    EXPECT_EQ(model().getImpl()->size(), 1u);
}

TEST_F(DescriptorBindings, AddingLocalesAndDependenciesAnswersNothing) {
    Value const object = construct(Dynamic);
    AlgorithmDynamicProperties const element = dashboard::model::cast<AlgorithmDynamicProperties>(elementOf(object));
    // The last argument asks for one output, and the answer is still empty, since these methods
    // have nothing to return.
    EXPECT_TRUE(harness.call(object, "addLocale", {Value("de_DE")}, 1).empty());
    EXPECT_TRUE(harness.call(object, "addAlgorithmDependency", {Value(u"m1")}, 1).empty());
    // The same ID a second time is accepted, because the dependencies form a list. The map of
    // locales, further down, refuses its second de_DE.
    EXPECT_TRUE(harness.call(object, "addAlgorithmDependency", {Value(u"m1")}, 1).empty());
    EXPECT_EQ(element->getMetaInformation().size(), 1u);
    ASSERT_EQ(element->getAlgorithmDependencies().size(), 2u);
    for (auto const& dependency : element->getAlgorithmDependencies()) {
        EXPECT_EQ(dependency->getID(), u"m1");
    }
    EXPECT_EQ(hostErrorOf([&] { harness.call(object, "addLocale", {Value("de_DE")}); }),
              "kf0:messages:UniquenessConstraint");
    EXPECT_TRUE(consistent());
}

// One keyed map of a descriptor class: the method that creates into it, the class of its elements
// and the property that serves as their key. The three keys must differ from one another and must
// not be empty, since the test also fills the empty key.
struct Keyed {
    char const* owner;
    char const* method;
    char const* element;
    // Used both as the field name in the initializer and as the property that is set later to move
    // an entry.
    char const* key;
    // The key as host code writes it.
    Value first;
    // The second key starts out taken by the plain element and is free again once that element
    // moves to the third.
    Value second;
    Value third;
    // The elements of the map.
    std::function<std::size_t(ModelElement const& owner)> count;
};

class KeyedCreation : public DescriptorBindings, public ::testing::WithParamInterface<Keyed> {};

// A new element goes in under its key; one whose key is taken stays in the
// model outside the map, and the map is as it was.
TEST_P(KeyedCreation, InsertsUnderTheKeyAndRefusesATakenOne) {
    Keyed const& keyed = GetParam();
    Value const owner = construct(keyed.owner);
    // With both optional inputs given, the initializer supplies the key and the text becomes the
    // UUID of the new element, which is checked below.
    Value const made = call(owner, keyed.method, {Value::structure({{keyed.key, keyed.first}}), Value(UuidText)});
    EXPECT_TRUE(vxIsClass(made.array(), keyed.element));
    EXPECT_EQ(elementOf(made).getImpl()->getUuid(), boost::uuids::string_generator()(UuidText));
    EXPECT_EQ(containerOf(made), elementOf(owner));
    Value const plain = call(owner, keyed.method, {Value::structure({{keyed.key, keyed.second}})});
    // Without a UUID among the inputs the element still gets one of its own, so it must not be
    // nil.
    EXPECT_FALSE(elementOf(plain).getImpl()->getUuid().is_nil());
    EXPECT_EQ(keyed.count(elementOf(owner)), 2u);

    // Taken after two successful insertions, so that the sizes below count just what the refused
    // and the keyless calls leave behind.
    std::size_t const before = size();
    EXPECT_EQ(hostErrorOf([&] {
                  harness.call(owner, keyed.method, {Value::structure({{keyed.key, keyed.first}})});
              }),
              "kf0:messages:UniquenessConstraint");
    // The element is made before the map refuses its key, so the model grows by one while the map
    // stays at two entries.
    EXPECT_EQ(size(), before + 1);
    EXPECT_EQ(keyed.count(elementOf(owner)), 2u);

    // Only self: the empty key, once.
    call(owner, keyed.method);
    EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method); }), "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(keyed.count(elementOf(owner)), 3u);
    // A number is no initializer and "abc" is no UUID. A valid UUID does not rescue a wrong
    // initializer either.
    for (std::vector<Value> const& refused :
         std::vector<std::vector<Value>>{{Value(1.0)}, {Value(u"abc")}, {Value(1.0), Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(owner, keyed.method, refused); }), "kf0:messages:InvalidValue");
    }
    // The three are the element refused for the taken key, the entry under the empty key and the
    // second element refused for that key. The invalid inputs add nothing, so they must be
    // rejected before an element is made.
    EXPECT_EQ(size(), before + 3);

    // The key setter keeps the map keyed: a taken key is refused and changes
    // nothing; a free one moves the entry, so its old key is free again.
    std::string const unchanged = dump();
    // The plain element holds the second key here and asks for the first, which belongs to the
    // element made at the start.
    EXPECT_EQ(hostErrorOf([&] { harness.set(plain, keyed.key, keyed.first); }), "kf0:messages:UniquenessConstraint");
    EXPECT_EQ(dump(), unchanged);
    harness.set(plain, keyed.key, keyed.third);
    call(owner, keyed.method, {Value::structure({{keyed.key, keyed.second}})});
    // Moving an entry does not change the count of three. The fourth is the new element under the
    // second key, which could not be inserted if the old key were still registered.
    EXPECT_EQ(keyed.count(elementOf(owner)), 4u);
    EXPECT_TRUE(consistent());
}

// Each map has its own getter type, and this template turns a getter into a function of one common
// signature that fits the case table. The pointer is fetched with an explicit operator-> because a
// handle does not forward ->* by itself.
template <class Owner, auto get>
std::size_t mapSize(ModelElement const& owner) {
    return (dashboard::model::cast<Owner>(owner).operator->()->*get)().size();
}

// The method names the case, so it must be unique within this list. Locale keys are given as
// narrow text and IDs as UTF-16 text.
INSTANTIATE_TEST_SUITE_P(
    Maps, KeyedCreation,
    ::testing::Values(
        Keyed{Dynamic, "createIntoMetaInformation", MetaInfo, "Locale", Value("de_DE"), Value("fr"), Value("it"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getMetaInformation>},
        Keyed{Dynamic, "createIntoParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getParameterValues>},
        Keyed{MetaInfo, "createIntoParameterNames", ParameterInfo, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmMetaInfo, &AlgorithmMetaInfo::Impl::getParameterNames>},
        Keyed{Static, "createIntoDefaultParameterValues", Parameter, "ID", Value(u"p"), Value(u"q"), Value(u"r"),
              mapSize<AlgorithmStaticProperties, &AlgorithmStaticProperties::Impl::getDefaultParameterValues>}),
    [](auto const& info) { return std::string(info.param.method); });

// One list of dependencies: the class that owns it, the method that appends to it and a reader for
// the IDs, which bypasses the host.
struct Appending {
    char const* owner;
    char const* method;
    // The dependencies of the owner, in order.
    std::function<std::vector<std::u16string>(ModelElement const& owner)> ids;
};

class AppendingCreation : public DescriptorBindings, public ::testing::WithParamInterface<Appending> {};

// A list of dependencies has no key and is not unique: each call appends.
TEST_P(AppendingCreation, AppendsEachNewElement) {
    Value const owner = harness.construct(GetParam().owner, {hostModel});
    Value const first = call(owner, GetParam().method, {Value::structure({{"ID", Value(u"m1")}})});
    // This element and the next both have an empty ID. In a keyed map the second would be refused;
    // here both must be kept.
    Value const second = call(owner, GetParam().method);
    Value const third = call(owner, GetParam().method);
    for (Value const& made : {first, second, third}) {
        EXPECT_TRUE(vxIsClass(made.array(), Dependency));
        EXPECT_EQ(containerOf(made), elementOf(owner));
    }
    // The exact sequence proves that new elements go to the end and that equal IDs are not merged.
    EXPECT_EQ(GetParam().ids(elementOf(owner)), (std::vector<std::u16string>{u"m1", u"", u""}));
    EXPECT_TRUE(consistent());
}

// Reads the IDs straight from the model, in list order, so the check does not depend on the host's
// view of the collection.
template <class Owner, auto get>
std::vector<std::u16string> dependencyIds(ModelElement const& owner) {
    std::vector<std::u16string> ids;
    for (auto const& dependency : (dashboard::model::cast<Owner>(owner).operator->()->*get)()) {
        ids.push_back(dependency->getID());
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AppendingCreation,
    ::testing::Values(
        Appending{
            Dynamic, "createIntoAlgorithmDependencies",
            dependencyIds<AlgorithmDynamicProperties, &AlgorithmDynamicProperties::Impl::getAlgorithmDependencies>},
        Appending{
            Static, "createIntoDataServiceDependencies",
            dependencyIds<AlgorithmStaticProperties, &AlgorithmStaticProperties::Impl::getDataServiceDependencies>}),
    [](auto const& info) { return std::string(info.param.method); });

// One property that holds a single child. Its name also gives the creating method, as "createInto"
// plus the property.
struct Single {
    char const* owner;
    char const* property;
    char const* element;
    // An initializer of the element.
    std::vector<std::pair<std::string, Value>> fields;
};

class SingleCreation : public DescriptorBindings, public ::testing::WithParamInterface<Single> {};

// A new child replaces the one held, which stays in the model uncontained;
// assigning an empty array empties the property the same way.
TEST_P(SingleCreation, ReplacesTheChildHeld) {
    Single const& single = GetParam();
    std::string const method = std::string("createInto") + single.property;
    Value const owner = construct(single.owner);
    Value const first = call(owner, method.c_str(), {Value::structure(single.fields)});
    // Made without an initializer while the first child is still held, so this call has to detach
    // that one.
    Value const second = call(owner, method.c_str());
    EXPECT_TRUE(vxIsClass(second.array(), single.element));
    EXPECT_TRUE(harness.get(owner, single.property).sameObject(second));
    EXPECT_EQ(containerOf(second), elementOf(owner));
    EXPECT_TRUE(elementOf(first));
    EXPECT_FALSE(containerOf(first));

    // Assigning an element that already exists swaps the roles: the first child is contained again
    // and the second is released.
    harness.set(owner, single.property, first);
    EXPECT_EQ(containerOf(first), elementOf(owner));
    EXPECT_FALSE(containerOf(second));
    harness.set(owner, single.property, Value());
    // An empty property still reads as an object of the declared class, so emptiness shows in the
    // missing element and not in the class.
    Value const none = harness.get(owner, single.property);
    EXPECT_TRUE(vxIsClass(none.array(), single.element));
    EXPECT_FALSE(elementOf(none));
    EXPECT_FALSE(containerOf(first));
    // The owner and the two children. Detaching did not delete them, and reading the empty
    // property made no further element.
    EXPECT_EQ(size(), 3u);
    EXPECT_TRUE(consistent());
}

INSTANTIATE_TEST_SUITE_P(Children, SingleCreation,
                         ::testing::Values(Single{MetaInfo, "ValueName", ValueInfo, {{"Name", Value(u"lines")}}},
                                           Single{Static, "ExecutionScope", Query, {{"Name", Value(u"q")}}}),
                         [](auto const& info) { return std::string(info.param.property); });

// The framework has no builder of the abstract value class: no value is made
// and the value held stays.
TEST_F(DescriptorBindings, CreateIntoValueWithoutABuilderIsAnInvalidValue) {
    // An empty instance already holds a value, which gives the test something that a failed
    // creation could wrongly replace.
    Value const parameter = harness.callStatic(Parameter, "createEmptyInstance", {hostModel}).at(0);
    Value const held = harness.get(parameter, "Value");
    std::size_t const before = size();
    Value const init = Value::structure({{"Value", Value(1.0)}});
    // The four combinations of the optional inputs: none, the initializer, the UUID and both.
    // Well-formed inputs must not change the outcome.
    for (std::vector<Value> const& inputs :
         std::vector<std::vector<Value>>{{}, {init}, {Value(UuidText)}, {init, Value(UuidText)}}) {
        EXPECT_EQ(hostErrorOf([&] { harness.call(parameter, "createIntoValue", inputs); }),
                  "kf0:messages:InvalidValue");
    }
    EXPECT_EQ(size(), before);
    EXPECT_TRUE(harness.get(parameter, "Value").sameObject(held));
}

}  // namespace
