#pragma once

// The named members of a model class, generated from its member list: one
// X-macro per class that names each property once, in field order, and then
// the class's hand-written operations, one line each (the macro's lines
// continued with backslashes):
//
//     #define METRIC_DATA_PARAMETER_VALUE(_, c)
//         _(c, Key, ID, iD, std::u16string)
//         _(c, Contained, Value, value, MetricDynamicValue)
//         _(c, Operation, copy)
//
// A property line gives its kind (a descriptor of Descriptors.hpp), its name,
// its name in lowerCamelCase (its query term, for the kinds that have one)
// and the descriptor's arguments after the meta-package member, which is
// `detail::Pkg::c_Name` (`c` is the class's member prefix, passed by
// DASHBOARD_HANDLE_MEMBERS). An operation line names a member of `X::Impl`
// that the handle forwards to.
//
// From the list:
// - DASHBOARD_HANDLE_MEMBERS(c, LIST), in the handle: the descriptors,
//   `Properties`, the static query terms, the forwarders to `X::Impl`
//   (getP, setP, hasP, getPMutable, createIntoP where the Impl has them, and
//   the operations; on an empty handle each raises CannotCallOnEmptyHandle)
//   and `BuilderMembers`, the named members of `X::Builder`
//   (setP, doSetP, getP for single properties; doAddP, doClearP for lists);
// - DASHBOARD_IMPL_MEMBERS(LIST), in `X::Impl`: getP, setP, hasP,
//   getPMutable, basicSetP and createIntoP as the property's kind has them;
// - DASHBOARD_QUERY_TERMS(LIST), in `X::Constrainables`: one term per
//   property that has a query term.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <boost/uuid/uuid.hpp>

#include "model/pattern/Descriptors.hpp"

namespace dashboard::model {

// Refuses a named member called on an empty handle of the class.
[[noreturn]] inline void refuseEmptyHandle(kf::zero::meta::Class const& cls, char16_t const* member) {
    kf::zero::reportException(
        kf0::messages::CannotCallOnEmptyHandle(cls->getQualifiedName(), std::u16string(member)));
}

// The element behind a handle, for the generated forwarders; an empty
// handle is refused (CannotCallOnEmptyHandle: the class, the member). The
// pack only defers the lookup until the implementation is complete.
template <class... Deferred, class H>
auto implOf(H const& handle, char16_t const* member) {
    auto* impl = handle.operator->();
    if (!impl) [[unlikely]] {
        refuseEmptyHandle(H::metaClass(), member);
    }
    return impl;
}

// The property list of the descriptors after the first type.
template <class First, class... Ps>
struct PropertiesAfter {
    using type = PropertyList<Ps...>;
};

}  // namespace dashboard::model

// --- dispatch by kind ---------------------------------------------------------

#define DASHBOARD_MEMBER_KIND(generator, Kind, ...) DASHBOARD_##generator##_##Kind(__VA_ARGS__)

// --- descriptors and the property list ----------------------------------------

#define DASHBOARD_DESCRIPTOR(c, Kind, ...) DASHBOARD_MEMBER_KIND(DESCRIPTOR, Kind, c, Kind, __VA_ARGS__)
#define DASHBOARD_DESCRIPTOR_PROPERTY(c, Kind, Name, lower, ...) \
    using Name = ::dashboard::model::Kind<&detail::Pkg::c##_##Name, __VA_ARGS__>;
#define DASHBOARD_DESCRIPTOR_Scalar DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Key DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Derived DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Contained DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Reference DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Sequence DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Map DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_References DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Primitives DASHBOARD_DESCRIPTOR_PROPERTY
#define DASHBOARD_DESCRIPTOR_Operation(c, Kind, name)

#define DASHBOARD_LISTED(c, Kind, ...) DASHBOARD_MEMBER_KIND(LISTED, Kind, __VA_ARGS__)
#define DASHBOARD_LISTED_PROPERTY(Name, ...) , Name
#define DASHBOARD_LISTED_Scalar DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Key DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Derived DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Contained DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Reference DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Sequence DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Map DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_References DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Primitives DASHBOARD_LISTED_PROPERTY
#define DASHBOARD_LISTED_Operation(name)

// --- query terms: the kinds with one; none for derived values and primitive
// sequences --------------------------------------------------------------------

#define DASHBOARD_STATIC_TERM(c, Kind, ...) DASHBOARD_MEMBER_KIND(STATIC_TERM, Kind, __VA_ARGS__)
#define DASHBOARD_STATIC_TERM_PROPERTY(Name, lower, ...) \
    static auto& lower() { return HandleOf::template term<Name>(); }
#define DASHBOARD_STATIC_TERM_NONE(...)
#define DASHBOARD_STATIC_TERM_Scalar DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Key DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Derived DASHBOARD_STATIC_TERM_NONE
#define DASHBOARD_STATIC_TERM_Contained DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Reference DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Sequence DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Map DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_References DASHBOARD_STATIC_TERM_PROPERTY
#define DASHBOARD_STATIC_TERM_Primitives DASHBOARD_STATIC_TERM_NONE
#define DASHBOARD_STATIC_TERM_Operation DASHBOARD_STATIC_TERM_NONE

#define DASHBOARD_INSTANCE_TERM(c, Kind, ...) DASHBOARD_MEMBER_KIND(INSTANCE_TERM, Kind, __VA_ARGS__)
#define DASHBOARD_INSTANCE_TERM_PROPERTY(Name, lower, ...) \
    ::dashboard::model::InstanceTerm<Name> lower = ::dashboard::model::instanceTerm<Name>(*this);
#define DASHBOARD_INSTANCE_TERM_NONE(...)
#define DASHBOARD_INSTANCE_TERM_Scalar DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Key DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Derived DASHBOARD_INSTANCE_TERM_NONE
#define DASHBOARD_INSTANCE_TERM_Contained DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Reference DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Sequence DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Map DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_References DASHBOARD_INSTANCE_TERM_PROPERTY
#define DASHBOARD_INSTANCE_TERM_Primitives DASHBOARD_INSTANCE_TERM_NONE
#define DASHBOARD_INSTANCE_TERM_Operation DASHBOARD_INSTANCE_TERM_NONE

// --- handle forwarders: each exists where the Impl has the member ---------------

#define DASHBOARD_FORWARD(member)                                                                      \
    template <class... A>                                                                              \
    auto member(A&&... a) const                                                                        \
        -> decltype(::dashboard::model::implOf<A...>(*this, u"" #member)->member(std::forward<A>(a)...)) { \
        return ::dashboard::model::implOf<A...>(*this, u"" #member)->member(std::forward<A>(a)...);        \
    }

#define DASHBOARD_FORWARDERS(c, Kind, ...) DASHBOARD_MEMBER_KIND(FORWARDERS, Kind, __VA_ARGS__)
#define DASHBOARD_FORWARDERS_PROPERTY(Name, ...) \
    DASHBOARD_FORWARD(get##Name)                 \
    DASHBOARD_FORWARD(set##Name)                 \
    DASHBOARD_FORWARD(has##Name)                 \
    DASHBOARD_FORWARD(get##Name##Mutable)        \
    DASHBOARD_FORWARD(createInto##Name)
#define DASHBOARD_FORWARDERS_Scalar DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Key DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Derived DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Contained DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Reference DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Sequence DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Map DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_References DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Primitives DASHBOARD_FORWARDERS_PROPERTY
#define DASHBOARD_FORWARDERS_Operation(name) DASHBOARD_FORWARD(name)

// --- the element implementation's accessors ---------------------------------------

#define DASHBOARD_IMPL_GET(Name) \
    decltype(auto) get##Name() const { return this->template get<Name>(); }
#define DASHBOARD_IMPL_HAS(Name) \
    bool has##Name() const { return this->template has<Name>(); }
#define DASHBOARD_IMPL_SET(Name) \
    void set##Name(typename Name::Argument const& value) { this->template set<Name>(value); }
#define DASHBOARD_IMPL_BASIC_SET(Name) \
    void basicSet##Name(typename Name::Child const& element) { this->template basicSet<Name>(element); }
#define DASHBOARD_IMPL_MUTABLE(Name) \
    decltype(auto) get##Name##Mutable() const { return this->template getMutable<Name>(); }
#define DASHBOARD_IMPL_CREATE_INTO(Name)                                                                   \
    typename Name::Child createInto##Name(typename Name::Child::BuilderWrapper builder,                    \
                                          boost::uuids::uuid const& uuid = {}) {                          \
        return this->template createInto<Name>(builder, uuid);                                             \
    }

#define DASHBOARD_IMPL_MEMBER(c, Kind, ...) DASHBOARD_MEMBER_KIND(IMPL, Kind, __VA_ARGS__)
#define DASHBOARD_IMPL_VALUE(Name, ...) \
    decltype(auto) get##Name() const noexcept { return this->template get<Name>(); } DASHBOARD_IMPL_SET(Name)
#define DASHBOARD_IMPL_SINGLE(Name) DASHBOARD_IMPL_GET(Name) DASHBOARD_IMPL_HAS(Name) DASHBOARD_IMPL_SET(Name) \
    DASHBOARD_IMPL_BASIC_SET(Name)
#define DASHBOARD_IMPL_COLLECTION(Name) DASHBOARD_IMPL_GET(Name) DASHBOARD_IMPL_MUTABLE(Name) DASHBOARD_IMPL_HAS(Name)
#define DASHBOARD_IMPL_Scalar DASHBOARD_IMPL_VALUE
#define DASHBOARD_IMPL_Key DASHBOARD_IMPL_VALUE
#define DASHBOARD_IMPL_Derived(Name, ...) DASHBOARD_IMPL_GET(Name)
#define DASHBOARD_IMPL_Contained(Name, ...) DASHBOARD_IMPL_SINGLE(Name) DASHBOARD_IMPL_CREATE_INTO(Name)
#define DASHBOARD_IMPL_Reference(Name, ...) DASHBOARD_IMPL_SINGLE(Name)
#define DASHBOARD_IMPL_Sequence(Name, ...) DASHBOARD_IMPL_COLLECTION(Name) DASHBOARD_IMPL_CREATE_INTO(Name)
#define DASHBOARD_IMPL_Map(Name, ...) DASHBOARD_IMPL_COLLECTION(Name) DASHBOARD_IMPL_CREATE_INTO(Name)
#define DASHBOARD_IMPL_References(Name, ...) DASHBOARD_IMPL_COLLECTION(Name)
#define DASHBOARD_IMPL_Primitives(Name, ...) DASHBOARD_IMPL_COLLECTION(Name)
#define DASHBOARD_IMPL_Operation(name)

#define DASHBOARD_IMPL_MEMBERS(LIST) LIST(DASHBOARD_IMPL_MEMBER, ~)

// --- the builder's named members, over the generic set, add, clear and get ----------
// Each marks the property as given, as the generic members do.

#define DASHBOARD_BUILDER_SET(Name, Argument)                                         \
    B& set##Name(Argument const& value) { return self().template set<Name>(value); } \
    B& doSet##Name(Argument const& value) { return self().template set<Name>(value); }
#define DASHBOARD_BUILDER_SET_CHILD(Name)                                                                    \
    template <class ChildBuilder>                                                                            \
    B& set##Name(std::unique_ptr<ChildBuilder> child) { return self().template set<Name>(std::move(child)); }  \
    template <class ChildBuilder>                                                                            \
    B& doSet##Name(std::unique_ptr<ChildBuilder> child) { return self().template set<Name>(std::move(child)); }
#define DASHBOARD_BUILDER_GET(Name) \
    auto get##Name() const { return self().template get<Name>(); }
#define DASHBOARD_BUILDER_CLEAR(Name) \
    B& doClear##Name() { return self().template clear<Name>(); }
#define DASHBOARD_BUILDER_ADD_CHILD(Name)                                                                     \
    template <class ChildBuilder>                                                                             \
    B& doAdd##Name(std::unique_ptr<ChildBuilder> child) { return self().template add<Name>(std::move(child)); } \
    DASHBOARD_BUILDER_CLEAR(Name)

#define DASHBOARD_BUILDER_MEMBER(c, Kind, ...) DASHBOARD_MEMBER_KIND(BUILDER, Kind, __VA_ARGS__)
#define DASHBOARD_BUILDER_VALUE(Name, ...) DASHBOARD_BUILDER_SET(Name, typename Name::Type) DASHBOARD_BUILDER_GET(Name)
#define DASHBOARD_BUILDER_Scalar DASHBOARD_BUILDER_VALUE
#define DASHBOARD_BUILDER_Key DASHBOARD_BUILDER_VALUE
#define DASHBOARD_BUILDER_Derived(...)
#define DASHBOARD_BUILDER_Contained(Name, ...) DASHBOARD_BUILDER_SET_CHILD(Name) DASHBOARD_BUILDER_GET(Name)
#define DASHBOARD_BUILDER_Reference(Name, ...) DASHBOARD_BUILDER_SET(Name, typename Name::Child)
#define DASHBOARD_BUILDER_Sequence(Name, ...) DASHBOARD_BUILDER_ADD_CHILD(Name)
#define DASHBOARD_BUILDER_Map(Name, ...) DASHBOARD_BUILDER_ADD_CHILD(Name)
#define DASHBOARD_BUILDER_References(Name, ...)                                                         \
    B& doAdd##Name(typename Name::Child const& element) { return self().template add<Name>(element); } \
    DASHBOARD_BUILDER_CLEAR(Name)
#define DASHBOARD_BUILDER_Primitives(Name, ...)                                                            \
    B& doAdd##Name(typename Name::ValueType const& value) { return self().template add<Name>(value); }    \
    B& doAdd##Name(std::initializer_list<typename Name::ValueType> values) {                              \
        return self().template add<Name>(values);                                                          \
    }                                                                                                      \
    DASHBOARD_BUILDER_CLEAR(Name)
#define DASHBOARD_BUILDER_Operation(name)

// The named members of the builder B of the class, over its generic members.
#define DASHBOARD_BUILDER_MEMBERS(LIST)                                          \
    template <class B>                                                           \
    class BuilderMembers {                                                       \
        B& self() noexcept { return static_cast<B&>(*this); }                    \
        B const& self() const noexcept { return static_cast<B const&>(*this); } \
                                                                                 \
    public:                                                                      \
        LIST(DASHBOARD_BUILDER_MEMBER, ~)                                        \
    };

// --- the whole handle ----------------------------------------------------------------

#define DASHBOARD_HANDLE_MEMBERS(c, LIST)                                                     \
    LIST(DASHBOARD_DESCRIPTOR, c)                                                             \
    using Properties = typename ::dashboard::model::PropertiesAfter<void LIST(DASHBOARD_LISTED, c)>::type; \
    LIST(DASHBOARD_STATIC_TERM, c)                                                            \
    LIST(DASHBOARD_FORWARDERS, c)                                                             \
    DASHBOARD_BUILDER_MEMBERS(LIST)

#define DASHBOARD_QUERY_TERMS(LIST) LIST(DASHBOARD_INSTANCE_TERM, ~)
