#pragma once

// The builder of elements and the creation that nests builders.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include <boost/container/small_vector.hpp>
#include <boost/dynamic_bitset.hpp>
#include <boost/uuid/uuid.hpp>

#include <kf0/ElementImpl.hpp>
#include <kf0/Transaction.hpp>

namespace kf::zero {

// Collects the properties of an element to create and creates it. Bit i of
// the given set marks the property with index i as given (bit 0 never is).
class ModelElement::Builder {
public:
    class Orchestrator;

    Builder(Model const& model, std::size_t bits);
    explicit Builder(std::size_t bits);
    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;
    virtual ~Builder();

    void setModel(Model const& model) { m_model = model; }
    Model const& getModel() const noexcept { return m_model; }

    // Creates the element; an empty or dead model is refused with
    // CannotCreateWithoutModel.
    ModelElement create(boost::uuids::uuid const& uuid = {});

    virtual meta::Class const& getMetaClass() const = 0;
    // What a class does not take: refused with NoSuchProperty.
    virtual void setOrAdd(meta::Property const& property, Value const& value);
    virtual void setOrAdd(meta::Property const& property, std::unique_ptr<Builder>& child);
    virtual ModelElement doCreate(bool suppressNotify, boost::uuids::uuid const& uuid) = 0;

    boost::dynamic_bitset<>& getGiven() noexcept { return m_given; }
    boost::dynamic_bitset<> const& getGiven() const noexcept { return m_given; }
    bool isGiven(std::uint32_t index) const noexcept { return index < m_given.size() && m_given[index]; }

    // The creation that the builder belongs to while it is created, or null.
    Orchestrator* getOrchestrator() const noexcept { return m_orchestrator; }

protected:
    // What doCreate answers: nested in a creation, the element already made
    // for this builder, else make's; at top level, make's element in a
    // creation of its own. `make(orchestrator)` makes the element and records
    // it with setCreatedElement.
    template <class Make>
    ModelElement createOnce(Make&& make);

private:
    friend class Orchestrator;
    Model m_model;
    boost::dynamic_bitset<> m_given;
    Orchestrator* m_orchestrator = nullptr;
};

// One creation of a top-level builder and the builders nested in it, inside
// one transaction. Within it a builder yields one element.
class ModelElement::Builder::Orchestrator {
public:
    explicit Orchestrator(Builder& top);
    Orchestrator(Orchestrator const&) = delete;
    Orchestrator& operator=(Orchestrator const&) = delete;
    ~Orchestrator();

    // The element made for the builder in this creation, or an empty handle.
    ModelElement getCreatedElement(Builder const& builder) const;
    void setCreatedElement(Builder const& builder, ModelElement const& element);
    // Nests a child builder; one without a model gets the creation's model,
    // one of another model is refused (CannotCreateCrossModelAssociation).
    void addBuilder(Builder& child);
    void commit();

private:
    Model::Impl* m_model;  // the top builder's: it holds it while the creation runs
    Transaction m_transaction;
    // Most creations make a few elements: kept in place, not on the heap.
    boost::container::small_vector<Builder*, 4> m_builders;
    boost::container::small_vector<std::pair<Builder const*, ModelElement>, 4> m_created;
};

template <class Make>
ModelElement ModelElement::Builder::createOnce(Make&& make) {
    if (Orchestrator* orchestrator = getOrchestrator()) {
        if (ModelElement made = orchestrator->getCreatedElement(*this)) {
            return made;
        }
        return make(*orchestrator);
    }
    Orchestrator orchestrator(*this);
    ModelElement made = make(orchestrator);
    orchestrator.commit();
    return made;
}

}  // namespace kf::zero
