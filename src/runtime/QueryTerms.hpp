#pragma once

#include <utility>

#include <kf0/Meta.hpp>
#include <kf0/Query.hpp>

namespace kf::zero::query {

// A query term: one property of a model class, attached to one query or to
// the class as a whole. It holds one reference to its property, if any.
template <class V, class Attachment, bool Flag>
class AbstractConstrainable {
public:
    AbstractConstrainable(Attachment attachment_, meta::Property property_)
        : attachment(std::move(attachment_)), property(std::move(property_)) {}
    AbstractConstrainable(AbstractConstrainable const&) = delete;
    AbstractConstrainable& operator=(AbstractConstrainable const&) = delete;
    virtual ~AbstractConstrainable() = default;

    Attachment attachment;
    meta::Property property;
};

// A term over a primitive or enumeration property.
template <class V, class Attachment, bool Flag = false, class = void>
class ConstrainableWithAttachment : public AbstractConstrainable<V, Attachment, Flag> {
public:
    using AbstractConstrainable<V, Attachment, Flag>::AbstractConstrainable;
};

// A term over a property whose type is a model class.
template <class T, class Attachment>
class ConstrainableRelationWithAttachment : public AbstractConstrainable<T, Attachment, false> {
public:
    using AbstractConstrainable<T, Attachment, false>::AbstractConstrainable;
};

// The term for the identity of elements; it holds nothing.
class UuidConstrainable {};

// The one identity term, shared by every class.
inline UuidConstrainable const& uuidTerm() noexcept {
    static UuidConstrainable const term;
    return term;
}

}  // namespace kf::zero::query
