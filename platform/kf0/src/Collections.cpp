/*
 * Holds the shared parts of the element collections: announcing changes, falling back where a
 * collection has no special handling of proxies, and wrapping a collection in a Value. A change is
 * first recorded with the model and then told to its listeners, both before the contents change. A
 * counting filter answers quickly whether an id may be present. Values made from a collection
 * point at it, and collectionOf gets that pointer back.
 */
#include <kf0/Collections.hpp>

#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>

namespace kf::zero {

// --- AbstractOwnedCollection ------------------------------------------------

AbstractOwnedCollection::~AbstractOwnedCollection() = default;

void AbstractOwnedCollection::deliver(Model::Impl& model, ModelEvent::Kind kind) const {
    ModelEvent event{kind};
    event.element = owner;
    event.collection = this;
    model.notify(event);
}

// A listener told of the change must still find the contents, so only an
// unseen emptying may hand them to change tracking.
void AbstractOwnedCollection::changing(Model::Impl& model, bool emptying) const {
    // Read once, so that the choice to hand over the contents and the choice to notify agree even
    // if tracking alters the listeners.
    bool const seen = model.hasListeners();
    if (collectionProperty.getImpl()) {
        model.track(owner, collectionProperty->getPropertyIndex(), emptying && !seen);
    }
    if (seen) {
        deliver(model, ModelEvent::OperationModifying);
    }
}

void AbstractOwnedCollection::Operation::endUncommitted() noexcept {
    try {
        m_collection.notify(ModelEvent::OperationEndedUncommitted);
    } catch (...) {
        // Already unwinding or ending quietly: the end is reported at most.
    }
}

// --- ReferenceCollection ------------------------------------------------------

ReferenceCollection::~ReferenceCollection() {
    // The collection owns its generic interface; deleting a null one does nothing.
    delete genericInterface;
}

void ReferenceCollection::copyContents(AbstractOwnedCollection const& other) {
    // The kind is checked before anything is copied, so a refused source leaves this collection
    // unchanged.
    auto const* source = dynamic_cast<ReferenceCollection const*>(&other);
    if (!source) {
        detail::raise(keys::messages::InvalidValue);
    }
    basicCopyValues(*source);
}

void ReferenceCollection::genericAdd(ModelElement const& element) {
    // There is no null check, so the generic interface must be set before this or genericRemove is
    // called.
    genericInterface->genericAdd(element);
}

void ReferenceCollection::genericRemove(ModelElement const& element) {
    genericInterface->genericRemove(element);
}

std::vector<ModelElement> ReferenceCollection::getAllValuesAndProxies() const {
    return getAllValues();
}

void ReferenceCollection::basicAddWithProxy(ModelElement const& element) {
    basicAdd(element);
}

void ReferenceCollection::basicReserve(std::size_t /*more*/) {}

bool ReferenceCollection::isComposite() const noexcept {
    return collectionProperty.getImpl() && collectionProperty->getIsComposite();
}

namespace {

Model::Impl* resolvingModel(ModelElement::Impl* owner, ModelElement const& proxy) {
    // The owner's model comes first; the proxy's own model serves only when the collection has no
    // owner or the owner has no model.
    if (owner && owner->getModelImpl()) {
        return owner->getModelImpl();
    }
    return proxy.getImpl() ? proxy.getImpl()->getModelImpl() : nullptr;
}

}  // namespace

ModelElement ReferenceCollection::resolveProxy(ModelElement const& proxy) const {
    Model::Impl* model = resolvingModel(owner, proxy);
    // With no model to ask, the proxy itself is the answer, so callers must be ready to get a
    // proxy back.
    return model ? model->resolveProxy(ModelElement(owner), proxy) : proxy;
}

ModelElement ReferenceCollection::peekResolveProxy(ModelElement const& proxy) const {
    Model::Impl* model = resolvingModel(owner, proxy);
    // Unlike resolveProxy, the model is not told which element is asking.
    return model ? model->peekResolveProxy(proxy) : proxy;
}

// --- GenericCollectionInterface ---------------------------------------------

GenericCollectionInterface::~GenericCollectionInterface() = default;

void GenericCollectionInterface::genericEnsureAt(ModelElement const& element, unsigned long /*index*/) {
    // The position is dropped here; a collection that keeps an order has to override this.
    genericAdd(element);
}

GenericPrimitiveInterface::~GenericPrimitiveInterface() = default;

// --- SaturatedBloomFilter -----------------------------------------------------

SaturatedBloomFilter::SaturatedBloomFilter(std::size_t counters) : m_counters(counters == 0 ? 1 : counters, 0) {}

std::size_t SaturatedBloomFilter::slot(boost::uuids::uuid const& id, int probe) const noexcept {
    std::uint64_t const h = services::hashers::KF0Hasher<boost::uuids::uuid>{}(id);
    std::uint64_t const h1 = h & 0xffffffffu;
    // Setting the low bit keeps the step from being zero, which would send every probe to one
    // counter. With a lower half of 5, an upper half of 2 and 10 counters the step is 3, and
    // probes 0, 1 and 2 use slots 5, 8 and 1.
    std::uint64_t const h2 = (h >> 32) | 1u;
    return static_cast<std::size_t>((h1 + static_cast<std::uint64_t>(probe) * h2) % m_counters.size());
}

void SaturatedBloomFilter::add(boost::uuids::uuid const& id) {
    for (int p = 0; p < probes; ++p) {
        std::uint8_t& c = m_counters[slot(id, p)];
        // A counter stops at 255 instead of wrapping to 0, which would make contains deny ids that
        // are present.
        if (c < 0xff) {
            ++c;
        }
    }
}

void SaturatedBloomFilter::remove(boost::uuids::uuid const& id) {
    for (int p = 0; p < probes; ++p) {
        std::uint8_t& c = m_counters[slot(id, p)];
        // A counter at 255 has lost its true count and stays there. After 300 additions it reads
        // 255, and counting down would reach 0 with 45 still present. Only ids that were added may
        // be removed, or the counters of others sink.
        if (c > 0 && c < 0xff) {
            --c;
        }
    }
}

bool SaturatedBloomFilter::contains(boost::uuids::uuid const& id) const {
    for (int p = 0; p < probes; ++p) {
        // One zero counter proves the id absent; a true answer may come from other ids sharing the
        // slots.
        if (m_counters[slot(id, p)] == 0) {
            return false;
        }
    }
    return true;
}

// --- Collection values ----------------------------------------------------------

Value makeCollectionValue(meta::Property const& property, AbstractOwnedCollection const& collection) {
    bool const ordered = property.getImpl() && property->getIsOrdered();
    Value value{ValueMeta(property, ordered ? ValueMeta::Sequence : ValueMeta::Set)};
    // The value refers to the collection without copying it, so it must not be used after the
    // collection is gone.
    value.payload = const_cast<AbstractOwnedCollection*>(&collection);
    return value;
}

AbstractOwnedCollection* collectionOf(Value const& value) noexcept {
    bool const container = value.meta.kind == ValueMeta::Sequence || value.meta.kind == ValueMeta::Set;
    // A payload is taken for a collection only if it is managed and has no cloner; anything else
    // gives null, which callers must check.
    if (!container || !value.meta.managed || !value.payload || value.cloner) {
        return nullptr;
    }
    return static_cast<AbstractOwnedCollection*>(value.payload);
}

}  // namespace kf::zero
