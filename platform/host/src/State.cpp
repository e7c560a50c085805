#include "Core.hpp"

namespace host::detail {

namespace {

State* newSession() {
    auto* session = new State;
    auto int32 = makeInt32Class();
    session->classes.emplace(int32->getName(), std::move(int32));
    return session;
}

}  // namespace

State& state() {
    static State* const session = newSession();
    return *session;
}

void restartSession() noexcept {
    State& session = state();
    // Conversions first; then the members of every class, which may release
    // objects of any class while all descriptions still exist; then the
    // descriptions and packages. Classes that objects still hold stay behind
    // as empty shells.
    auto conversions = std::move(session.conversions);
    session.conversions.clear();
    conversions.clear();
    auto classes = std::move(session.classes);
    session.classes.clear();
    for (auto& entry : classes) {
        Core::dropMembers(*entry.second);
    }
    for (auto& entry : classes) {
        Core::dropInfo(*entry.second);
    }
    classes.clear();
    session.packagesByName.clear();
    auto packages = std::move(session.packages);
    session.packages.clear();
    packages.clear();
    session.registry.clear();
    session.releasing = nullptr;
    session.usingUSM = false;
    auto int32 = makeInt32Class();
    session.classes.emplace(int32->getName(), std::move(int32));
}

}  // namespace host::detail
