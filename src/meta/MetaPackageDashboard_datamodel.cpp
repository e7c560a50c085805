/*
 * Builds the metamodel of the dashboard data model from a table and registers it with the meta
 * registry. Schema.def is expanded twice, into one accessor function per handle and into one Row
 * per element. The build then makes two passes inside one model transaction: the first creates the
 * objects, the second links them, so a row may refer to one further down. In the second pass a
 * Weaver walks the rows in order and completes a type or operation once its dependent rows are
 * done. getInstance() triggers the build and hands out the one instance.
 */
#include "meta/MetaPackageDashboard_datamodel.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include <boost/uuid/string_generator.hpp>

#include <dqx/MetaPackageDqx.hpp>
#include <fl/i18n.hpp>

#include "collections/Factories.hpp"
#include "meta/Bindings.hpp"
#include "meta/EnumSerializers.hpp"
#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ResultStatusSerializer.hpp"
#include "model/data/ValueType.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

using namespace kf::zero;
using namespace kf::zero::meta;
using Self = MetaPackageDashboard_datamodel;

namespace {

// --- the schema as rows ---------------------------------------------------------

using Access = ModelElement& (*)(Self&);

// Written by hand because the root package has no row: initialize() creates it. Package rows can
// still name it as their parent through this accessor.
ModelElement& at_rootPackage(Self& p) {
    return p.rootPackage;
}

// The handles have different classes, so each accessor returns its handle as a ModelElement
// reference. That gives all of them one function pointer type, Access, which a Row can store.
#define DM_ACCESS(handle) \
    ModelElement& at_##handle(Self& p) { return p.handle; }
// This first expansion takes the handle from each row and drops the rest. Schema.def has to
// undefine these macros itself, since the same names get other bodies for the table below.
#define DM_PACKAGE(member, handle, ...) DM_ACCESS(handle)
#define DM_CLASS(member, handle, ...) DM_ACCESS(handle)
#define DM_PROPERTY(member, handle, ...) DM_ACCESS(handle)
#define DM_OPERATION(member, handle, ...) DM_ACCESS(handle)
#define DM_ARGUMENT(member, handle, ...) DM_ACCESS(handle)
#define DM_DATATYPE(member, handle, ...) DM_ACCESS(handle)
#define DM_PRIMITIVE(member, handle, ...) DM_ACCESS(handle)
#define DM_ENUM(member, handle, ...) DM_ACCESS(handle)
#define DM_LITERAL(member, handle, ...) DM_ACCESS(handle)
#include "meta/Schema.def"
#undef DM_ACCESS

enum class Kind { Package, Class, Property, Operation, Argument, DataType, Primitive, Enum, Literal };
// NoCall leaves the property's default untouched, None sets it explicitly to boost::none, and Text
// sets the given string.
enum class Default { NoCall, None, Text };

// Another element of the schema, a type registered by name, or the root class.
struct Ref {
    // The macros below set at most one of the three fields. An empty Ref means that there is no
    // such link and must be tested for before typeOf(), which would otherwise ask the registry for
    // a null name.
    Access member = nullptr;
    char const* registry = nullptr;
    bool modelElement = false;
    explicit operator bool() const noexcept { return member || registry || modelElement; }
};

struct DefaultSpec {
    Default kind = Default::NoCall;
    char16_t const* text = nullptr;
};

// One flat record serves every kind of element; the defaults let each macro name just the fields
// that its kind uses.
struct Row {
    Kind kind;
    int member;
    Access self;
    Access owner = nullptr;  // parent or owning package, owning type, operation or enum
    char16_t const* name = nullptr;
    char const* qualified = nullptr;
    char16_t const* uri = nullptr;
    char const* uuid = nullptr;
    std::uint32_t valueFlags = 1;
    bool composite = false;
    bool ordered = false;
    bool unique = false;
    DefaultSpec deflt{};
    // Zero means that no index is set on the property.
    std::uint32_t index = 0;
    bool hidden = false;
    bool derived = false;
    bool isAbstract = false;
    bool isStatic = false;
    bool invoker = false;
    std::int32_t value = 0;
    Ref type{};
    Ref super{};
    Ref qualifiedBy{};
    Ref opposite{};
};

#define MEMBER(handle) Ref{&at_##handle, nullptr, false}
#define REGISTRY(name) Ref{nullptr, name, false}
#define MODEL_ELEMENT Ref{nullptr, nullptr, true}
#define NONE Ref{}
#define NO_CALL DefaultSpec{Default::NoCall, nullptr}
#define NO_DEFAULT DefaultSpec{Default::None, nullptr}
#define DEFAULT(text) DefaultSpec{Default::Text, text}

// Designated initializers must follow the order in which Row declares its fields, so a new field
// has to be placed with these macros in mind. The comma at the end of each body separates the
// entries of the array.
#define DM_PACKAGE(m, handle, n, suffix, parent) \
    Row{.kind = Kind::Package, .member = m, .self = &at_##handle, .owner = &at_##parent, .name = n, .uri = suffix},
#define DM_CLASS(m, handle, package, n, q, abstract, hide, superclass, id)                                      \
    Row{.kind = Kind::Class, .member = m, .self = &at_##handle, .owner = &at_##package, .name = n, .qualified = q, \
        .uuid = id, .hidden = hide, .isAbstract = abstract, .super = superclass},
#define DM_PROPERTY(m, handle, own, n, flags, comp, ord, uni, def, idx, hide, der, typ, qual, opp, id)            \
    Row{.kind = Kind::Property, .member = m, .self = &at_##handle, .owner = &at_##own, .name = n, .uuid = id,     \
        .valueFlags = flags, .composite = comp, .ordered = ord, .unique = uni, .deflt = def, .index = idx,        \
        .hidden = hide, .derived = der, .type = typ, .qualifiedBy = qual, .opposite = opp},
#define DM_OPERATION(m, handle, own, n, abstract, stat, result, inv, id)                                        \
    Row{.kind = Kind::Operation, .member = m, .self = &at_##handle, .owner = &at_##own, .name = n, .uuid = id, \
        .isAbstract = abstract, .isStatic = stat, .invoker = inv, .type = result},
#define DM_ARGUMENT(m, handle, op, n, typ, id) \
    Row{.kind = Kind::Argument, .member = m, .self = &at_##handle, .owner = &at_##op, .name = n, .uuid = id, .type = typ},
#define DM_DATATYPE(m, handle, package, n, q, id)                                                                  \
    Row{.kind = Kind::DataType, .member = m, .self = &at_##handle, .owner = &at_##package, .name = n, .qualified = q, \
        .uuid = id},
#define DM_PRIMITIVE(m, handle, n) Row{.kind = Kind::Primitive, .member = m, .self = &at_##handle, .name = n},
#define DM_ENUM(m, handle, package, n, id) \
    Row{.kind = Kind::Enum, .member = m, .self = &at_##handle, .owner = &at_##package, .name = n, .uuid = id},
#define DM_LITERAL(m, handle, e, n, v, id) \
    Row{.kind = Kind::Literal, .member = m, .self = &at_##handle, .owner = &at_##e, .name = n, .uuid = id, .value = v},

// Rows must ascend by member number, because rowsOf() cuts ranges by comparing numbers. Their
// order also steers the Weaver: properties, operations and literals follow their type, and
// arguments directly follow their operation. The table stands before loadTimeBuild, which already
// reads it during loading.
Row const schema[] = {
#include "meta/Schema.def"
};

#undef MEMBER
#undef REGISTRY
#undef MODEL_ELEMENT
#undef NONE
#undef NO_CALL
#undef NO_DEFAULT
#undef DEFAULT

// The rows of members [from, to].
std::span<Row const> rowsOf(int from, int to) {
    // Both ends are included: for 2 to 151 the span starts at the first member of at least 2 and
    // stops before the first one above 151. A range without members gives an empty span.
    auto first = std::find_if(std::begin(schema), std::end(schema), [&](Row const& r) { return r.member >= from; });
    auto last = std::find_if(first, std::end(schema), [&](Row const& r) { return r.member > to; });
    return {first, last};
}

// --- constants -----------------------------------------------------------------

// Made on first use: the build may run while other translation units load.
boost::uuids::uuid const& rootUuid() {
    static boost::uuids::uuid const id = boost::uuids::string_generator()("b087ec88-8f54-3913-a7a1-6020c72aba71");
    return id;
}

// Serves as the root package's URI and as the prefix of the other packages' URIs, whose rows hold
// just the suffix.
std::u16string rootUri() {
    return schemaHost() + u"/kf0/dashboard_datamodel/3e78c3d04424c2d377314f0aae10c045";
}

std::u16string dqxUri() {
    return schemaHost() + u"/kf0/dqx/95e7d2515af3af10869fec42ff784a60";
}

std::u16string metaUri() {
    return schemaHost() + u"/kf0/meta/19700101";
}

// --- typed access to the handles -------------------------------------------------

template <class Handle>
Handle as(Self& self, Access access) {
    // The cast is unchecked, so the caller must ask for the handle's own class or a base of it,
    // such as Type for a class row. Another kind would be undefined behaviour, not a null handle.
    // A handle that create() has not filled yet gives an empty result.
    return Handle(static_cast<typename Handle::Impl*>(access(self).getImpl()));
}

// Members resolve to this package's own handles, which therefore must have been created. Registry
// names are resolved last, and requireRegistryTypes() has already established that they exist.
Type typeOf(Self& self, Ref const& ref, MetaRegistry* registry) {
    if (ref.member) {
        return as<Type>(self, ref.member);
    }
    if (ref.modelElement) {
        return ModelElement::metaClass();
    }
    return registry->getType(ref.registry);
}

std::string narrow(std::u16string const& text) {
    return fl::i18n::ustring_to_utf8(text);
}

// "metric.data.Result" as "metric::data::Result".
std::string scopedName(std::string const& qualified) {
    std::string scoped;
    for (char c : qualified) {
        if (c == '.') {
            scoped += "::";
        } else {
            scoped += c;
        }
    }
    return scoped;
}

// --- creation --------------------------------------------------------------------

// The meta registry's frame of an instantiate step: its lock, a model
// reference and a thawer, nested in those of the build.
struct InstantiateFrame {
    // Members are initialised in declaration order and destroyed in reverse, so the thawer goes
    // before the lock is released. The mutex is recursive, which lets the same thread take it
    // again inside initialize().
    explicit InstantiateFrame(MetaRegistry* registry)
        : lock(registry->getMutex()), model(registry->getModel()), thawed(registry->getFreezer().thaw()) {}
    std::lock_guard<std::recursive_mutex> lock;
    Model model;
    Model::Thawer thawed;
};

// Makes the row's object and stores it in the package's handle. Links to other elements wait for
// the Weaver, because their targets may not exist yet.
void create(Self& self, Row const& row, MetaRegistry* registry) {
    ModelElement& handle = row.self(self);
    switch (row.kind) {
        case Kind::Package:
            handle = Self::createPackage(row.name, rootUri() + row.uri);
            break;
        case Kind::Class: {
            Class cls = Self::createClass(row.name, row.qualified, row.isAbstract, row.uuid);
            handle = cls;
            if (row.hidden) {
                cls->setIsTobsHidden(true);
            }
            break;
        }
        case Kind::Property: {
            Property property = Self::createProperty(row.name, row.valueFlags, row.composite, row.uuid);
            handle = property;
            if (row.hidden) {
                property->setIsTobsHidden(true);
            }
            // A derived property is computed, so it is marked read-only here and transient below.
            if (row.derived) {
                property->setIsDerived(true);
                property->setIsReadOnly(true);
            }
            if (row.ordered) {
                property->setIsOrdered(true);
            }
            if (row.unique) {
                property->setIsUnique(true);
            }
            if (row.derived) {
                property->setIsTransient(true);
            }
            if (row.deflt.kind == Default::None) {
                property->setDefaultValue(boost::none);
            } else if (row.deflt.kind == Default::Text) {
                property->setDefaultValue(std::u16string(row.deflt.text));
            }
            if (row.index != 0) {
                Self::setPropertyIndex(property, row.index);
            }
            break;
        }
        case Kind::Operation: {
            Operation operation = Self::createOperation(row.name, boost::uuids::string_generator()(row.uuid));
            handle = operation;
            operation->setIsAbstract(row.isAbstract);
            operation->setIsStatic(row.isStatic);
            operation->setIsPublic(true);
            operation->setIsEvent(false);
            break;
        }
        case Kind::Argument: {
            Argument argument = Self::createArgument(row.name, boost::uuids::string_generator()(row.uuid));
            handle = argument;
            argument->setIsInput(true);
            break;
        }
        case Kind::DataType:
            handle = Self::createDataType(row.name, row.qualified, row.uuid);
            break;
        case Kind::Primitive:
            // Primitives are not created but taken from the registry, which shares them with other
            // packages. A missing one is reported here, before any weaving starts.
            handle = registry->getPrimitiveType(row.name);
            if (!handle.getImpl()) {
                reportException(kf0::messages::NoSuchType(std::u16string(row.name)));
            }
            break;
        case Kind::Enum:
            handle = Self::createEnum(row.name, row.uuid);
            break;
        case Kind::Literal:
            handle = Self::createEnumLiteral(row.name, row.value, row.uuid);
            break;
    }
}

void instantiate(Self& self, MetaRegistry* registry, int from, int to) {
    InstantiateFrame const frame(registry);
    for (Row const& row : rowsOf(from, to)) {
        create(self, row, registry);
    }
}

// --- weaving ---------------------------------------------------------------------

// Every type that the weaving takes from the registry by name must be there
// before anything is registered.
void requireRegistryTypes(MetaRegistry* registry) {
    // Checks the whole table, not one package's range, and each of the four fields that can hold a
    // registry name. Finding a gap now keeps a failure from leaving some types registered and
    // others not.
    for (Row const& row : schema) {
        for (Ref const* ref : {&row.type, &row.super, &row.qualifiedBy, &row.opposite}) {
            if (ref->registry && !registry->getType(ref->registry)) {
                std::string_view const name(ref->registry);
                reportException(kf0::messages::NoSuchType(std::u16string(name.begin(), name.end())));
            }
        }
    }
}

// Fills the shared StandardTypes handle if nobody has done so yet. It is reached from the weaving,
// under the registry lock that initialize() holds.
PrimitiveType const& integerType() {
    if (!StandardTypes::integerMeta) {
        StandardTypes::integerMeta = meta::internal::getPrimitiveTypeFromMetaRegistry(u"Integer");
    }
    return StandardTypes::integerMeta;
}

// Registers three text forms of the same enum under separate keys: name, number and public
// identifier. Each serializer keeps the enum and hands itself over to the registry by unique_ptr.
template <class E>
void registerEnumSerializers(Enum const& e, PropertySerializerRegistry* serializers) {
    serializers->registerPropertySerializer(e, std::make_unique<EnumPropertySerializerAsName<E>>(e), u"");
    serializers->registerPropertySerializer(e, std::make_unique<EnumPropertySerializerAsValue<E>>(e), u"ID");
    serializers->registerPropertySerializer(e, std::make_unique<EnumPropertySerializerAsPublicId<E>>(e), u"PublicID");
}

// Works like a small state machine with at most one open type and one open operation. For the rows
// class A, operation o, argument x, class B it links o to A and x to o; on reaching B it finishes
// o, then A, and opens B. The end of the range finishes B.
class Weaver {
public:
    Weaver(Self& self, MetaRegistry* registry, PropertySerializerRegistry* serializers)
        : m_self(self), m_registry(registry), m_serializers(serializers) {}

    void weave(std::span<Row const> rows) {
        for (Row const& row : rows) {
            // Anything but an argument closes the open operation. This is why its arguments must
            // come right after it: they are attached by the time the invoker is made.
            if (row.kind != Kind::Argument) {
                finishOperation();
            }
            switch (row.kind) {
                case Kind::Package:
                    finishType();
                    as<Package>(m_self, row.self)->setParentPackage(as<Package>(m_self, row.owner));
                    break;
                case Kind::Class:
                case Kind::DataType:
                case Kind::Enum:
                    finishType();
                    startType(row);
                    break;
                case Kind::Property:
                    weaveProperty(row);
                    break;
                case Kind::Operation:
                    as<Operation>(m_self, row.self)->setOwningType(as<Type>(m_self, row.owner));
                    m_operation = &row;
                    break;
                case Kind::Argument: {
                    Argument const argument = as<Argument>(m_self, row.self);
                    argument->setType(typeOf(m_self, row.type, m_registry));
                    argument->setOperation(as<Operation>(m_self, row.owner));
                    // Bounds of 1 and 1 mean that exactly one value is expected.
                    argument->setLower(1);
                    argument->setUpper(1);
                    break;
                }
                case Kind::Literal:
                    as<EnumLiteral>(m_self, row.self)->setParentEnum(as<Enum>(m_self, row.owner));
                    break;
                case Kind::Primitive:
                    break;
            }
        }
        // No further row follows to close what is still open, so the last operation and then the
        // last type are finished here.
        finishOperation();
        finishType();
    }

private:
    void startType(Row const& row) {
        m_type = &row;
        Type const type = as<Type>(m_self, row.self);
        type->setOwningPackage(as<Package>(m_self, row.owner));
        if (row.kind == Kind::Class && row.super) {
            // The unchecked cast requires that the superclass reference leads to a class, be it a
            // member, a registry type or ModelElement's own meta-class.
            as<Class>(m_self, row.self)->setSuperclass(Class(static_cast<Class::Impl*>(
                typeOf(m_self, row.super, m_registry).getImpl())));
        }
        if (row.kind == Kind::Enum) {
            as<Enum>(m_self, row.self)->setUnderlyingType(integerType());
        }
    }

    void weaveProperty(Row const& row) {
        Property const property = as<Property>(m_self, row.self);
        property->setOwningType(as<Type>(m_self, row.owner));
        property->setType(typeOf(m_self, row.type, m_registry));
        // This link and the opposite are read straight from the member accessor, without typeOf(),
        // so both must be given as MEMBER references.
        if (row.qualifiedBy) {
            property->setQualifiedBy(as<Property>(m_self, row.qualifiedBy.member));
        }
        if (row.opposite) {
            property->setOpposite(as<Property>(m_self, row.opposite.member));
        }
        property->setIsQualificationUnique(true);
    }

    void finishOperation() {
        if (!m_operation) {
            return;
        }
        Row const& row = *m_operation;
        // Cleared first, so that the repeated calls from weave() do nothing until another
        // operation is opened.
        m_operation = nullptr;
        Operation const operation = as<Operation>(m_self, row.self);
        // A row without a result type stands for a void operation and gets neither a type nor
        // bounds.
        if (row.type) {
            operation->setType(typeOf(m_self, row.type, m_registry));
            operation->setLower(1);
            operation->setUpper(1);
        }
        if (row.invoker) {
            for (dashboard::meta::InvokerBinding const& binding : dashboard::meta::invokerBindings()) {
                if (binding.member == row.member) {
                    Self::setInvoker(operation, binding.make(operation));
                }
            }
        }
    }

    // Registers the type with its factories and its names.
    void finishType() {
        if (!m_type) {
            return;
        }
        Row const& row = *m_type;
        m_type = nullptr;
        Type const type = as<Type>(m_self, row.self);
        switch (row.kind) {
            case Kind::Class:
                // The factories come from the class's binding. Without a matching entry the class
                // is not registered, although its names still are below.
                for (dashboard::meta::ClassBinding const& binding : dashboard::meta::classBindings()) {
                    if (binding.member == row.member) {
                        m_registry->registerType(type, binding.collections, binding.builders);
                    }
                }
                break;
            case Kind::DataType:
                // Every data type row gets the collection factory and, below, the serializer of
                // ResultStatus. Adding a second data type means choosing between them here and
                // there.
                m_registry->registerType(type, &createPrimitiveCollection<metric::data::ResultStatus>, nullptr);
                break;
            case Kind::Enum:
                // Context is recognised by its handle and any other enum is treated as ValueType,
                // so a third enum needs its own branch here and at the serializers below. Enums
                // have no builder, hence the null.
                m_registry->registerType(type,
                                         type == m_self.metric_data_Context
                                             ? &createPrimitiveCollection<metric::data::Context>
                                             : &createPrimitiveCollection<metric::data::ValueType>,
                                         nullptr);
                break;
            default:
                break;
        }
        // The registry learns two spellings of each name: for "metric.data.Result" these are
        // "metric::data::Result" and the dotted form itself.
        std::string const qualified = narrow(type->getQualifiedName());
        m_registry->registerTypeNames(type, scopedName(qualified), qualified, "");
        if (row.kind == Kind::DataType) {
            m_serializers->registerDatatypeSerializer(as<DataType>(m_self, row.self),
                                                      std::make_unique<metric::data::ResultStatusDatatypeSerializer>());
        } else if (row.kind == Kind::Enum) {
            Enum const e = as<Enum>(m_self, row.self);
            if (type == m_self.metric_data_Context) {
                registerEnumSerializers<metric::data::Context>(e, m_serializers);
            } else {
                registerEnumSerializers<metric::data::ValueType>(e, m_serializers);
            }
        }
    }

    Self& m_self;
    MetaRegistry* m_registry;
    PropertySerializerRegistry* m_serializers;
    // Rows opened but not yet finished, or null. They point into the static table, so they stay
    // valid throughout the weaving.
    Row const* m_type = nullptr;
    Row const* m_operation = nullptr;
};

// The first build runs while the library loads. A failure there is left for
// the next getInstance() call, which builds again.
struct LoadTimeBuild {
    LoadTimeBuild() {
        try {
            Self::getInstance();
        } catch (...) {
        }
    }
} const loadTimeBuild;

}  // namespace

// --- the singleton -------------------------------------------------------------------

Self* Self::getInstance() {
    // If the constructor throws, the static stays uninitialised and the next call tries again;
    // concurrent callers wait for the running attempt. Code reached from the constructor must not
    // call getInstance(), as re-entering this initialisation is undefined, so the build passes the
    // instance along. The object is not deleted, which keeps its handles usable during shutdown.
    static Self* const instance = new Self();
    return instance;
}

Self::MetaPackageDashboard_datamodel() {
    initialize();
}

// The lock is held and the model thawed for the whole build. The Dqx package is requested before
// any type is looked up in the registry.
void Self::initialize() {
    MetaRegistry* registry = MetaRegistry::getInstance();
    std::lock_guard lock(registry->getMutex());
    Model const model = registry->getModel();
    Model::Thawer const thawed = registry->getFreezer().thaw();
    MetaPackageDqx::getInstance();
    PropertySerializerRegistry* serializers = PropertySerializerRegistry::getInstance();

    // An element left with the root's identity (by an earlier load) goes first.
    ModelElement const stale = model.getImpl()->findElement(rootUuid(), 1);
    // The removal has its own transaction, committed before the new root is created with the same
    // UUID. The URI is read and unregistered before destroy(), while the element still exists.
    if (stale) {
        Transaction removal = model.getImpl()->beginTransaction(true);
        if (auto const* package = dynamic_cast<Package::Impl const*>(stale.getImpl())) {
            unregisterRootPackage(package->getUri());
        }
        stale.getImpl()->destroy();
        removal.commit(boost::none);
    }

    // Everything up to the commit belongs to one transaction, so creation and weaving take effect
    // together.
    Transaction build = model.getImpl()->beginTransaction(true);
    rootPackage = Package::create(model, rootUuid());
    rootPackage->setName(u"");
    rootPackage->setUri(rootUri());
    rootPackage->getImportedPackageURIsMutable<PrimitiveSequence<std::u16string>>().assign({dqxUri(), metaUri()});
    // All three packages are instantiated before the first is woven, because links may cross
    // package borders and an uncreated target would yield an empty handle.
    instantiate_metric(registry);
    instantiate_metric_data(registry);
    instantiate_metric_data_config(registry);
    requireRegistryTypes(registry);
    weave_metric(registry, serializers);
    weave_metric_data(registry, serializers);
    weave_metric_data_config(registry, serializers);
    build.commit(boost::none);
    // Comes after the commit, so that a build that failed earlier does not register its root.
    registerRootPackage(rootPackage);
}

// The ranges 1, 2 to 151 and 152 to 170 adjoin without gaps and must match the numbering in
// Schema.def; a row outside them would not be built. The weave functions below repeat the same
// bounds, so change both together.
void Self::instantiate_metric(MetaRegistry* registry) {
    instantiate(*this, registry, 1, 1);
}

void Self::instantiate_metric_data(MetaRegistry* registry) {
    instantiate(*this, registry, 2, 151);
}

void Self::instantiate_metric_data_config(MetaRegistry* registry) {
    instantiate(*this, registry, 152, 170);
}

// Each package gets a fresh Weaver, which closes its open rows at the end of the range. A type and
// its dependent rows must therefore lie within one range.
void Self::weave_metric(MetaRegistry* registry, PropertySerializerRegistry* serializers) {
    Weaver(*this, registry, serializers).weave(rowsOf(1, 1));
}

void Self::weave_metric_data(MetaRegistry* registry, PropertySerializerRegistry* serializers) {
    Weaver(*this, registry, serializers).weave(rowsOf(2, 151));
}

void Self::weave_metric_data_config(MetaRegistry* registry, PropertySerializerRegistry* serializers) {
    Weaver(*this, registry, serializers).weave(rowsOf(152, 170));
}
