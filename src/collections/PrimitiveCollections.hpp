#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include <kf0/Collections.hpp>
#include <kf0/MetaRegistry.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace kf::zero {

namespace meta {
template <class E>
AbstractOwnedCollection* createPrimitiveCollection(ModelElement const& owner, Property const& property);
}  // namespace meta

namespace detail {

// The type of the values of a primitive collection: a standard primitive
// type (a counted copy kept once found), or a registered type looked up on
// every call.
template <class E>
meta::Type elementType() {
    if constexpr (typed::StandardPrimitive<E>) {
        return typed::cachedStandardType<E>();
    } else {
        return meta::MetaRegistry::getInstance()->getType(RegisteredTypeName<E>::value);
    }
}

inline void requireIndex(std::size_t index, std::size_t limit) {
    if (index >= limit) {
        reportException(kf0::messages::InvalidValue());
    }
}

}  // namespace detail

// The layer shared by primitive sequences and sets: values held by value in
// a container.
template <class E, class Container>
class PrimitiveCollection : public AbstractPrimitiveCollection {
protected:
    using Operation = AbstractOwnedCollection::Operation;

public:
    using const_iterator = typename Container::const_iterator;

    PrimitiveCollection(ModelElement::Impl* owner, meta::Property property)
        : AbstractPrimitiveCollection(owner, std::move(property)) {}

    const_iterator begin() const noexcept { return values.begin(); }
    const_iterator end() const noexcept { return values.end(); }

    meta::Type getCollectionType() const override { return detail::elementType<E>(); }
    bool empty() const override { return values.empty(); }
    unsigned long size() const override { return values.size(); }
    void copyContents(AbstractOwnedCollection const& other) override { copyValues(other); }

    // Removes every value, in one operation even when already empty.
    void clear() override {
        requireChangeable();
        Transaction transaction = edit();
        Operation operation(*this);
        this->modifying();
        requireChangeable();
        values.clear();
        operation.commit();
        transaction.commit(boost::none);
    }
    // The same in no transaction of its own and unchecked, as a restore
    // does it.
    void basicClear() {
        Operation operation(*this);
        this->modifying();
        values.clear();
        operation.commit();
    }

    // One single value per held value, in the container's order; none when
    // the value type is unknown.
    std::vector<Value> getAllValues() const override {
        std::vector<Value> result;
        meta::Type const type = detail::elementType<E>();
        if (!type) {
            return result;
        }
        result.reserve(values.size());
        for (E const& value : values) {
            result.push_back(typed::singleValue(type, value));
        }
        return result;
    }

    // Replaces the values by a copy of the other collection's, duplicates
    // included, in one operation. The other must be of the same concrete
    // class; a copy into itself changes nothing.
    void copyValues(AbstractOwnedCollection const& other) {
        if (&other == this) {
            return;
        }
        if (typeid(other) != typeid(*this)) {
            reportException(kf0::messages::InvalidValue());
        }
        requireChangeable();
        Container copy(static_cast<PrimitiveCollection const&>(other).values);
        Transaction transaction = edit();
        Operation operation(*this);
        this->modifying();
        requireChangeable();
        values.swap(copy);
        operation.commit();
        transaction.commit(boost::none);
    }

    // Takes the values of the other collection, of the same class, which is
    // left empty; in one operation, allocating nothing.
    void takeValues(PrimitiveCollection& other) {
        Operation operation(*this);
        this->modifying();
        values = std::move(other.values);
        other.values.clear();
        operation.commit();
    }

    Container const& getValues() const noexcept { return values; }

protected:
    // A change records the old values and makes its room before it changes
    // anything, so that only a listener can refuse a step afterwards: by the
    // model's rule it runs in a transaction of its own when a listener sees it.
    Transaction edit() const {
        Model::Impl* model = this->owner ? this->owner->getModelImpl() : nullptr;
        return model ? model->beginChange(true) : Transaction();
    }

    // A dead owner's values are not changed (InvalidValue), also when a
    // listener destroyed it while told of the change; every change asks
    // before and after its announcement.
    void requireChangeable() const {
        if (this->owner) {
            this->owner->checkChangeable();
        }
    }

    Container values;
};

// An ordered list of values, free of duplicates when its property is unique.
template <class E>
class PrimitiveSequence : public PrimitiveCollection<E, std::vector<E>> {
    using Super = PrimitiveCollection<E, std::vector<E>>;
    using Operation = typename Super::Operation;

public:
    class SequenceInterface;
    // Positions are read-only: a value is written only by the checked
    // operations.
    using iterator = typename std::vector<E>::const_iterator;

    PrimitiveSequence(CollectionPrivateTag, ModelElement::Impl* owner, meta::Property::Impl* property)
        : PrimitiveSequence(owner, property) {}

    using Super::begin;
    using Super::end;
    void reserve(std::size_t count) { this->values.reserve(count); }

    // Appends in one operation; a unique sequence ignores a value it holds.
    // Positions and values are taken before the announcement, after which a
    // listener may have changed the sequence: a position it no longer has
    // is refused (InvalidValue).
    void push_back(E const& value) {
        this->requireChangeable();
        if (unique && contains(value)) {
            return;
        }
        E copy = value;  // the value may stand in this sequence
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        this->values.push_back(std::move(copy));
        operation.commit();
        transaction.commit(boost::none);
    }

    // Inserts before the position; a unique sequence that holds the value
    // answers its position instead.
    iterator insert(iterator position, E const& value) {
        this->requireChangeable();
        if (unique) {
            if (auto found = std::find(begin(), end(), value); found != end()) {
                return found;
            }
        }
        std::size_t const index = static_cast<std::size_t>(position - begin());
        E copy = value;  // as in push_back
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        detail::requireIndex(index, this->values.size() + 1);
        auto inserted = this->values.insert(begin() + static_cast<std::ptrdiff_t>(index), std::move(copy));
        operation.commit();
        transaction.commit(boost::none);
        return begin() + (inserted - begin());
    }

    // Removes the value at the position; answers the same position.
    iterator erase(iterator position) {
        this->requireChangeable();
        std::size_t const index = static_cast<std::size_t>(position - begin());
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        detail::requireIndex(index, this->values.size());
        this->values.erase(begin() + static_cast<std::ptrdiff_t>(index));
        operation.commit();
        transaction.commit(boost::none);
        return begin() + static_cast<std::ptrdiff_t>(index);
    }

    // Replaces the values in one operation; a unique sequence keeps the first
    // of equal values.
    void assign(std::vector<E> const& replacement) {
        this->requireChangeable();
        std::vector<E> kept;
        kept.reserve(replacement.size());
        for (E const& value : replacement) {
            if (!unique || std::find(kept.begin(), kept.end(), value) == kept.end()) {
                kept.push_back(value);
            }
        }
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        this->values.swap(kept);
        operation.commit();
        transaction.commit(boost::none);
    }

    bool contains(E const& value) const { return std::find(this->values.begin(), this->values.end(), value) != this->values.end(); }

    void genericAdd(Value const& value) override { push_back(value.getValue<E>()); }

    // Removes the first equal value, if any.
    void genericRemove(Value const& value) override {
        E const extracted = value.getValue<E>();
        if (auto found = std::find(begin(), end(), extracted); found != end()) {
            erase(found);
        }
    }

    GenericPrimitiveInterface* getGenericInterface() const override { return m_interface.get(); }
    std::int32_t getKind() const override { return AbstractPrimitiveCollection::SequenceKind; }

    bool const unique;

private:
    template <class X>
    friend AbstractOwnedCollection* meta::createPrimitiveCollection(ModelElement const&, meta::Property const&);

    PrimitiveSequence(ModelElement::Impl* owner, meta::Property::Impl* property)
        : Super(owner, meta::Property(property)),
          unique(property && property->getIsUnique()),
          m_interface(std::make_unique<SequenceInterface>(*this)) {}

    std::unique_ptr<SequenceInterface> m_interface;
};

// The positional face of a primitive sequence. Indices outside the sequence
// are refused (at most its end for an insertion).
template <class E>
class PrimitiveSequence<E>::SequenceInterface : public GenericPrimitiveSequenceInterface {
public:
    explicit SequenceInterface(PrimitiveSequence& sequence_) noexcept : sequence(&sequence_) {}

    // The value at the index, typed by the property's declared type, or by
    // the value type when the sequence has no property.
    Value genericAt(std::size_t index) override {
        detail::requireIndex(index, sequence->values.size());
        meta::Property const& property = sequence->getCollectionProperty();
        meta::Type type = property.getImpl() ? property->getType() : detail::elementType<E>();
        return typed::singleValue(std::move(type), sequence->values[index]);
    }

    void genericInsert(Value const& value, std::size_t index) override {
        detail::requireIndex(index, sequence->values.size() + 1);
        E const extracted = value.getValue<E>();
        if (sequence->unique && sequence->contains(extracted)) {
            return;
        }
        sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(index), extracted);
    }

    void genericReplace(Value const& value, std::size_t index) override {
        sequence->requireChangeable();
        detail::requireIndex(index, sequence->values.size());
        E extracted = value.getValue<E>();
        if (sequence->unique && sequence->contains(extracted)) {
            return;
        }
        Transaction transaction = sequence->edit();
        Operation operation(*sequence);
        sequence->modifying();
        sequence->requireChangeable();
        detail::requireIndex(index, sequence->values.size());
        sequence->values[index] = std::move(extracted);
        operation.commit();
        transaction.commit(boost::none);
    }

    void genericRemoveAt(std::size_t index) override {
        detail::requireIndex(index, sequence->values.size());
        sequence->erase(sequence->begin() + static_cast<std::ptrdiff_t>(index));
    }

    std::int32_t genericIndexOf(Value const& value) const override {
        E const extracted = value.getValue<E>();
        auto const& values = sequence->values;
        auto found = std::find(values.begin(), values.end(), extracted);
        return found == values.end() ? -1 : static_cast<std::int32_t>(found - values.begin());
    }

    PrimitiveSequence* sequence;
};

// A sorted, duplicate-free set of values. Every change runs one operation,
// whether or not it changes anything.
template <class E>
class PrimitiveSetBase : public PrimitiveCollection<E, std::set<E>> {
    using Super = PrimitiveCollection<E, std::set<E>>;
    using Operation = typename Super::Operation;

public:
    using Super::Super;

    bool contains(E const& value) const { return this->values.contains(value); }

    void erase(E const& value) {
        this->requireChangeable();
        E const copy = value;  // the value may stand in this set
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        this->values.erase(copy);
        operation.commit();
        transaction.commit(boost::none);
    }

    void genericAdd(Value const& value) override {
        this->requireChangeable();
        E extracted = value.getValue<E>();
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireChangeable();
        this->values.insert(std::move(extracted));
        operation.commit();
        transaction.commit(boost::none);
    }

    void genericRemove(Value const& value) override { erase(value.getValue<E>()); }

    std::int32_t getKind() const override { return AbstractPrimitiveCollection::SetKind; }
};

template <class E>
class PrimitiveSet : public PrimitiveSetBase<E> {
public:
    using PrimitiveSetBase<E>::PrimitiveSetBase;
};

}  // namespace kf::zero

// The primitive collections of the element types that the model uses are
// compiled once, in the library.
#define DASHBOARD_PRIMITIVE_INSTANCES(Extern, E)                             \
    Extern template class kf::zero::PrimitiveCollection<E, std::vector<E>>;   \
    Extern template class kf::zero::PrimitiveCollection<E, std::set<E>>;      \
    Extern template class kf::zero::PrimitiveSequence<E>;                     \
    Extern template class kf::zero::PrimitiveSetBase<E>;                      \
    Extern template class kf::zero::PrimitiveSet<E>
#define DASHBOARD_ALL_PRIMITIVE_INSTANCES(Extern)                         \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, std::u16string);               \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, unsigned long);                \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, double);                       \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, boost::uuids::uuid);           \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, metric::data::ResultStatus);   \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, metric::data::Context);        \
    DASHBOARD_PRIMITIVE_INSTANCES(Extern, metric::data::ValueType)
DASHBOARD_ALL_PRIMITIVE_INSTANCES(extern);
