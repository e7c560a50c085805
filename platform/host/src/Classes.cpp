/*
 * Defines classes on first use, looks up their members, calls their methods and manages the life
 * of host objects. A class starts as a name with a description; define lets the description add
 * superclasses and members, and the lookup functions call it first, so callers need not. Lookups
 * go through the class itself and then, for methods and properties, its superclasses in the order
 * they were added. Objects are counted by reference, and the last reference to go hands the native
 * object back to the class description. At the end of a session, members are dropped first and
 * descriptions after them.
 */
#include <tobs/COSClass.hpp>

#include <host/Error.hpp>
#include <tobs/COSPackage.hpp>

#include "Core.hpp"

namespace tobs {

using host::detail::Core;
using host::detail::raise;

// get_if gives null when the member is of another kind, so a property or enum literal yields null,
// as does a null member.
COSMethodInfo* cosiToMethod(COSMember const* member) noexcept {
    auto const* method = member == nullptr ? nullptr : std::get_if<COSMethodInfo*>(member);
    return method == nullptr ? nullptr : *method;
}

COSClass::COSClass(InternedName name, InternedName shortName, std::unique_ptr<COSClassInfo> info,
                   COSPackage* package, int options)
    : m_name(name), m_shortName(shortName), m_info(std::move(info)), m_package(package), m_options(options) {}

COSClass::~COSClass() = default;

// Looks in the session's classes first and, on a miss, initializes the package the name belongs
// to, which may register the class. Finding a class does not define it.
COSClass* COSClass::getClass(InternedName name, void const*) {
    auto const& classes = host::detail::state().classes;
    if (auto found = classes.find(name); found != classes.end()) {
        return found->second.get();
    }
    // Everything before the last dot names the package: for "a.b.C" that is "a.b". A name without
    // a dot has no package to initialize, so a miss is final.
    std::size_t const dot = name.view().rfind('.');
    COSPackage* package =
        dot == std::string_view::npos ? nullptr : COSPackage::getPackage(internal::makeInterned(name.view().substr(0, dot)));
    // An initialized package has already had its chance to register the class, so it is not run
    // again.
    if (package == nullptr || Core::isInitialized(*package)) {
        return nullptr;
    }
    Core::initialize(*package);
    // classes is a reference to the session's map, so this second search sees what the
    // initialization added.
    auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second.get();
}

// Moves the class from Undefined through Defining to Defined, and does nothing when it is already
// Defined. A failure returns it to Undefined, so a later call starts afresh.
void COSClass::define() {
    if (m_state == State::Defined) {
        return;
    }
    // Reached again while defineClass is still running, for example when a class adds itself,
    // directly or through another class, as a superclass.
    if (m_state == State::Defining) {
        raise("Vestra:class:CircularDefinition", std::string(m_name.view()) + " is defined through itself");
    }
    // dropInfo has removed the description, so nothing is left that could define the class.
    if (!m_info) {
        raise("Vestra:class:UndefinedClass", std::string(m_name.view()) + " belongs to an ended session");
    }
    // Set before defineClass, because the add functions refuse to work in another state.
    m_state = State::Defining;
    try {
        host::CallScope scope;
        m_info->defineClass(*this, COSClient::getHostClient());
    } catch (...) {
        // Removes whatever was added before the error and resets the state; without this the class
        // would remain in Defining and later calls would report a circular definition.
        Core::dropMembers(*this);
        throw;
    }
    m_state = State::Defined;
}

void COSClass::requireDefining() const {
    if (m_state != State::Defining) {
        raise("Vestra:class:NotUnderDefinition", std::string(m_name.view()) + " is not under definition");
    }
}

void COSClass::addSuperclass(InternedName name, int handle, int second, int third) {
    requireDefining();
    COSClass* superclass = getClass(name);
    if (superclass == nullptr) {
        raise("Vestra:class:UndefinedSuperclass", "no class " + std::string(name.view()));
    }
    // Defined first, so that its own superclasses are complete when derivesFrom and builtinBase
    // later walk them without defining anything.
    superclass->define();
    // Any nonzero handle counts as true, and it must agree with what the superclass says of
    // itself.
    if ((handle != 0) != superclass->m_info->isHandleClass()) {
        raise("Vestra:class:HandleMismatch", std::string(name.view()) + " is added with the wrong handle argument");
    }
    // The shared pointer keeps the superclass alive as long as this class lists it.
    m_superclasses.push_back({superclass->shared_from_this(), {handle, second, third}});
}

void COSClass::addMethod(std::unique_ptr<COSMethodInfo> method) {
    requireDefining();
    // m_members keeps a plain pointer for listing members of all kinds in the order added, while
    // m_methods owns the method. The pointer must be taken before the move empties method.
    m_members.emplace_back(method.get());
    m_methods.push_back(std::move(method));
}

void COSClass::addProperty(std::unique_ptr<COSPropInfo> property) {
    requireDefining();
    m_members.emplace_back(property.get());
    m_properties.push_back(std::move(property));
}

void COSClass::addEnumLiteral(std::unique_ptr<COSEnumInfo> literal) {
    requireDefining();
    m_members.emplace_back(literal.get());
    m_literals.push_back(std::move(literal));
}

std::span<COSClass::Superclass const> COSClass::getSuperclasses() {
    define();
    return m_superclasses;
}

COSIterator COSClass::getMembers() {
    define();
    return COSIterator(m_members);
}

// Gives the class's own methods first, then those of each superclass, depth first. Inherited
// methods of the same name are not hidden, and a base reached by two paths contributes its methods
// twice.
COSIterator COSClass::findMethods(InternedName name) {
    define();
    std::vector<COSMember> found;
    for (auto const& method : m_methods) {
        if (name.view() == method->getName()) {
            found.emplace_back(method.get());
        }
    }
    for (auto const& superclass : m_superclasses) {
        COSIterator inherited = superclass.cls->findMethods(name);
        while (COSMember const* member = inherited.nextElement()) {
            found.push_back(*member);
        }
    }
    return COSIterator(std::move(found));
}

// Takes the first match, so a class's own method wins over an inherited one. Without a match,
// nextElement ends at once and the result is null.
COSMethodInfo* COSClass::findMethod(InternedName name) {
    COSIterator methods = findMethods(name);
    return cosiToMethod(methods.nextElement());
}

COSPropInfo* COSClass::findProperty(InternedName name) {
    define();
    for (auto const& property : m_properties) {
        if (name.view() == property->getName()) {
            return property.get();
        }
    }
    for (auto const& superclass : m_superclasses) {
        if (COSPropInfo* inherited = superclass.cls->findProperty(name)) {
            return inherited;
        }
    }
    return nullptr;
}

// Searches only this class; literals of superclasses are not found.
COSEnumInfo* COSClass::findEnumLiteral(InternedName name) {
    define();
    for (auto const& literal : m_literals) {
        if (name.view() == literal->getName()) {
            return literal.get();
        }
    }
    return nullptr;
}

COSMethodInfo* COSClass::findConstructor() {
    define();
    for (auto const& method : m_methods) {
        // A constructor may carry the short or the full class name. Superclasses are not searched,
        // so constructors are not inherited.
        if (m_shortName.view() == method->getName() || m_name.view() == method->getName()) {
            return method.get();
        }
    }
    return nullptr;
}

// A class counts as a subclass of itself.
bool COSClass::isSubclassOf(InternedName name) {
    define();
    return derivesFrom(name.view());
}

// Cannot define anything, as it must not throw; on an undefined class the list of superclasses is
// empty and only its own name matches.
bool COSClass::derivesFrom(std::string_view name) const noexcept {
    if (m_name.view() == name) {
        return true;
    }
    for (auto const& superclass : m_superclasses) {
        if (superclass.cls->derivesFrom(name)) {
            return true;
        }
    }
    return false;
}

void COSClass::invokeMethod(COSMethodInfo& method, COSClient const& client, int& nlhs, COSValue* plhs, int nrhs,
                            COSValue const* prhs) {
    // Checked before the call, so the method can rely on having its required inputs. Further
    // inputs are passed on unchecked.
    if (nrhs < method.getMethodSignature().getRequiredInputs()) {
        raise("Vestra:class:NotEnoughInputs", std::string(method.getName()) + " needs more inputs");
    }
    host::CallScope scope;
    method.invoke(client, nlhs, plhs, nrhs, prhs);
}

void* COSInterface::getBoundObject(InternedName className) const noexcept {
    return m_bound != nullptr && Core::derivesFrom(*m_class, className.view()) ? m_bound : nullptr;
}

COSInterface::~COSInterface() = default;

void intrusive_ptr_release(COSInterface* object) noexcept {
    // The native object is released while the host object is still whole, since release reads its
    // class and bound pointer; only then is it deleted.
    if (--object->m_refs == 0) {
        Core::release(*object);
        delete object;
    }
}

}  // namespace tobs

namespace host::detail {

using namespace tobs;

std::shared_ptr<COSClass> Core::makeClass(InternedName name, InternedName shortName,
                                          std::unique_ptr<COSClassInfo> info, COSPackage* package, int options,
                                          vxClassID builtin) {
    // The class must be owned by a shared_ptr from birth, because shared_from_this is used on it
    // later.
    std::shared_ptr<COSClass> cls(new COSClass(name, shortName, std::move(info), package, options));
    cls->m_builtin = builtin;
    return cls;
}

COSClass& Core::definedClass(InternedName name) {
    COSClass* cls = COSClass::getClass(name);
    if (cls == nullptr) {
        raise("Vestra:class:UndefinedClass", "no class " + std::string(name.view()));
    }
    cls->define();
    return *cls;
}

ObjectRef Core::makeObject(COSClass& cls, void* bound) {
    return ObjectRef(new COSInterface(cls.shared_from_this(), bound));
}

void Core::setUnderlying(COSInterface& object, matrix::unique_array underlying) noexcept {
    object.m_underlying = std::move(underlying);
}

// Returns the class's own built-in id or the first one found among its superclasses, depth first.
// It does not define the class, so an undefined one may give vxUNKNOWN_CLASS.
vxClassID Core::builtinBase(COSClass const& cls) noexcept {
    if (cls.m_builtin != vxUNKNOWN_CLASS) {
        return cls.m_builtin;
    }
    for (auto const& superclass : cls.m_superclasses) {
        if (vxClassID const base = builtinBase(*superclass.cls); base != vxUNKNOWN_CLASS) {
            return base;
        }
    }
    return vxUNKNOWN_CLASS;
}

matrix::unique_array Core::objectArray(COSClass& cls, std::vector<std::size_t> dims, std::vector<ObjectRef> objects) {
    // newArray sets up no elements for objects, so the caller must pass as many as dims multiply
    // to: three objects for 1-by-3.
    matrix::unique_array array = newArray(vxOBJECT_CLASS, std::move(dims));
    array->objectClass = cls.shared_from_this();
    array->objects = std::move(objects);
    return array;
}

void Core::release(COSInterface& object) noexcept {
    State& session = state();
    if (object.m_bound == nullptr) {
        return;
    }
    // Without a description the native object cannot be released, but its registry entries are
    // still removed below.
    if (COSClassInfo* info = object.m_class->getInfo()) {
        // Releasing one object may release another inside the call, so the previous value is kept
        // and put back afterwards.
        COSInterface const* outer = session.releasing;
        session.releasing = &object;
        try {
            CallScope scope;
            info->releaseInstance(COSClient::getHostClient(), object.m_bound);
        } catch (...) {
            // Releasing cannot fail; an error of a binding's release is dropped.
        }
        session.releasing = outer;
    }
    // Several entries can share one native address, so only those of this object are erased.
    // Erasing leaves the other iterators, last included, valid.
    auto [first, last] = session.registry.equal_range(object.m_bound);
    while (first != last) {
        first = first->second.object == &object ? session.registry.erase(first) : std::next(first);
    }
}

// Moves everything into locals, so that the class is already empty and Undefined when the members
// are destroyed on return.
void Core::dropMembers(COSClass& cls) noexcept {
    auto members = std::move(cls.m_members);
    auto literals = std::move(cls.m_literals);
    auto methods = std::move(cls.m_methods);
    auto properties = std::move(cls.m_properties);
    auto superclasses = std::move(cls.m_superclasses);
    cls.m_members.clear();
    cls.m_literals.clear();
    cls.m_methods.clear();
    cls.m_properties.clear();
    cls.m_superclasses.clear();
    cls.m_state = COSClass::State::Undefined;
}

// From here on define raises an error and release no longer calls releaseInstance. Objects that go
// away while members are being dropped still need the description, hence the separate step.
void Core::dropInfo(COSClass& cls) noexcept {
    cls.m_info.reset();
    cls.m_package = nullptr;
}

}  // namespace host::detail
