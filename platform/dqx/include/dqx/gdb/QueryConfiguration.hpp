#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

namespace dqx::gdb {

// The configuration of a query of the service framework, as an element of
// class "dqx.gdb.QueryConfiguration": its name (property 1, "Name") and the
// query it runs (property 2, "Query"), both UTF-16 texts.
class QueryConfiguration : public kf::zero::ModelElement {
public:
    class Impl;
    class Builder;
    class BuilderWrapper;

    QueryConfiguration() noexcept = default;
    explicit QueryConfiguration(Impl* impl) noexcept;

    static kf::zero::meta::Class const& metaClass();
    static kf::zero::meta::Property const& nameProperty();
    static kf::zero::meta::Property const& queryProperty();
    // The registered builder factory: a new, empty builder in the model.
    static std::unique_ptr<kf::zero::ModelElement::Builder> createBuilder(kf::zero::Model const& model);

    // Creates an element with empty texts, in a transaction of its own;
    // refused without a live model.
    static QueryConfiguration create(kf::zero::Model const& model, boost::uuids::uuid const& uuid = {});

    Impl* operator->() const noexcept;
};

class QueryConfiguration::Impl : public kf::zero::ModelElement::Impl {
public:
    class Snapshot;
    static constexpr std::uint32_t propertyCount = 2;

    Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid);
    Impl(Builder const& builder, boost::uuids::uuid const& uuid);
    ~Impl() override;

    kf::zero::meta::Class const& getMetaClass() const override;

    std::u16string const& getName() const noexcept { return m_name; }
    std::u16string const& getQuery() const noexcept { return m_query; }
    // Refused on a proxy (CannotModifyProxy) or a dead element (InvalidValue);
    // an unchanged text opens no transaction.
    void setName(std::u16string const& name);
    void setQuery(std::u16string const& query);

    // A new configuration in the target model with the same texts.
    virtual QueryConfiguration copy(kf::zero::Model const& targetModel) const;

    bool hasPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    kf::zero::Value getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const override;
    void setPropertyValue(kf::zero::meta::Property const& property, kf::zero::Value const& value,
                          ReflectionPrivateTag tag) override;
    kf::zero::meta::Property getPropertyByIndex(std::uint32_t index) const override;

    std::unique_ptr<Changes> createChanges() const override;
    std::unique_ptr<kf::zero::ModelElement::Impl::Storage> createStorage() const override;
    void copyValue(kf::zero::ModelElement::Impl::Storage& storage, std::uint32_t index) const override;
    void copyStateFromStorage(kf::zero::ModelElement::Impl::Storage const& storage) override;

private:
    std::u16string* field(std::uint32_t index) noexcept;
    void setText(std::uint32_t index, std::u16string const& text);

    std::u16string m_name;
    std::u16string m_query;
};

// The builder of query configurations; bit 1 marks the name as given, bit 2
// the query.
class QueryConfiguration::Builder : public kf::zero::ModelElement::Builder {
public:
    using Element = QueryConfiguration;

    explicit Builder(kf::zero::Model const& model);
    Builder();

    Builder& setName(std::u16string name);
    Builder& setQuery(std::u16string query);
    std::u16string const& getName() const noexcept { return m_name; }
    std::u16string const& getQuery() const noexcept { return m_query; }

    kf::zero::meta::Class const& getMetaClass() const override;
    // Takes a text for Name or Query; anything else goes to the framework.
    void setOrAdd(kf::zero::meta::Property const& property, kf::zero::Value const& value) override;
    using kf::zero::ModelElement::Builder::setOrAdd;
    // Nested in a creation: the element already made for this builder while
    // it lives, else a new one. At top level: a creation of its own.
    kf::zero::ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) override;

    // Creates the element (refused without a live model).
    QueryConfiguration create(boost::uuids::uuid const& uuid = {});

private:
    std::u16string m_name;
    std::u16string m_query;
};

// A query configuration builder, passed by value to the owners that create
// a configuration inside them.
class QueryConfiguration::BuilderWrapper {
public:
    BuilderWrapper(Builder& builder) noexcept : m_builder(builder) {}  // NOLINT: converts by design

    kf::zero::ModelElement::Builder& get() const noexcept { return m_builder; }

private:
    Builder& m_builder;
};

// Makes the service framework's named query configurations. Each factory
// keeps the configurations it made in a model of its own, which ends with
// the factory; callers copy what they keep.
class QueryConfigurationFactory {
public:
    QueryConfigurationFactory();
    ~QueryConfigurationFactory();
    QueryConfigurationFactory(QueryConfigurationFactory const&) = delete;
    QueryConfigurationFactory& operator=(QueryConfigurationFactory const&) = delete;

    // The live configuration of a known name, made once per factory; an
    // empty handle for a name that the platform does not know.
    QueryConfiguration createNamedQueryConfiguration(std::u16string const& name);

    // The platform's named queries: "StartPointQuery" is known from the
    // start. Defining a name again replaces its query.
    static void defineNamedQuery(std::u16string const& name, std::u16string const& query);
    static void removeNamedQuery(std::u16string const& name);

private:
    kf::zero::Model m_model;
};

}  // namespace dqx::gdb
