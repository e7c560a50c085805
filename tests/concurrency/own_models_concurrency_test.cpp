// Threads that each use models of their own at once: the library's shared
// state (the meta-model, the resolved types, the query terms, the message
// catalogs) is read or filled safely. Meant to run under ThreadSanitizer.

#include <string>

#include <gtest/gtest.h>

#include <dqx/Artifact.hpp>
#include <foundation/core/except.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "RunOnThreads.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/data/ResultFactory.hpp"
#include "model/data/SingleValues.hpp"
#include "runtime/Query.hpp"

namespace {

using kf::zero::Model;
using namespace metric::data;

// One thread's work on models of its own: results made through the factory,
// a change abandoned, the model written as JSON and read back, a query, a
// service of its own with a copy out of it and a refused call.
bool workOnOwnModels() {
    Model const analysis = Model::create();
    dqx::Artifact const file = dqx::Artifact::Builder(analysis).setName(u"lexer.c").setType("File").create();
    Model const results = Model::create();
    Result const result = ResultFactory::get(results)->createResult(u"FunctionComplexity", {file}, ValueType::Double);
    auto const value = dashboard::model::cast<DoubleValue>(result.getValue());
    value.setValue(12.0);
    {
        kf::zero::Transaction const abandoned = results.getImpl()->beginTransaction();
        value.setValue(13.0);
    }
    std::string const text = kf::zero::io::serializeModel(results).dump();
    Model const readBack = Model::create();
    kf::zero::io::JSONParser parser;
    parser.setTargetModel(readBack);
    parser.parseText(text);
    Result const found = kf::zero::query::Query<Result>(readBack).singleResult(Model());

    auto const service = metric::ConfigurationService::get();
    Model const own = Model::create();
    AlgorithmDynamicProperties const copy = service->getAlgorithmConfigurationAsCopy(own, u"FunctionComplexity");
    std::string refused;
    try {
        service->getAlgorithmConfiguration(u"NoSuchMetric");
    } catch (foundation::core::except::IMsgIDException const& e) {
        refused = e.what();
    }
    return value.getValue() == 12.0 && kf::zero::io::serializeModel(readBack).dump() == text && found &&
           found.getMetricID() == u"FunctionComplexity" && copy.getID() == u"FunctionComplexity" &&
           refused.find("holds no algorithm configuration NoSuchMetric") != std::string::npos &&
           testsupport::consistent(results) && testsupport::consistent(readBack) && testsupport::consistent(own);
}

TEST(OwnModelsThreads, ThreadsUseModelsOfTheirOwnAtOnce) {
    EXPECT_EQ(concurrencytest::runOnThreads(8, 10, [](int, int) { return workOnOwnModels(); }), 0);
}

}  // namespace
