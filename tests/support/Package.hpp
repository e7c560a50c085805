#pragma once

// The library's meta-package, built on first use.

#include "meta/MetaPackageDashboard_datamodel.hpp"

namespace testsupport {

inline MetaPackageDashboard_datamodel const& package() {
    return *MetaPackageDashboard_datamodel::getInstance();
}

}  // namespace testsupport
