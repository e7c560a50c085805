/*
 * Implements the query configuration element, its builder and the factory for named queries. Both
 * texts are addressed by property index, 1 for the name and 2 for the query, and that index also
 * picks the change mark, the builder's given bit and, less one, the snapshot slot. Typed setters
 * and reflective access meet in setText(), which wraps a real change in a transaction. Snapshots
 * keep old texts so that a change can be reported or taken back. The factory looks in its own
 * model first and then in a table shared by the whole process and guarded by a mutex.
 */
#include <dqx/gdb/QueryConfiguration.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include <boost/none.hpp>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/MetaRegistry.hpp>

#include <dqx/MetaPackageDqx.hpp>

namespace dqx::gdb {

namespace {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::Value;
using kf::zero::ValueMeta;
namespace meta = kf::zero::meta;

// A single text value of the property's type.
Value textValue(meta::Property const& property, std::u16string const& text) {
    // The payload is an untyped pointer to a heap copy of the text, so the value carries its own
    // functions to delete, clone, compare and hash it. They all cast to std::u16string and must
    // change together if the payload type does.
    Value value{ValueMeta(property->getType())};
    value.payload = new std::u16string(text);
    value.deleter = [](void* p) { delete static_cast<std::u16string*>(p); };
    value.cloner = [](void const* p) -> void* { return new std::u16string(*static_cast<std::u16string const*>(p)); };
    value.comparator = [](void const* a, void const* b) {
        // Two missing payloads are equal; a missing one never equals a text, not even an empty
        // one.
        return a && b ? *static_cast<std::u16string const*>(a) == *static_cast<std::u16string const*>(b) : a == b;
    };
    value.hasher = [](void const* p) -> unsigned long { return std::hash<std::u16string>{}(*static_cast<std::u16string const*>(p)); };
    return value;
}

// The text a value holds (empty without a payload); a value that is no
// single text raises CannotCastIncompatibleTypes with its type's name.
std::u16string textOf(Value const& value) {
    meta::Type const& type = value.meta.type;
    // The type handle is tested before it is used, and types are matched by identity of their
    // implementation, not by name.
    if (value.meta.kind != ValueMeta::Single || !type.getImpl() ||
        type.getImpl() != meta::MetaRegistry::getInstance()->getPrimitiveType(u"String").getImpl()) {
        kf::zero::detail::raise(kf::zero::keys::messages::CannotCastIncompatibleTypes,
                                type.getImpl() ? type->getQualifiedName() : std::u16string());
    }
    return value.payload ? *static_cast<std::u16string const*>(value.payload) : std::u16string();
}

// The index of the property among the class's, or 0.
std::uint32_t indexOf(meta::Property const& property) {
    // Indexes start at 1 so that 0 can mean a property of neither text; callers test for 0 and
    // then hand the property to the base class.
    if (property == QueryConfiguration::nameProperty()) {
        return 1;
    }
    if (property == QueryConfiguration::queryProperty()) {
        return 2;
    }
    return 0;
}

// The platform's named queries.
struct NamedQueries {
    std::mutex mutex;
    std::map<std::u16string, std::u16string, std::less<>> queries{{u"StartPointQuery", u"IsStartPoint == true"}};
};

NamedQueries& namedQueries() {
    // One table for the process, built on first use. Hold its mutex for every access to the
    // queries.
    static NamedQueries instance;
    return instance;
}

}  // namespace

// The old texts of a configuration.
class QueryConfiguration::Impl::Snapshot : public ModelElement::Impl::Storage {
public:
    using Storage::Storage;

    void revertUnchanged(ModelElement::Impl const& element) override {
        auto const& own = static_cast<Impl const&>(element);
        // Clears the mark of a text that ended where it began. If the name went from "A" to "B"
        // and back to "A", texts[0] equals m_name and bit 1 is reset, so the name no longer counts
        // as changed.
        if (changed().test(1) && texts[0] == own.m_name) {
            changed().reset(1);
        }
        if (changed().test(2) && texts[1] == own.m_query) {
            changed().reset(2);
        }
        Storage::revertUnchanged(element);
    }

    Value getOldValue(meta::Property const& property, ReflectionPrivateTag tag) const override {
        std::uint32_t const index = indexOf(property);
        // A slot has a meaning only while its mark is set; without it the question goes to the
        // base class instead of answering an empty text.
        if (index != 0 && changed().test(index)) {
            return textValue(property, texts[index - 1]);
        }
        return Storage::getOldValue(property, tag);
    }

    // Old name in slot 0, old query in slot 1; copyValue() fills them one at a time.
    std::u16string texts[propertyCount];
};

// --- the handle -------------------------------------------------------------------

QueryConfiguration::QueryConfiguration(Impl* impl) noexcept : ModelElement(impl) {}

QueryConfiguration::Impl* QueryConfiguration::operator->() const noexcept {
    return static_cast<Impl*>(m_impl);
}

kf::zero::meta::Class const& QueryConfiguration::metaClass() {
    return MetaPackageDqx::getInstance()->dqx_gdb_QueryConfiguration;
}

kf::zero::meta::Property const& QueryConfiguration::nameProperty() {
    return MetaPackageDqx::getInstance()->dqx_gdb_QueryConfiguration_Name;
}

kf::zero::meta::Property const& QueryConfiguration::queryProperty() {
    return MetaPackageDqx::getInstance()->dqx_gdb_QueryConfiguration_Query;
}

std::unique_ptr<ModelElement::Builder> QueryConfiguration::createBuilder(Model const& model) {
    return std::make_unique<Builder>(model);
}

QueryConfiguration QueryConfiguration::create(Model const& model, boost::uuids::uuid const& uuid) {
    if (!model) {
        kf::zero::detail::raise(kf::zero::keys::messages::CannotCreateWithoutModel);
    }
    // The element is made and announced inside the transaction, and the commit comes last. An
    // exception before it leaves the transaction uncommitted.
    kf::zero::Transaction transaction = model.getImpl()->beginChange(false);
    QueryConfiguration const made(new Impl(model, uuid));
    made->notifyCreated();
    transaction.commit(boost::none);
    return made;
}

// --- the element ------------------------------------------------------------------

QueryConfiguration::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid) : ModelElement::Impl(model, uuid) {}

QueryConfiguration::Impl::Impl(Builder const& builder, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(builder, uuid),
      m_name(builder.isGiven(1) ? builder.getName() : std::u16string()),
      m_query(builder.isGiven(2) ? builder.getQuery() : std::u16string()) {}

QueryConfiguration::Impl::~Impl() {
    // Called in this destructor's body, while both texts still exist; members and base class are
    // destroyed after it.
    markDeleting();
}

kf::zero::meta::Class const& QueryConfiguration::Impl::getMetaClass() const {
    return QueryConfiguration::metaClass();
}

// Answers null for an index other than 1 or 2. Callers dereference the result unchecked, so they
// may pass only those two.
std::u16string* QueryConfiguration::Impl::field(std::uint32_t index) noexcept {
    return index == 1 ? &m_name : index == 2 ? &m_query : nullptr;
}

// The order matters: both refusals come before the comparison, so a proxy raises even when the
// text is unchanged. Setting "A" over "A" then returns without a transaction or notification.
void QueryConfiguration::Impl::setText(std::uint32_t index, std::u16string const& text) {
    if (isProxy()) {
        kf::zero::detail::raise(kf::zero::keys::messages::CannotModifyProxy);
    }
    checkChangeable();
    std::u16string& held = *field(index);
    if (held == text) {
        return;
    }
    Model::Impl* model = getModelImpl();
    // An element without a model gets an empty transaction, so the steps below are the same in
    // both cases.
    kf::zero::Transaction transaction = model ? model->beginChange(false) : kf::zero::Transaction();
    // Has to come before the assignment, while the field still holds the old text.
    notifyModifying(index);
    held = text;
    transaction.commit(boost::none);
}

void QueryConfiguration::Impl::setName(std::u16string const& name) {
    setText(1, name);
}

void QueryConfiguration::Impl::setQuery(std::u16string const& query) {
    setText(2, query);
}

QueryConfiguration QueryConfiguration::Impl::copy(Model const& targetModel) const {
    // The copy is created without passing on this element's UUID. Both texts count as given, even
    // when empty.
    return Builder(targetModel).setName(m_name).setQuery(m_query).create();
}

bool QueryConfiguration::Impl::hasPropertyValue(meta::Property const& property, ReflectionPrivateTag tag) const {
    // Name and query always count as present, even when their text is empty.
    return indexOf(property) != 0 || ModelElement::Impl::hasPropertyValue(property, tag);
}

Value QueryConfiguration::Impl::getPropertyValue(meta::Property const& property, ReflectionPrivateTag tag) const {
    if (std::uint32_t const index = indexOf(property)) {
        // The value owns a copy of the text, so it stays as it is when the element changes later.
        return textValue(property, index == 1 ? m_name : m_query);
    }
    return ModelElement::Impl::getPropertyValue(property, tag);
}

void QueryConfiguration::Impl::setPropertyValue(meta::Property const& property, Value const& value,
                                                ReflectionPrivateTag tag) {
    if (std::uint32_t const index = indexOf(property)) {
        // textOf() raises on a wrong type before setText() starts, so a refused value changes
        // nothing. A value without a payload sets the empty text.
        setText(index, textOf(value));
        return;
    }
    ModelElement::Impl::setPropertyValue(property, value, tag);
}

// The reverse of indexOf(); the two must agree on the numbering.
kf::zero::meta::Property QueryConfiguration::Impl::getPropertyByIndex(std::uint32_t index) const {
    if (index == 1) {
        return nameProperty();
    }
    if (index == 2) {
        return queryProperty();
    }
    return ModelElement::Impl::getPropertyByIndex(index);
}

std::unique_ptr<ModelElement::Impl::Changes> QueryConfiguration::Impl::createChanges() const {
    return std::make_unique<Changes>(getUuid(), getModel(), getMetaClass(), propertyCount);
}

std::unique_ptr<ModelElement::Impl::Storage> QueryConfiguration::Impl::createStorage() const {
    // Three positions for two properties: marks are set by index 1 and 2, and neither text uses
    // position 0.
    return std::make_unique<Snapshot>(getUuid(), getModel(), getMetaClass(), propertyCount + 1);
}

void QueryConfiguration::Impl::copyValue(ModelElement::Impl::Storage& storage, std::uint32_t index) const {
    if (index == 1 || index == 2) {
        // The cast relies on the storage coming from createStorage(). Only the text is copied
        // here; the change mark is not touched.
        static_cast<Snapshot&>(storage).texts[index - 1] = index == 1 ? m_name : m_query;
        return;
    }
    ModelElement::Impl::copyValue(storage, index);
}

void QueryConfiguration::Impl::copyStateFromStorage(ModelElement::Impl::Storage const& storage) {
    auto const& own = static_cast<Snapshot const&>(storage);
    for (std::uint32_t index = 1; index <= propertyCount; ++index) {
        // Restores marked texts only. With just bit 2 set, m_query takes texts[1] and m_name
        // stays; copying slot 0 as well would overwrite the name with a text that was never saved.
        if (own.changed().test(index)) {
            *field(index) = own.texts[index - 1];
        }
    }
    ModelElement::Impl::copyStateFromStorage(storage);
}

// --- the builder ------------------------------------------------------------------

QueryConfiguration::Builder::Builder(Model const& model) : ModelElement::Builder(model, Impl::propertyCount + 1) {}

// A builder without a model, with the same three bit positions as the other constructor.
QueryConfiguration::Builder::Builder() : ModelElement::Builder(Impl::propertyCount + 1) {}

QueryConfiguration::Builder& QueryConfiguration::Builder::setName(std::u16string name) {
    m_name = std::move(name);
    // Marks the name as given even when it is empty; the element's constructor reads the builder's
    // text only if this bit is set.
    getGiven().set(1);
    return *this;
}

QueryConfiguration::Builder& QueryConfiguration::Builder::setQuery(std::u16string query) {
    m_query = std::move(query);
    getGiven().set(2);
    return *this;
}

kf::zero::meta::Class const& QueryConfiguration::Builder::getMetaClass() const {
    return QueryConfiguration::metaClass();
}

void QueryConfiguration::Builder::setOrAdd(meta::Property const& property, Value const& value) {
    // Goes through the setters so that the given bits are set too. A value of the wrong type
    // raises in textOf() before the builder changes.
    std::uint32_t const index = indexOf(property);
    if (index == 1) {
        setName(textOf(value));
    } else if (index == 2) {
        setQuery(textOf(value));
    } else {
        ModelElement::Builder::setOrAdd(property, value);
    }
}

ModelElement QueryConfiguration::Builder::doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) {
    return createOnce([&](Orchestrator& orchestrator) {
        ModelElement made(new Impl(*this, uuid));
        // Recorded before the notification, so a nested request for this builder can find the
        // element instead of making a second one.
        orchestrator.setCreatedElement(*this, made);
        if (!suppressNotify) {
            made.getImpl()->notifyCreated();
        }
        return made;
    });
}

QueryConfiguration QueryConfiguration::Builder::create(boost::uuids::uuid const& uuid) {
    ModelElement const made = ModelElement::Builder::create(uuid);
    // The cast holds because doCreate() makes no other kind of element.
    return QueryConfiguration(static_cast<Impl*>(made.getImpl()));
}

// --- the factory ------------------------------------------------------------------

QueryConfigurationFactory::QueryConfigurationFactory() : m_model(Model::create()) {}

QueryConfigurationFactory::~QueryConfigurationFactory() = default;

QueryConfiguration QueryConfigurationFactory::createNamedQueryConfiguration(std::u16string const& name) {
    // Searches by the current name, so a configuration renamed by a caller is no longer found and
    // the next request makes a new one. The cast relies on this model holding nothing but query
    // configurations.
    for (ModelElement const& element : m_model.getImpl()->getElements()) {
        auto* made = static_cast<QueryConfiguration::Impl*>(element.getImpl());
        if (made->getName() == name) {
            return QueryConfiguration(made);
        }
    }
    std::u16string query;
    {
        NamedQueries& named = namedQueries();
        std::lock_guard lock(named.mutex);
        auto found = named.queries.find(name);
        if (found == named.queries.end()) {
            return {};
        }
        // The query is copied out so that the lock ends before the element is created. Creation
        // sends notifications, and code reached from them could then use the named queries without
        // blocking on this mutex.
        query = found->second;
    }
    return QueryConfiguration::Builder(m_model).setName(name).setQuery(query).create();
}

void QueryConfigurationFactory::defineNamedQuery(std::u16string const& name, std::u16string const& query) {
    NamedQueries& named = namedQueries();
    std::lock_guard lock(named.mutex);
    // Affects configurations made from now on. A factory that already made one under this name
    // keeps answering it with its old query.
    named.queries.insert_or_assign(name, query);
}

void QueryConfigurationFactory::removeNamedQuery(std::u16string const& name) {
    NamedQueries& named = namedQueries();
    std::lock_guard lock(named.mutex);
    // An unknown name is ignored, and configurations already made stay in their factories.
    named.queries.erase(name);
}

}  // namespace dqx::gdb
