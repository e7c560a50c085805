#pragma once

#include <memory>

#include <kf0/MetaRegistry.hpp>

#include "collections/Factories.hpp"

namespace testmodel {

// Registers the collection and builder factories of the pattern class X.
template <class X>
void registerClass() {
    kf::zero::meta::MetaRegistry::getInstance()->registerType(
        X::metaClass(), &kf::zero::meta::createCollection<X>,
        [](kf::zero::Model const& model) -> std::unique_ptr<kf::zero::ModelElement::Builder> {
            return std::make_unique<typename X::Builder>(model);
        });
}

}  // namespace testmodel
