/*
 * Links native objects to the host objects that stand for them, through a registry in the session
 * state keyed by native address. Announcing finds or makes the host object, ties one already under
 * construction, or wraps a copy that gets no entry. Removal drops entries alone, while destroying
 * a native object also unbinds its host objects.
 */
#include <tobs/factory/BindingRegistry.hpp>

#include <host/Error.hpp>
#include <tobs/om.hpp>

#include "Core.hpp"

namespace tobs::factory {

using host::detail::Core;
using host::detail::raise;

namespace basic {

COSValue BindingRegistry::announce(void* object, InternedName className, bool& isNew) {
    isNew = false;
    COSClass& cls = Core::definedClass(className);
    if (object == nullptr) {
        return COSValue(Core::objectArray(cls, {0, 0}, {}).release());
    }
    auto& registry = host::detail::state().registry;
    auto [first, last] = registry.equal_range(object);
    for (auto entry = first; entry != last; ++entry) {
        // One address can be registered under several class names, so an entry of another class
        // does not count as found.
        if (entry->second.name == className) {
            return COSValue(Core::objectArray(cls, {1, 1}, {ObjectRef(entry->second.object)}).release());
        }
    }
    ObjectRef made = Core::makeObject(cls, object);
    auto array = Core::objectArray(cls, {1, 1}, {made});
    // Registered only once the array exists, so a throw while building it leaves no entry behind.
    registry.emplace(object, host::detail::Entry{className, made.get()});
    isNew = true;
    return COSValue(array.release());
}

void BindingRegistry::announceForConstructor(void* object, InternedName className, COSValue hostObject, bool store) {
    COSInterface* target = omGetArrayElement(hostObject.getArray(), 0);
    if (target == nullptr) {
        raise("Vestra:factory:NoHostObject", "no host object under construction");
    }
    void* const bound = Core::bound(*target);
    if (bound != nullptr && bound != object) {
        raise("Vestra:factory:DuplicateBinding", "the host object is bound to another native object");
    }
    auto& registry = host::detail::state().registry;
    // Starts true when there is nothing to register: the caller wants no entry, or the object is
    // null.
    bool stored = !store || object == nullptr;
    auto [first, last] = registry.equal_range(object);
    for (auto entry = first; entry != last && store; ++entry) {
        if (entry->second.name == className) {
            if (entry->second.object != target) {
                raise("Vestra:factory:DuplicateBinding", "another host object stands for the object");
            }
            stored = true;
        }
    }
    // Runs after the checks, so a raise above leaves the host object's binding as it was.
    Core::bind(*target, object);
    if (!stored) {
        registry.emplace(object, host::detail::Entry{className, target});
    }
}

COSValue BindingRegistry::announceWithoutStoring(void const* object, InternedName className, Copier copier) {
    COSClass& cls = Core::definedClass(className);
    if (object == nullptr) {
        return COSValue(Core::objectArray(cls, {0, 0}, {}).release());
    }
    void* storage = cls.getInfo()->createInstance();
    if (storage == nullptr) {
        raise("Vestra:factory:NoInstanceStorage", std::string(className.view()) + " keeps no values");
    }
    auto array = Core::objectArray(cls, {1, 1}, {Core::makeObject(cls, storage)});
    // The array is released to the caller only after the copier has returned.
    copier(storage, object);
    return COSValue(array.release());
}

bool BindingRegistry::remove(void const* object) noexcept {
    auto& session = host::detail::state();
    bool removed = false;
    auto [first, last] = session.registry.equal_range(object);
    while (first != last) {
        // While a host object is being released, only its own entry goes: of two entries under
        // different class names, one stays. Otherwise every entry of the address goes.
        if (session.releasing == nullptr || first->second.object == session.releasing) {
            first = session.registry.erase(first);
            removed = true;
        } else {
            ++first;
        }
    }
    return removed;
}

void BindingRegistry::retract(void const* object) noexcept {
    auto& registry = host::detail::state().registry;
    auto [first, last] = registry.equal_range(object);
    for (auto entry = first; entry != last; ++entry) {
        // Must come before the erase, since the entries lead to the host objects.
        Core::bind(*entry->second.object, nullptr);
    }
    registry.erase(object);
}

}  // namespace basic

namespace full {

Wrappable::~Wrappable() {
    basic::BindingRegistry::retract(this);
}

}  // namespace full
}  // namespace tobs::factory
