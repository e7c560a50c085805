#include <kf0/io/JSONSerializer.hpp>

#include <cmath>
#include <string_view>

#include <boost/locale/utf.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>
#include <kf0/io/JSONParser.hpp>

#include "io/Format.hpp"

namespace kf::zero::io {

namespace {

using detail::Form;
using detail::PropertyInfo;
using detail::Shape;
using json = nlohmann::json;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

[[noreturn]] void cannotWrite(meta::Property const& property) {
    detail::fail(keys::io::CannotWriteValue, fl::i18n::ustring_to_utf8(property->getQualifiedName()));
}

// Whether the text is well-formed UTF-8, or UTF-16 without a lone surrogate.
template <class Char>
bool wellFormed(std::basic_string_view<Char> text) {
    namespace utf = boost::locale::utf;
    for (Char const *in = text.data(), *end = in + text.size(); in != end;) {
        utf::code_point const c = utf::utf_traits<Char>::decode(in, end);
        if (c == utf::illegal || c == utf::incomplete) {
            return false;
        }
    }
    return true;
}

// The text in UTF-8; one that UTF-8 cannot hold as it is is not written.
std::string utf8(meta::Property const& property, std::u16string_view text) {
    if (!wellFormed(text)) {
        cannotWrite(property);
    }
    return fl::i18n::ustring_to_utf8(text);
}

// Each level is the JSON nesting of what it writes: the model's array is at
// level 1, its elements at level 2.
class Writer {
public:
    // The members in name order, each appended at the end of the object.
    json element(ModelElement::Impl const& element, int level) {
        enter(level);
        detail::TypeInfo const& info = m_types.of(element.getMetaClass());
        json result = json::object();
        json::object_t& members = result.get_ref<json::object_t&>();
        for (int const member : info.members) {
            if (member == detail::classMember) {
                members.emplace_hint(members.end(), "class", info.name);
            } else if (member == detail::uuidMember) {
                members.emplace_hint(members.end(), "uuid", boost::uuids::to_string(element.getUuid()));
            } else {
                PropertyInfo const& property = info.properties[static_cast<std::size_t>(member)];
                if (!holdsValues(property) || element.hasPropertyValue(property.property, Tag::IN_MEMORY_ONLY)) {
                    Value const value = element.getPropertyValue(property.property, Tag::IN_MEMORY_ONLY);
                    if (holdsValues(property) || holdsElements(value)) {
                        members.emplace_hint(members.end(), property.name, this->property(property, value, level + 1));
                    }
                }
            }
        }
        return result;
    }

    json property(PropertyInfo const& info, Value const& value, int level) {
        switch (info.shape) {
            case Shape::Value:
                return single(info.form, info.property, value, level);
            case Shape::Values:
                return array(valuesOf(info.property, value), level,
                             [&](Value const& item) { return single(info.form, info.property, item, level + 1); });
            case Shape::Child:
                if (ModelElement const& child = detail::elementOf(value); child.getImpl()) {
                    return contained(info.property, *child.getImpl(), level);
                }
                return json();
            case Shape::Children:
                return array(elementsOf(info.property, value), level, [&](ModelElement const& child) {
                    return contained(info.property, *child.getImpl(), level + 1);
                });
            case Shape::Reference:
                if (ModelElement const& target = detail::elementOf(value); target.getImpl()) {
                    return reference(info.property, *target.getImpl(), level);
                }
                return json();
            case Shape::References:
                return array(elementsOf(info.property, value), level, [&](ModelElement const& target) {
                    return reference(info.property, *target.getImpl(), level + 1);
                });
        }
        cannotWrite(info.property);
    }

private:
    // A property of values is written when the element has it set; one of
    // elements when it holds any (a live element, a collection not empty).
    static bool holdsValues(PropertyInfo const& property) {
        return property.shape == Shape::Value || property.shape == Shape::Values;
    }
    static bool holdsElements(Value const& value) {
        if (auto const* elements = dynamic_cast<ReferenceCollection const*>(collectionOf(value))) {
            return !elements->empty() || !elements->getAllValuesAndProxies().empty();  // a map's proxies too
        }
        if (AbstractOwnedCollection const* collection = collectionOf(value)) {
            return !collection->empty();
        }
        return static_cast<bool>(detail::elementOf(value));
    }

    // A child with what it holds; a proxy child as what it stands for, as a
    // reference to it is written.
    json contained(meta::Property const& property, ModelElement::Impl const& child, int level) {
        return child.isProxy() ? reference(property, child, level) : element(child, level);
    }

    // The UUID text of the element referred to; for a proxy what it stands
    // for: its class and the texts of its proxy id.
    json reference(meta::Property const& property, ModelElement::Impl const& target, int level) {
        if (!target.isProxy()) {
            return boost::uuids::to_string(target.getUuid());
        }
        enter(level + 1);  // the object and its array of texts
        ProxyId const id = target.getPersistentProxyId(true);
        json texts = json::array({utf8(property, id.first), utf8(property, id.second)});
        if (id.otherModel) {
            texts.push_back(utf8(property, *id.otherModel));
        }
        return json::object({{"class", m_types.of(target.getMetaClass()).name}, {"proxy", std::move(texts)}});
    }

    static void enter(int level) {
        if (level > JSONParser::maxDepth) {
            detail::fail(keys::io::NestingTooDeep, std::to_string(JSONParser::maxDepth));
        }
    }

    template <class Item, class Write>
    static json array(std::vector<Item> const& items, int level, Write write) {
        enter(level);
        json result = json::array();
        json::array_t& written = result.get_ref<json::array_t&>();
        written.reserve(items.size());
        for (Item const& item : items) {
            written.push_back(write(item));
        }
        return result;
    }

    // The single values of a primitive collection or of a container value.
    static std::vector<Value> valuesOf(meta::Property const& property, Value const& value) {
        if (AbstractOwnedCollection* collection = collectionOf(value)) {
            if (auto* primitives = dynamic_cast<AbstractPrimitiveCollection*>(collection)) {
                return primitives->getAllValues();
            }
            cannotWrite(property);
        }
        if (value.meta.kind != ValueMeta::Sequence && value.meta.kind != ValueMeta::Set) {
            cannotWrite(property);
        }
        return value.extract();
    }

    // The elements of a collection as they are: reading resolves nothing, so
    // that a writer under a shared lock changes no element.
    static std::vector<ModelElement> elementsOf(meta::Property const& property, Value const& value) {
        auto* elements = dynamic_cast<ReferenceCollection*>(collectionOf(value));
        if (!elements) {
            cannotWrite(property);
        }
        return elements->getAllValuesAndProxies();
    }

    // One value of the form. The value's type must be the property's (or,
    // for a data type's field, the field's).
    json single(Form form, meta::Property const& property, Value const& value, int level) {
        if (!value.payload || value.meta.kind != ValueMeta::Single ||
            (value.meta.type.getImpl() != property->getType().getImpl() && detail::formOf(value.meta.type) != form)) {
            cannotWrite(property);
        }
        switch (form) {
            case Form::String:
                return utf8(property, detail::primitiveDatum<std::u16string>(value));
            case Form::StdString: {
                std::string const& datum = detail::primitiveDatum<std::string>(value);
                if (!wellFormed(std::string_view(datum))) {
                    cannotWrite(property);
                }
                return datum;
            }
            case Form::Real: {
                double const datum = detail::primitiveDatum<double>(value);
                if (!std::isfinite(datum)) {
                    cannotWrite(property);
                }
                return datum;
            }
            case Form::Boolean:
                return detail::primitiveDatum<bool>(value);
            case Form::Natural:
                return detail::primitiveDatum<unsigned int>(value);
            case Form::UInteger64:
                return detail::primitiveDatum<unsigned long>(value);
            case Form::Uuid:
                return boost::uuids::to_string(detail::primitiveDatum<boost::uuids::uuid>(value));
            case Form::Enum:
                // A value without a literal is the empty name.
                return utf8(property, detail::enumSerializer(value.meta.type)->serializeValue(value));
            case Form::DataType:
                return dataType(value, level);
            case Form::None:
                break;
        }
        cannotWrite(property);
    }

    json dataType(Value const& value, int level) {
        enter(level);
        auto const* serializer = meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(value.meta.type);
        json result = json::object();
        json::object_t& members = result.get_ref<json::object_t&>();
        for (PropertyInfo const& field : m_types.of(value.meta.type).properties) {
            if (field.shape == Shape::Value && !field.derived) {
                members.emplace(field.name, single(field.form, field.property,
                                                   serializer->getPropertyValue(value, field.property), level + 1));
            }
        }
        return result;
    }

    detail::TypeInfos m_types;
};

}  // namespace

json serializeModel(Model const& model) {
    json result = json::array();
    if (!model) {
        return result;
    }
    Writer writer;
    std::vector<ModelElement> const elements = model.getImpl()->getElements();
    result.get_ref<json::array_t&>().reserve(elements.size());
    // A proxy is written where it is referred to, as what it stands for.
    for (ModelElement const& element : elements) {
        if (!element.getImpl()->basicContainer() && !element.getImpl()->isProxy()) {
            result.push_back(writer.element(*element.getImpl(), 2));
        }
    }
    return result;
}

json serializeElement(ModelElement const& element) {
    if (!element) {
        return json();
    }
    return Writer().element(*element.getImpl(), 1);
}

json serializePropertyValue(meta::Property const& property, Value const& value) {
    return Writer().property(detail::describe(property), value, 1);
}

}  // namespace kf::zero::io
