/*
 * Checks what loading the library's module leaves in the host's package and class registries, and
 * how EmptyParentPackage names and registers packages. The tests on the Module fixture begin with
 * the module already loaded and look packages and classes up by their full dotted names, comparing
 * whole name lists so that a missing, extra or misplaced entry fails. The remaining tests don't
 * use that fixture: one only constructs packages to see how a dotted name is split, the other
 * registers packages in a harness of its own, where the order of the registrations matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <kf0/hq/Packages.hpp>
#include <tobs/COSPackage.hpp>

#include "BindingsHost.hpp"

namespace {

using namespace bindingtest;
using kf::zero::hq::EmptyParentPackage;
using tobs::COSPackage;

// Turns literals into the interned names that getSubPackageNames and getClassNames are compared
// with. Comparing vectors checks length and order as well as content, so the callers must list the
// texts in registration order.
std::vector<tobs::InternedName> names(std::vector<char const*> const& texts) {
    std::vector<tobs::InternedName> result;
    for (char const* text : texts) {
        result.push_back(name(text));
    }
    return result;
}

class Module : public BindingsHost {};

TEST_F(Module, RegistersItsTwoPackagesUnderMetric) {
    COSPackage* metric = COSPackage::getPackage(name("metric"));
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(metric->getParent(), nullptr);
    EXPECT_EQ(metric->getSubPackageNames(), names({"metric.data"}));
    COSPackage* data = COSPackage::getPackage(name("metric.data"));
    ASSERT_NE(data, nullptr);
    // Sub-packages are listed by their full name, while getInfo().getName() answers only the last
    // part: "metric.data.config" in the list, but "config" in the info.
    EXPECT_EQ(data->getSubPackageNames(), names({"metric.data.config"}));
    EXPECT_STREQ(data->getInfo().getName(), "data");
    EXPECT_STREQ(COSPackage::getPackage(name("metric.data.config"))->getInfo().getName(), "config");
}

// The classes that the host lists: those that are not hidden.
std::vector<char const*> const dataClasses = {
    "metric.data.AlgorithmDependency", "metric.data.AlgorithmDynamicProperties", "metric.data.AlgorithmMetaInfo",
    "metric.data.AlgorithmStaticProperties", "metric.data.ArtifactReference", "metric.data.DistributionValue",
    "metric.data.DoubleValue", "metric.data.DoubleVectorValue", "metric.data.FractionValue",
    "metric.data.MetricDynamicValue", "metric.data.ParameterMetaInfo", "metric.data.ParameterValue",
    "metric.data.Result", "metric.data.RunInfo", "metric.data.StringValue", "metric.data.Uint64Value",
    "metric.data.Uint64VectorValue", "metric.data.Context", "metric.data.ValueType", "metric.data.ResultStatus"};
// Kept apart from dataClasses because getClassNames leaves these out, although findClass still
// finds them by name.
std::vector<char const*> const hiddenDataClasses = {"metric.data.MetricValueMetaInfo",
                                                    "metric.data.ResultClassification"};
std::vector<char const*> const configClasses = {
    "metric.data.config.Classification", "metric.data.config.Configuration", "metric.data.config.MetricRange",
    "metric.data.config.Threshold", "metric.data.config.ThresholdConfiguration"};

// The model classes in alphabetical order, then the enumerations and the
// status type; the configuration classes in alphabetical order.
TEST_F(Module, RegistersTheClassesOfEachPackageInTheirFixedOrder) {
    // The order counts: Context comes after Uint64VectorValue because the enumerations follow the
    // model classes.
    EXPECT_EQ(COSPackage::getPackage(name("metric.data"))->getClassNames(), names(dataClasses));
    EXPECT_EQ(COSPackage::getPackage(name("metric.data.config"))->getClassNames(), names(configClasses));
    for (auto const* classes : {&dataClasses, &hiddenDataClasses, &configClasses}) {
        for (char const* className : *classes) {
            // Listed, hidden and configuration classes must all carry the same option value; the
            // class name is streamed so that a failure inside the loop tells which one differs.
            EXPECT_EQ(harness.findClass(className).getRegistrationOptions(), 2) << className;
        }
    }
    for (char const* className : hiddenDataClasses) {
        EXPECT_TRUE(harness.findClass(className).getInfo()->isHidden()) << className;
    }
}

TEST_F(Module, InitializingAgainInUSMModeDefinesNothingTwice) {
    // The second load in the same harness. A package or class registered twice would lengthen one
    // of the lists below, so equality with the first load's lists is the whole check.
    harness.loadModule(LIBRARY_MODULE, "dashboard_datamodel");
    EXPECT_EQ(COSPackage::getPackage(name("metric"))->getSubPackageNames(), names({"metric.data"}));
    EXPECT_EQ(COSPackage::getPackage(name("metric.data"))->getClassNames(), names(dataClasses));
    EXPECT_EQ(COSPackage::getPackage(name("metric.data.config"))->getClassNames(), names(configClasses));
}

TEST_F(Module, ItsClassesStandOnTheFrameworksHostClasses) {
    tobs::COSClass& dependency = harness.findClass("metric.data.AlgorithmDependency");
    ASSERT_EQ(dependency.getSuperclasses().size(), 1u);
    EXPECT_EQ(dependency.getSuperclasses()[0].cls->getName(), name("kf.zero.ModelElement"));
    EXPECT_EQ(dependency.getSuperclasses()[0].arguments, (std::array<int, 3>{1, 0, 1}));
    // Context, an enumeration, is an int32 to the host, whereas ResultStatus stands on no
    // superclass at all.
    EXPECT_TRUE(harness.findClass("metric.data.Context").isSubclassOf(name("int32")));
    EXPECT_TRUE(harness.findClass("metric.data.ResultStatus").getSuperclasses().empty());
}

// A dotted package name with the two parts it must be split into; parent is empty for a name
// without a dot.
struct Split {
    char const* dotted;
    char const* own;
    char const* parent;
};

class PackageNames : public ::testing::TestWithParam<Split> {};

TEST_P(PackageNames, SplitAtTheLastDot) {
    // The package is constructed but not registered, so this test needs no harness and leaves no
    // package behind.
    EmptyParentPackage const package(GetParam().dotted);
    EXPECT_EQ(package.getOwnName(), GetParam().own);
    EXPECT_EQ(package.getParentName(), GetParam().parent);
    EXPECT_EQ(package.getQualifiedName(), GetParam().dotted);
}

// "metric.data.config" has two dots and gives "config" and "metric.data", which a split at the
// first dot would get wrong. "metric" has none, so the whole text is its own name.
INSTANTIATE_TEST_SUITE_P(Names, PackageNames,
                         ::testing::Values(Split{"metric.data", "data", "metric"}, Split{"metric", "metric", ""},
                                           Split{"metric.data.config", "config", "metric.data"}));

// Uses a bare harness in which no module is loaded, so that "metric" doesn't exist when the first
// registration asks for "metric.data".
TEST(PackageRegistration, CreatesMissingParentsAsEmptyPackagesOnce) {
    host::Harness harness;
    COSPackage& data = EmptyParentPackage::registerPackage(std::make_unique<EmptyParentPackage>("metric.data"));
    EXPECT_EQ(data.getName(), name("metric.data"));
    COSPackage* metric = COSPackage::getPackage(name("metric"));
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(metric->getParent(), nullptr);
    EXPECT_EQ(data.getParent(), metric);

    // The parent exists this time and has to be reused: "metric" must still list one sub-package,
    // and the new one must hang below the same data object.
    EmptyParentPackage::registerPackage(std::make_unique<EmptyParentPackage>("metric.data.config"));
    EXPECT_EQ(metric->getSubPackageNames(), names({"metric.data"}));
    EXPECT_EQ(data.getSubPackageNames(), names({"metric.data.config"}));

    // Run again, as after a registration that failed part way: the packages
    // that exist are kept.
    COSPackage& again = EmptyParentPackage::registerPackage(std::make_unique<EmptyParentPackage>("metric.data"));
    // Comparing addresses shows that the existing package is returned and the newly passed one
    // isn't put in its place.
    EXPECT_EQ(&again, &data);
    EXPECT_EQ(metric->getSubPackageNames(), names({"metric.data"}));

    // A name without a dot has no parent to create, so the package becomes a root like "metric".
    COSPackage& top = EmptyParentPackage::registerPackage(std::make_unique<EmptyParentPackage>("solo"));
    EXPECT_EQ(top.getParent(), nullptr);
    EXPECT_EQ(COSPackage::getPackage(name("solo")), &top);
}

}  // namespace
