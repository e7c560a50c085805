/*
 * Implements how foundation exceptions produce their text. what() calls ToUstringImpl(), which for
 * message-id exceptions leads through GetUnicodeMessageTxt() to formatMessage, while the
 * out-of-memory exception takes the standard library's own text.
 */
#include <foundation/core/except.hpp>

#include <fl/i18n.hpp>

namespace foundation::core::except {

IException::~IException() noexcept = default;

char const* IException::what() const noexcept {
    // what() is noexcept, so a failure while building the text must end here or the program
    // terminates; the literal needs no memory.
    try {
        if (m_what.empty()) {
            m_what = fl::i18n::ustring_to_utf8(ToUstringImpl());
        }
        return m_what.c_str();
    } catch (...) {
        return "foundation exception";
    }
}

std::u16string IException::convert_str(std::u16string const& text) const {
    return text;
}

std::u16string IException::convert_str(std::string const& text) const {
    return fl::i18n::utf8_to_ustring(text);
}

std::u16string IUserException::ToUstringImpl() const {
    return GetUnicodeMessageTxt();
}

std::u16string IMsgIDException::GetUnicodeMessageTxt() const {
    return fl::i18n::formatMessage(GetBaseMsgIDObj());
}

std::string IMsgIDException::get_error_id(resource_core::BaseMsgID const& id) const {
    return id.getCatalog() + ":" + id.getKey();
}

Exception<IInternalException, std::bad_alloc, void>::~Exception() noexcept = default;

char const* Exception<IInternalException, std::bad_alloc, void>::what() const noexcept {
    return IException::what();
}

std::u16string Exception<IInternalException, std::bad_alloc, void>::ToUstringImpl() const {
    // The qualified call picks the standard library's version; a virtual call would come back
    // through what() to this method without end.
    return convert_str(std::string(std::bad_alloc::what()));
}

namespace detail {

bad_alloc_impl::internal* bad_alloc_impl::internal::clone() const {
    return new internal(*this);
}

void bad_alloc_impl::internal::rethrow() const {
    throw internal(*this);
}

char const* bad_alloc_impl::internal::what() const noexcept {
    return Exception<IInternalException, std::bad_alloc>::what();
}

bad_alloc_impl::~bad_alloc_impl() noexcept = default;

char const* bad_alloc_impl::what() const noexcept {
    return inner.what();
}

}  // namespace detail

boost::exception_detail::clone_impl<detail::bad_alloc_impl> bad_alloc() {
    // clone_impl supplies clone and rethrow for the outer object, which bad_alloc_impl itself does
    // not have.
    return boost::exception_detail::clone_impl<detail::bad_alloc_impl>(detail::bad_alloc_impl());
}

}  // namespace foundation::core::except
