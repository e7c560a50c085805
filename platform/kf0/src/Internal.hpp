#pragma once

// What the element, model and transaction sources share inside the framework.

#include <cstddef>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>

namespace kf::zero {

namespace detail {

// Raises NoSuchProperty for a property that the class does not know.
[[noreturn]] void refuseProperty(meta::Property const& property, meta::Class const& cls);

// Calls step(i) for i from 0 to count - 1, fetching the element that at(i)
// names some places ahead meanwhile: a walk over many elements would
// otherwise wait for each.
template <class At, class Step>
void forEachFetchingAhead(std::size_t count, At at, Step step) {
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ahead < count) {
            __builtin_prefetch(at(i + ahead), 1);
        }
        step(i);
    }
}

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
    // Whether a failure is kept in the outermost scope so far.
    bool failed() const noexcept { return m_model.m_quietFailure != nullptr; }
    // The first failure seen in the outermost scope, or null.
    std::exception_ptr failure() const noexcept { return m_outermost ? m_model.m_quietFailure : nullptr; }

private:
    Model::Impl& m_model;
    bool m_outermost;
};

}  // namespace kf::zero
