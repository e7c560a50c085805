// The values that results hold: fractions and distributions, values made by
// kind, the result factory, classifications and runs.

#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <dqx/Artifact.hpp>
#include <kf0/Element.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "ResultsFixture.hpp"
#include "Uuids.hpp"
#include "model/config/Threshold.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultClassification.hpp"
#include "model/data/ResultFactory.hpp"
#include "model/data/RunInfo.hpp"
#include "model/data/SingleValues.hpp"
#include "model/data/ValueCreation.hpp"

namespace {

using namespace metric::data;
using dqx::Artifact;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using resultstest::Analysis;
using resultstest::artifactsOf;
using resultstest::Elements;
using resultstest::result;
using resultstest::resultsOf;
using testsupport::Argument;
using testsupport::consistent;
using testsupport::dump;
using testsupport::raises;
using testsupport::uuidOf;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
using Uuids = std::vector<boost::uuids::uuid>;

// --- values ----------------------------------------------------------------------------------------

struct Quotient {
    // One division with its expected outcome. The operands are unsigned integers, so the quotient
    // is exact only if they are converted before dividing.
    unsigned long numerator;
    unsigned long denominator;
    double value;
};

class FractionQuotient : public testing::TestWithParam<Quotient> {};

// The quotient is read twice, through the typed getter and through reflection by property. Generic
// code must see the same number as typed code, and the derived property must count as having a
// value although nobody set it.
TEST_P(FractionQuotient, IsTheRealQuotientAndZeroForAZeroDenominator) {
    Model const model = Model::create();
    Quotient const q = GetParam();
    FractionValue const f = FractionValue::Builder(model)
                                .set<FractionValue::Numerator>(q.numerator)
                                .set<FractionValue::Denominator>(q.denominator)
                                .create();
    EXPECT_DOUBLE_EQ(f->getValue(), q.value);
    ModelElement::Impl& impl = *f.getImpl();
    EXPECT_TRUE(impl.hasPropertyValue(FractionValue::Value::property(), Tag::PUBLIC_ACCESS));
    EXPECT_DOUBLE_EQ(impl.getPropertyValue(FractionValue::Value::property(), Tag::PUBLIC_ACCESS).getValue<double>(),
                     q.value);
}

// 7 over 2 expects 3.5, where integer division would give 3. A zero denominator expects 0.0 for
// both 5 over 0 and 0 over 0, where floating-point division would give infinity and not-a-number.
INSTANTIATE_TEST_SUITE_P(Fractions, FractionQuotient,
                         testing::Values(Quotient{1, 2, 0.5}, Quotient{7, 2, 3.5}, Quotient{2, 3, 2.0 / 3.0},
                                         Quotient{6, 3, 2.0}, Quotient{0, 5, 0.0}, Quotient{5, 0, 0.0},
                                         Quotient{0, 0, 0.0}));

TEST(FractionValue, ChangesAreSeenByTheDerivedValueAndACopyCarriesBoth) {
    Model const model = Model::create();
    FractionValue const f = FractionValue::create(model);
    // The value is never assigned. It has to follow the two setters, so 3 over 4 reads as 0.75
    // without any further call.
    f->setNumerator(3);
    f->setDenominator(4);
    EXPECT_DOUBLE_EQ(f->getValue(), 0.75);
    EXPECT_EQ(f->getType(), ValueType::Fraction);
    Model const target = Model::create();
    // The copy comes back under a more general type. The cast gives a null handle if the class is
    // wrong, so the assertion has to stand before the first access.
    auto const copy = dashboard::model::cast<FractionValue>(f->copy(target));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getNumerator(), 3u);
    EXPECT_EQ(copy->getDenominator(), 4u);
    // A copy is a new element with its own UUID, even though it lives in another model where the
    // old one would not clash.
    EXPECT_NE(copy.getImpl()->getUuid(), f.getImpl()->getUuid());
    EXPECT_TRUE(consistent(target));
}

TEST(DistributionValue, ACopyCarriesTheCountsAndCopiesOfTheEdgesInOrder) {
    Model const model = Model::create();
    Model const target = Model::create();
    DistributionValue const d = DistributionValue::Builder(model).add<DistributionValue::BinCounts>({3, 1, 4}).create();
    // Edges are elements contained in the distribution, unlike the counts, which are plain
    // numbers. Each edge is therefore created in the model first and then handed over.
    for (double edge : {0.0, 0.5, 1.0}) {
        d->getBinEdgesMutable().push_back(DoubleValue::Builder(model).set<DoubleValue::Value>(edge).create());
    }
    auto const copy = dashboard::model::cast<DistributionValue>(d->copy(target));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getBinCounts().getValues(), (std::vector<unsigned long>{3, 1, 4}));
    std::vector<double> edges;
    for (MetricDynamicValue const& edge : copy->getBinEdges()) {
        // Every copied edge must belong to the target model and be contained in the copy. An edge
        // still pointing at the source model would leave the two models entangled.
        EXPECT_EQ(edge.getImpl()->getModelImpl(), target.getImpl());
        EXPECT_EQ(edge.getImpl()->basicContainer(), copy.getImpl());
        edges.push_back(dashboard::model::cast<DoubleValue>(edge)->getValue());
    }
    EXPECT_EQ(edges, (std::vector<double>{0.0, 0.5, 1.0}));
    // One distribution and its three edges make 4. The counts add nothing, because they are not
    // elements.
    EXPECT_EQ(target.getImpl()->size(), 4u);
    EXPECT_TRUE(consistent(target));
}

TEST(DistributionValue, CountsNeedNoEdgesAndEdgesDieWithTheDistribution) {
    Model const model = Model::create();
    DistributionValue const counts =
        DistributionValue::Builder(model).add<DistributionValue::BinCounts>({1, 2, 3, 4, 5}).create();
    // Five counts would fit six edges, but the class does not insist on any relation between the
    // two collections: counts without edges are accepted.
    EXPECT_EQ(counts->getBinCounts().size(), 5u);
    EXPECT_FALSE(counts->hasBinEdges());
    DistributionValue const d = DistributionValue::create(model);
    DoubleValue::Builder builder(model);
    // The edge is built and put into the collection in one call, so it is contained as soon as it
    // is returned.
    MetricDynamicValue const edge = d->createIntoBinEdges(builder);
    EXPECT_EQ(edge.getImpl()->basicContainer(), d.getImpl());
    // Containment means ownership, so destroying the distribution destroys the edge too. The
    // handle to the edge stays usable for asking about its state.
    d.getImpl()->destroy();
    EXPECT_TRUE(testsupport::deadAndUncontained(edge));
    EXPECT_TRUE(consistent(model));
}

// The collections that the framework's invalidation hook was shown, in order.
std::vector<kf::zero::AbstractOwnedCollection*> hooked;

TEST(DistributionValue, InvalidationShowsTheCountsThenTheEdges) {
    Model const model = Model::create();
    DistributionValue const d = DistributionValue::create(model);
    // The list lives at namespace scope and would otherwise still hold the entries of an earlier
    // run, for instance when the test is repeated.
    hooked.clear();
    // The hook is a static member shared by all elements of the process. The old one is kept and
    // put back before the first assertion, because a failed ASSERT returns at once and would leave
    // this test's hook in place for later tests.
    auto const saved = ModelElement::Impl::m_callback;
    // The lambda captures nothing and so has to record into the namespace-scope list.
    ModelElement::Impl::m_callback = [](ModelElement::Impl*, kf::zero::AbstractOwnedCollection* collection) {
        hooked.push_back(collection);
    };
    d.getImpl()->destroy();
    ModelElement::Impl::m_callback = saved;
    ASSERT_EQ(hooked.size(), 2u);
    // Addresses are compared, not contents: the hook must have been given the distribution's own
    // two collections, counts first.
    EXPECT_EQ(hooked[0], &d->getBinCounts());
    EXPECT_EQ(hooked[1], &d->getBinEdges());
}

// A kind of value with the name of the class that must be made for it.
struct Kind {
    ValueType type;
    char16_t const* name;
};

class ValueForType : public testing::TestWithParam<Kind> {};

// The size of 1 shows that the value arrives alone, with no children made along with it. The
// metaclass name is compared as well as the kind, so a class that merely reports the right kind
// would not pass.
TEST_P(ValueForType, MakesAnEmptyValueOfTheKindsClass) {
    Model const model = Model::create();
    MetricDynamicValue const value = createValueForType(model, GetParam().type);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getType(), GetParam().type);
    EXPECT_EQ(value.getImpl()->getMetaClass()->getName(), GetParam().name);
    EXPECT_EQ(model.getImpl()->size(), 1u);
    // A valid kind without a model is an error. The null handle is kept for a missing kind, so
    // callers can tell the two apart.
    EXPECT_TRUE(
        raises([&] { createValueForType(Model(), GetParam().type); }, "kf0:messages", "CannotCreateWithoutModel"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueForType,
    testing::Values(Kind{ValueType::Double, u"DoubleValue"}, Kind{ValueType::DoubleVector, u"DoubleVectorValue"},
                    Kind{ValueType::Uint64, u"Uint64Value"}, Kind{ValueType::Uint64Vector, u"Uint64VectorValue"},
                    Kind{ValueType::Fraction, u"FractionValue"}, Kind{ValueType::String, u"StringValue"},
                    Kind{ValueType::Distribution, u"DistributionValue"}));

TEST(ValueForType, NoKindGivesANullHandleAndCreatesNothing) {
    Model const model = Model::create();
    for (int number : {0, 8, -1}) {
        // The implementation pointer is tested instead of the handle, because a handle to a
        // destroyed element also tests false. Null here means that nothing was made at all.
        EXPECT_FALSE(createValueForType(model, static_cast<ValueType>(number)).getImpl()) << number;
    }
    // With neither a kind nor a model the answer is still a null handle and no exception, so the
    // kind is looked at before the model.
    EXPECT_FALSE(createValueForType(Model(), static_cast<ValueType>(0)).getImpl());
    EXPECT_EQ(model.getImpl()->size(), 0u);
    auto const fraction = dashboard::model::cast<FractionValue>(createValueForType(model, ValueType::Fraction));
    EXPECT_EQ(fraction->getNumerator(), 0u);
    EXPECT_EQ(fraction->getDenominator(), 0u);
    // Both parts start at 0, which is the zero-denominator case, so a fresh fraction reads as 0.0.
    EXPECT_EQ(fraction->getValue(), 0.0);
    auto const vector = dashboard::model::cast<DoubleVectorValue>(createValueForType(model, ValueType::DoubleVector));
    EXPECT_FALSE(vector->hasValue());
}

// --- the result factory ---------------------------------------------------------------------------

struct Factory {
    // Members are initialised in the order of declaration. The model has to stand before the
    // factory, which is obtained from it. The analysis supplies the artifacts main and util.
    Analysis analysis;
    Model model = Model::create();
    std::shared_ptr<ResultFactory> factory = ResultFactory::get(model);
};

TEST(ResultFactory, LinksNewReferencesInArtifactOrderAndGivesAnEmptyValue) {
    Factory f;
    // The artifact util is given twice, but the result may refer to it once only. The first
    // mention fixes its place, so util, main, util becomes util, main.
    Result const r =
        f.factory->createResult(u"loc", {f.analysis.util, f.analysis.main, f.analysis.util}, ValueType::Fraction);
    EXPECT_EQ(r->getMetricID(), u"loc");
    Elements const linked = artifactsOf(r);
    ASSERT_EQ(linked.size(), 2u);
    // A new reference takes over the UUID of its artifact. That is what lets a later call find it
    // again instead of making a second one.
    EXPECT_EQ(linked[0].getImpl()->getUuid(), f.analysis.util.getImpl()->getUuid());
    EXPECT_EQ(linked[1].getImpl()->getUuid(), f.analysis.main.getImpl()->getUuid());
    for (ModelElement const& element : linked) {
        // The factory links one direction and the opposite end must follow, so each reference
        // lists this result and no other.
        EXPECT_EQ(resultsOf(dashboard::model::cast<ArtifactReference>(element)), (Elements{r}));
    }
    auto const value = dashboard::model::cast<FractionValue>(r->getValue());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getNumerator(), 0u);
    EXPECT_EQ(value->getDenominator(), 0u);
    // Without a kind the result is still created, but it has no value.
    EXPECT_FALSE(f.factory->createResult(u"none", static_cast<ValueType>(0))->hasValue());
    EXPECT_TRUE(consistent(f.model));
}

TEST(ResultFactory, ASecondResultOnAnArtifactSharesItsRefreshedReference) {
    Factory f;
    Result const first = f.factory->createResult(u"loc", {f.analysis.main}, ValueType::Double);
    auto const shared = dashboard::model::cast<ArtifactReference>(artifactsOf(first).front());
    // All three fields are altered so that the next call shows which of them the factory writes
    // again.
    shared->setName(u"renamed");
    shared->setParentName(u"renamed parent");
    shared->setType("kept");
    Result const second = f.factory->createResult(u"complexity", {f.analysis.main}, ValueType::Uint64);
    // The second call finds the reference by the artifact's UUID and links it again. Both results
    // now hang on one reference, in the order in which they were made.
    EXPECT_EQ(artifactsOf(second), (Elements{shared}));
    EXPECT_EQ(resultsOf(shared), (Elements{first, second}));
    // Name and parent name are taken from the artifact again, which undoes the renaming. The type
    // is left as it was, so a value set there by others survives.
    EXPECT_EQ(shared->getName(), u"main.c");
    EXPECT_EQ(shared->getParentName(), u"Project");
    EXPECT_EQ(shared->getType(), "kept");
    std::size_t references = 0;
    for (ModelElement const& element : f.model.getImpl()->getElements()) {
        // The cast is null for elements of other classes, so each reference adds 1 and everything
        // else 0.
        references += static_cast<bool>(dashboard::model::cast<ArtifactReference>(element));
    }
    EXPECT_EQ(references, 1u);
    EXPECT_TRUE(consistent(f.model));
}

TEST(ResultFactory, DerivedAndEmptyResults) {
    Factory f;
    Result const a = f.factory->createResult(u"a", ValueType::Double);
    Result const b = f.factory->createResult(u"b", ValueType::Double);
    Result const derived = f.factory->createDerivedResult(u"sum", {f.analysis.main}, ValueType::Double, {a, b, a});
    // Source results are stored as UUIDs and not as links. The list keeps order and repeats, so a,
    // b, a stays three entries, unlike the artifacts of a result.
    EXPECT_EQ(derived->getSourceResults().getValues(),
              (Uuids{a.getImpl()->getUuid(), b.getImpl()->getUuid(), a.getImpl()->getUuid()}));
    EXPECT_EQ(artifactsOf(derived).size(), 1u);
    // Artifacts and kind are passed here but leave no trace: the empty result carries its metric
    // ID and nothing else.
    Result const empty = f.factory->createEmptyResult(u"empty", {f.analysis.main, f.analysis.util}, ValueType::String);
    EXPECT_EQ(empty->getMetricID(), u"empty");
    EXPECT_FALSE(empty->hasArtifacts());
    EXPECT_FALSE(empty->hasValue());
    EXPECT_TRUE(consistent(f.model));
}

TEST(ResultFactory, IsASharedHostObjectOnItsModel) {
    Factory f;
    // The object must be owned by a shared pointer for this call to work. It yields a second owner
    // of the same factory, seen through its base type.
    std::shared_ptr<tobs::factory::full::StdShareable> const shared = f.factory->shared_from_this();
    EXPECT_EQ(shared.get(), f.factory.get());
    EXPECT_EQ(f.factory->getModel(), f.model);
    EXPECT_EQ(f.factory->getSharingType(), 0);
    EXPECT_EQ(f.factory->getFullyQualifiedTobsTypeName(), "metric.internal.ResultFactory");
}

TEST(ResultFactory, RefusalsChangeNothing) {
    Factory f;
    Result const proxy = f.factory->createEmptyResult(u"proxy", {}, ValueType::Double);
    // The result becomes a proxy under its own persistent id, so it stays in the model but no
    // longer accepts changes.
    proxy.getImpl()->makeProxy(proxy.getImpl()->getPersistentProxyId(true));
    Result const dead = f.factory->createEmptyResult(u"dead", {}, ValueType::Double);
    dead.getImpl()->destroy();
    // Another class under util.c's UUID.
    StringValue::create(f.model, f.analysis.util.getImpl()->getUuid());
    // The text is taken after the proxy, the destroyed result and the clashing element are in
    // place. Every refusal up to the comparison below must leave exactly this state.
    std::string const before = dump(f.model);
    EXPECT_TRUE(raises([&] { f.factory->setArtifactReferences(proxy, {f.analysis.main}); }, "kf0:messages",
                       "CannotModifyProxy"));
    EXPECT_TRUE(
        raises([&] { f.factory->setArtifactReferences(dead, {f.analysis.main}); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises(
        [&] {
            // The valid artifact comes first and the null one second. A factory that linked as it
            // went would leave a result or a reference for main behind.
            f.factory->createResult(u"loc", {f.analysis.main, Artifact()}, ValueType::Double);
        },
        "kf0:messages", "InvalidValue"));
    // A destroyed source is refused even though only its UUID would be stored.
    EXPECT_TRUE(raises([&] { f.factory->createDerivedResult(u"loc", {}, ValueType::Double, {dead}); }, "kf0:messages",
                       "InvalidValue"));
    EXPECT_TRUE(raises(
        [&] {
            // The reference for main can be made, but under util's UUID the factory meets a
            // StringValue. The message names the class found and then the class needed, and the
            // work already done for main has to be undone.
            f.factory->createResult(u"loc", {f.analysis.main, f.analysis.util}, ValueType::Double);
        },
        "kf0:messages", "CannotAddIncompatibleTypes",
        {Argument(std::u16string(u"metric.data.StringValue")),
         Argument(std::u16string(u"metric.data.ArtifactReference"))}));
    EXPECT_EQ(dump(f.model), before);
    EXPECT_TRUE(consistent(f.model));

    // This factory has no model. Even setArtifactReferences is refused, although the result passed
    // to it has one: the factory's own model is what counts. That call also adds a result to the
    // other model, so it has to come after the comparison of the dumps.
    ResultFactory detached{Model()};
    EXPECT_TRUE(raises([&] { detached.createResult(u"loc", {f.analysis.main}, ValueType::Double); }, "kf0:messages",
                       "CannotCreateWithoutModel"));
    EXPECT_TRUE(raises([&] { detached.createEmptyResult(u"loc", {}, ValueType::Double); }, "kf0:messages",
                       "CannotCreateWithoutModel"));
    EXPECT_TRUE(raises([&] { detached.setArtifactReferences(result(f.model), {f.analysis.main}); }, "kf0:messages",
                       "CannotCreateWithoutModel"));
}

// --- classifications and runs ---------------------------------------------------------------------

TEST(ResultClassification, ACopyKeepsEachUuidInItsPlaceUnderANewIdentity) {
    Model const model = Model::create();
    Model const target = Model::create();
    // The three UUIDs differ in the last digit only, so two fields swapped during the copy would
    // be noticed.
    ResultClassification const c =
        ResultClassification::Builder(model)
            .set<ResultClassification::Configuration>(u"default")
            .set<ResultClassification::ThresholdConfig>(uuidOf("44444444-0000-4000-8000-000000000001"))
            .set<ResultClassification::Threshold>(uuidOf("44444444-0000-4000-8000-000000000002"))
            .set<ResultClassification::Classification>(uuidOf("44444444-0000-4000-8000-000000000003"))
            .create();
    ResultClassification const copy = c->copy(target);
    EXPECT_NE(copy.getImpl()->getUuid(), c.getImpl()->getUuid());
    EXPECT_EQ(copy->getConfiguration(), u"default");
    EXPECT_EQ(copy->getThresholdConfig(), uuidOf("44444444-0000-4000-8000-000000000001"));
    EXPECT_EQ(copy->getThreshold(), uuidOf("44444444-0000-4000-8000-000000000002"));
    EXPECT_EQ(copy->getClassification(), uuidOf("44444444-0000-4000-8000-000000000003"));
    EXPECT_TRUE(consistent(target));

    // Only the middle UUID is set. Its neighbours must stay nil, so a value put into the wrong
    // field would show up.
    ResultClassification const partial =
        ResultClassification::Builder(model)
            .set<ResultClassification::Threshold>(uuidOf("44444444-0000-4000-8000-000000000002"))
            .create();
    EXPECT_TRUE(partial->getThresholdConfig().is_nil());
    EXPECT_TRUE(partial->getClassification().is_nil());
    EXPECT_EQ(partial->getConfiguration(), u"");
    EXPECT_TRUE(ResultClassification::metaClass()->getIsTobsHidden());
}

TEST(RunInfo, DefaultsAndAnUnchangedTimestamp) {
    Model const model = Model::create();
    RunInfo const run = RunInfo::Builder(model).create();
    EXPECT_TRUE(run->getDashboardScope().is_nil());
    EXPECT_EQ(run->getUser(), u"");
    EXPECT_EQ(run->getTimestamp(), 0u);
    for (auto const* p :
         {&RunInfo::DashboardScope::property(), &RunInfo::User::property(), &RunInfo::Timestamp::property()}) {
        // A property counts as having a value even while it holds its default. Code that walks
        // over the properties will therefore meet all three on a new run.
        EXPECT_TRUE(run.getImpl()->hasPropertyValue(*p, Tag::PUBLIC_ACCESS));
    }
    run->setTimestamp(1'700'000'000);
    // The listener is attached after the first assignment, so that change is not recorded. Setting
    // the same number again must then announce nothing, which spares listeners events without a
    // change.
    testsupport::RecordingListener journal(model);
    run->setTimestamp(1'700'000'000);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(run->getTimestamp(), 1'700'000'000u);
}

}  // namespace
