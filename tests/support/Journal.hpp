/*
 * Gives tests three ways to observe a model: record its events, throw at a chosen event, or run a
 * callback on a chosen kind. Each listener keeps its own Model handle, adds itself in its
 * constructor and removes the same address in its destructor, so it must stay alive and in place
 * for as long as it is to observe. Filtering by kind happens inside onEvent, on the listener's
 * side.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include <kf0/Element.hpp>
#include <kf0/Journal.hpp>

namespace testsupport {

// Records every event of a model while it lives.
class RecordingListener : public kf::zero::ModelListener {
public:
    explicit RecordingListener(kf::zero::Model const& model) : m_model(model) {
        m_model.getImpl()->addListener(this);
    }
    ~RecordingListener() override { m_model.getImpl()->removeListener(this); }

    void onEvent(kf::zero::ModelEvent const& event) override { events.push_back(event); }

    std::vector<kf::zero::ModelEvent::Kind> kinds() const {
        std::vector<kf::zero::ModelEvent::Kind> result;
        for (auto const& e : events) {
            result.push_back(e.kind);
        }
        return result;
    }
    // Adds each comparison as 0 or 1: after events of kinds A, B, A, count(A) is 2.
    int count(kf::zero::ModelEvent::Kind kind) const {
        int n = 0;
        for (auto const& e : events) {
            n += e.kind == kind;
        }
        return n;
    }
    // Drops what was recorded but stays registered, so a test can count afresh from this point.
    void clear() { events.clear(); }

    std::vector<kf::zero::ModelEvent> events;

private:
    kf::zero::Model m_model;
};

struct InjectedFailure : std::runtime_error {
    InjectedFailure() : std::runtime_error("injected failure") {}
};

// Throws InjectedFailure at the n-th event (1-based) of a kind, once.
class ThrowingListener : public kf::zero::ModelListener {
public:
    ThrowingListener(kf::zero::Model const& model, kf::zero::ModelEvent::Kind kind, int nth = 1)
        : m_model(model), m_kind(kind), m_nth(nth) {
        m_model.getImpl()->addListener(this);
    }
    ~ThrowingListener() override { m_model.getImpl()->removeListener(this); }

    void onEvent(kf::zero::ModelEvent const& event) override {
        // The kind test short-circuits, so m_seen counts matching events only. With nth = 2, the
        // first match makes it 1 and passes, the second makes it 2 and throws, and the third makes
        // it 3 and passes again.
        if (event.kind == m_kind && ++m_seen == m_nth) {
            throw InjectedFailure();
        }
    }

private:
    kf::zero::Model m_model;
    kf::zero::ModelEvent::Kind m_kind;
    int m_nth;
    int m_seen = 0;
};

// Runs an action on every event of a kind while it lives.
class ActingListener : public kf::zero::ModelListener {
public:
    ActingListener(kf::zero::Model const& model, kf::zero::ModelEvent::Kind kind,
                   std::function<void(kf::zero::ModelEvent const&)> action)
        : m_model(model), m_kind(kind), m_action(std::move(action)) {
        m_model.getImpl()->addListener(this);
    }
    ~ActingListener() override { m_model.getImpl()->removeListener(this); }

    void onEvent(kf::zero::ModelEvent const& event) override {
        if (event.kind == m_kind) {
            m_action(event);
        }
    }

private:
    kf::zero::Model m_model;
    kf::zero::ModelEvent::Kind m_kind;
    std::function<void(kf::zero::ModelEvent const&)> m_action;
};

}  // namespace testsupport
