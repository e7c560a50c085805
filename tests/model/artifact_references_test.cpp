// Results and artifact references on their own: values and copies, the
// reference operations and invokers, and the artifact functions.

#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <dqx/Artifact.hpp>
#include <kf0/Element.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "Package.hpp"
#include "ResultsFixture.hpp"
#include "Uuids.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/FractionValue.hpp"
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
using resultstest::Analysis;
using resultstest::artifactsOf;
using resultstest::Elements;
using resultstest::reference;
using resultstest::result;
using resultstest::resultsOf;
using testsupport::Argument;
using testsupport::consistent;
using testsupport::dump;
using testsupport::package;
using testsupport::raises;
using testsupport::uuidOf;
using Tag = ModelElement::Impl::ReflectionPrivateTag;
using Uuids = std::vector<boost::uuids::uuid>;

// --- Result ---------------------------------------------------------------------------------

TEST(ResultValues, SettingTheHeldValueOrNoneChangesNothingAndAReplacedValueStays) {
    // Checks which setter calls count as changes: a call that matches the current state has to
    // leave the journal empty, while a real replacement has to detach the old value without
    // destroying it.
    Model const model = Model::create();
    Result const r = result(model);
    testsupport::RecordingListener journal(model);
    // The new result holds no value, so an empty handle equals the current state and the setter
    // must finish without an event reaching the listener.
    r->setValue(MetricDynamicValue());
    EXPECT_TRUE(journal.events.empty());
    DoubleValue const first = DoubleValue::create(model);
    r->setValue(first);
    // Setting the first value produced events of its own. They are dropped here so that the next
    // check sees just the repeated call with the same handle.
    journal.clear();
    r->setValue(first);
    EXPECT_TRUE(journal.events.empty());
    r->setValue(StringValue::create(model));
    // Replacing a value detaches it and does not destroy it: the old handle still tests as alive,
    // but its element has no container any more. Code that replaces values and wants the old one
    // gone has to destroy it itself.
    EXPECT_TRUE(first);
    EXPECT_EQ(first.getImpl()->basicContainer(), nullptr);
    EXPECT_TRUE(r->hasValue());
    EXPECT_TRUE(consistent(model));
}

TEST(ResultValues, ReflectionAndSourceResults) {
    // The builder is given nothing, so this shows what reflection reports for a bare result: a
    // plain value such as MetricID counts as present even when unset, while an empty containment
    // and an empty list do not.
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
    // Two models are needed because the copy has to land entirely in the target, including its
    // contained value, while the model of the original keeps its exact dump.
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
    // The value is a contained element, not a plain one, so copying has to make a second
    // FractionValue in the target. The denominator 4 is read back below to show that its content
    // came along.
    r->setValue(
        FractionValue::Builder(model).set<FractionValue::Numerator>(1).set<FractionValue::Denominator>(4).create());
    // Taken once the result is complete, so that the comparison after the copy covers the result,
    // its value and the links of the artifact reference together.
    std::string const before = dump(model);
    Result const copy = r->copy(target);
    EXPECT_EQ(copy.getImpl()->getModelImpl(), target.getImpl());
    EXPECT_EQ(copy->getMetricID(), u"loc");
    EXPECT_EQ(copy->getTaskEvidenceUuid(), r->getTaskEvidenceUuid());
    EXPECT_EQ(copy->getCollectionScopeUuid(), r->getCollectionScopeUuid());
    EXPECT_EQ(copy->getUserData(), u"note");
    EXPECT_EQ(copy->getSourceResults().getValues(), (Uuids{s, s}));
    EXPECT_FALSE(copy->hasArtifacts());
    // The far end of the artifact link must still list the original alone. Had the copy been
    // linked as well, an element of one model would refer to an element of another.
    EXPECT_EQ(resultsOf(a), (Elements{r}));
    ASSERT_TRUE(copy->hasValue());
    // getValue returns the general value handle. The cast yields an empty handle if the class is
    // different, hence the assertion before the fraction is used.
    auto const fraction = dashboard::model::cast<FractionValue>(copy->getValue());
    ASSERT_TRUE(fraction);
    EXPECT_EQ(fraction.getImpl()->getModelImpl(), target.getImpl());
    EXPECT_EQ(fraction->getDenominator(), 4u);
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(target));

    // A result without a value must copy to a result without one, rather than fail or gain a
    // default value.
    EXPECT_FALSE(result(model)->copy(target)->hasValue());
    // Model() is a handle without a model behind it, so there is nowhere to create the copy and
    // the call is refused with a message.
    EXPECT_TRUE(raises([&] { r->copy(Model()); }, "kf0:messages", "CannotCreateWithoutModel"));
}

// --- ArtifactReference ------------------------------------------------------------------------

ArtifactReference fullReference(Model const& model, boost::uuids::uuid const& uuid = {}) {
    // Sets the five values that expectSameValues compares, each to something other than empty, so
    // that a value lost in a copy or an update shows up as a difference.
    return ArtifactReference::Builder(model)
        .set<ArtifactReference::Name>(u"main.c")
        .set<ArtifactReference::Type>("file")
        .set<ArtifactReference::ParentUuid>(uuidOf("33333333-0000-4000-8000-000000000001"))
        .set<ArtifactReference::ParentName>(u"Project")
        .set<ArtifactReference::ParentType>("project")
        .create(uuid);
}

void expectSameValues(ArtifactReference const& a, ArtifactReference const& b) {
    // Compares the five plain values and leaves out the UUID and the linked results, because
    // copies, updates and merges treat those two differently; the callers check them separately.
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
    // The source gets a linked result first. Without it, the later check that the copies have no
    // results would hold even if copying carried the links over.
    source->getResultsMutable().push_back(result(model));
    EXPECT_EQ(source->getArtifactUuid(), source.getImpl()->getUuid());

    // The second argument decides the identity: true keeps the UUID of the source, false asks for
    // a new one. Both copies fit in the same target because their UUIDs differ.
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
    // The model still holds the source under its UUID, so a clone that keeps the UUID collides
    // with it. The unchanged dump then shows that no half-made element is left behind.
    EXPECT_TRUE(raises([&] { source->copy(model, true); }, "kf0:messages", "DuplicateElementId"));
    EXPECT_EQ(dump(model), before);
    // The UUID is not kept here, so a collision cannot be the cause and the refusal comes from the
    // empty model handle alone.
    EXPECT_TRUE(raises([&] { source->copy(Model(), false); }, "kf0:messages", "CannotCreateWithoutModel"));
    EXPECT_TRUE(consistent(model));
}

TEST(ArtifactReferenceUpdate, TakesTheFiveValuesAndSkipsUnchangedOnes) {
    Model const model = Model::create();
    ArtifactReference const source = fullReference(model);
    ArtifactReference const target = reference(model, u"old");
    Result const r = result(model);
    // The link is there to show that an update takes over values and leaves the target's own
    // results as they are.
    target->getResultsMutable().push_back(r);
    target->updateFrom(source);
    expectSameValues(target, source);
    EXPECT_EQ(resultsOf(target), (Elements{r}));
    // The listener is attached after the first update, so it sees just the second one, in which
    // the five values are already equal.
    testsupport::RecordingListener journal(model);
    target->updateFrom(source);
    // Skipping unchanged values goes as far as not opening a transaction: an update without
    // differences leaves no trace for listeners.
    EXPECT_EQ(journal.count(ModelEvent::TransactionBegun), 0);
    EXPECT_TRUE(consistent(model));
}

TEST(ArtifactReferenceUpdate, AnEmptyOrDeadSourceIsRefused) {
    Model const model = Model::create();
    ArtifactReference const target = fullReference(model);
    ArtifactReference const dead = reference(model, u"dead");
    // Destroying the element leaves a handle that still points to it but tests as dead. That is a
    // different state from the empty handle, and the loop below covers both.
    dead.getImpl()->destroy();
    // Taken after the destruction, so the comparison concerns the refused updates and not the
    // removal of the dead reference.
    std::string const before = dump(model);
    for (ArtifactReference const& source : {ArtifactReference(), dead}) {
        EXPECT_TRUE(raises([&] { target->updateFrom(source); }, "kf0:messages", "InvalidValue"));
    }
    EXPECT_EQ(dump(model), before);
}

// --- the invokers -----------------------------------------------------------------------------

boost::optional<Value> invoke(ModelElement const& target, kf::zero::meta::Operation const& operation,
                              std::vector<Value> const& arguments) {
    // Calls the operation by its descriptor with boxed arguments. The successful calls below give
    // an empty optional, as neither operation returns a value; refusals arrive as exceptions
    // instead.
    return target.getImpl()->invoke(operation, arguments);
}

Value uuidValue(boost::uuids::uuid const& uuid) {
    // The type comes from the declared parameter of removeResult, so the boxed UUID has the type
    // that the operation's descriptor names.
    return kf::zero::typed::singleValue(package().metric_data_ArtifactReference_removeResult_uuid->getType(), uuid);
}

TEST(ArtifactReferenceInvokers, UpdateFromAndRemoveResultThroughTheRegistry) {
    Model const model = Model::create();
    ArtifactReference const source = fullReference(model);
    ArtifactReference const target = reference(model, u"old");
    Result const r = result(model);
    target->getResultsMutable().push_back(r);
    // An empty property for createElementValue, since the boxed element is a call argument here
    // and not the content of a property.
    kf::zero::meta::Property const none;
    EXPECT_FALSE(
        invoke(target, package().metric_data_ArtifactReference_updateFrom, {Value::createElementValue(none, source)}));
    expectSameValues(target, source);

    // Taken after updateFrom has done its work, so it is the state that both removeResult calls
    // below are compared with.
    std::string const before = dump(model);
    // The UUID is that of the linked result, yet the dump and the list of results afterwards are
    // the same as before: this call returns nothing and leaves the link in place.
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
    // A valid argument for updateFrom. With it, the refusals for a target of the wrong class and
    // for a destroyed target can come from the target alone. It also serves as an argument of the
    // wrong type for removeResult.
    Value const held = Value::createElementValue(none, reference(model, u"new"));
    // Taken once the element inside the boxed argument exists too, as creating it changes the
    // model.
    std::string const before = dump(model);
    // Each operation takes exactly one argument: none is refused here, and two are refused by the
    // next check, although both of those have the right type.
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
    // The count is right but the element is a Result. The message names the class that was passed,
    // not the one that was expected.
    EXPECT_TRUE(raises([&] { invoke(target, updateFrom, {Value::createElementValue(none, other)}); }, "kf0:messages",
                       "CannotCastIncompatibleTypes", {Argument(std::u16string(u"metric.data.Result"))}));
    // Here the parameter wants a UUID and gets an element, and again the message argument is the
    // class of the element passed.
    EXPECT_TRUE(raises([&] { invoke(target, removeResult, {held}); }, "kf0:messages", "CannotCastIncompatibleTypes",
                       {Argument(std::u16string(u"metric.data.ArtifactReference"))}));
    EXPECT_EQ(dump(model), before);
}

// --- createArtifactReference and mergeArtifactReferences ----------------------------------------

TEST(CreateArtifactReference, TakesTheArtifactsUuidNameTypeAndParent) {
    Analysis const analysis;
    Model const model = Model::create();
    ArtifactReference const file = createArtifactReference(model, analysis.main);
    // The reference takes the artifact's UUID as its own. Merging relies on this: it is how a
    // reference to the same artifact is recognised in another model.
    EXPECT_EQ(file.getImpl()->getUuid(), analysis.main.getImpl()->getUuid());
    EXPECT_EQ(file->getArtifactUuid(), analysis.main.getImpl()->getUuid());
    EXPECT_EQ(file->getName(), u"main.c");
    EXPECT_EQ(file->getType(), "file");
    EXPECT_EQ(file->getParentUuid(), analysis.project.getImpl()->getUuid());
    EXPECT_EQ(file->getParentName(), u"Project");
    EXPECT_EQ(file->getParentType(), "project");
    EXPECT_FALSE(file->hasResults());

    // The project is the root and has no parent. The parent UUID is then nil and the parent's name
    // and type are empty strings, so a reader can tell a root without an error.
    ArtifactReference const root = createArtifactReference(model, analysis.project);
    EXPECT_TRUE(root->getParentUuid().is_nil());
    EXPECT_EQ(root->getParentName(), u"");
    EXPECT_EQ(root->getParentType(), "");
    EXPECT_TRUE(consistent(model));
}

TEST(CreateArtifactReference, NeedsALiveModelAndArtifact) {
    Analysis const analysis;
    // The artifact is valid, so the refusal is due to the model handle. The second call turns this
    // round with a live model and an empty artifact.
    EXPECT_TRUE(
        raises([&] { createArtifactReference(Model(), analysis.main); }, "kf0:messages", "CannotCreateWithoutModel"));
    Model const model = Model::create();
    EXPECT_TRUE(raises([&] { createArtifactReference(model, Artifact()); }, "kf0:messages", "InvalidValue"));
    // The model was new before the refused call, so a size of 0 proves that the artifact is
    // checked before an element is left in the model.
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

// A result with references to main.c and util.c in its own model, and a
// result to merge them into in another.
struct Merge {
    // Members are initialised in the order of their declaration, so the two models must stay ahead
    // of the two results that are created in them.
    Analysis analysis;
    Model source = Model::create();
    Model model = Model::create();
    Result from = result(source);
    Result to = result(model);
    Merge() {
        // The order of these two lines fixes the index for at(): 0 is main.c and 1 is util.c.
        // Tests that speak of the first artifact depend on it.
        from->getArtifactsMutable().push_back(createArtifactReference(source, analysis.main));
        from->getArtifactsMutable().push_back(createArtifactReference(source, analysis.util));
    }
    ArtifactReference at(std::size_t i) const {
        // Turns a list position into a typed handle. There is no range check, so i must be below
        // the number of references, which is 2.
        return ArtifactReference(*(from->getArtifacts().begin() + static_cast<std::ptrdiff_t>(i)));
    }
};

TEST(MergeArtifactReferences, ClonesMissingReferencesAndLinksThemOnce) {
    Merge merge;
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    Elements const linked = artifactsOf(merge.to);
    ASSERT_EQ(linked.size(), 2u);
    // The merge keeps the order of the source, so clone i is compared with source reference i:
    // same UUID and values, but an element of the target model linked to the target result.
    for (std::size_t i = 0; i < 2; ++i) {
        auto const made = dashboard::model::cast<ArtifactReference>(linked[i]);
        EXPECT_EQ(made.getImpl()->getUuid(), merge.at(i).getImpl()->getUuid());
        EXPECT_EQ(made.getImpl()->getModelImpl(), merge.model.getImpl());
        expectSameValues(made, merge.at(i));
        EXPECT_EQ(resultsOf(made), (Elements{merge.to}));
    }
    std::string const once = dump(merge.model);
    // The second merge finds both references by UUID, with equal values and existing links, so it
    // must change nothing.
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    EXPECT_EQ(dump(merge.model), once);
    // Three elements: the target result and its two references. Two more would mean that the
    // second merge had cloned again.
    EXPECT_EQ(merge.model.getImpl()->size(), 3u);
    EXPECT_TRUE(consistent(merge.model));
    EXPECT_TRUE(consistent(merge.source));
}

TEST(MergeArtifactReferences, AnExistingReferenceGetsOnlyNameAndParentName) {
    Merge merge;
    // Created under the UUID of the main.c reference but not linked to the target result, with
    // values that differ from the source. The merge therefore has to find it, update it and link
    // it.
    ArtifactReference const existing = ArtifactReference::Builder(merge.model)
                                           .set<ArtifactReference::Name>(u"old.c")
                                           .set<ArtifactReference::Type>("old type")
                                           .set<ArtifactReference::ParentName>(u"Old project")
                                           .set<ArtifactReference::ParentType>("old parent type")
                                           .create(merge.at(0).getImpl()->getUuid());
    mergeArtifactReferences(merge.model, merge.from, merge.to);
    // main.c comes first in the source, so the front entry has to be this same element and not a
    // clone.
    EXPECT_EQ(artifactsOf(merge.to).front(), existing);
    EXPECT_EQ(existing->getName(), u"main.c");
    EXPECT_EQ(existing->getParentName(), u"Project");
    // Type, parent UUID and parent type stay as they were in the target. The parent UUID is nil
    // because the builder above did not set it, even though the source reference has one.
    EXPECT_EQ(existing->getType(), "old type");
    EXPECT_TRUE(existing->getParentUuid().is_nil());
    EXPECT_EQ(existing->getParentType(), "old parent type");
    EXPECT_EQ(resultsOf(existing), (Elements{merge.to}));
    EXPECT_TRUE(consistent(merge.model));
}

TEST(MergeArtifactReferences, RefusalsChangeNothing) {
    Merge merge;
    Result const proxy = result(merge.model);
    // Turns this result into a proxy that stands for the target result. A proxy must not be
    // modified, so merging into it is refused.
    proxy.getImpl()->makeProxy(merge.to.getImpl()->getPersistentProxyId(true));
    // Another class under the first artifact's UUID.
    DoubleValue::create(merge.model, merge.at(0).getImpl()->getUuid());
    // An ordinary result without artifacts. Using it as the target below keeps the proxy rule out
    // of play, so each remaining refusal has its own cause.
    Result const clean = result(merge.model);
    std::string const before = dump(merge.model);
    EXPECT_TRUE(
        raises([&] { mergeArtifactReferences(merge.model, merge.from, proxy); }, "kf0:messages", "CannotModifyProxy"));
    // The UUID lookup finds a DoubleValue where a reference is needed. The message names the class
    // found first and the class required second.
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(merge.model, merge.from, clean); }, "kf0:messages",
                       "CannotAddIncompatibleTypes",
                       {Argument(std::u16string(u"metric.data.DoubleValue")),
                        Argument(std::u16string(u"metric.data.ArtifactReference"))}));
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(Model(), merge.from, clean); }, "kf0:messages",
                       "CannotCreateWithoutModel"));
    EXPECT_TRUE(raises([&] { mergeArtifactReferences(merge.model, Result(), clean); }, "kf0:messages", "InvalidValue"));
    // One comparison covers the four refused merges. It also shows that util.c, whose UUID is
    // free, was not left behind by the merge that failed on main.c.
    EXPECT_EQ(dump(merge.model), before);
}

}  // namespace
