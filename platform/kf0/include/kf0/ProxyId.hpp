#pragma once

#include <string>
#include <tuple>

#include <boost/optional.hpp>

namespace kf::zero {

// The identity of an element: two texts (the class's qualified name and the
// UUID's canonical text).
class ElementId {
public:
    ElementId() = default;
    ElementId(std::u16string first, std::u16string second) : first(std::move(first)), second(std::move(second)) {}

    std::u16string first;
    std::u16string second;
};

// The identity of an element that is not loaded; the optional third text
// names another model, and is absent for an element of the same model.
class ProxyId : public ElementId {
public:
    ProxyId() = default;
    ProxyId(std::u16string first, std::u16string second, boost::optional<std::u16string> otherModel = boost::none)
        : ElementId(std::move(first), std::move(second)), otherModel(std::move(otherModel)) {}

    boost::optional<std::u16string> otherModel;

    friend bool operator==(ProxyId const& a, ProxyId const& b) {
        return a.first == b.first && a.second == b.second && a.otherModel == b.otherModel;
    }

    friend bool operator<(ProxyId const& a, ProxyId const& b) {
        return std::tie(a.first, a.second, a.otherModel) < std::tie(b.first, b.second, b.otherModel);
    }
};

}  // namespace kf::zero
