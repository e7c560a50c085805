/*
 * Describes a property whose values sit in an ordered collection that the element owns through a
 * unique pointer. The collection is created empty along with the field, and values gathered in a
 * builder are appended later by `complete`. A snapshot is a second collection without an owner, or
 * null when the sequence was empty; the restoring, comparing and old-value steps all rely on that
 * reading of null.
 */
#pragma once

// The kind of properties that hold values in sequence: Primitives.

#include <initializer_list>
#include <memory>
#include <vector>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>

#include "model/pattern/DescriptorBase.hpp"
#include "model/pattern/MetaSource.hpp"

// Defined in collections/PrimitiveCollections.hpp, which the headers of
// classes with a primitive sequence include.
namespace kf::zero {
template <class E>
class PrimitiveSequence;
}

namespace dashboard::model {

// --- values in sequence -------------------------------------------------------------------

// An ordered sequence of values of type E, read without a proxy check.
template <auto Member, class E>
struct Primitives : DescriptorBase<Member> {
    static constexpr Kind kind = Kind::Primitives;
    static constexpr int hookGroup = 2;
    using ValueType = E;
    using Collection = kf::zero::PrimitiveSequence<E>;
    using Field = std::unique_ptr<Collection>;
    using Given = std::vector<E>;
    using Snapshot = std::unique_ptr<Collection>;
    static constexpr bool singleInBuilder = false;

    static std::unique_ptr<Collection> make(ModelElement::Impl* owner) {
        return std::make_unique<Collection>(CollectionTagSource::get(), owner, Primitives::property().getImpl());
    }
    static Field initial(ModelElement::Impl* owner) { return make(owner); }
    // Ignores the given values, so the field starts empty even when the builder holds some;
    // `complete` adds them.
    static Field built(ModelElement::Impl* owner, Given const&, bool) { return make(owner); }

    template <class Owner>
    static Collection& get(Owner const& e) {
        // Dereferences without a check, so the field must already hold the collection from
        // `initial` or `built`; `has` also accepts a null field.
        return *e.template field<Primitives>();
    }
    template <class Owner>
    static bool has(Owner const& e) {
        auto const& field = e.template field<Primitives>();
        return field && !field->empty();
    }
    template <class Owner>
    static kf::zero::Value reflect(Owner const& e, Tag) {
        return kf::zero::makeCollectionValue(Primitives::property(), get(e));
    }
    template <class Owner>
    static void invalidate(Owner& e, ModelElement::Impl::Callback hook, int group) {
        // The hook runs in the pass for group 2 and is skipped for other groups.
        if (group == hookGroup) {
            hook(&e, e.template field<Primitives>().get());
        }
    }

    // The given values are appended one by one once the owner exists.
    template <class Owner>
    static void complete(Owner& e, Given const& given, bool isGiven) {
        if (isGiven) {
            Collection& sequence = get(e);
            sequence.reserve(given.size());
            for (E const& value : given) {
                sequence.push_back(value);
            }
        }
    }

    template <class Owner>
    static void snapshot(Owner const& e, Snapshot& old) {
        // An empty sequence leaves `old` untouched, so it has to arrive null to mean empty.
        if (!get(e).empty()) {
            old = make(nullptr);
            old->copyValues(get(e));
        }
    }
    template <class Owner>
    static void restore(Owner& e, Snapshot const& old) {
        get(e).clear();
        if (old) {
            get(e).copyValues(*old);
        }
    }
    // Unlike `restore`, may alter the snapshot, since it hands its values over instead of copying
    // them.
    template <class Owner>
    static void restoreTaking(Owner& e, Snapshot& old) {
        if (old) {
            get(e).takeValues(*old);
        } else {
            get(e).basicClear();
        }
    }
    // A sequence that was not empty keeps its bit.
    template <class Owner>
    static bool unchanged(Owner const& e, Snapshot const& old) {
        // Contents are not compared: [1, 2] before and after still counts as changed, while empty
        // before and after counts as unchanged.
        return !old && get(e).empty();
    }
    static kf::zero::Value oldValue(Snapshot& old) {
        if (!old) {
            // Null stands for an empty sequence, so an empty collection is made to give the value
            // something to refer to.
            old = make(nullptr);
        }
        return kf::zero::makeCollectionValue(Primitives::property(), *old);
    }

    static void give(Given& given, E const& value) { given.push_back(value); }
    // Appends to what was given before: {1} followed by {2, 3} gives 1, 2, 3.
    static void give(Given& given, std::initializer_list<E> values) {
        given.reserve(given.size() + values.size());
        given.insert(given.end(), values.begin(), values.end());
    }
    // Adds one value per call, so repeated calls build up the sequence in order.
    static bool takeValue(Given& given, kf::zero::Value const& value) {
        given.push_back(value.getValue<E>());
        return true;
    }
};

}  // namespace dashboard::model
