// Every mutating operation a user has, with one allocation failed in turn:
// the first, the second, ... until the operation no longer reaches the
// failure. Each runs bare, with a listener (which allocates for every event
// it is told) and inside a caller's transaction. After a failure the model
// is as it was, consistent, nothing leaks, no transaction is left open and
// the model takes the next operation; where the operation answered, it made
// the whole change.

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <foundation/core/except.hpp>
#include <kf0/Element.hpp>
#include <kf0/io/JSONDocument.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "AllocationFailure.hpp"
#include "Consistency.hpp"
#include "Journal.hpp"
#include "Owner.hpp"
#include "TempFolder.hpp"
#include "model/config/ConfigurationService.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/DistributionValue.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/Result.hpp"
#include "model/data/SingleValues.hpp"

namespace {

namespace alloc = testsupport::allocation;
using kf::zero::CollisionResolution;
using kf::zero::Model;
using kf::zero::Transaction;
using metric::ConfigurationService;
using metric::data::AlgorithmDynamicProperties;
using metric::data::AlgorithmMetaInfo;
using metric::data::ArtifactReference;
using metric::data::DistributionValue;
using metric::data::DoubleValue;
using metric::data::ParameterValue;
using metric::data::Result;
using testmodel::Node;

// The UUID ...-0000000000nn: every element the cases make has one of its own,
// so that two runs make the same model.
boost::uuids::uuid id(int n) {
    // Starts from all zero bytes, so what is not set below stays zero and equal numbers give equal
    // UUIDs.
    boost::uuids::uuid u{};
    u.data[0] = 0x5b;
    u.data[6] = 0x40;  // version 4
    // The top bits of this byte mark the standard UUID variant.
    u.data[8] = 0x80;
    // The number fills the last two bytes, the low one last. So `id(34)` ends in ...0022 and
    // `id(6)` in ...0006, the two UUIDs written out in the JSONRead case. A change of this layout
    // must be made in that text as well.
    u.data[15] = static_cast<std::uint8_t>(n);
    u.data[14] = static_cast<std::uint8_t>(n >> 8);
    return u;
}

// The UUID is passed in because a generated one would differ between runs, and the dumps of two
// runs are compared as text.
Node node(Model const& model, std::u16string const& name, int n) {
    return Node::Builder(model).set<Node::Name>(name).create(id(n));
}

// Returns the node's own list and not a copy, so changes through the result are changes of the
// model.
auto& children(Node const& n) {
    return n->getMutable<Node::Children>();
}
auto& entries(Node const& n) {
    return n->getMutable<Node::Entries>();
}

// Names longer than a string keeps in place, so that copying one allocates.
std::u16string longName(char16_t const* stem) {
    return std::u16string(stem) + u"-with-a-name-too-long-for-the-string-itself";
}

// Loading this makes three nested elements, so there are allocations to fail at each level of the
// file.
std::string const configurationText = R"([{"class": "metric.data.config.Configuration", "Name": "Loaded",
  "AlgorithmConfigurations": [{"class": "metric.data.AlgorithmDynamicProperties", "ID": "Complexity",
    "MetaInformation": [{"class": "metric.data.AlgorithmMetaInfo", "Locale": "en_US", "Name": "Complexity"}]}]}])";

// A model with elements in every shape: a node tree (root holds `single` as
// its Child, `first` (with `grandchild`) and `second` in Children, `keyed`
// in Entries, refers to `second` through Refs), a loose node, a loose rival
// with the key of `keyed`, values, a result with an artifact reference,
// another result, a parameter value and an algorithm configuration; and a
// configuration service.
struct World {
    testsupport::TempFolder folder{"allocation"};
    // The comma operator writes the file first and then yields its path. Members are initialised
    // in the order of their declaration, so `folder` must stand before `file`, and `file` before
    // `service`, which loads from it.
    ConfigurationService::Path file = (folder.write("config.json", configurationText), folder.flPath("config.json"));
    // The numbers 1 to 19 belong to this struct. The cases use numbers from 31 on and the
    // follow-up node uses 99, so no UUID is given out twice.
    Model model = Model::create(id(1));
    Node root = node(model, longName(u"root"), 2);
    Node single = node(model, longName(u"single"), 3);
    Node first = node(model, longName(u"first"), 4);
    Node grandchild = node(model, longName(u"grandchild"), 5);
    Node second = node(model, longName(u"second"), 6);
    Node keyed = node(model, longName(u"keyed"), 7);
    Node loose = node(model, longName(u"loose"), 8);
    Node rival = node(model, longName(u"keyed"), 19);  // the key of `keyed`
    DoubleValue value = DoubleValue::Builder(model).setValue(1.5).create(id(9));
    DistributionValue distribution = DistributionValue::Builder(model).create(id(10));
    ArtifactReference reference = ArtifactReference::Builder(model).setName(longName(u"artifact")).create(id(11));
    ArtifactReference spare = ArtifactReference::Builder(model).setName(longName(u"spare")).create(id(12));
    Result result = Result::Builder(model).setMetricID(longName(u"metric")).create(id(13));
    Result other = Result::Builder(model).setMetricID(longName(u"other")).create(id(18));
    ParameterValue parameter = ParameterValue::Builder(model).setID(longName(u"parameter")).create(id(14));
    AlgorithmDynamicProperties algorithm =
        AlgorithmDynamicProperties::Builder(model).setID(longName(u"algorithm")).create(id(15));
    std::shared_ptr<ConfigurationService> service = ConfigurationService::getByFile(file);

    World() {
        root->set<Node::Child>(single);
        children(root).push_back(first);
        children(root).push_back(second);
        children(first).push_back(grandchild);
        entries(root).insert(keyed, CollisionResolution::Fail);
        // Refs only refers: `second` stays contained in root's Children. This gives the cases a
        // node with a container and a reference at once.
        root->getMutable<Node::Refs>().push_back(second);
        distribution.getBinCountsMutable().assign({1, 2, 3});
        result.getArtifactsMutable().push_back(reference);
        // These values and the meta information below have no member of their own, yet they still
        // need fixed numbers to keep the dumps equal.
        parameter.setValue(DoubleValue::Builder(model).setValue(4.0).create(id(16)));
        algorithm.getMetaInformationMutable().insert(
            AlgorithmMetaInfo::Builder(model).setLocale("en_US").setName(longName(u"meta")).create(id(17)),
            CollisionResolution::Fail);
    }
};

// Every UUID of the text replaced by its number of first appearance: the
// elements that `copy` makes have random UUIDs.
std::string canonical(std::string const& text) {
    // Static, so that the expression is compiled once, in the first run, and does not count as
    // memory left behind by a later one.
    static std::regex const uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // A UUID's place in this list is its number. A text with the UUIDs A, B, A becomes "#0", "#1",
    // "#0", so equal structure gives equal text while a reference to another element still shows.
    std::vector<std::string> seen;
    std::string result;
    // The inserter only refers to `result` and appends at its end, so it can be mixed with the
    // direct appends below.
    auto out = std::back_inserter(result);
    std::sregex_iterator it(text.begin(), text.end(), uuid);
    std::size_t last = 0;
    for (; it != std::sregex_iterator(); ++it) {
        // Copies the text between the previous UUID and this one unchanged.
        out = std::copy(text.begin() + static_cast<std::ptrdiff_t>(last),
                        text.begin() + static_cast<std::ptrdiff_t>(it->position()), out);
        auto found = std::find(seen.begin(), seen.end(), it->str());
        if (found == seen.end()) {
            found = seen.insert(seen.end(), it->str());
        }
        result += "#" + std::to_string(found - seen.begin());
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    // The rest after the last UUID. Without any match `last` is still 0 and the whole text is
    // taken over.
    result.append(text.begin() + static_cast<std::ptrdiff_t>(last), text.end());
    return result;
}

// What a case looks at: the model, and the service's state.
std::string state(World const& world) {
    std::string text = testsupport::dump(world.model);
    // Validity is asked first, and an empty service is not asked for a name. The text returned
    // here must stay the same as the one that `run` builds for cases that empty the service.
    if (!world.service->isValid()) {
        return text + "service: empty";
    }
    std::u16string const name = world.service->getName();
    // Narrows each UTF-16 unit to a char, which keeps ASCII names such as the one in the
    // configuration text readable.
    return text + "service: " + std::string(name.begin(), name.end());
}

// Makes, changes and destroys elements in a transaction of `depth` levels,
// each committed or abandoned as `commit` says.
void transactionSteps(World& world, int depth, bool commit) {
    kf::zero::Model::Impl& model = *world.model.getImpl();
    // The levels are kept in order of opening, so the back is the innermost one and can be closed
    // first.
    std::vector<std::unique_ptr<Transaction>> open;
    for (int level = 0; level < depth; ++level) {
        open.push_back(std::make_unique<Transaction>(model.beginTransaction()));
        // Level 0 makes `id(40)`, level 1 `id(41)` and level 2 `id(42)`. The lookup further down
        // relies on 40 being the outermost one.
        Node const made = node(world.model, longName(u"made"), 40 + level);
        children(world.root).push_back(made);
        world.value.setValue(10.0 + level);
        // Every level changes the same value and the same name again, so an inner level overwrites
        // what an outer one has set. Three levels end with 12.0 and a name ending in '2'.
        world.first->set<Node::Name>(longName(u"renamed") + char16_t(u'0' + level));
    }
    // The removal and the two destructions happen in the innermost level but concern elements that
    // are older than it.
    children(world.first).erase(children(world.first).begin());  // the grandchild goes
    world.keyed.getImpl()->destroy();
    // Made in the outermost level, destroyed in the innermost, its last
    // handle gone.
    model.findElement(id(40)).getImpl()->destroy();
    while (!open.empty()) {
        // A level that is not committed is abandoned when `pop_back` destroys its Transaction.
        // Either way the innermost level is closed before the one around it.
        if (commit) {
            open.back()->commit(boost::none);
        }
        open.pop_back();
    }
}

struct Case {
    // First part of the test's name, so it must be unique among the cases and consist of letters
    // and digits.
    char const* name;
    // Gets a fresh World at each run and may change it freely. It must do the same thing each
    // time, because the nth allocation of one run has to be the nth of the next.
    std::function<void(World&)> operation;
    // The service reports every failure of a load as InvalidConfigFile.
    bool service = false;
    // A failed reload leaves the service empty.
    bool empties = false;
};

std::vector<Case> const& cases() {
    // Built once and returned by reference, so the index kept in a Param stays valid and the runs
    // do not allocate the list again.
    static std::vector<Case> const all = {
        {"ValueSetter", [](World& w) { w.value.setValue(2.5); }},
        {"TextValueSetter", [](World& w) { w.result.setMetricID(longName(u"other metric")); }},
        {"KeySetter", [](World& w) { w.keyed->set<Node::Name>(longName(u"rekeyed")); }},
        {"ContainmentSet", [](World& w) { w.root->set<Node::Child>(w.loose); }},
        {"ContainmentReplaceFromAnotherContainer", [](World& w) { w.root->set<Node::Child>(w.grandchild); }},
        {"ContainmentClear", [](World& w) { w.root->set<Node::Child>(Node()); }},
        {"SequencePushBack", [](World& w) { children(w.root).push_back(w.loose); }},
        {"SequencePushBackMoving", [](World& w) { children(w.root).push_back(w.grandchild); }},
        {"SequenceInsert", [](World& w) { children(w.root).insert(children(w.root).begin(), w.loose); }},
        {"SequenceErase", [](World& w) { children(w.root).erase(children(w.root).begin()); }},
        {"SequenceSlotAssignment",
         [](World& w) {
             using Children = std::remove_reference_t<decltype(children(w.root))>;
             // Assigns through the proxy for slot 0, so `loose` takes the place of `first` instead
             // of being inserted before it.
             Children::ElementReference(children(w.root), 0) = w.loose;
         }},
        {"SequenceClear", [](World& w) { children(w.root).erase(children(w.root).begin(), children(w.root).end()); }},
        {"MapInsert", [](World& w) { entries(w.root).insert(w.loose, CollisionResolution::Fail); }},
        {"MapInsertMoving", [](World& w) { entries(w.root).insert(w.grandchild, CollisionResolution::Fail); }},
        {"MapInsertReplacing", [](World& w) { entries(w.root).insert(w.rival, CollisionResolution::ReplaceExisting); }},
        {"MapErase", [](World& w) { entries(w.root).erase(entries(w.root).begin()); }},
        {"MapClear", [](World& w) { entries(w.root).erase(entries(w.root).begin(), entries(w.root).end()); }},
        {"PrimitivePushBack", [](World& w) { w.distribution.getBinCountsMutable().push_back(4); }},
        {"PrimitiveAssign", [](World& w) { w.distribution.getBinCountsMutable().assign({7, 8, 9, 10, 11}); }},
        {"PrimitiveInsert",
         [](World& w) {
             auto& counts = w.distribution.getBinCountsMutable();
             // Inserting in front has to shift the counts: 1, 2, 3 becomes 0, 1, 2, 3.
             counts.insert(counts.begin(), 0);
         }},
        {"PrimitiveErase",
         [](World& w) {
             auto& counts = w.distribution.getBinCountsMutable();
             counts.erase(counts.begin());
         }},
        {"PrimitiveClear", [](World& w) { w.distribution.getBinCountsMutable().clear(); }},
        {"PairPushBackAtTheOwner", [](World& w) { w.root->getMutable<Node::Refs>().push_back(w.loose); }},
        {"PairPushBackAtTheFarEnd", [](World& w) { w.loose->getMutable<Node::RefBy>().push_back(w.first); }},
        {"PairErase",
         [](World& w) { w.root->getMutable<Node::Refs>().erase(w.root->getMutable<Node::Refs>().begin()); }},
        {"ResultArtifactsPushBack", [](World& w) { w.result.getArtifactsMutable().push_back(w.spare); }},
        {"ArtifactResultsPushBack", [](World& w) { w.spare.getResultsMutable().push_back(w.other); }},
        {"BuilderCreateWithChildren",
         [](World& w) {
             // One `create` makes three elements, so a failure can fall between them. Only the
             // parent is given a UUID; the dumps stay comparable because `canonical` numbers the
             // UUIDs.
             Node::Builder builder(w.model);
             builder.set<Node::Name>(longName(u"built"));
             builder.add<Node::Children>(std::make_unique<Node::Builder>(w.model));
             builder.add<Node::Children>(std::make_unique<Node::Builder>(w.model));
             builder.create(id(31));
         }},
        {"ResultBuiltWithArtifacts",
         [](World& w) { Result::Builder(w.model).setMetricID(u"built").doAddArtifacts(w.spare).create(id(32)); }},
        {"CreateInto",
         [](World& w) {
             Node::Builder builder(w.model);
             builder.set<Node::Name>(longName(u"created"));
             // Creates the element and puts it into root's Children in one call, so a failure must
             // leave neither a loose element nor a half-made entry.
             w.root->createInto<Node::Children>(builder, id(33));
         }},
        {"CopyParameterValue", [](World& w) { w.parameter.copy(w.model); }},
        {"CopyAlgorithmConfiguration", [](World& w) { w.algorithm.copy(w.model); }},
        {"DestroyTree", [](World& w) { w.root.getImpl()->destroy(); }},
        {"CommitOutermost", [](World& w) { transactionSteps(w, 1, true); }},
        {"AbandonOutermost", [](World& w) { transactionSteps(w, 1, false); }},
        {"CommitNested", [](World& w) { transactionSteps(w, 2, true); }},
        {"AbandonNested", [](World& w) { transactionSteps(w, 2, false); }},
        {"CommitThreeLevels", [](World& w) { transactionSteps(w, 3, true); }},
        {"AbandonThreeLevels", [](World& w) { transactionSteps(w, 3, false); }},
        {"JSONRead",
         [](World& w) {
             // The text covers a given UUID, nested children, a keyed entry and a reference to
             // `second`, which is already in the model, so reading also has to link new elements
             // to old ones.
             kf::zero::io::JSONParser parser;
             parser.setTargetModel(w.model);
             parser.parseText(R"([{"class": "testmodel.Node", "uuid": "5b000000-0000-4000-8000-000000000022",
                 "Name": "read-with-a-name-too-long-for-the-string-itself",
                 "Children": [{"class": "testmodel.Node", "Name": "a"}, {"class": "testmodel.Node", "Name": "b"}],
                 "Entries": [{"class": "testmodel.Node", "Name": "k"}],
                 "Refs": ["5b000000-0000-4000-8000-000000000006"]},
                 {"class": "metric.data.DistributionValue", "BinCounts": [1, 2]},
                 {"class": "metric.data.MetricValueMetaInfo", "Type": "DoubleVector"}])");
         }},
        {"JSONWrite",
         [](World& w) {
             nlohmann::json document;
             // Locals are destroyed in reverse order, so `released` ends while `document` still
             // exists, also when serialising or `dump` throws. It is therefore declared before the
             // document is filled.
             kf::zero::io::ReleasedAtEnd const released(document);
             document = kf::zero::io::serializeModel(w.model);
             document.dump();
         }},
        {"ServiceLoad", [](World& w) { ConfigurationService::getByFile(w.file); }, true},
        {"ServiceReload", [](World& w) { w.service->loadConfigurationFromFile(w.file); }, true, true},
    };
    return all;
}

// The order must match the array in `nameOf`, which is indexed with these values.
enum class Around { Bare, Listener, CallersTransaction };

struct Param {
    // Position in `cases()`. An index keeps the parameter small and copyable without copying the
    // operation.
    std::size_t index;
    Around around;
};

std::string nameOf(testing::TestParamInfo<Param> const& info) {
    char const* const around[] = {"Bare", "Listener", "CallersTransaction"};
    // Index 0 with a listener gives "ValueSetterListener". The googletest library requires such
    // names to be unique.
    return std::string(cases()[info.param.index].name) + around[static_cast<int>(info.param.around)];
}

std::vector<Param> params() {
    std::vector<Param> result;
    for (std::size_t i = 0; i < cases().size(); ++i) {
        // Each case appears three times in a row, once for every surrounding.
        for (Around around : {Around::Bare, Around::Listener, Around::CallersTransaction}) {
            result.push_back({i, around});
        }
    }
    return result;
}

class AllocationFailure : public testing::TestWithParam<Param> {
protected:
    // The World made in `run` contains Node elements, so the test classes are registered first.
    // This runs again before each test of the suite.
    void SetUp() override { testmodel::registerTestClasses(); }

    // One run with the nth allocation failed (none for 0): whether the
    // failure was reached; `after` receives the state the run left.
    bool run(std::size_t n, std::string& after) {
        Case const& c = cases()[GetParam().index];
        Around const around = GetParam().around;
        bool reached = false;
        {
            // Declared before the listener and the transaction and therefore destroyed after them,
            // as both work on its model. The enclosing block ends its life before `run` returns,
            // so the caller can count what is still allocated.
            World world;
            // Set up before the failure is armed, so its own allocations are neither counted nor
            // failed. Those it makes when told of an event are.
            std::optional<testsupport::RecordingListener> listener;
            if (around == Around::Listener) {
                listener.emplace(world.model);
            }
            std::optional<Transaction> callers;
            if (around == Around::CallersTransaction) {
                callers.emplace(world.model.getImpl()->beginTransaction());
            }
            // Read with the caller's transaction already open, since the operation starts from
            // that state.
            std::string const before = state(world);
            // The depth is compared with this value and not with zero, because a caller's
            // transaction must still be open after the operation.
            int const depth = world.model.getImpl()->getTransactionDepth();
            bool answered = false;
            std::string failure;
            {
                // Armed as the last step and only for the inner block, so the dumps and checks
                // around the operation cannot hit the failure.
                alloc::FailNth armed(n);
                try {
                    c.operation(world);
                    answered = true;
                } catch (std::bad_alloc const&) {
                } catch (foundation::core::except::IMsgIDException const& e) {
                    // A service case may report the failed allocation under this key, and that
                    // counts as an ordinary failure. Any other message, or this one from another
                    // case, is recorded and fails the test below.
                    if (!c.service || e.GetBaseMsgIDObj().getKey() != "InvalidConfigFile") {
                        failure = e.GetID();
                    }
                } catch (std::exception const& e) {
                    failure = e.what();
                }
                // Has to be read before `armed` goes out of scope. With n = 0 no allocation is to
                // fail, so the answer is false without asking.
                reached = n != 0 && armed.failed();
            }
            EXPECT_EQ(failure, "") << "allocation " << n << " failed, and the operation raised another exception";
            EXPECT_EQ(world.model.getImpl()->getTransactionDepth(), depth) << "allocation " << n;
            // For a case that empties the service, the model's part is taken as it stands now, so
            // the first comparison turns on the service. The one after the caller's commit then
            // also shows that the commit changed nothing in the model.
            std::string const expected = c.empties ? testsupport::dump(world.model) + "service: empty" : before;
            // An operation may also deal with the failure itself and answer. It is then not
            // compared here, but with the complete change in the test body.
            if (!answered) {
                EXPECT_EQ(state(world), expected) << "allocation " << n << " failed";
            }
            EXPECT_TRUE(testsupport::consistent(world.model)) << "allocation " << n;
            // Empty means that the operation did not answer. The state of an operation that did is
            // never empty, because it ends with the service's part.
            after = answered ? canonical(state(world)) : std::string();
            if (callers) {
                // Committing the outer transaction must not bring back any part of the failed
                // change. The reset ends it before the next change is made.
                callers->commit(boost::none);
                callers.reset();
                if (!answered) {
                    EXPECT_EQ(state(world), expected) << "allocation " << n << ", after the caller's commit";
                }
            }
            // The model takes the next change.
            Node const next = node(world.model, u"next", 99);
            // `loose` is used because no case destroys it, though several move it into a
            // container. In DestroyTree, for example, root is gone by now.
            children(world.loose).push_back(next);
            EXPECT_TRUE(next->container() == world.loose) << "allocation " << n;
            EXPECT_TRUE(testsupport::consistent(world.model)) << "allocation " << n;
        }
        return reached;
    }
};

TEST_P(AllocationFailure, LeavesTheModelAsItWasOrMakesTheWholeChange) {
    std::string whole;
    run(0, whole);  // warms what is made once
    whole.clear();
    run(0, whole);  // the change as it is made without failure
    // An empty text would mean that the operation fails even without an injected failure, and
    // there would be nothing to compare with.
    ASSERT_FALSE(whole.empty());
    // An operation with three allocations runs four times: 1, 2 and 3 are reached, and 4 is not,
    // which ends the loop. The bound only stops a case that never gets there.
    for (std::size_t n = 1; n < 100'000; ++n) {
        // Counted before `after` exists. The inner block frees that text again before the second
        // count, so only what the run left behind can make a difference.
        long const held = alloc::live();
        bool reached = false;
        {
            std::string after;
            reached = run(n, after);
            // Holds for runs whose failure was absorbed and for the last run, which reaches none.
            // Half a change that is reported as done would show here.
            if (!after.empty()) {
                EXPECT_EQ(after, whole) << "allocation " << n << " failed, and the operation answered";
            }
        }
        if (!HasFailure()) {  // a failure's report stays allocated
            EXPECT_EQ(alloc::live(), held) << "allocation " << n << ": allocations left behind";
        }
        if (!reached || HasFailure()) {
            break;  // the first allocation that shows a fault tells enough
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, AllocationFailure, testing::ValuesIn(params()), nameOf);

}  // namespace
