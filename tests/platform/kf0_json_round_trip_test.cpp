// The JSON model format: models written out and read back.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Consistency.hpp"
#include "JsonModel.hpp"
#include "Uuids.hpp"
#include "TestModel.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/Result.hpp"

namespace {

using namespace jsontest;
using testsupport::consistent;
using testsupport::dump;
using testsupport::uuidOf;

// --- round trips ---------------------------------------------------------------------------

// Each maker builds a model in the order its file is read back: parents
// before children, a map's entries in key order.
struct Maker {
    // Becomes the last part of the test's name in GoogleTest, so it has to be unique and made of
    // letters, digits and underscores.
    char const* name;
    std::function<void(Model const&)> build;
};

// GoogleTest finds this overload by argument lookup; without it a failure message would show the
// raw bytes of the struct.
void PrintTo(Maker const& maker, std::ostream* out) {
    *out << maker.name;
}

void thresholds(Model const& model) {
    using namespace metric::data::config;
    MetricRange const low =
        MetricRange::Builder(model).set<MetricRange::End>(0.5).set<MetricRange::IncludeStart>(true).create();
    MetricRange const high =
        MetricRange::Builder(model).set<MetricRange::Start>(0.5).set<MetricRange::End>(1.0).create();
    // The ranges above had to exist first because classifications refer to them. The nested
    // builders are moved into their parents instead, and their elements come into being when the
    // outermost builder's create runs.
    auto threshold = std::make_unique<Threshold::Builder>();
    threshold->set<Threshold::MetricID>(u"coverage").set<Threshold::AppliesTo>(u"Module");
    for (auto [category, range] : {std::pair{u"low", low}, std::pair{u"high", high}}) {
        auto classification = std::make_unique<Classification::Builder>();
        classification->set<Classification::Category>(category).set<Classification::Range>(range);
        threshold->add<Threshold::Classifications>(std::move(classification));
    }
    ThresholdConfiguration::Builder(model).add<ThresholdConfiguration::Thresholds>(std::move(threshold)).create();
}

void samples(Model const& model) {
    metric::data::ResultStatus status;
    status.setMetricID(u"metric");
    status.setTaskEvidenceUuid(uuidOf("0f8fad5b-d9cb-469f-a165-70867728950e"));
    status.setAvailable(true);
    status.setQueryStale(true);
    // The sample below sits at the edges of its types: Version is 2^32 - 1, and Count is 2^64 - 1,
    // which a double cannot hold exactly. The Weight -0.0 compares equal to 0.0 as a number, so a
    // lost sign would show in the written text.
    Sample::Builder(model)
        .set<Sample::Text>(u"\u00e4\u00f6\u00fc")
        .set<Sample::Code>("de_DE")
        .set<Sample::Weight>(-0.0)
        .set<Sample::Flag>(true)
        .set<Sample::Version>(4294967295u)
        .set<Sample::Count>(18446744073709551615ul)
        .set<Sample::Id>(uuidOf("7c9e6679-7425-40de-944b-e07fc1f90ae7"))
        .set<Sample::Context>(metric::data::Context::Load)
        .set<Sample::Status>(status)
        .add<Sample::Weights>({0.25, 1e-7})
        .add<Sample::Kinds>({metric::data::ValueType::Distribution, metric::data::ValueType{}})
        .create();
    Sample::create(model);  // every value at its default
}

class RoundTrip : public JsonModel, public testing::WithParamInterface<Maker> {};

TEST_P(RoundTrip, AModelWrittenAndReadBackIsEqual) {
    GetParam().build(model);
    // Checked before writing, so that a maker's own mistake is not taken for a fault of the
    // format.
    ASSERT_TRUE(consistent(model));
    std::string const written = text(model);
    Model const copy = Model::create();
    parse(copy, written);
    EXPECT_EQ(dump(copy), dump(model));
    EXPECT_TRUE(consistent(copy));
    // Writing the copy again has to give the same text byte for byte, which covers UUIDs and the
    // order of lists as well as values.
    EXPECT_EQ(text(copy), written);
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTrip,
                         testing::Values(Maker{"NodeTrees", nodeTrees}, Maker{"Owners", owners},
                                         Maker{"Thresholds", thresholds}, Maker{"Samples", samples}),
                         [](testing::TestParamInfo<Maker> const& info) { return std::string(info.param.name); });

}  // namespace
