/*
 * Tests the typed cell Value: which C++ types it may be read as, how its payload is stored,
 * copied, compared and hashed, and how a container is split into single values. A cell is a head
 * (meta type, kind, managed and reflective flags) plus an untyped payload pointer, so a read is
 * decided by the head before the payload is touched. Some tests build a bare head and hang a
 * payload on it by hand; the payload functions set afterwards must then be those of the allocated
 * type. Others go through the factory functions, which take the type from a property or an
 * element. The last test covers a separate helper that keeps a looked-up type by version.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Messages.hpp"
#include "TestModel.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using namespace kf::zero;
using metric::data::Context;
using metric::data::ResultStatus;
using metric::data::ValueType;
using testmodel::Base;
using testmodel::Derived;
using testmodel::Other;
using testmodel::meta;

// Model types come from the test model and are tried first; other names go to the registry of
// primitive types. The name is widened char by char, which is right for ASCII only. "none" gives a
// type without an impl, standing for a head that has no type.
meta::Type typeNamed(std::string const& name) {
    auto const& m = meta();
    if (name == "Context") return m.context;
    if (name == "ValueType") return m.valueType;
    if (name == "ResultStatus") return m.resultStatus;
    if (name == "Base") return m.base;
    if (name == "Derived") return m.derived;
    if (name == "Other") return m.other;
    if (name == "none") return {};
    return meta::internal::getPrimitiveTypeFromMetaRegistry(std::u16string(name.begin(), name.end()));
}

// A type without an impl cannot be asked for its name, so it yields an empty string. That is also
// the argument expected in the cast error for the "none" rows.
std::u16string qualifiedName(meta::Type const& type) {
    return type.getImpl() ? type->getQualifiedName() : std::u16string();
}

// Builds a cell with no payload. In the table below, kind 0 goes with an optional, 1 with a single
// value, 2 with a vector and 3 with a set. The flag is stored as a number, hence the conversion to
// 1 or 0.
Value head(meta::Type type, int kind, bool managed = true) {
    Value v{ValueMeta(std::move(type), kind)};
    v.meta.managed = managed ? 1 : 0;
    return v;
}

// Hides T behind one common signature, so that a table row can choose the C++ type by a string at
// run time. The check reports a mismatch by throwing.
template <class T>
std::function<void(Value const&)> check() {
    return [](Value const& v) { v.checkCompatible<T>(); };
}

// Built once, on the first call, and shared by later ones. The keys must match Row::requested to
// the letter: the lookup uses at(), which throws std::out_of_range for an unknown key.
std::map<std::string, std::function<void(Value const&)>> const& requested() {
    static std::map<std::string, std::function<void(Value const&)>> const table{
        {"u16string", check<std::u16string>()},
        {"string", check<std::string>()},
        {"double", check<double>()},
        {"bool", check<bool>()},
        {"uint", check<unsigned int>()},
        {"ulong", check<unsigned long>()},
        {"uuid", check<boost::uuids::uuid>()},
        {"Context", check<Context>()},
        {"ValueType", check<ValueType>()},
        {"ResultStatus", check<ResultStatus>()},
        {"optional<Context>", check<boost::optional<Context>>()},
        {"optional<ResultStatus>", check<boost::optional<ResultStatus>>()},
        {"vector<Context>", check<std::vector<Context>>()},
        {"vector<ResultStatus>", check<std::vector<ResultStatus>>()},
        {"set<Context>", check<std::set<Context>>()},
        {"set<ValueType>", check<std::set<ValueType>>()},
        {"ModelElement", check<ModelElement>()},
        {"Base", check<Base>()},
        {"Derived", check<Derived>()},
    };
    return table;
}

// One combination of head and C++ type. "requested" is a key of requested(), "type" a name for
// typeNamed(). A row with passes == false expects the cast error itself, not just any exception.
struct Row {
    char const* requested;
    int kind;
    bool managed;
    char const* type;
    bool passes;
};

// No row has a payload, so the head alone decides. For example, vector<Context> accepts {kind 2,
// unmanaged, Context} but refuses the same head once it is managed or has kind 3. Classes follow
// inheritance in one direction: a Derived head reads as Base, while a Base head does not read as
// Derived.
TEST(TypedValue, CompatibilityTable) {
    // Rows of kind 0 and 1 are managed. Those of kind 2 and 3 are unmanaged, apart from the two
    // that expect a managed container to be refused.
    Row const rows[] = {
        {"u16string", 1, true, "String", true},
        {"u16string", 0, true, "String", false},  // primitives need a single value
        {"u16string", 2, false, "String", false},
        {"u16string", 1, true, "StdString", false},
        {"u16string", 1, true, "none", false},
        {"string", 1, true, "StdString", true},
        {"string", 1, true, "String", false},
        {"double", 1, true, "Real", true},
        {"double", 1, true, "Integer", false},
        {"bool", 1, true, "Boolean", true},
        {"bool", 1, true, "Context", false},
        {"uint", 1, true, "UnlimitedNatural", true},
        {"uint", 1, true, "UInteger64", false},
        {"uint", 1, true, "ValueType", true},  // an enumeration reads as its number
        {"uint", 0, true, "ValueType", false},
        {"ulong", 1, true, "UInteger64", true},
        {"ulong", 1, true, "Context", true},
        {"ulong", 1, true, "ResultStatus", false},
        {"uuid", 1, true, "UUID", true},
        {"uuid", 1, true, "String", false},
        {"Context", 1, true, "Context", true},
        {"Context", 1, true, "ValueType", false},
        {"Context", 0, true, "Context", false},
        {"ValueType", 1, true, "ValueType", true},
        {"ResultStatus", 1, true, "ResultStatus", true},
        {"ResultStatus", 2, false, "ResultStatus", false},
        {"optional<Context>", 0, true, "Context", true},
        {"optional<Context>", 1, true, "Context", true},
        {"optional<Context>", 2, false, "Context", false},
        {"optional<ResultStatus>", 0, true, "ResultStatus", true},
        {"optional<ResultStatus>", 0, true, "Context", false},
        {"vector<Context>", 2, false, "Context", true},
        {"vector<Context>", 2, true, "Context", false},  // a managed container is not a std::vector
        {"vector<Context>", 3, false, "Context", false},
        {"vector<Context>", 1, true, "Context", false},
        {"vector<ResultStatus>", 2, false, "ResultStatus", true},
        {"set<Context>", 3, false, "Context", true},
        {"set<Context>", 3, true, "Context", false},
        {"set<Context>", 2, false, "Context", false},
        {"set<ValueType>", 3, false, "Context", false},
        {"ModelElement", 1, true, "Derived", true},
        {"ModelElement", 0, true, "Base", true},  // an empty optional of a class
        {"ModelElement", 2, false, "Base", false},
        {"ModelElement", 1, true, "String", false},
        {"ModelElement", 1, true, "none", false},
        {"Base", 1, true, "Derived", true},
        {"Base", 1, true, "Other", false},
        {"Derived", 1, true, "Base", false},
        {"Derived", 3, false, "Derived", false},
    };
    for (Row const& row : rows) {
        // All rows share the same assertion lines, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(row.requested) + " / kind " + std::to_string(row.kind) + " / " + row.type +
                     (row.managed ? " managed" : ""));
        meta::Type type = typeNamed(row.type);
        // A misspelt type name must stop the test here. Otherwise the empty type would be refused
        // by the check, and a row that expects a failure could pass for the wrong reason.
        ASSERT_TRUE(type || std::string(row.type) == "none");
        Value v = head(type, row.kind, row.managed);
        auto const& checkIt = requested().at(row.requested);
        if (row.passes) {
            EXPECT_NO_THROW(checkIt(v));
        } else {
            // The error names the type the cell holds, not the one asked for: reading an Integer
            // head as double reports the name of Integer.
            EXPECT_TRUE(testsupport::raises([&] { checkIt(v); }, "kf0:messages", "CannotCastIncompatibleTypes",
                                            {testsupport::Argument(qualifiedName(type))}));
        }
    }
}

// The head equals that of the first passing table row except for the flag, so a failure here can
// only come from the flag.
TEST(TypedValue, ReflectiveFlagIsNotTested) {
    Value v = head(typeNamed("String"), 1);
    v.meta.reflective = 1;
    EXPECT_NO_THROW(v.checkCompatible<std::u16string>());
}

// Each head fits the requested type but has a null payload, so the read must answer before
// dereferencing it. Context read as a number gives 0, which is neither None (1) nor Load (2). The
// element case uses kind 0, an empty optional, and gives a handle without an impl.
TEST(TypedValue, ReadsWithoutPayloadGiveDefaults) {
    EXPECT_EQ(head(typeNamed("String"), 1).getValue<std::u16string>(), u"");
    EXPECT_EQ(head(typeNamed("StdString"), 1).getValue<std::string>(), "");
    EXPECT_EQ(head(typeNamed("UnlimitedNatural"), 1).getValue<unsigned int>(), 0u);
    EXPECT_EQ(head(typeNamed("UInteger64"), 1).getValue<unsigned long>(), 0u);
    EXPECT_EQ(head(typeNamed("Context"), 1).getValue<unsigned long>(), 0u);
    EXPECT_TRUE(head(typeNamed("UUID"), 1).getValue<boost::uuids::uuid>().is_nil());
    EXPECT_EQ(head(typeNamed("ResultStatus"), 1).getValue<ResultStatus>(), ResultStatus());
    EXPECT_EQ(head(typeNamed("Base"), 0).getValue<ModelElement>().getImpl(), nullptr);
}

// A cell typed by an enumeration is eight bytes wide, whichever integer type is asked for. Stored
// as -1, it reads as 0xffffffff when narrowed to unsigned int and as all 64 bits when read as
// unsigned long.
TEST(TypedValue, EnumerationCellsReadAsTheirNumber) {
    for (char const* name : {"Context", "ValueType"}) {
        Value v = head(typeNamed(name), 1);
        v.payload = new unsigned long(static_cast<unsigned long>(-1L));  // -1, sign-extended
        // The payload is only a void pointer, so these functions must be those of the type just
        // allocated. The test does not delete the cell itself; that is left to the Value.
        typed::setPayloadFunctions<unsigned long>(v);
        EXPECT_EQ(v.getValue<unsigned int>(), 0xffffffffu);
        EXPECT_EQ(v.getValue<unsigned long>(), 0xffffffffffffffffu);
        *static_cast<unsigned long*>(v.payload) = 7;
        EXPECT_EQ(v.getValue<unsigned int>(), 7u);
        EXPECT_EQ(v.getValue<unsigned long>(), 7u);
        // bool is not a number type an enumeration reads as, so the read is refused even though
        // the cell holds a number.
        EXPECT_THROW(v.getValue<bool>(), std::exception);
    }
    // A plain UnlimitedNatural holds a 4-byte cell.
    Value n = head(typeNamed("UnlimitedNatural"), 1);
    // The width must follow the head's type and not the requested one. Both this cell and an
    // enumeration cell are read as unsigned int, but an eight-byte read would run past the end of
    // this allocation.
    n.payload = new unsigned int(42);
    typed::setPayloadFunctions<unsigned int>(n);
    EXPECT_EQ(n.getValue<unsigned int>(), 42u);
}

// The number 5 is given as unsigned int and as unsigned long, and both must end up in the wide
// cell that enumeration reads expect. Had 5u been kept in four bytes, the read as unsigned long
// would take in bytes beyond the cell.
TEST(TypedValue, EnumerationValuesMadeFromNumbersHoldEightByteCells) {
    auto const* package = MetaPackageDashboard_datamodel::getInstance();
    kf::zero::meta::Property const& kind = package->metric_data_AlgorithmStaticProperties_ValueDataType;
    for (Value const& v : {Value::createPrimitiveValue(kind, 5u), typed::singleValue(kind->getType(), 5u),
                           Value::createPrimitiveValue(kind, 5ul)}) {
        // Reading from a copy also covers the copying of the payload, which must use the same cell
        // width as the original.
        Value const copy = v;
        EXPECT_EQ(copy.getValue<ValueType>(), ValueType::Fraction);
        EXPECT_EQ(copy.getValue<unsigned long>(), 5u);
        EXPECT_EQ(copy.getValue<unsigned int>(), 5u);
        // A value made from the number 5 equals one made from the literal Fraction, so callers may
        // mix both ways of making it.
        EXPECT_EQ(copy, typed::singleValue(kind->getType(), ValueType::Fraction));
    }
}

// The property supplies the type to check against and to store, but the new value keeps no link to
// it: both property and secondaryType stay empty. A single value has nothing to split, so its
// extractor is null.
TEST(TypedValue, CreatePrimitiveValueChecksThePropertyType) {
    Value v = Value::createPrimitiveValue(meta().baseName, std::u16string(u"hello"));
    EXPECT_EQ(v.getValue<std::u16string>(), u"hello");
    EXPECT_EQ(v.meta.type, meta().baseName->getType());
    EXPECT_FALSE(v.meta.secondaryType);
    EXPECT_FALSE(v.meta.property);
    EXPECT_EQ(v.meta.kind, 1);
    EXPECT_EQ(v.meta.reflective, 0);
    EXPECT_EQ(v.meta.managed, 1);
    EXPECT_EQ(v.extractor, nullptr);
    // The two string types are kept apart: a String cell reads as std::u16string but not as
    // std::string.
    EXPECT_TRUE(testsupport::raises([&] { v.getValue<std::string>(); }, "kf0:messages", "CannotCastIncompatibleTypes",
                                    {testsupport::Argument(std::u16string(u"String"))}));

    // The check already happens on creation. The error names the property's type, Real, and not
    // the type of the argument passed.
    EXPECT_TRUE(testsupport::raises([] { Value::createPrimitiveValue(meta().baseWeight, std::u16string(u"x")); },
                                    "kf0:messages", "CannotCastIncompatibleTypes",
                                    {testsupport::Argument(std::u16string(u"Real"))}));
}

// A live element is typed by its own class, here Derived although the property is declared with
// Base. An empty or destroyed element cannot supply a class, so the property's type is used.
TEST(TypedValue, CreateElementValueTypesByTheElementOrByTheProperty) {
    Model model = Model::create();
    Derived d = Derived::create(model);
    // Counts are compared with this baseline because the model and the local handle hold
    // references as well.
    long const before = d.getImpl()->getRefCount();
    {
        Value v = Value::createElementValue(meta().baseLink, d);
        EXPECT_EQ(v.meta.type, meta().derived);
        // A value owns one counted reference to its element, and a copy takes another. Both must
        // be given back at the end of this block, which the check after it proves.
        EXPECT_EQ(d.getImpl()->getRefCount(), before + 1);
        EXPECT_EQ(v.getValue<ModelElement>(), d);
        Value copy = v;
        EXPECT_EQ(d.getImpl()->getRefCount(), before + 2);
        EXPECT_EQ(copy, v);
        // An element is hashed by its uuid, so different values that refer to the same element
        // hash alike.
        EXPECT_EQ(copy.hash(), services::hashers::KF0Hasher<boost::uuids::uuid>{}(d.getImpl()->getUuid()));
    }
    EXPECT_EQ(d.getImpl()->getRefCount(), before);

    // An empty element still gets a payload: a cell that holds a handle without an impl. This
    // differs from a bare head, whose payload is null, yet it hashes to 0 and equals another empty
    // element value.
    Value none = Value::createElementValue(meta().baseLink, Base());
    EXPECT_EQ(none.meta.type, meta().base);
    ASSERT_TRUE(none.hasPayload());
    EXPECT_EQ(none.getValue<ModelElement>().getImpl(), nullptr);
    EXPECT_EQ(none, Value::createElementValue(meta().baseLink, Base()));
    EXPECT_EQ(none.hash(), 0u);

    // The destroyed element still has an impl, so testing for null would not be enough to
    // recognise it.
    Derived dead = Derived::create(model);
    dead.getImpl()->destroy();
    EXPECT_EQ(Value::createElementValue(meta().baseLink, Base(dead)).meta.type, meta().base);
}

// The value has taken its reference before the check throws, and must release it while unwinding.
// Destroying the element costs the model's reference, hence before - 1; a reference leaked by the
// failed creation would bring the count back to before.
TEST(TypedValue, CreateElementValueThatFailsItsCheckReleasesTheElement) {
    Model model = Model::create();
    Other o = Other::create(model);
    long const before = o.getImpl()->getRefCount();
    // A dead element is typed by the property, to which Other does not conform.
    o.getImpl()->destroy();
    EXPECT_TRUE(testsupport::raises([&] { Value::createElementValue(meta().baseLink, o); }, "kf0:messages",
                                    "CannotCastIncompatibleTypes",
                                    {testsupport::Argument(std::u16string(u"testmodel.Base"))}));
    EXPECT_EQ(o.getImpl()->getRefCount(), before - 1);  // only the model's reference went
}

TEST(TypedValue, ComparatorsAnswerForAbsentPayloadsFirst) {
    using F = bool (*)(void const*, void const*);
    // The int is not a valid payload for the compared types. It serves only as a non-null address,
    // so a comparator must answer from the null pointer without reading through the other one.
    int const dummy = 0;
    for (F compare : {&Value::genericComparator<std::u16string>, &Value::genericComparator<double>,
                      &Value::genericComparator<ModelElement>, &Value::genericComparator<std::vector<Context>>}) {
        EXPECT_TRUE(compare(nullptr, nullptr));
        EXPECT_FALSE(compare(nullptr, &dummy));
        EXPECT_FALSE(compare(&dummy, nullptr));
    }
}

// Plus and minus zero compare equal, so they must also hash alike, or equal values would land in
// different hash buckets. NaN is unequal even to itself, when both pointers are the same.
TEST(TypedValue, DoublesCompareAsIeeeAndZeroHashesToZero) {
    double const nan = std::nan("");
    double const plus = 0.0;
    double const minus = -0.0;
    double const one = 1.5;
    EXPECT_FALSE(Value::genericComparator<double>(&nan, &nan));
    EXPECT_TRUE(Value::genericComparator<double>(&plus, &minus));
    EXPECT_EQ(Value::genericHasher<double>(&plus), 0u);
    EXPECT_EQ(Value::genericHasher<double>(&minus), 0u);
    EXPECT_EQ(Value::genericHasher<double>(&one), std::hash<double>{}(1.5));
}

// Booleans and integers hash to their own value, while strings and ResultStatus use std::hash, and
// uuids the KF0 hasher.
TEST(TypedValue, ScalarHashes) {
    bool const yes = true;
    unsigned int const u = 77;
    // Bit 40 lies beyond 32 bits: a hash that went through unsigned int would give 0.
    unsigned long const ul = 1ul << 40;
    std::u16string const text = u"abc";
    std::string const bytes = "abc";
    boost::uuids::uuid id{};
    id.data[3] = 9;
    EXPECT_EQ(Value::genericHasher<bool>(&yes), 1u);
    EXPECT_EQ(Value::genericHasher<unsigned int>(&u), 77u);
    EXPECT_EQ(Value::genericHasher<unsigned long>(&ul), 1ul << 40);
    EXPECT_EQ(Value::genericHasher<std::u16string>(&text), std::hash<std::u16string>{}(text));
    EXPECT_EQ(Value::genericHasher<std::string>(&bytes), std::hash<std::string>{}(bytes));
    EXPECT_EQ(Value::genericHasher<boost::uuids::uuid>(&id), services::hashers::KF0Hasher<boost::uuids::uuid>{}(id));
    ResultStatus status;
    status.setMetricID(u"m");
    EXPECT_EQ(Value::genericHasher<ResultStatus>(&status), std::hash<ResultStatus>{}(status));
}

// The hash starts at 0 and folds in the element hashes one after the other, so an empty container
// hashes to 0 whatever its type.
TEST(TypedValue, ContainerHashesCombineInOrder) {
    std::vector<Context> const empty;
    std::set<ValueType> const emptySet;
    EXPECT_EQ(Value::genericHasher<std::vector<Context>>(&empty), 0u);
    EXPECT_EQ(Value::genericHasher<std::set<ValueType>>(&emptySet), 0u);

    // One step from h = 0 with k = 2, computed by hand from the formula.
    std::uint64_t k = 2;
    // Here k is the hash of Load, which is its number, 2. The arithmetic relies on unsigned 64-bit
    // wraparound, so k must stay a std::uint64_t.
    k *= 0xc6a4a7935bd1e995ULL;
    k ^= k >> 47;
    k *= 0xc6a4a7935bd1e995ULL;
    // The 0 is the hash so far. With more elements, the result of one step takes its place in the
    // next.
    std::uint64_t const oneStep = (0 ^ k) * 0xc6a4a7935bd1e995ULL + 0xe6546b64;
    std::vector<Context> const load{Context::Load};
    EXPECT_EQ(Value::genericHasher<std::vector<Context>>(&load), oneStep);

    std::vector<Context> const ab{Context::None, Context::Load};
    std::vector<Context> const ba{Context::Load, Context::None};
    EXPECT_NE(Value::genericHasher<std::vector<Context>>(&ab), Value::genericHasher<std::vector<Context>>(&ba));
    // A set is walked in ascending order, so {Load, None} is visited as None, Load. It therefore
    // hashes like the vector ab and unlike ba.
    std::set<Context> const set{Context::Load, Context::None};
    EXPECT_EQ(Value::genericHasher<std::set<Context>>(&set), Value::genericHasher<std::vector<Context>>(&ab));

    // The two differ in a single field, so the reversed vector below is unequal through order
    // alone.
    ResultStatus s1;
    ResultStatus s2;
    s2.setAvailable(true);
    std::vector<ResultStatus> const statuses{s1, s2};
    EXPECT_EQ(Value::genericHasher<std::vector<ResultStatus>>(&statuses),
              dashboard::hashCombine(dashboard::hashCombine(0, std::hash<ResultStatus>{}(s1)),
                                     std::hash<ResultStatus>{}(s2)));
    EXPECT_TRUE(Value::genericComparator<std::vector<ResultStatus>>(&statuses, &statuses));
    std::vector<ResultStatus> const reversed{s2, s1};
    EXPECT_FALSE(Value::genericComparator<std::vector<ResultStatus>>(&statuses, &reversed));
}

// Wraps a standard container as a cell. It must be unmanaged with the kind that belongs to
// Container, or checkCompatible would refuse it. The extractor is set separately from the payload
// functions and is what extract() works through.
template <class Container>
Value containerValue(meta::Type type, Container c) {
    Value v = head(std::move(type), typed::ContainerOf<Container>::kind, false);
    v.payload = new Container(std::move(c));
    typed::setPayloadFunctions<Container>(v);
    v.extractor = &Value::typeMapperBasedExtractor<Container>;
    return v;
}

// None is 1 and Load is 2, so the element at index i has the number, and thus the hash, i + 1.
// Each single is managed and of kind 1, although the container it came from is not managed.
TEST(TypedValue, ExtractingASetYieldsLiteralsInAscendingOrder) {
    Value v = containerValue(meta().context, std::set<Context>{Context::Load, Context::None});
    v.checkCompatible<std::set<Context>>();
    std::vector<Value> singles = v.extract();
    ASSERT_EQ(singles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(singles[i].meta.type, meta().context);
        EXPECT_EQ(singles[i].meta.kind, 1);
        EXPECT_EQ(singles[i].meta.managed, 1);
        EXPECT_EQ(singles[i].getValue<unsigned long>(), i + 1);
        EXPECT_EQ(singles[i].hash(), i + 1);
    }
}

// The sequence a, b, a shows that order and duplicates survive. The first and last singles are
// equal but have payloads of their own, apart from each other and from the container.
TEST(TypedValue, ExtractingResultStatusesYieldsIndependentCopies) {
    ResultStatus a;
    a.setMetricID(u"a");
    ResultStatus b = a;
    b.setQueryStale(true);
    Value v = containerValue(meta().resultStatus, std::vector<ResultStatus>{a, b, a});
    std::vector<Value> singles = v.extract();
    ASSERT_EQ(singles.size(), 3u);
    EXPECT_EQ(singles[0].getValue<ResultStatus>(), a);
    EXPECT_EQ(singles[1].getValue<ResultStatus>(), b);
    EXPECT_EQ(singles[2].getValue<ResultStatus>(), a);
    EXPECT_NE(singles[0].payload, singles[2].payload);
    EXPECT_NE(singles[0].payload, v.payload);
    EXPECT_EQ(singles[0], singles[2]);
}

// Building the cell does not check the head against the container, so the mismatch of Context
// elements under a ValueType head only shows when extract() makes the singles.
TEST(TypedValue, ExtractorChecksEveryElement) {
    Value mistyped = containerValue(meta().valueType, std::vector<Context>{Context::Load});
    EXPECT_TRUE(testsupport::raises([&] { mistyped.extract(); }, "kf0:messages", "CannotCastIncompatibleTypes",
                                    {testsupport::Argument(meta().valueType->getQualifiedName())}));
}

// With the reflective flag set, the payload is a list of property values instead of a
// ResultStatus, and the read has to build one from it. Only MetricID is listed; Available, which
// is left out, reads as false.
TEST(TypedValue, ReflectiveResultStatusIsConvertedByItsSerializer) {
    auto const* library = MetaPackageDashboard_datamodel::getInstance();
    Value v = head(meta().resultStatus, 1);
    v.meta.reflective = 1;
    auto* reflective = new ReflectiveDataType{library->metric_data_ResultStatus, {}};
    reflective->values.emplace_back(library->metric_data_ResultStatus_MetricID,
                                    Value::createPrimitiveValue(library->metric_data_ResultStatus_MetricID,
                                                                std::u16string(u"m1")));
    v.payload = reflective;
    // The deleter must match the payload really allocated, a ReflectiveDataType, and not the
    // ResultStatus that the head names.
    v.deleter = [](void* p) { delete static_cast<ReflectiveDataType*>(p); };
    ResultStatus const status = v.getValue<ResultStatus>();
    EXPECT_EQ(status.getMetricID(), u"m1");
    EXPECT_FALSE(status.getAvailable());
}

// The kept type answers its own version and any older one without a lookup;
// a newer version is looked up once, also when it finds no type.
TEST(TypedValue, AVersionedTypeIsLookedUpOncePerNewerVersion) {
    // In the rows where found and answer differ, the kept type must win over what a lookup would
    // say, and the lookup count must not rise.
    struct Step {
        std::uint64_t version;
        meta::Type::Impl const* found;  // what a lookup would answer now
        meta::Type::Impl const* answer;
        int lookups;  // in all, after the step
    };
    meta::Type::Impl const* const base = meta().base.getImpl();
    meta::Type::Impl const* const derived = meta().derived.getImpl();
    // For example, version 3 replaces base by derived with the second lookup. Asking again for 3,
    // or for the older 1, still gives derived and leaves the count at 2, although a lookup would
    // now say base.
    Step const steps[] = {
        {0, base, base, 1},
        {0, derived, base, 1},
        {3, derived, derived, 2},
        {3, base, derived, 2},
        {1, base, derived, 2},  // an older version takes the newer type kept
        {4, nullptr, nullptr, 3},
        {4, base, nullptr, 3},  // no type is kept as well
        {5, base, base, 4},
    };
    // A new object has to look up even for version 0, as the first row's count of 1 shows. Its
    // initial state must therefore not pass for a kept version 0.
    typed::VersionedType resolved;
    int lookups = 0;
    for (Step const& step : steps) {
        SCOPED_TRACE(step.version);
        // Counts its own calls, which makes visible whether get() used the kept type or asked
        // anew.
        auto const lookUp = [&] {
            ++lookups;
            return step.found;
        };
        EXPECT_EQ(resolved.get(step.version, lookUp), step.answer);
        EXPECT_EQ(lookups, step.lookups);
    }
}

}  // namespace
