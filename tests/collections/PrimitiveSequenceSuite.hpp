/*
 * Checks ordered primitive collections through their typed and their generic interfaces, once per
 * element type. Samples supplies two unequal values and a meta type, manyOf turns that type into a
 * property, and the fixture builds from such properties a unique and a duplicate-holding sequence
 * over the same holder. The test bodies call these sequences and watch the model through a
 * RecordingListener, which shows whether a redundant or refused call began an operation. The tests
 * are only registered here, so a source file must instantiate the suite before they run, and each
 * type it names needs a Samples specialization.
 */
#pragma once

// Primitive sequences of each element type: the sample values and the typed
// suite, instantiated over the element types in two files.

#include <string>
#include <vector>

#include "SequenceFixture.hpp"
#include "collections/Factories.hpp"
#include "collections/PrimitiveCollections.hpp"
#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"

namespace sequencetest {

using metric::data::Context;
using metric::data::ResultStatus;
using metric::data::ValueType;
using testsupport::RecordingListener;
using Arg = testsupport::Argument;

// Two distinct sample values and the type that describes values of E.
template <class E>
struct Samples;

template <>
struct Samples<std::u16string> {
    static std::u16string a() { return u"a"; }
    static std::u16string b() { return u"b"; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"); }
};
template <>
struct Samples<unsigned long> {
    static unsigned long a() { return 5; }
    static unsigned long b() { return 7; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"UInteger64"); }
};
template <>
struct Samples<double> {
    // Both values are exact in binary floating point, so the plain equality checks of the suite
    // hold without a tolerance.
    static double a() { return 1.5; }
    static double b() { return -2.0; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"Real"); }
};
template <>
struct Samples<boost::uuids::uuid> {
    // The inner braces set the first byte and leave the other fifteen zero, so the two samples
    // differ in one byte.
    static boost::uuids::uuid a() { return boost::uuids::uuid{{1}}; }
    static boost::uuids::uuid b() { return boost::uuids::uuid{{2}}; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"UUID"); }
};
template <>
struct Samples<ResultStatus> {
    static ResultStatus a() { return ResultStatus().setMetricID(u"a"); }
    // Has the same metric ID as a() and differs only through the stale flag, so an equality that
    // compared IDs alone would fail the suite: b would be taken for a held duplicate of a.
    static ResultStatus b() { return ResultStatus().setMetricID(u"a").setQueryStale(true); }
    // The call meta() and the qualifier in meta::Type do not clash: a name before :: is looked up
    // among namespaces and types, not functions.
    static meta::Type type() { return meta().resultStatus; }
};
template <>
struct Samples<Context> {
    static Context a() { return Context::None; }
    static Context b() { return Context::Load; }
    static meta::Type type() { return meta().context; }
};
template <>
struct Samples<ValueType> {
    static ValueType a() { return ValueType::Fraction; }
    static ValueType b() { return ValueType::Double; }
    static meta::Type type() { return meta().valueType; }
};

// Builds the property that decides how a collection behaves. The settings are complete before the
// property reaches a collection, and with the upper bound at -1 the tests hold three values
// without a refusal.
inline meta::Property manyOf(meta::Type const& type, bool ordered, bool unique) {
    meta::Property p = meta::AbstractMetaPackage::createProperty(u"Values", 2, false, "");
    p->setType(type);
    p->setUpper(-1);
    p->setIsOrdered(ordered);
    p->setIsUnique(unique);
    return p;
}

template <class E>
struct PrimitiveSequenceTest : SequenceTest {
    using S = Samples<E>;
    // The two properties must stay declared before the sequences: members are initialized in
    // declaration order, and each sequence takes the raw getImpl() pointer of its property.
    // Destruction runs in reverse, so the properties also outlive the sequences.
    meta::Property uniqueProperty = manyOf(S::type(), true, true);
    meta::Property plainProperty = manyOf(S::type(), true, false);
    PrimitiveSequence<E> unique{testmodel::collectionTag(), holder.getImpl(), uniqueProperty.getImpl()};
    PrimitiveSequence<E> many{testmodel::collectionTag(), holder.getImpl(), plainProperty.getImpl()};

    // Wraps a typed sample in the type-erased Value that the generic calls take.
    static Value valueOf(E const& e) { return typed::singleValue(S::type(), e); }
    static std::vector<E> values(PrimitiveSequence<E> const& s) { return s.getValues(); }
    // Index-based calls sit on their own interface, reached by a cast from the collection's
    // generic one.
    GenericPrimitiveSequenceInterface& positional(PrimitiveSequence<E>& s) {
        return *dynamic_cast<GenericPrimitiveSequenceInterface*>(s.getGenericInterface());
    }
};

// The bodies below are templates over a dependent base class, which is why they reach fixture
// members through this-> and TestFixture::.
TYPED_TEST_SUITE_P(PrimitiveSequenceTest);


TYPED_TEST_P(PrimitiveSequenceTest, UniqueSequencesIgnoreHeldValuesWithoutAnOperation) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    E const b = TestFixture::S::b();
    // The flag follows the property's unique setting, not the C++ type, which is the same for both
    // sequences.
    EXPECT_TRUE(this->unique.unique);
    EXPECT_FALSE(this->many.unique);
    this->unique.push_back(a);
    // Starts after the first push_back, so the journal covers just the repeated additions.
    RecordingListener journal(this->model);
    this->unique.push_back(a);
    // Inserting a held value returns the position where it already stands, here begin(), and not
    // the requested one.
    EXPECT_EQ(this->unique.insert(this->unique.end(), a), this->unique.begin());
    this->positional(this->unique).genericInsert(this->valueOf(a), 0);
    EXPECT_TRUE(journal.events.empty());
    // b is new to the sequence, so this is the one call since the listener started that modifies
    // it.
    this->unique.genericAdd(this->valueOf(b));
    EXPECT_EQ(this->values(this->unique), (std::vector<E>{a, b}));
    EXPECT_EQ(journal.count(Event::OperationModifying), 1);

    this->many.push_back(a);
    this->many.push_back(a);
    this->many.insert(this->many.begin(), b);
    EXPECT_EQ(this->values(this->many), (std::vector<E>{b, a, a}));
    EXPECT_EQ(this->many.getKind(), AbstractPrimitiveCollection::SequenceKind);
    EXPECT_EQ(this->many.size(), 3u);
}

TYPED_TEST_P(PrimitiveSequenceTest, ValuesCarryTheElementType) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    EXPECT_EQ(this->many.getCollectionType(), TestFixture::S::type());
    std::vector<Value> all = this->many.getAllValues();
    // Stops the test before all[0] would be read from an empty vector.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].meta.type, TestFixture::S::type());
    EXPECT_EQ(all[0].meta.kind, 1);
    EXPECT_EQ(all[0].meta.managed, 1);
    EXPECT_EQ(all[0].template getValue<E>(), a);
    EXPECT_EQ(this->positional(this->many).genericAt(0).template getValue<E>(), a);
}

TYPED_TEST_P(PrimitiveSequenceTest, PositionalOperations) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    E const b = TestFixture::S::b();
    auto& p = this->positional(this->many);
    // Starting from {a, b, a}, the look-up of a gives its first index, 0, and genericRemove(a)
    // takes out that first occurrence alone, leaving {b, a}.
    for (E const& e : {a, b, a}) {
        this->many.push_back(e);
    }
    EXPECT_EQ(p.genericIndexOf(this->valueOf(a)), 0);
    EXPECT_EQ(p.genericIndexOf(this->valueOf(b)), 1);
    this->many.genericRemove(this->valueOf(a));
    EXPECT_EQ(this->values(this->many), (std::vector<E>{b, a}));
    // Index 2 equals the size, so this appends and gives {b, a, b}. Replacing index 0 by a then
    // gives {a, a, b}, and removing index 1 gives {a, b}.
    p.genericInsert(this->valueOf(b), 2);
    p.genericReplace(this->valueOf(a), 0);
    EXPECT_EQ(this->values(this->many), (std::vector<E>{a, a, b}));
    p.genericRemoveAt(1);
    EXPECT_EQ(this->values(this->many), (std::vector<E>{a, b}));

    // Replacing by a held value leaves a unique sequence as it is, even at the
    // value's own index.
    this->unique.push_back(a);
    this->unique.push_back(b);
    auto& u = this->positional(this->unique);
    RecordingListener journal(this->model);
    u.genericReplace(this->valueOf(b), 0);
    u.genericReplace(this->valueOf(a), 0);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(this->values(this->unique), (std::vector<E>{a, b}));
}

TYPED_TEST_P(PrimitiveSequenceTest, IndicesOutsideTheSequenceAreRefused) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    auto& p = this->positional(this->many);
    // The sequence holds one value, so 1 is the first index refused for reading, replacing and
    // removing. Insertion also accepts the size itself as an index, so its first refused index is
    // 2.
    std::function<void()> const calls[] = {
        [&] { p.genericAt(1); },
        [&] { p.genericInsert(this->valueOf(a), 2); },
        [&] { p.genericReplace(this->valueOf(a), 1); },
        [&] { p.genericRemoveAt(1); },
    };
    for (auto const& call : calls) {
        EXPECT_TRUE(testsupport::raises(call, "kf0:messages", "InvalidValue"));
    }
    // None of the four refused calls may have changed the contents.
    EXPECT_EQ(this->values(this->many), std::vector<E>{a});
}

TYPED_TEST_P(PrimitiveSequenceTest, CopiesKeepDuplicatesAndCheckTheirSource) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    this->many.push_back(a);
    // Copying takes the source as it stands: uniqueness is applied when single values are added,
    // not here, so even the unique sequence ends up with {a, a}.
    this->unique.copyValues(this->many);
    EXPECT_EQ(this->values(this->unique), (std::vector<E>{a, a}));
    RecordingListener journal(this->model);
    // Copying a sequence onto itself does nothing and must not empty it first.
    this->unique.copyContents(this->unique);
    EXPECT_TRUE(journal.events.empty());
    PrimitiveSet<E> set(this->holder.getImpl(), this->plainProperty);
    // A set is refused as the source, although its element type matches.
    EXPECT_TRUE(testsupport::raises([&] { this->unique.copyValues(set); }, "kf0:messages", "InvalidValue"));
    this->many.clear();
    this->many.clear();
    // One commit for each clear, including the second, which finds the sequence already empty.
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
}

TYPED_TEST_P(PrimitiveSequenceTest, AValueOfAnotherTypeIsRefusedBeforeAnyOperation) {
    meta::Property other = meta::AbstractMetaPackage::createProperty(u"Other", 1, false, "");
    // Boolean has no Samples specialization above, so this value is foreign to each element type
    // the suite can run with. The raised message carries the name of the offered type.
    other->setType(meta::internal::getPrimitiveTypeFromMetaRegistry(u"Boolean"));
    Value wrong{ValueMeta(other->getType())};
    RecordingListener journal(this->model);
    EXPECT_TRUE(testsupport::raises([&] { this->many.genericAdd(wrong); }, "kf0:messages",
                                    "CannotCastIncompatibleTypes", {Arg(std::u16string(u"Boolean"))}));
    EXPECT_TRUE(journal.events.empty());
}

// GoogleTest needs each TYPED_TEST_P of the suite named here; a test added above but left out of
// this list is reported as an error.
REGISTER_TYPED_TEST_SUITE_P(PrimitiveSequenceTest, UniqueSequencesIgnoreHeldValuesWithoutAnOperation, ValuesCarryTheElementType, PositionalOperations, IndicesOutsideTheSequenceAreRefused, CopiesKeepDuplicatesAndCheckTheirSource, AValueOfAnotherTypeIsRefusedBeforeAnyOperation);

}  // namespace sequencetest
