#pragma once

// What the tests of the load-time build share: the root package's identity
// and the library, loaded by hand once the registry is prepared.

#include <dlfcn.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <kf0/MetaRegistry.hpp>

class MetaPackageDashboard_datamodel;

namespace metabuild {

// The type of the function that the library exports, so that the call
// through the looked-up symbol has the callee's own type.
using GetInstance = MetaPackageDashboard_datamodel* (*)();

inline boost::uuids::uuid const rootUuid = boost::uuids::string_generator()("b087ec88-8f54-3913-a7a1-6020c72aba71");
inline std::u16string const rootUri =
    kf::zero::meta::schemaHost() + u"/kf0/dashboard_datamodel/3e78c3d04424c2d377314f0aae10c045";

// Loads the library, which builds the meta-model, and answers its
// `MetaPackageDashboard_datamodel::getInstance`.
inline GetInstance loadLibrary() {
    void* library = dlopen(DASHBOARD_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(library, nullptr) << dlerror();
    auto getInstance = reinterpret_cast<GetInstance>(dlsym(library, "_ZN30MetaPackageDashboard_datamodel11getInstanceEv"));
    EXPECT_NE(getInstance, nullptr) << dlerror();
    return getInstance;
}

}  // namespace metabuild
