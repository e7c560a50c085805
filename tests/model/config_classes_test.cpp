// The threshold configuration classes: ranges referred to by
// classifications, thresholds holding classifications, and what dies with
// whom.

#include <gtest/gtest.h>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "model/config/ThresholdConfiguration.hpp"

namespace {

using namespace metric::data::config;
using kf::zero::Model;
using kf::zero::ModelEvent;
using Tag = kf::zero::ModelElement::Impl::ReflectionPrivateTag;

// Makes a free range in the model. The builder gets only the two ends, so both include flags keep
// their default of false.
MetricRange range(Model const& model, double start, double end) {
    return MetricRange::Builder(model).set<MetricRange::Start>(start).set<MetricRange::End>(end).create();
}

TEST(ConfigClasses, NewElementsHaveTheirDefaults) {
    Model const model = Model::create();
    MetricRange const r = MetricRange::create(model);
    EXPECT_EQ(r->getStart(), 0.0);
    EXPECT_EQ(r->getEnd(), 0.0);
    EXPECT_FALSE(r->getIncludeStart());
    EXPECT_FALSE(r->getIncludeEnd());
    Classification const c = Classification::create(model);
    // An unset reference has no impl at all. That is stricter than a handle being false, which
    // also holds for one whose element was destroyed.
    EXPECT_FALSE(c->getRange().getImpl());
    EXPECT_FALSE(c.getImpl()->hasPropertyValue(Classification::Range::property(), Tag::PUBLIC_ACCESS));
    // No category was given, yet it counts as having a value; the unset reference checked above
    // does not.
    EXPECT_TRUE(c.getImpl()->hasPropertyValue(Classification::Category::property(), Tag::PUBLIC_ACCESS));
}

TEST(ConfigClasses, AClassificationRefersToItsRangeWithoutContainingIt) {
    Model const model = Model::create();
    MetricRange const low = range(model, 0.0, 0.5);
    Classification const made = Classification::Builder(model)
                                    .set<Classification::Category>(u"low")
                                    .set<Classification::Range>(low)
                                    .create();
    EXPECT_EQ(made->getRange(), low);
    EXPECT_FALSE(low.getImpl()->basicContainer());
    {
        // Lives in a block of its own, so it records the two setter calls and nothing of the
        // building before them.
        testsupport::RecordingListener journal(model);
        // Setting the range that is already held is no change: it must not even open a
        // transaction.
        made->setRange(low);
        EXPECT_TRUE(journal.events.empty());
        made->setRange(MetricRange());
        EXPECT_EQ(journal.count(ModelEvent::ElementModifying), 1);
    }
    EXPECT_FALSE(made->getRange().getImpl());
    EXPECT_TRUE(low);
    EXPECT_TRUE(testsupport::consistent(model));
}

TEST(ConfigClasses, DestroyingAConfigurationTreeLeavesTheRanges) {
    Model const model = Model::create();
    MetricRange const high = range(model, 0.5, 1.0);
    // Has no model of its own; createIntoClassifications makes its element in the model of the
    // threshold.
    Classification::Builder classification;
    classification.set<Classification::Category>(u"high").set<Classification::Range>(high);
    Threshold::Builder threshold(model);
    // This empty child builder yields the first classification when the threshold is created, and
    // createIntoClassifications adds the second: 1 + 1 = 2.
    threshold.set<Threshold::MetricID>(u"metric").add<Threshold::Classifications>(
        std::make_unique<Classification::Builder>());
    Threshold const t = threshold.create();
    Classification const c = t->createIntoClassifications(classification);
    EXPECT_EQ(c->getRange(), high);
    EXPECT_EQ(t->getClassifications().size(), 2u);
    ThresholdConfiguration const tc = ThresholdConfiguration::create(model);
    tc->getThresholdsMutable().push_back(t);
    // Destruction follows containment, from the configuration to its threshold and on to the
    // classifications. The range is only referred to, so it stays alive.
    tc.getImpl()->destroy();
    EXPECT_FALSE(t);
    EXPECT_FALSE(c);
    EXPECT_TRUE(high);
    EXPECT_TRUE(testsupport::consistent(model));
}

TEST(ConfigClasses, ADestroyedRangeIsHeldAsDeadAndTheFarEndClearsOnlyItsOwn) {
    Model const model = Model::create();
    MetricRange const kept = range(model, 0.0, 1.0);
    MetricRange const other = range(model, 1.0, 2.0);
    Classification const c = Classification::Builder(model).set<Classification::Range>(kept).create();
    // Called directly to play the far end of the reference. The range passed must be the one held
    // for the reference to be cleared.
    c.getImpl()->inverseRemove(other, Classification::Range::property());
    EXPECT_EQ(c->getRange(), kept);  // it held another range: left as it was
    // Destroying the range leaves the reference in place: the same impl is still held, but the
    // handle is false and hasRange denies it. The inverseRemove below then drops the impl too.
    kept.getImpl()->destroy();
    EXPECT_EQ(c->getRange().getImpl(), kept.getImpl());
    EXPECT_FALSE(c->getRange());
    EXPECT_FALSE(c->hasRange());
    c.getImpl()->inverseRemove(kept, Classification::Range::property());
    EXPECT_FALSE(c->getRange().getImpl());
    EXPECT_TRUE(testsupport::consistent(model));
}

// A plain single reference has no named builder getter; the generic one
// answers what was given.
template <class B>
concept NamesRangeGetter = requires(B const& b) { b.getRange(); };
// Checked by the compiler, so a getter that appears or goes missing breaks the build instead of a
// test run.
static_assert(!NamesRangeGetter<Classification::Builder>);
static_assert(requires(Classification::Builder const& b) { b.getCategory(); });

TEST(ConfigClasses, ABuilderAnswersAGivenReferenceThroughItsGenericGetter) {
    Model const model = Model::create();
    MetricRange const low = range(model, 0.0, 0.5);
    Classification::Builder builder(model);
    // Before a range is given the getter answers an empty handle instead of failing.
    EXPECT_FALSE(builder.get<Classification::Range>().getImpl());
    builder.doSetRange(low);
    EXPECT_EQ(builder.get<Classification::Range>(), low);
    EXPECT_EQ(builder.create()->getRange(), low);
    EXPECT_TRUE(testsupport::consistent(model));
}

TEST(ConfigClasses, ACollectionsTwoGettersAnswerOneCollectionThatAConstHandleChanges) {
    Model const model = Model::create();
    Threshold const threshold = Threshold::create(model);
    // Compares addresses: equal contents would not be enough, as a change made through one getter
    // has to show in the other.
    EXPECT_EQ(&threshold.getClassifications(), &threshold.getClassificationsMutable());
    // The handle is const, yet the collection behind it can be changed: constness covers the
    // handle, not the element.
    threshold.getClassifications().push_back(Classification::create(model));
    EXPECT_EQ(threshold.getClassificationsMutable().size(), 1u);
    EXPECT_TRUE(testsupport::consistent(model));
}

}  // namespace
