#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <kf0/Collections.hpp>

#include "collections/GenericGate.hpp"
#include "collections/TypedReferenceCollection.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace kf::zero {

template <class T>
class ElementSequence;

namespace internal {

// A position in an element sequence. Dereferencing resolves a proxy slot in
// place first; the copy form (Copy = true) yields a counted copy, the slot
// form the slot itself, read-only: a slot is written only by the sequence's
// checked operations. A handle is shallow, so the element's members stay
// callable through either.
template <class T, bool Copy>
class SequenceIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T const*;
    using reference = std::conditional_t<Copy, T, T const&>;

    SequenceIterator() noexcept = default;
    SequenceIterator(ElementSequence<T> const* sequence, T* slot) noexcept : m_sequence(sequence), m_slot(slot) {}

    reference operator*() const { return *resolved(); }
    pointer operator->() const { return resolved(); }
    reference operator[](difference_type n) const { return *(*this + n); }

    T const* slot() const noexcept { return m_slot; }

    SequenceIterator& operator++() noexcept { return ++m_slot, *this; }
    SequenceIterator operator++(int) noexcept { return SequenceIterator(m_sequence, m_slot++); }
    SequenceIterator& operator--() noexcept { return --m_slot, *this; }
    SequenceIterator operator--(int) noexcept { return SequenceIterator(m_sequence, m_slot--); }
    SequenceIterator& operator+=(difference_type n) noexcept { return m_slot += n, *this; }
    SequenceIterator& operator-=(difference_type n) noexcept { return m_slot -= n, *this; }
    friend SequenceIterator operator+(SequenceIterator it, difference_type n) noexcept { return it += n; }
    friend SequenceIterator operator+(difference_type n, SequenceIterator it) noexcept { return it += n; }
    friend SequenceIterator operator-(SequenceIterator it, difference_type n) noexcept { return it -= n; }
    friend difference_type operator-(SequenceIterator const& a, SequenceIterator const& b) noexcept {
        return a.m_slot - b.m_slot;
    }
    friend bool operator==(SequenceIterator const& a, SequenceIterator const& b) noexcept {
        return a.m_slot == b.m_slot;
    }
    friend auto operator<=>(SequenceIterator const& a, SequenceIterator const& b) noexcept {
        return a.m_slot <=> b.m_slot;
    }

private:
    T const* resolved() const {
        if (m_slot->getImpl()->isProxy()) {
            m_sequence->resolveInPlace(*m_slot);
        }
        return m_slot;
    }

    ElementSequence<T> const* m_sequence = nullptr;
    T* m_slot = nullptr;
};

}  // namespace internal

// The ordered collection of elements of class T that one property of one
// owner holds. Proxies stay in their slots until a read resolves them. The
// checked operations keep the opposite end of the association, or the
// containment, in step; the raw operations do not.
template <class T>
class ElementSequence : public TypedReferenceCollection<T, std::vector<T>> {
    using Super = TypedReferenceCollection<T, std::vector<T>>;
    using Operation = AbstractOwnedCollection::Operation;
    using Tag = ModelElement::Impl::ReflectionPrivateTag;

public:
    class GenericSequence;
    class ElementReference;
    using iterator = internal::SequenceIterator<T, false>;
    using copy_iterator = internal::SequenceIterator<T, true>;

    // `owner` is null for a change snapshot's copy, which is only copied back
    // and so keeps no membership index; `opposite` is null when the property
    // has no opposite.
    ElementSequence(ModelElement::Impl* owner, bool unique_, meta::Property::Impl* property,
                    meta::Property::Impl* opposite)
        : Super(owner, meta::Property(property), opposite), unique(unique_) {
        this->genericInterface = new GenericSequence(*this);
        if (unique && owner != nullptr) {
            membership = std::make_unique<Membership>();
        }
    }

    ~ElementSequence() override { releaseAll(); }

    // --- lookups ------------------------------------------------------------

    iterator begin() const noexcept { return iterator(this, this->elements.data()); }
    iterator end() const noexcept { return iterator(this, this->elements.data() + this->elements.size()); }
    std::size_t size() const noexcept { return this->elements.size(); }
    void reserve(std::size_t count) { this->elements.reserve(count); }
    // Room for more slots, growing geometrically.
    void basicReserve(std::size_t more) override {
        std::size_t const needed = this->elements.size() + more;
        if (needed > this->elements.capacity()) {
            this->elements.reserve(std::max(needed, 2 * this->elements.capacity()));
        }
    }

    // Whether the element stands in a slot; a slot that holds the element's
    // unresolved proxy does not count, and a proxy is never found.
    bool contains(T const& element) const {
        if (!element || element.getImpl()->isProxy()) {
            return false;
        }
        ModelElement::Impl const* impl = element.getImpl();
        // A single-valued opposite is told by its value flags (the
        // meta-model's multiplicity), not by bounds, which are left unset.
        if (this->oppositeProperty && (this->oppositeProperty->getValueFlags() & 2u) == 0) {
            Value value = impl->getPropertyValue(meta::Property(this->oppositeProperty), Tag::PUBLIC_ACCESS);
            value.checkCompatible<ModelElement>();
            ModelElement::Impl* held = value.payload ? typed::elementPayload(value.payload).getImpl() : nullptr;
            return held == this->owner;
        }
        // A contained element names its container, which holds it.
        if (this->owner && this->isComposite()) {
            return impl->isContainedBy(this->owner, this->collectionProperty);
        }
        if (bloomFilter && !bloomFilter->contains(impl->getUuid())) {
            return false;
        }
        return holds(impl);
    }

    // The first position in [first, last) that holds the element; each slot
    // passed is read, so its proxy is resolved in place.
    iterator find(iterator first, iterator last, T const& element) const {
        for (; first != last; ++first) {
            if ((*first).getImpl() == element.getImpl()) {
                return first;
            }
        }
        return last;
    }

    // Resolves the proxy in the slot and keeps the resolution when it is a
    // live, loaded element of class T and, for a plain reference with an
    // opposite, the owner already stands at the element's end of the
    // association.
    void resolveInPlace(T& slot) const {
        ModelElement resolved = this->resolveProxy(ModelElement(slot));
        if (!resolved || resolved.getImpl()->isProxy() || !detail::conformsTo<T>(resolved)) {
            return;
        }
        if (this->oppositeProperty && !this->isComposite()) {
            if (!this->owner ||
                !this->owner->_inverseContainsThis(resolved.getImpl(), meta::Property(this->oppositeProperty))) {
                return;
            }
        }
        assign(slot, this->handle(resolved));
    }

    // The elements in order, without the proxies that do not resolve.
    std::vector<ModelElement> getAllValues() const override {
        std::vector<ModelElement> result;
        result.reserve(this->elements.size());
        for (T& slot : this->elements) {
            if (slot.getImpl()->isProxy()) {
                resolveInPlace(slot);
            }
            if (!slot.getImpl()->isProxy()) {
                result.emplace_back(slot);
            }
        }
        return result;
    }

    // Every slot in order, proxies included; nothing is resolved.
    std::vector<ModelElement> getAllValuesAndProxies() const override {
        return std::vector<ModelElement>(this->elements.begin(), this->elements.end());
    }

    // --- adding -------------------------------------------------------------
    // Every checked edit reads the sequence again after each step at which a
    // listener may run (the announcement, the bookkeeping), by position and
    // identity, and is refused (InvalidValue) when a listener moved what it
    // edits; the edit's transaction then undoes it as a whole.

    // Appends a live element (in a unique sequence, or as a child of a
    // containment, only when it does not stand there yet) and attaches it.
    void push_back(T const& element) {
        if (!element) {
            return;
        }
        T const hold = element;  // the element may stand in one of this sequence's slots
        ModelElement::Impl* const impl = hold.getImpl();
        this->checkCompatibleModel(hold);
        if ((unique && contains(hold)) || holdsChild(impl)) {
            return;
        }
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->prepare(impl);
        basicReserve(1);
        basicAdd(hold);
        this->requireLive(impl);
        this->attach(impl);
        this->requireLive(impl);
        operation.commit();
        transaction.commit(boost::none);
    }

    // Inserts a live element before the position and attaches it; a unique
    // sequence, or a containment, that holds the element already answers
    // its slot instead.
    iterator insert(iterator position, T const& element) {
        if (!element) {
            return end();
        }
        T const hold = element;  // as in push_back
        ModelElement::Impl* const impl = hold.getImpl();
        this->checkCompatibleModel(hold);
        if ((unique && holds(impl)) || holdsChild(impl)) {
            if (T* held = slotOf(impl)) {
                return iterator(this, held);
            }
        }
        std::size_t const index = indexOf(position);
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->prepare(impl);
        basicReserve(1);  // as in push_back
        this->requireLive(impl);
        requireIndex(index, this->elements.size() + 1);
        this->elements.insert(this->elements.begin() + static_cast<std::ptrdiff_t>(index), hold);
        entered(impl);
        this->attach(impl);
        this->requireLive(impl);
        requireSlot(index, impl);
        operation.commit();
        transaction.commit(boost::none);
        return iterator(this, this->elements.data() + index);
    }

    // Appends without any test and without bookkeeping.
    void basicAdd(ModelElement const& element) override {
        T hold = this->handle(element);  // as in push_back
        ModelElement::Impl* const impl = hold.getImpl();
        Operation operation(*this);
        this->modifying();
        this->elements.push_back(std::move(hold));
        addMember(impl);
        if (bloomFilter) {
            bloomFilter->add(impl->getUuid());
        }
        operation.commit();
    }

    // --- removing -----------------------------------------------------------

    // Removes the slot at the position, detaching its element; answers the
    // position that now follows.
    iterator erase(iterator position) {
        std::size_t const index = indexOf(position);
        bool const composite = !this->oppositeProperty && this->isComposite();
        // The slot is read (resolving its proxy) only where its element is told.
        T const element = this->oppositeProperty || composite || bloomFilter ? *position : *position.slot();
        ModelElement::Impl* const impl = element.getImpl();
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        requireSlot(index, impl);
        this->prepare(impl);
        if (this->oppositeProperty || composite) {
            this->detach(impl, composite);
            requireSlot(index, impl);
        }
        left(impl);
        this->elements.erase(this->elements.begin() + static_cast<std::ptrdiff_t>(index));
        operation.commit();
        transaction.commit(boost::none);
        return iterator(this, this->elements.data() + index);
    }

    // Removes the slots of [first, last), detaching every element before any
    // slot leaves.
    void erase(iterator first, iterator last) {
        std::size_t const from = indexOf(first);
        std::size_t const to = indexOf(last);
        bool const composite = this->isComposite();
        bool const told = this->oppositeProperty || composite || bloomFilter;
        std::vector<T> held;
        held.reserve(to - from);
        for (auto it = first; it != last; ++it) {
            held.push_back(told ? *it : *it.slot());
        }
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        requireSlots(from, held);
        for (T const& element : held) {
            this->prepare(element.getImpl());
        }
        if (this->oppositeProperty || composite) {
            for (T const& element : held) {
                this->detach(element.getImpl(), composite);
            }
            requireSlots(from, held);
        }
        for (T const& element : held) {
            left(element.getImpl());
        }
        this->elements.erase(this->elements.begin() + static_cast<std::ptrdiff_t>(from),
                             this->elements.begin() + static_cast<std::ptrdiff_t>(to));
        operation.commit();
        transaction.commit(boost::none);
    }

    // Removes the first slot that holds the element (by identity, proxies
    // unresolved), without bookkeeping; found again once announced.
    void basicRemove(ModelElement const& element) override {
        ModelElement const hold(element);
        if (!slotOf(hold.getImpl())) {
            return;
        }
        Operation operation(*this);
        this->modifying();
        if (T* held = slotOf(hold.getImpl())) {
            this->elements.erase(this->elements.begin() + (held - this->elements.data()));
            left(hold.getImpl());
        }
        operation.commit();
    }

    // --- proxies and replacement ----------------------------------------------

    // Puts the element into the slot at the index and attaches it; no
    // operation, no test of what stood there. An empty element is refused
    // (InvalidValue).
    void replaceProxy(ModelElement const& element, unsigned long index) override {
        requireIndex(index, this->elements.size());
        if (!element.getImpl()) {
            reportException(kf0::messages::InvalidValue());
        }
        assign(this->elements[index], this->handle(element));
        this->attach(element.getImpl());
    }

    void resolveAll() override {
        for (std::size_t i = 0; i < this->elements.size(); ++i) {
            if (this->elements[i].getImpl()->isProxy()) {
                resolveInPlace(this->elements[i]);
            }
        }
    }

    // Resolves the proxies of elements of the same model only. A proxy that
    // answers no id cannot be told apart and is left.
    void resolveLocal() override {
        for (std::size_t i = 0; i < this->elements.size(); ++i) {
            ModelElement::Impl* impl = this->elements[i].getImpl();
            if (!impl->isProxy()) {
                continue;
            }
            boost::optional<ProxyId> const id = impl->getProxyId();
            if (id && !id->otherModel) {
                resolveInPlace(this->elements[i]);
            }
        }
    }

    // Whether a proxy slot resolves, without resolving, to the element; the
    // first such slot then holds the element.
    bool basicContainsProxyTo(ModelElement const& element) override {
        if (!this->owner) {
            return false;
        }
        for (T& slot : this->elements) {
            if (!slot.getImpl()->isProxy()) {
                continue;
            }
            ModelElement const peeked = this->peekResolveProxy(ModelElement(slot));
            if (!peeked.getImpl() || peeked.getImpl()->isProxy()) {
                continue;
            }
            if (peeked.getImpl()->getMetaClass()->conformsTo(T::metaClass()) && peeked.getImpl() == element.getImpl()) {
                assign(slot, this->handle(peeked));
                return true;
            }
        }
        return false;
    }

    // Replaces the slot's element inside one operation, with the bookkeeping
    // for the new and the old element. The caller has checked that the
    // element is live, new to the slot and, when unique, held nowhere else.
    virtual void replace(T const& slot, T const& element) {
        std::size_t const index = static_cast<std::size_t>(&slot - this->elements.data());
        requireIndex(index, this->elements.size());
        T const fresh = element;  // as in push_back
        this->checkCompatibleModel(fresh);
        if (this->elements[index].getImpl()->isProxy()) {
            resolveInPlace(this->elements[index]);
        }
        T const old = this->elements[index];
        ModelElement::Impl* const next = fresh.getImpl();
        ModelElement::Impl* const previous = old.getImpl();
        Transaction transaction = this->edit();
        Operation operation(*this);
        this->modifying();
        this->requireLive(next);
        requireSlot(index, previous);
        this->prepare(next, previous);
        if (this->owner) {
            if (this->oppositeProperty) {
                ModelElement const ownerHandle(this->owner);
                meta::Property const opposite(this->oppositeProperty);
                if (!next->isProxy()) {
                    next->inverseAdd(ownerHandle, opposite);
                }
                if (!previous->isProxy()) {
                    previous->inverseRemove(ownerHandle, opposite);
                }
            } else if (this->isComposite()) {
                this->owner->_setContainedByThis(next, this->collectionProperty);
                ModelElement::Impl::_basicSetUncontained(previous);
            }
            this->requireLive(next);
            requireSlot(index, previous);
        }
        assign(this->elements[index], fresh);
        operation.commit();
        transaction.commit(boost::none);
    }

    // Lets the element at the index go, leaving the slot empty, without
    // bookkeeping: only for a destruction that empties the sequence next.
    void basicRelease(std::size_t index) noexcept { this->elements[index] = T(); }

    // Emptied or replaced as a whole, without bookkeeping; the membership
    // index and a present filter follow the slots.
    void basicClear() override {
        this->emptying();
        releaseAll();
        if (membership) {
            membership->clear();
        }
        if (bloomFilter) {
            bloomFilter->clear();
        }
    }
    void basicCopyValues(ReferenceCollection const& other) override {
        auto const* source = static_cast<ElementSequence const*>(this->copySource(other));
        if (!source) {
            return;
        }
        std::vector<T> copy(source->elements);
        Operation operation(*this);
        this->modifying();
        std::unique_ptr<Membership> index = membershipFor(copy);
        this->elements.swap(copy);
        keep(std::move(index));
        operation.commit();
    }
    // The other sequence's slots move here, and the other is not told; a
    // failure leaves both as they were.
    void basicTakeValues(ReferenceCollection& other) override {
        if (!this->copySource(other)) {
            return;
        }
        auto& source = static_cast<ElementSequence&>(other);
        Operation operation(*this);
        this->modifying();
        std::unique_ptr<Membership> index = membershipFor(source.elements);
        releaseAll();
        this->elements = std::move(source.elements);
        source.elements.clear();
        if (source.membership) {
            source.membership->clear();
        }
        if (source.bloomFilter) {
            source.bloomFilter->clear();
        }
        keep(std::move(index));
        operation.commit();
    }

    bool unique;
    std::unique_ptr<SaturatedBloomFilter> bloomFilter;

private:
    // Of a unique sequence: how many slots hold each implementation, so that
    // membership needs no scan. Every change of a slot keeps it in step;
    // nothing of it is observable but the speed. An open-addressing table in
    // one block, so that it puts no node of its own between the elements on
    // the heap and is let go in one free.
    class Membership {
    public:
        void add(ModelElement::Impl const* impl) {
            if (!impl) {
                return;
            }
            if ((m_used + 1) * 2 > m_entries.size()) {
                resize(std::max<std::size_t>(16, m_entries.size() * 2));
            }
            Entry& entry = m_entries[probe(impl)];
            if (entry.key == impl) {
                ++entry.count;
                return;
            }
            entry = Entry{impl, 1};
            ++m_used;
        }
        void remove(ModelElement::Impl const* impl) {
            if (!impl || m_entries.empty()) {
                return;
            }
            std::size_t hole = probe(impl);
            if (m_entries[hole].key != impl || --m_entries[hole].count != 0) {
                return;
            }
            // Linear probing: later entries of the run move back into the
            // hole unless their home lies cyclically in (hole, next].
            std::size_t const mask = m_entries.size() - 1;
            for (std::size_t next = (hole + 1) & mask; m_entries[next].key; next = (next + 1) & mask) {
                std::size_t const home = homeOf(m_entries[next].key);
                bool const stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
                if (!stays) {
                    m_entries[hole] = m_entries[next];
                    hole = next;
                }
            }
            m_entries[hole] = Entry{};
            --m_used;
        }
        bool holds(ModelElement::Impl const* impl) const {
            return impl && !m_entries.empty() && m_entries[probe(impl)].key == impl;
        }
        void clear() noexcept {
            std::vector<Entry>().swap(m_entries);
            m_used = 0;
        }
        void rebuild(std::vector<T> const& slots) {
            clear();
            std::size_t capacity = 16;
            while (slots.size() * 2 > capacity) {
                capacity *= 2;
            }
            resize(capacity);
            for (T const& slot : slots) {
                add(slot.getImpl());
            }
        }

    private:
        struct Entry {
            ModelElement::Impl const* key = nullptr;
            std::uint32_t count = 0;
        };

        // Elements on one 4 KB page keep their order in a window of 256
        // entries, so that walking them in address order walks the table
        // too; the page picks the window and turns the order within it.
        std::size_t homeOf(ModelElement::Impl const* impl) const noexcept {
            auto const address = reinterpret_cast<std::uintptr_t>(impl);
            std::uint64_t const page = (address >> 12) * 0x9E3779B97F4A7C15ull;
            std::uint64_t const within = ((address >> 4) + (page >> 24)) & 255;
            return static_cast<std::size_t>((((page >> 32) << 8) | within) & (m_entries.size() - 1));
        }
        // The entry of the implementation, or the free entry where it would go.
        std::size_t probe(ModelElement::Impl const* impl) const noexcept {
            std::size_t const mask = m_entries.size() - 1;
            std::size_t i = homeOf(impl);
            while (m_entries[i].key && m_entries[i].key != impl) {
                i = (i + 1) & mask;
            }
            return i;
        }
        void resize(std::size_t capacity) {
            std::vector<Entry> old(capacity);
            old.swap(m_entries);
            for (Entry const& entry : old) {
                if (entry.key) {
                    m_entries[probe(entry.key)] = entry;
                }
            }
        }

        std::vector<Entry> m_entries;  // a power of two of them, or none
        std::size_t m_used = 0;
    };

    // Writes a slot; the books take the new element before the slot changes.
    void assign(T& slot, T value) const {
        entered(value.getImpl());
        left(slot.getImpl());
        slot = std::move(value);
    }

    // The membership index and the filter of a slot that comes to hold the
    // element, and of one that lets it go. The filter counts every loaded
    // element once per slot; a proxy is never taken out of it.
    void entered(ModelElement::Impl const* impl) const noexcept {
        addMember(impl);
        if (bloomFilter && !impl->isProxy()) {
            bloomFilter->add(impl->getUuid());
        }
    }
    void left(ModelElement::Impl const* impl) const noexcept {
        if (membership) {
            membership->remove(impl);
        }
        if (bloomFilter && !impl->isProxy()) {
            bloomFilter->remove(impl->getUuid());
        }
    }

    // The index is only a shortcut: without memory for it, lookups scan.
    void addMember(ModelElement::Impl const* impl) const noexcept {
        if (membership) {
            try {
                membership->add(impl);
            } catch (...) {
                membership.reset();
            }
        }
    }
    static std::unique_ptr<Membership> membershipOf(std::vector<T> const& slots) noexcept {
        try {
            auto index = std::make_unique<Membership>();
            index->rebuild(slots);
            return index;
        } catch (...) {
            return nullptr;
        }
    }

    // The books of whole contents: the membership index is made before the
    // contents change, and kept with them, after which a present filter is
    // filled again in place; neither step fails.
    std::unique_ptr<Membership> membershipFor(std::vector<T> const& slots) const noexcept {
        return membership ? membershipOf(slots) : nullptr;
    }
    void keep(std::unique_ptr<Membership> index) noexcept {
        if (membership) {
            membership = std::move(index);
        }
        if (bloomFilter) {
            bloomFilter->clear();
            for (T const& slot : this->elements) {
                if (!slot.getImpl()->isProxy()) {
                    bloomFilter->add(slot.getImpl()->getUuid());
                }
            }
        }
    }

    // Whether the element is a child that this containment holds already: a
    // child has one place in its container.
    bool holdsChild(ModelElement::Impl const* impl) const {
        return this->owner && this->isComposite() && impl->isContainedBy(this->owner, this->collectionProperty);
    }

    // After a listener may have run: the index still names a slot holding
    // the element (or all the elements from there on), else InvalidValue.
    void requireSlot(std::size_t index, ModelElement::Impl const* impl) const {
        if (index >= this->elements.size() || this->elements[index].getImpl() != impl) {
            reportException(kf0::messages::InvalidValue());
        }
    }
    void requireSlots(std::size_t from, std::vector<T> const& held) const {
        if (from + held.size() > this->elements.size() ||
            !std::equal(held.begin(), held.end(), this->elements.begin() + static_cast<std::ptrdiff_t>(from),
                        [](T const& a, T const& b) { return a.getImpl() == b.getImpl(); })) {
            reportException(kf0::messages::InvalidValue());
        }
    }

    mutable std::unique_ptr<Membership> membership;

    // Lets go of every element. Each release touches its element, so the
    // elements are fetched ahead.
    void releaseAll() noexcept {
        std::vector<T>& all = this->elements;
        constexpr std::size_t ahead = 8;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i + ahead < all.size()) {
                __builtin_prefetch(all[i + ahead].getImpl(), 1);
            }
            all[i] = T();
        }
        all.clear();
    }

    std::size_t indexOf(iterator position) const noexcept {
        return static_cast<std::size_t>(position.slot() - this->elements.data());
    }

    // Whether a slot holds this implementation: by the membership index
    // where there is one.
    bool holds(ModelElement::Impl const* impl) const {
        return membership ? membership->holds(impl) : slotOf(impl) != nullptr;
    }

    // The first slot that holds this implementation (proxies unresolved), or null.
    T* slotOf(ModelElement::Impl const* impl) const noexcept {
        auto it = std::find_if(this->elements.begin(), this->elements.end(),
                               [impl](T const& slot) { return slot.getImpl() == impl; });
        return it == this->elements.end() ? nullptr : &*it;
    }

    std::int32_t indexOfIdentity(ModelElement const& element) const noexcept {
        T const* held = slotOf(element.getImpl());
        return held ? static_cast<std::int32_t>(held - this->elements.data()) : -1;
    }

    // Positions reachable from reflective callers are checked.
    static void requireIndex(unsigned long index, std::size_t limit) {
        if (index >= limit) {
            reportException(kf0::messages::InvalidValue());
        }
    }

    friend class GenericSequence;
    friend class ElementReference;
};

// An assignable reference to one slot of a sequence.
template <class T>
class ElementSequence<T>::ElementReference {
public:
    ElementReference(ElementSequence& sequence_, std::size_t slot_) noexcept : sequence(&sequence_), slot(slot_) {}

    // Replaces the slot's element with its checks: a null or dead element and,
    // in a unique sequence or a containment, an element held in another slot
    // are refused.
    ElementReference& operator=(T const& element) {
        T& target = sequence->elements[slot];
        if (target.getImpl()->isProxy()) {
            sequence->resolveInPlace(target);
        }
        if (element.getImpl() == target.getImpl()) {
            return *this;
        }
        if (!element) {
            reportException(kf0::messages::CannotAddNonExistentObject());
        }
        if ((sequence->unique && sequence->contains(element)) || sequence->holdsChild(element.getImpl())) {
            reportException(kf0::messages::CannotAddSecondObject());
        }
        sequence->replace(target, element);
        return *this;
    }

    ElementSequence* sequence;
    std::size_t slot;
};

// The type-erased face of a sequence.
template <class T>
class ElementSequence<T>::GenericSequence : public GenericSequenceInterface {
public:
    explicit GenericSequence(ElementSequence& sequence_) noexcept : sequence(&sequence_) {}

    unsigned long genericSize() const override { return sequence->elements.size(); }

    void genericAdd(ModelElement const& element) override {
        if (auto typed = detail::admit<T>(element, true)) {
            sequence->push_back(*typed);
        }
    }

    // Brings the element to the slot at the index: inserted there, or, when a
    // unique sequence or a containment holds it already, exchanged with what
    // stands there.
    void genericEnsureAt(ModelElement const& element, unsigned long index) override {
        auto typed = detail::admit<T>(element, true);
        if (!typed) {
            return;
        }
        std::size_t const size = sequence->elements.size();
        bool const held = (sequence->unique || sequence->holdsChild(typed->getImpl())) &&
                          sequence->indexOfIdentity(element) >= 0;
        requireIndex(index, held ? size : size + 1);
        Transaction transaction = sequence->edit();
        auto source = sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(index), *typed);
        std::size_t const from = sequence->indexOf(source);
        requireIndex(index, sequence->elements.size());
        ModelElement::Impl* const moved = sequence->elements[from].getImpl();
        ModelElement::Impl* const displaced = sequence->elements[index].getImpl();
        typed.reset();
        Operation operation(*sequence);
        sequence->modifying();
        sequence->requireSlot(from, moved);
        sequence->requireSlot(index, displaced);
        std::swap(sequence->elements[from], sequence->elements[index]);
        operation.commit();
        transaction.commit(boost::none);
    }

    void genericRemove(ModelElement const& element) override {
        if (auto typed = detail::admit<T>(element, true)) {
            auto found = sequence->find(sequence->begin(), sequence->end(), *typed);
            if (found != sequence->end()) {
                sequence->erase(found);
            }
        }
    }

    void genericClear() override { sequence->erase(sequence->begin(), sequence->end()); }

    void genericBasicClear() override { sequence->basicClear(); }

    bool genericContains(ModelElement const& element) const override {
        auto typed = detail::admit<T>(element, false);
        return typed && sequence->contains(*typed);
    }

    ModelElement genericAt(unsigned long index) override {
        requireIndex(index, sequence->elements.size());
        return ModelElement(*copy_iterator(sequence, sequence->elements.data() + index));
    }

    void genericInsert(ModelElement const& element, unsigned long index) override {
        if (auto typed = detail::admit<T>(element, true)) {
            requireIndex(index, sequence->elements.size() + 1);
            sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(index), *typed);
        }
    }

    void genericReplace(ModelElement const& element, unsigned long index) override {
        if (auto typed = detail::admit<T>(element, true)) {
            requireIndex(index, sequence->elements.size());
            ElementReference(*sequence, index) = *typed;
        }
    }

    void genericRemoveAt(unsigned long index) override {
        requireIndex(index, sequence->elements.size());
        sequence->erase(sequence->begin() + static_cast<std::ptrdiff_t>(index));
    }

    std::int32_t genericIndexOf(ModelElement const& element) const override {
        if (!element || !detail::conformsTo<T>(element)) {
            return -1;
        }
        return sequence->indexOfIdentity(element);
    }

    ElementSequence* sequence;
};

}  // namespace kf::zero
