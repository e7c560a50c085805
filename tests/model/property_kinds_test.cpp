// The property kinds beyond containment, on the test class Node: the
// reference sequences Refs and RefBy, opposites of each other; the plain
// reference Favorite; the derived Size; and the element operations of the
// framework that they use.

#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <kf0/Element.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "Owner.hpp"
#include "TestModel.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/MetricValueMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using kf::zero::Transaction;
using testmodel::makeProxy;
using testmodel::node;
using testmodel::Node;
using testsupport::consistent;
using testsupport::dump;
using testsupport::raises;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// Proxies are included, so one that could not be resolved shows up in a comparison, where
// getAllValues would leave it out.
std::vector<ModelElement> refs(Node const& n) {
    return n->getMutable<Node::Refs>().getAllValuesAndProxies();
}

// The same for the opposite side. Reading is not without effect: a proxy whose element is known is
// replaced by that element in its slot.
std::vector<ModelElement> refBy(Node const& n) {
    return n->getMutable<Node::RefBy>().getAllValuesAndProxies();
}

using Elements = std::vector<ModelElement>;

// --- single containments ----------------------------------------------------------------

// The owner holds a child; a dead child, or one that a listener destroys
// while it is told of the change, is refused and nothing changes.
template <class O, class C, class Set, class Get>
void refusesADeadChild(Set set, Get get) {
    Model const model = Model::create();
    O const owner = O::create(model);
    C const held = C::create(model);
    set(owner, held);
    // Already dead when it is handed over, so the setter can refuse it at once.
    C const dead = C::create(model);
    dead.getImpl()->destroy();
    // Still alive when the setter is called and when the dump is taken, so the dump expects it to
    // be alive at the end as well.
    C const doomed = C::create(model);
    std::string const before = dump(model);
    EXPECT_TRUE(raises([&] { set(owner, dead); }, "kf0:messages", "InvalidValue"));
    {
        // Strikes at the first modifying event, when a check made on entry has already passed. The
        // setter therefore has to look at the child again after telling the listeners. The block
        // removes the listener before the final checks.
        testsupport::ActingListener const destroying(model, ModelEvent::ElementModifying,
                                                     [&](ModelEvent const&) { doomed.getImpl()->destroy(); });
        EXPECT_TRUE(raises([&] { set(owner, doomed); }, "kf0:messages", "InvalidValue"));
    }
    EXPECT_TRUE(doomed);  // its destruction went with the refused change
    // The old child must still be in place: letting go of it before the new one is accepted would
    // leave the owner with nothing.
    EXPECT_TRUE(get(owner) == held);
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
}

TEST(SingleContainment, RefusesADeadChild) {
    using namespace metric::data;
    {
        // The checks sit in the shared template, so a failure would not tell which property it
        // belongs to without this trace.
        SCOPED_TRACE("Result.Value");
        // The setter takes the general value type while the template creates a DoubleValue, so the
        // lambda's parameter makes the conversion. The next case does the same with a StringValue.
        refusesADeadChild<Result, DoubleValue>([](Result const& r, MetricDynamicValue const& v) { r->setValue(v); },
                                               [](Result const& r) { return r->getValue(); });
    }
    {
        SCOPED_TRACE("ParameterValue.Value");
        refusesADeadChild<ParameterValue, StringValue>(
            [](ParameterValue const& p, MetricDynamicValue const& v) { p->setValue(v); },
            [](ParameterValue const& p) { return p->getValue(); });
    }
    {
        SCOPED_TRACE("AlgorithmMetaInfo.ValueName");
        // This property holds the created class itself, so no wider type is needed in between.
        refusesADeadChild<AlgorithmMetaInfo, MetricValueMetaInfo>(
            [](AlgorithmMetaInfo const& a, MetricValueMetaInfo const& v) { a->setValueName(v); },
            [](AlgorithmMetaInfo const& a) { return a->getValueName(); });
    }
}

// --- reference sequences with an opposite -------------------------------------------

TEST(References, AddingOrRemovingOnOneSideDoesTheSameOnTheOther) {
    Model const model = Model::create();
    Node const a = node(model, u"a");
    Node const b = node(model, u"b");
    Node const c = node(model, u"c");
    a->getMutable<Node::Refs>().push_back(b);
    a->getMutable<Node::Refs>().push_back(b);  // unique: once on both sides
    // Added from the far side: putting a into c's RefBy has to append c to a's Refs, after b.
    c->getMutable<Node::RefBy>().push_back(a);
    EXPECT_EQ(refs(a), (Elements{b, c}));
    EXPECT_EQ(refBy(b), (Elements{a}));
    EXPECT_EQ(refBy(c), (Elements{a}));
    EXPECT_EQ(b.getImpl()->basicContainer(), nullptr);  // not a containment
    EXPECT_TRUE(consistent(model));

    auto& sequence = a->getMutable<Node::Refs>();
    // Removes b, the first entry. The entry for c must keep its place in Refs, and b's RefBy has
    // to lose a in the same step.
    sequence.erase(sequence.begin());
    EXPECT_EQ(refs(a), (Elements{c}));
    EXPECT_TRUE(refBy(b).empty());
    EXPECT_TRUE(consistent(model));
}

TEST(References, DestroyingEitherEndTakesItOutOfTheOtherAndDestroysNothingElse) {
    Model const model = Model::create();
    Node const a = node(model, u"a");
    Node const b = node(model, u"b");
    Node const c = node(model, u"c");
    a->getMutable<Node::Refs>().push_back(b);
    a->getMutable<Node::Refs>().push_back(c);
    // The sequence a holds b and c, and the destruction of b takes out that one entry. A reference
    // left behind would point to a dead element.
    b.getImpl()->destroy();
    EXPECT_EQ(refs(a), (Elements{c}));
    // Now the referring end goes. Since Refs does not contain its elements, c lives on and just
    // loses a from its RefBy.
    a.getImpl()->destroy();
    EXPECT_TRUE(c);
    EXPECT_TRUE(refBy(c).empty());
    EXPECT_TRUE(consistent(model));
}

TEST(References, AnAbandonedTransactionPutsBothEndsBack) {
    Model const model = Model::create();
    Node const a = node(model, u"a");
    Node const b = node(model, u"b");
    Node const c = node(model, u"c");
    a->getMutable<Node::Refs>().push_back(b);
    std::string const before = dump(model);
    {
        Transaction transaction = model.getImpl()->beginTransaction();
        // The three steps touch both ends in different ways: a new pair, a pair broken by the
        // destruction of b, and a reference back from c to a, which closes a circle. Afterwards
        // just the pair of a and b may remain, with b alive again.
        a->getMutable<Node::Refs>().push_back(c);
        b.getImpl()->destroy();
        c->getMutable<Node::Refs>().push_back(a);
    }
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
}

TEST(References, BuildersHoldElementsThatTheNewElementRefersTo) {
    Model const model = Model::create();
    Node const b = node(model, u"b");
    Node const c = node(model, u"c");
    Node::Builder builder(model);
    builder.add<Node::Refs>(b);
    // The same property filled through its description at run time. It has to append to what the
    // typed call above gave and not replace it, so the new node refers to b and then c.
    builder.setOrAdd(testmodel::nodeRefs(), kf::zero::Value::createElementValue(testmodel::nodeRefs(), c));
    // Elements handed in directly must mark the property as given, just as child builders would.
    EXPECT_TRUE(builder.getGiven().test(Node::Refs::index()));
    Node const made = builder.create();
    EXPECT_EQ(refs(made), (Elements{b, c}));
    // The new element does not exist while the builder is being filled, so the opposite side can
    // be completed no earlier than in create().
    EXPECT_EQ(refBy(c), (Elements{made}));
    EXPECT_TRUE(consistent(model));
}

TEST(References, AProxyStandsForItsElementUntilAskedFor) {
    Model const model = Model::create();
    Node const a = node(model, u"a");
    Node const b = node(model, u"b");
    kf::zero::ProxyId const id = a.getImpl()->getPersistentProxyId(true);
    Node const proxy = makeProxy<Node>(model, id);
    model.getImpl()->bindProxy(id, a);
    // The raw add puts the proxy itself into the slot, although its id is already bound. The next
    // question depends on finding it there unresolved.
    ModelElement::Impl::_basicAdd(b->getMutable<Node::RefBy>(), proxy);
    // Has to be asked before the list is read, because the read puts a in the proxy's place.
    EXPECT_TRUE(b.getImpl()->inverseContainsProxyTo(a, testmodel::nodeRefBy()));
    EXPECT_EQ(refBy(b), (Elements{a}));  // the proxy's slot now holds the element
    // The one entry stands for a, so the answer for another element is no.
    EXPECT_FALSE(b.getImpl()->inverseContainsProxyTo(b, testmodel::nodeRefBy()));
}

// --- plain references ------------------------------------------------------------------

TEST(PlainReference, RefersWithoutContainingAndSurvivesItsOwner) {
    Model const model = Model::create();
    Node const holder = node(model, u"holder");
    Node const owner = node(model, u"owner");
    Node const target = node(model, u"target");
    holder->getMutable<Node::Children>().push_back(target);
    // Registered after the setup, so the counts start with the setting of Favorite.
    testsupport::RecordingListener journal(model);
    owner->set<Node::Favorite>(target);
    // One event, for the owner. The target keeps its container and so no ContainerSet event may
    // come.
    EXPECT_EQ(journal.count(ModelEvent::ElementModifying), 1);
    EXPECT_EQ(journal.count(ModelEvent::ContainerSet), 0);
    EXPECT_EQ(owner->get<Node::Favorite>(), target);
    EXPECT_EQ(target.getImpl()->basicContainer(), holder.getImpl());
    owner->set<Node::Favorite>(target);  // unchanged: nothing happens
    EXPECT_EQ(journal.count(ModelEvent::ElementModifying), 1);
    // A containment would take the target along. Here it stays alive in its holder.
    owner.getImpl()->destroy();
    EXPECT_TRUE(target);
    EXPECT_EQ(target.getImpl()->basicContainer(), holder.getImpl());
    EXPECT_TRUE(consistent(model));
}

TEST(PlainReference, ADestroyedElementIsHeldAsDeadWhileItsModelIsTheOwners) {
    Model model = Model::create();
    Node const owner = node(model, u"owner");
    Node const target = node(model, u"target");
    owner->set<Node::Favorite>(target);
    target.getImpl()->destroy();
    // Unlike Refs, this property is not cleared when its target dies: the owner still holds the
    // same implementation. The handle itself tests false because the element is dead, and the
    // property counts as having no value.
    EXPECT_EQ(owner->get<Node::Favorite>().getImpl(), target.getImpl());
    EXPECT_FALSE(owner->get<Node::Favorite>());
    EXPECT_FALSE(owner.getImpl()->hasPropertyValue(testmodel::nodeFavorite(), Tag::PUBLIC_ACCESS));
    EXPECT_TRUE(consistent(model));
}

TEST(PlainReference, BuildersReferToTheGivenElementAndRefuseAnotherModel) {
    Model const model = Model::create();
    Node const target = node(model, u"target");
    Node const made = Node::Builder(model).set<Node::Favorite>(target).create();
    EXPECT_EQ(made->get<Node::Favorite>(), target);
    Model const other = Model::create();
    // The builder belongs to one model and the target to another. The refusal must leave no
    // half-made node, so the other model is still empty afterwards.
    EXPECT_TRUE(raises([&] { Node::Builder(other).set<Node::Favorite>(target).create(); }, "kf0:messages",
                       "CannotCreateCrossModelAssociation"));
    EXPECT_EQ(other.getImpl()->size(), 0u);
}

TEST(PlainReference, TheFarEndClearsItOnlyWhenItHoldsThatElement) {
    Model const model = Model::create();
    Node const owner = node(model, u"owner");
    Node const target = node(model, u"target");
    Node const stranger = node(model, u"stranger");
    owner->set<Node::Favorite>(target);
    // The stranger is not what Favorite holds, so the call changes nothing. Clearing without
    // comparing would lose the reference to the target.
    owner.getImpl()->inverseRemove(stranger, testmodel::nodeFavorite());
    EXPECT_EQ(owner->get<Node::Favorite>(), target);
    owner.getImpl()->inverseRemove(target, testmodel::nodeFavorite());
    // Tests the implementation pointer, since the handle alone would also be false for a dead
    // element that is still held. Here the slot has to be really empty.
    EXPECT_FALSE(owner->get<Node::Favorite>().getImpl());
}

TEST(PlainReference, AProxyIsResolvedOnReadAndRecognizedAsItsElement) {
    Model const model = Model::create();
    Node const owner = node(model, u"owner");
    Node const target = node(model, u"target");
    kf::zero::ProxyId const id = target.getImpl()->getPersistentProxyId(true);
    Node const proxy = makeProxy<Node>(model, id);
    owner->set<Node::Favorite>(proxy);
    // Until the id is bound, nothing links the proxy to the target, although the id was taken from
    // it.
    EXPECT_FALSE(owner.getImpl()->inverseContainsProxyTo(target, testmodel::nodeFavorite()));  // not bound yet
    model.getImpl()->bindProxy(id, target);
    EXPECT_TRUE(owner.getImpl()->inverseContainsProxyTo(target, testmodel::nodeFavorite()));
    // Puts the proxy in once more, so that the reads below start from it whatever the question
    // above did to the slot.
    owner->set<Node::Favorite>(proxy);
    // This read has to come before the ordinary one: it hands out the proxy as held, while get()
    // follows it to the target.
    kf::zero::Value const unresolved = owner.getImpl()->getPropertyValue(testmodel::nodeFavorite(), Tag::NO_PROXY_RESOLVE);
    EXPECT_EQ(unresolved.getValue<Node>(), proxy);
    EXPECT_EQ(owner->get<Node::Favorite>(), target);
}

// --- derived properties ------------------------------------------------------------------

TEST(DerivedProperty, IsComputedOnEveryReadAndNeverWritten) {
    Model const model = Model::create();
    Node const n = node(model);
    ModelElement::Impl& impl = *n.getImpl();
    // A derived property has a value from the start, even for a node without children, where it is
    // 0.
    EXPECT_TRUE(impl.hasPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS));
    EXPECT_EQ(impl.getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS).getValue<unsigned long>(), 0u);
    // Nothing but the children is changed, yet the next read gives 1, so the size is not a number
    // stored when the node was made.
    n->getMutable<Node::Children>().push_back(node(model));
    EXPECT_EQ(impl.getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS).getValue<unsigned long>(), 1u);
    // Even the value it has at the moment is refused, so the refusal does not depend on whether
    // the write would change something.
    EXPECT_TRUE(raises(
        [&] { impl.setPropertyValue(testmodel::nodeSize(), impl.getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS), Tag::PUBLIC_ACCESS); },
        "kf0:messages", "CannotSetReadOnlyProperty", {testsupport::Argument(std::u16string(u"testmodel.Node.Size"))}));
    // Runs from 0 to 8, which is past the count of 7 whether the indexes begin at 0 or at 1. Size
    // must not turn up at one of them, and an index out of range must give an answer that differs
    // from it.
    for (std::uint32_t index = 0; index <= Node::Impl::propertyCount + 1; ++index) {
        EXPECT_FALSE(impl.getPropertyByIndex(index) == testmodel::nodeSize());
    }
    // Name, Child, Children, Entries, Refs, RefBy and Favorite make seven, without Size.
    EXPECT_EQ(Node::Impl::propertyCount, 7u);
}

// --- element operations --------------------------------------------------------------------

TEST(ElementOperations, ReferencesIntoAnEndedModelBecomeProxiesThere) {
    testmodel::registerTestClasses();
    Model ending = Model::create();
    Model const staying = Model::create();
    Node const a = node(ending, u"a");
    Node const b = node(staying, u"b");
    // Across models only raw: the collections refuse it.
    ModelElement::Impl::_basicAdd(a->getMutable<Node::Refs>(), b);
    ModelElement::Impl::_basicAdd(b->getMutable<Node::RefBy>(), a);
    // Taken while a's model still exists, to be compared with the id of the proxy that replaces a.
    kf::zero::ProxyId const expected = a.getImpl()->getPersistentProxyId(false);
    // Gives up the handle that keeps the model. The node handle a is still in scope, but it does
    // not prevent the model from ending.
    ending = Model();
    std::vector<ModelElement> const held = refBy(b);
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(held.size(), 1u);
    ModelElement::Impl* proxy = held[0].getImpl();
    EXPECT_TRUE(proxy->isProxy());
    // The replacement belongs to the model that stays, so b refers to nothing in the ended one,
    // and the id still tells which element was meant.
    EXPECT_EQ(proxy->getModelImpl(), staying.getImpl());
    EXPECT_EQ(*proxy->getProxyId(), expected);
    EXPECT_TRUE(consistent(staying));
}

TEST(ElementOperations, IdentifierAndInvoke) {
    Model const model = Model::create();
    Node const n = node(model);
    std::string const text = boost::uuids::to_string(n.getImpl()->getUuid());
    // The text of a UUID is plain ASCII, so each character can be widened to UTF-16 by itself.
    EXPECT_EQ(n.getImpl()->identifier(), std::u16string(text.begin(), text.end()));
    // Held until the end of the test, so that the operation is made and given its invoker while
    // the registry is thawed.
    auto const thawed = kf::zero::meta::MetaRegistry::getInstance()->getFreezer().thaw();
    kf::zero::meta::Operation const operation = kf::zero::meta::AbstractMetaPackage::createOperation(u"size", {});
    // Creating an operation does not make it callable: without an invoker the call is refused.
    EXPECT_TRUE(raises([&] { n.getImpl()->invoke(operation, {}); }, "kf0:messages", "NoSuchOperation"));
    struct Size : kf::zero::meta::AbstractMethodInvoker {
        boost::optional<kf::zero::Value> invoke(ModelElement const& target,
                                                std::vector<kf::zero::Value> const&) const override {
            return target.getImpl()->getPropertyValue(testmodel::nodeSize(), Tag::PUBLIC_ACCESS);
        }
    };
    // The operation takes over the invoker. The call that was refused above now reaches it and
    // answers 1 for the single child.
    kf::zero::meta::AbstractMetaPackage::setInvoker(operation, std::make_unique<Size>());
    n->getMutable<Node::Children>().push_back(node(model));
    EXPECT_EQ(n.getImpl()->invoke(operation, {})->getValue<unsigned long>(), 1u);
}

TEST(ElementOperations, ACheckedCastAnswersNothingForAnotherClass) {
    Model const model = Model::create();
    Node const n = node(model);
    testmodel::Owner const owner = testmodel::Owner::create(model);
    EXPECT_EQ(dashboard::model::cast<Node>(ModelElement(n)), n);
    // The implementation pointer shows that the result is an empty handle, not a handle to a dead
    // element. A wrong class and an empty argument both give this answer without an exception.
    EXPECT_FALSE(dashboard::model::cast<Node>(ModelElement(owner)).getImpl());
    EXPECT_FALSE(dashboard::model::cast<Node>(ModelElement()).getImpl());
}

}  // namespace
