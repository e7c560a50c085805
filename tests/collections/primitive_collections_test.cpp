#include <cmath>
#include <functional>

#include "SequenceFixture.hpp"
#include "collections/Factories.hpp"
#include "collections/PrimitiveCollections.hpp"

namespace sequencetest {
namespace {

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
    static double a() { return 1.5; }
    static double b() { return -2.0; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"Real"); }
};
template <>
struct Samples<boost::uuids::uuid> {
    static boost::uuids::uuid a() { return boost::uuids::uuid{{1}}; }
    static boost::uuids::uuid b() { return boost::uuids::uuid{{2}}; }
    static meta::Type type() { return meta::internal::getPrimitiveTypeFromMetaRegistry(u"UUID"); }
};
template <>
struct Samples<ResultStatus> {
    static ResultStatus a() { return ResultStatus().setMetricID(u"a"); }
    static ResultStatus b() { return ResultStatus().setMetricID(u"a").setQueryStale(true); }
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

meta::Property manyOf(meta::Type const& type, bool ordered, bool unique) {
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
    meta::Property uniqueProperty = manyOf(S::type(), true, true);
    meta::Property plainProperty = manyOf(S::type(), true, false);
    PrimitiveSequence<E> unique{testmodel::collectionTag(), holder.getImpl(), uniqueProperty.getImpl()};
    PrimitiveSequence<E> many{testmodel::collectionTag(), holder.getImpl(), plainProperty.getImpl()};

    static Value valueOf(E const& e) { return typed::singleValue(S::type(), e); }
    static std::vector<E> values(PrimitiveSequence<E> const& s) { return s.getValues(); }
    GenericPrimitiveSequenceInterface& positional(PrimitiveSequence<E>& s) {
        return *dynamic_cast<GenericPrimitiveSequenceInterface*>(s.getGenericInterface());
    }
};

using ElementTypes =
    testing::Types<std::u16string, unsigned long, double, boost::uuids::uuid, ResultStatus, Context, ValueType>;
TYPED_TEST_SUITE(PrimitiveSequenceTest, ElementTypes);

TYPED_TEST(PrimitiveSequenceTest, UniqueSequencesIgnoreHeldValuesWithoutAnOperation) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    E const b = TestFixture::S::b();
    EXPECT_TRUE(this->unique.unique);
    EXPECT_FALSE(this->many.unique);
    this->unique.push_back(a);
    RecordingListener journal(this->model);
    this->unique.push_back(a);
    EXPECT_EQ(this->unique.insert(this->unique.end(), a), this->unique.begin());
    this->positional(this->unique).genericInsert(this->valueOf(a), 0);
    EXPECT_TRUE(journal.events.empty());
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

TYPED_TEST(PrimitiveSequenceTest, ValuesCarryTheElementType) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    EXPECT_EQ(this->many.getCollectionType(), TestFixture::S::type());
    std::vector<Value> all = this->many.getAllValues();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].meta.type, TestFixture::S::type());
    EXPECT_EQ(all[0].meta.kind, 1);
    EXPECT_EQ(all[0].meta.managed, 1);
    EXPECT_EQ(all[0].template getValue<E>(), a);
    EXPECT_EQ(this->positional(this->many).genericAt(0).template getValue<E>(), a);
}

TYPED_TEST(PrimitiveSequenceTest, PositionalOperations) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    E const b = TestFixture::S::b();
    auto& p = this->positional(this->many);
    for (E const& e : {a, b, a}) {
        this->many.push_back(e);
    }
    EXPECT_EQ(p.genericIndexOf(this->valueOf(a)), 0);
    EXPECT_EQ(p.genericIndexOf(this->valueOf(b)), 1);
    this->many.genericRemove(this->valueOf(a));
    EXPECT_EQ(this->values(this->many), (std::vector<E>{b, a}));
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

TYPED_TEST(PrimitiveSequenceTest, IndicesOutsideTheSequenceAreRefused) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    auto& p = this->positional(this->many);
    std::function<void()> const calls[] = {
        [&] { p.genericAt(1); },
        [&] { p.genericInsert(this->valueOf(a), 2); },
        [&] { p.genericReplace(this->valueOf(a), 1); },
        [&] { p.genericRemoveAt(1); },
    };
    for (auto const& call : calls) {
        EXPECT_TRUE(testsupport::raises(call, "kf0:messages", "InvalidValue"));
    }
    EXPECT_EQ(this->values(this->many), std::vector<E>{a});
}

TYPED_TEST(PrimitiveSequenceTest, CopiesKeepDuplicatesAndCheckTheirSource) {
    using E = TypeParam;
    E const a = TestFixture::S::a();
    this->many.push_back(a);
    this->many.push_back(a);
    this->unique.copyValues(this->many);
    EXPECT_EQ(this->values(this->unique), (std::vector<E>{a, a}));
    RecordingListener journal(this->model);
    this->unique.copyContents(this->unique);
    EXPECT_TRUE(journal.events.empty());
    PrimitiveSet<E> set(this->holder.getImpl(), this->plainProperty);
    EXPECT_TRUE(testsupport::raises([&] { this->unique.copyValues(set); }, "kf0:messages", "InvalidValue"));
    this->many.clear();
    this->many.clear();
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
}

TYPED_TEST(PrimitiveSequenceTest, AValueOfAnotherTypeIsRefusedBeforeAnyOperation) {
    meta::Property other = meta::AbstractMetaPackage::createProperty(u"Other", 1, false, "");
    other->setType(meta::internal::getPrimitiveTypeFromMetaRegistry(u"Boolean"));
    Value wrong{ValueMeta(other->getType())};
    RecordingListener journal(this->model);
    EXPECT_TRUE(testsupport::raises([&] { this->many.genericAdd(wrong); }, "kf0:messages",
                                    "CannotCastIncompatibleTypes", {Arg(std::u16string(u"Boolean"))}));
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(SequenceTest, DoubleSequencesCompareAsIeee) {
    meta::Property property = manyOf(meta::internal::getPrimitiveTypeFromMetaRegistry(u"Real"), true, true);
    PrimitiveSequence<double> s(testmodel::collectionTag(), nullptr, property.getImpl());
    double const nan = std::nan("");
    s.push_back(nan);
    s.push_back(nan);
    s.push_back(0.0);
    s.push_back(-0.0);
    EXPECT_EQ(s.size(), 3u);  // any number of NaN, and -0.0 equals 0.0
    auto& p = *dynamic_cast<GenericPrimitiveSequenceInterface*>(s.getGenericInterface());
    Value nanValue = typed::singleValue(property->getType(), nan);
    EXPECT_EQ(p.genericIndexOf(nanValue), -1);
    s.genericRemove(nanValue);
    EXPECT_EQ(s.size(), 3u);
}

TEST_F(SequenceTest, WithoutAPropertyGenericAtTypesByTheValueType) {
    PrimitiveSequence<std::u16string> s(testmodel::collectionTag(), nullptr, nullptr);
    s.push_back(u"x");
    EXPECT_FALSE(s.unique);
    Value v = dynamic_cast<GenericPrimitiveSequenceInterface*>(s.getGenericInterface())->genericAt(0);
    EXPECT_EQ(v.meta.type, meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"));
    EXPECT_EQ(v.getValue<std::u16string>(), u"x");
}

TEST_F(SequenceTest, AssignKeepsTheFirstOfEqualValuesWhenUnique) {
    meta::Property property = manyOf(meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"), true, true);
    PrimitiveSequence<std::u16string> s(testmodel::collectionTag(), holder.getImpl(), property.getImpl());
    RecordingListener journal(model);
    s.assign({u"dqx", u"meta", u"dqx"});
    EXPECT_EQ(s.getValues(), (std::vector<std::u16string>{u"dqx", u"meta"}));
    EXPECT_EQ(journal.count(Event::OperationModifying), 1);
}

}  // namespace
}  // namespace sequencetest

// An enumeration of the tests that no meta-package registers until a test does.
enum class LateColor : std::int32_t { Red = 1, Green = 2 };

template <>
struct kf::zero::RegisteredTypeName<LateColor> {
    static constexpr std::string_view value = "testmodel.LateColor";
};

namespace sequencetest {
namespace {

TEST(PrimitiveSequenceTypes, RegisteredTypesAreLookedUpOnEveryCall) {
    PrimitiveSequence<LateColor> s(testmodel::collectionTag(), nullptr, nullptr);
    s.push_back(LateColor::Green);
    EXPECT_TRUE(s.getAllValues().empty());
    EXPECT_FALSE(s.getCollectionType());
    meta::Enum const color = meta::AbstractMetaPackage::createEnum(u"LateColor", "1b4e28ba-2fa1-11d2-883f-0016d3cca470");
    meta::MetaRegistry::getInstance()->registerTypeNames(color, "", "testmodel.LateColor", "");
    EXPECT_EQ(s.getCollectionType(), color);
    std::vector<Value> values = s.getAllValues();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].getValue<unsigned long>(), 2u);
}

// --- primitive sets ---------------------------------------------------------------

TEST_F(SequenceTest, PrimitiveSetsAreSortedAndAlwaysRunAnOperation) {
    meta::Property property = manyOf(meta().valueType, false, false);
    PrimitiveSet<ValueType> set(holder.getImpl(), property);
    for (ValueType v : {ValueType::Fraction, ValueType::Double, ValueType::Uint64}) {
        set.genericAdd(typed::singleValue(meta().valueType, v));
    }
    std::vector<unsigned long> numbers;
    for (Value const& v : set.getAllValues()) {
        numbers.push_back(v.getValue<unsigned long>());
    }
    EXPECT_EQ(numbers, (std::vector<unsigned long>{1, 3, 5}));
    EXPECT_EQ(set.getKind(), AbstractPrimitiveCollection::SetKind);
    EXPECT_EQ(set.getGenericInterface(), nullptr);

    RecordingListener journal(model);
    set.genericAdd(typed::singleValue(meta().valueType, ValueType::Double));
    set.genericRemove(typed::singleValue(meta().valueType, ValueType::String));
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
    EXPECT_EQ(set.size(), 3u);
    journal.clear();
    EXPECT_TRUE(testsupport::raises([&] { set.genericAdd(typed::singleValue(meta().context, Context::Load)); },
                                    "kf0:messages", "CannotCastIncompatibleTypes",
                                    {Arg(meta().context->getQualifiedName())}));
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(SequenceTest, StatusSetsTellStatusesApartByEveryField) {
    meta::Property property = manyOf(meta().resultStatus, false, false);
    PrimitiveSet<ResultStatus> set(holder.getImpl(), property);
    ResultStatus const a = ResultStatus().setMetricID(u"m");
    for (ResultStatus const& s : {a, ResultStatus(a).setDirectStale(true), ResultStatus(a)}) {
        set.genericAdd(typed::singleValue(meta().resultStatus, s));
    }
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(*set.getValues().begin(), a);
}

// --- factories ----------------------------------------------------------------------

TEST_F(SequenceTest, FactoriesChooseByTheOrderedFlag) {
    struct Case {
        bool ordered;
        bool unique;
    };
    for (auto const& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.ordered ? "ordered" : "unordered") + (c.unique ? ", unique" : ""));
        meta::Property property = manyOf(meta().base, c.ordered, c.unique);
        std::unique_ptr<AbstractOwnedCollection> made(meta::createCollection<Base>(holder, property));
        EXPECT_TRUE(made->empty());
        EXPECT_EQ(made->getCollectionProperty(), property);
        EXPECT_EQ(made->getOwner(), holder.getImpl());
        if (c.ordered) {
            auto* sequence = dynamic_cast<ElementSequence<Base>*>(made.get());
            ASSERT_NE(sequence, nullptr);
            EXPECT_EQ(sequence->unique, c.unique);
            EXPECT_EQ(sequence->getOppositeProperty(), nullptr);
            EXPECT_EQ(sequence->bloomFilter, nullptr);
        } else {
            EXPECT_NE(dynamic_cast<UnorderedElementSet<Base>*>(made.get()), nullptr);
        }

        std::unique_ptr<AbstractOwnedCollection> values(
            meta::createPrimitiveCollection<ValueType>(holder, manyOf(meta().valueType, c.ordered, c.unique)));
        auto* primitive = dynamic_cast<AbstractPrimitiveCollection*>(values.get());
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->getKind(), c.ordered ? 1 : 0);
        EXPECT_EQ(primitive->getGenericInterface() != nullptr, c.ordered);
        EXPECT_TRUE(primitive->empty());
    }
    EXPECT_TRUE(testsupport::raises([&] { meta::createCollection<Base>(holder, meta::Property()); }, "kf0:messages",
                                    "InvalidValue"));
    EXPECT_TRUE(testsupport::raises([&] { meta::createPrimitiveCollection<Context>(ModelElement(), meta::Property()); },
                                    "kf0:messages", "InvalidValue"));
}

}  // namespace
}  // namespace sequencetest
