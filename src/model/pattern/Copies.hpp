#pragma once

// The frame of the model classes' hand-written copies.

#include <boost/none.hpp>

#include <kf0/Element.hpp>

#include "model/pattern/Descriptors.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace dashboard::model {

// The copy of the source into the target model as one change: `make` builds
// it within one transaction, so that a copy is whole or, refused anywhere,
// leaves nothing. A proxy copies as a proxy of its class with the same id.
// An empty or dead target is refused first (CannotCreateWithoutModel).
template <class C, class Make>
C copyInto(ModelElement::Impl const& source, Model const& target, Make make) {
    if (!target) {
        kf::zero::reportException(kf0::messages::CannotCreateWithoutModel());
    }
    kf::zero::Transaction transaction = target.getImpl()->beginChange(false);  // several steps
    C const made = source.isProxy() ? handleOf<C>(source.convertToProxy(target, *source.getProxyId())) : C(make());
    transaction.commit(boost::none);
    return made;
}

}  // namespace dashboard::model
