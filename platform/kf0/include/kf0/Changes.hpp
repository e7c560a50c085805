#pragma once

// What a transaction records of an element: the changed properties and their old values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/ElementImpl.hpp>

namespace kf::zero {

// A set of property indexes, bit i for the property with index i. Up to 64
// properties the bits are kept inline, so a record of changes makes no
// allocation of its own for them.
class PropertyBits {
public:
    PropertyBits() = default;
    explicit PropertyBits(std::size_t size) : m_size(size), m_words((size + 63) / 64, 0) {}

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    bool test(std::size_t i) const noexcept { return (m_words[i / 64] & mask(i)) != 0; }
    bool operator[](std::size_t i) const noexcept { return test(i); }
    bool any() const noexcept {
        return std::any_of(m_words.begin(), m_words.end(), [](std::uint64_t word) { return word != 0; });
    }
    PropertyBits& set(std::size_t i) noexcept {
        m_words[i / 64] |= mask(i);
        return *this;
    }
    PropertyBits& reset(std::size_t i) noexcept {
        m_words[i / 64] &= ~mask(i);
        return *this;
    }
    PropertyBits& reset() noexcept {
        std::fill(m_words.begin(), m_words.end(), 0);
        return *this;
    }

private:
    static std::uint64_t mask(std::size_t i) noexcept { return std::uint64_t{1} << (i % 64); }

    std::size_t m_size = 0;
    boost::container::small_vector<std::uint64_t, 1> m_words;
};

// What changed of one element in a transaction: which properties (bit 0 is
// never set).
class ModelElement::Impl::Changes {
public:
    Changes(boost::uuids::uuid const& uuid, Model model, meta::Class const& cls, std::uint32_t count);
    virtual ~Changes();

    boost::uuids::uuid const& getUuid() const noexcept { return m_uuid; }
    Model const& getModel() const noexcept { return m_model; }
    meta::Class const& getMetaClass() const noexcept { return *m_class; }
    PropertyBits& changed() noexcept { return m_changed; }
    PropertyBits const& changed() const noexcept { return m_changed; }

private:
    boost::uuids::uuid m_uuid;
    Model m_model;
    meta::Class const* m_class;
    PropertyBits m_changed;
};

// The old values of the changed properties of one element.
class ModelElement::Impl::Storage : public Changes {
public:
    using Changes::Changes;
    // Records the container the element had before its first move in the
    // transaction; the base pruning forgets it when the element is back.
    virtual void setOldContainer(ModelElement::Impl* container, meta::Property const& feature);
    virtual void revertUnchanged(ModelElement::Impl const& element);
    // Base: no old value.
    virtual Value getOldValue(meta::Property const& property, ReflectionPrivateTag tag) const;

    bool hasOldContainer() const noexcept { return m_containerRecorded; }
    // Records nothing any more: no changed property, no old container.
    void forget() noexcept;
    ModelElement::Impl* getOldContainer() const noexcept { return m_oldContainer; }
    ModelElement::Impl* getOldFeature() const noexcept { return m_oldFeature; }

private:
    bool m_containerRecorded = false;
    ModelElement::Impl* m_oldContainer = nullptr;
    ModelElement::Impl* m_oldFeature = nullptr;  // a meta::Property's implementation
};

// The elements that one transaction changed, with their old values.
struct ChangeSet {
    struct Entry {
        ModelElement element;
        std::unique_ptr<ModelElement::Impl::Storage> storage;
    };
    std::vector<Entry> entries;
};

}  // namespace kf::zero
