/*
 * Reads a model's elements from JSON text, either wholly or not at all. CheckingBuilder first
 * turns the text into a complete document, so broken syntax, deep nesting and repeated names are
 * reported before the model is touched. Loader then walks that document inside one transaction: it
 * creates an element with its plain values, descends into its children and notes its references.
 * Once the walk is over, resolve turns the noted references into links, and the transaction
 * commits. Throughout, m_path is kept as a stack of the present place, from which raise makes the
 * JSON pointer in an error.
 */
#include <kf0/io/JSONParser.hpp>

#include <kf0/io/JSONDocument.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include <boost/functional/hash.hpp>
#include <boost/none.hpp>
#include <nlohmann/json.hpp>

#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>

#include "io/Format.hpp"

namespace kf::zero::io {

namespace {

using detail::fail;
using detail::Form;
using detail::PropertyInfo;
using detail::Shape;
using json = nlohmann::json;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// Carries no data, since parseText makes the message from maxDepth. It is not a json::exception,
// so it passes that handler and reaches its own.
struct TooDeep {};

// A member name given twice in one object, at the JSON pointer.
struct DuplicateMember {
    std::string pointer;
};

// nlohmann's own document builder, refusing nesting beyond the limit before
// it allocates for it, and a member name that its object has already.
class CheckingBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
    using Base = nlohmann::detail::json_sax_dom_parser<json>;

public:
    // With true the base throws its json::exception on a syntax error, which is why parseText can
    // ignore the result of sax_parse.
    explicit CheckingBuilder(json& document) : Base(document, true) {}

    // The base's handlers are not virtual. These hide them, and are reached because sax_parse is a
    // template over the handler's type, so it must be given a pointer to a CheckingBuilder and not
    // to the base.
    bool null() {
        value();
        return Base::null();
    }
    bool boolean(bool datum) {
        value();
        return Base::boolean(datum);
    }
    bool number_integer(json::number_integer_t datum) {
        value();
        return Base::number_integer(datum);
    }
    bool number_unsigned(json::number_unsigned_t datum) {
        value();
        return Base::number_unsigned(datum);
    }
    bool number_float(json::number_float_t datum, json::string_t const& text) {
        value();
        return Base::number_float(datum, text);
    }
    bool string(json::string_t& datum) {
        value();
        return Base::string(datum);
    }
    // JSON text has no binary values, but the handler interface of the library asks for this
    // method.
    bool binary(json::binary_t& datum) {
        value();
        return Base::binary(datum);
    }

    bool start_object(std::size_t size) {
        enter(true);
        return Base::start_object(size);
    }
    // Without this check the base would let a later value replace an earlier one of the same name,
    // and the loss would go unnoticed.
    bool key(json::string_t& name) {
        Level& level = m_levels[m_depth - 1];
        // Must come before Base::key. The set keeps its own copy of the name, as the parameter
        // belongs to the parser, which reuses it for later tokens.
        auto [known, fresh] = level.names.insert(name);
        if (!fresh) {
            throw DuplicateMember{pointer(name)};
        }
        // Points into the set, whose nodes stay where they are when it rehashes, so the pointer
        // holds while further names are inserted.
        level.name = &*known;
        return Base::key(name);
    }
    bool end_object() {
        // The closed level stays in m_levels with its memory. Its old contents do no harm because
        // enter resets a level before it is used again.
        --m_depth;
        return Base::end_object();
    }
    bool start_array(std::size_t size) {
        enter(false);
        return Base::start_array(size);
    }
    bool end_array() {
        --m_depth;
        return Base::end_array();
    }

private:
    // An open object with its member names, or an open array with its count
    // of items so far. Levels are kept for reuse once closed.
    struct Level {
        bool object = false;
        std::size_t items = 0;
        std::unordered_set<std::string> names;
        // Null until the object's first key. It is read only for levels outside the innermost one,
        // and an object among those has had a key, because something was opened as its member's
        // value.
        std::string const* name = nullptr;  // the member being read
    };

    // A value begins: an item of an open array counts.
    void value() {
        if (m_depth != 0 && !m_levels[m_depth - 1].object) {
            ++m_levels[m_depth - 1].items;
        }
    }

    // Opens a level for an object or an array. Loader recurses along the same nesting, so the
    // limit kept here bounds its stack depth too.
    void enter(bool object) {
        // Called before the depth grows, so that the new object or array counts as an item of the
        // array around it and not of itself.
        value();
        // Exactly maxDepth open levels are accepted; the next opening throws, before the base has
        // made a node for it.
        if (++m_depth > JSONParser::maxDepth) {
            throw TooDeep();
        }
        // The depth grows by one at a time, so one new level is enough.
        if (m_levels.size() < m_depth) {
            m_levels.emplace_back();
        }
        Level& level = m_levels[m_depth - 1];
        level.object = object;
        level.items = 0;
        level.names.clear();
        level.name = nullptr;
    }

    // The pointer of the member of the innermost object.
    std::string pointer(std::string const& member) const {
        json::json_pointer result;
        // Stops short of the innermost level, whose place is given by the member argument. In
        // [{"a":1,"a":2}] the second "a" comes at depth 2: level 0 is an array that has counted
        // one item, which gives index 0, and the result is /0/a.
        for (std::size_t i = 0; i + 1 < m_depth; ++i) {
            Level const& level = m_levels[i];
            if (level.object) {
                result /= *level.name;
            } else {
                // An item is counted when it begins, so the open one has index items - 1, and
                // items is at least 1 here.
                result /= level.items - 1;
            }
        }
        return (result / member).to_string();
    }

    std::vector<Level> m_levels;
    std::size_t m_depth = 0;
};

// One step of the way to a place in the document: a member or an index.
struct Step {
    // A view, not a copy: the name must outlive the step. Names come from literals, from the
    // document, which outlives the Loader, or from a TypeInfo, which lives as long as the process.
    std::string_view member;
    std::size_t index;
};

// Marks a step as a member. The largest size_t cannot be the index of an array item, so the two
// kinds of step cannot be confused.
constexpr std::size_t memberStep = static_cast<std::size_t>(-1);

// What a reference names: the UUID of an element, or a proxy made from the
// document.
struct Target {
    boost::uuids::uuid uuid;
    // Empty when the reference was given as a UUID; targetElement tells the two cases apart by
    // this.
    ModelElement proxy;
};

// What a reference member names, resolved once every element exists.
struct Pending {
    ModelElement owner;
    PropertyInfo const* property;
    // A copy of the place, kept because m_path has moved on by the time resolve can find an error
    // in this reference.
    std::vector<Step> path;
    std::vector<Target> targets;
};

// Fills a model from a parsed document, in one transaction: any failure
// abandons it, which destroys every element made so far.
class Loader {
public:
    explicit Loader(Model const& model) : m_model(model) {}

    void load(json const& document) {
        if (!document.is_array()) {
            raise(keys::io::WrongValueKind);
        }
        Transaction transaction = m_model.getImpl()->beginChange(false);
        for (std::size_t i = 0; i < document.size(); ++i) {
            At at(*this, i);
            element(document[i], nullptr);
        }
        // Waits for the whole array because a reference may name an element that comes later in
        // the document. It stays ahead of the commit so that an unresolved reference abandons the
        // elements as well.
        resolve();
        transaction.commit(boost::none);
    }

private:
    // Enters a member or an index of the document while it lives.
    class At {
    public:
        // Places must nest strictly, as the destructor removes whatever step is last. An exception
        // unwinds them in the right order too, after raise has already read the path. A copy would
        // remove a step twice, so copying is deleted.
        At(Loader& loader, std::string_view member) : m_path(loader.m_path) { m_path.push_back({member, memberStep}); }
        At(Loader& loader, std::size_t index) : m_path(loader.m_path) { m_path.push_back({{}, index}); }
        At(At const&) = delete;
        At& operator=(At const&) = delete;
        ~At() { m_path.pop_back(); }

    private:
        std::vector<Step>& m_path;
    };

    // Raises the key with the JSON pointer of the present place.
    [[noreturn]] void raise(resource_core::CatalogKey<1> const& key) const {
        json::json_pointer pointer;
        for (Step const& step : m_path) {
            if (step.index == memberStep) {
                // The pointer escapes names when it is turned into text: the path 0, "a/b" is
                // reported as /0/a~1b.
                pointer /= std::string(step.member);
            } else {
                pointer /= step.index;
            }
        }
        fail(key, pointer.to_string());
    }

    // Creates the element of the object with its values, then its children
    // (so that elements are made in the order their builders would make
    // them), and records its references.
    ModelElement element(json const& node, meta::Property const* holder) {
        if (!node.is_object()) {
            raise(keys::io::WrongValueKind);
        }
        json::object_t const& members = node.get_ref<json::object_t const&>();
        meta::Class const cls = classOf(members, holder);
        meta::BuilderFactory const factory = meta::MetaRegistry::getInstance()->getBuilderFactory(cls);
        boost::uuids::uuid uuid{};
        // Counts the members that are understood, starting with "class", which classOf has just
        // required. A total below the object's size means that a name was not recognised, so the
        // usual case needs no second search.
        std::size_t known = 1;
        if (auto found = members.find("uuid"); found != members.end()) {
            At at(*this, "uuid");
            // A nil UUID is refused in the text, so a nil value passed to create below means that
            // the member was absent.
            uuid = identity(found->second);
            ++known;
        }
        // The reference stays good through the recursion into children, although m_types then
        // moves to other classes, because the description itself lives as long as the process.
        detail::TypeInfo const& info = m_types.of(cls);
        std::unique_ptr<ModelElement::Builder> builder = factory(m_model);
        std::vector<std::pair<PropertyInfo const*, json const*>> later;
        // Goes by the type's properties and not by the document's members, so values are set in
        // the order of the meta-model, superclasses first, however the text was arranged.
        for (PropertyInfo const& property : info.properties) {
            auto found = members.find(property.name);
            if (found == members.end()) {
                continue;
            }
            ++known;
            At at(*this, property.name);
            if (property.derived) {
                // The place was entered before this check so that the pointer names the property
                // and not just its element.
                raise(keys::io::ReadOnlyProperty);
            }
            if (property.shape == Shape::Value) {
                builder->setOrAdd(property.property, value(property.form, property.property, found->second));
            } else if (property.shape == Shape::Values) {
                json::array_t const& items = array(found->second);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    At item(*this, i);
                    builder->setOrAdd(property.property, value(property.form, property.property, items[i]));
                }
            } else {
                // Children and references need the finished element as their owner, so they wait
                // until create has returned.
                later.emplace_back(&property, &found->second);
            }
        }
        // Checked before create, so an element with an unknown member is not made at all.
        if (known != members.size()) {
            unknownMember(members, info);
        }
        ModelElement const made = builder->create(uuid);
        for (auto const& [property, member] : later) {
            At at(*this, property->name);
            switch (property->shape) {
                case Shape::Child: {
                    ModelElement const child = this->child(*member, property->property);
                    made.getImpl()->setPropertyValue(property->property, detail::elementValue(child),
                                                     Tag::NO_PROXY_RESOLVE);
                    break;
                }
                case Shape::Children:
                    children(made, property->property, *member);
                    break;
                default:
                    references(made, *property, *member);
                    break;
            }
        }
        return made;
    }

    // The class that "class" names, when the holder may hold it and it can
    // be created.
    meta::Class classOf(json::object_t const& members, meta::Property const* holder) {
        // Entered before the search, so a missing member is also reported with a pointer ending in
        // /class.
        At at(*this, "class");
        auto found = members.find("class");
        if (found == members.end() || !found->second.is_string()) {
            raise(keys::io::WrongValueKind);
        }
        meta::Type const& type = meta::MetaRegistry::getInstance()->getType(found->second.get_ref<std::string const&>());
        // Gives null both when no type has the name and when the type is not a class, such as an
        // enumeration or a data type; both are reported as an unknown class.
        auto* cls = dynamic_cast<meta::Class::Impl*>(type.getImpl());
        if (!cls) {
            raise(keys::io::UnknownClass);
        }
        if (holder && !cls->conformsTo((*holder)->getType())) {
            raise(keys::io::IncompatibleClass);
        }
        // Callers use the builder factory of the returned class without testing it, relying on
        // this check.
        if (cls->getIsAbstract() || !meta::MetaRegistry::getInstance()->getBuilderFactory(type)) {
            raise(keys::io::NotCreatable);
        }
        return meta::Class(cls);
    }

    // The element's UUID: canonical, not nil and not held by the model yet.
    boost::uuids::uuid identity(json const& node) {
        boost::uuids::uuid uuid;
        if (!node.is_string() || !detail::parseUuid(node.get_ref<std::string const&>(), uuid) || uuid.is_nil()) {
            raise(keys::io::InvalidUUID);
        }
        // The parent is created before its children are read, so a child that repeats its parent's
        // UUID is meant to be caught here as well as one that repeats an earlier element's.
        if (m_model.getImpl()->findElement(uuid).getImpl()) {
            raise(keys::io::DuplicateUUID);
        }
        return uuid;
    }

    // Runs only once the count has failed, to find a name for the message. The object's members
    // are sorted by name, so the first unknown one in that order is reported, not the first in the
    // text.
    [[noreturn]] void unknownMember(json::object_t const& members, detail::TypeInfo const& info) {
        for (auto const& member : members) {
            std::string const& name = member.first;
            bool const known = name == "class" || name == "uuid" ||
                               std::any_of(info.properties.begin(), info.properties.end(),
                                           [&](PropertyInfo const& p) { return p.name == name; });
            if (!known) {
                At at(*this, name);
                raise(keys::io::UnknownProperty);
            }
        }
        // Reached if the loop recognises every name although the count differs; the pointer is
        // then that of the element. It also keeps the promise that this function does not return.
        raise(keys::io::UnknownProperty);
    }

    json::array_t const& array(json const& node) {
        if (!node.is_array()) {
            raise(keys::io::WrongValueKind);
        }
        return node.get_ref<json::array_t const&>();
    }

    // The owner's collection for a many-valued element property.
    ReferenceCollection& collectionOf(ModelElement const& owner, meta::Property const& property) {
        Value const held = owner.getImpl()->getPropertyValue(property, Tag::IN_MEMORY_ONLY);
        auto* collection = dynamic_cast<ReferenceCollection*>(kf::zero::collectionOf(held));
        if (!collection || !collection->getGenericInterface()) {
            raise(keys::io::UnsupportedType);
        }
        return *collection;
    }

    void children(ModelElement const& owner, meta::Property const& property, json const& node) {
        json::array_t const& items = array(node);
        ReferenceCollection& collection = collectionOf(owner, property);
        // Null unless the collection is a map, and then the key check below is skipped.
        auto* map = dynamic_cast<GenericMapInterface*>(collection.getGenericInterface());
        meta::Property const& qualifier = property->getQualifiedBy();
        for (std::size_t i = 0; i < items.size(); ++i) {
            At at(*this, i);
            ModelElement const child = this->child(items[i], property);
            // The key is compared before the child is added, so that a second child with the same
            // key is an error at its own index. A proxy is passed over because its object gives
            // only a class and an identity, no value for the qualifier.
            if (map && qualifier.getImpl() && !child.getImpl()->isProxy() &&
                map->genericGet(child.getImpl()->getPropertyValue(qualifier, Tag::IN_MEMORY_ONLY)).getImpl()) {
                raise(keys::io::DuplicateKey);
            }
            collection.genericAdd(child);
        }
    }

    // A contained element with what it holds, or a proxy's object: a proxy
    // of the class that it names.
    ModelElement child(json const& node, meta::Property const& property) {
        // The "proxy" member alone decides. Anything that is not an object goes on to element,
        // which raises the error for it.
        if (node.is_object() && node.contains("proxy")) {
            return proxy(node.get_ref<json::object_t const&>(), property);
        }
        return element(node, &property);
    }

    // Checks the targets of a reference member and keeps them for later;
    // proxies are made at once.
    void references(ModelElement const& owner, PropertyInfo const& property, json const& node) {
        // Called while the member's step is still on m_path, so the saved path ends with the
        // property's name.
        Pending pending{owner, &property, m_path, {}};
        if (property.shape == Shape::Reference) {
            pending.targets.push_back(target(node, property.property));
        } else {
            json::array_t const& items = array(node);
            std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> seen;
            bool const unique = property.property->getIsUnique();
            for (std::size_t i = 0; i < items.size(); ++i) {
                At at(*this, i);
                Target const& named = pending.targets.emplace_back(target(items[i], property.property));
                // For a unique property, [A, B, A] fails at index 2. Repeats are kept where the
                // property is not unique, and proxies are not compared.
                if (unique && !named.proxy && !seen.insert(named.uuid).second) {
                    raise(keys::io::DuplicateReference);
                }
            }
        }
        m_pending.push_back(std::move(pending));
    }

    // A UUID text, or a proxy's object.
    Target target(json const& node, meta::Property const& property) {
        if (node.is_object()) {
            return {{}, proxy(node.get_ref<json::object_t const&>(), property)};
        }
        if (!node.is_string()) {
            raise(keys::io::WrongValueKind);
        }
        boost::uuids::uuid uuid;
        if (!detail::parseUuid(node.get_ref<std::string const&>(), uuid) || uuid.is_nil()) {
            raise(keys::io::InvalidUUID);
        }
        return {uuid, {}};
    }

    // A proxy of the class that "class" names, standing for the element that
    // the two or three texts of "proxy" identify.
    ModelElement proxy(json::object_t const& members, meta::Property const& property) {
        // Checks the class against the property at once, which is why targetElement does not check
        // a proxy again.
        meta::Class const cls = classOf(members, &property);
        for (auto const& member : members) {
            if (member.first != "class" && member.first != "proxy") {
                At at(*this, member.first);
                raise(keys::io::UnknownProperty);
            }
        }
        At at(*this, "proxy");
        auto found = members.find("proxy");
        // The member can be missing here: child looks for it before calling, but target sends any
        // object.
        if (found == members.end() || !found->second.is_array() || found->second.size() < 2 ||
            found->second.size() > 3) {
            raise(keys::io::WrongValueKind);
        }
        json::array_t const& texts = found->second.get_ref<json::array_t const&>();
        std::vector<std::u16string> parts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            At item(*this, i);
            parts.push_back(fl::i18n::utf8_to_ustring(text(texts[i])));
        }
        boost::optional<std::u16string> otherModel;
        // The third text is optional; with two, otherModel stays empty.
        if (parts.size() == 3) {
            otherModel = std::move(parts[2]);
        }
        ModelElement const made = meta::MetaRegistry::getInstance()->getBuilderFactory(cls)(m_model)->create();
        made.getImpl()->makeProxy(ProxyId(std::move(parts[0]), std::move(parts[1]), std::move(otherModel)));
        return made;
    }

    // Sets every reference, in the order of the document: each list ends up
    // in the document's order, also where the far end of an opposite put an
    // element into it first. A proxy enters a sequence without the far end,
    // which it cannot hold.
    void resolve() {
        for (Pending& pending : m_pending) {
            // Puts back the place of the reference for raise. The path is left there afterwards,
            // which is harmless because the next entry replaces it and load raises nothing after
            // resolve.
            m_path = std::move(pending.path);
            meta::Property const& property = pending.property->property;
            if (pending.property->shape == Shape::Reference) {
                // A single reference has exactly one target, put there by references.
                ModelElement const target = targetElement(pending.targets[0], property);
                pending.owner.getImpl()->setPropertyValue(property, detail::elementValue(target), Tag::NO_PROXY_RESOLVE);
                continue;
            }
            ReferenceCollection& collection = collectionOf(pending.owner, property);
            GenericCollectionInterface* generic = collection.getGenericInterface();
            for (std::size_t i = 0; i < pending.targets.size(); ++i) {
                At at(*this, i);
                ModelElement const target = targetElement(pending.targets[i], property);
                if (!generic->isSequenceInterface()) {
                    generic->genericAdd(target);
                } else if (!target.getImpl()->isProxy()) {
                    // Suppose the document lists [B, A] and A's far end has already put A into the
                    // list. Ensuring B at 0 and then A at 1 gives [B, A], where simply adding B
                    // would leave it behind A.
                    generic->genericEnsureAt(target, i);
                } else {
                    ModelElement::Impl::_basicAdd(collection, target);
                    if (property->getIsUnique()) {
                        generic->genericEnsureAt(target, i);
                    }
                }
            }
        }
    }

    // The proxy of the target, or the element of its UUID.
    ModelElement targetElement(Target const& target, meta::Property const& property) {
        return target.proxy ? target.proxy : find(target.uuid, property);
    }

    // The element of the model with the UUID, of a class the property holds.
    ModelElement find(boost::uuids::uuid const& uuid, meta::Property const& property) {
        // Searches the model, not just the document, so a reference may also name an element that
        // was there before the load.
        ModelElement found = m_model.getImpl()->findElement(uuid);
        if (!found) {
            raise(keys::io::UnresolvedReference);
        }
        if (!found.getImpl()->getMetaClass()->conformsTo(property->getType())) {
            raise(keys::io::IncompatibleClass);
        }
        return found;
    }

    // The form picks both the accepted JSON kind and the C++ type of the datum. Form::None leaves
    // the switch and ends in the raise below it.
    Value value(Form form, meta::Property const& property, json const& node) {
        meta::Type const& type = property->getType();
        switch (form) {
            case Form::String:
                return detail::primitiveValue(type, fl::i18n::utf8_to_ustring(text(node)));
            case Form::StdString:
                return detail::primitiveValue(type, text(node));
            case Form::Real:
                // Integers are accepted as well, so 3 is read as 3.0.
                if (!node.is_number()) {
                    raise(keys::io::WrongValueKind);
                }
                return detail::primitiveValue(type, node.get<double>());
            case Form::Boolean:
                if (!node.is_boolean()) {
                    raise(keys::io::WrongValueKind);
                }
                return detail::primitiveValue(type, node.get<bool>());
            case Form::Natural: {
                unsigned long const number = natural(node);
                // Compared while still wide, since the cast would silently drop the high bits:
                // with a 32-bit unsigned int, 4294967296 would become 0.
                if (number > UINT_MAX) {
                    raise(keys::io::WrongValueKind);
                }
                return detail::primitiveValue(type, static_cast<unsigned int>(number));
            }
            case Form::UInteger64:
                return detail::primitiveValue(type, natural(node));
            case Form::Uuid: {
                boost::uuids::uuid uuid;
                // The nil UUID is accepted here, unlike in identity and target, because it is a
                // plain value and does not have to name an element.
                if (!detail::parseUuid(text(node), uuid)) {
                    raise(keys::io::InvalidUUID);
                }
                return detail::primitiveValue(type, uuid);
            }
            case Form::Enum:
                return literal(type, text(node));
            case Form::DataType:
                return dataType(type, node);
            case Form::None:
                break;
        }
        raise(keys::io::UnsupportedType);
    }

    // The reference points into the document, so it is valid as long as the node is. The JSON
    // parser has already refused ill-formed UTF-8, so callers can convert the text directly.
    std::string const& text(json const& node) {
        if (!node.is_string()) {
            raise(keys::io::WrongValueKind);
        }
        return node.get_ref<std::string const&>();
    }

    // The library stores integers without a minus sign as unsigned, which covers values above the
    // signed range. A signed one is negative or comes from -0, which is read as 0. Numbers such as
    // 5.0, or integers too large for 64 bits, are stored as floating point and refused.
    unsigned long natural(json const& node) {
        if (node.is_number_unsigned()) {
            return node.get<unsigned long>();
        }
        if (!node.is_number_integer() || node.get<long>() < 0) {
            raise(keys::io::WrongValueKind);
        }
        return static_cast<unsigned long>(node.get<long>());
    }

    // The enumeration's literal of the name; the empty name is the
    // enumeration's default value (which may have no literal).
    Value literal(meta::Type const& type, std::string const& name) {
        meta::PropertySerializer const* serializer = detail::enumSerializer(type);
        if (name.empty()) {
            return serializer->createDefaultValue(type);
        }
        // A name without a literal shows itself as an exception from parseValue. bad_alloc derives
        // from std::exception, so its handler has to come first.
        try {
            return serializer->parseValue(fl::i18n::utf8_to_ustring(name), type);
        } catch (std::bad_alloc const&) {
            throw;  // no memory says nothing of the name
        } catch (std::exception const&) {
            raise(keys::io::UnknownLiteral);
        }
    }

    // A data type's value: its default with each given field set.
    Value dataType(meta::Type const& type, json const& node) {
        if (!node.is_object()) {
            raise(keys::io::WrongValueKind);
        }
        auto const* serializer = meta::PropertySerializerRegistry::getInstance()->getDatatypeSerializer(type);
        std::vector<PropertyInfo> const& fields = m_types.of(type).properties;
        // Fields that the object leaves out keep the values of this default, so an empty object
        // gives the default itself.
        Value result = serializer->createDefaultValue();
        for (auto const& [key, member] : node.get_ref<json::object_t const&>()) {
            // A plain reference, because a lambda cannot capture a structured binding in C++17.
            std::string const& name = key;
            At at(*this, name);
            auto field = std::find_if(fields.begin(), fields.end(), [&](PropertyInfo const& p) { return p.name == name; });
            // Data type fields hold single values only; a field of another shape is treated as if
            // it did not exist.
            if (field == fields.end() || field->shape != Shape::Value) {
                raise(keys::io::UnknownProperty);
            }
            if (field->derived) {
                raise(keys::io::ReadOnlyProperty);
            }
            // A field may itself be a data type, in which case value comes back to this function
            // with the field's name on the path.
            result = serializer->setPropertyValue(result, field->property, value(field->form, field->property, member));
        }
        return result;
    }

    Model m_model;
    detail::TypeInfos m_types;
    // Grows and shrinks with the At objects during the walk; resolve sets it from each Pending
    // instead.
    std::vector<Step> m_path;
    // Filled by references as the walk meets them, and read in that same order by resolve.
    std::vector<Pending> m_pending;
};

}  // namespace

Parser::~Parser() = default;

// Reads the file as bytes and hands them to parseText. The size is checked first, so an oversized
// file is refused before memory is taken for it.
void Parser::parseFile(std::u16string const& path, UpdateModelURI /*update*/) {
    std::filesystem::path const file(path);
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(file, error);
    if (error) {
        fail(keys::io::CannotReadFile, fl::i18n::ustring_to_utf8(path));
    }
    if (size > maxFileSize) {
        fail(keys::io::FileTooLarge, std::to_string(maxFileSize));
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // Reading fails if the file could not be opened or has become shorter than the size found
    // above; the peek notices one that has grown. Either way no partial text is parsed.
    if (!in.read(text.data(), static_cast<std::streamsize>(size)) || in.peek() != std::ifstream::traits_type::eof()) {
        fail(keys::io::CannotReadFile, fl::i18n::ustring_to_utf8(path));
    }
    parseText(text);
}

void JSONParser::parseText(std::string_view text) {
    if (!getTargetModel()) {
        kf::zero::detail::raise(kf::zero::keys::messages::CannotCreateWithoutModel);
    }
    // Repeated from parseFile because text can also be passed in directly.
    if (text.size() > maxFileSize) {
        fail(keys::io::FileTooLarge, std::to_string(maxFileSize));
    }
    json document;
    // Declared after the document, so it is destroyed first and the document is still alive at
    // that point. That includes the partly built one left by a failed parse.
    ReleasedAtEnd const released(document);  // whether the load commits or fails
    try {
        CheckingBuilder builder(document);
        json::sax_parse(text, &builder);
    } catch (json::exception const& e) {
        fail(keys::io::InvalidJSON, e.what());
    } catch (TooDeep const&) {
        fail(keys::io::NestingTooDeep, std::to_string(maxDepth));
    } catch (DuplicateMember& duplicate) {
        // Caught by non-const reference so that the pointer text can be moved out.
        fail(keys::io::DuplicateMember, std::move(duplicate.pointer));
    }
    // Reached only with a complete document; until here no transaction has been opened.
    Loader(getTargetModel()).load(document);
}

}  // namespace kf::zero::io
