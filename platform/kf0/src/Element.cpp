/*
 * Carries the life of a model element: it joins its model when constructed, takes part in
 * containment and associations, and leaves through a guarded destruction. Changes are recorded
 * with the model before they happen, so that a transaction can undo them, and listeners are told
 * through model events. Containment is kept on both sides, the child's container pointers and the
 * container's own property, and the helpers here update them in step. Proxies are ordinary
 * elements with a flag and an id stored in the model. The base class has no properties, so its
 * property methods answer empty or refuse.
 */
#include <kf0/Element.hpp>

#include <boost/random/mersenne_twister.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

#include "Internal.hpp"

namespace kf::zero {

// A 64-bit engine gives the sixteen bytes in two draws.
boost::uuids::uuid randomUuid() {
    // Each thread has its own engine, so no lock is needed.
    thread_local boost::uuids::basic_random_generator<boost::random::mt19937_64> generator;
    return generator();
}

ElementImpl::~ElementImpl() = default;

void ElementImpl::removeRef() noexcept {
    // fetch_sub gives the count before the drop, so 1 means that this was the last reference. The
    // acquire-release order lets the deleting thread see what other holders wrote before letting
    // go. A sole holder skips the atomic step.
    if (isSoleHolder() || m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        markDeleting();
        delete this;
    }
}

// --- ModelElement::Impl -------------------------------------------------

ModelElement::Impl::Impl(Model const& model, boost::uuids::uuid const& uuid)
    : ElementImpl(uuid.is_nil() ? randomUuid() : uuid) {
    if (!model) {
        detail::raise(keys::messages::CannotCreateWithoutModel);
    }
    // The derived parts are not constructed yet, so a virtual call made on the element during this
    // step would not reach their overrides. The creation hook runs separately, in notifyCreated.
    model.getImpl()->add(this);
}

ModelElement::Impl::Impl(Builder const& builder, boost::uuids::uuid const& uuid) : Impl(builder.getModel(), uuid) {}

ModelElement::Impl::~Impl() {
    if (m_model) {
        m_model->forget(this);
        if (m_proxy) {
            // The ids are keyed by address; an entry left behind could be taken for that of a
            // later element at the same address.
            m_model->m_proxyIds.erase(this);
        }
        // Comes last because the steps above still use the model.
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

void detail::refuseProperty(meta::Property const& property, meta::Class const& cls) {
    // A null property or class gives an empty text in the message instead of being dereferenced.
    detail::raise(keys::messages::NoSuchProperty, property.getImpl() ? property->getName() : std::u16string(),
                  cls.getImpl() ? cls->getQualifiedName() : std::u16string());
}


void ModelElement::Impl::destroy() {
    destroyRecursively(false, true, false);
}

void ModelElement::Impl::destroyRecursively(bool flag, bool leaveContainer, bool keepProxies) {
    Model::Impl* model = getModelImpl();
    // This also ends recursion: a call that comes back to an element while it is being destroyed
    // finds it no longer Live and does nothing.
    if (!m_alive || m_lifecycle != Live || !model) {
        return;
    }
    model->m_index.prefetchOf(this);  // its removal ends the destruction
    // A listener may let go of the last handle meanwhile; without listeners
    // the model's own reference holds the element until the destruction ends.
    ModelElement const hold(model->hasListeners() ? this : nullptr);
    // The outermost destruction runs in a transaction of its own by the
    // model's rule: it allocates nothing unless an open transaction records
    // its steps, and then it is not prepared.
    bool const outermost = model->m_destroying == 0 && !model->m_restoring;
    Transaction transaction = outermost ? model->beginChange(!model->isTracking()) : Transaction();
    // Opening the transaction can run listeners, so the state is checked again.
    if (!m_alive || m_lifecycle != Live) {
        transaction.commit(boost::none);  // a listener got there first
        return;
    }
    model->recordDestroyed(this);  // failing, it leaves the element as it was
    m_lifecycle = Destroying;
    // The outermost destruction lets the index go of what it removed.
    struct Depth {
        Model::Impl& model;
        // Runs on every way out, exceptions included. If an element's doDestroy destroys two
        // children, the count goes 1, 2, 1, 2, 1, 0 and the index is flushed once, at 0.
        ~Depth() {
            if (--model.m_destroying == 0) {
                model.flushRemoved();
            }
        }
    } depth{*model};
    ++model->m_destroying;
    std::exception_ptr failure;
    {
        // The steps run through this scope, which holds a failure back until the state of the
        // element is settled; it is raised again below.
        Model::Impl::QuietScope quiet(*model);
        // Where a transaction records it, the destruction stops at the first
        // failure, which abandons that transaction: a later step could change
        // what the failed one did not record. The element then stays.
        bool const stops = model->isTracking();
        auto step = [&](auto&& run) {
            if (!stops || !quiet.failed()) {
                quiet.run(run);
            }
        };
        // The hook and the listeners come first, while the element is still whole, in its
        // container and in the model. Only then are its own parts and the references to it taken
        // apart.
        step([&] { aboutToDestroy(); });
        step([&] { notifyDestroying(); });
        step([&] { doDestroy(flag, keepProxies); });
        step([&] { disassociateIncoming(); });
        if (stops && quiet.failed()) {
            // Live again, so that a later call can destroy the element.
            m_lifecycle = Live;
        } else {
            // The point of no return: the element leaves its container and the model.
            if (m_container) {
                // Without leaveContainer the container is not told, and only this element's own
                // pointers are cleared.
                if (leaveContainer) {
                    // The feature is read before the pointers below are cleared, as the container
                    // needs it to find the right property.
                    meta::Property const feature = containmentFeature();
                    ModelElement::Impl* container = m_container;
                    quiet.run([&] { container->inverseRemove(ModelElement(this), feature); });
                }
                m_container = nullptr;
                m_feature = nullptr;
            }
            quiet.run([&] { invalidate(); });
            // Set here as well, since an override of invalidate may raise or not call the base.
            m_alive = false;
            quiet.run([&] { basicDisassociateAll(); });
            model->remove(this);
            m_lifecycle = Destroyed;
        }
        failure = quiet.failure();
    }
    // Where nothing was recorded, the destruction has run to its end by now and the caller still
    // gets the failure.
    if (failure) {
        std::rethrow_exception(failure);  // the transaction is abandoned
    }
    // The commit comes before Depth ends, so the removed elements are flushed from the index only
    // afterwards.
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
    // The proxy is a new element of the same class, made in the target model by the registered
    // builder; this element is not changed. A class without a builder raises InvalidValue.
    meta::BuilderFactory factory = meta::MetaRegistry::getInstance()->getBuilderFactory(getMetaClass());
    if (!factory) {
        detail::raise(keys::messages::InvalidValue);
    }
    ModelElement proxy = factory(target)->create();
    proxy.getImpl()->makeProxy(id);
    return proxy;
}

boost::optional<Value> ModelElement::Impl::invoke(meta::Operation const& operation, std::vector<Value> const& arguments) {
    meta::AbstractMethodInvoker const* invoker = meta::MetaRegistry::getInstance()->getInvoker(operation);
    if (!invoker) {
        detail::raise(keys::messages::NoSuchOperation);
    }
    return invoker->invoke(ModelElement(this), arguments);
}

std::u16string ModelElement::Impl::identifier() const {
    std::string const text = boost::uuids::to_string(getUuid());
    // UUID text is plain ASCII, 36 hexadecimal digits and hyphens, so widening each character
    // gives valid UTF-16.
    return std::u16string(text.begin(), text.end());
}

void ModelElement::Impl::_convertToProxy(ModelElement::Impl* element, meta::Property const& property, ProxyId const& id) {
    // Here this is the referred element and the argument is the one whose property refers to it.
    // Only a managed collection is handled; for any other value nothing happens.
    auto* collection =
        dynamic_cast<ReferenceCollection*>(collectionOf(element->getPropertyValue(property, ReflectionPrivateTag::IN_MEMORY_ONLY)));
    if (!collection) {
        return;
    }
    // Made before the removal, so that a failure to build the proxy leaves the collection as it
    // was.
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

void ModelElement::Impl::takeValue(Storage& storage, std::uint32_t index) {
    // Falls back on copying, so a class that defines only copyValue also serves callers that would
    // let the value go.
    copyValue(storage, index);
}

void ModelElement::Impl::copyStateFromStorage(Storage const& /*storage*/) {}

void ModelElement::Impl::takeStateFromStorage(Storage& storage) {
    copyStateFromStorage(storage);
}

meta::Property ModelElement::Impl::getPropertyByIndex(std::uint32_t /*index*/) const {
    return {};
}

void ModelElement::Impl::checkCompatibleModel(ModelElement const& child, meta::Property const& property) const {
    if (!child.getImpl()) {
        return;
    }
    // Models are compared by identity. A null child has passed above, since clearing a reference
    // is possible in any model.
    if (child.getImpl()->m_model != m_model) {
        detail::raise(keys::messages::CannotCreateCrossModelAssociation);
    }
    if (property.getImpl() && property->getIsComposite()) {
        checkContainable(child.getImpl());
    }
}

void ModelElement::Impl::checkContainable(ModelElement::Impl const* child) const {
    // The walk starts at this element, so it cannot contain itself either. If A contains B and B
    // contains C, putting A into C visits C, B and then A, and raises. Refusing such cycles is
    // also what lets this loop end.
    for (ModelElement::Impl const* at = this; at; at = at->m_container) {
        if (at == child) {
            detail::raise(keys::messages::InvalidValue);
        }
    }
}

void ModelElement::Impl::refuseChange() {
    detail::raise(keys::messages::InvalidValue);
}

// --- Changes and Storage ----------------------------------------------------

ModelElement::Impl::Changes::Changes(boost::uuids::uuid const& uuid, Model model, meta::Class const& cls,
                                     std::uint32_t count)
    : m_uuid(uuid), m_model(std::move(model)), m_class(&cls), m_changed(count) {}

ModelElement::Impl::Changes::~Changes() = default;

void ModelElement::Impl::Storage::setOldContainer(ModelElement::Impl* container, meta::Property const& feature) {
    // Only the first call records. An element moved from A to B and then to C keeps A as its old
    // container, which is the state to go back to.
    if (!m_containerRecorded) {
        m_containerRecorded = true;
        m_oldContainer = container;
        m_oldFeature = feature.getImpl();
    }
}

void ModelElement::Impl::Storage::revertUnchanged(ModelElement::Impl const& element) {
    // Container and feature must both be back: a move from A to B and back to A leaves nothing to
    // undo, but a return to A under another feature does. Recorded property values are not looked
    // at here.
    if (m_containerRecorded && element.m_container == m_oldContainer && element.m_feature == m_oldFeature) {
        m_containerRecorded = false;
        m_oldContainer = nullptr;
        m_oldFeature = nullptr;
    }
}

void ModelElement::Impl::Storage::forget() noexcept {
    changed().reset();
    m_containerRecorded = false;
    m_oldContainer = nullptr;
    m_oldFeature = nullptr;
}

Value ModelElement::Impl::Storage::getOldValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    return Value();
}

bool ModelElement::Impl::hasPropertyValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    // The base has no properties, so reading one gives false or an empty value, while setting one
    // raises NoSuchProperty.
    return false;
}

Value ModelElement::Impl::getPropertyValue(meta::Property const& /*property*/, ReflectionPrivateTag /*tag*/) const {
    return Value();
}

void ModelElement::Impl::setPropertyValue(meta::Property const& property, Value const& /*value*/,
                                          ReflectionPrivateTag /*tag*/) {
    detail::refuseProperty(property, getMetaClass());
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
    // Relies on the flag and the map entry going together; a flag without an entry would make at()
    // throw.
    return m_model->m_proxyIds.at(this);
}

ProxyId ModelElement::Impl::getPersistentProxyId(bool local) const {
    // A proxy answers with the id it stands for, whatever local says, and not with one built from
    // its own UUID.
    if (m_proxy) {
        return m_model->m_proxyIds.at(this);
    }
    auto text = [](boost::uuids::uuid const& id) {
        std::string const s = boost::uuids::to_string(id);
        return std::u16string(s.begin(), s.end());
    };
    meta::Class const& cls = getMetaClass();
    boost::optional<std::u16string> model;
    // The model's UUID is added only for use outside the model; a local id has just the class name
    // and the element's UUID.
    if (!local && m_model) {
        model = text(m_model->getUuid());
    }
    return ProxyId(cls.getImpl() ? cls->getQualifiedName() : std::u16string(), text(getUuid()), std::move(model));
}

void ModelElement::Impl::makeProxy(ProxyId id) {
    // The id is stored before the flag is set, so a failed insertion leaves an ordinary element.
    // The element must have a model, which is used unchecked.
    m_model->m_proxyIds.insert_or_assign(this, std::move(id));
    m_proxy = true;
}

ModelElement ModelElement::Impl::container() const {
    return ModelElement(m_container);
}

bool ModelElement::Impl::isContainedBy(ModelElement::Impl const* container, meta::Property const& feature) const noexcept {
    // Compares plain pointers, without making handles that would count references.
    return m_container == container && m_feature == feature.getImpl();
}

meta::Property ModelElement::Impl::containmentFeature() const {
    return meta::Property(static_cast<meta::Property::Impl*>(m_feature));
}

void ModelElement::Impl::basicSetContainer(ModelElement::Impl* newContainer, meta::Property const& feature,
                                           std::uint32_t /*index*/) {
    Model::Impl* model = getModelImpl();
    if (model) {
        // Has to come before the assignments, while the old container can still be recorded.
        model->trackContainer(this);
    }
    // Changes the child's side only; the container's property is left to the caller.
    m_container = newContainer;
    m_feature = feature.getImpl();
    if (model && model->hasListeners()) {
        ModelEvent event{ModelEvent::ContainerSet};
        event.element = this;
        event.container = newContainer;
        // Points at the caller's argument, so a listener must not keep it after the notification.
        event.feature = &feature;
        model->notify(event);
    }
}

void ModelElement::Impl::notifyCreated() {
    // The element's own hook runs first, so listeners find its work done.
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
        // Callers must announce a change before making it, since tracking and listeners both need
        // the old value.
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
    // Unlike the addition, this also runs for a dead end, so that an association with one can
    // still be taken apart.
    element->inverseRemove(ModelElement(this), opposite);
}

bool ModelElement::Impl::_inverseContainsThis(ModelElement::Impl* element, meta::Property const& opposite) const {
    Value value = element->getPropertyValue(opposite, ReflectionPrivateTag::IN_MEMORY_ONLY);
    if (auto* collection = dynamic_cast<ReferenceCollection*>(collectionOf(value))) {
        GenericCollectionInterface* generic = collection->getGenericInterface();
        // A collection without a generic interface counts as not holding the element. The
        // const_cast is there only to form a handle for the question.
        return generic && generic->genericContains(ModelElement(const_cast<Impl*>(this)));
    }
    // A single element value holds a handle.
    return value.payload && static_cast<ModelElement const*>(value.payload)->getImpl() == this;
}

void ModelElement::Impl::_setContainedByThis(ModelElement::Impl* element, meta::Property const& property) {
    // A move between two features of the same container counts as a move too. If both are already
    // right, the removal is skipped, as it would take the element out of the place where it
    // belongs.
    if (ModelElement::Impl* old = element->m_container; old && (old != this || element->m_feature != property.getImpl())) {
        meta::Property const feature = element->containmentFeature();
        // Must come before the new container is set, while the element still names the old
        // container and feature.
        old->inverseRemove(ModelElement(element), feature);
    }
    element->basicSetContainer(this, property, NO_INDEX);
}

void ModelElement::Impl::_basicSetUncontained(ModelElement::Impl* element) {
    // An empty feature goes with the null container, so the two are cleared together.
    element->basicSetContainer(nullptr, meta::Property(), NO_INDEX);
}

void ModelElement::Impl::_basicAdd(ReferenceCollection& collection, ModelElement const& element) {
    collection.basicAdd(element);
}

void ModelElement::Impl::_basicRemove(ReferenceCollection& collection, ModelElement const& element) {
    // Unannounced, but undone with the transaction like any change.
    if (Impl* owner = collection.getOwner()) {
        // A collection without an owner, a model or a property has nothing to be recorded under,
        // and is changed untracked.
        if (Model::Impl* model = owner->getModelImpl(); model && collection.getCollectionProperty().getImpl()) {
            model->track(owner, collection.getCollectionProperty()->getPropertyIndex());
        }
    }
    collection.basicRemove(element);
}

bool ModelElement::Impl::_basicContainsProxyTo(ReferenceCollection const& collection, ModelElement const& element) {
    // The const_cast is needed because basicContainsProxyTo is not a const method.
    return const_cast<ReferenceCollection&>(collection).basicContainsProxyTo(element);
}

void ModelElement::Impl::_basicClear(ReferenceCollection& collection) {
    collection.basicClear();
}

void ModelElement::Impl::_basicCopyValues(ReferenceCollection& collection, ReferenceCollection const* source) {
    // A null source stands for an empty one, so the collection ends up empty.
    if (source) {
        collection.basicCopyValues(*source);
    } else {
        collection.basicClear();
    }
}

}  // namespace kf::zero
