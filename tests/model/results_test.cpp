// The opposite pair Result.Artifacts and ArtifactReference.Results.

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
#include "ResultsFixture.hpp"
#include "TestModel.hpp"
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
using testsupport::consistent;
using testsupport::dump;
using testsupport::raises;
using resultstest::artifactsOf;
using resultstest::Elements;
using resultstest::reference;
using resultstest::result;
using resultstest::resultsOf;

// --- the opposite pair --------------------------------------------------------------------

TEST(ResultArtifacts, AddingOrRemovingOnEitherEndDoesTheSameOnTheOther) {
    Model const model = Model::create();
    Result const r1 = result(model);
    Result const r2 = result(model);
    ArtifactReference const a = reference(model, u"a");
    ArtifactReference const b = reference(model, u"b");
    r1->getArtifactsMutable().push_back(a);
    r1->getArtifactsMutable().push_back(a);  // unique: once on both ends
    // Links from the opposite end: the call edits b's results, yet b is appended to r1's
    // artifacts, which become a, b.
    b->getResultsMutable().push_back(r1);
    b->getResultsMutable().push_back(r2);
    EXPECT_EQ(artifactsOf(r1), (Elements{a, b}));
    EXPECT_EQ(artifactsOf(r2), (Elements{b}));
    EXPECT_EQ(resultsOf(a), (Elements{r1}));
    EXPECT_EQ(resultsOf(b), (Elements{r1, r2}));
    EXPECT_EQ(a.getImpl()->basicContainer(), nullptr);  // referred to, not contained
    EXPECT_TRUE(consistent(model));

    // Both sequences are edited through references, so the effect on the opposite end is seen by
    // reading that end afresh below.
    auto& artifacts = r1->getArtifactsMutable();
    artifacts.erase(artifacts.begin());
    auto& results = b->getResultsMutable();
    // The results of b are r1, r2 at this point, so index 1 is r2 and r1 stays.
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
    // Adds the same reference twice before the result exists; the link must still come out once at
    // either end.
    Result const r = Result::Builder(model).add<Result::Artifacts>(a).add<Result::Artifacts>(a).create();
    EXPECT_EQ(artifactsOf(r), (Elements{a}));
    EXPECT_EQ(resultsOf(a), (Elements{r}));
    // The new element names a result that already exists, so b lands behind a in the list of r.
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
    // Kept from before the destruction, so that the handle can show afterwards that its element
    // died.
    MetricDynamicValue const value = r1->getValue();
    // Links each result with both references, which leaves a and b each listing r1, r2.
    for (Result const& r : {r1, r2}) {
        r->getArtifactsMutable().push_back(a);
        r->getArtifactsMutable().push_back(b);
    }
    r1.getImpl()->destroy();
    EXPECT_FALSE(value);  // the value dies with its result
    EXPECT_TRUE(a && b);  // the references do not
    EXPECT_EQ(resultsOf(a), (Elements{r2}));
    EXPECT_EQ(resultsOf(b), (Elements{r2}));
    // The same in the other direction: r2 listed a, b and keeps b.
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
    // Taken with r and a already linked, so the comparison covers a link that existed as well as
    // those made in the transaction.
    std::string const before = dump(model);
    {
        // Is not committed: leaving the block destroys it, and that undoes everything done since
        // it began.
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        r->getArtifactsMutable().push_back(b);
        // Removes an element of the earlier state, so putting things back means reviving a and its
        // link to r, not just dropping new links.
        a.getImpl()->destroy();
        // Creates an element inside the transaction as well; the dumps match only if it is gone
        // again.
        b->getResultsMutable().push_back(result(model));
    }
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
}

TEST(ResultArtifacts, TheCheckerFindsEitherEndOutOfStep) {
    Model const model = Model::create();
    Result const r = result(model);
    ArtifactReference const a = reference(model, u"a");
    // Writes into the one sequence and leaves the opposite alone, which the ordinary calls do not
    // allow. That makes it the way to build a broken pair.
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), a);  // one end only
    EXPECT_EQ(testsupport::consistencyFaults(model).size(), 1u);
    // Supplies the missing half by hand, after which the checker must be content: it judges the
    // state and not how it came about.
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    EXPECT_TRUE(consistent(model));
    // Also passes by the uniqueness that push_back keeps, so a now lists r twice while r lists a
    // once.
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);  // twice at one end
    std::vector<std::string> const faults = testsupport::consistencyFaults(model);
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(faults.size(), 2u);  // seen from either end
    EXPECT_NE(faults[0].find("times"), std::string::npos);
}

using Pair = resultstest::Ends;
using resultstest::generic;

struct PairEdit {
    char const* name;
    // Must change the model when it runs undisturbed, since the test compares the dumps after the
    // round that goes through.
    void (*run)(Pair&);
};

// Removing rows take a link away at both ends, adding rows bring in c, and the replacement does
// both in one edit, so it can be refused between the two.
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

// The parameters are a row of pairEdits, the kind of event to refuse, and whether the caller holds
// a transaction around the edit.
class RefusedPairEdit : public testing::TestWithParam<RefusedPairEditCase> {};

// Each event of the kind that the edit announces is refused in turn, until
// the edit runs through; with the caller's transaction, the caller commits
// after the refusal. A refused edit leaves both ends as they were.
TEST_P(RefusedPairEdit, ChangesBothEndsOrNeither) {
    auto const [edit, kind, callers] = GetParam();
    // Has no upper bound and ends with the first round that is not refused. An edit that announces
    // the kind twice is refused at 1 and 2 and runs through at 3.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("refused at event " + std::to_string(nth));
        // Built anew in every round, so that the count of events starts over and no earlier
        // refusal has left a mark.
        Pair pair;
        std::string const before = dump(pair.model);
        bool refused = false;
        {
            // Outlives the transaction declared after it, so it still listens while the caller
            // commits.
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
                // Stands outside the try, so a failure injected here would fail the test instead
                // of passing for a refusal of the edit.
                transaction->commit(boost::none);
            }
        }
        EXPECT_TRUE(consistent(pair.model));
        if (!refused) {
            // Guards against a row that does nothing, which would satisfy the refused rounds
            // without testing anything.
            EXPECT_NE(dump(pair.model), before);
            EXPECT_GT(nth, 1);  // the edit announces the kind at least once
            break;
        }
        EXPECT_EQ(dump(pair.model), before);
    }
}

std::string refusedPairEditName(testing::TestParamInfo<RefusedPairEditCase> const& info) {
    auto const [edit, kind, callers] = info.param;
    // Tells two kinds apart: whatever is not OperationModifying reads AtCommit. A third kind in
    // the suite below would need its own label, or two cases would share a name.
    return std::string(pairEdits[edit].name) + (kind == ModelEvent::OperationModifying ? "AtModifying" : "AtCommit") +
           (callers ? "InTheCallersTransaction" : "Alone");
}

// Nine edits, two kinds and two ways of calling give 36 cases, each with as many rounds as the
// edit needs.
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
    // Filled from a source model that ends with the block, so the reads below work from the text
    // alone. The content mixes the opposite pair, a single value, an insertion that resolves
    // collisions and a plain sequence, to make the read link elements in several ways.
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
    // Events hand out a const pointer to the base implementation, while destroying needs a handle
    // that can change it. The static_cast is unchecked and relies on the elements here being
    // ModelElement implementations.
    auto elementOf = [](ModelEvent const& e) {
        return ModelElement(static_cast<ModelElement::Impl*>(const_cast<kf::zero::ElementImpl*>(e.element)));
    };
    for (ModelEvent::Kind const kind : {ModelEvent::ElementCreated, ModelEvent::ElementModifying,
                                        ModelEvent::OperationBegun, ModelEvent::OperationModifying,
                                        ModelEvent::ContainerSet}) {
        for (bool const eventsOwn : {true, false}) {
            // Moves the strike one event further with each new read, until a read ends before the
            // strike is due.
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::to_string(kind) + (eventsOwn ? " the event's element" : " the last created") +
                             " at " + std::to_string(nth));
                Model const model = Model::create();
                int seen = 0;
                // Empty until the first creation, which matters for events that come before it.
                ModelElement last;
                // Registered for creations whatever kind is being tried, so that the last created
                // element is known at events of other kinds too.
                testsupport::ActingListener const creations(model, ModelEvent::ElementCreated,
                                                            [&](ModelEvent const& e) { last = elementOf(e); });
                testsupport::ActingListener const destroying(model, kind, [&](ModelEvent const& e) {
                    // Counts events that the destruction itself sets off as well; since the count
                    // only grows, equality holds once per read and the strike is not repeated.
                    if (++seen == nth) {
                        ModelElement const victim = eventsOwn ? elementOf(e) : last;
                        // Skips the strike if nothing has been created yet; that round then just
                        // reads undisturbed up to its end.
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
                    // The model was empty before the read, so as before means no elements. A read
                    // that succeeds is held to consistency alone, because the destroyed element
                    // may be missing from it.
                    EXPECT_EQ(model.getImpl()->size(), 0u);
                }
                EXPECT_TRUE(consistent(model));
                // The strike was not reached, so later positions would not be either. If an
                // undisturbed read announces 12 events, the round with nth 13 sees 12 and ends the
                // loop.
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
    // Tried from either end, as each sequence has to refuse by itself; the checks below make sure
    // that neither refusal left half a link.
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
    // Sets up by hand a pair in which r holds the proxy and a holds r itself, so the two ends
    // agree only once the proxy is known to mean a.
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), proxy);
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    EXPECT_FALSE(r.getImpl()->inverseContainsProxyTo(a, Result::Artifacts::property()));  // unbound
    // Binding alone must settle the question; neither sequence is edited between the two checks.
    model.getImpl()->bindProxy(id, a);
    EXPECT_TRUE(r.getImpl()->inverseContainsProxyTo(a, Result::Artifacts::property()));
    EXPECT_EQ(artifactsOf(r), (Elements{a}));  // the slot now holds the element
    // The old handle still refers to the proxy after the binding, and even reading its results
    // through it is refused.
    EXPECT_TRUE(raises([&] { proxy->getResults(); }, "kf0:messages", "CannotModifyProxy"));
    EXPECT_TRUE(raises([&] { proxy->setName(u"b"); }, "kf0:messages", "CannotModifyProxy"));
}

TEST(ResultArtifacts, EndsInAnEndedModelBecomeProxiesInTheOther) {
    // Not const, unlike the other models here, because the test ends it by assigning over it.
    Model ending = Model::create();
    Model const staying = Model::create();
    Result const r = result(ending);
    ArtifactReference const a = reference(staying, u"a");
    // Across models only raw: the sequences refuse it.
    ModelElement::Impl::_basicAdd(r->getArtifactsMutable(), a);
    // Gives both ends their entry, so that a in the staying model holds an element of the model
    // about to end.
    ModelElement::Impl::_basicAdd(a->getResultsMutable(), r);
    // Has to be asked for while the model of r still exists; afterwards it is the measure for the
    // proxy found in its place.
    kf::zero::ProxyId const expected = r.getImpl()->getPersistentProxyId(false);
    // Replaces the test's handle to the model with an empty one, which ends the model while r is
    // still held.
    ending = Model();
    Elements const held = resultsOf(a);
    // Stops the test if the entry was dropped, because the lines below index it.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].getImpl()->isProxy());
    // The proxy has to belong to the model that stays, not to the one that ended.
    EXPECT_EQ(held[0].getImpl()->getModelImpl(), staying.getImpl());
    EXPECT_EQ(*held[0].getImpl()->getProxyId(), expected);
    EXPECT_TRUE(consistent(staying));
}

}  // namespace
