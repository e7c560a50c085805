/*
 * Exercises the host binding of "metric.data.ResultStatus", whose objects are created without a
 * model. The tests build a status through the harness, change it by property writes, and read it
 * back through properties or through the methods eq, ne, lt and execute. Each test makes its own
 * objects, so no state passes between them. The UUID cases first store a valid text and then try a
 * bad one, because a refused write has to leave the earlier value in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tobs/factory/Properties.hpp>

#include "BindingsHost.hpp"

namespace {

using namespace bindingtest;

constexpr char const* Status = "metric.data.ResultStatus";
constexpr char16_t const* NilText = u"00000000-0000-0000-0000-000000000000";
constexpr char16_t const* Lower = u"9d658e89-35e0-323a-a42d-57be7d423573";

// Used directly as property names, so the spelling has to match the binding's.
char const* const flags[] = {"Available", "DirectStale", "TransitiveStale", "QueryStale", "DependentMetricStale"};

class ResultStatusBinding : public BindingsHost {
protected:
    // Reduces a method call to its logical answer; the inputs come after the status itself.
    bool answer(Value const& status, char const* method, std::vector<Value> const& inputs = {}) {
        return call(status, method, inputs).toBool();
    }
};

TEST_F(ResultStatusBinding, ANewStatusHoldsTheDefaultValue) {
    Value const status = harness.construct(Status);
    EXPECT_EQ(text(status, "MetricID"), u"");
    EXPECT_EQ(text(status, "TaskEvidenceUuid"), NilText);
    EXPECT_EQ(text(status, "ArtifactUuid"), NilText);
    for (char const* flag : flags) {
        Value const read = harness.get(status, flag);
        // The kind is checked beside the value, so that a numeric zero cannot pass for a logical
        // false.
        EXPECT_EQ(read.kind(), Value::Kind::Logical) << flag;
        EXPECT_FALSE(read.toBool()) << flag;
    }
    tobs::COSClass& cls = harness.findClass(Status);
    EXPECT_FALSE(cls.getInfo()->isHandleClass());
    // The flags belong to the factory's implementation class and not to the general property
    // description, hence the cast. It gives null for a property of another make, so the assertion
    // has to come before the use.
    auto const* property = dynamic_cast<tobs::factory::impl::PropertyImplBase const*>(cls.findProperty(name("MetricID")));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getFlags(), 0x40u);
}

TEST_F(ResultStatusBinding, TheConstructorIgnoresItsInputs) {
    // Neither a text nor a number is an error here, and the text does not end up in MetricID.
    Value const status = harness.construct(Status, {Value(u"x"), Value(2.0)});
    EXPECT_EQ(text(status, "MetricID"), u"");
}

TEST_F(ResultStatusBinding, EachObjectHoldsItsOwnValue) {
    Value const a = harness.construct(Status);
    Value const b = harness.construct(Status);
    // Only a is written, so a value shared between the two objects would show up in b.
    harness.set(a, "MetricID", Value(u"m"));
    harness.set(a, "Available", Value(true));
    EXPECT_EQ(text(a, "MetricID"), u"m");
    EXPECT_TRUE(harness.get(a, "Available").toBool());
    EXPECT_EQ(text(b, "MetricID"), u"");
    EXPECT_FALSE(harness.get(b, "Available").toBool());
}

TEST_F(ResultStatusBinding, ComparesTwoStatuses) {
    Value const a = harness.construct(Status);
    Value const b = harness.construct(Status);
    EXPECT_TRUE(answer(a, "eq", {b}));
    EXPECT_FALSE(answer(a, "ne", {b}));
    // The order is strict: equal statuses are not less than each other.
    EXPECT_FALSE(answer(a, "lt", {b}));
    // The empty MetricID of a sorts before "m", so a is less than b and not the other way round.
    harness.set(b, "MetricID", Value(u"m"));
    EXPECT_FALSE(answer(a, "eq", {b}));
    EXPECT_TRUE(answer(a, "ne", {b}));
    EXPECT_TRUE(answer(a, "lt", {b}));
    EXPECT_FALSE(answer(b, "lt", {a}));
    EXPECT_FALSE(harness.findClass(Status).findMethod(name("eq"))->isStatic());
    // A number is not a status, so the comparison raises an error and does not answer false.
    EXPECT_EQ(hostErrorOf([&] { harness.call(a, "eq", {Value(1.0)}); }), "Vestra:class:InvalidHandle");
}

TEST_F(ResultStatusBinding, ExecuteAnswersWhetherTheResultIsToBeComputed) {
    Value const status = harness.construct(Status);
    // Nothing is available yet, so the answer is true. Available with no stale flag turns it to
    // false, and QueryStale turns it back to true although Available stays set.
    EXPECT_TRUE(answer(status, "execute"));
    harness.set(status, "Available", Value(true));
    EXPECT_FALSE(answer(status, "execute"));
    harness.set(status, "QueryStale", Value(true));
    EXPECT_TRUE(answer(status, "execute"));
}

TEST_F(ResultStatusBinding, UuidsReadInLowerCaseAndAcceptEitherCase) {
    Value const status = harness.construct(Status);
    harness.set(status, "TaskEvidenceUuid", Value(Lower));
    EXPECT_EQ(text(status, "TaskEvidenceUuid"), Lower);
    // The text read back is formatted from the stored UUID, so the case of the input is lost.
    harness.set(status, "ArtifactUuid", Value(u"9D658E89-35E0-323A-A42D-57BE7D423573"));
    EXPECT_EQ(text(status, "ArtifactUuid"), Lower);
}

struct BadUuid {
    char const* name;
    char16_t const* text;
};

class RefusedUuid : public ResultStatusBinding, public ::testing::WithParamInterface<BadUuid> {};

TEST_P(RefusedUuid, KeepsTheOldValue) {
    Value const status = harness.construct(Status);
    harness.set(status, "TaskEvidenceUuid", Value(Lower));
    EXPECT_EQ(hostErrorOf([&] { harness.set(status, "TaskEvidenceUuid", Value(GetParam().text)); }),
              "kf0:messages:InvalidValue");
    EXPECT_EQ(text(status, "TaskEvidenceUuid"), Lower);
}

// NotHexadecimal and NonAsciiDigit keep the full 36 characters and the hyphens, so length and
// layout do not give them away. The latter ends in U+FF13, a full-width digit three that a
// Unicode-aware digit test would accept.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedUuid,
    ::testing::Values(BadUuid{"Braces", u"{9d658e89-35e0-323a-a42d-57be7d423573}"},
                      BadUuid{"LeadingBlank", u" 9d658e89-35e0-323a-a42d-57be7d423573"},
                      BadUuid{"TrailingBlank", u"9d658e89-35e0-323a-a42d-57be7d423573 "},
                      BadUuid{"MissingHyphens", u"9d658e8935e0323aa42d57be7d423573"},
                      BadUuid{"TrailingCharacters", u"9d658e89-35e0-323a-a42d-57be7d423573ab"},
                      BadUuid{"Short", u"9d658e89-35e0-323a-a42d"},
                      BadUuid{"NotHexadecimal", u"9d658e89-35e0-323a-a42d-57be7d42357g"},
                      BadUuid{"NonAsciiDigit", u"9d658e89-35e0-323a-a42d-57be7d42357\uff13"},
                      BadUuid{"Empty", u""}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ResultStatusBinding, AUuidMustBeText) {
    Value const status = harness.construct(Status);
    // The wrong type raises the same error as malformed text.
    EXPECT_EQ(hostErrorOf([&] { harness.set(status, "ArtifactUuid", Value(1.0)); }), "kf0:messages:InvalidValue");
}

}  // namespace
