#pragma once

// A model's transactions, and the freezer and thawers that let it accept new elements.

#include <boost/optional.hpp>

#include <kf0/ElementImpl.hpp>

namespace kf::zero {

// A change of a model. Transactions nest, and end in the reverse order of
// their beginning: committed inner ones join the outer one; destroyed while
// still open, a transaction is abandoned and undoes what changed since it
// began. The outermost one keeps the model alive.
class Transaction {
public:
    Transaction() noexcept = default;
    Transaction(Transaction&& other) noexcept
        : m_model(other.m_model), m_open(other.m_open), m_holds(other.m_holds) {
        other.m_model = nullptr;
        other.m_open = false;
        other.m_holds = false;
    }
    Transaction(Transaction const&) = delete;
    Transaction& operator=(Transaction const&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    // The value is accepted for compatibility and not used. A commit that
    // fails leaves the transaction open, to be abandoned.
    void commit(boost::optional<Value> const& value);
    bool isOpen() const noexcept { return m_open; }

private:
    friend class Model::Impl;
    Transaction(Model::Impl* model, bool holds) noexcept;
    void end(bool committed);

    Model::Impl* m_model = nullptr;
    bool m_open = false;
    bool m_holds = false;  // a reference on the model
};

// Keeps a model thawed while it lives; thawers nest. A thawer keeps the
// model's memory, not the model: it may outlive the model's last handle.
class Model::Thawer {
public:
    Thawer(Thawer&& other) noexcept : m_model(other.m_model) { other.m_model = nullptr; }
    Thawer(Thawer const&) = delete;
    Thawer& operator=(Thawer const&) = delete;
    Thawer& operator=(Thawer&&) = delete;
    ~Thawer();

private:
    friend class Model::Freezer;
    explicit Thawer(Model::Impl* model) noexcept : m_model(model) {}
    Model::Impl* m_model;  // holds a link
};

// A frozen model accepts no new elements unless a thawer lives.
class Model::Freezer {
public:
    explicit Freezer(Model::Impl& model) noexcept : m_model(&model) {}
    Freezer(Freezer const&) = delete;
    Freezer& operator=(Freezer const&) = delete;

    Thawer thaw() noexcept;
    void freeze() noexcept { m_frozen = true; }
    bool isFrozen() const noexcept { return m_frozen && m_thaws == 0; }

private:
    friend class Model::Thawer;
    Model::Impl* m_model;  // the model it is part of
    bool m_frozen = false;
    int m_thaws = 0;
};

}  // namespace kf::zero
