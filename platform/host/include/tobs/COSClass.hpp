#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include <matrix/Array.hpp>
#include <tobs/Infos.hpp>

namespace host::detail {
struct Core;
}

namespace tobs {

// A member of a class.
using COSMember = std::variant<COSMethodInfo*, COSPropInfo*, COSEnumInfo*>;

// Walks a list of members.
class COSIterator {
public:
    explicit COSIterator(std::vector<COSMember> members) noexcept : m_members(std::move(members)) {}

    bool hasMoreElements() const noexcept { return m_next < m_members.size(); }
    // The next member, or null at the end.
    COSMember const* nextElement() noexcept { return hasMoreElements() ? &m_members[m_next++] : nullptr; }

private:
    std::vector<COSMember> m_members;
    std::size_t m_next = 0;
};

// The method of a member, or null for a member of another kind or null.
COSMethodInfo* cosiToMethod(COSMember const* member) noexcept;

// A host class. Registered classes are defined on first use: the host asks
// their COSClassInfo to add superclasses and members, once; a definition that
// fails leaves the class undefined. Members are looked up in the class first,
// then through its superclasses in the order they were added.
class COSClass : public std::enable_shared_from_this<COSClass> {
public:
    // A superclass with the three arguments it was added with.
    struct Superclass {
        std::shared_ptr<COSClass> cls;
        std::array<int, 3> arguments;
    };

    // The class of a qualified name, initializing its package when needed;
    // null when there is none. Built-in classes: "int32". The second argument
    // names a class loader; this host has none and ignores it.
    static COSClass* getClass(InternedName name, void const* loader = nullptr);

    ~COSClass();
    COSClass(COSClass const&) = delete;
    COSClass& operator=(COSClass const&) = delete;

    // The qualified name.
    InternedName getName() const noexcept { return m_name; }
    InternedName getShortName() const noexcept { return m_shortName; }
    // Null once the host session that registered the class has ended.
    COSClassInfo* getInfo() const noexcept { return m_info.get(); }
    // Null for a built-in class.
    COSPackage* getPackage() const noexcept { return m_package; }
    // The second argument the class was registered with.
    int getRegistrationOptions() const noexcept { return m_options; }

    // Definition; each raises "Vestra:class:NotUnderDefinition" outside it.
    // The superclass must exist ("Vestra:class:UndefinedSuperclass"), is
    // defined first ("Vestra:class:CircularDefinition" for a cycle), and its
    // first argument tells whether it is a handle class
    // ("Vestra:class:HandleMismatch" when that is not so).
    void addSuperclass(InternedName name, int handle, int second, int third);
    void addMethod(std::unique_ptr<COSMethodInfo> method);
    void addProperty(std::unique_ptr<COSPropInfo> property);
    void addEnumLiteral(std::unique_ptr<COSEnumInfo> literal);

    // Queries; each defines the class first when needed.
    std::span<Superclass const> getSuperclasses();
    // The class's own members in definition order.
    COSIterator getMembers();
    // The methods of a name: own first, then inherited.
    COSIterator findMethods(InternedName name);
    COSMethodInfo* findMethod(InternedName name);
    COSPropInfo* findProperty(InternedName name);
    // An own literal.
    COSEnumInfo* findEnumLiteral(InternedName name);
    // The own method named as the class, short or qualified.
    COSMethodInfo* findConstructor();
    // Whether the class is name or derives from it.
    bool isSubclassOf(InternedName name);

    // Calls a method on behalf of this class, inside a host call. Raises
    // "Vestra:class:NotEnoughInputs" when nrhs is below the inputs that the
    // signature requires; further inputs are passed on.
    void invokeMethod(COSMethodInfo& method, COSClient const& client, int& nlhs, COSValue* plhs, int nrhs,
                      COSValue const* prhs);

private:
    friend struct host::detail::Core;
    enum class State { Undefined, Defining, Defined };

    COSClass(InternedName name, InternedName shortName, std::unique_ptr<COSClassInfo> info, COSPackage* package,
             int options);
    void define();
    void requireDefining() const;
    bool derivesFrom(std::string_view name) const noexcept;

    InternedName m_name;
    InternedName m_shortName;
    std::unique_ptr<COSClassInfo> m_info;
    COSPackage* m_package;
    int m_options;
    vxClassID m_builtin = vxUNKNOWN_CLASS;
    State m_state = State::Undefined;
    std::vector<Superclass> m_superclasses;
    std::vector<std::unique_ptr<COSMethodInfo>> m_methods;
    std::vector<std::unique_ptr<COSPropInfo>> m_properties;
    std::vector<std::unique_ptr<COSEnumInfo>> m_literals;
    std::vector<COSMember> m_members;
};

// A host object: an instance of a class, bound to a native object or not; an
// object of a class built on "int32" holds its underlying array. Host arrays
// of class id 18 hold objects; an object lives while an array holds it, and
// when it goes away the host releases its native object through its class's
// releaseInstance.
class COSInterface {
public:
    COSInterface(COSInterface const&) = delete;
    COSInterface& operator=(COSInterface const&) = delete;

    COSClass& getClass() const noexcept { return *m_class; }
    // The bound native object when the object's class is className or derives
    // from it; else null.
    void* getBoundObject(InternedName className) const noexcept;
    // Null unless the class is built on a built-in class.
    vxArray const* getUnderlyingArray() const noexcept { return m_underlying.get(); }

private:
    friend struct host::detail::Core;
    friend void intrusive_ptr_add_ref(COSInterface* object) noexcept { ++object->m_refs; }
    friend void intrusive_ptr_release(COSInterface* object) noexcept;

    COSInterface(std::shared_ptr<COSClass> cls, void* bound) noexcept : m_class(std::move(cls)), m_bound(bound) {}
    ~COSInterface();

    std::shared_ptr<COSClass> m_class;
    void* m_bound;
    matrix::unique_array m_underlying;
    std::size_t m_refs = 0;
};

}  // namespace tobs
