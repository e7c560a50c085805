#pragma once

#include <memory>
#include <span>

#include <kf0/MetaRegistry.hpp>

namespace dashboard::meta {

// What a model class adds to the registration of its meta-class: its
// collection and builder factories.
struct ClassBinding {
    int member;
    kf::zero::meta::CollectionFactory collections;
    kf::zero::meta::BuilderFactory builders;
};

// The invoker of an operation that can be called reflectively.
struct InvokerBinding {
    int member;
    std::unique_ptr<kf::zero::meta::AbstractMethodInvoker> (*make)(kf::zero::meta::Operation const& operation);
};

// The entry of model class T. Its definition (ClassBinding.hpp) is
// instantiated in the class's own translation unit, so that each class's
// collections and builder are compiled there.
template <class T>
ClassBinding classBinding();

std::span<ClassBinding const> classBindings();
std::span<InvokerBinding const> invokerBindings();

}  // namespace dashboard::meta
