#pragma once

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

namespace dqx::gdb {

// The configuration of a query of the service framework, as an element.
class QueryConfiguration : public kf::zero::ModelElement {
public:
    class Impl;
    QueryConfiguration() noexcept = default;
    explicit QueryConfiguration(Impl* impl) noexcept;

    static kf::zero::meta::Class const& metaClass();
    static QueryConfiguration create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});
};

class QueryConfiguration::Impl : public kf::zero::ModelElement::Impl {
public:
    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid);
    kf::zero::meta::Class const& getMetaClass() const override;
};

}  // namespace dqx::gdb
