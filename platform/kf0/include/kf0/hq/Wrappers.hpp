#pragma once

#include <string>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <tobs/InternedName.hpp>
#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/ClassInfo.hpp>

// The framework's host classes ("kf.zero", registered by the framework's
// module entry QLInitialize_kf0) and the base of the class bindings of
// model elements. A host object of an element is bound to the element's
// ModelElement::Impl*, of a model to its Model::Impl*, of a collection to
// its AbstractOwnedCollection*; each holds one reference (for a collection,
// on its owner).
namespace kf::zero::hq {

inline constexpr char const* ModelElementClassName = "kf.zero.ModelElement";
inline constexpr char const* ModelClassName = "kf.zero.Model";
inline constexpr char const* MetaClassClassName = "kf.zero.meta.Class";
inline constexpr char const* MetaArgumentClassName = "kf.zero.meta.Argument";
inline constexpr char const* SetClassName = "kf.zero.Set";
inline constexpr char const* SequenceClassName = "kf.zero.Sequence";
inline constexpr char const* MapClassName = "kf.zero.Map";
inline constexpr char const* MultimapClassName = "kf.zero.Multimap";
inline constexpr char const* PrimitiveSetClassName = "kf.zero.PrimitiveSet";
inline constexpr char const* PrimitiveSequenceClassName = "kf.zero.PrimitiveSequence";
inline constexpr char const* PrimitiveAssociativeClassName = "kf.zero.PrimitiveAssociativeCollection";

// The host class of an element: the qualified name of its meta-class
// ("kf.zero.meta.Class" for a meta-class); `fallback`'s for an empty one.
tobs::InternedName hostClassOf(ModelElement::Impl const* element, meta::Class const& fallback);

// The model bound to a host object of "kf.zero.Model" at element 0 of a host
// value, with a reference; an empty handle for anything else.
Model boundModel(vxArray const* array);

// The class binding of a model class T: its objects are handles, each
// holding one reference on its element.
template <class T>
class KF0WrapperInfo : public tobs::factory::HandleClassInfo<T, false> {
public:
    using tobs::factory::HandleClassInfo<T, false>::HandleClassInfo;

    void* createInstance() override { return nullptr; }
    // Drops the reference of the host object that goes away.
    void releaseInstance(tobs::COSClient const&, void* instance) override {
        if (tobs::factory::basic::BindingRegistry::remove(instance) && instance != nullptr) {
            static_cast<ModelElement::Impl*>(instance)->removeRef();
        }
    }
    bool isHandleClass() const override { return true; }
};

}  // namespace kf::zero::hq
