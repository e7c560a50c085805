/*
 * Runs typed queries against small in-memory models and checks which model or data source answers
 * them. A Query is bound to a model at construction; createReflectiveQuery and singleResult may
 * rebind it to a live model passed in, then pick an engine by mode and by whether that model has a
 * data source. The last tests follow the reference counts of the metadata properties that query
 * terms hold.
 */
#include <gtest/gtest.h>

#include "Messages.hpp"
#include "TestModel.hpp"
#include "runtime/Query.hpp"

namespace {

using namespace kf::zero;
using query::Query;
using testmodel::Base;
using testmodel::Derived;
using testmodel::Other;
using testmodel::meta;

// Ownership of the source moves into the model. The returned pointer only observes it, for reading
// the query count, and must not be deleted or used once the model has let go of the source.
ModelDataSource* attachStore(Model const& model, Model const& store) {
    auto source = std::make_unique<ModelDataSource>(store);
    ModelDataSource* raw = source.get();
    model.getImpl()->setDataSource(std::move(source));
    return raw;
}

// Executes an engine with the search-class term as its only constraint, so the result is whatever
// elements of Base or its subclasses that engine can see.
std::vector<ModelElement> run(query::ReflectiveQuery& q, Query<Base> const& typed) {
    return q.execute({typed.constrainables.searchClass});
}

TEST(TypedQuery, ConstructionBuildsTheTermSetAndModeOne) {
    Model model = Model::create();
    Query<Base> q(model);
    EXPECT_EQ(q.mode, 1);
    EXPECT_EQ(q.getState().getModel(), model);
    // Fatal on failure, because the next lines dereference the pointer.
    ASSERT_NE(q.constrainables.searchClass, nullptr);
    EXPECT_EQ(q.constrainables.searchClass->cls, meta().base);
    EXPECT_EQ(q.constrainables.searchClass->mode, query::CLASS_AND_SUBCLASSES);
    // The term points back at this very query object by address.
    EXPECT_EQ(q.constrainables.name.attachment.getQuery(), &q);
    EXPECT_EQ(q.constrainables.name.property, meta().baseName);
    EXPECT_EQ(q.constrainables.link.property, meta().baseLink);
}

TEST(TypedQuery, SingleResultSearchesTheModelOfConstruction) {
    Model model = Model::create();
    Other::create(model);
    // Derived is made before the plain Base, so it is the expected result only if subclasses match
    // too. The Other made earlier must be skipped.
    Derived first = Derived::create(model);
    Base second = Base::create(model);
    // Taken before the query runs. An equal count afterwards shows that the second match, which is
    // not returned, was released again.
    long const secondRefs = second.getImpl()->getRefCount();
    Query<Base> q(model);
    // An empty model means the one the query was constructed with.
    Base found = q.singleResult(Model());
    EXPECT_EQ(found, first);  // the first in the engine's order wins
    EXPECT_EQ(second.getImpl()->getRefCount(), secondRefs);
    // The state never keeps a query object that singleResult has deleted.
    EXPECT_EQ(q.getState().getReflectiveQuery(), nullptr);
}

TEST(TypedQuery, NoMatchIsAnEmptyHandle) {
    Model model = Model::create();
    Other::create(model);
    Query<Base> q(model);
    EXPECT_EQ(q.singleResult(Model()).getImpl(), nullptr);
}

TEST(TypedQuery, ALiveModelPassedInIsBoundFromThenOn) {
    Model first = Model::create();
    Model second = Model::create();
    Base inSecond = Base::create(second);
    Query<Base> q(first);
    // Passing a live model also rebinds the query, which the following call with an empty model
    // confirms.
    EXPECT_EQ(q.singleResult(second), inSecond);
    EXPECT_EQ(q.singleResult(Model()), inSecond);
    Model dead = Model::create();
    dead.getImpl()->destroy();
    EXPECT_EQ(q.singleResult(dead), inSecond);  // a dead model stands for the bound one
}

TEST(TypedQuery, NoUsableModelRaisesNoModelBeforeAskingForASource) {
    Model model = Model::create();
    // Attached only for its counter: it must still read 0 after the failures, since the model
    // check comes before any request to the source.
    ModelDataSource* source = attachStore(model, Model::create());
    Query<Base> q(model);
    model.getImpl()->destroy();
    Model dead = Model::create();
    dead.getImpl()->destroy();
    EXPECT_TRUE(testsupport::raises([&] { q.createReflectiveQuery(query::NATIVE, dead); }, "kf0:query", "NoModel"));
    EXPECT_TRUE(testsupport::raises([&] { q.singleResult(Model()); }, "kf0:query", "NoModel"));
    EXPECT_EQ(source->getQueryCount(), 0);
    // A failed call must not replace the bound model with the dead one passed in.
    EXPECT_EQ(q.getState().getModel(), model);

    Query<Base> unbound{Model()};
    EXPECT_TRUE(testsupport::raises([&] { unbound.singleResult(Model()); }, "kf0:query", "NoModel"));
}

struct ModeCase {
    // A plain int, so that numbers such as 7 and -1 can be tried as well.
    int mode;
    bool withSource;
    char const* expect;  // "model", "store" or "error"
};

TEST(TypedQuery, ModesChooseTheEngine) {
    // Mode 0 ignores a data source; mode 1 uses one if present and otherwise falls back to the
    // model. Modes 2 and 7 raise an error without a source, and modes 2 and -1 use it when it is
    // there.
    ModeCase const cases[] = {
        {0, false, "model"}, {0, true, "model"}, {1, false, "model"}, {1, true, "store"},
        {2, false, "error"}, {2, true, "store"}, {7, false, "error"}, {-1, true, "store"},
    };
    for (ModeCase const& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.withSource ? " with a data source" : ""));
        Model model = Model::create();
        Base live = Base::create(model);
        Model store = Model::create();
        Base stored = Base::create(store);
        ModelDataSource* source = c.withSource ? attachStore(model, store) : nullptr;
        // Bound to an unrelated empty model, so a result can only come from the model passed in
        // below.
        Query<Base> q{Model::create()};
        auto mode = static_cast<query::QueryMode>(c.mode);
        // Converted to std::string because comparing two char pointers would compare addresses.
        if (std::string(c.expect) == "error") {
            EXPECT_TRUE(testsupport::raises([&] { q.createReflectiveQuery(mode, model); }, "kf0:query",
                                            "NoDataSourceForQuery"));
            EXPECT_EQ(q.getState().getModel(), model);  // the model passed in stays bound
            EXPECT_EQ(q.getState().getReflectiveQuery(), nullptr);
            continue;
        }
        auto engine = q.createReflectiveQuery(mode, model);
        EXPECT_EQ(q.getState().getReflectiveQuery(), engine.get());
        bool const fromStore = std::string(c.expect) == "store";
        // Model and store hold one Base each, so the single element returned identifies the engine
        // that ran.
        EXPECT_EQ(run(*engine, q), std::vector<ModelElement>{fromStore ? ModelElement(stored) : ModelElement(live)});
        if (source) {
            EXPECT_EQ(source->getQueryCount(), fromStore ? 1 : 0);
        }
    }
}

TEST(TypedQuery, SingleResultUsesTheDataSourceWhenThereIsOne) {
    Model model = Model::create();
    Base::create(model);
    Model store = Model::create();
    Base stored = Base::create(store);
    attachStore(model, store);
    Query<Base> q(model);
    EXPECT_EQ(q.singleResult(Model()), stored);
}

TEST(QueryTerms, HoldOneReferenceToTheirProperty) {
    meta::Property property = meta().baseWeight;
    // Read after the local handle was made, so that handle is already part of the baseline.
    long const before = property.getImpl()->getRefCount();
    {
        query::ConstrainableWithAttachment<double, query::MetaclassAttachment<Base>> term({}, property);
        EXPECT_EQ(property.getImpl()->getRefCount(), before + 1);
        EXPECT_EQ(term.property, property);
    }
    EXPECT_EQ(property.getImpl()->getRefCount(), before);
    // A term accepts an empty property handle and stays empty.
    query::ConstrainableRelationWithAttachment<Base, query::MetaclassAttachment<Base>> empty({}, meta::Property());
    EXPECT_FALSE(empty.property);
}

TEST(QueryTerms, StaticTermIsMadeOnceWithTheClassAttachment) {
    auto& term = Base::name();
    EXPECT_EQ(&term, &Base::name());
    EXPECT_EQ(term.property, meta().baseName);
}

TEST(QueryTerms, TermSetReleasesItsPropertiesWithTheQuery) {
    long const before = meta().baseLink.getImpl()->getRefCount();
    {
        Query<Base> q{Model::create()};
        // Only the link term refers to this property, so a whole query adds exactly one reference.
        EXPECT_EQ(meta().baseLink.getImpl()->getRefCount(), before + 1);
    }
    EXPECT_EQ(meta().baseLink.getImpl()->getRefCount(), before);
}

}  // namespace
