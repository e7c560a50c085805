#pragma once

// Checks a model the way its harshest user would after every change: no dead
// element held by a live one through a containment or an opposite, each child
// held by the container it names, map keys equal to their elements' keys,
// both ends of every opposite naming each other as often, and the UUID index
// equal to the live elements. Everything is read reflectively, through the
// meta-model, so it applies to every class.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>

namespace testsupport {

// One line per fault found; empty when the model is consistent.
std::vector<std::string> consistencyFaults(kf::zero::Model const& model);

// The faults of an element that survived its destruction or its model: it
// must be dead and answer no container.
std::vector<std::string> deadElementFaults(kf::zero::ModelElement const& element);

// The model's state as text: every live element in creation order with its
// class, UUID, container and properties (values as text, elements by UUID).
// Two models are in the same state when their dumps are equal.
std::string dump(kf::zero::Model const& model);

// Success when there are no faults, else a failure that lists them, one a line.
inline testing::AssertionResult noFaults(std::vector<std::string> const& faults) {
    if (faults.empty()) {
        return testing::AssertionSuccess();
    }
    testing::AssertionResult result = testing::AssertionFailure();
    for (std::string const& fault : faults) {
        result << "\n  " << fault;
    }
    return result;
}

inline testing::AssertionResult consistent(kf::zero::Model const& model) {
    return noFaults(consistencyFaults(model));
}

inline testing::AssertionResult deadAndUncontained(kf::zero::ModelElement const& element) {
    return noFaults(deadElementFaults(element));
}

}  // namespace testsupport
