// A containment tree of the model against a plain C++ tree doing the same
// work, in the same run: N children with a 28-character name created and
// appended to a containment sequence, against nodes holding a std::string,
// a std::vector<std::unique_ptr> and a std::unordered_set of their children
// (the set standing for the model's index); then the tree destroyed, as a
// model's end, as the destruction of its owner, and inside the transaction
// that created it, against freeing the plain nodes and their names. (The
// model clears its index in one sweep; freeing the plain set node by node
// would make that baseline more than the floor, and so would the set's freed
// nodes lying between the tree's: that tree is built without the set.)

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <kf0/MetaRegistry.hpp>

#include "Owner.hpp"
#include "Ratios.hpp"
#include "Rounds.hpp"
#include "TestModel.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/AlgorithmDependency.hpp"

namespace {

using kf::zero::Model;
using metric::data::AlgorithmDependency;
using testmodel::Owner;

constexpr long counts[] = {1'000, 10'000, 100'000, 1'000'000};
// Nanoseconds per element: twice the 50 that a mature C++ modeling runtime
// takes to destroy such a tree on the machine where this was set.
constexpr double destroyCeiling = 100.0;

kf::zero::meta::Class const& uniqueOwnerClass();
kf::zero::meta::Property const& uniqueOwnerDependencies();

// As Owner's dependencies, in a unique containment sequence.
class UniqueOwner : public dashboard::model::HandleOf<UniqueOwner, &uniqueOwnerClass> {
public:
    class Impl;
    using Dependencies = dashboard::model::Sequence<&uniqueOwnerDependencies, AlgorithmDependency>;
    using Properties = dashboard::model::PropertyList<Dependencies>;
    using Builder = dashboard::model::BuilderOf<UniqueOwner>;
    using HandleOf::HandleOf;
};

class UniqueOwner::Impl : public dashboard::model::ElementImplOf<UniqueOwner, kf::zero::ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

struct UniqueOwnerMeta {
    kf::zero::meta::Class owner;
    kf::zero::meta::Property dependencies;
};

UniqueOwnerMeta const& uniqueOwnerMeta() {
    static UniqueOwnerMeta const instance = [] {
        using kf::zero::meta::AbstractMetaPackage;
        testmodel::meta();  // the test package and its thawed registry
        UniqueOwnerMeta m;
        m.owner = AbstractMetaPackage::createClass(u"UniqueOwner", "testmodel.UniqueOwner", false,
                                                   "1b4e28ba-2fa1-11d2-883f-0016d3cca4f0");
        m.owner->setOwningPackage(testmodel::meta().package);
        m.owner->setSuperclass(kf::zero::ModelElement::metaClass());
        m.dependencies = AbstractMetaPackage::createProperty(u"Dependencies", 2, true,
                                                             "1b4e28ba-2fa1-11d2-883f-0016d3cca4f1");
        m.dependencies->setOwningType(m.owner);
        m.dependencies->setType(
            MetaPackageDashboard_datamodel::getInstance()->metric_data_AlgorithmDependency);
        m.dependencies->setUpper(-1);
        m.dependencies->setIsOrdered(true);
        m.dependencies->setIsUnique(true);
        AbstractMetaPackage::setPropertyIndex(m.dependencies, 1);
        kf::zero::meta::MetaRegistry::getInstance()->registerTypeNames(m.owner, "testmodel::UniqueOwner",
                                                                       "testmodel.UniqueOwner", "");
        return m;
    }();
    return instance;
}

kf::zero::meta::Class const& uniqueOwnerClass() {
    return uniqueOwnerMeta().owner;
}
kf::zero::meta::Property const& uniqueOwnerDependencies() {
    return uniqueOwnerMeta().dependencies;
}

// Names of 28 characters, in both encodings.
struct Names {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
};

Names const& names() {
    static Names const instance = [] {
        Names n;
        for (long i = 0; i < counts[3]; ++i) {
            std::string text = "dependency-" + std::to_string(1'000'000'000'000'000 + i);  // 11 + 17 characters
            n.narrow.push_back(text);
            n.wide.emplace_back(text.begin(), text.end());
        }
        return n;
    }();
    return instance;
}

struct PlainNode {
    std::string name;
    std::vector<std::unique_ptr<PlainNode>> children;
    std::unordered_set<PlainNode*> index;
};

std::unique_ptr<PlainNode> plainTree(long n, bool indexed) {
    auto root = std::make_unique<PlainNode>();
    for (long i = 0; i < n; ++i) {
        auto child = std::make_unique<PlainNode>();
        child->name = names().narrow[static_cast<std::size_t>(i)];
        if (indexed) {
            root->index.insert(child.get());
        }
        root->children.push_back(std::move(child));
    }
    return root;
}

// Appends n dependencies with their names to the owner.
template <class O>
void fill(Model const& model, O const& owner, long n) {
    auto& dependencies = owner->template getMutable<typename O::Dependencies>();
    for (long i = 0; i < n; ++i) {
        dependencies.push_back(AlgorithmDependency::Builder(model)
                                   .set<AlgorithmDependency::ID>(names().wide[static_cast<std::size_t>(i)])
                                   .create());
    }
}

// A model holding an owner with n dependencies, made in one transaction.
template <class O = Owner>
struct Tree {
    Model model = Model::create();
    O owner = O::create(model);

    void fillInTransaction(long n) {
        kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
        fill(model, owner, n);
        transaction.commit(boost::none);
    }
};

void CreateAndAppend(benchmark::State& state) {
    long const n = state.range(0);
    names();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree<>>();
        state.ResumeTiming();
        tree->fillInTransaction(n);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

void PlainBuild(benchmark::State& state) {
    long const n = state.range(0);
    names();
    for (auto _ : state) {
        std::unique_ptr<PlainNode> root = plainTree(n, true);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}

template <class O>
void DestroyModel(benchmark::State& state) {
    long const n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree<O>>();
        tree->fillInTransaction(n);
        tree->owner = O();
        state.ResumeTiming();
        tree->model = Model();  // the last handle: the model ends
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

template <class O>
void DestroyOwner(benchmark::State& state) {
    long const n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree<O>>();
        tree->fillInTransaction(n);
        state.ResumeTiming();
        tree->owner.getImpl()->destroy();
        tree->owner = O();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// The owner and its children are destroyed inside the transaction that
// created them.
void DestroyInCreatingTransaction(benchmark::State& state) {
    long const n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        Model model = Model::create();
        {
            kf::zero::Transaction transaction = model.getImpl()->beginTransaction();
            Owner owner = Owner::create(model);
            fill(model, owner, n);
            state.ResumeTiming();
            owner.getImpl()->destroy();
            state.PauseTiming();
            transaction.commit(boost::none);
        }
        model = Model();
        state.ResumeTiming();
    }
}

void PlainDestroy(benchmark::State& state) {
    long const n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<PlainNode> root = plainTree(n, false);  // the floor frees the nodes and their names
        state.ResumeTiming();
        root.reset();
    }
}

BENCHMARK(CreateAndAppend)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainBuild)->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyModel<Owner>)->Name("DestroyModel")->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyOwner<Owner>)->Name("DestroyOwner")->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyModel<UniqueOwner>)->Name("Unique/DestroyModel")->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyOwner<UniqueOwner>)->Name("Unique/DestroyOwner")->Apply(bench::withCounts<counts>);
BENCHMARK(DestroyInCreatingTransaction)->Apply(bench::withCounts<counts>);
BENCHMARK(PlainDestroy)->Apply(bench::withCounts<counts>);

// A unique containment sequence's end and destruction against the plain
// sequence's, at each count.
std::vector<bench::Ratio> uniqueAgainstPlain() {
    std::vector<bench::Ratio> ratios;
    for (char const* family : {"DestroyModel", "DestroyOwner"}) {
        for (long n : counts) {
            std::string const point = std::string(family) + "/" + std::to_string(n);
            ratios.push_back({"unique containment against plain, " + point, "Unique/" + point, point, 1.3});
        }
    }
    return ratios;
}

}  // namespace

int main(int argc, char** argv) {
    bench::WithRoundTime rounds(argc, argv);
    std::vector<bench::Ratio> ratios{
        {"create and append 100,000 children against the plain tree", "CreateAndAppend/100000", "PlainBuild/100000",
          4.0},
         {"end of a model with 100,000 children against freeing the plain nodes", "DestroyModel/100000",
          "PlainDestroy/100000", 2.0},
         {"destroying an owner with 100,000 children against freeing the plain nodes", "DestroyOwner/100000",
          "PlainDestroy/100000", 2.0},
         {"destroying them inside the creating transaction against freeing the plain nodes",
          "DestroyInCreatingTransaction/100000", "PlainDestroy/100000", 3.0}};
    std::vector<bench::Ratio> const unique = uniqueAgainstPlain();
    ratios.insert(ratios.end(), unique.begin(), unique.end());
    return bench::runAndReport(
        rounds.argc(), rounds.argv(), ratios,
        {bench::scaling<counts>("CreateAndAppend", "CreateAndAppend"),
         bench::scaling<counts>("PlainBuild", "PlainBuild"),
         // Flat, and within twice what a mature modeling runtime takes.
         bench::scaling<counts>("DestroyModel", "DestroyModel", 1.5, destroyCeiling),
         bench::scaling<counts>("DestroyOwner", "DestroyOwner", 1.5, destroyCeiling),
         bench::scaling<counts>("Unique/DestroyModel", "Unique/DestroyModel"),
         bench::scaling<counts>("Unique/DestroyOwner", "Unique/DestroyOwner"),
         bench::scaling<counts>("DestroyInCreatingTransaction", "DestroyInCreatingTransaction"),
         bench::scaling<counts>("PlainDestroy", "PlainDestroy")});
}
