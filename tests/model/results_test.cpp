// Results and their artifacts: the opposite pair Result.Artifacts and
// ArtifactReference.Results, the reference operations and invokers and the
// artifact functions.

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <dqx/Artifact.hpp>
#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "TestModel.hpp"
#include "ResultsFixture.hpp"
#include "Uuids.hpp"
#include "model/config/Threshold.hpp"
#include "model/config/ThresholdConfiguration.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/FractionValue.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterMetaInfo.hpp"
#include "model/data/Result.hpp"
#include "model/data/SingleValues.hpp"
#include "model/data/ValueCreation.hpp"

namespace {

using namespace metric::data;
using dqx::Artifact;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using kf::zero::Value;
using testsupport::Argument;
using testsupport::consistent;
using testsupport::dump;
using testsupport::raises;
using testsupport::uuidOf;
using resultstest::Analysis;
using resultstest::artifactsOf;
using resultstest::Elements;
using resultstest::result;
using resultstest::resultsOf;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
using Uuids = std::vector<boost::uuids::uuid>;

MetaPackageDashboard_datamodel const& package() {
    return *MetaPackageDashboard_datamodel::getInstance();
}

ArtifactReference reference(Model const& model, std::u16string const& name, boost::uuids::uuid const& uuid = {}) {
    return ArtifactReference::Builder(model).set<ArtifactReference::Name>(name).create(uuid);
}

// --- the opposite pair --------------------------------------------------------------------

TEST(ResultArtifacts, AddingOrRemovingOnEitherEndDoesTheSameOnTheOther) {
    Model const model = Model::create();
    Result const r1 = result(model);
    Result const r2 = result(model);
    ArtifactReference const a = reference(model, u"a");
    ArtifactReference const b = reference(model, u"b");
    r1->getArtifactsMutable().push_back(a);
    r1->getArtifactsMutable().push_back(a);  // unique: once on both ends
    b->getResultsMutable().push_back(r1);
    b->getResultsMutable().push_back(r2);
    EXPECT_EQ(artifactsOf(r1), (Elements{a, b}));
    EXPECT_EQ(artifactsOf(r2), (Elements{b}));
    EXPECT_EQ(resultsOf(a), (Elements{r1}));
    EXPECT_EQ(resultsOf(b), (Elements{r1, r2}));
    EXPECT_EQ(a.getImpl()->basicContainer(), nullptr);  // referred to, not contained
    EXPECT_TRUE(consistent(model));

    auto& artifacts = r1->getArtifactsMutable();
    artifacts.erase(artifacts.begin());
    auto& results = b->getResultsMutable();
    results.erase(results.begin() + 1);
    EXPECT_EQ(artifactsOf(r1), (Elements{b}));
    EXPECT_TRUE(resultsOf(a).empty());
    EXPECT_TRUE(artifactsOf(r2).empty());
    EXPECT_EQ(resultsOf(b), (Elements{r1}));
    EXPECT_TRUE(consistent(model));
}

TEST(ResultArtifacts, BuildersOfEitherEndLinkTheGivenElementsOnce) {
    Model const model = Model::create();
    ArtifactReference const a = reference(model, u"a");
    Result const r = Result::Builder(model).add<Result::Artifacts>(a).add<Result::Artifacts>(a).create();
    EXPECT_EQ(artifactsOf(r), (Elements{a}));
    EXPECT_EQ(resultsOf(a), (Elements{r}));
    ArtifactReference const b = ArtifactReference::Builder(model).add<ArtifactReference::Results>(r).create();
    EXPECT_EQ(artifactsOf(r), (Elements{a, b}));
    EXPECT_EQ(resultsOf(b), (Elements{r}));
    EXPECT_TRUE(consistent(model));
}

TEST(ResultArtifacts, DestroyingEitherEndTakesItOutOfTheOther) {
    Model const model = Model::create();
    Result const r1 = result(model);
    Result const r2 = result(model);
    ArtifactReference const a = reference(model, u"a");
    ArtifactReference const b = reference(model, u"b");
    r1->setValue(DoubleValue::create(model));
    MetricDynamicValue const value = r1->getValue();
    for (Result const& r : {r1, r2}) {
        r->getArtifactsMutable().push_back(a);
        r->getArtifactsMutable().push_back(b);
    }
    r1.getImpl()->destroy();
    EXPECT_FALSE(value);  // the value dies with its result
    EXPECT_TRUE(a && b);  // the references do not
    EXPECT_EQ(resultsOf(a), (Elements{r2}));
    EXPECT_EQ(resultsOf(b), (Elements{r2}));
    a.getImpl()->destroy();
    EXPECT_TRUE(r2);
    EXPECT_EQ(artifactsOf(r2), (Elements{b}));
    EXPECT_TRUE(consistent(model));
}

TEST(ResultArtifacts, AnAbandonedTransactionPutsBothEndsBack) {
    Model const model = Model::create();
    Result const r = result(model);
    ArtifactReference const a = reference(model, u"a");
    ArtifactReference const b = reference(model, u"b");
    r->getArtifactsMutable().push_back(a);
    std::string const before = dump(model);
    {
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        r->getArtifactsMutable().push_back(b);
        a.getImpl()->destroy();
        b->getResultsMutable().push_back(result(model));
    }
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
}

TEST(ResultArtifacts, TheCheckerFindsEitherEndOutOfStep) {
    Model const model = Model::create();
    Result const r = result(model);
    ArtifactReference const a = reference(model, u"a");
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), a);  // one end only
    EXPECT_EQ(testsupport::consistencyFaults(model).size(), 1u);
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    EXPECT_TRUE(consistent(model));
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);  // twice at one end
    std::vector<std::string> const faults = testsupport::consistencyFaults(model);
    ASSERT_EQ(faults.size(), 2u);  // seen from either end
    EXPECT_NE(faults[0].find("times"), std::string::npos);
}

// Two results and three artifact references: r1 refers to a and b, r2 to a;
// c is free.
struct Pair {
    Model model = Model::create();
    Result r1 = result(model);
    Result r2 = result(model);
    ArtifactReference a = reference(model, u"a");
    ArtifactReference b = reference(model, u"b");
    ArtifactReference c = reference(model, u"c");

    Pair() {
        r1->getArtifactsMutable().push_back(a);
        r1->getArtifactsMutable().push_back(b);
        r2->getArtifactsMutable().push_back(a);
    }
};

template <class T>
kf::zero::GenericSequenceInterface& generic(kf::zero::ElementSequence<T>& sequence) {
    return dynamic_cast<kf::zero::GenericSequenceInterface&>(*sequence.getGenericInterface());
}

struct PairEdit {
    char const* name;
    void (*run)(Pair&);
};

PairEdit const pairEdits[] = {
    {"EraseAnArtifact", [](Pair& p) { p.r1->getArtifactsMutable().erase(p.r1->getArtifactsMutable().begin()); }},
    {"EraseAResult", [](Pair& p) { p.a->getResultsMutable().erase(p.a->getResultsMutable().begin()); }},
    {"RemoveAtArtifacts", [](Pair& p) { generic(p.r1->getArtifactsMutable()).genericRemoveAt(1); }},
    {"RemoveAtResults", [](Pair& p) { generic(p.a->getResultsMutable()).genericRemoveAt(1); }},
    {"ClearArtifacts", [](Pair& p) { generic(p.r1->getArtifactsMutable()).genericClear(); }},
    {"ClearResults", [](Pair& p) { generic(p.a->getResultsMutable()).genericClear(); }},
    {"PushBackAnArtifact", [](Pair& p) { p.r1->getArtifactsMutable().push_back(p.c); }},
    {"InsertAnArtifact",
     [](Pair& p) { p.r1->getArtifactsMutable().insert(p.r1->getArtifactsMutable().begin(), p.c); }},
    {"ReplaceAnArtifactsSlot",
     [](Pair& p) { kf::zero::ElementSequence<ArtifactReference>::ElementReference(p.r1->getArtifactsMutable(), 0) = p.c; }},
};

using RefusedPairEditCase = std::tuple<std::size_t, ModelEvent::Kind, bool>;

class RefusedPairEdit : public testing::TestWithParam<RefusedPairEditCase> {};

// Each event of the kind that the edit announces is refused in turn, until
// the edit runs through; with the caller's transaction, the caller commits
// after the refusal. A refused edit leaves both ends as they were.
TEST_P(RefusedPairEdit, ChangesBothEndsOrNeither) {
    auto const [edit, kind, callers] = GetParam();
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("refused at event " + std::to_string(nth));
        Pair pair;
        std::string const before = dump(pair.model);
        bool refused = false;
        {
            testsupport::ThrowingListener const failing(pair.model, kind, nth);
            std::optional<kf::zero::Transaction> transaction;
            if (callers) {
                transaction.emplace(pair.model.getImpl()->beginTransaction());
            }
            try {
                pairEdits[edit].run(pair);
            } catch (testsupport::InjectedFailure const&) {
                refused = true;
            }
            if (transaction) {
                transaction->commit(boost::none);
            }
        }
        EXPECT_TRUE(consistent(pair.model));
        if (!refused) {
            EXPECT_NE(dump(pair.model), before);
            EXPECT_GT(nth, 1);  // the edit announces the kind at least once
            break;
        }
        EXPECT_EQ(dump(pair.model), before);
    }
}

std::string refusedPairEditName(testing::TestParamInfo<RefusedPairEditCase> const& info) {
    auto const [edit, kind, callers] = info.param;
    return std::string(pairEdits[edit].name) + (kind == ModelEvent::OperationModifying ? "AtModifying" : "AtCommit") +
           (callers ? "InTheCallersTransaction" : "Alone");
}

INSTANTIATE_TEST_SUITE_P(Edits, RefusedPairEdit,
                         testing::Combine(testing::Range(std::size_t(0), std::size(pairEdits)),
                                          testing::Values(ModelEvent::OperationModifying,
                                                          ModelEvent::OperationCommitted),
                                          testing::Bool()),
                         refusedPairEditName);

// A listener that destroys elements while a model is read: at the n-th
// event of a kind, the element of the event or the element created last.
// The read fails with the model as before, or what it commits is consistent.
TEST(ResultArtifacts, AReadThatAListenerDestroysElementsInFailsOrStaysConsistent) {
    std::string text;
    {
        Model const source = Model::create();
        ArtifactReference const a = reference(source, u"a");
        Result const r = result(source);
        r->setValue(DoubleValue::create(source));
        r->getArtifactsMutable().push_back(a);
        AlgorithmMetaInfo const info = AlgorithmMetaInfo::create(source);
        info->setValueName(MetricValueMetaInfo::create(source));
        info->getParameterNamesMutable().insert(
            ParameterMetaInfo::Builder(source).set<ParameterMetaInfo::ID>(u"p").create(),
            kf::zero::CollisionResolution::Fail);
        metric::data::config::ThresholdConfiguration const thresholds =
            metric::data::config::ThresholdConfiguration::create(source);
        thresholds->getThresholdsMutable().push_back(metric::data::config::Threshold::create(source));
        text = kf::zero::io::serializeModel(source).dump();
    }
    auto elementOf = [](ModelEvent const& e) {
        return ModelElement(static_cast<ModelElement::Impl*>(const_cast<kf::zero::ElementImpl*>(e.element)));
    };
    for (ModelEvent::Kind const kind : {ModelEvent::ElementCreated, ModelEvent::ElementModifying,
                                        ModelEvent::OperationBegun, ModelEvent::OperationModifying,
                                        ModelEvent::ContainerSet}) {
        for (bool const eventsOwn : {true, false}) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::to_string(kind) + (eventsOwn ? " the event's element" : " the last created") +
                             " at " + std::to_string(nth));
                Model const model = Model::create();
                int seen = 0;
                ModelElement last;
                testsupport::ActingListener const creations(model, ModelEvent::ElementCreated,
                                                            [&](ModelEvent const& e) { last = elementOf(e); });
                testsupport::ActingListener const destroying(model, kind, [&](ModelEvent const& e) {
                    if (++seen == nth) {
                        ModelElement const victim = eventsOwn ? elementOf(e) : last;
                        if (victim.getImpl()) {
                            victim.getImpl()->destroy();
                        }
                    }
                });
                kf::zero::io::JSONParser parser;
                parser.setTargetModel(model);
                try {
                    parser.parseText(text);
                } catch (std::exception const&) {
                    EXPECT_EQ(model.getImpl()->size(), 0u);
                }
                EXPECT_TRUE(consistent(model));
                if (seen < nth) {
                    break;
                }
            }
        }
    }
}

TEST(ResultArtifacts, AReferenceOfAnotherModelIsRefused) {
    Model const model = Model::create();
    Model const other = Model::create();
    Result const r = result(model);
    ArtifactReference const foreign = reference(other, u"a");
    EXPECT_TRUE(raises([&] { r->getArtifactsMutable().push_back(foreign); }, "kf0:messages",
                       "CannotCreateCrossModelAssociation"));
    EXPECT_TRUE(raises([&] { foreign->getResultsMutable().push_back(r); }, "kf0:messages",
                       "CannotCreateCrossModelAssociation"));
    EXPECT_TRUE(artifactsOf(r).empty());
    EXPECT_TRUE(resultsOf(foreign).empty());
}

TEST(ResultArtifacts, AProxyOnEitherEndStandsForItsElementOnceBound) {
    Model const model = Model::create();
    Result const r = result(model);
    ArtifactReference const a = reference(model, u"a");
    kf::zero::ProxyId const id = a.getImpl()->getPersistentProxyId(true);
    ArtifactReference const proxy = testmodel::makeProxy<ArtifactReference>(model, id);
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), proxy);
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    EXPECT_FALSE(r.getImpl()->inverseContainsProxyTo(a, Result::Artifacts::property()));  // unbound
    model.getImpl()->bindProxy(id, a);
    EXPECT_TRUE(r.getImpl()->inverseContainsProxyTo(a, Result::Artifacts::property()));
    EXPECT_EQ(artifactsOf(r), (Elements{a}));  // the slot now holds the element
    EXPECT_TRUE(raises([&] { proxy->getResults(); }, "kf0:messages", "CannotModifyProxy"));
    EXPECT_TRUE(raises([&] { proxy->setName(u"b"); }, "kf0:messages", "CannotModifyProxy"));
}

TEST(ResultArtifacts, EndsInAnEndedModelBecomeProxiesInTheOther) {
    Model ending = Model::create();
    Model const staying = Model::create();
    Result const r = result(ending);
    ArtifactReference const a = reference(staying, u"a");
    // Across models only raw: the sequences refuse it.
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), a);
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    kf::zero::ProxyId const expected = r.getImpl()->getPersistentProxyId(false);
    ending = Model();
    Elements const held = resultsOf(a);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].getImpl()->isProxy());
    EXPECT_EQ(held[0].getImpl()->getModelImpl(), staying.getImpl());
    EXPECT_EQ(*held[0].getImpl()->getProxyId(), expected);
    EXPECT_TRUE(consistent(staying));
}

// --- Result ---------------------------------------------------------------------------------

TEST(ResultValues, SettingTheHeldValueOrNoneChangesNothingAndAReplacedValueStays) {
    Model const model = Model::create();
    Result const r = result(model);
    testsupport::RecordingListener journal(model);
    r->setValue(MetricDynamicValue());
    EXPECT_TRUE(journal.events.empty());
    DoubleValue const first = DoubleValue::create(model);
    r->setValue(first);
    journal.clear();
    r->setValue(first);
    EXPECT_TRUE(journal.events.empty());
    r->setValue(StringValue::create(model));
    EXPECT_TRUE(first);
    EXPECT_EQ(first.getImpl()->basicContainer(), nullptr);
    EXPECT_TRUE(r->hasValue());
    EXPECT_TRUE(consistent(model));
}

TEST(ResultValues, ReflectionAndSourceResults) {
    Model const model = Model::create();
    Result const r = Result::Builder(model).create();
    ModelElement::Impl& impl = *r.getImpl();
    EXPECT_TRUE(impl.hasPropertyValue(Result::MetricID::property(), Tag::PUBLIC_ACCESS));
    EXPECT_FALSE(impl.hasPropertyValue(Result::Value::property(), Tag::PUBLIC_ACCESS));
    EXPECT_FALSE(impl.hasPropertyValue(Result::Artifacts::property(), Tag::PUBLIC_ACCESS));
    boost::uuids::uuid const s = uuidOf("22222222-0000-4000-8000-000000000001");
    boost::uuids::uuid const t = uuidOf("22222222-0000-4000-8000-000000000002");
    Result const built = Result::Builder(model).add<Result::SourceResults>({s, t, s}).create();
    EXPECT_EQ(built->getSourceResults().getValues(), (Uuids{s, t, s}));  // duplicates and order kept
}

TEST(ResultCopy, CarriesValuesTheValueAndSourcesButNoArtifacts) {
    Model const model = Model::create();
    Model const target = Model::create();
    boost::uuids::uuid const s = uuidOf("22222222-0000-4000-8000-000000000001");
    ArtifactReference const a = reference(model, u"a");
    Result const r = Result::Builder(model)
                         .set<Result::MetricID>(u"loc")
                         .set<Result::TaskEvidenceUuid>(uuidOf("22222222-0000-4000-8000-000000000003"))
                         .set<Result::CollectionScopeUuid>(uuidOf("22222222-0000-4000-8000-000000000004"))
                         .set<Result::UserData>(u"note")
                         .add<Result::SourceResults>({s, s})
                         .add<Result::Artifacts>(a)
                         .create();
    r->setValue(
        FractionValue::Builder(model).set<FractionValue::Numerator>(1).set<FractionValue::Denominator>(4).create());
    std::string const before = dump(model);
    Result const copy = r->copy(target);
    EXPECT_EQ(copy.getImpl()->getModelImpl(), target.getImpl());
    EXPECT_EQ(copy->getMetricID(), u"loc");
    EXPECT_EQ(copy->getTaskEvidenceUuid(), r->getTaskEvidenceUuid());
    EXPECT_EQ(copy->getCollectionScopeUuid(), r->getCollectionScopeUuid());
    EXPECT_EQ(copy->getUserData(), u"note");
    EXPECT_EQ(copy->getSourceResults().getValues(), (Uuids{s, s}));
    EXPECT_FALSE(copy->hasArtifacts());
    EXPECT_EQ(resultsOf(a), (Elements{r}));
    ASSERT_TRUE(copy->hasValue());
    auto const fraction = dashboard::model::cast<FractionValue>(copy->getValue());
    ASSERT_TRUE(fraction);
    EXPECT_EQ(fraction.getImpl()->getModelImpl(), target.getImpl());
    EXPECT_EQ(fraction->getDenominator(), 4u);
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(target));

    EXPECT_FALSE(result(model)->copy(target)->hasValue());
    EXPECT_TRUE(raises([&] { r->copy(Model()); }, "kf0:messages", "CannotCreateWithoutModel"));
}

// --- ArtifactReference ------------------------------------------------------------------------

ArtifactReference fullReference(Model const& model, boost::uuids::uuid const& uuid = {}) {
    return ArtifactReference::Builder(model)
        .set<ArtifactReference::Name>(u"main.c")
        .set<ArtifactReference::Type>("file")
        .set<ArtifactReference::ParentUuid>(uuidOf("33333333-0000-4000-8000-000000000001"))
        .set<ArtifactReference::ParentName>(u"Project")
        .set<ArtifactReference::ParentType>("project")
        .create(uuid);
}

void expectSameValues(ArtifactReference const& a, ArtifactReference const& b) {
    EXPECT_EQ(a->getName(), b->getName());
    EXPECT_EQ(a->getType(), b->getType());
    EXPECT_EQ(a->getParentUuid(), b->getParentUuid());
    EXPECT_EQ(a->getParentName(), b->getParentName());
    EXPECT_EQ(a->getParentType(), b->getParentType());
}

TEST(ArtifactReferenceCopy, ACloneKeepsTheUuidAndACopyGetsANewRandomOne) {
    Model const model = Model::create();
    Model const target = Model::create();
    ArtifactReference const source = fullReference(model);
    source->getResultsMutable().push_back(result(model));
    EXPECT_EQ(source->getArtifactUuid(), source.getImpl()->getUuid());

    ArtifactReference const clone = source->copy(target, true);
    EXPECT_EQ(clone.getImpl()->getUuid(), source.getImpl()->getUuid());
    ArtifactReference const fresh = source->copy(target, false);
    boost::uuids::uuid const id = fresh.getImpl()->getUuid();
    EXPECT_NE(id, source.getImpl()->getUuid());
    EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);  // nibble 4
    EXPECT_EQ(id.variant(), boost::uuids::uuid::variant_rfc_4122);             // bits 10
    for (ArtifactReference const& copy : {clone, fresh}) {
        expectSameValues(copy, source);
        EXPECT_FALSE(copy->hasResults());
    }
    EXPECT_TRUE(consistent(target));
}

TEST(ArtifactReferenceCopy, IsRefusedByAModelThatHoldsTheUuidOrNoModel) {
    Model const model = Model::create();
    ArtifactReference const source = fullReference(model);
    std::string const before = dump(model);
    EXPECT_TRUE(raises([&] { source->copy(model, true); }, "kf0:messages", "DuplicateElementId"));
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(raises([&] { source->copy(Model(), false); }, "kf0:messages", "CannotCreateWithoutModel"));
    EXPECT_TRUE(consistent(model));
}

TEST(ArtifactReferenceUpdate, TakesTheFiveValuesAndSkipsUnchangedOnes) {
    Model const model = Model::create();
    ArtifactReference const source = fullReference(model);
    ArtifactReference const target = reference(model, u"old");
    Result const r = result(model);
    target->getResultsMutable().push_back(r);
    target->updateFrom(source);
    expectSameValues(target, source);
    EXPECT_EQ(resultsOf(target), (Elements{r}));
    testsupport::RecordingListener journal(model);
    target->updateFrom(source);
    EXPECT_EQ(journal.count(ModelEvent::TransactionBegun), 0);
    EXPECT_TRUE(consistent(model));
}

TEST(ArtifactReferenceUpdate, AnEmptyOrDeadSourceIsRefused) {
    Model const model = Model::create();
    ArtifactReference const target = fullReference(model);
    ArtifactReference const dead = reference(model, u"dead");
    dead.getImpl()->destroy();
    std::string const before = dump(model);
    for (ArtifactReference const& source : {ArtifactReference(), dead}) {
        EXPECT_TRUE(raises([&] { target->updateFrom(source); }, "kf0:messages", "InvalidValue"));
    }
    EXPECT_EQ(dump(model), before);
}

// --- the invokers -----------------------------------------------------------------------------

boost::optional<Value> invoke(ModelElement const& target, kf::zero::meta::Operation const& operation,
                              std::vector<Value> const& arguments) {
    return target.getImpl()->invoke(operation, arguments);
}

Value uuidValue(boost::uuids::uuid const& uuid) {
    return kf::zero::typed::singleValue(package().metric_data_ArtifactReference_removeResult_uuid->getType(), uuid);
}

TEST(ArtifactReferenceInvokers, UpdateFromAndRemoveResultThroughTheRegistry) {
    Model const model = Model::create();
    ArtifactReference const source = fullReference(model);
    ArtifactReference const target = reference(model, u"old");
    Result const r = result(model);
    target->getResultsMutable().push_back(r);
    kf::zero::meta::Property const none;
    EXPECT_FALSE(
        invoke(target, package().metric_data_ArtifactReference_updateFrom, {Value::createElementValue(none, source)}));
    expectSameValues(target, source);

    std::string const before = dump(model);
    EXPECT_FALSE(
        invoke(target, package().metric_data_ArtifactReference_removeResult, {uuidValue(r.getImpl()->getUuid())}));
    // A UUID Value that holds none passes the nil UUID.
    Value const empty{kf::zero::ValueMeta(package().metric_data_ArtifactReference_removeResult_uuid->getType())};
    EXPECT_FALSE(invoke(target, package().metric_data_ArtifactReference_removeResult, {empty}));
    EXPECT_EQ(dump(model), before);
    EXPECT_EQ(resultsOf(target), (Elements{r}));
    EXPECT_TRUE(consistent(model));
}

TEST(ArtifactReferenceInvokers, RefuseWrongCallsBeforeCallingAnything) {
    Model const model = Model::create();
    ArtifactReference const target = fullReference(model);
    ArtifactReference const dead = reference(model, u"dead");
    dead.getImpl()->destroy();
    Result const other = result(model);
    auto const& updateFrom = package().metric_data_ArtifactReference_updateFrom;
    auto const& removeResult = package().metric_data_ArtifactReference_removeResult;
    kf::zero::meta::Property const none;
    Value const held = Value::createElementValue(none, reference(model, u"new"));
    std::string const before = dump(model);
    EXPECT_TRUE(raises([&] { invoke(target, updateFrom, {}); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises(
        [&] {
            invoke(target, removeResult, {uuidValue({}), uuidValue({})});
        },
        "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises([&] { invoke(other, updateFrom, {held}); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises([&] { invoke(dead, updateFrom, {held}); }, "kf0:messages", "InvalidValue"));
    // An element Value that holds none passes an empty source, which is refused.
    Value const noElement{kf::zero::ValueMeta(ArtifactReference::metaClass())};
    EXPECT_TRUE(raises([&] { invoke(target, updateFrom, {noElement}); }, "kf0:messages", "InvalidValue"));
    EXPECT_TRUE(raises([&] { invoke(target, updateFrom, {Value::createElementValue(none, other)}); }, "kf0:messages",
                       "CannotCastIncompatibleTypes", {Argument(std::u16string(u"metric.data.Result"))}));
    EXPECT_TRUE(raises([&] { invoke(target, removeResult, {held}); }, "kf0:messages", "CannotCastIncompatibleTypes",
                       {Argument(std::u16string(u"metric.data.ArtifactReference"))}));
    EXPECT_EQ(dump(model), before);
}

// --- createArtifactReference and mergeArtifactReferences ----------------------------------------

TEST(CreateArtifactReference, TakesTheArtifactsUuidNameTypeAndParent) {
    Analysis const analysis;
    Model const model = Model::create();
    ArtifactReference const file = createArtifactReference(model, analysis.main);
    EXPECT_EQ(file.getImpl()->getUuid(), analysis.main.getImpl()->getUuid());
    EXPECT_EQ(file->getArtifactUuid(), analysis.main.getImpl()->getUuid());
    EXPECT_EQ(file->getName(), u"main.c");
    EXPECT_EQ(file->getType(), "file");
    EXPECT_EQ(file->getParentUuid(), analysis.project.getImpl()->getUuid());
    EXPECT_EQ(file->getParentName(), u"Project");
    EXPECT_EQ(file->getParentType(), "project");
    EXPECT_FALSE(file->hasResults());

    ArtifactReference const root = createArtifactReference(model, analysis.project);
    EXPECT_TRUE(root->getParentUuid().is_nil());
    EXPECT_EQ(root->getParentName(), u"");
    EXPECT_EQ(root->getParentType(), "");
    EXPECT_TRUE(consistent(model));
}

TEST(CreateArtifactReference, NeedsALiveModelAndArtifact) {
    Analysis const analysis;
    EXPECT_TRUE(
        raises([&] { createArtifactReference(Model(), analysis.main); }, "kf0:messages", "CannotCreateWithoutModel"));
    Model const model = Model::create();
    EXPECT_TRUE(raises([&] { createArtifactReference(model, Artifact()); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

// A result with references to main.c and util.c in its own model, and a
// result to merge them into in another.
struct Merge {
    Analysis analysis;
    Model source = Model::create();
    Model model = Model::create();
    Result from = result(source);
    Result to = result(model);
    Merge() {
        from->getArtifactsMutable().push_back(createArtifactReference(source, analysis.main));
        from->getArtifactsMutable().push_back(createArtifactReference(source, analysis.util));
    }
    ArtifactReference at(std::size_t i) const {
        return ArtifactReference(*(from->getArtifacts().begin() + static_cast<std::ptrdiff_t>(i)));
    }
};

TEST(MergeArtifactReferences, ClonesMissingReferencesAndLinksThemOnce) {
    Merge merge;
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    Elements const linked = artifactsOf(merge.to);
    ASSERT_EQ(linked.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto const made = dashboard::model::cast<ArtifactReference>(linked[i]);
        EXPECT_EQ(made.getImpl()->getUuid(), merge.at(i).getImpl()->getUuid());
        EXPECT_EQ(made.getImpl()->getModelImpl(), merge.model.getImpl());
        expectSameValues(made, merge.at(i));
        EXPECT_EQ(resultsOf(made), (Elements{merge.to}));
    }
    std::string const once = dump(merge.model);
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    EXPECT_EQ(dump(merge.model), once);
    EXPECT_EQ(merge.model.getImpl()->size(), 3u);
    EXPECT_TRUE(consistent(merge.model));
    EXPECT_TRUE(consistent(merge.source));
}

TEST(MergeArtifactReferences, AnExistingReferenceGetsOnlyNameAndParentName) {
    Merge merge;
    ArtifactReference const existing = ArtifactReference::Builder(merge.model)
                                           .set<ArtifactReference::Name>(u"old.c")
                                           .set<ArtifactReference::Type>("old type")
                                           .set<ArtifactReference::ParentName>(u"Old project")
                                           .set<ArtifactReference::ParentType>("old parent type")
                                           .create(merge.at(0).getImpl()->getUuid());
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    EXPECT_EQ(artifactsOf(merge.to).front(), existing);
    EXPECT_EQ(existing->getName(), u"main.c");
    EXPECT_EQ(existing->getParentName(), u"Project");
    EXPECT_EQ(existing->getType(), "old type");
    EXPECT_TRUE(existing->getParentUuid().is_nil());
    EXPECT_EQ(existing->getParentType(), "old parent type");
    EXPECT_EQ(resultsOf(existing), (Elements{merge.to}));
    EXPECT_TRUE(consistent(merge.model));
}

TEST(MergeArtifactReferences, RefusalsChangeNothing) {
    Merge merge;
    Result const proxy = result(merge.model);
    proxy.getImpl()->makeProxy(merge.to.getImpl()->getPersistentProxyId(true));
    // Another class under the first artifact's UUID.
    DoubleValue::create(merge.model, merge.at(0).getImpl()->getUuid());
    Result const clean = result(merge.model);
    std::string const before = dump(merge.model);
    EXPECT_TRUE(
        raises([&] { mergeArtifactReferences(merge.model, merge.from, proxy); }, "kf0:messages", "CannotModifyProxy"));
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(merge.model, merge.from, clean); }, "kf0:messages",
                       "CannotAddIncompatibleTypes",
                       {Argument(std::u16string(u"metric.data.DoubleValue")),
                        Argument(std::u16string(u"metric.data.ArtifactReference"))}));
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(Model(), merge.from, clean); }, "kf0:messages",
                       "CannotCreateWithoutModel"));
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(merge.model, Result(), clean); }, "kf0:messages", "InvalidValue"));
    EXPECT_EQ(dump(merge.model), before);
}

}  // namespace
