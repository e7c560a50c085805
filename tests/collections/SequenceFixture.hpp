/*
 * Provides the shared ground for the collection tests: a fresh model per test, elements to store
 * and helpers to compare contents. Tests add elements through the holder's own sequences or
 * through plain, then compare slots(), which includes proxies, with an expected list(). Proxies
 * are made under an ID and, if a target is given, bound to it in the model, so a test can choose
 * between a resolvable and an unresolvable one.
 */
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Journal.hpp"
#include "Messages.hpp"
#include "TestModel.hpp"
#include "collections/ElementSequence.hpp"

namespace sequencetest {

using namespace kf::zero;
using testmodel::Base;
using testmodel::Derived;
using testmodel::Holder;
using testmodel::Other;
using testmodel::Peer;
using testmodel::meta;
using Event = ModelEvent::Kind;
using List = std::vector<ModelElement>;

template <class... E>
List list(E const&... elements) {
    return List{ModelElement(elements)...};
}

template <class T>
List slots(ElementSequence<T> const& sequence) {
    return sequence.getAllValuesAndProxies();
}

// With otherModel the ID also carries a model name, so it differs from the local ID of the same
// name.
inline ProxyId idOf(std::u16string const& name, bool otherModel = false) {
    return ProxyId(u"testmodel.Base", name, otherModel ? boost::optional<std::u16string>(u"elsewhere") : boost::none);
}

// A model with a holder, four Base elements and three peers.
struct SequenceTest : testing::Test {
    // Must stay the first member: the holder, the elements and the peers are created in it during
    // member initialization.
    Model model = Model::create();
    Holder holder = Holder::create(model);
    Base b1 = Base::create(model);
    Base b2 = Base::create(model);
    Base b3 = Base::create(model);
    Base b4 = Base::create(model);
    Peer p1 = Peer::create(model);
    Peer p2 = Peer::create(model);
    Peer p3 = Peer::create(model);

    ElementSequence<Base>& children() { return holder->children; }
    ElementSequence<Peer>& peers() { return holder->peers; }

    // A sequence of the holder with no opposite and no containment.
    ElementSequence<Base> plain{holder.getImpl(), false, meta().baseLink.getImpl(), nullptr};

    // A proxy of Base, bound to `target` unless that is empty.
    Base proxyFor(Base const& target, std::u16string const& name, bool otherModel = false) {
        Base proxy = testmodel::makeProxy<Base>(model, idOf(name, otherModel));
        if (target.getImpl()) {
            model.getImpl()->bindProxy(idOf(name, otherModel), target);
        }
        return proxy;
    }

    Peer peerProxyFor(Peer const& target, std::u16string const& name) {
        // Spelled out because idOf fixes the class part to testmodel.Base.
        ProxyId id(u"testmodel.Peer", name);
        Peer proxy = testmodel::makeProxy<Peer>(model, id);
        if (target.getImpl()) {
            model.getImpl()->bindProxy(id, target);
        }
        return proxy;
    }

    static bool lists(Peer const& peer, Holder const& holder) {
        // Looks from the peer's side, so it tells whether the opposite end of the association was
        // kept in step.
        return peer->holders.contains(holder);
    }
};

}  // namespace sequencetest
