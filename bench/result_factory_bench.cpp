// The result factory against the work it stands on, in the same run: N
// results made by the factory over 1,000 artifacts of an analysis (files in
// a project), each result with a metric ID, on 10 of the artifacts and with
// an empty Double value, the references found again by the artifact's UUID
// in the model's index and refreshed, or created; against N bare Results
// built with the same metric ID, each given 10 of 1,000 references (built up
// front, as the factory builds its own on first use) by appending them and
// an empty DoubleValue made with the static create. Both start from an empty
// model, whose end is not timed. The floor beside them: plain structs with
// the same fields, the references found by the artifact's UUID in a hash map
// (refreshed, or created) and held by pointer. The cost per result is
// printed from 1,000 to 100,000 results: a scan for the references would
// grow with the results that each reference lists.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/functional/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include "Ratios.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"
#include "model/data/ResultFactory.hpp"
#include "model/data/SingleValues.hpp"

namespace {

using dqx::Artifact;
using kf::zero::Model;
using metric::data::ArtifactReference;
using metric::data::DoubleValue;
using metric::data::Result;
using metric::data::ResultFactory;
using metric::data::ValueType;

constexpr int artifactCount = 1'000;
constexpr int artifactsPerResult = 10;
constexpr long counts[] = {1'000, 10'000, 100'000};

// The analysis: a project and its files; and for each of 100 positions the
// 10 consecutive files that a result there is about.
struct Analysis {
    Model model = Model::create();
    Artifact project = Artifact::Builder(model).setName(u"Project").setType("project").create();
    std::vector<Artifact> files;
    std::vector<std::vector<Artifact>> lists;

    Analysis() {
        for (int i = 0; i < artifactCount; ++i) {
            std::string const name = "src/module-" + std::to_string(1'000'000 + i) + ".c";
            files.push_back(Artifact::Builder(model)
                                .setName(std::u16string(name.begin(), name.end()))
                                .setType("file")
                                .setParent(project)
                                .create());
        }
        for (int first = 0; first < artifactCount; first += artifactsPerResult) {
            lists.emplace_back(files.begin() + first, files.begin() + first + artifactsPerResult);
        }
    }
};

Analysis const& analysis() {
    static Analysis const instance;
    return instance;
}

void FactoryResults(benchmark::State& state) {
    long const n = state.range(0);
    Analysis const& a = analysis();
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        std::shared_ptr<ResultFactory> factory = ResultFactory::get(model);
        state.ResumeTiming();
        for (long i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(
                factory->createResult(u"loc", a.lists[static_cast<std::size_t>(i) % a.lists.size()], ValueType::Double)
                    .getImpl());
        }
        state.PauseTiming();
        factory.reset();
        model = Model();
        state.ResumeTiming();
    }
}

void BareResults(benchmark::State& state) {
    long const n = state.range(0);
    Analysis const& a = analysis();
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        state.ResumeTiming();
        std::vector<ArtifactReference> references;
        references.reserve(artifactCount);
        for (Artifact const& file : a.files) {
            references.push_back(ArtifactReference::Builder(model)
                                     .set<ArtifactReference::Name>(file->getName())
                                     .set<ArtifactReference::Type>(file->getType())
                                     .set<ArtifactReference::ParentUuid>(a.project.getImpl()->getUuid())
                                     .set<ArtifactReference::ParentName>(a.project->getName())
                                     .set<ArtifactReference::ParentType>(a.project->getType())
                                     .create(file.getImpl()->getUuid()));
        }
        for (long i = 0; i < n; ++i) {
            Result const result = Result::Builder(model).set<Result::MetricID>(u"loc").create();
            std::size_t const first = (static_cast<std::size_t>(i) * artifactsPerResult) % artifactCount;
            auto& artifacts = result->getArtifactsMutable();
            for (int k = 0; k < artifactsPerResult; ++k) {
                artifacts.push_back(references[first + static_cast<std::size_t>(k)]);
            }
            result->setValue(DoubleValue::create(model));
            benchmark::DoNotOptimize(result.getImpl());
        }
        state.PauseTiming();
        references.clear();
        model = Model();
        state.ResumeTiming();
    }
}

// The plain floor of the factory's work.
struct PlainReference {
    boost::uuids::uuid uuid;
    std::u16string name;
    std::string type;
    boost::uuids::uuid parentUuid;
    std::u16string parentName;
    std::string parentType;
};

struct PlainResult {
    boost::uuids::uuid uuid;
    std::u16string metricId;
    std::vector<PlainReference*> artifacts;
    std::unique_ptr<double> value;  // empty
};

void PlainResults(benchmark::State& state) {
    long const n = state.range(0);
    Analysis const& a = analysis();
    for (auto _ : state) {
        std::unordered_map<boost::uuids::uuid, std::unique_ptr<PlainReference>, boost::hash<boost::uuids::uuid>>
            references;
        std::vector<std::unique_ptr<PlainResult>> results;
        for (long i = 0; i < n; ++i) {
            auto result = std::make_unique<PlainResult>();
            result->uuid = kf::zero::randomUuid();
            result->metricId = u"loc";
            for (Artifact const& file : a.lists[static_cast<std::size_t>(i) % a.lists.size()]) {
                std::unique_ptr<PlainReference>& reference = references[file.getImpl()->getUuid()];
                if (!reference) {
                    reference = std::make_unique<PlainReference>();
                    reference->uuid = file.getImpl()->getUuid();
                }
                reference->name = file->getName();
                reference->type = file->getType();
                reference->parentUuid = a.project.getImpl()->getUuid();
                reference->parentName = a.project->getName();
                reference->parentType = a.project->getType();
                result->artifacts.push_back(reference.get());
            }
            result->value = std::make_unique<double>();
            results.push_back(std::move(result));
        }
        benchmark::DoNotOptimize(results.data());
        state.PauseTiming();
        results.clear();
        references.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(FactoryResults)->Apply(bench::withCounts<counts>);
BENCHMARK(BareResults)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainResults)->Apply(bench::withCounts<counts>);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndReport(
        argc, argv,
        {{"per result: the factory making 10,000 results on 10 of 1,000 artifacts against bare Results with a metric "
          "ID, 10 appended references and a DoubleValue",
          "FactoryResults/10000", "BareResults/10000", 2.0, 10'000, 10'000},
         {"per result: the factory against plain structs with references found by UUID in a hash map",
          "FactoryResults/10000", "PlainResults/10000", 0.0, 10'000, 10'000},
         {"per result: bare Results against the same plain structs", "BareResults/10000", "PlainResults/10000", 0.0,
          10'000, 10'000}},
        {bench::scaling<counts>("factory results", "FactoryResults"),
         bench::scaling<counts>("bare results", "BareResults"),
         bench::scaling<counts>("plain results", "PlainResults")});
}
