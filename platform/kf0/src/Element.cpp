#include <kf0/Element.hpp>

#include <boost/random/mersenne_twister.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

namespace kf::zero {

// A 64-bit engine gives the sixteen bytes in two draws.
boost::uuids::uuid randomUuid() {
    thread_local boost::uuids::basic_random_generator<boost::random::mt19937_64> generator;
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
        if (m_proxy) {
            m_model->m_proxyIds.erase(this);
        }
        m_model->dropLink();
    }
}

meta::Class const& ModelElement::Impl::getMetaClass() const {
    return ModelElement::metaClass();
}

Model ModelElement::Impl::getModel() const {
    return Model(getModelImpl());
}

ModelElement::Impl::Callback ModelElement::Impl::m_callback = nullptr;

// Suppresses listeners' exceptions while a model destroys or restores
// elements. The outermost scope keeps the first failure for its owner, who
// reports it (a destruction) or drops it (a restore).
class Model::Impl::QuietScope {
public:
    explicit QuietScope(Model::Impl& model) noexcept : m_model(model), m_outermost(model.m_quiet++ == 0) {}
    ~QuietScope() {
        if (--m_model.m_quiet == 0) {
            m_model.m_quietFailure = nullptr;
        }
    }
    QuietScope(QuietScope const&) = delete;
    QuietScope& operator=(QuietScope const&) = delete;

    // Runs a step; its exception is kept instead of stopping the work.
    template <class Step>
    void run(Step&& step) noexcept {
        try {
            step();
        } catch (...) {
            m_model.keepFailure();
        }
    }
    // The first failure seen in the outermost scope, or null.
    std::exception_ptr failure() const noexcept { return m_outermost ? m_model.m_quietFailure : nullptr; }

private:
    Model::Impl& m_model;
    bool m_outermost;
};

void ModelElement::Impl::destroy() {
    destroyRecursively(false, true, false);
}

void ModelElement::Impl::destroyRecursively(bool flag, bool leaveContainer, bool keepProxies) {
    Model::Impl* model = getModelImpl();
    if (!m_alive || m_lifecycle != Live || !model) {
        return;
    }
    ModelElement const hold(this);  // the model's reference goes below
    // The outermost destruction runs in a transaction of its own.
    bool const outermost = model->m_destroying == 0 && !model->m_restoring;
    Transaction transaction = outermost ? model->beginTransaction(false) : Transaction();
    if (!m_alive || m_lifecycle != Live) {
        transaction.commit(boost::none);  // a listener got there first
        return;
    }
    m_lifecycle = Destroying;
    struct Depth {
        int& count;
        ~Depth() { --count; }
    } depth{++model->m_destroying};
    std::exception_ptr failure;
    {
        Model::Impl::QuietScope quiet(*model);
        quiet.run([&] { model->recordDestroyed(this); });
        quiet.run([&] { aboutToDestroy(); });
        quiet.run([&] { notifyDestroying(); });
        quiet.run([&] { doDestroy(flag, keepProxies); });
        quiet.run([&] { disassociateIncoming(); });
        if (m_container) {
            if (leaveContainer) {
                meta::Property const feature = containmentFeature();
                ModelElement::Impl* container = m_container;
                quiet.run([&] { container->inverseRemove(hold, feature); });
            }
            m_container = nullptr;
            m_feature = nullptr;
        }
        quiet.run([&] { invalidate(); });
        m_alive = false;
        quiet.run([&] { basicDisassociateAll(); });
        model->remove(this);
        m_lifecycle = Destroyed;
        failure = quiet.failure();
    }
    if (failure) {
        std::rethrow_exception(failure);  // the transaction is abandoned
    }
    transaction.commit(boost::none);
}

void ModelElement::Impl::invalidate() {
    m_alive = false;
}

void ModelElement::Impl::doDestroy(bool /*flag*/, bool /*keepProxies*/) {}

void ModelElement::Impl::aboutToDestroy() {}

void ModelElement::Impl::didCreate() {}

void ModelElement::Impl::basicDisassociateAll() {}

void ModelElement::Impl::disassociateIncoming() {}

void ModelElement::Impl::convertReferencesToProxies(bool /*flag*/, boost::optional<ProxyId>& /*id*/) {}

ModelElement ModelElement::Impl::convertToProxy(Model const& target, ProxyId const& id) const {
    meta::BuilderFactory factory = meta::MetaRegistry::getInstance()->getBuilderFactory(getMetaClass());
    if (!factory) {
        detail::raise("kf0:messages", "InvalidValue");
    }
    ModelElement proxy = factory(target)->create();
    proxy.getImpl()->makeProxy(id);
    return proxy;
}

boost::optional<Value> ModelElement::Impl::invoke(meta::Operation const& operation, std::vector<Value> const& arguments) {
    meta::AbstractMethodInvoker const* invoker = meta::MetaRegistry::getInstance()->getInvoker(operation);
    if (!invoker) {
        detail::raise("kf0:messages", "NoSuchOperation");
    }
    return invoker->invoke(ModelElement(this), arguments);
}

std::u16string ModelElement::Impl::identifier() const {
    std::string const text = boost::uuids::to_string(getUuid());
    return std::u16string(text.begin(), text.end());
}

void ModelElement::Impl::_convertToProxy(ModelElement::Impl* element, meta::Property const& property, ProxyId const& id) {
    auto* collection =
        dynamic_cast<ReferenceCollection*>(collectionOf(element->getPropertyValue(property, ReflectionPrivateTag::IN_MEMORY_ONLY)));
    if (!collection) {
        return;
    }
    ModelElement const proxy = convertToProxy(element->getModel(), id);
    collection->basicRemove(ModelElement(this));
    collection->basicAddWithProxy(proxy);
}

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

void ModelElement::Impl::checkCompatibleModel(ModelElement const& child, meta::Property const& property) const {
    if (!child.getImpl()) {
        return;
    }
    if (child.getImpl()->m_model != m_model) {
        detail::raise("kf0:messages", "CannotCreateCrossModelAssociation");
    }
    if (property.getImpl() && property->getIsComposite()) {
        checkContainable(child.getImpl());
    }
}

void ModelElement::Impl::checkContainable(ModelElement::Impl const* child) const {
    for (ModelElement::Impl const* at = this; at; at = at->m_container) {
        if (at == child) {
            detail::raise("kf0:messages", "InvalidValue");
        }
    }
}

void ModelElement::Impl::refuseChange() {
    detail::raise("kf0:messages", "InvalidValue");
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
        m_oldFeature = feature.getImpl();
    }
}

void ModelElement::Impl::Storage::revertUnchanged(ModelElement::Impl const& element) {
    if (m_containerRecorded && element.m_container == m_oldContainer && element.m_feature == m_oldFeature) {
        m_containerRecorded = false;
        m_oldContainer = nullptr;
        m_oldFeature = nullptr;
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
    detail::raise("kf0:messages", "NoSuchProperty", property.getImpl() ? property->getName() : std::u16string(),
                  cls.getImpl() ? cls->getQualifiedName() : std::u16string());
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
    : m_model(top.getModel().getImpl()), m_transaction(openCreation(top.getModel())) {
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
        child.m_model = Model(m_model);
    } else if (child.m_model.getImpl() != m_model) {
        // Refused before the child is made: it would live in the other model.
        detail::raise("kf0:messages", "CannotCreateCrossModelAssociation");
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
    if (!m_proxy) {
        return boost::none;
    }
    return m_model->m_proxyIds.at(this);
}

ProxyId ModelElement::Impl::getPersistentProxyId(bool local) const {
    if (m_proxy) {
        return m_model->m_proxyIds.at(this);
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
    m_model->m_proxyIds.insert_or_assign(this, std::move(id));
    m_proxy = true;
}

ModelElement ModelElement::Impl::container() const {
    return ModelElement(m_container);
}

bool ModelElement::Impl::isContainedBy(ModelElement::Impl const* container, meta::Property const& feature) const noexcept {
    return m_container == container && m_feature == feature.getImpl();
}

meta::Property ModelElement::Impl::containmentFeature() const {
    return meta::Property(static_cast<meta::Property::Impl*>(m_feature));
}

void ModelElement::Impl::basicSetContainer(ModelElement::Impl* newContainer, meta::Property const& feature,
                                           std::uint32_t /*index*/) {
    Model::Impl* model = getModelImpl();
    if (model) {
        model->trackContainer(this);
    }
    m_container = newContainer;
    m_feature = feature.getImpl();
    if (model && model->hasListeners()) {
        ModelEvent event{ModelEvent::ContainerSet};
        event.element = this;
        event.container = newContainer;
        event.feature = &feature;
        model->notify(event);
    }
}

void ModelElement::Impl::notifyCreated() {
    didCreate();
    Model::Impl* model = getModelImpl();
    if (model && model->hasListeners()) {
        ModelEvent event{ModelEvent::ElementCreated};
        event.element = this;
        model->notify(event);
    }
}

void ModelElement::Impl::notifyModifying(std::uint32_t propertyIndex) {
    if (Model::Impl* model = getModelImpl()) {
        model->track(this, propertyIndex);
        if (model->hasListeners()) {
            ModelEvent event{ModelEvent::ElementModifying};
            event.element = this;
            event.index = propertyIndex;
            model->notify(event);
        }
    }
}

void ModelElement::Impl::notifyDestroying() {
    Model::Impl* model = getModelImpl();
    if (model && model->hasListeners()) {
        ModelEvent event{ModelEvent::ElementDestroyed};
        event.element = this;
        model->notify(event);
    }
}

void ModelElement::Impl::_inverseAddThis(ModelElement::Impl* element, meta::Property const& opposite, bool /*flag*/) {
    // No association takes a dead end (a listener may have destroyed one).
    if (m_alive && element->m_alive) {
        element->inverseAdd(ModelElement(this), opposite);
    }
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
    if (ModelElement::Impl* old = element->m_container; old && (old != this || element->m_feature != property.getImpl())) {
        meta::Property const feature = element->containmentFeature();
        old->inverseRemove(ModelElement(element), feature);
    }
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
    if (Impl* owner = collection.getOwner()) {
        if (Model::Impl* model = owner->getModelImpl(); model && collection.getCollectionProperty().getImpl()) {
            model->track(owner, collection.getCollectionProperty()->getPropertyIndex());
        }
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
        m_impl->acquire();
    }
}

Model::Model(Model const& other) noexcept : Model(other.m_impl) {}

Model& Model::operator=(Model const& other) noexcept {
    if (other.m_impl) {
        other.m_impl->acquire();
    }
    Impl* old = m_impl;
    m_impl = other.m_impl;
    if (old) {
        old->release();
    }
    return *this;
}

Model& Model::operator=(Model&& other) noexcept {
    if (this != &other) {
        Impl* old = m_impl;
        m_impl = other.m_impl;
        other.m_impl = nullptr;
        if (old) {
            old->release();
        }
    }
    return *this;
}

Model::~Model() {
    if (m_impl) {
        m_impl->release();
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

Model::Impl::~Impl() = default;

// The handles together hold one link. The last handle ends the model once;
// handles made after that (say while it ends) hold a link again, so that the
// memory outlives them.
void Model::Impl::acquire() noexcept {
    if (m_refCount.fetch_add(1, std::memory_order_relaxed) == 0 && m_ended.load(std::memory_order_acquire)) {
        m_links.fetch_add(1, std::memory_order_relaxed);
    }
}

void Model::Impl::release() noexcept {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (!m_ended.exchange(true, std::memory_order_acq_rel)) {
            destroy();
        }
        dropLink();
    }
}

void Model::Impl::dropLink() noexcept {
    if (m_links.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

ModelElement Model::Impl::findElement(boost::uuids::uuid const& id, int /*findBehaviour*/) const {
    return ModelElement(static_cast<ModelElement::Impl*>(m_index.find(id)));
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
    for (Level& level : m_levels) {
        level.clear();
    }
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
        element->m_lifecycle = ElementImpl::Destroyed;
        element->m_container = nullptr;
        element->m_feature = nullptr;
    }
    // References between elements would keep them alive in cycles; those
    // into other models become proxies there.
    boost::optional<ProxyId> id;
    for (ModelElement::Impl* element : elements) {
        try {
            id = boost::none;
            element->convertReferencesToProxies(true, id);
            element->basicDisassociateAll();
        } catch (...) {
            // The model ends regardless.
        }
    }
    m_proxyTable.clear();
    // The model's references go last.
    for (ModelElement::Impl* element : elements) {
        element->removeRef();
    }
}

void Model::Impl::destroyAllContents() {
    Transaction transaction = beginTransaction(false);
    // Contained elements die with their containers; whatever is left after
    // the uncontained ones (nothing, in a consistent model) goes last.
    std::vector<ModelElement> const elements = getElements();
    for (ModelElement const& element : elements) {
        if (!element.getImpl()->basicContainer()) {
            element.getImpl()->destroy();
        }
    }
    for (ModelElement const& element : elements) {
        element.getImpl()->destroy();
    }
    transaction.commit(boost::none);
}

void Model::Impl::setDataSource(std::unique_ptr<DataSource> source) {
    m_dataSource = std::move(source);
}

void Model::Impl::addListener(ModelListener* listener) {
    m_listeners.push_back(listener);
    ++m_listenerCount;
}

void Model::Impl::removeListener(ModelListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) {
        return;
    }
    --m_listenerCount;
    if (m_notifying > 0) {
        *it = nullptr;  // the notification under way skips it
    } else {
        m_listeners.erase(it);
    }
}

void Model::Impl::keepFailure() const noexcept {
    if (!m_quietFailure) {
        m_quietFailure = std::current_exception();
    }
}

void Model::Impl::notify(ModelEvent const& event) const {
    struct Notifying {
        Model::Impl const& model;
        explicit Notifying(Model::Impl const& m) : model(m) { ++model.m_notifying; }
        ~Notifying() {
            if (--model.m_notifying == 0 && model.m_listeners.size() != model.m_listenerCount) {
                std::erase(model.m_listeners, nullptr);
            }
        }
    } notifying(*this);
    // By index: a listener may add listeners, and removed ones leave a hole.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        ModelListener* listener = m_listeners[i];
        if (!listener) {
            continue;
        }
        if (m_quiet > 0) {
            try {
                listener->onEvent(event);
            } catch (...) {
                keepFailure();
            }
        } else {
            listener->onEvent(event);
        }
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
    if (!impl || !impl->m_proxy) {
        return proxy;
    }
    auto it = m_proxyTable.find(impl->m_model->m_proxyIds.at(impl));
    return it == m_proxyTable.end() ? proxy : it->second;
}

// --- Transactions and freezing -----------------------------------------------

Transaction::Transaction(Model::Impl* model, bool holds) noexcept : m_model(model), m_open(true), m_holds(holds) {
    if (m_holds) {
        m_model->acquire();
    }
}

void Transaction::end(bool committed) {
    struct Release {
        Transaction& transaction;
        ~Release() {
            if (transaction.m_holds) {
                transaction.m_holds = false;
                transaction.m_model->release();
            }
        }
    } release{*this};
    m_open = false;
    m_model->endTransaction(committed);
}

Transaction::~Transaction() {
    if (m_open) {
        try {
            end(false);
        } catch (...) {
            // A listener refused the report; the transaction is abandoned all the same.
        }
    } else if (m_holds) {
        m_model->release();
    }
}

void Transaction::commit(boost::optional<Value> const& /*value*/) {
    if (m_open) {
        end(true);
    }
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

void Model::Impl::Level::clear() noexcept {
    destroyed.clear();
    changed.clear();
    snapshots.clear();
    lastChanged = nullptr;
    lastStorage = nullptr;
}

Transaction Model::Impl::beginTransaction(bool /*flag*/) {
    if (m_levels.size() <= static_cast<std::size_t>(m_transactionDepth)) {
        m_levels.emplace_back();
    }
    m_levels[static_cast<std::size_t>(m_transactionDepth)].orderMark = m_order.size();
    ++m_transactionDepth;
    ModelEvent event{ModelEvent::TransactionBegun};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    try {
        notify(event);
    } catch (...) {
        --m_transactionDepth;
        throw;
    }
    return Transaction(this, m_transactionDepth == 1);
}

void Model::Impl::endTransaction(bool committed) {
    if (m_transactionDepth == 0) {
        return;
    }
    ModelEvent event{committed ? ModelEvent::TransactionCommitted : ModelEvent::TransactionAbandoned};
    event.index = static_cast<std::uint32_t>(m_transactionDepth);
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    ChangeSet changes;
    if (!m_alive) {
        level.clear();
        --m_transactionDepth;
    } else if (!committed) {
        abandon(level);
        level.clear();
        --m_transactionDepth;
    } else if (m_transactionDepth > 1) {
        commitNested();
    } else {
        commitOutermost(event, changes);
    }
    if (m_transactionDepth == 0 && m_alive) {
        compactOrder();
    }
    notify(event);
}

void Model::Impl::commitNested() {
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    Level& outer = m_levels[static_cast<std::size_t>(m_transactionDepth - 2)];
    // The outer transaction holds every snapshot already; it revives only
    // the destroyed elements that it did not create.
    for (Level::Destroyed& entry : level.destroyed) {
        if (!isNewIn(outer, entry.element.getImpl())) {
            outer.destroyed.push_back(std::move(entry));
        }
    }
    level.clear();
    --m_transactionDepth;
}

void Model::Impl::commitOutermost(ModelEvent& event, ChangeSet& changes) {
    Level& level = m_levels.front();
    // What is back at its old value did not change.
    for (ModelElement const& element : level.changed) {
        std::unique_ptr<ModelElement::Impl::Storage> storage = std::move(level.snapshots[element.getImpl()]);
        storage->revertUnchanged(*element.getImpl());
        if (storage->changed().any() || storage->hasOldContainer()) {
            changes.entries.push_back({element, std::move(storage)});
        }
    }
    event.changes = &changes;
    --m_transactionDepth;
    level.clear();  // destroyed elements may be freed now
}

void Model::Impl::abandon(Level& level) noexcept {
    // Newest first: the elements created in the transaction let go of what
    // they hold and die; the destroyed ones live again in their places; the
    // changed ones get their old state back. Listeners cannot stop it.
    QuietScope quiet(*this);
    m_restoring = true;
    std::vector<ModelElement> created;
    for (std::size_t slot = m_order.size(); slot > level.orderMark; --slot) {
        if (ModelElement::Impl* element = m_order[slot - 1]) {
            quiet.run([&] { created.emplace_back(element); });
        }
    }
    for (ModelElement const& element : created) {
        quiet.run([&] { element.getImpl()->basicDisassociateAll(); });
    }
    for (ModelElement const& element : created) {
        quiet.run([&] { element.getImpl()->destroyRecursively(false, false, false); });
    }
    for (auto it = level.destroyed.rbegin(); it != level.destroyed.rend(); ++it) {
        ModelElement::Impl* element = it->element.getImpl();
        if (isNewIn(level, element) || element->m_alive) {
            continue;
        }
        m_index.insert(element);
        m_order[element->m_orderSlot] = element;
        --m_orderHoles;
        element->addRef();
        element->m_alive = true;
        element->m_lifecycle = ElementImpl::Live;
        element->m_container = it->container.getImpl();
        element->m_feature = it->feature;
    }
    for (auto it = level.changed.rbegin(); it != level.changed.rend(); ++it) {
        ModelElement::Impl* element = it->getImpl();
        ModelElement::Impl::Storage const& storage = *level.snapshots[element];
        quiet.run([&] { element->copyStateFromStorage(storage); });
        if (storage.hasOldContainer()) {
            element->m_container = storage.getOldContainer();
            element->m_feature = storage.getOldFeature();
        }
    }
    // The slots of the new elements are free again.
    while (m_order.size() > level.orderMark && !m_order.back()) {
        m_order.pop_back();
        --m_orderHoles;
    }
    m_restoring = false;
}

ModelElement::Impl::Storage& Model::Impl::storageOf(Level& level, ModelElement::Impl* element) {
    if (element == level.lastChanged) {
        return *level.lastStorage;
    }
    auto [entry, first] = level.snapshots.try_emplace(element);
    if (first) {
        try {
            entry->second = element->createStorage();
            level.changed.emplace_back(element);
        } catch (...) {
            level.snapshots.erase(entry);
            throw;
        }
    }
    level.lastChanged = element;
    level.lastStorage = entry->second.get();
    return *entry->second;
}

// A change is recorded in every open transaction that has not recorded it
// and did not create the element. What the inner one has recorded, the outer
// ones have too, so the walk goes outward and stops there.
void Model::Impl::track(ModelElement::Impl* element, std::uint32_t index) {
    if (!isTracking() || index == 0 || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    for (std::size_t k = static_cast<std::size_t>(m_transactionDepth); k-- > 0;) {
        Level& level = m_levels[k];
        if (isNewIn(level, element)) {
            return;
        }
        ModelElement::Impl::Storage& storage = storageOf(level, element);
        if (index >= storage.changed().size() || storage.changed()[index]) {
            return;
        }
        element->copyValue(storage, index);
        storage.changed().set(index);
    }
}

void Model::Impl::trackContainer(ModelElement::Impl* element) {
    if (!isTracking() || element->m_model != this || element->m_lifecycle == ElementImpl::Destroyed) {
        return;
    }
    for (std::size_t k = static_cast<std::size_t>(m_transactionDepth); k-- > 0;) {
        Level& level = m_levels[k];
        if (isNewIn(level, element)) {
            return;
        }
        ModelElement::Impl::Storage& storage = storageOf(level, element);
        if (storage.hasOldContainer()) {
            return;
        }
        storage.setOldContainer(element->m_container, element->containmentFeature());
    }
}

void Model::Impl::recordDestroyed(ModelElement::Impl* element) {
    if (!isTracking()) {
        return;
    }
    Level& level = m_levels[static_cast<std::size_t>(m_transactionDepth - 1)];
    if (!isNewIn(level, element)) {
        level.destroyed.push_back({ModelElement(element), ModelElement(element->m_container), element->m_feature});
    }
}

void Model::Impl::add(ModelElement::Impl* element) {
    if (m_freezer.isFrozen()) {
        detail::raise("kf0:messages", "ModelIsFrozen");
    }
    if (!m_index.insert(element)) {
        detail::raise("kf0:messages", "DuplicateElementId");
    }
    try {
        m_order.push_back(element);
    } catch (...) {
        m_index.erase(element);
        throw;
    }
    element->m_orderSlot = static_cast<std::uint32_t>(m_order.size() - 1);
    element->m_model = this;
    m_links.fetch_add(1, std::memory_order_relaxed);
    element->addRef();
}

void Model::Impl::remove(ModelElement::Impl* element) noexcept {
    m_index.erase(element);
    if (element->m_orderSlot < m_order.size() && m_order[element->m_orderSlot] == element) {
        m_order[element->m_orderSlot] = nullptr;
        ++m_orderHoles;
    }
    if (m_transactionDepth == 0) {
        compactOrder();
    }
    element->removeRef();
}

// Slots stay put while a transaction is open: they tell what it created.
void Model::Impl::compactOrder() noexcept {
    if (m_orderHoles <= 64 || m_orderHoles * 2 <= m_order.size()) {
        return;
    }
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

// An element freed while still registered (its construction failed).
void Model::Impl::forget(ModelElement::Impl* element) noexcept {
    if (!element->m_alive || !m_alive) {
        return;
    }
    m_index.erase(element);
    if (element->m_orderSlot < m_order.size() && m_order[element->m_orderSlot] == element) {
        m_order[element->m_orderSlot] = nullptr;
        ++m_orderHoles;
    }
}

}  // namespace kf::zero
