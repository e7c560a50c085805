/*
 * Works out which properties a type has, in what order and in which shape and form, and makes and
 * reads the values that go with them. typeInfo is the way in: at the first request for a type,
 * propertiesOf gathers its properties, describe and formOf classify them, and the result is
 * cached. The cache's mutex is held while propertiesOf takes the registry's, so the two are locked
 * in that order.
 */
#include "io/Format.hpp"

#include <algorithm>
#include <tuple>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

#include <boost/uuid/string_generator.hpp>

#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/Hash.hpp>

#include "Payloads.hpp"

namespace kf::zero::io::detail {

namespace {

std::string narrow(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// The length of the superclass chain above a class; 0 for other types.
int depthOf(meta::Type const& type) {
    auto const* cls = dynamic_cast<meta::Class::Impl const*>(type.getImpl());
    if (!cls) {
        return 0;
    }
    // The longest chain counts: with one superclass at depth 0 and another at depth 2, the class
    // is at depth 3.
    int depth = 0;
    for (meta::Class const& superclass : cls->getSuperclasses()) {
        depth = std::max(depth, 1 + depthOf(superclass));
    }
    return depth;
}

// The properties of a class (its own and its superclasses') or of a data
// type, as the registry's model holds them.
std::vector<PropertyInfo> propertiesOf(meta::Type const& type) {
    struct Found {
        int depth;
        std::uint32_t index;
        std::size_t order;
        meta::Property property;
    };
    std::vector<Found> found;
    meta::MetaRegistry* registry = meta::MetaRegistry::getInstance();
    std::lock_guard lock(registry->getMutex());
    std::vector<ModelElement> const elements = registry->getModel().getImpl()->getElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto* property = dynamic_cast<meta::Property::Impl*>(elements[i].getImpl());
        // conformsTo lets in the properties of supertypes along with the type's own; a property
        // without an owning type is passed over.
        if (property && property->getOwningType().getImpl() && type->conformsTo(property->getOwningType())) {
            found.push_back({depthOf(property->getOwningType()), property->getPropertyIndex(), i,
                             meta::Property(property)});
        }
    }
    // Properties of depth 0 come first, so depth 0 with index 5 precedes depth 1 with index 0. The
    // place in the model breaks ties, which keeps the result repeatable although std::sort is not
    // stable.
    std::sort(found.begin(), found.end(), [](Found const& a, Found const& b) {
        return std::tie(a.depth, a.index, a.order) < std::tie(b.depth, b.index, b.order);
    });
    std::vector<PropertyInfo> result;
    result.reserve(found.size());
    for (Found const& f : found) {
        result.push_back(describe(f.property));
    }
    return result;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

TypeInfo const& typeInfo(meta::Type const& type) {
    static std::mutex mutex;
    // Never deleted, so the references handed out stay valid to the end of the process. The
    // unique_ptr keeps each TypeInfo at its address when the map rehashes.
    static auto* const cache = new std::unordered_map<meta::Type::Impl const*, std::unique_ptr<TypeInfo const>>();
    std::lock_guard lock(mutex);
    auto& entry = (*cache)[type.getImpl()];
    // A build that throws leaves the entry null, and the next call tries again. A finished entry
    // is not refreshed, so a type's properties must be registered before it is first asked for.
    if (!entry) {
        TypeInfo info{type, type.getImpl() ? narrow(type->getQualifiedName()) : std::string(), propertiesOf(type), {}};
        auto nameOf = [&](int member) -> std::string const& {
            static std::string const names[] = {"uuid", "class"};
            // Negative members are no properties: -2 names uuid and -1 names class.
            return member < 0 ? names[member + 2] : info.properties[static_cast<std::size_t>(member)].name;
        };
        // A second order, by name, with uuid and class sorted in among the properties and derived
        // ones left out. The numbers index info.properties, which must therefore keep its own
        // order.
        info.members = {classMember, uuidMember};
        for (std::size_t i = 0; i < info.properties.size(); ++i) {
            if (!info.properties[i].derived) {
                info.members.push_back(static_cast<int>(i));
            }
        }
        std::stable_sort(info.members.begin(), info.members.end(),
                         [&](int a, int b) { return nameOf(a) < nameOf(b); });
        entry = std::make_unique<TypeInfo const>(std::move(info));
    }
    return *entry;
}

Form formOf(meta::Type const& type) {
    // Filled once, at the first call, so the primitive types must be registered by then.
    static std::vector<std::pair<meta::Type, Form>> const primitives = [] {
        std::vector<std::pair<meta::Type, Form>> table;
        meta::MetaRegistry* registry = meta::MetaRegistry::getInstance();
        for (auto [name, form] : {std::pair{u"String", Form::String}, std::pair{u"StdString", Form::StdString},
                                  std::pair{u"Real", Form::Real}, std::pair{u"Boolean", Form::Boolean},
                                  std::pair{u"UnlimitedNatural", Form::Natural},
                                  std::pair{u"UInteger64", Form::UInteger64}, std::pair{u"UUID", Form::Uuid}}) {
            table.emplace_back(registry->getPrimitiveType(name), form);
        }
        return table;
    }();
    if (!type.getImpl()) {
        return Form::None;
    }
    for (auto const& [primitive, form] : primitives) {
        if (primitive.getImpl() == type.getImpl()) {
            return form;
        }
    }
    // An enumeration without a serializer ends as None here and does not go on to the datatype
    // lookup.
    if (internal::isEnumType(type)) {
        return enumSerializer(type) ? Form::Enum : Form::None;
    }
    if (meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(type)) {
        return Form::DataType;
    }
    return Form::None;
}

PropertyInfo describe(meta::Property const& property) {
    // A transient property counts as derived too, which keeps it out of typeInfo's members.
    PropertyInfo info{property, narrow(property->getName()), Shape::Value, Form::None,
                      property->getIsDerived() || property->getIsTransient()};
    bool const many = (property->getValueFlags() & 2u) != 0;
    if (dynamic_cast<meta::Class::Impl const*>(property->getType().getImpl())) {
        if (property->getIsComposite()) {
            info.shape = many ? Shape::Children : Shape::Child;
        } else {
            info.shape = many ? Shape::References : Shape::Reference;
        }
    } else {
        info.shape = many ? Shape::Values : Shape::Value;
        info.form = formOf(property->getType());
    }
    return info;
}

// The body is visible only in this source, so other sources can link only to the datum types
// instantiated below; a new one needs its own line.
template <class T>
Value primitiveValue(meta::Type const& type, T datum) {
    return payload::single(type, std::move(datum));
}

template Value primitiveValue<std::u16string>(meta::Type const&, std::u16string);
template Value primitiveValue<std::string>(meta::Type const&, std::string);
template Value primitiveValue<double>(meta::Type const&, double);
template Value primitiveValue<bool>(meta::Type const&, bool);
template Value primitiveValue<unsigned int>(meta::Type const&, unsigned int);
template Value primitiveValue<unsigned long>(meta::Type const&, unsigned long);
template Value primitiveValue<boost::uuids::uuid>(meta::Type const&, boost::uuids::uuid);

Value elementValue(ModelElement const& element) {
    return payload::element(element);
}

// Every element handle is a standard-layout class whose only field is the
// implementation pointer.
ModelElement const& elementOf(Value const& value) noexcept {
    // A value without a payload yields this shared empty handle. Otherwise the reference points
    // into the payload and lasts no longer than it; that the payload is an element is the caller's
    // to ensure.
    static ModelElement const none;
    return value.payload ? *static_cast<ModelElement const*>(value.payload) : none;
}

meta::PropertySerializer const* enumSerializer(meta::Type const& type) {
    return meta::PropertySerializerRegistry::getInstance()->getPropertySerializer(type, u"");
}

bool parseUuid(std::string const& text, boost::uuids::uuid& uuid) {
    // Only the 8-4-4-4-12 spelling passes: 32 digits and 4 dashes make 36. The generator also
    // takes other spellings, such as braces, and throws on malformed text, so everything is
    // checked before it runs. On false, uuid is left untouched.
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool const dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i])) {
            return false;
        }
    }
    uuid = boost::uuids::string_generator()(text);
    return true;
}

void fail(resource_core::CatalogKey<1> const& key, std::string argument) {
    kf::zero::detail::raise(key, std::move(argument));
}

}  // namespace kf::zero::io::detail
