#include <kf0/Element.hpp>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/Meta.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

namespace kf::zero {

boost::uuids::uuid randomUuid() {
    thread_local boost::uuids::random_generator_mt19937 generator;
    return generator();
}

ElementImpl::~ElementImpl() = default;

void ElementImpl::removeRef() noexcept {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        markDeleting();
        delete this;
    }
}

// --- ModelElement::Impl -------------------------------------------------

ModelElement::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid)
    : ElementImpl(uuid.is_nil() ? randomUuid() : uuid) {
    if (!model) {
        detail::raise("kf0:messages", "CannotCreateWithoutModel");
    }
    model.getImpl()->add(this);
}

ModelElement::Impl::Impl(Builder const& builder, boost::uuids::uuid const& uuid) : Impl(builder.getModel(), uuid) {}

ModelElement::Impl::~Impl() {
    if (m_model) {
        m_model->forget(this);
    }
}

meta::Class const& ModelElement::Impl::getMetaClass() const {
    return ModelElement::metaClass();
}

Model ModelElement::Impl::getModel() const {
    return Model(m_model);
}

ModelElement::Impl::Callback ModelElement::Impl::m_callback = nullptr;

void ModelElement::Impl::destroy() {
    destroyRecursively(false, true, false);
}

void ModelElement::Impl::destroyRecursively(bool flag, bool leaveContainer, bool keepProxies) {
    if (!m_alive) {
        return;
    }
    ModelElement const hold(this);  // the model's reference goes below
    aboutToDestroy();
    notifyDestroying();
    doDestroy(flag, keepProxies);
    if (leaveContainer && m_container) {
        meta::Property const feature = containmentFeature();
        m_container->inverseRemove(hold, feature);
        m_container = nullptr;
        m_feature.reset();
    }
    invalidate();
    basicDisassociateAll();
    if (m_model) {
        m_model->remove(this);
    }
}

void ModelElement::Impl::invalidate() {
    m_alive = false;
}

void ModelElement::Impl::doDestroy(bool /*flag*/, bool /*keepProxies*/) {}

void ModelElement::Impl::aboutToDestroy() {}

void ModelElement::Impl::didCreate() {}

void ModelElement::Impl::basicDisassociateAll() {}

std::unique_ptr<ModelElement::Impl::Changes> ModelElement::Impl::createChanges() const {
    return std::make_unique<Changes>(getUuid(), getModel(), getMetaClass(), 0);
}

std::unique_ptr<ModelElement::Impl::Storage> ModelElement::Impl::createStorage() const {
    return std::make_unique<Storage>(getUuid(), getModel(), getMetaClass(), 1);
}

void ModelElement::Impl::copyValue(Storage& /*storage*/, std::uint32_t /*index*/) const {}

void ModelElement::Impl::copyStateFromStorage(Storage const& /*storage*/) {}

meta::Property ModelElement::Impl::getPropertyByIndex(std::uint32_t /*index*/) const {
    return {};
}

void ModelElement::Impl::checkCompatibleModel(ModelElement const& child, meta::Property const& /*property*/) const {
    if (child.getImpl() && child.getImpl()->getModelImpl() != m_model) {
        detail::raise("kf0:messages", "CannotCreateCrossModelAssociation");
    }
}

// --- Changes and Storage ----------------------------------------------------

ModelElement::Impl::Changes::Changes(boost::uuids::uuid const& uuid, Model model, meta::Class const& cls,
                                     std::uint32_t count)
    : m_uuid(uuid), m_model(std::move(model)), m_class(&cls), m_changed(count) {}

ModelElement::Impl::Changes::~Changes() = default;

void ModelElement::Impl::Storage::setOldContainer(ModelElement::Impl* container, meta::Property const& feature) {
    if (!m_containerRecorded) {
        m_containerRecorded = true;
        m_oldContainer = container;
        m_oldFeature = feature;
    }
}

void ModelElement::Impl::Storage::revertUnchanged(ModelElement::Impl const& element) {
    if (m_containerRecorded && element.m_container == m_oldContainer && element.m_feature == m_oldFeature) {
        m_containerRecorded = false;
        m_oldContainer = nullptr;
        m_oldFeature.reset();
    }
}

Value ModelElement::Impl::Storage::getOldValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    return Value();
}

// --- Builders -------------------------------------------------------------------

ModelElement::Builder::Builder(Model const& model, std::size_t bits) : m_model(model), m_given(bits) {}

ModelElement::Builder::Builder(std::size_t bits) : m_given(bits) {}

ModelElement::Builder::~Builder() = default;

namespace {

// Raises NoSuchProperty for a property that the class does not know.
[[noreturn]] void refuseProperty(meta::Property const& property, meta::Class const& cls) {
    struct NoSuchProperty : resource_core::BaseMsgID {
        NoSuchProperty(std::u16string property, std::u16string type) : BaseMsgID("kf0:messages", "NoSuchProperty", 2) {
            setArgument(0, std::move(property));
            setArgument(1, std::move(type));
        }
    };
    detail::raise(NoSuchProperty(property.getImpl() ? property->getName() : std::u16string(),
                                 cls.getImpl() ? cls->getQualifiedName() : std::u16string()));
}

}  // namespace

ModelElement ModelElement::Builder::create(boost::uuids::uuid const& uuid) {
    if (!m_model) {
        detail::raise("kf0:messages", "CannotCreateWithoutModel");
    }
    return doCreate(false, uuid);
}

void ModelElement::Builder::setOrAdd(meta::Property const& property, Value const& /*value*/) {
    refuseProperty(property, getMetaClass());
}

void ModelElement::Builder::setOrAdd(meta::Property const& property, std::unique_ptr<Builder>& /*child*/) {
    Builder::setOrAdd(property, Value());
}

namespace {

Transaction openCreation(Model const& model) {
    if (!model) {
        detail::raise("kf0:messages", "CannotCreateWithoutModel");
    }
    return model.getImpl()->beginTransaction(false);
}

}  // namespace

ModelElement::Builder::Orchestrator::Orchestrator(Builder& top)
    : m_model(top.getModel()), m_transaction(openCreation(m_model)) {
    addBuilder(top);
}

ModelElement::Builder::Orchestrator::~Orchestrator() {
    for (Builder* builder : m_builders) {
        builder->m_orchestrator = nullptr;
    }
}

ModelElement ModelElement::Builder::Orchestrator::getCreatedElement(Builder const& builder) const {
    for (auto const& [made, element] : m_created) {
        if (made == &builder) {
            return element;
        }
    }
    return {};
}

void ModelElement::Builder::Orchestrator::setCreatedElement(Builder const& builder, ModelElement const& element) {
    m_created.emplace_back(&builder, element);
}

void ModelElement::Builder::Orchestrator::addBuilder(Builder& child) {
    if (!child.m_model) {
        child.m_model = m_model;
    }
    child.m_orchestrator = this;
    m_builders.push_back(&child);
}

void ModelElement::Builder::Orchestrator::commit() {
    m_transaction.commit(boost::none);
}

bool ModelElement::Impl::hasPropertyValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    return false;
}

Value ModelElement::Impl::getPropertyValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    return Value();
}

void ModelElement::Impl::setPropertyValue(meta::Property const& property, Value const& /*value*/,
                                          ReflectionPrivateTag /*tag*/) {
    refuseProperty(property, getMetaClass());
}

void ModelElement::Impl::inverseAdd(ModelElement const& /*owner*/, meta::Property const& /*property*/) {}

void ModelElement::Impl::inverseRemove(ModelElement const& /*owner*/, meta::Property const& /*property*/) {}

bool ModelElement::Impl::inverseContainsProxyTo(ModelElement const& /*owner*/,
                                                meta::Property const& /*property*/) const {
    return false;
}

boost::optional<ProxyId> ModelElement::Impl::getProxyId() const {
    if (!m_proxyId) {
        return boost::none;
    }
    return *m_proxyId;
}

ProxyId ModelElement::Impl::getPersistentProxyId(bool local) const {
    if (m_proxyId) {
        return *m_proxyId;
    }
    auto text = [](boost::uuids::uuid const& id) {
        std::string const s = boost::uuids::to_string(id);
        return std::u16string(s.begin(), s.end());
    };
    meta::Class const& cls = getMetaClass();
    boost::optional<std::u16string> model;
    if (!local && m_model) {
        model = text(m_model->getUuid());
    }
    return ProxyId(cls.getImpl() ? cls->getQualifiedName() : std::u16string(), text(getUuid()), std::move(model));
}

void ModelElement::Impl::makeProxy(ProxyId id) {
    m_proxyId = std::make_unique<ProxyId>(std::move(id));
}

ModelElement ModelElement::Impl::container() const {
    return ModelElement(m_container);
}

meta::Property ModelElement::Impl::containmentFeature() const {
    return meta::Property(static_cast<meta::Property::Impl*>(m_feature.getImpl()));
}

void ModelElement::Impl::basicSetContainer(ModelElement::Impl* newContainer, meta::Property const& feature,
                                           std::uint32_t /*index*/) {
    if (m_model) {
        m_model->trackContainer(this);
    }
    m_container = newContainer;
    m_feature = feature;
    if (m_model) {
        ModelEvent event{ModelEvent::ContainerSet};
        event.element = this;
        event.container = newContainer;
        event.feature = &feature;
        m_model->notify(event);
    }
}

void ModelElement::Impl::notifyCreated() {
    didCreate();
    if (m_model && m_model->hasListeners()) {
        ModelEvent event{ModelEvent::ElementCreated};
        event.element = this;
        m_model->notify(event);
    }
}

void ModelElement::Impl::notifyModifying(std::uint32_t propertyIndex) {
    if (m_model) {
        m_model->track(this, propertyIndex);
        if (m_model->hasListeners()) {
            ModelEvent event{ModelEvent::ElementModifying};
            event.element = this;
            event.index = propertyIndex;
            m_model->notify(event);
        }
    }
}

void ModelElement::Impl::notifyDestroying() {
    if (m_model && m_model->hasListeners()) {
        ModelEvent event{ModelEvent::ElementDestroyed};
        event.element = this;
        m_model->notify(event);
    }
}

void ModelElement::Impl::_inverseAddThis(ModelElement::Impl* element, meta::Property const& opposite, bool /*flag*/) {
    element->inverseAdd(ModelElement(this), opposite);
}

void ModelElement::Impl::_inverseRemoveThis(ModelElement::Impl* element, meta::Property const& opposite) {
    element->inverseRemove(ModelElement(this), opposite);
}

bool ModelElement::Impl::_inverseContainsThis(ModelElement::Impl* element, meta::Property const& opposite) const {
    Value value = element->getPropertyValue(opposite, ReflectionPrivateTag::IN_MEMORY_ONLY);
    if (auto* collection = dynamic_cast<ReferenceCollection*>(collectionOf(value))) {
        GenericCollectionInterface* generic = collection->getGenericInterface();
        return generic && generic->genericContains(ModelElement(const_cast<Impl*>(this)));
    }
    // A single element value holds a handle.
    return value.payload && static_cast<ModelElement const*>(value.payload)->getImpl() == this;
}

void ModelElement::Impl::_setContainedByThis(ModelElement::Impl* element, meta::Property const& property) {
    element->basicSetContainer(this, property, NO_INDEX);
}

void ModelElement::Impl::_basicSetUncontained(ModelElement::Impl* element) {
    element->basicSetContainer(nullptr, meta::Property(), NO_INDEX);
}

void ModelElement::Impl::_basicAdd(ReferenceCollection& collection, ModelElement const& element) {
    collection.basicAdd(element);
}

void ModelElement::Impl::_basicRemove(ReferenceCollection& collection, ModelElement const& element) {
    // Unannounced, but undone with the transaction like any change.
    if (Impl* owner = collection.getOwner(); owner && owner->m_model) {
        owner->m_model->track(owner, collection.getCollectionProperty()->getPropertyIndex());
    }
    collection.basicRemove(element);
}

bool ModelElement::Impl::_basicContainsProxyTo(ReferenceCollection const& collection, ModelElement const& element) {
    return const_cast<ReferenceCollection&>(collection).basicContainsProxyTo(element);
}

void ModelElement::Impl::_basicClear(ReferenceCollection& collection) {
    collection.basicClear();
}

void ModelElement::Impl::_basicCopyValues(ReferenceCollection& collection, ReferenceCollection const* source) {
    if (source) {
        collection.basicCopyValues(*source);
    } else {
        collection.basicClear();
    }
}

// --- Model ----------------------------------------------------------------

Model::Model(Impl* impl) noexcept : m_impl(impl) {
    if (m_impl) {
        m_impl->addRef();
    }
}

Model::Model(Model const& other) noexcept : Model(other.m_impl) {}

Model& Model::operator=(Model const& other) noexcept {
    if (other.m_impl) {
        other.m_impl->addRef();
    }
    Impl* old = m_impl;
    m_impl = other.m_impl;
    if (old) {
        old->removeRef();
    }
    return *this;
}

Model& Model::operator=(Model&& other) noexcept {
    if (this != &other) {
        Impl* old = m_impl;
        m_impl = other.m_impl;
        other.m_impl = nullptr;
        if (old) {
            old->removeRef();
        }
    }
    return *this;
}

Model::~Model() {
    if (m_impl) {
        m_impl->removeRef();
    }
}

Model Model::create(boost::uuids::uuid const& id) {
    return Model(new Impl(id.is_nil() ? randomUuid() : id));
}

Model::operator bool() const noexcept {
    return m_impl && m_impl->isAlive();
}

// --- Model::Impl ----------------------------------------------------------

Model::Impl::Impl(boost::uuids::uuid const& id) : ElementImpl(id) {}

Model::Impl::~Impl() {
    destroy();
    for (ModelElement::Impl* element : m_dead) {
        element->m_model = nullptr;
    }
}

ModelElement Model::Impl::findElement(boost::uuids::uuid const& id, int /*findBehaviour*/) const {
    auto it = m_index.find(id);
    return it == m_index.end() ? ModelElement() : ModelElement(it->second);
}

std::vector<ModelElement> Model::Impl::getElements() const {
    std::vector<ModelElement> result;
    result.reserve(m_index.size());
    for (ModelElement::Impl* element : m_order) {
        if (element) {
            result.emplace_back(element);
        }
    }
    return result;
}

void Model::Impl::destroy() {
    if (!m_alive) {
        return;
    }
    m_alive = false;
    std::vector<ModelElement::Impl*> elements;
    elements.reserve(m_index.size());
    for (ModelElement::Impl* element : m_order) {
        if (element) {
            elements.push_back(element);
        }
    }
    m_index.clear();
    m_order.clear();
    m_orderHoles = 0;
    for (ModelElement::Impl* element : elements) {
        element->m_alive = false;
        m_dead.insert(element);
    }
    // References between elements would keep them alive in cycles.
    for (ModelElement::Impl* element : elements) {
        try {
            element->basicDisassociateAll();
        } catch (...) {
            // A listener refused an announcement; the model ends regardless.
        }
    }
    // The model's references go last: releasing may free elements, which
    // then take themselves out of m_dead.
    for (ModelElement::Impl* element : elements) {
        element->removeRef();
    }
}

void Model::Impl::setDataSource(std::unique_ptr<DataSource> source) {
    m_dataSource = std::move(source);
}

void Model::Impl::addListener(ModelListener* listener) {
    m_listeners.push_back(listener);
}

void Model::Impl::removeListener(ModelListener* listener) {
    std::erase(m_listeners, listener);
}

void Model::Impl::notify(ModelEvent const& event) const {
    // By index: a listener may add or remove listeners.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        m_listeners[i]->onEvent(event);
    }
}

void Model::Impl::bindProxy(ProxyId const& id, ModelElement const& element) {
    m_proxyTable.insert_or_assign(id, element);
}

void Model::Impl::unbindProxy(ProxyId const& id) {
    m_proxyTable.erase(id);
}

ModelElement Model::Impl::resolveProxy(ModelElement const& /*owner*/, ModelElement const& proxy) {
    ++m_resolving;
    struct Done {
        std::int32_t& count;
        ~Done() { --count; }
    } done{m_resolving};
    return peekResolveProxy(proxy);
}

ModelElement Model::Impl::peekResolveProxy(ModelElement const& proxy) const {
    ModelElement::Impl* impl = proxy.getImpl();
    if (!impl || !impl->m_proxyId) {
        return proxy;
    }
    auto it = m_proxyTable.find(*impl->m_proxyId);
    return it == m_proxyTable.end() ? proxy : it->second;
}

// --- Transactions and freezing -----------------------------------------------

Transaction::~Transaction() {
    if (m_open) {
        m_open = false;
        try {
            m_model.getImpl()->endTransaction(false);
        } catch (...) {
            // A listener refused the report; the transaction is abandoned all the same.
        }
    }
}

void Transaction::commit(boost::optional<Value> const& /*value*/) {
    if (!m_open) {
        return;
    }
    m_open = false;
    m_model.getImpl()->endTransaction(true);
}

Model::Thawer Model::Freezer::thaw() noexcept {
    ++m_thaws;
    return Thawer(this);
}

Model::Thawer::~Thawer() {
    if (m_freezer) {
        --m_freezer->m_thaws;
    }
}

Transaction Model::Impl::beginTransaction(bool /*flag*/) {
    ++m_transactionDepth;
    ModelEvent event{ModelEvent::TransactionBegun};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    try {
        notify(event);
    } catch (...) {
        --m_transactionDepth;
        throw;
    }
    return Transaction(Model(this));
}

void Model::Impl::endTransaction(bool committed) {
    ModelEvent event{committed ? ModelEvent::TransactionCommitted : ModelEvent::TransactionAbandoned};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    if (--m_transactionDepth > 0) {
        notify(event);
        return;
    }
    std::vector<ModelElement::Impl*> created;
    created.swap(m_created);
    ChangeSet changes;
    if (committed) {
        // What is back at its old value did not change.
        for (ModelElement const& element : m_changed) {
            std::unique_ptr<ModelElement::Impl::Storage> storage = std::move(m_snapshots[element.getImpl()]);
            storage->revertUnchanged(*element.getImpl());
            if (storage->changed().any() || storage->hasOldContainer()) {
                changes.entries.push_back({element, std::move(storage)});
            }
        }
        event.changes = &changes;
    } else {
        // Undo the creations, newest first: the new elements let go of what
        // they hold, the others get their old state back, then the new ones
        // die where they stand. The handles keep them while that happens.
        std::vector<ModelElement> held(created.rbegin(), created.rend());
        m_restoring = true;
        for (ModelElement const& element : held) {
            element.getImpl()->basicDisassociateAll();
        }
        restore();
        m_restoring = true;
        for (ModelElement const& element : held) {
            element.getImpl()->destroyRecursively(false, false, false);
        }
        m_restoring = false;
    }
    m_snapshots.clear();
    m_changed.clear();
    notify(event);
}

void Model::Impl::restore() noexcept {
    m_restoring = true;
    for (auto it = m_changed.rbegin(); it != m_changed.rend(); ++it) {
        try {
            ModelElement::Impl* element = it->getImpl();
            ModelElement::Impl::Storage const& storage = *m_snapshots[element];
            element->copyStateFromStorage(storage);
            if (storage.hasOldContainer()) {
                element->m_container = storage.getOldContainer();
                element->m_feature = storage.getOldFeature();
            }
        } catch (...) {
            // A listener refused a restoring announcement; the others are restored.
        }
    }
    m_restoring = false;
}

ModelElement::Impl::Storage* Model::Impl::storageOf(ModelElement::Impl* element) {
    auto [entry, first] = m_snapshots.try_emplace(element);
    if (first) {
        try {
            entry->second = element->createStorage();
            m_changed.emplace_back(element);
        } catch (...) {
            m_snapshots.erase(entry);
            throw;
        }
    }
    return entry->second.get();
}

void Model::Impl::trackContainer(ModelElement::Impl* element) {
    if (isTracking()) {
        if (ModelElement::Impl::Storage* storage = storageOf(element)) {
            storage->setOldContainer(element->m_container, element->containmentFeature());
        }
    }
}

void Model::Impl::track(ModelElement::Impl* element, std::uint32_t index) {
    if (!isTracking() || index == 0) {
        return;
    }
    ModelElement::Impl::Storage* storage = storageOf(element);
    if (!storage || index >= storage->changed().size() || storage->changed()[index]) {
        return;  // created in this transaction, or already recorded
    }
    element->copyValue(*storage, index);
    storage->changed().set(index);
}

void Model::Impl::add(ModelElement::Impl* element) {
    if (m_freezer.isFrozen()) {
        detail::raise("kf0:messages", "ModelIsFrozen");
    }
    if (!m_index.emplace(element->getUuid(), element).second) {
        detail::raise("kf0:messages", "DuplicateElementId");
    }
    try {
        m_order.push_back(element);
    } catch (...) {
        m_index.erase(element->getUuid());
        throw;
    }
    if (m_transactionDepth > 0) {
        try {
            m_created.push_back(element);
            m_snapshots.try_emplace(element);
        } catch (...) {
            std::erase(m_created, element);
            m_index.erase(element->getUuid());
            m_order.pop_back();
            throw;
        }
    }
    element->m_orderSlot = static_cast<std::uint32_t>(m_order.size() - 1);
    element->m_model = this;
    element->addRef();
}

void Model::Impl::remove(ModelElement::Impl* element) noexcept {
    m_index.erase(element->getUuid());
    m_order[element->m_orderSlot] = nullptr;
    ++m_orderHoles;
    if (m_orderHoles > 64 && m_orderHoles * 2 > m_order.size()) {
        std::size_t next = 0;
        for (ModelElement::Impl* e : m_order) {
            if (e) {
                e->m_orderSlot = static_cast<std::uint32_t>(next);
                m_order[next++] = e;
            }
        }
        m_order.resize(next);
        m_orderHoles = 0;
    }
    try {
        m_dead.insert(element);
    } catch (...) {
        // Without the entry the element cannot be told that the model is
        // gone; drop its link now instead.
        element->m_model = nullptr;
    }
    element->removeRef();
}

void Model::Impl::forget(ModelElement::Impl* element) noexcept {
    if (!m_created.empty()) {
        std::erase(m_created, element);
        m_snapshots.erase(element);
    }
    if (element->m_alive) {
        auto it = m_index.find(element->getUuid());
        if (it != m_index.end() && it->second == element) {
            m_index.erase(it);
            m_order[element->m_orderSlot] = nullptr;
            ++m_orderHoles;
        }
    } else {
        m_dead.erase(element);
    }
}

}  // namespace kf::zero
