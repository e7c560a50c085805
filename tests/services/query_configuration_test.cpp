// The query configurations of the service framework: elements of its
// meta-package with a name and a query, their builder, copies and undo, and
// the factory of named configurations.

#include <gtest/gtest.h>

#include <boost/none.hpp>

#include <dqx/MetaPackageDqx.hpp>
#include <dqx/gdb/QueryConfiguration.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Journal.hpp"
#include "Messages.hpp"

namespace {

using dqx::gdb::QueryConfiguration;
using dqx::gdb::QueryConfigurationFactory;
using kf::zero::Model;
using kf::zero::ModelEvent;
using kf::zero::Value;
using testsupport::raises;
using Tag = kf::zero::ModelElement::Impl::ReflectionPrivateTag;

// Makes a finished element through the builder. Tests also use it for throwaway elements whose
// property supplies a ready Value.
QueryConfiguration named(Model const& model, std::u16string const& name, std::u16string const& query) {
    return QueryConfiguration::Builder(model).setName(name).setQuery(query).create();
}

TEST(QueryConfiguration, IsAClassOfThePlatformWithTwoTextsAndARegisteredBuilder) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::Class const& cls = QueryConfiguration::metaClass();
    EXPECT_EQ(registry->getType("dqx.gdb.QueryConfiguration"), cls);
    EXPECT_EQ(cls->getOwningPackage(), MetaPackageDqx::getInstance()->dqx_gdb);
    EXPECT_EQ(QueryConfiguration::nameProperty()->getName(), u"Name");
    EXPECT_EQ(QueryConfiguration::nameProperty()->getPropertyIndex(), 1u);
    EXPECT_EQ(QueryConfiguration::queryProperty()->getName(), u"Query");
    EXPECT_EQ(QueryConfiguration::queryProperty()->getPropertyIndex(), 2u);
    EXPECT_EQ(QueryConfiguration::queryProperty()->getOwningType(), cls);

    Model const model = Model::create();
    kf::zero::meta::BuilderFactory factory = registry->getBuilderFactory(cls);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<kf::zero::ModelElement::Builder> builder = factory(model);
    // The Value is read from a throwaway element, so it already carries the type that the Name
    // property expects.
    Value const name = named(model, u"Roots", u"")->getPropertyValue(QueryConfiguration::nameProperty(), Tag::PUBLIC_ACCESS);
    builder->setOrAdd(QueryConfiguration::nameProperty(), name);
    // isGiven is asked by property index, and 1 is the index of Name checked above.
    EXPECT_TRUE(builder->isGiven(1));
    kf::zero::ModelElement const made = builder->create();
    EXPECT_EQ(made.getImpl()->getMetaClass(), cls);
    // The downcast relies on the metaclass compared in the line before.
    EXPECT_EQ(static_cast<QueryConfiguration::Impl*>(made.getImpl())->getName(), u"Roots");
    // A value typed Real is refused for the text property, and the message carries the name of the
    // offered type, not of the expected one.
    EXPECT_TRUE(raises([&] { builder->setOrAdd(MetaPackageDqx::getInstance()->dqx_gdb_QueryConfiguration_Name,
                                               Value(kf::zero::ValueMeta(registry->getPrimitiveType(u"Real")))); },
                       "kf0:messages", "CannotCastIncompatibleTypes", {std::u16string(u"Real")}));
}

TEST(QueryConfiguration, CreationIsAnnouncedAndNeedsALiveModel) {
    Model const model = Model::create();
    testsupport::RecordingListener journal(model);
    QueryConfiguration const made = QueryConfiguration::create(model);
    // No transaction is open here, so the single create call brings its own: begin, creation and
    // commit, in that order.
    EXPECT_EQ(journal.kinds(), (std::vector<ModelEvent::Kind>{ModelEvent::TransactionBegun, ModelEvent::ElementCreated,
                                                              ModelEvent::TransactionCommitted}));
    EXPECT_EQ(made->getName(), u"");
    EXPECT_EQ(made->getQuery(), u"");
    // Query was never set, yet it counts as having a value: the empty text is a value, not an
    // absence.
    EXPECT_TRUE(made->hasPropertyValue(QueryConfiguration::queryProperty(), Tag::PUBLIC_ACCESS));
    EXPECT_EQ(made->getPropertyByIndex(2), QueryConfiguration::queryProperty());
    Model dead = Model::create();
    dead.getImpl()->destroy();
    // Covers both ways to have no model, a null handle and a handle whose model was destroyed.
    // Direct creation, the builder and copy must each refuse with the same message.
    for (Model const& none : {Model(), dead}) {
        EXPECT_TRUE(raises([&] { QueryConfiguration::create(none); }, "kf0:messages", "CannotCreateWithoutModel"));
        EXPECT_TRUE(raises([&] { named(none, u"x", u"y"); }, "kf0:messages", "CannotCreateWithoutModel"));
        EXPECT_TRUE(raises([&] { made->copy(none); }, "kf0:messages", "CannotCreateWithoutModel"));
    }
}

TEST(QueryConfiguration, SettersNotifyOnceAndOnlyOnAChange) {
    Model const model = Model::create();
    QueryConfiguration const made = named(model, u"Roots", u"IsRoot");
    testsupport::RecordingListener journal(model);
    // Setting the text it already has must leave the journal wholly empty, without even a
    // transaction being announced.
    made->setName(u"Roots");
    EXPECT_TRUE(journal.events.empty());
    made->setQuery(u"IsLeaf");
    // The reflective setter must notify like setName does. Its argument creates another element in
    // the same model while the journal records, so the journal also receives events that do not
    // belong to the element under test.
    made.getImpl()->setPropertyValue(QueryConfiguration::nameProperty(),
                                     named(model, u"Leaves", u"")->getPropertyValue(QueryConfiguration::nameProperty(),
                                                                                    Tag::PUBLIC_ACCESS),
                                     Tag::PUBLIC_ACCESS);
    std::vector<std::uint32_t> indices;
    for (auto const& event : journal.events) {
        // Keeps only the modifications of the element under test, which drops the events of the
        // throwaway element and of the transactions.
        if (event.kind == ModelEvent::ElementModifying && event.element == made.getImpl()) {
            indices.push_back(event.index);
        }
    }
    // Query (2) was set before Name (1). A second entry for either would mean that one change was
    // told twice.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(made->getName(), u"Leaves");
    EXPECT_EQ(made->getQuery(), u"IsLeaf");
}

TEST(QueryConfiguration, AProxyAndADeadElementRefuseChanges) {
    Model const model = Model::create();
    QueryConfiguration const proxy = named(model, u"Roots", u"IsRoot");
    // The element is turned into a proxy after its texts were set, so the old name can be compared
    // once the setter is refused.
    proxy.getImpl()->makeProxy(kf::zero::ProxyId(u"dqx.gdb.QueryConfiguration", u"roots"));
    EXPECT_TRUE(raises([&] { proxy->setName(u"Other"); }, "kf0:messages", "CannotModifyProxy"));
    QueryConfiguration const dead = named(model, u"Roots", u"IsRoot");
    dead.getImpl()->destroy();
    EXPECT_TRUE(raises([&] { dead->setQuery(u"Other"); }, "kf0:messages", "InvalidValue"));
    // The refused calls changed nothing, and the getters still answer on a proxy and on a
    // destroyed element.
    EXPECT_EQ(proxy->getName(), u"Roots");
    EXPECT_EQ(dead->getQuery(), u"IsRoot");
}

TEST(QueryConfiguration, AnAbandonedTransactionRestoresTheTexts) {
    Model const model = Model::create();
    QueryConfiguration const made = named(model, u"Roots", u"IsRoot");
    {
        // This transaction is never committed, so leaving the scope rolls back what was set inside
        // it.
        kf::zero::Transaction open = model.getImpl()->beginTransaction(false);
        made->setName(u"Leaves");
        made->setQuery(u"IsLeaf");
        // Query is written twice on purpose: the rollback must go back to IsRoot, the text before
        // the transaction, and not stop at IsLeaf, the text before the last write.
        made->setQuery(u"IsNode");
    }
    EXPECT_EQ(made->getName(), u"Roots");
    EXPECT_EQ(made->getQuery(), u"IsRoot");
    kf::zero::Transaction kept = model.getImpl()->beginTransaction(false);
    made->setQuery(u"IsLeaf");
    // The counterpart of the block above: once committed, the new text stays.
    kept.commit(boost::none);
    EXPECT_EQ(made->getQuery(), u"IsLeaf");
}

TEST(QueryConfiguration, ACopyHasTheSameTextsInTheTargetModel) {
    Model const source = Model::create();
    Model const target = Model::create();
    QueryConfiguration const original = named(source, u"Roots", u"IsRoot");
    QueryConfiguration const copy = original->copy(target);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy.getImpl()->getModel(), target);
    EXPECT_EQ(copy->getName(), u"Roots");
    EXPECT_EQ(copy->getQuery(), u"IsRoot");
    // Changing the copy must not reach the original, which shows that the two share no text.
    copy->setName(u"Changed");
    EXPECT_EQ(original->getName(), u"Roots");
}

TEST(QueryConfigurationFactory, NamedConfigurationsLiveAsLongAsTheFactory) {
    // Declared outside the factory's scope, so that the handle outlives the factory and can be
    // seen to turn false with it.
    QueryConfiguration kept;
    {
        QueryConfigurationFactory factory;
        kept = factory.createNamedQueryConfiguration(u"StartPointQuery");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->getName(), u"StartPointQuery");
        EXPECT_FALSE(kept->getQuery().empty());
        // Asking again for the same name answers the same element, not a second one with equal
        // texts.
        EXPECT_EQ(factory.createNamedQueryConfiguration(u"StartPointQuery"), kept);
        // An unknown name is no error: the answer is a null handle, which callers have to test.
        EXPECT_FALSE(factory.createNamedQueryConfiguration(u"NoSuchQuery").getImpl());
    }
    EXPECT_FALSE(kept);
}

TEST(QueryConfigurationFactory, KnowsTheNamesThePlatformDefines) {
    // The definitions are static and shared by all factories in the process, so these two calls
    // affect more than this test.
    QueryConfigurationFactory::defineNamedQuery(u"LeafQuery", u"IsLeaf");
    QueryConfigurationFactory::removeNamedQuery(u"StartPointQuery");
    {
        QueryConfigurationFactory factory;
        EXPECT_EQ(factory.createNamedQueryConfiguration(u"LeafQuery")->getQuery(), u"IsLeaf");
        EXPECT_FALSE(factory.createNamedQueryConfiguration(u"StartPointQuery").getImpl());
    }
    // Undoes both changes, as the definitions outlast the test. Without the second call the
    // preceding test would find no StartPointQuery if it ran later.
    QueryConfigurationFactory::removeNamedQuery(u"LeafQuery");
    QueryConfigurationFactory::defineNamedQuery(u"StartPointQuery", u"IsStartPoint == true");
    // A new factory is made after the definitions changed, so it answers from the restored set.
    QueryConfigurationFactory factory;
    EXPECT_FALSE(factory.createNamedQueryConfiguration(u"LeafQuery").getImpl());
    EXPECT_TRUE(factory.createNamedQueryConfiguration(u"StartPointQuery"));
}

}  // namespace
