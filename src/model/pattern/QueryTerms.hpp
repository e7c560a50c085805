#pragma once

// The query term sets of the model classes.

#include <utility>

#include "model/pattern/Descriptors.hpp"

namespace dashboard::model {

// The term set of class X over the one of its superclass; a class adds one
// member per property, made with instanceTerm.
template <class X, class Base = ModelElement::Constrainables>
class ConstrainablesOf : public Base {
public:
    using Query = kf::zero::query::AbstractQuery;
    using Mode = kf::zero::query::SearchClassMatchMode;

    explicit ConstrainablesOf(std::pair<Query&, Mode const> const& queryAndMode)
        : Base(queryAndMode.first, X::metaClass(), queryAndMode.second) {}
    ConstrainablesOf(Query& query, kf::zero::meta::Class const& cls, Mode mode) : Base(query, cls, mode) {}
};

template <class P>
using InstanceTerm = typename P::template Term<kf::zero::query::InstanceAttachment>;

template <class P>
InstanceTerm<P> instanceTerm(ModelElement::Constrainables const& owner) {
    return InstanceTerm<P>(kf::zero::query::InstanceAttachment(owner), P::property());
}

}  // namespace dashboard::model
