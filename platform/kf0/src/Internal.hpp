#pragma once

// What the element, model and transaction sources share inside the framework.

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

namespace kf::zero {

namespace detail {

// Raises NoSuchProperty for a property that the class does not know.
[[noreturn]] void refuseProperty(meta::Property const& property, meta::Class const& cls);

}  // namespace detail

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

}  // namespace kf::zero
