/*
 * Reads a model through its meta-model and reports as text either its broken structural rules or
 * its whole state. The model check compares the index with the element list and then examines each
 * element from both sides: that its container holds it, and that what it holds points back. Both
 * the check and the dump take their properties from propertiesOf, while heldBy turns a single
 * reference or a collection into one list, so the checks need not tell them apart. Faults are
 * gathered instead of stopping at the first.
 */
#include "Consistency.hpp"

#include <algorithm>
#include <map>
#include <sstream>

#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>

#include "runtime/TypedValue.hpp"

namespace testsupport {

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
namespace meta = kf::zero::meta;
using Tag = ModelElement::Impl::ReflectionPrivateTag;

// The stored properties of a class and of its superclasses, read from the
// registry's model once per thread; derived properties are computed and skipped.
std::vector<meta::Property> const& propertiesOf(meta::Class const& cls) {
    // One cache for each thread needs no lock. A property registered after a class was first
    // looked up on a thread does not enter that thread's list.
    thread_local std::map<meta::Class::Impl const*, std::vector<meta::Property>> cache;
    // An empty list is inserted at once, so a class without stored properties is not scanned again
    // either. Map entries do not move, so references handed out earlier stay valid when more
    // classes are added.
    auto [entry, fresh] = cache.try_emplace(cls.getImpl());
    if (fresh) {
        for (ModelElement const& element : meta::MetaRegistry::getInstance()->getModel().getImpl()->getElements()) {
            auto* property = dynamic_cast<meta::Property::Impl*>(element.getImpl());
            // The owning type is tested for null before conformsTo is asked about it.
            if (property && !property->getIsDerived() && property->getOwningType().getImpl() &&
                cls->conformsTo(property->getOwningType())) {
                entry->second.emplace_back(property);
            }
        }
    }
    return entry->second;
}

// A property is element-valued when its type is itself a class of the meta-model, as opposed to a
// primitive or an enumeration.
bool isElementType(meta::Property const& property) {
    return dynamic_cast<meta::Class::Impl const*>(property->getType().getImpl()) != nullptr;
}

std::string uuidText(ModelElement::Impl const* element) {
    if (!element) {
        return "null";
    }
    std::string text = boost::uuids::to_string(element->getUuid());
    // The prefixes add up: a dead proxy reads "dead:proxy:" and then its UUID.
    if (element->isProxy()) {
        text = "proxy:" + text;
    }
    return element->isAlive() ? text : "dead:" + text;
}

std::string name(meta::Property const& property) {
    std::u16string const n = property->getQualifiedName();
    // Each UTF-16 unit becomes one char, which keeps ASCII names intact.
    return std::string(n.begin(), n.end());
}

// The elements a property holds: a collection's elements and proxies, or
// the single element (none when null).
std::vector<ModelElement> heldBy(ModelElement::Impl const& element, meta::Property const& property) {
    Value const value = element.getPropertyValue(property, Tag::IN_MEMORY_ONLY);
    if (auto* collection = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(value))) {
        return collection->getAllValuesAndProxies();
    }
    // A single reference can be empty in two ways, with no payload or with a payload that holds a
    // null handle. Both give an empty list.
    if (value.payload) {
        ModelElement const& held = kf::zero::typed::elementPayload(value.payload);
        if (held.getImpl()) {
            return {held};
        }
    }
    return {};
}

// Writes the value when its type is exactly the standard type of T. On a mismatch it answers false
// and leaves the stream untouched, so that several types can be tried one after another.
template <class T>
bool readAs(Value const& value, std::ostringstream& out) {
    if (value.meta.type.getImpl() != kf::zero::typed::standardType<T>().getImpl()) {
        return false;
    }
    T const datum = value.getValue<T>();
    // The choice is made at compile time because a std::u16string cannot be written to a narrow
    // stream. The quotes tell an empty string from a missing value.
    if constexpr (std::is_same_v<T, std::u16string>) {
        out << '"' << std::string(datum.begin(), datum.end()) << '"';
    } else if constexpr (std::is_same_v<T, std::string>) {
        out << '"' << datum << '"';
    } else {
        out << datum;
    }
    return true;
}

void writeSingle(Value const& value, std::ostringstream& out) {
    // Tested first, because the branches below read through the payload.
    if (!value.payload) {
        out << "none";
    } else if (dynamic_cast<meta::Class::Impl const*>(value.meta.type.getImpl())) {
        out << uuidText(kf::zero::typed::elementPayload(value.payload).getImpl());
    } else if (kf::zero::internal::isEnumType(value.meta.type)) {
        // The payload of an enumeration value is read as an unsigned long, so the number is
        // written and not the literal's name.
        out << "enum " << *static_cast<unsigned long const*>(value.payload);
    } else if (!(readAs<std::u16string>(value, out) || readAs<std::string>(value, out) || readAs<double>(value, out) ||
                 readAs<bool>(value, out) || readAs<unsigned long>(value, out) || readAs<unsigned int>(value, out) ||
                 readAs<boost::uuids::uuid>(value, out))) {
        // A value of a type not tried above is represented by its hash.
        out << "#" << value.hash();
    }
}

void writeValue(Value const& value, std::ostringstream& out) {
    kf::zero::AbstractOwnedCollection* collection = kf::zero::collectionOf(value);
    if (auto* elements = dynamic_cast<kf::zero::ReferenceCollection*>(collection)) {
        // An empty collection gives "[ ]", which differs from the "none" of a missing single
        // value.
        out << '[';
        for (ModelElement const& element : elements->getAllValuesAndProxies()) {
            out << ' ' << uuidText(element.getImpl());
        }
        out << " ]";
    } else if (auto* primitives = dynamic_cast<kf::zero::AbstractPrimitiveCollection*>(collection)) {
        out << '[';
        for (Value const& single : primitives->getAllValues()) {
            out << ' ';
            writeSingle(single, out);
        }
        out << " ]";
    } else {
        writeSingle(value, out);
    }
}

// Appends a line for each broken rule, beginning with the element's UUID. Most checks go on after
// a fault, so one element may give several lines.
void checkElement(Model::Impl& model, ModelElement::Impl& element, std::vector<std::string>& faults) {
    std::string const self = uuidText(&element);
    auto fault = [&](std::string const& text) { faults.push_back(self + ": " + text); };
    if (!element.isAlive()) {
        fault("listed but dead");
    }
    if (element.getModelImpl() != &model) {
        fault("links to another model");
    }
    // Compares the object and not the UUID, so an index entry that leads to a different element
    // with the same UUID is found too.
    if (model.findElement(element.getUuid()).getImpl() != &element) {
        fault("not indexed under its UUID");
    }
    // Seen from the child: the container it names must be alive, and the feature it names must
    // hold it in exactly one slot. A child listed twice in the same sequence is reported as held 2
    // times.
    if (ModelElement::Impl* container = element.basicContainer()) {
        meta::Property const feature = element.containmentFeature();
        if (!container->isAlive()) {
            fault("names a dead container " + uuidText(container));
        } else if (!feature.getImpl()) {
            fault("names a container without a feature");
        } else {
            std::vector<ModelElement> const held = heldBy(*container, feature);
            auto const slots = std::count(held.begin(), held.end(), ModelElement(&element));
            if (slots == 0) {
                fault("not held by its container " + uuidText(container) + " in " + name(feature));
            } else if (slots > 1) {
                fault("held " + std::to_string(slots) + " times by its container " + uuidText(container) + " in " +
                      name(feature));
            }
        }
    }
    // Seen from the holder: everything this element holds has to agree with it. This finds a child
    // that sits in a container other than the one it names.
    for (meta::Property const& property : propertiesOf(element.getMetaClass())) {
        if (!isElementType(property)) {
            continue;
        }
        std::vector<ModelElement> const held = heldBy(element, property);
        for (ModelElement const& child : held) {
            ModelElement::Impl* impl = child.getImpl();
            if (!impl->isAlive()) {
                // A plain reference keeps a dead element: its getter answers
                // it as dead, or drops it once its model is another.
                if (property->getIsComposite() || property->getOpposite().getImpl()) {
                    fault("holds the dead " + uuidText(impl) + " in " + name(property));
                }
                // The remaining checks ask for links that a dead element is not expected to have.
                continue;
            }
            if (impl->getModelImpl() != &model) {
                fault("holds " + uuidText(impl) + " of another model in " + name(property));
            }
            // If A and B both list a child that names A, the visit to A finds nothing here and the
            // visit to B reports it. Proxies are exempt.
            if (property->getIsComposite() && !impl->isProxy() &&
                (impl->basicContainer() != &element || !(impl->containmentFeature() == property))) {
                fault("holds " + uuidText(impl) + " in " + name(property) + ", which names another container");
            }
            // Both ends of an opposite name each other as often (told once,
            // at the first slot).
            bool const first = &*std::find(held.begin(), held.end(), child) == &child;
            // child refers into held, so first is true just for the first slot with that element.
            // If this side names the other 2 times and the opposite end names this one once, the
            // counts 2 and 1 give one fault and not two.
            if (meta::Property const& opposite = property->getOpposite();
                opposite.getImpl() && !impl->isProxy() && first) {
                std::vector<ModelElement> const back = heldBy(*impl, opposite);
                auto const there = std::count(back.begin(), back.end(), ModelElement(&element));
                auto const here = std::count(held.begin(), held.end(), child);
                if (there == 0) {
                    fault("holds " + uuidText(impl) + " in " + name(property) + " without the opposite end");
                } else if (there != here) {
                    fault("holds " + uuidText(impl) + " " + std::to_string(here) + " times in " + name(property) +
                          ", the opposite end names it " + std::to_string(there) + " times");
                }
            }
        }
        // A qualifier is the property of the held elements that serves as their map key; without
        // one there are no keys to compare.
        meta::Property const& qualifier = property->getQualifiedBy();
        if (!qualifier.getImpl()) {
            continue;
        }
        Value const value = element.getPropertyValue(property, Tag::IN_MEMORY_ONLY);
        auto* map = dynamic_cast<kf::zero::ReferenceCollection*>(kf::zero::collectionOf(value));
        auto* generic =
            map ? dynamic_cast<kf::zero::GenericMapInterface*>(map->getGenericInterface()) : nullptr;
        // The property has a qualifier, but its value offers no map interface to read keys from.
        if (!generic) {
            continue;
        }
        std::vector<Value> const keys = generic->genericKeys();
        std::vector<ModelElement> const values = map->getAllValues();
        // Keys and values are paired by position, which relies on both lists having the same
        // order. The loop ends with the shorter one.
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            // An element filed under "a" whose key property now reads "b" is reported. Null values
            // and proxies are passed over.
            if (values[i].getImpl() && !values[i].getImpl()->isProxy() &&
                !(values[i].getImpl()->getPropertyValue(qualifier, Tag::IN_MEMORY_ONLY) == keys[i])) {
                fault("keys " + uuidText(values[i].getImpl()) + " in " + name(property) +
                      " under a key it does not have");
            }
        }
    }
}

}  // namespace

std::vector<std::string> consistencyFaults(Model const& model) {
    std::vector<std::string> faults;
    // Returns before anything is read through the model's implementation.
    if (!model) {
        return {"the model is not alive"};
    }
    std::vector<ModelElement> const elements = model.getImpl()->getElements();
    // A difference in number is reported here; an element indexed wrongly is found by
    // checkElement.
    if (elements.size() != model.getImpl()->size()) {
        faults.push_back("the UUID index holds " + std::to_string(model.getImpl()->size()) + " elements, the model " +
                         std::to_string(elements.size()));
    }
    for (ModelElement const& element : elements) {
        checkElement(*model.getImpl(), *element.getImpl(), faults);
    }
    return faults;
}

std::vector<std::string> deadElementFaults(ModelElement const& element) {
    std::vector<std::string> faults;
    ModelElement::Impl* impl = element.getImpl();
    // An empty handle has no element to examine and gives no faults.
    if (!impl) {
        return faults;
    }
    if (impl->isAlive()) {
        faults.push_back(uuidText(impl) + ": alive");
    }
    // The container is asked for in both ways the element offers, and either answer alone is a
    // fault.
    if (impl->basicContainer() || element.getImpl()->container().getImpl()) {
        faults.push_back(uuidText(impl) + ": names a container");
    }
    return faults;
}

std::string dump(Model const& model) {
    std::ostringstream out;
    if (!model) {
        return "dead model";
    }
    for (ModelElement const& element : model.getImpl()->getElements()) {
        ModelElement::Impl& impl = *element.getImpl();
        std::u16string const cls = impl.getMetaClass()->getQualifiedName();
        out << std::string(cls.begin(), cls.end()) << ' ' << uuidText(&impl);
        // A contained element's line goes on with its container's UUID and the feature that holds
        // it; a top-level element has no such part.
        if (impl.basicContainer()) {
            out << " in " << uuidText(impl.basicContainer()) << '.' << name(impl.containmentFeature());
        }
        out << '\n';
        for (meta::Property const& property : propertiesOf(impl.getMetaClass())) {
            // A property without a value is left out unless it is element-valued. Those are
            // written even when empty, as "none" or "[ ]".
            if (!impl.hasPropertyValue(property, Tag::IN_MEMORY_ONLY) && !isElementType(property)) {
                continue;
            }
            std::u16string const n = property->getName();
            out << "  " << std::string(n.begin(), n.end()) << " = ";
            writeValue(impl.getPropertyValue(property, Tag::IN_MEMORY_ONLY), out);
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace testsupport
