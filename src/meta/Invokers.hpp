#pragma once

// The reflective invokers of the model's operations: each checks the call,
// extracts the typed arguments from their Values, calls the operation of the
// target's implementation through a pointer to member (so a virtual
// operation dispatches virtually) and wraps its result.

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/none.hpp>
#include <boost/optional.hpp>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace kf::zero::meta {

// Calls the operation of I with result R (void or an element handle class)
// and parameters Args; IsConst tells whether the operation is const.
template <class R, class I, bool IsConst, class... Args>
class InvokerImpl : public AbstractMethodInvoker {
    static_assert(std::is_void_v<R> || typed::ElementClass<R>, "an invoker answers nothing or an element");

public:
    using Method = std::conditional_t<IsConst, R (I::*)(Args...) const, R (I::*)(Args...)>;

    InvokerImpl(Operation const& operation, Method method) : m_operation(operation), m_method(method) {}
    ~InvokerImpl() override = default;

    Operation const& getOperation() const noexcept { return m_operation; }

    // One Value per parameter and a live target of class I, else InvalidValue;
    // a Value of another type raises its own check's error. Nothing is
    // called before every check has passed.
    boost::optional<Value> invoke(ModelElement const& target, std::vector<Value> const& arguments) const override {
        if (arguments.size() != sizeof...(Args)) {
            reportException(kf0::messages::InvalidValue());
        }
        I* const impl = target.getImpl() ? dynamic_cast<I*>(target.getImpl()) : nullptr;
        ModelElement const held(impl);
        if (!held) {
            reportException(kf0::messages::InvalidValue());
        }
        return call(*impl, arguments, std::index_sequence_for<Args...>());
    }

private:
    template <std::size_t... Is>
    boost::optional<Value> call(I& impl, std::vector<Value> const& arguments, std::index_sequence<Is...>) const {
        std::tuple<std::remove_cvref_t<Args>...> const values{
            arguments[Is].template getValue<std::remove_cvref_t<Args>>()...};
        if constexpr (std::is_void_v<R>) {
            (impl.*m_method)(std::get<Is>(values)...);
            return boost::none;
        } else {
            return resultValue((impl.*m_method)(std::get<Is>(values)...));
        }
    }

    // A single element Value typed by the element's class, or by R's for a
    // null element, holding a copy of the handle.
    template <class E>
    static Value resultValue(E const& element) {
        return typed::singleValue(element.getImpl() ? Type(element.getImpl()->getMetaClass()) : Type(E::metaClass()),
                                  element);
    }

    Operation m_operation;
    Method m_method;
};

// The invoker of a const operation of the element class T.
template <class R, class T, class... Args>
class ConstInvoker : public InvokerImpl<R, typename T::Impl, true, Args...> {
public:
    using InvokerImpl<R, typename T::Impl, true, Args...>::InvokerImpl;
    ~ConstInvoker() override = default;
};

// The invoker of a non-const operation of the element class T.
template <class R, class T, class... Args>
class Invoker : public InvokerImpl<R, typename T::Impl, false, Args...> {
public:
    using InvokerImpl<R, typename T::Impl, false, Args...>::InvokerImpl;
    ~Invoker() override = default;
};

}  // namespace kf::zero::meta

namespace dashboard::meta {

// The `make` of an invoker binding: a new invoker of type X for the
// operation, calling `Method`.
template <class X, auto Method>
std::unique_ptr<kf::zero::meta::AbstractMethodInvoker> makeInvoker(kf::zero::meta::Operation const& operation) {
    return std::make_unique<X>(operation, Method);
}

}  // namespace dashboard::meta
