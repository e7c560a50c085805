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

std::span<ClassBinding const> classBindings();
std::span<InvokerBinding const> invokerBindings();

}  // namespace dashboard::meta
