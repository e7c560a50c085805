/*
 * Checks sequences and sets of plain values such as numbers, strings, enumerations and status
 * objects, and the factories that pick a collection class for a property. Values pass through the
 * untyped interface wrapped as Value, so the tests look both at the stored C++ values and at the
 * meta type attached when they are read back. That type comes from the property if there is one,
 * and otherwise from the C++ value type, which for a registered type means a lookup by name in the
 * registry.
 */
#include <cmath>
#include <functional>

#include "PrimitiveSequenceSuite.hpp"

namespace sequencetest {
namespace {

TEST_F(SequenceTest, DoubleSequencesCompareAsIeee) {
    // The two flags passed to manyOf stand for ordered and unique, in that order; the same helper
    // feeds the factory test below.
    meta::Property property = manyOf(meta::internal::getPrimitiveTypeFromMetaRegistry(u"Real"), true, true);
    PrimitiveSequence<double> s(testmodel::collectionTag(), nullptr, property.getImpl());
    double const nan = std::nan("");
    s.push_back(nan);
    s.push_back(nan);
    s.push_back(0.0);
    s.push_back(-0.0);
    // Uniqueness rests on ==. NaN is not equal to itself, so both are kept, while -0.0 equals the
    // 0.0 already stored and is turned away: four pushes leave 3 values.
    EXPECT_EQ(s.size(), 3u);  // any number of NaN, and -0.0 equals 0.0
    auto& p = *dynamic_cast<GenericPrimitiveSequenceInterface*>(s.getGenericInterface());
    Value nanValue = typed::singleValue(property->getType(), nan);
    // By the same rule a stored NaN cannot be found or removed by value, so the size stays 3 after
    // the removal.
    EXPECT_EQ(p.genericIndexOf(nanValue), -1);
    s.genericRemove(nanValue);
    EXPECT_EQ(s.size(), 3u);
}

TEST_F(SequenceTest, WithoutAPropertyGenericAtTypesByTheValueType) {
    PrimitiveSequence<std::u16string> s(testmodel::collectionTag(), nullptr, nullptr);
    s.push_back(u"x");
    // With no property to ask, the sequence allows duplicates, and the type of a value read back
    // is derived from std::u16string.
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
    // The whole assignment is one change: it is announced once, not once per value, and the
    // repeated value is dropped without an event of its own.
    EXPECT_EQ(journal.count(Event::OperationModifying), 1);
}

}  // namespace
}  // namespace sequencetest

// An enumeration of the tests that no meta-package registers until a test does.
enum class LateColor : std::int32_t { Red = 1, Green = 2 };

// Ties the C++ enumeration to a registry name. The string has to be the one passed to
// registerTypeNames in the test below, or the lookup will not find the type.
template <>
struct kf::zero::RegisteredTypeName<LateColor> {
    static constexpr std::string_view value = "testmodel.LateColor";
};

namespace sequencetest {
namespace {

TEST(PrimitiveSequenceTypes, RegisteredTypesAreLookedUpOnEveryCall) {
    PrimitiveSequence<LateColor> s(testmodel::collectionTag(), nullptr, nullptr);
    s.push_back(LateColor::Green);
    // One value is stored, but without a registered type it cannot be wrapped, so the listing is
    // empty and does not raise. These checks have to come before the registration, which goes to a
    // shared registry and is not undone here.
    EXPECT_TRUE(s.getAllValues().empty());
    EXPECT_FALSE(s.getCollectionType());
    meta::Enum const color = meta::AbstractMetaPackage::createEnum(u"LateColor", "1b4e28ba-2fa1-11d2-883f-0016d3cca470");
    meta::MetaRegistry::getInstance()->registerTypeNames(color, "", "testmodel.LateColor", "");
    // The same sequence object now finds the type, which shows that the earlier failed lookup was
    // not remembered. The stored Green comes back as its number, 2.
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
    // The values went in as Fraction, Double and Uint64 and come out in ascending numeric order,
    // whatever the order of insertion.
    EXPECT_EQ(numbers, (std::vector<unsigned long>{1, 3, 5}));
    EXPECT_EQ(set.getKind(), AbstractPrimitiveCollection::SetKind);
    EXPECT_EQ(set.getGenericInterface(), nullptr);

    RecordingListener journal(model);
    // Double is already present and String is absent, so neither call changes the set, yet both
    // commit an operation. Element sets skip the operation in the same situation.
    set.genericAdd(typed::singleValue(meta().valueType, ValueType::Double));
    set.genericRemove(typed::singleValue(meta().valueType, ValueType::String));
    EXPECT_EQ(journal.count(Event::OperationCommitted), 2);
    EXPECT_EQ(set.size(), 3u);
    journal.clear();
    // A value of another enumeration is refused before an operation starts, although both are
    // stored as numbers; the message names the type of the offered value.
    EXPECT_TRUE(testsupport::raises([&] { set.genericAdd(typed::singleValue(meta().context, Context::Load)); },
                                    "kf0:messages", "CannotCastIncompatibleTypes",
                                    {Arg(meta().context->getQualifiedName())}));
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(SequenceTest, StatusSetsTellStatusesApartByEveryField) {
    meta::Property property = manyOf(meta().resultStatus, false, false);
    PrimitiveSet<ResultStatus> set(holder.getImpl(), property);
    ResultStatus const a = ResultStatus().setMetricID(u"m");
    // Three values are added: a, a copy that differs in one flag, and an exact copy. The flag
    // alone makes the second one distinct and the third is a duplicate, which gives a size of 2.
    // Copies are changed so that a itself stays as it was for the comparison below.
    for (ResultStatus const& s : {a, ResultStatus(a).setDirectStale(true), ResultStatus(a)}) {
        set.genericAdd(typed::singleValue(meta().resultStatus, s));
    }
    EXPECT_EQ(set.size(), 2u);
    // The set is sorted, so this also fixes the order: with the other fields equal, the status
    // without the flag comes first.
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
        // The factory returns a raw pointer that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<AbstractOwnedCollection> made(meta::createCollection<Base>(holder, property));
        EXPECT_TRUE(made->empty());
        EXPECT_EQ(made->getCollectionProperty(), property);
        EXPECT_EQ(made->getOwner(), holder.getImpl());
        if (c.ordered) {
            auto* sequence = dynamic_cast<ElementSequence<Base>*>(made.get());
            // ASSERT stops the test here if the class is wrong, since the next lines dereference
            // the pointer. A new sequence starts without an opposite property and without a
            // filter.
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
        // Kind 1 is the ordered form and 0 the set. Only the ordered form offers a generic
        // interface, so callers must be ready for null from a primitive set.
        EXPECT_EQ(primitive->getKind(), c.ordered ? 1 : 0);
        EXPECT_EQ(primitive->getGenericInterface() != nullptr, c.ordered);
        EXPECT_TRUE(primitive->empty());
    }
    // An empty property handle is refused with an error by both factories, as there would be no
    // ordered flag to choose by.
    EXPECT_TRUE(testsupport::raises([&] { meta::createCollection<Base>(holder, meta::Property()); }, "kf0:messages",
                                    "InvalidValue"));
    EXPECT_TRUE(testsupport::raises([&] { meta::createPrimitiveCollection<Context>(ModelElement(), meta::Property()); },
                                    "kf0:messages", "InvalidValue"));
}

}  // namespace
}  // namespace sequencetest
