#pragma once

// The instances of the pattern for one model class. Its header declares them
// `extern`, its translation unit defines them, once; the other translation
// units then only call them:
//
//     DASHBOARD_ELEMENT_INSTANCES(extern, X, Base);   // in X's header
//     DASHBOARD_ELEMENT_INSTANCES(, X, Base);         // in X's source
//
// The element implementation of X over Base and the collections of X
// elements; the builder of a concrete class X (with its superclass's builder
// layer); the map of X elements under keys of type K.

#include "collections/UnorderedElementSet.hpp"
#include "model/pattern/Builders.hpp"

#define DASHBOARD_ELEMENT_INSTANCES(Extern, X, Base)                 \
    Extern template class dashboard::model::ElementImplOf<X, Base>; \
    Extern template class kf::zero::ElementSequence<X>;              \
    Extern template class kf::zero::UnorderedElementSet<X>

#define DASHBOARD_BUILDER_INSTANCES(Extern, X)                                      \
    Extern template class X::Impl::BuilderBase<dashboard::model::BuilderOf<X>>; \
    Extern template class dashboard::model::BuilderOf<X>

// The builder of a concrete class X whose superclass implementation Base
// adds a builder layer of its own.
#define DASHBOARD_DERIVED_BUILDER_INSTANCES(Extern, X, Base) \
    DASHBOARD_BUILDER_INSTANCES(Extern, X);                   \
    Extern template class Base::BuilderBase<dashboard::model::BuilderOf<X>>

#define DASHBOARD_MAP_INSTANCES(Extern, K, X) Extern template class kf::zero::ElementMap<K, X>
