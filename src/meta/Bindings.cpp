#include "meta/Bindings.hpp"

namespace dashboard::meta {

// One entry per model class and per reflectively callable operation, by
// member number; each class adds its own when it is built.
std::span<ClassBinding const> classBindings() {
    return {};
}

std::span<InvokerBinding const> invokerBindings() {
    return {};
}

}  // namespace dashboard::meta
