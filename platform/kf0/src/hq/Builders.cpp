/*
 * Turns host struct arrays into model element builders. createBuilderFromStruct takes one element
 * of a struct array, looks up each field by name among the class's properties and hands its
 * content to give, which stores it in the builder. For a composite property give calls
 * createBuilderFromStruct again, so nested structs become a tree of child builders. Content that
 * does not fit raises an error, while a null builder means that the array, the index or the class
 * could not serve.
 */
#include <kf0/hq/Detail.hpp>

#include <string>
#include <string_view>

#include <boost/lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <fl/i18n.hpp>
#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/hq/Packages.hpp>
#include <kf0/hq/ValueMarshaler.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>
#include <vx/vx.hpp>

#include "PrimitiveMarshalers.hpp"
#include "io/Format.hpp"

namespace kf::zero::hq::detail {

namespace {

std::string utf8(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// The property of the class or of a superclass with the member name (UTF-8),
// or an empty handle.
meta::Property propertyNamed(meta::Class const& cls, std::string_view name) {
    // typeInfo lists properties by superclass depth, so of two with the same name the one nearest
    // the root is found.
    for (io::detail::PropertyInfo const& info : io::detail::typeInfo(cls).properties) {
        if (info.name == name) {
            return info.property;
        }
    }
    return meta::Property();
}

// Gives the builder a field's content for the property.
void give(ModelElement::Builder& builder, meta::Property const& property, vxArray const* content,
          Model const& model) {
    meta::Type const& type = property->getType();
    // Multiplicity comes from the value flags: bit 2 marks a collection.
    bool const many = (property->getValueFlags() & 2u) != 0;
    std::size_t const count = vxGetNumberOfElements(content);
    if (auto* elementClass = dynamic_cast<meta::Class::Impl*>(type.getImpl())) {
        meta::Class const cls(elementClass);
        std::string const className = utf8(cls->getQualifiedName());
        // No elements means nothing to set, for a single property as for a collection. A single
        // one is refused only at two or more.
        if (count == 0) {
            return;
        }
        if (!many && count != 1) {
            raiseIncompatibleHostType(className);
        }
        tobs::InternedName const bindingName = tobs::internal::makeInterned(className);
        for (std::size_t i = 0; i < count; ++i) {
            if (property->getIsComposite()) {
                // Each struct element becomes its own child: 3 elements give calls with i = 0, 1
                // and 2. Null comes back when the content is no struct array or the class has no
                // builder factory.
                std::unique_ptr<ModelElement::Builder> child = createBuilderFromStruct(content, i, model, cls);
                if (!child) {
                    raiseIncompatibleHostType(className);
                }
                builder.setOrAdd(property, child);
            } else {
                tobs::COSInterface const* object = omGetArrayElement(content, i);
                void* bound = object ? object->getBoundObject(bindingName) : nullptr;
                // The object is asked for what is bound under the class's qualified name. The
                // pointer is untyped, so the cast below needs it to be a ModelElement::Impl.
                if (bound == nullptr) {
                    raiseIncompatibleHostType(className);
                }
                builder.setOrAdd(property, elementValue(ModelElement(static_cast<ModelElement::Impl*>(bound))));
            }
        }
        return;
    }
    ValueMarshaler const* marshaler = EmptyParentPackage::Registrar::getTypeMarshaler(type);
    if (marshaler == nullptr) {
        raiseIncompatibleHostType(utf8(type->getQualifiedName()));
    }
    if (many) {
        for (Value const& value : marshaler->toValueVector(content)) {
            builder.setOrAdd(property, value);
        }
    } else {
        // A single value goes to the marshaler whole, with no element count checked here;
        // toValueVector above yields one value per element.
        builder.setOrAdd(property, marshaler->vxArrayToValue(content));
    }
}

}  // namespace

std::unique_ptr<ModelElement::Builder> instantiateBuilder(meta::Class const& cls, Model const& model) {
    meta::BuilderFactory factory = meta::MetaRegistry::getInstance()->getBuilderFactory(cls);
    return factory ? factory(model) : nullptr;
}

std::unique_ptr<ModelElement::Builder> createBuilderFromStruct(vxArray const* array, std::size_t index,
                                                               Model const& model, meta::Class const& cls) {
    // Both misfits return null instead of raising, so the caller chooses the error. Index 2 of a
    // 2-element array is already out of range.
    if (vxGetClassID(array) != vxSTRUCT_CLASS || index >= vxGetNumberOfElements(array)) {
        return nullptr;
    }
    std::unique_ptr<ModelElement::Builder> builder = instantiateBuilder(cls, model);
    if (!builder) {
        return nullptr;
    }
    for (int field = 0; field < vxGetNumberOfFields(array); ++field) {
        char const* const name = vxGetFieldNameByNumber(array, field);
        meta::Property const property = propertyNamed(cls, name);
        if (!property) {
            kf::zero::detail::raise(kf::zero::keys::messages::NoSuchProperty, fl::i18n::utf8_to_ustring(name),
                                    cls->getQualifiedName());
        }
        // If this raises halfway, the unique_ptr frees the partly filled builder.
        give(*builder, property, vxGetFieldByNumber(array, index, field), model);
    }
    return builder;
}

std::unique_ptr<ModelElement::Builder> createBuilderFromStructFirst(vxArray const* array, std::size_t index,
                                                                    Model const& model, meta::Class const& cls) {
    return createBuilderFromStruct(array, index, model, cls);
}

boost::optional<boost::uuids::uuid> extractUuid(vxArray const* array) {
    if (vxGetClassID(array) != vxCHAR_CLASS) {
        return boost::none;
    }
    std::u16string const text = tobs::factory::extractString(tobs::COSValue(array));
    // Text outside ASCII cannot spell a UUID and is turned down before the conversion. Malformed
    // ASCII text ends in the catch; both give none, not an error.
    for (char16_t const unit : text) {
        if (unit >= 0x80) {
            return boost::none;
        }
    }
    try {
        return boost::lexical_cast<boost::uuids::uuid>(utf8(text));
    } catch (boost::bad_lexical_cast const&) {
        return boost::none;
    }
}

}  // namespace kf::zero::hq::detail
