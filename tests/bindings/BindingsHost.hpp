#pragma once

// A host session with the framework's, the platform's and the library's
// modules loaded, as the host runs them (USM mode: each session registers
// the packages anew).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <host/Harness.hpp>
#include <kf0/Element.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/om.hpp>

#include "model/pattern/Handle.hpp"

namespace bindingtest {

using host::hostErrorOf;
using host::Value;

inline tobs::InternedName name(std::string_view text) {
    return tobs::internal::makeInterned(text);
}

// A 1-by-1 double array (a raw number travels only where a raw type is declared).
inline Value number(double value) {
    return Value::adopt(vxCreateNumericScalar(value));
}

// The element that a host object stands for (a new handle), or an empty one.
inline kf::zero::ModelElement elementOf(Value const& object) {
    tobs::COSInterface const* bound = object.object();
    void* native = bound != nullptr ? bound->getBoundObject(name(kf::zero::hq::ModelElementClassName)) : nullptr;
    return kf::zero::ModelElement(static_cast<kf::zero::ModelElement::Impl*>(native));
}

// The element of a host object as an X (empty for another class).
template <class X>
X handleOf(Value const& object) {
    return dashboard::model::cast<X>(elementOf(object));
}

// The names of a class's members in their order.
inline std::vector<std::string> membersOf(tobs::COSClass& cls) {
    tobs::COSIterator members = cls.getMembers();
    std::vector<std::string> found;
    while (tobs::COSMember const* member = members.nextElement()) {
        std::visit([&](auto* info) { found.emplace_back(info->getName()); }, *member);
    }
    return found;
}

// The model that a host object of "kf.zero.Model" stands for.
inline kf::zero::Model modelOf(Value const& object) {
    return kf::zero::hq::boundModel(object.array());
}

class BindingsHost : public ::testing::Test {
protected:
    BindingsHost() {
        harness.setUsingUSM(true);
        harness.loadModule(KF0_MODULE, "kf0");
        harness.loadModule(DQX_MODULE, "dqx");
        harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
    }

    Value newModel() { return harness.construct(kf::zero::hq::ModelClassName); }
    void destroyModel(Value const& model) { harness.call(model, "destroy", {}, 0); }
    std::u16string text(Value const& object, std::string_view property) {
        return harness.get(object, property).toText();
    }

    host::Harness harness;
};

}  // namespace bindingtest
