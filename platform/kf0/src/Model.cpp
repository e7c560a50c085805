#include <kf0/Element.hpp>

#include <algorithm>

#include <boost/uuid/uuid_io.hpp>

#include <kf0/Collections.hpp>
#include <kf0/Errors.hpp>
#include <kf0/MessageKeys.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Value.hpp>
#include <kf0/Query.hpp>

#include "Internal.hpp"
#include "TransactionLevel.hpp"

namespace kf::zero {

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
    auto* element = static_cast<ModelElement::Impl*>(m_index.find(id));
    return ModelElement(element && element->m_lifecycle != ElementImpl::Destroyed ? element : nullptr);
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
    flushRemoved();
    // Every record goes before any destroyed element that a level holds.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        level->dropRecords();
    }
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        level->clear();
    }
    // The creation order itself, without its holes: the end of a model
    // allocates nothing.
    std::vector<ModelElement::Impl*> elements;
    elements.swap(m_order);
    std::erase(elements, nullptr);
    m_index.clear();
    m_orderHoles = 0;
    // Each pass walks the elements in creation order.
    auto each = [&elements](auto step) {
        detail::forEachFetchingAhead(
            elements.size(), [&](std::size_t i) { return elements[i]; }, [&](std::size_t i) { step(elements[i]); });
    };
    each([](ModelElement::Impl* element) {
        element->m_alive = false;
        element->m_lifecycle = ElementImpl::Destroyed;
        element->m_container = nullptr;
        element->m_feature = nullptr;
    });
    // References between elements would keep them alive in cycles; those
    // into other models become proxies there. Then the model lets go of the
    // element, which is freed once neither an element after it nor the proxy
    // table holds it.
    boost::optional<ProxyId> id;
    long links = 0;
    each([&](ModelElement::Impl* element) {
        try {
            id = boost::none;
            element->convertReferencesToProxies(true, id);
            element->basicDisassociateAll();
        } catch (...) {
            // The model ends regardless.
        }
        letGo(element, links);
    });
    dropLinks(links);  // the handle that ends the model still holds its link
    m_proxyTable.clear();
}

void Model::Impl::destroyAllContents() {
    Transaction transaction = beginChange(false);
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

// --- Element index and creation order --------------------------------------

void Model::Impl::add(ModelElement::Impl* element) {
    if (m_freezer.isFrozen()) {
        detail::raise(keys::messages::ModelIsFrozen);
    }
    flushRemoved();  // a removed element's UUID is free again
    if (!m_index.insert(element)) {
        detail::raise(keys::messages::DuplicateElementId);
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
    if (element->m_orderSlot < m_order.size() && m_order[element->m_orderSlot] == element) {
        m_order[element->m_orderSlot] = nullptr;
        ++m_orderHoles;
    }
    if (m_destroying > 0) {
        try {
            m_removed.push_back(ElementIndex::leaving(element));
            return;
        } catch (...) {
            // Out of memory: the element leaves the index at once.
        }
    }
    m_index.erase(element);
    if (m_transactionDepth == 0) {
        compactOrder();
    }
    element->removeRef();
}

void Model::Impl::expectRemovals(std::size_t count) noexcept {
    std::size_t const needed = m_removed.size() + count;
    if (m_destroying == 0 || needed <= m_removed.capacity()) {
        return;
    }
    try {
        m_removed.reserve(std::max(needed, 2 * m_removed.capacity()));  // still grows geometrically
    } catch (...) {
        // Out of memory: each removal finds its own room, or leaves at once.
    }
}

void Model::Impl::flushRemoved() noexcept {
    if (m_removed.empty()) {
        return;
    }
    std::vector<ElementIndex::Leaving> removed;
    removed.swap(m_removed);
    // The index holds the elements in the creation order and the removed ones.
    if (m_index.rebuildBeatsErasing(removed.size())) {
        m_index.rebuild(m_order);
    } else {
        m_index.erase(removed.data(), removed.size());
    }
    if (m_transactionDepth == 0) {
        compactOrder();
    }
    // The last of them may take the model's memory with it.
    long links = 0;
    auto at = [&](std::size_t i) { return static_cast<ModelElement::Impl*>(removed[i].element); };
    detail::forEachFetchingAhead(removed.size(), at, [&](std::size_t i) { letGo(at(i), links); });
    dropLinks(links);
}

// An element that only the model still holds is deleted here, and its link
// to the model is counted for dropping together with others.
void Model::Impl::letGo(ModelElement::Impl* element, long& links) noexcept {
    if (!element->isSoleHolder()) {
        element->removeRef();
        return;
    }
    if (element->m_proxy) {
        m_proxyIds.erase(element);
    }
    element->m_model = nullptr;
    ++links;
    element->markDeleting();
    delete element;
}

void Model::Impl::dropLinks(long count) noexcept {
    if (count > 0 && m_links.fetch_sub(count, std::memory_order_acq_rel) == count) {
        delete this;
    }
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
