/*
 * Publishes the framework's model, element, collection and meta classes to the host as the
 * packages "kf.zero" and "kf.zero.meta". The module entry point registers two package objects,
 * whose initializePackage adds the class descriptions. Host objects are tied to native ones
 * through the BindingRegistry, and each tie made for a model or collection is paired with a
 * reference that releaseInstance gives back. The two free functions at the end serve the opposite
 * directions: from an element to its host class name, and from a host array to the model bound to
 * it.
 */
#include <kf0/hq/Wrappers.hpp>

#include <memory>
#include <mutex>

#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>
#include <kf0/hq/Packages.hpp>
#include <tobs/COSPackage.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>

namespace kf::zero::hq {

namespace {

using tobs::COSClass;
using tobs::COSClient;
using tobs::COSValue;
using tobs::factory::basic::BindingRegistry;

tobs::InternedName intern(char const* text) {
    return tobs::internal::makeInterned(text);
}

// The short name of a qualified class name.
std::string shortNameOf(char const* qualified) {
    // "kf.zero.Model" has its last dot at 7, so the text from 8 on, "Model", is returned. Without
    // a dot rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string_view const name(qualified);
    return std::string(name.substr(name.rfind('.') + 1));
}

// Abstract base of the model classes' bindings.
class ModelElementInfo final : public KF0WrapperInfo<ModelElement> {
public:
    ModelElementInfo() : KF0WrapperInfo("ModelElement", ModelElementClassName) {}
    bool isAbstract() const override { return true; }
    void defineClass(COSClass&, COSClient const&) override {}
};

// Meta elements as host objects.
template <class M>
class MetaInfo final : public KF0WrapperInfo<M> {
public:
    explicit MetaInfo(char const* qualified) : KF0WrapperInfo<M>(shortNameOf(qualified), qualified) {}
    void defineClass(COSClass&, COSClient const&) override {}
};

// "kf.zero.Model": Model() makes a new model; destroy() ends it.
class ModelInfo final : public tobs::factory::HandleClassInfo<Model, false> {
public:
    ModelInfo() : HandleClassInfo("Model", ModelClassName) {}

    // Drops the model reference of the host object that goes away.
    void releaseInstance(COSClient const&, void* instance) override {
        // The registry entry goes first, and its result decides whether there is a reference to
        // give back. An instance that is no longer registered is left alone, so a second call for
        // it cannot release twice.
        if (BindingRegistry::remove(instance) && instance != nullptr) {
            static_cast<Model::Impl*>(instance)->release();
        }
    }

    void defineClass(COSClass& cls, COSClient const&) override {
        cls.addMethod(std::make_unique<tobs::factory::impl::TobsConstructor>(
            "Model", tobs::factory::impl::Invoker::createSignature("", ModelClassName, {}),
            tobs::factory::MethodAttributes{}, &construct));
        // Ending the model and dropping the host object's reference are separate steps: this
        // method calls destroy on the implementation, and releaseInstance later gives back what
        // construct acquired.
        cls.addMethod(std::make_unique<tobs::factory::impl::MethodImpl<void (*)(Model::Impl&)>>(
            "destroy", tobs::factory::impl::Invoker::createSignature("", "void", {ModelClassName}),
            tobs::factory::MethodAttributes{tobs::factory::MethodAttributes::Instance},
            [](Model::Impl& model) { model.destroy(); }, &invokeOnSelf));
    }

private:
    // Binds a new model to the host object in plhs[0], which is the one output. The local handle
    // keeps the model alive while the binding is made.
    static void construct(COSClient const&, int& nlhs, COSValue* plhs, int, COSValue const*) {
        Model const model = Model::create();
        BindingRegistry::announceForConstructor(model.getImpl(), intern(ModelClassName), plhs[0], true);
        // This reference belongs to the host object and outlives the local handle. It balances the
        // release in releaseInstance; without it the bound pointer would dangle once this function
        // returns.
        model.getImpl()->acquire();
        nlhs = 1;
    }

    static void invokeOnSelf(void (*function)(Model::Impl&), COSClient const&, int& nlhs, COSValue*, int nrhs,
                             COSValue const* prhs) {
        // A call without arguments gives an empty handle, as does an array with no bound model, so
        // both cases end in the same check below.
        Model const self = nrhs > 0 ? boundModel(prhs[0].getArray()) : Model();
        // Must come before the call, since the next line dereferences the implementation pointer.
        tobs::factory::impl::validateSelfPointer(self.getImpl());
        function(*self.getImpl());
        nlhs = 0;
    }
};

// The host classes of collections; each host object holds a reference on
// the collection's owner.
class CollectionInfo final : public tobs::factory::HandleClassInfo<AbstractOwnedCollection, false> {
public:
    CollectionInfo(char const* qualified, char const* superclass)
        : HandleClassInfo(shortNameOf(qualified), qualified), m_superclass(superclass) {}

    void releaseInstance(COSClient const&, void* instance) override {
        if (BindingRegistry::remove(instance) && instance != nullptr) {
            // The collection has no reference count of its own here, so what is released is the
            // owner's. A collection without an owner has nothing to give back.
            if (ModelElement::Impl* owner = static_cast<AbstractOwnedCollection*>(instance)->getOwner()) {
                owner->removeRef();
            }
        }
    }

    void defineClass(COSClass& cls, COSClient const&) override {
        if (m_superclass != nullptr) {
            cls.addSuperclass(intern(m_superclass), 1, 0, 1);
        }
    }

private:
    // Null for a root class. The pointer is kept as it is and read later in defineClass, so the
    // text must outlive this object.
    char const* m_superclass;
};

class FrameworkPackage final : public EmptyParentPackage {
public:
    FrameworkPackage() : EmptyParentPackage("kf.zero") {}

    // Two separate hierarchies are described: the Set class is the root for the Sequence, Map and
    // Multimap classes, and the PrimitiveSet class for the primitive ones. A root passes null as
    // its superclass and so declares none.
    void initializePackage(tobs::COSPackage& package) override {
        package.addClass(std::make_unique<ModelElementInfo>(), 2);
        package.addClass(std::make_unique<ModelInfo>(), 2);
        package.addClass(std::make_unique<CollectionInfo>(SetClassName, nullptr), 2);
        package.addClass(std::make_unique<CollectionInfo>(SequenceClassName, SetClassName), 2);
        package.addClass(std::make_unique<CollectionInfo>(MapClassName, SetClassName), 2);
        package.addClass(std::make_unique<CollectionInfo>(MultimapClassName, SetClassName), 2);
        package.addClass(std::make_unique<CollectionInfo>(PrimitiveSetClassName, nullptr), 2);
        package.addClass(std::make_unique<CollectionInfo>(PrimitiveSequenceClassName, PrimitiveSetClassName), 2);
        package.addClass(std::make_unique<CollectionInfo>(PrimitiveAssociativeClassName, PrimitiveSetClassName), 2);
    }
};

class FrameworkMetaPackage final : public EmptyParentPackage {
public:
    FrameworkMetaPackage() : EmptyParentPackage("kf.zero.meta") {}

    void initializePackage(tobs::COSPackage& package) override {
        package.addClass(std::make_unique<MetaInfo<meta::Class>>(MetaClassClassName), 2);
        package.addClass(std::make_unique<MetaInfo<meta::Argument>>(MetaArgumentClassName), 2);
    }
};

// The order matters. Registering "kf.zero.meta" first would create its missing parent "kf.zero" as
// a plain empty package; FrameworkPackage would then find that name taken and be dropped along
// with its classes.
void registerFrameworkPackages() {
    EmptyParentPackage::registerPackage(std::make_unique<FrameworkPackage>());
    EmptyParentPackage::registerPackage(std::make_unique<FrameworkMetaPackage>());
}

}  // namespace

// Meta classes share one host class, so they are caught first; otherwise the qualified name of the
// element's own meta class is used. A null element fails the cast and takes the fallback's name,
// which lets a caller name the class of an empty result.
tobs::InternedName hostClassOf(ModelElement::Impl const* element, meta::Class const& fallback) {
    if (dynamic_cast<meta::Class::Impl const*>(element) != nullptr) {
        return intern(MetaClassClassName);
    }
    meta::Class const& cls = element != nullptr ? element->getMetaClass() : fallback;
    return tobs::internal::makeInterned(fl::i18n::ustring_to_utf8(cls->getQualifiedName()));
}

// Looks at the first element of the array alone. With no object there, or nothing bound under the
// model class name, the returned handle is empty and the caller has to test it.
Model boundModel(vxArray const* array) {
    tobs::COSInterface const* object = omGetArrayElement(array, 0);
    void* bound = object != nullptr ? object->getBoundObject(intern(ModelClassName)) : nullptr;
    return Model(static_cast<Model::Impl*>(bound));
}

}  // namespace kf::zero::hq

// The framework's module entry points: registration of the "kf.zero" host
// classes, on every call in USM mode, else once per process.
extern "C" {

__attribute__((visibility("default"))) void QLInitialize_kf0() {
    // Repeated registration leaves packages that are still known in place, because registerPackage
    // returns the one already held under the name.
    if (omGetTobsUsingUSM()) {
        kf::zero::hq::registerFrameworkPackages();
        return;
    }
    static std::once_flag once;
    // If registration throws, call_once leaves the flag unset and the next call tries again.
    std::call_once(once, kf::zero::hq::registerFrameworkPackages);
}

__attribute__((visibility("default"))) void QLTerminate_kf0() {}

}
