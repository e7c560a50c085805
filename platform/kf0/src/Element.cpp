#include <kf0/Element.hpp>

#include <boost/uuid/random_generator.hpp>

#include <kf0/Errors.hpp>
#include <kf0/Meta.hpp>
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

void ModelElement::Impl::destroy() {
    if (!m_alive) {
        return;
    }
    m_alive = false;
    if (m_model) {
        m_model->remove(this);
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
    // The model's references go last: releasing may free elements, which
    // then take themselves out of m_dead.
    for (ModelElement::Impl* element : elements) {
        element->removeRef();
    }
}

void Model::Impl::setDataSource(std::unique_ptr<DataSource> source) {
    m_dataSource = std::move(source);
}

void Model::Impl::add(ModelElement::Impl* element) {
    if (!m_index.emplace(element->getUuid(), element).second) {
        detail::raise("kf0:messages", "DuplicateElementId");
    }
    try {
        m_order.push_back(element);
    } catch (...) {
        m_index.erase(element->getUuid());
        throw;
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
