// An element that an earlier load left under the root package's identity
// is replaced by the load-time build.

#include <gtest/gtest.h>

#include <kf0/MetaRegistry.hpp>

#include "MetaBuildFixture.hpp"

namespace {

using namespace kf::zero;
using namespace kf::zero::meta;

TEST(MetaPackageBuild, AnElementWithTheRootIdentityThatIsNoPackageIsReplaced) {
    MetaRegistry* registry = MetaRegistry::getInstance();
    ModelElement impostor;
    {
        auto const thawed = registry->getFreezer().thaw();
        impostor = Class(new Class::Impl(registry->getModel(), metabuild::rootUuid, u"Impostor"));
    }
    metabuild::GetInstance getInstance = metabuild::loadLibrary();  // the load-time build succeeds
    ASSERT_NE(getInstance, nullptr);
    EXPECT_FALSE(impostor);
    ModelElement const root = registry->getModel().getImpl()->findElement(metabuild::rootUuid);
    ASSERT_TRUE(root);
    EXPECT_NE(dynamic_cast<Package::Impl*>(root.getImpl()), nullptr);
    EXPECT_EQ(registry->getRootPackage(metabuild::rootUri), root);
}

}  // namespace
