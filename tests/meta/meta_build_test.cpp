// The first build of the meta-model runs while the library loads. These
// tests prepare the registry first and load the library themselves.
#include <dlfcn.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <kf0/MetaRegistry.hpp>

#include "Messages.hpp"

namespace {

using namespace kf::zero;
using namespace kf::zero::meta;
using GetInstance = void* (*)();

boost::uuids::uuid const rootUuid = boost::uuids::string_generator()("b087ec88-8f54-3913-a7a1-6020c72aba71");
std::u16string const rootUri = schemaHost() + u"/kf0/dashboard_datamodel/3e78c3d04424c2d377314f0aae10c045";
boost::uuids::uuid const resultUuid = boost::uuids::string_generator()("85238c7e-7768-3b1f-8561-7f8978bde8fb");

// A sample of the meta-model's elements: a class, a property, an operation,
// an argument, the data type, an enum literal and a configuration class.
char const* const sample[] = {"85238c7e-7768-3b1f-8561-7f8978bde8fb", "b6993e8a-158e-3eeb-b584-b10bfb0d4ceb",
                              "c9da4bbc-7af9-3620-bf39-c62f5eb34869", "5128a9e0-6f98-3286-a132-f3093003a081",
                              "3559c4c6-074e-31f3-bbbf-7729abdf2cf7", "a58e97f6-3847-39f0-946f-d819300e88dd",
                              "f8529f3f-99c3-3a54-8e13-1064ce694ca3"};

GetInstance loadLibrary() {
    void* library = dlopen(DASHBOARD_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(library, nullptr) << dlerror();
    auto getInstance = reinterpret_cast<GetInstance>(dlsym(library, "_ZN30MetaPackageDashboard_datamodel11getInstanceEv"));
    EXPECT_NE(getInstance, nullptr) << dlerror();
    return getInstance;
}

void expectNothingBuilt(MetaRegistry* registry) {
    EXPECT_FALSE(registry->getType("metric.data.Result"));
    EXPECT_FALSE(registry->getType("metric::data::Context"));
    EXPECT_FALSE(registry->getRootPackage(rootUri));
    EXPECT_FALSE(registry->getModel().getImpl()->findElement(rootUuid));
    for (char const* id : sample) {
        EXPECT_FALSE(registry->getModel().getImpl()->findElement(boost::uuids::string_generator()(id))) << id;
    }
}

TEST(MetaPackageBuild, AFailedBuildRegistersNothingAndIsTriedAgain) {
    MetaRegistry* registry = MetaRegistry::getInstance();
    {
        // A root package that an earlier load of the library left behind.
        auto const thawed = registry->getFreezer().thaw();
        Package stale = Package::create(registry->getModel(), rootUuid);
        stale->setUri(rootUri);
        AbstractMetaPackage::registerRootPackage(stale);
    }
    PrimitiveType const stdString = registry->getPrimitiveType(u"StdString");
    PrimitiveType const uinteger64 = registry->getPrimitiveType(u"UInteger64");
    registry->unregisterPrimitiveType(u"StdString");
    registry->unregisterPrimitiveType(u"UInteger64");

    GetInstance getInstance = loadLibrary();  // the load-time build fails quietly
    ASSERT_NE(getInstance, nullptr);
    expectNothingBuilt(registry);  // the stale root is gone as well

    EXPECT_TRUE(testsupport::raises([&] { getInstance(); }, "kf0:messages", "NoSuchType",
                                    {testsupport::Argument(std::u16string(u"StdString"))}));
    registry->registerPrimitiveType(stdString);
    EXPECT_TRUE(testsupport::raises([&] { getInstance(); }, "kf0:messages", "NoSuchType",
                                    {testsupport::Argument(std::u16string(u"UInteger64"))}));
    expectNothingBuilt(registry);

    registry->registerPrimitiveType(uinteger64);
    void* instance = getInstance();
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(getInstance(), instance);
    EXPECT_TRUE(registry->getType("metric.data.Result"));
    EXPECT_TRUE(registry->getRootPackage(rootUri));
    EXPECT_TRUE(registry->getModel().getImpl()->findElement(resultUuid));
}

TEST(MetaPackageBuild, AnElementWithTheRootIdentityThatIsNoPackageIsReplaced) {
    MetaRegistry* registry = MetaRegistry::getInstance();
    ModelElement impostor;
    {
        auto const thawed = registry->getFreezer().thaw();
        impostor = Class(new Class::Impl(registry->getModel(), rootUuid, u"Impostor"));
    }
    GetInstance getInstance = loadLibrary();  // the load-time build succeeds
    ASSERT_NE(getInstance, nullptr);
    EXPECT_FALSE(impostor);
    ModelElement const root = registry->getModel().getImpl()->findElement(rootUuid);
    ASSERT_TRUE(root);
    EXPECT_NE(dynamic_cast<Package::Impl*>(root.getImpl()), nullptr);
    EXPECT_EQ(registry->getRootPackage(rootUri), root);
}

}  // namespace
