/*
 * Turns an expected exception into a gtest assertion result. It compares catalog and key first and
 * the arguments second, and every way to miss the expectation has its own failure text, so a
 * failed test shows which part differed.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <foundation/core/except.hpp>
#include <resource_core/BaseMsgID.hpp>

namespace testsupport {

using Argument = resource_core::BaseMsgID::Argument;

// Runs the action and checks that it raises a message-keyed exception with
// this catalog, key and arguments (each in its alternative).
inline testing::AssertionResult raises(std::function<void()> const& action, std::string const& catalog,
                                       std::string const& key, std::vector<Argument> const& arguments = {}) {
    try {
        action();
    } catch (foundation::core::except::IMsgIDException const& e) {
        // Arguments are compared only once the key matches. The default empty list is compared
        // too, so a caller that omits it expects a message without arguments.
        auto const& id = e.GetBaseMsgIDObj();
        if (id.getCatalog() != catalog || id.getKey() != key) {
            return testing::AssertionFailure() << "raised " << e.GetID() << ", expected " << catalog << ":" << key;
        }
        if (id.getArguments() != arguments) {
            return testing::AssertionFailure() << "raised " << e.what() << " with other arguments";
        }
        return testing::AssertionSuccess();
    } catch (std::exception const& e) {
        // Something thrown that is not a std::exception is caught by neither handler and passes on
        // to the caller.
        return testing::AssertionFailure() << "raised another exception: " << e.what();
    }
    return testing::AssertionFailure() << "raised nothing, expected " << catalog << ":" << key;
}

}  // namespace testsupport
