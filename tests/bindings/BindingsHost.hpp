#pragma once

// A host session with the framework's, the platform's and the library's
// modules loaded, as the host runs them (USM mode: each session registers
// the packages anew).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <fl/i18n.hpp>
#include <host/Harness.hpp>
#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/COSClass.hpp>
#include <tobs/om.hpp>

#include "Consistency.hpp"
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

// An element's UUID as host text.
inline Value uuidText(kf::zero::ModelElement const& element) {
    return Value(boost::uuids::to_string(element.getImpl()->getUuid()).c_str());
}

// What a bound class is registered as: hidden or abstract, over its superclass.
struct ClassShape {
    bool hidden = false;
    bool abstract = false;
    char const* superclass = "kf.zero.ModelElement";
};

class BindingsHost : public ::testing::Test {
protected:
    BindingsHost() {
        harness.setUsingUSM(true);
        harness.loadModule(KF0_MODULE, "kf0");
        harness.loadModule(DQX_MODULE, "dqx");
        harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
        hostModel = newModel();
    }

    Value newModel() { return harness.construct(kf::zero::hq::ModelClassName); }
    void destroyModel(Value const& model) { harness.call(model, "destroy", {}, 0); }
    std::u16string text(Value const& object, std::string_view property) {
        return harness.get(object, property).toText();
    }

    // The first output of a method.
    Value call(Value const& object, std::string_view method, std::vector<Value> const& inputs = {}) {
        return harness.call(object, method, inputs).at(0);
    }
    // A new object in the host's model, initialized by a struct of the fields.
    Value make(std::string_view className, std::vector<std::pair<std::string, Value>> const& fields = {}) {
        return harness.construct(className, {hostModel, Value::structure(fields)});
    }
    // A new object in the host's model, given the constructor's inputs after the model.
    Value construct(std::string_view className, std::vector<Value> rest = {}) {
        rest.insert(rest.begin(), hostModel);
        return harness.construct(className, rest);
    }

    kf::zero::Model model() { return modelOf(hostModel); }
    std::string dump() { return testsupport::dump(model()); }
    testing::AssertionResult consistent() { return testsupport::consistent(model()); }

    // The registration of a bound class, its one superclass, and its
    // "StaticMetaClass" answering the meta-class of the same name.
    void expectBoundClass(std::string_view className, ClassShape const& shape = {}) {
        tobs::COSClass& cls = harness.findClass(className);
        EXPECT_EQ(cls.getRegistrationOptions(), 2);
        EXPECT_EQ(cls.getInfo()->isHidden(), shape.hidden);
        EXPECT_EQ(cls.getInfo()->isAbstract(), shape.abstract);
        EXPECT_TRUE(cls.getInfo()->isHandleClass());
        ASSERT_EQ(cls.getSuperclasses().size(), 1u);
        EXPECT_EQ(cls.getSuperclasses()[0].cls->getName(), name(shape.superclass));
        EXPECT_EQ(cls.getSuperclasses()[0].arguments, (std::array<int, 3>{1, 0, 1}));

        Value const metaClass = harness.callStatic(className, "StaticMetaClass").at(0);
        auto const* bound = static_cast<kf::zero::ModelElement::Impl*>(
            metaClass.object()->getBoundObject(name(kf::zero::hq::MetaClassClassName)));
        auto const* meta = dynamic_cast<kf::zero::meta::Class::Impl const*>(bound);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(fl::i18n::ustring_to_utf8(meta->getQualifiedName()), className);
    }

    host::Harness harness;
    // A model of the host's, made with the session.
    Value hostModel;
};

}  // namespace bindingtest
