#pragma once

// The change snapshot of a model class: the old value of each stored
// property, filled one property at a time by the framework's change tracking.

#include <cstdint>

#include "model/pattern/Element.hpp"

namespace dashboard::model {

template <class P, bool = isStored<P>>
struct SnapshotOf {
    typename P::Snapshot snapshot{};
};
template <class P>
struct SnapshotOf<P, false> {};

// The old values of X's properties; a collection's snapshot is null when it
// was empty.
template <class X, class Base, class... Ps>
class ElementImplOf<X, Base, PropertyList<Ps...>>::Storage : public Base::Storage, private SnapshotOf<Ps>... {
    using Element = ElementImplOf<X, Base, PropertyList<Ps...>>;

public:
    Storage(boost::uuids::uuid const& uuid, Model model, kf::zero::meta::Class const& cls, std::uint32_t count)
        : Base::Storage(uuid, std::move(model), cls, count) {}

    template <class P>
    auto& snapshot() noexcept {
        return static_cast<SnapshotOf<P>&>(*this).snapshot;
    }
    template <class P>
    auto const& snapshot() const noexcept {
        return static_cast<SnapshotOf<P> const&>(*this).snapshot;
    }

    // Clears the bit of each property that holds its old value again.
    void revertUnchanged(ModelElement::Impl const& element) override {
        auto const& current = static_cast<Element const&>(element);
        (revertIfUnchanged<Ps>(current), ...);
        Base::Storage::revertUnchanged(element);
    }

    kf::zero::Value getOldValue(kf::zero::meta::Property const& property, Tag tag) const override {
        kf::zero::Value result;
        if (((isStored<Ps> && Ps::is(property) && this->changed().test(Ps::index()) &&
              (result = oldValueOf<Ps>(), true)) ||
             ...)) {
            return result;
        }
        return Base::Storage::getOldValue(property, tag);
    }

private:
    template <class P>
    void revertIfUnchanged(Element const& current) {
        if constexpr (isStored<P>) {
            if (this->changed().test(P::index()) && P::unchanged(current, snapshot<P>())) {
                this->changed().reset(P::index());
            }
        }
    }

    template <class P>
    kf::zero::Value oldValueOf() const {
        if constexpr (isStored<P>) {
            return P::oldValue(const_cast<typename P::Snapshot&>(snapshot<P>()));
        } else {
            return {};
        }
    }
};

}  // namespace dashboard::model
