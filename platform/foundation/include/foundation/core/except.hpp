/*
 * Defines the foundation's exceptions, split into user errors, which carry an id and a message,
 * and internal errors, which need only a text. Both supply that text through ToUstringImpl(), and
 * what() turns it into UTF-8. The Exception template joins a branch to a standard exception type,
 * so one thrown object can be caught either way. bad_alloc() differs: its object holds such an
 * exception as a member.
 */
#pragma once

#include <new>
#include <stdexcept>
#include <string>

#include <boost/exception/exception.hpp>

#include <resource_core/BaseMsgID.hpp>

namespace foundation::core::except {

// Root of the foundation exceptions: Boost's clone support and error
// information (empty, no function or file, line -1).
class IException : public boost::exception_detail::clone_base, public boost::exception {
public:
    IException() = default;
    IException(IException const&) = default;
    ~IException() noexcept override;

    // The text of ToUstringImpl() as UTF-8; cached per object.
    virtual char const* what() const noexcept;
    virtual std::u16string convert_str(std::u16string const& text) const;
    virtual std::u16string convert_str(std::string const& text) const;
    virtual std::u16string ToUstringImpl() const = 0;

private:
    // Holds the text after what() has ended, so that the pointer it returned stays valid; copies
    // take the text along.
    mutable std::string m_what;
};

class IUserException : public IException {
public:
    virtual std::string GetID() const = 0;
    virtual std::u16string GetUnicodeMessageTxt() const = 0;
    std::u16string ToUstringImpl() const override;
};

class IMsgIDException : public IUserException {
public:
    std::u16string GetUnicodeMessageTxt() const override;
    virtual resource_core::BaseMsgID const& GetBaseMsgIDObj() const = 0;

    // The error id of a message id: "catalog:key".
    std::string get_error_id(resource_core::BaseMsgID const& id) const;
};

class IInternalException : public IException {};

// Declared but not defined: a pair of types without a specialization stays incomplete and does not
// compile.
template <class Base, class Std, class = void>
class Exception;

// The exception over a message key.
template <class Key>
class Exception<Key, std::exception, void> : public IMsgIDException, public std::exception {
public:
    // Members are initialized in declaration order, so msgId is ready when get_error_id reads it;
    // swapping the two fields would break this.
    explicit Exception(Key const& key) : msgId(key), errorId(get_error_id(msgId)) {}
    Exception(Exception const&) = default;
    ~Exception() noexcept override = default;

    // A class derived from this one needs its own clone and rethrow, since these would cut the
    // copy down to this type.
    Exception* clone() const override { return new Exception(*this); }
    [[noreturn]] void rethrow() const override { throw Exception(*this); }
    // Both bases declare what(); this override gives a handler for std::exception the foundation
    // text too.
    char const* what() const noexcept override { return IException::what(); }
    std::string GetID() const override { return errorId; }
    resource_core::BaseMsgID const& GetBaseMsgIDObj() const override { return msgId; }

private:
    Key msgId;
    std::string errorId;
};

// The out-of-memory exception of the foundation.
template <>
class Exception<IInternalException, std::bad_alloc, void> : public IInternalException, public std::bad_alloc {
public:
    Exception() = default;
    Exception(Exception const&) = default;
    ~Exception() noexcept override;

    char const* what() const noexcept override;
    std::u16string ToUstringImpl() const override;
};

namespace detail {

class bad_alloc_impl : public std::bad_alloc {
public:
    class internal : public Exception<IInternalException, std::bad_alloc> {
    public:
        internal* clone() const override;
        [[noreturn]] void rethrow() const override;
        char const* what() const noexcept override;
    };

    bad_alloc_impl() = default;
    bad_alloc_impl(bad_alloc_impl const&) = default;
    ~bad_alloc_impl() noexcept override;
    char const* what() const noexcept override;

    // A member, not a base, so a handler for IException does not match the thrown object; catch it
    // as std::bad_alloc.
    internal inner;
};

}  // namespace detail

// The out-of-memory object, ready to be thrown.
boost::exception_detail::clone_impl<detail::bad_alloc_impl> bad_alloc();

}  // namespace foundation::core::except
