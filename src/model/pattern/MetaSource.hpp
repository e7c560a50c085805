#pragma once

#include <type_traits>

namespace dashboard::model {

// The property kinds, as the schema check compares them with the schema.
enum class Kind { Value, Key, Contained, Reference, Sequence, Map, References, Primitives, Derived };

// The instance of a meta-package class, for descriptors that name their meta
// elements as members of it. A meta-package's header specializes it with a
// static `get()` that answers the built package.
template <class Package>
struct PackageInstance;

template <class Pointer>
struct MemberOwner;

template <class Owner, class Member>
struct MemberOwner<Member Owner::*> {
    using type = Owner;
};

// The meta element that a descriptor names: a member of a meta-package, or
// a function that answers one (the tests' own packages).
template <auto Member>
decltype(auto) metaElement() {
    if constexpr (std::is_member_object_pointer_v<decltype(Member)>) {
        using Package = typename MemberOwner<decltype(Member)>::type;
        return (PackageInstance<Package>::get()->*Member);
    } else {
        return Member();
    }
}

// A meta-package whose schema is known when the library is compiled
// specializes this to check a class's descriptors against it; the others
// (the tests' packages) are checked by the shared typed test instead.
template <class Package>
struct CompileTimeSchema {
    template <auto ClassMember, class... Descriptors>
    static constexpr bool agrees() {
        return true;
    }
};

// The package class of a meta-class named by `ClassMember`, or void.
template <auto ClassMember>
struct PackageOfMember {
    using type = void;
};

template <auto ClassMember>
    requires std::is_member_object_pointer_v<decltype(ClassMember)>
struct PackageOfMember<ClassMember> {
    using type = typename MemberOwner<decltype(ClassMember)>::type;
};

template <>
struct CompileTimeSchema<void> {
    template <auto ClassMember, class... Descriptors>
    static constexpr bool agrees() {
        return true;
    }
};

}  // namespace dashboard::model
