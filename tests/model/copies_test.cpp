// The model classes' copies as a whole: refused anywhere they leave nothing
// in the target, and a proxy copies as a proxy of the same id.

#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>

#include "AlgorithmFixture.hpp"
#include "Consistency.hpp"
#include "Journal.hpp"
#include "TestModel.hpp"
#include "Uuids.hpp"
#include "model/data/AlgorithmDependency.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/AlgorithmStaticProperties.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using namespace metric::data;
using kf::zero::CollisionResolution;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using testsupport::consistent;
using testsupport::dump;

// Fills a single text and two sequences of texts, so a copy of this class has both kinds of
// property to carry. metaInfo uses it as a contained part as well.
MetricValueMetaInfo valueInfo(Model const& model) {
    return MetricValueMetaInfo::Builder(model)
        .set<MetricValueMetaInfo::Name>(u"Complexity")
        .add<MetricValueMetaInfo::Fields>({u"min", u"max"})
        .add<MetricValueMetaInfo::EnumNames>({u"low"})
        .create();
}

ParameterMetaInfo parameterName(Model const& model, std::u16string const& id) {
    return ParameterMetaInfo::Builder(model).set<ParameterMetaInfo::ID>(id).set<ParameterMetaInfo::Name>(id).create();
}

// Puts the parts in one by one after the element exists. The map is keyed by ID and Fail refuses a
// second entry with the same key, so the two names must differ. AMapsUnresolvedProxiesAreLeftOut
// counts on there being two of them.
AlgorithmMetaInfo metaInfo(Model const& model) {
    AlgorithmMetaInfo const info = AlgorithmMetaInfo::Builder(model).set<AlgorithmMetaInfo::Locale>("en").create();
    info->setValueName(valueInfo(model));
    info->getParameterNamesMutable().insert(parameterName(model, u"width"), CollisionResolution::Fail);
    info->getParameterNamesMutable().insert(parameterName(model, u"depth"), CollisionResolution::Fail);
    return info;
}

// The value 1.5 is given twice, so the sources built with this hold a repeated entry in a
// sequence.
DoubleVectorValue doubles(Model const& model) {
    return DoubleVectorValue::Builder(model).add<DoubleVectorValue::Value>({1.5, 2.5, 1.5}).create();
}

// One class's copy: a source with parts in every property the copy carries,
// and the copy of an element into a target.
struct CopyCase {
    // Becomes part of the generated test names, so it must be unique in the table and consist of
    // letters, digits and underscores, as GoogleTest demands.
    char const* name;
    // Makes a new source element in the given model. This is a plain function pointer, like the
    // two below, so the lambdas in the table cannot capture anything.
    ModelElement (*source)(Model const&);
    ModelElement (*copy)(ModelElement const&, Model const&);
    // Makes a proxy of the row's class with the given id, for the ProxyCopy tests.
    ModelElement (*proxy)(Model const&, kf::zero::ProxyId const&);
};

// Wraps the typed proxy in a function that returns the general handle, so its address fits the
// proxy field of CopyCase.
template <class X>
ModelElement proxyOf(Model const& model, kf::zero::ProxyId const& id) {
    return testmodel::makeProxy<X>(model, id);
}

// Turns the general handle back into one of X to reach the copy of X. The value classes pass
// MetricDynamicValue here, so their copies are started through the base class.
template <class X>
ModelElement copyOf(ModelElement const& source, Model const& target) {
    return dashboard::model::handleOf<X>(source)->copy(target);
}

// Both suites pick a row by its index. Each of the 15 rows gets one run per refused event kind and
// one proxy run, so a class added here is covered by both without further changes.
CopyCase const cases[] = {
    {"AlgorithmDynamicProperties",
     [](Model const& m) -> ModelElement {
         AlgorithmDynamicProperties const algorithm = algorithmtest::withLocales(m, {"de", "en"});
         algorithm->addAlgorithmDependency(u"a");
         algorithm->addAlgorithmDependency(u"b");
         return algorithm;
     },
     copyOf<AlgorithmDynamicProperties>, proxyOf<AlgorithmDynamicProperties>},
    {"AlgorithmStaticProperties",
     [](Model const& m) -> ModelElement {
         AlgorithmStaticProperties const statics = AlgorithmStaticProperties::createEmptyInstance(m);
         for (char16_t const* id : {u"x", u"y"}) {
             ParameterValue const p = algorithmtest::parameter(m, id);
             // Each parameter gets a value made for it alone, since a contained element has one
             // container and could not stay in both.
             p->setValue(doubles(m));
             statics->getDefaultParameterValuesMutable().insert(p, CollisionResolution::Fail);
         }
         statics->getDataServiceDependenciesMutable().push_back(
             AlgorithmDependency::Builder(m).set<AlgorithmDependency::ID>(u"d").create());
         return statics;
     },
     copyOf<AlgorithmStaticProperties>, proxyOf<AlgorithmStaticProperties>},
    {"AlgorithmMetaInfo", [](Model const& m) -> ModelElement { return metaInfo(m); }, copyOf<AlgorithmMetaInfo>,
     proxyOf<AlgorithmMetaInfo>},
    {"MetricValueMetaInfo", [](Model const& m) -> ModelElement { return valueInfo(m); }, copyOf<MetricValueMetaInfo>,
     proxyOf<MetricValueMetaInfo>},
    {"ParameterMetaInfo", [](Model const& m) -> ModelElement { return parameterName(m, u"p"); },
     copyOf<ParameterMetaInfo>, proxyOf<ParameterMetaInfo>},
    {"AlgorithmDependency",
     [](Model const& m) -> ModelElement {
         return AlgorithmDependency::Builder(m).set<AlgorithmDependency::ID>(u"d").create();
     },
     copyOf<AlgorithmDependency>, proxyOf<AlgorithmDependency>},
    {"ParameterValue",
     [](Model const& m) -> ModelElement {
         ParameterValue const p = algorithmtest::parameter(m, u"p");
         p->setValue(doubles(m));
         return p;
     },
     copyOf<ParameterValue>, proxyOf<ParameterValue>},
    {"Result",
     [](Model const& m) -> ModelElement {
         Result const r = Result::Builder(m).set<Result::MetricID>(u"loc").create();
         r->setValue(doubles(m));
         // The source results are ids, not elements, so no result with this id has to exist in the
         // model.
         r->getSourceResultsMutable().push_back(testsupport::uuidOf("33333333-0000-4000-8000-000000000001"));
         return r;
     },
     copyOf<Result>, proxyOf<Result>},
    {"ResultClassification",
     [](Model const& m) -> ModelElement {
         return ResultClassification::Builder(m)
             .set<ResultClassification::Classification>(testsupport::uuidOf("33333333-0000-4000-8000-000000000002"))
             .create();
     },
     copyOf<ResultClassification>, proxyOf<ResultClassification>},
    {"ArtifactReference",
     [](Model const& m) -> ModelElement {
         return ArtifactReference::Builder(m).set<ArtifactReference::Name>(u"a").create();
     },
     [](ModelElement const& source, Model const& target) -> ModelElement {
         // The copy of this class takes a second argument, which copyOf does not pass, so the row
         // brings its own function.
         return dashboard::model::handleOf<ArtifactReference>(source)->copy(target, false);
     },
     proxyOf<ArtifactReference>},
    {"DoubleVectorValue", [](Model const& m) -> ModelElement { return doubles(m); }, copyOf<MetricDynamicValue>,
     proxyOf<DoubleVectorValue>},
    {"Uint64VectorValue",
     [](Model const& m) -> ModelElement {
         return Uint64VectorValue::Builder(m).add<Uint64VectorValue::Value>({4, 5}).create();
     },
     copyOf<MetricDynamicValue>, proxyOf<Uint64VectorValue>},
    {"DoubleValue",
     [](Model const& m) -> ModelElement { return DoubleValue::Builder(m).set<DoubleValue::Value>(2.5).create(); },
     copyOf<MetricDynamicValue>, proxyOf<DoubleValue>},
    {"FractionValue",
     [](Model const& m) -> ModelElement {
         return FractionValue::Builder(m).set<FractionValue::Numerator>(1).set<FractionValue::Denominator>(2).create();
     },
     copyOf<MetricDynamicValue>, proxyOf<FractionValue>},
    {"DistributionValue",
     [](Model const& m) -> ModelElement {
         DistributionValue const d = DistributionValue::Builder(m).add<DistributionValue::BinCounts>({3, 4}).create();
         // The edges are elements, unlike the plain numbers of the bin counts, and may be of
         // different value classes: here a single number and a vector. The copy has to make each
         // one in its own class.
         d->getBinEdgesMutable().push_back(DoubleValue::Builder(m).set<DoubleValue::Value>(0.5).create());
         d->getBinEdgesMutable().push_back(doubles(m));
         return d;
     },
     copyOf<MetricDynamicValue>, proxyOf<DistributionValue>},
};

// The order must match the kinds array in refusedCopyName: both are read with the same index, and
// a mismatch would give the tests wrong names.
ModelEvent::Kind const refusals[] = {ModelEvent::ElementCreated, ModelEvent::ElementModifying,
                                     ModelEvent::OperationModifying, ModelEvent::ContainerSet};

using RefusedCopyCase = std::tuple<std::size_t, std::size_t>;

// The parameter is a pair of indexes, first into cases and then into refusals.
class RefusedCopy : public testing::TestWithParam<RefusedCopyCase> {};

// Each event of the kind in the target is refused in turn, until the copy
// runs through: a refused copy leaves the target as it was.
TEST_P(RefusedCopy, LeavesNothingInTheTarget) {
    auto const [copy, kind] = GetParam();
    Model const source = Model::create();
    // Made once and copied again in each round, so a refused copy must leave its source fit for
    // the next attempt.
    ModelElement const original = cases[copy].source(source);
    // The loop has no upper bound and ends with the first copy that is not refused. If a copy
    // raises two events of the kind, rounds 1 and 2 are refused and round 3 runs through; if it
    // raises none, round 1 is already the last.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("refused at event " + std::to_string(nth));
        // A new target for each round, so that remains of one refused copy cannot blur the
        // comparison in the next.
        Model const target = Model::create();
        // Gives the target some content, so the comparison also shows that a refused copy leaves
        // existing elements alone. It has to come before the listener, which could otherwise
        // refuse this element instead of the copy.
        algorithmtest::parameter(target, u"there before");
        std::string const before = dump(target);
        bool refused = false;
        {
            // Exists only during the copy: it is gone before the consistency check and the second
            // dump.
            testsupport::ThrowingListener const failing(target, refusals[kind], nth);
            try {
                // Only the injected failure is caught below; an exception of another type ends the
                // test as a failure.
                cases[copy].copy(original, target);
            } catch (testsupport::InjectedFailure const&) {
                refused = true;
            }
        }
        EXPECT_TRUE(consistent(target));
        if (!refused) {
            // Without this check a copy that made nothing would pass, as it is never refused and
            // leaves the target unchanged.
            EXPECT_NE(dump(target), before);
            break;
        }
        EXPECT_EQ(dump(target), before);
    }
}

// Builds names such as ResultAtContainerSet, for row 7 of cases with kind 3.
std::string refusedCopyName(testing::TestParamInfo<RefusedCopyCase> const& info) {
    static char const* const kinds[] = {"ElementCreated", "ElementModifying", "OperationModifying", "ContainerSet"};
    auto const [copy, kind] = info.param;
    return std::string(cases[copy].name) + "At" + kinds[kind];
}

// Combines each row with each kind, 15 x 4 = 60 tests. The ranges take their ends from the arrays
// and so grow with them.
INSTANTIATE_TEST_SUITE_P(Classes, RefusedCopy,
                         testing::Combine(testing::Range(std::size_t(0), std::size(cases)),
                                          testing::Range(std::size_t(0), std::size(refusals))),
                         refusedCopyName);

// The parameter is an index into cases. GoogleTest puts the instantiated tests under the prefix
// Classes/, so the plain tests that are also named ProxyCopy form a suite of their own.
class ProxyCopy : public testing::TestWithParam<std::size_t> {};

// A proxy copies as a proxy of its class with the same id, and nothing else
// is made.
TEST_P(ProxyCopy, IsAProxyOfTheSameId) {
    CopyCase const& c = cases[GetParam()];
    Model const source = Model::create();
    Model const target = Model::create();
    // The second id has a third part, which the copy must carry over as well.
    for (kf::zero::ProxyId const& id :
         {kf::zero::ProxyId(u"metric.data.X", u"local"), kf::zero::ProxyId(u"metric.data.X", u"far", std::u16string(u"other"))}) {
        ModelElement const proxy = c.proxy(source, id);
        // Read anew in each round, because the target keeps the proxy of the round before: it
        // grows from 0 to 1 and then from 1 to 2.
        std::size_t const before = target.getImpl()->size();
        ModelElement const copy = c.copy(proxy, target);
        // Stops the test here on failure, since the checks below go through the impl.
        ASSERT_TRUE(copy.getImpl());
        EXPECT_NE(copy, proxy);
        EXPECT_TRUE(copy.getImpl()->isProxy());
        EXPECT_EQ(copy.getImpl()->getModelImpl(), target.getImpl());
        EXPECT_EQ(copy.getImpl()->getMetaClass(), proxy.getImpl()->getMetaClass());
        EXPECT_TRUE(copy.getImpl()->getProxyId() == proxy.getImpl()->getProxyId());
        EXPECT_EQ(target.getImpl()->size(), before + 1);
    }
    EXPECT_TRUE(consistent(target));
}

// A part held as a proxy copies as a proxy in the copy's part.
TEST(ProxyCopy, APartHeldAsAProxyStaysAProxyInTheCopy) {
    Model const source = Model::create();
    Model const target = Model::create();
    kf::zero::ProxyId const id(u"metric.data.DoubleValue", u"edge");
    DistributionValue const d = DistributionValue::Builder(source).create();
    // One id is used for two proxies, one in a sequence and one in a single containment, as a copy
    // handles these two kinds of property separately.
    d->getBinEdgesMutable().push_back(testmodel::makeProxy<DoubleValue>(source, id));
    ParameterValue const p = algorithmtest::parameter(source, u"p");
    p->setValue(testmodel::makeProxy<DoubleValue>(source, id));
    // Tests the impl first, because the other conditions go through it. The last condition rules
    // out that the copy merely holds the proxy of the source model.
    auto copied = [&](ModelElement const& part) {
        return part.getImpl() && part.getImpl()->isProxy() && part.getImpl()->getProxyId() == id &&
               part.getImpl()->getModelImpl() == target.getImpl();
    };
    // Asks for the proxies too, so an edge that cannot be resolved is still listed.
    std::vector<ModelElement> const edges =
        dashboard::model::handleOf<DistributionValue>(d->copy(target))->getBinEdges().getAllValuesAndProxies();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_TRUE(copied(edges.front()));
    EXPECT_TRUE(copied(p->copy(target)->getValue()));
    EXPECT_TRUE(consistent(target));
}

// A keyed map lists its loaded entries only: the proxies it cannot resolve
// stay out of the copy.
TEST(ProxyCopy, AMapsUnresolvedProxiesAreLeftOut) {
    Model const source = Model::create();
    Model const target = Model::create();
    AlgorithmMetaInfo const info = metaInfo(source);
    // Nothing is bound to this id, so the entry stays unresolved. The source map then holds 2
    // loaded entries and 1 proxy, the 3 counted below.
    info->getParameterNamesMutable().insert(
        testmodel::makeProxy<ParameterMetaInfo>(source, {u"metric.data.ParameterMetaInfo", u"away"}),
        CollisionResolution::Fail);
    AlgorithmMetaInfo const copy = info->copy(target);
    EXPECT_EQ(copy->getParameterNames().size(), 2u);
    // The same number with proxies included shows that the copy does not hold the third entry in
    // another form.
    EXPECT_EQ(copy->getParameterNames().getAllValuesAndProxies().size(), 2u);
    EXPECT_EQ(info->getParameterNames().getAllValuesAndProxies().size(), 3u);
    EXPECT_TRUE(consistent(target));
}

INSTANTIATE_TEST_SUITE_P(Classes, ProxyCopy, testing::Range(std::size_t(0), std::size(cases)),
                         [](testing::TestParamInfo<std::size_t> const& info) { return cases[info.param].name; });

}  // namespace
