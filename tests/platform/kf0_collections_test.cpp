/*
 * Checks the collections that elements own, together with the proxies, associations, reflection
 * and id filter around them. Tests about events attach their listeners after the elements are
 * made, so the journal holds just the steps under test. Others call the underscore methods of the
 * element implementation directly, to look at one end of a relation by itself. Property objects
 * come from the shared meta() table, and errors are compared by catalog and key.
 */
#include <gtest/gtest.h>

#include <kf0/Collections.hpp>

#include "Journal.hpp"
#include "Messages.hpp"
#include "TestModel.hpp"

namespace {

using namespace kf::zero;
using testmodel::Base;
using testmodel::Holder;
using testmodel::Peer;
using testmodel::meta;
using testsupport::RecordingListener;
using Event = ModelEvent::Kind;

TEST(Operation, ReportsBeginCommitAndUncommittedEndToTheOwnersModel) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    RecordingListener journal(model);
    {
        AbstractOwnedCollection::Operation outer(holder->children);
        {
            AbstractOwnedCollection::Operation inner(holder->children);
            holder->children.modifying();
            inner.commit();
        }
        // outer ends without commit
    }
    // Five events for two operations: both begin, the modification is told once, the inner one
    // commits, and the outer one reports an uncommitted end from its destructor. The inner
    // destructor adds nothing, because a committed operation has already told its outcome.
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::OperationBegun, Event::OperationBegun,
                                                   Event::OperationModifying, Event::OperationCommitted,
                                                   Event::OperationEndedUncommitted}));
    for (auto const& e : journal.events) {
        EXPECT_EQ(e.element, holder.getImpl());
        EXPECT_EQ(e.collection, &holder->children);
    }
}

TEST(Operation, ACommitThatRaisesEndsUncommitted) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    // Raises out of the commit notification. The operation must then still count as open, so that
    // its destructor reports the uncommitted end; the journal shows no commit at all.
    testsupport::ThrowingListener failing(model, Event::OperationCommitted);
    RecordingListener journal(model);
    {
        AbstractOwnedCollection::Operation op(holder->children);
        EXPECT_THROW(op.commit(), testsupport::InjectedFailure);
    }
    EXPECT_EQ(journal.kinds(), (std::vector<Event>{Event::OperationBegun, Event::OperationEndedUncommitted}));
}

TEST(Operation, OwnerlessCollectionsTellNobody) {
    Model model = Model::create();
    RecordingListener journal(model);
    // A sequence with null in place of an owner has no model to report to, so a whole begin,
    // modify and commit cycle leaves the journal empty.
    ElementSequence<Base> snapshot(nullptr, false, meta().holderChildren.getImpl(), nullptr);
    AbstractOwnedCollection::Operation op(snapshot);
    snapshot.modifying();
    op.commit();
    EXPECT_TRUE(journal.events.empty());
}

TEST(ReferenceCollection, ModelCheckAcceptsOnlyElementsOfTheOwnersModel) {
    Model model = Model::create();
    Model other = Model::create();
    Holder holder = Holder::create(model);
    EXPECT_NO_THROW(holder->children.checkCompatibleModel(Base::create(model)));
    EXPECT_TRUE(testsupport::raises([&] { holder->children.checkCompatibleModel(Base::create(other)); },
                                    "kf0:messages", "CannotCreateCrossModelAssociation"));
    // Without an owner there is no model to compare with, so even an element of the other model
    // passes.
    ElementSequence<Base> snapshot(nullptr, false, meta().holderChildren.getImpl(), nullptr);
    EXPECT_NO_THROW(snapshot.checkCompatibleModel(Base::create(other)));
}

TEST(Proxies, ResolveThroughTheModelsTable) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    Base target = Base::create(model);
    // The third text is the proxy's otherModel; it is part of the id that the proxy must give back
    // unchanged.
    ProxyId id(u"testmodel.Base", u"x", std::u16string(u"other"));
    Base proxy = testmodel::makeProxy<Base>(model, id);
    EXPECT_TRUE(proxy.getImpl()->isProxy());
    ASSERT_TRUE(proxy.getImpl()->getProxyId());
    EXPECT_TRUE(proxy.getImpl()->getProxyId()->otherModel == std::u16string(u"other"));
    EXPECT_FALSE(target.getImpl()->getProxyId());

    auto& c = holder->children;
    EXPECT_EQ(c.resolveProxy(proxy), proxy);  // unbound: the proxy itself
    // The binding is made in the model under the id, and the proxy itself is not touched. That is
    // why the same handle resolves to the target now and to itself again once the id is unbound.
    model.getImpl()->bindProxy(id, target);
    EXPECT_EQ(c.resolveProxy(proxy), target);
    EXPECT_EQ(c.peekResolveProxy(proxy), target);
    EXPECT_EQ(c.resolveProxy(target), target);  // a loaded element resolves to itself
    model.getImpl()->unbindProxy(id);
    EXPECT_EQ(c.peekResolveProxy(proxy), proxy);
    EXPECT_EQ(model.getImpl()->getProxyResolutionCount(), 0);
}

TEST(Containment, SetAndReleaseAreJournaled) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    Base child = Base::create(model);
    RecordingListener journal(model);
    // Sets the child's side of the containment directly, so the container and the feature are read
    // from the child and holder->children is not consulted.
    holder.getImpl()->_setContainedByThis(child.getImpl(), meta().holderChildren);
    EXPECT_EQ(child.getImpl()->container(), holder);
    EXPECT_EQ(child.getImpl()->containmentFeature(), meta().holderChildren);
    ModelElement::Impl::_basicSetUncontained(child.getImpl());
    EXPECT_FALSE(child.getImpl()->container().getImpl());
    EXPECT_FALSE(child.getImpl()->containmentFeature());
    // One event for the setting and one for the release; the release is told apart by its null
    // container.
    ASSERT_EQ(journal.count(Event::ContainerSet), 2);
    EXPECT_EQ(journal.events[0].element, child.getImpl());
    EXPECT_EQ(journal.events[0].container, holder.getImpl());
    EXPECT_EQ(journal.events[1].container, nullptr);
}

TEST(Associations, InverseContainsReadsTheFarEndsValue) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    Peer peer = Peer::create(model);
    EXPECT_FALSE(holder.getImpl()->_inverseContainsThis(peer.getImpl(), meta().peerHolders));
    // Writes the holder into the peer's property, the far end. The checks around it ask the peer's
    // value whether it holds this holder, before the adding, after it and after the removal.
    holder.getImpl()->_inverseAddThis(peer.getImpl(), meta().peerHolders, false);
    EXPECT_TRUE(holder.getImpl()->_inverseContainsThis(peer.getImpl(), meta().peerHolders));
    holder.getImpl()->_inverseRemoveThis(peer.getImpl(), meta().peerHolders);
    EXPECT_FALSE(holder.getImpl()->_inverseContainsThis(peer.getImpl(), meta().peerHolders));
    // A property that the element does not know has no value.
    EXPECT_FALSE(holder.getImpl()->_inverseContainsThis(peer.getImpl(), meta().baseName));
}

TEST(CollectionValues, ReferToTheCollectionWithoutOwningIt) {
    Model model = Model::create();
    Holder holder = Holder::create(model);
    Value v = makeCollectionValue(meta().holderChildren, holder->children);
    EXPECT_EQ(v.meta.kind, ValueMeta::Sequence);
    EXPECT_EQ(v.meta.managed, 1);
    EXPECT_EQ(v.meta.property, meta().holderChildren);
    EXPECT_EQ(v.meta.type, meta().base);
    Value copy = v;
    // Compares addresses: the copied value still points to the holder's own collection, so a value
    // must not be used after its collection is gone.
    EXPECT_EQ(collectionOf(copy), &holder->children);
    EXPECT_EQ(collectionOf(Value()), nullptr);
    // The kind follows from the property and not from the collection: the same children gave a
    // Sequence under holderChildren and give a Set under baseName.
    Value unordered = makeCollectionValue(meta().baseName, holder->children);
    EXPECT_EQ(unordered.meta.kind, ValueMeta::Set);
}

TEST(Reflection, SettingAPropertyTheElementDoesNotKnowRaises) {
    Model model = Model::create();
    Base b = Base::create(model);
    // The property belongs to Holder, and the element is a plain Base. The error names the
    // property first and then the element's class.
    EXPECT_TRUE(testsupport::raises(
        [&] { b.getImpl()->setPropertyValue(meta().holderPeers, Value(), ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS); },
        "kf0:messages", "NoSuchProperty",
        {testsupport::Argument(std::u16string(u"Peers")), testsupport::Argument(std::u16string(u"testmodel.Base"))}));
    // A property that the element knows but that was never set answers false and does not raise.
    EXPECT_FALSE(b.getImpl()->hasPropertyValue(meta().baseName, ModelElement::Impl::ReflectionPrivateTag::PUBLIC_ACCESS));
}

TEST(ModelEnd, DropsReferencesBetweenElements) {
    // Declared outside the block, so that these two handles outlive the model.
    Holder holder;
    Peer peer;
    {
        Model model = Model::create();
        holder = Holder::create(model);
        peer = Peer::create(model);
        holder->peers.push_back(peer);
        holder->children.push_back(Base::create(model));
    }
    EXPECT_TRUE(holder->peers.empty());
    EXPECT_TRUE(holder->children.empty());
    EXPECT_TRUE(peer->holders.empty());
    // One reference each, the local handle. The model's own reference and those that holder and
    // peer held on each other are gone; a cycle left standing would show as a higher count.
    EXPECT_EQ(holder.getImpl()->getRefCount(), 1);
    EXPECT_EQ(peer.getImpl()->getRefCount(), 1);
}

// The filter counts its additions: after two adds, one remove leaves the id present and the second
// one clears it. Past a counter's maximum the true number is lost, so removing must leave the
// counter alone; contains may then answer true for an id that is gone, but does not deny one that
// is present.
TEST(BloomFilter, ForgetsOnlyWhatWasRemovedAsOftenAsAdded) {
    SaturatedBloomFilter filter(64);
    boost::uuids::uuid a{};
    a.data[0] = 1;
    boost::uuids::uuid b{};
    b.data[9] = 7;
    EXPECT_FALSE(filter.contains(a));
    filter.add(a);
    filter.add(a);
    EXPECT_TRUE(filter.contains(a));
    filter.remove(a);
    EXPECT_TRUE(filter.contains(a));
    filter.remove(a);
    EXPECT_FALSE(filter.contains(a));

    // The filter is empty again at this point, so the counters that fill up are those of b alone.
    for (int i = 0; i < 300; ++i) {
        filter.add(b);
    }
    for (int i = 0; i < 300; ++i) {
        filter.remove(b);
    }
    EXPECT_TRUE(filter.contains(b));  // saturated counters stay
}

}  // namespace
