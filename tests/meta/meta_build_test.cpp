// The first build of the meta-model runs while the library loads. Each test
// prepares the registry first and loads the library itself, so each has an
// executable of its own (MetaBuildFixture.hpp has what they share).
#include <gtest/gtest.h>

#include <kf0/MetaRegistry.hpp>

#include "MetaBuildFixture.hpp"
#include "Messages.hpp"

namespace {

using namespace kf::zero;
using namespace kf::zero::meta;
using metabuild::rootUri;
using metabuild::rootUuid;

boost::uuids::uuid const resultUuid = boost::uuids::string_generator()("85238c7e-7768-3b1f-8561-7f8978bde8fb");

// A sample of the meta-model's elements: a class, a property, an operation,
// an argument, the data type, an enum literal and a configuration class.
char const* const sample[] = {"85238c7e-7768-3b1f-8561-7f8978bde8fb", "b6993e8a-158e-3eeb-b584-b10bfb0d4ceb",
                              "c9da4bbc-7af9-3620-bf39-c62f5eb34869", "5128a9e0-6f98-3286-a132-f3093003a081",
                              "3559c4c6-074e-31f3-bbbf-7729abdf2cf7", "a58e97f6-3847-39f0-946f-d819300e88dd",
                              "f8529f3f-99c3-3a54-8e13-1064ce694ca3"};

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

    metabuild::GetInstance getInstance = metabuild::loadLibrary();  // the load-time build fails quietly
    ASSERT_NE(getInstance, nullptr);
    expectNothingBuilt(registry);  // the stale root is gone as well

    EXPECT_TRUE(testsupport::raises([&] { getInstance(); }, "kf0:messages", "NoSuchType",
                                    {testsupport::Argument(std::u16string(u"StdString"))}));
    registry->registerPrimitiveType(stdString);
    EXPECT_TRUE(testsupport::raises([&] { getInstance(); }, "kf0:messages", "NoSuchType",
                                    {testsupport::Argument(std::u16string(u"UInteger64"))}));
    expectNothingBuilt(registry);

    registry->registerPrimitiveType(uinteger64);
    auto* instance = getInstance();
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(getInstance(), instance);
    EXPECT_TRUE(registry->getType("metric.data.Result"));
    EXPECT_TRUE(registry->getRootPackage(rootUri));
    EXPECT_TRUE(registry->getModel().getImpl()->findElement(resultUuid));
}

}  // namespace
