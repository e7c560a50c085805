/*
 * Checks a status value and then the serializer that reads and changes such a value through model
 * properties. The first group builds statuses with chained setters and compares the outcome of
 * execute(), the order, the hash and the behaviour as set keys, all of which rest on the same
 * eight fields. The second group wraps a status in a typed Value, hands it to the serializer
 * together with a property, and unwraps the answer to compare it. The package singleton supplies
 * the types and properties for that group, and a status passed in is expected to come back as a
 * changed copy.
 */
#include <set>

#include <gtest/gtest.h>

#include <kf0/Hash.hpp>

#include "Messages.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ResultStatusSerializer.hpp"
#include "runtime/Hash.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using metric::data::ResultStatus;

// The braces zero the whole id first, so two ids made here differ in the leading byte alone. That
// lets one byte decide a comparison, and a byte of 0 would give the nil UUID.
boost::uuids::uuid withFirstByte(unsigned char b) {
    boost::uuids::uuid id{};
    id.data[0] = b;
    return id;
}

TEST(ResultStatus, DefaultIsEmptyAndNotAvailable) {
    ResultStatus s;
    EXPECT_TRUE(s.getMetricID().empty());
    EXPECT_TRUE(s.getTaskEvidenceUuid().is_nil());
    EXPECT_TRUE(s.getArtifactUuid().is_nil());
    EXPECT_FALSE(s.getAvailable() || s.getDirectStale() || s.getTransitiveStale() || s.getQueryStale() ||
                 s.getDependentMetricStale());
    EXPECT_TRUE(s.execute());
    EXPECT_EQ(s, ResultStatus());
    // Equality, order and hash have to agree on two separately built defaults. A field left
    // without an initial value could break any of the three.
    EXPECT_EQ(s.compareWith(ResultStatus()), 0);
    EXPECT_EQ(std::hash<ResultStatus>{}(s), std::hash<ResultStatus>{}(ResultStatus()));
}

TEST(ResultStatus, SettersChainOnTheSameObject) {
    ResultStatus s;
    // Were a setter to return a copy, only the metric ID would reach s, and both flags would still
    // be false below.
    s.setMetricID(u"m").setAvailable(true).setQueryStale(true);
    EXPECT_EQ(s.getMetricID(), u"m");
    EXPECT_TRUE(s.getAvailable());
    EXPECT_TRUE(s.getQueryStale());
    ResultStatus copy(s);
    EXPECT_EQ(copy, s);
}

TEST(ResultStatus, ExecuteTable) {
    struct Case {
        bool available, direct, transitive, query, dependent, expected;
    };
    // The rows amount to "not available, or stale directly, by query or by a dependent metric".
    // Transitive staleness alone does not count: true, false, true, false, false expects false.
    // Without an available result the answer is true whatever the other flags say, as the first
    // two rows show.
    Case const cases[] = {
        {false, false, false, false, false, true},  {false, true, true, true, true, true},
        {true, false, false, false, false, false},  {true, false, true, false, false, false},
        {true, true, false, false, false, true},    {true, false, false, true, false, true},
        {true, false, false, false, true, true},
    };
    for (Case const& c : cases) {
        ResultStatus s;
        s.setAvailable(c.available).setDirectStale(c.direct).setTransitiveStale(c.transitive).setQueryStale(c.query)
            .setDependentMetricStale(c.dependent);
        // The flags are printed as digits in field order, so a failing row with available and
        // transitive set reads 10100.
        EXPECT_EQ(s.execute(), c.expected) << c.available << c.direct << c.transitive << c.query << c.dependent;
    }
}

TEST(ResultStatus, OrderIsLexicographicOverTheFields) {
    // The setter returns a reference into a temporary. The lambda's plain auto return type turns
    // it into a value, so the status is copied before the temporary ends.
    auto id = [](std::u16string text) { return ResultStatus().setMetricID(text); };
    struct Case {
        ResultStatus a, b;
        int expected;
    };
    // The first field that differs decides. The seventh row has a task evidence id on the left and
    // a larger artifact id on the right, and the left still wins because task evidence is compared
    // first. False sorts before true, and available outranks the stale flags: one available flag
    // beats two stale ones. The pair 0x80 and 0x7f shows that UUID bytes are unsigned too, since
    // as signed bytes they would be -128 and 127.
    Case const cases[] = {
        {id(u"a"), id(u"ab"), -1},
        {id(u"b"), id(u"ab"), 1},
        {id(u"\u00e9"), id(u"z"), 1},  // units compare unsigned
        {id(std::u16string(1, char16_t(0xd800))), id(u"z"), 1},
        {ResultStatus().setTaskEvidenceUuid(withFirstByte(0x80)), ResultStatus().setTaskEvidenceUuid(withFirstByte(0x7f)), 1},
        {ResultStatus().setArtifactUuid(withFirstByte(1)), ResultStatus(), 1},
        {ResultStatus().setTaskEvidenceUuid(withFirstByte(1)), ResultStatus().setArtifactUuid(withFirstByte(2)), 1},
        {ResultStatus(), ResultStatus().setAvailable(true), -1},
        {ResultStatus().setDependentMetricStale(true), ResultStatus(), 1},
        {ResultStatus().setAvailable(true), ResultStatus().setDirectStale(true).setQueryStale(true), 1},
        {id(u"x").setQueryStale(true), id(u"x").setQueryStale(true), 0},
    };
    for (Case const& c : cases) {
        // The result must be exactly -1, 0 or 1, not just of the right sign, and swapping the
        // operands must negate it. The operators are then held to the same answer.
        EXPECT_EQ(c.a.compareWith(c.b), c.expected);
        EXPECT_EQ(c.b.compareWith(c.a), -c.expected);
        EXPECT_EQ(c.a < c.b, c.expected < 0);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
        EXPECT_EQ(c.a != c.b, c.expected != 0);
    }
}

TEST(ResultStatus, HashFollowsTheFormula) {
    ResultStatus s;
    s.setMetricID(u"metric").setTaskEvidenceUuid(withFirstByte(3)).setArtifactUuid(withFirstByte(4)).setAvailable(true)
        .setQueryStale(true);
    kf::zero::services::hashers::KF0Hasher<boost::uuids::uuid> uuidHash;
    // One key for each field, in field order: the ID, the two UUIDs, then the five flags as 1 or
    // 0. Available and query stale are set, hence 1, 0, 0, 1, 0.
    std::uint64_t const keys[] = {std::hash<std::u16string>{}(u"metric"), uuidHash(withFirstByte(3)),
                                  uuidHash(withFirstByte(4)), 1, 0, 0, 1, 0};
    std::uint64_t h = 0;
    for (std::uint64_t k : keys) {
        k *= 0xc6a4a7935bd1e995ULL;
        k ^= k >> 47;
        k *= 0xc6a4a7935bd1e995ULL;
        // A false flag has key 0, which changes nothing here, but the multiplication and addition
        // that follow still run. A flag's position therefore counts even when it is false. All
        // arithmetic wraps at 64 bits.
        h ^= k;
        h *= 0xc6a4a7935bd1e995ULL;
        h += 0xe6546b64;
    }
    EXPECT_EQ(std::hash<ResultStatus>{}(s), h);
    // The setter works on a temporary copy, so s keeps its flag while the two hashes are compared.
    EXPECT_NE(std::hash<ResultStatus>{}(s), std::hash<ResultStatus>{}(ResultStatus(s).setQueryStale(false)));
}

TEST(ResultStatus, OrderedSetsKeepOneOfEqualStatuses) {
    ResultStatus a = ResultStatus().setMetricID(u"a");
    ResultStatus b = ResultStatus().setMetricID(u"b");
    // The third element is a separate object equal to a. The set drops it because neither is less
    // than the other, and a comes first although b was given first.
    std::set<ResultStatus> set{b, a, ResultStatus(a)};
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(*set.begin(), a);
}

}  // namespace

// --- the data type's serializer -------------------------------------------------

namespace {

using kf::zero::Value;
using kf::zero::ValueMeta;
using metric::data::ResultStatusDatatypeSerializer;

struct SerializerTest : testing::Test {
    // The package is a shared singleton held by const reference, while each test gets its own
    // serializer.
    MetaPackageDashboard_datamodel const& p = *MetaPackageDashboard_datamodel::getInstance();
    ResultStatusDatatypeSerializer serializer;

    Value holding(ResultStatus const& status) const {
        return kf::zero::typed::singleValue(p.metric_data_ResultStatus, status);
    }
};

TEST_F(SerializerTest, IsTheOneRegisteredForTheDataType) {
    // The cast gives null both for a serializer of another class and for no serializer, so one
    // check covers both.
    auto const* registered =
        kf::zero::meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(p.metric_data_ResultStatus);
    EXPECT_NE(dynamic_cast<ResultStatusDatatypeSerializer const*>(registered), nullptr);
}

TEST_F(SerializerTest, ReadsEachFieldTypedByItsProperty) {
    ResultStatus status;
    status.setMetricID(u"m").setTaskEvidenceUuid(withFirstByte(1)).setArtifactUuid(withFirstByte(2)).setQueryStale(true);
    Value const holder = holding(status);
    EXPECT_EQ(serializer.getPropertyValue(holder, p.metric_data_ResultStatus_MetricID).getValue<std::u16string>(), u"m");
    EXPECT_EQ(serializer.getPropertyValue(holder, p.metric_data_ResultStatus_ArtifactUuid).getValue<boost::uuids::uuid>(),
              withFirstByte(2));
    // The type is compared and the payload read as a raw bool, which shows that the value carries
    // the property's own type and a plain bool behind it.
    Value const flag = serializer.getPropertyValue(holder, p.metric_data_ResultStatus_QueryStale);
    EXPECT_EQ(flag.meta.type, p.metric_data_ResultStatus_QueryStale->getType());
    EXPECT_EQ(*static_cast<bool const*>(flag.payload), true);
    // This holder has a type but no payload. Reading a field from it gives the field's default
    // instead of failing.
    Value const absent{ValueMeta(p.metric_data_ResultStatus)};
    EXPECT_EQ(serializer.getPropertyValue(absent, p.metric_data_ResultStatus_MetricID).getValue<std::u16string>(), u"");
}

TEST_F(SerializerTest, SettingAFieldCopiesTheHolder) {
    Value const holder = holding(ResultStatus().setMetricID(u"old"));
    Value const changed = serializer.setPropertyValue(
        holder, p.metric_data_ResultStatus_MetricID,
        Value::createPrimitiveValue(p.metric_data_ResultStatus_MetricID, std::u16string(u"new")));
    EXPECT_EQ(changed.getValue<ResultStatus>().getMetricID(), u"new");
    EXPECT_EQ(holder.getValue<ResultStatus>().getMetricID(), u"old");

    // Fields given without a payload take their defaults.
    Value const on = holding(ResultStatus().setAvailable(true).setTaskEvidenceUuid(withFirstByte(9)));
    Value const noFlag{ValueMeta(p.metric_data_ResultStatus_Available->getType())};
    Value const noUuid{ValueMeta(p.metric_data_ResultStatus_TaskEvidenceUuid->getType())};
    // The inner call clears the flag and its result is the holder for the outer call, which clears
    // the UUID. Both changes must survive in the final status.
    ResultStatus const off =
        serializer.setPropertyValue(serializer.setPropertyValue(on, p.metric_data_ResultStatus_Available, noFlag),
                                    p.metric_data_ResultStatus_TaskEvidenceUuid, noUuid)
            .getValue<ResultStatus>();
    EXPECT_FALSE(off.getAvailable());
    EXPECT_TRUE(off.getTaskEvidenceUuid().is_nil());

    // The value has no payload, yet its UUID type is still checked against the flag's type. Only a
    // value of the fitting type may stand for a default, and the message names the type that was
    // given.
    EXPECT_TRUE(testsupport::raises(
        [&] { serializer.setPropertyValue(holder, p.metric_data_ResultStatus_Available, noUuid); }, "kf0:messages",
        "CannotCastIncompatibleTypes", {testsupport::Argument(std::u16string(u"UUID"))}));
}

TEST_F(SerializerTest, PropertiesOfOtherTypesAreRefused) {
    Value const holder = holding(ResultStatus());
    std::u16string const type = u"metric.data.ResultStatus";
    EXPECT_TRUE(testsupport::raises([&] { serializer.getPropertyValue(holder, kf::zero::meta::Property()); },
                                    "kf0:messages", "NoSuchProperty",
                                    {testsupport::Argument(std::u16string()), testsupport::Argument(type)}));
    // This property is also called MetricID but belongs to the result class. The refusal shows
    // that properties are told apart by identity and not by name, and that this comes before any
    // complaint about the unsuitable value.
    EXPECT_TRUE(testsupport::raises([&] { serializer.setPropertyValue(holder, p.metric_data_Result_MetricID, holder); },
                                    "kf0:messages", "NoSuchProperty",
                                    {testsupport::Argument(std::u16string(u"MetricID")), testsupport::Argument(type)}));
}

TEST_F(SerializerTest, DefaultEmptyAndCombinedValues) {
    EXPECT_EQ(serializer.createDefaultValue().getValue<ResultStatus>(), ResultStatus());
    Value const empty = serializer.createEmptyOptionalValue();
    EXPECT_EQ(empty.meta.kind, ValueMeta::None);
    EXPECT_FALSE(empty.hasPayload());

    ResultStatus const s = ResultStatus().setMetricID(u"same");
    std::vector<Value> const three{holding(s), holding(s), holding(s)};
    // Three equal statuses collapse to one in the set, while the sequence keeps all three. The set
    // relies on the status's own equality to find the duplicates.
    Value const set = serializer.combineAsUnmanagedSetValue(p.metric_data_ResultStatus, three);
    Value const sequence = serializer.combineAsUnmanagedSequenceValue(p.metric_data_ResultStatus, three);
    EXPECT_EQ(set.meta.kind, ValueMeta::Set);
    EXPECT_EQ(set.meta.managed, 0);
    EXPECT_EQ(set.extract().size(), 1u);
    EXPECT_EQ(sequence.meta.kind, ValueMeta::Sequence);
    EXPECT_EQ(sequence.extract().size(), 3u);
}

}  // namespace
