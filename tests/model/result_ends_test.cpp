// A listener that destroys either end of Result.Artifacts and
// ArtifactReference.Results while the far end records its side.

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <kf0/Collections.hpp>
#include <kf0/Element.hpp>
#include <kf0/io/JSONParser.hpp>
#include <kf0/io/JSONSerializer.hpp>

#include "Consistency.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "ResultsFixture.hpp"
#include "Uuids.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"

namespace {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::ModelEvent;
using resultstest::Ends;
using resultstest::generic;
using resultstest::reference;
using resultstest::result;
using testsupport::consistent;
using testsupport::dump;

// Names the sequence's proxy for one position, built from a sequence and an index. Assigning to it
// replaces what stands at that index, so Slot<ArtifactReference>(artifacts, 0) = e.c puts c in
// place 0 instead of adding it.
template <class T>
using Slot = typename kf::zero::ElementSequence<T>::ElementReference;

// An edit that links an owner to a far end, which then records its side.
struct Link {
    // Starts the test's name in farEndName, so it has to be unique in the table and hold only
    // characters that gtest accepts in a parameter name.
    char const* name;
    // The end whose sequence run edits. The accessors take the Ends because every test builds its
    // own; captureless lambdas convert to these plain pointers.
    ModelElement (*owner)(Ends&);
    // The element that run hands to the owner's sequence; its events are the ones the listener
    // waits for.
    ModelElement (*far)(Ends&);
    // Makes one edit and lets its exception out, since the test expects the refusal to arrive from
    // this call.
    void (*run)(Ends&);
};

// Each row must add a link that the fixture does not have yet, as an existing one would leave the
// far end nothing to record. So r1 as owner gains c, a as owner gains r3, and c gains r1. Both
// directions appear for every way of linking.
Link const links[] = {
    {"PushBackAnArtifact", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { e.r1->getArtifactsMutable().push_back(e.c); }},
    {"PushBackAResult", [](Ends& e) -> ModelElement { return e.c; }, [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) { e.c->getResultsMutable().push_back(e.r1); }},
    {"InsertAnArtifact", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { e.r1->getArtifactsMutable().insert(e.r1->getArtifactsMutable().begin(), e.c); }},
    {"InsertAResult", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r3; },
     [](Ends& e) { e.a->getResultsMutable().insert(e.a->getResultsMutable().begin(), e.r3); }},
    {"EnsureAnArtifactAt", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { generic(e.r1->getArtifactsMutable()).genericEnsureAt(e.c, 1); }},
    {"EnsureAResultAt", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r3; },
     [](Ends& e) { generic(e.a->getResultsMutable()).genericEnsureAt(e.r3, 0); }},
    {"ReplaceAnArtifactsSlot", [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { Slot<ArtifactReference>(e.r1->getArtifactsMutable(), 0) = e.c; }},
    {"ReplaceAResultsSlot", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r3; },
     [](Ends& e) { Slot<Result>(e.a->getResultsMutable(), 1) = e.r3; }},
    {"AddAnArtifactReflectively", [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { generic(e.r1->getArtifactsMutable()).genericAdd(e.c); }},
    {"AddAResultReflectively", [](Ends& e) -> ModelElement { return e.a; },
     [](Ends& e) -> ModelElement { return e.r3; },
     [](Ends& e) { generic(e.a->getResultsMutable()).genericAdd(e.r3); }},
};

// The far end's events while it records its side.
ModelEvent::Kind const recording[] = {ModelEvent::ElementModifying, ModelEvent::OperationBegun,
                                      ModelEvent::OperationModifying, ModelEvent::OperationCommitted};

using FarEndCase = std::tuple<std::size_t, std::size_t, bool, bool>;

// The parameters are a row of links, an index into recording, whether the owner is the victim (the
// far end otherwise), and whether the caller holds a transaction around the edit.
class DestroyedWhileTheFarEndRecords : public testing::TestWithParam<FarEndCase> {};

// At the far end's first event of the kind, a listener destroys the owner or
// the far end: the edit is refused and both ends stay as they were, also
// when the caller commits its own transaction after the refusal.
TEST_P(DestroyedWhileTheFarEndRecords, IsRefusedWithBothEndsAsBefore) {
    // The case (0, 2, true, false) pushes c into r1's artifacts and destroys r1 at c's first
    // OperationModifying, with no transaction of the caller's.
    auto const [link, kind, destroyOwner, callers] = GetParam();
    Ends ends;
    ModelElement const far = links[link].far(ends);
    // Chosen before the listener exists, so that the listener and the checks after the edit speak
    // of the same element.
    ModelElement const victim = destroyOwner ? links[link].owner(ends) : far;
    // Taken before the listener is set up and before any edit, as the state that a refusal has to
    // restore in full.
    std::string const before = dump(ends.model);
    bool struck = false;
    {
        // The listener is declared before the transaction, so at the end of the block the
        // transaction goes first, while the listener still hears events. The checks below then run
        // with the listener gone.
        testsupport::ActingListener const destroying(ends.model, recording[kind], [&](ModelEvent const& event) {
            // Events carry implementation pointers, so identity is compared on those and not on
            // the handles.
            if (!struck && event.element == far.getImpl()) {
                // Set before destroy(), which may announce further events for the same element;
                // the flag keeps those from striking again.
                struck = true;
                victim.getImpl()->destroy();
            }
        });
        // Optional so that one body serves both variants: left empty, the edit has no transaction
        // of the caller's around it.
        std::optional<kf::zero::Transaction> transaction;
        if (callers) {
            transaction.emplace(ends.model.getImpl()->beginTransaction());
        }
        // The listener throws nothing of its own, so InvalidValue has to come out of the edit or
        // the destruction it set off.
        EXPECT_TRUE(testsupport::raises([&] { links[link].run(ends); }, "kf0:messages", "InvalidValue"));
        if (transaction) {
            // Commits what is left after the refusal. Had the edit left one end linked, or the
            // victim's destruction in place, this would make it permanent and the comparison of
            // the dumps would show it.
            transaction->commit(boost::none);
        }
    }
    EXPECT_TRUE(struck);
    // A handle tests false once its element is dead, so this shows that the destruction was undone
    // together with the edit.
    EXPECT_TRUE(victim);
    // Compares the whole model and not just the two ends, so a change to a bystander fails here
    // too.
    EXPECT_EQ(dump(ends.model), before);
    EXPECT_TRUE(consistent(ends.model));
}

std::string farEndName(testing::TestParamInfo<FarEndCase> const& info) {
    auto const [link, kind, destroyOwner, callers] = info.param;
    // Runs parallel to recording: entry i names recording[i]. Reordering or extending one without
    // the other mislabels the tests.
    static char const* const kinds[] = {"ElementModifying", "OperationBegun", "OperationModifying",
                                        "OperationCommitted"};
    // Starts from a std::string because two character pointers cannot be added. Case (0, 1, false,
    // true) gives PushBackAnArtifactAtOperationBegunDestroysTheFarEndInTheCallersTransaction.
    return std::string(links[link].name) + "At" + kinds[kind] + (destroyOwner ? "DestroysTheOwner" : "DestroysTheFarEnd") +
           (callers ? "InTheCallersTransaction" : "");
}

// Range leaves out its end, so the sizes serve as upper bounds. With ten links, four kinds and two
// flags this makes 160 cases.
INSTANTIATE_TEST_SUITE_P(Links, DestroyedWhileTheFarEndRecords,
                         testing::Combine(testing::Range(std::size_t(0), std::size(links)),
                                          testing::Range(std::size_t(0), std::size(recording)), testing::Bool(),
                                          testing::Bool()),
                         farEndName);

// An edit that lets a far end go, which then lets go of the owner; a
// replacement also links a newcomer.
struct Release {
    char const* name;
    // The end whose sequence loses an element, and the one that must list the newcomer if the edit
    // goes through.
    ModelElement (*owner)(Ends&);
    // The element the edit drops. It must be the one standing at the index that run touches, or
    // the checks after the edit look at the wrong link.
    ModelElement (*old)(Ends&);
    // Yields the element that takes the freed slot, or is the function none where the edit only
    // removes.
    ModelElement (*newcomer)(Ends&);
    void (*run)(Ends&);
};

// Doubles as a marker: releaseCases compares a row's newcomer with this function's address, so a
// row without a newcomer must name it and not a lambda that returns an empty element.
ModelElement none(Ends&) { return ModelElement(); }

// The rows rely on the fixture's order: a is first in r1's artifacts, and r1 then r2 are a's
// results. Hence erasing begin() + 1 in EraseAResult drops r2. The clearing rows let several links
// go but watch just the first of them.
Release const releases[] = {
    {"ReplaceAnArtifactsSlot", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.a; },
     [](Ends& e) -> ModelElement { return e.c; },
     [](Ends& e) { Slot<ArtifactReference>(e.r1->getArtifactsMutable(), 0) = e.c; }},
    {"ReplaceAResultsSlot", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.r3; }, [](Ends& e) { Slot<Result>(e.a->getResultsMutable(), 0) = e.r3; }},
    {"EraseAnArtifact", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.a; }, none,
     [](Ends& e) { e.r1->getArtifactsMutable().erase(e.r1->getArtifactsMutable().begin()); }},
    {"EraseAResult", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r2; }, none,
     [](Ends& e) { e.a->getResultsMutable().erase(e.a->getResultsMutable().begin() + 1); }},
    {"ClearArtifacts", [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) -> ModelElement { return e.a; }, none,
     [](Ends& e) { generic(e.r1->getArtifactsMutable()).genericClear(); }},
    {"ClearResults", [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) -> ModelElement { return e.r1; }, none,
     [](Ends& e) { generic(e.a->getResultsMutable()).genericClear(); }},
};

// Whether the holder's end of the association lists the element, by identity.
template <class Sequence>
bool holdsImpl(Sequence const& sequence, ModelElement const& element) {
    // Reads elements and proxies alike and compares pointers without touching what they point to,
    // so the question can also be asked about an element that has been destroyed.
    auto const values = sequence.getAllValuesAndProxies();
    return std::any_of(values.begin(), values.end(),
                       [&](ModelElement const& value) { return value.getImpl() == element.getImpl(); });
}
// The tables hand out untyped elements, so the typed end is found by comparing the holder with the
// fixture's six elements; its type then decides whether artifacts or results are read.
bool lists(Ends& e, ModelElement const& holder, ModelElement const& element) {
    for (Result const* r : {&e.r1, &e.r2, &e.r3}) {
        if (r->getImpl() == holder.getImpl()) {
            return holdsImpl((*r)->getArtifacts(), element);
        }
    }
    for (ArtifactReference const* x : {&e.a, &e.b, &e.c}) {
        if (x->getImpl() == holder.getImpl()) {
            return holdsImpl((*x)->getResults(), element);
        }
    }
    // Reached when the holder is none of the fixture's six. An expected absence would then pass
    // unnoticed, so rows must name elements of the fixture.
    return false;
}

// The order matters: releaseName uses the value as an index into its list of victims.
enum class Victim { OldFarEnd, Owner, Newcomer };
using ReleaseCase = std::tuple<std::size_t, std::size_t, bool, Victim>;

// The parameters are a row of releases, an index into recording, whether the owner's event
// triggers the strike (the old far end's otherwise), and the victim.
class DestroyedWhileAFarEndLetsGo : public testing::TestWithParam<ReleaseCase> {};

// At the first event of the kind of the old far end, or of the owner, a
// listener destroys the old far end, the owner or the newcomer: the edit is
// refused with the model as before, or it is made whole.
TEST_P(DestroyedWhileAFarEndLetsGo, IsRefusedOrWhole) {
    // The case (0, 2, false, Newcomer) replaces a by c in r1's first slot and destroys c at a's
    // first OperationModifying.
    auto const [release, kind, atOwner, victimKind] = GetParam();
    Ends ends;
    Release const& edit = releases[release];
    ModelElement const owner = edit.owner(ends);
    ModelElement const old = edit.old(ends);
    ModelElement const newcomer = edit.newcomer(ends);
    // Cannot come out empty through Newcomer, because releaseCases pairs that victim only with
    // rows that have one; the listener dereferences it unchecked.
    ModelElement const victim = victimKind == Victim::Owner      ? owner
                                : victimKind == Victim::Newcomer ? newcomer
                                                                 : old;
    ModelElement const struckAt = atOwner ? owner : old;
    std::string const before = dump(ends.model);
    bool struck = false;
    bool refused = false;
    {
        testsupport::ActingListener const destroying(ends.model, recording[kind], [&](ModelEvent const& event) {
            if (!struck && event.element == struckAt.getImpl()) {
                struck = true;
                victim.getImpl()->destroy();
            }
        });
        // Either outcome is allowed here, so the exception is recorded and not demanded; the
        // checks below branch on it.
        try {
            edit.run(ends);
        } catch (...) {
            refused = true;
            // The bare throw raises the exception being handled once more, so that raises can
            // inspect it. It works only inside this handler; elsewhere it would end the program.
            EXPECT_TRUE(testsupport::raises([] { throw; }, "kf0:messages", "InvalidValue"));
        }
    }
    EXPECT_TRUE(struck);
    if (refused) {
        EXPECT_EQ(dump(ends.model), before);
    } else if (owner.getImpl()->isAlive()) {
        EXPECT_FALSE(lists(ends, owner, old));
        // The old far end may itself be the victim; isAlive is asked first so that a dead
        // element's list is not read.
        EXPECT_FALSE(old.getImpl()->isAlive() && lists(ends, old, owner));
        // Rows that only remove have an empty newcomer, so the handle is tested before its
        // implementation is used. A newcomer destroyed on the way need not be listed.
        if (newcomer && newcomer.getImpl()->isAlive()) {
            EXPECT_TRUE(lists(ends, owner, newcomer));
        }
    }
    EXPECT_TRUE(consistent(ends.model));
}

std::string releaseName(testing::TestParamInfo<ReleaseCase> const& info) {
    auto const [release, kind, atOwner, victim] = info.param;
    static char const* const kinds[] = {"ElementModifying", "OperationBegun", "OperationModifying",
                                        "OperationCommitted"};
    static char const* const victims[] = {"TheOldFarEnd", "TheOwner", "TheNewcomer"};
    // Names the case traced in the test above
    // ReplaceAnArtifactsSlotAtTheOldFarEndsOperationModifyingDestroysTheNewcomer.
    return std::string(releases[release].name) + "At" + (atOwner ? "TheOwners" : "TheOldFarEnds") + kinds[kind] +
           "Destroys" + victims[static_cast<int>(victim)];
}

// Every edit, operation event and victim (a newcomer only where the edit
// has one); letting go announces operations only.
std::vector<ReleaseCase> releaseCases() {
    std::vector<ReleaseCase> cases;
    for (std::size_t release = 0; release < std::size(releases); ++release) {
        // Starts at 1 to skip ElementModifying, which a far end that lets go does not announce;
        // the test would wait for it in vain and fail on struck.
        for (std::size_t kind = 1; kind < std::size(recording); ++kind) {
            for (bool const atOwner : {false, true}) {
                for (Victim const victim : {Victim::OldFarEnd, Victim::Owner, Victim::Newcomer}) {
                    // Drops combinations that Combine could not leave out. The two replacing rows
                    // give 18 cases each and the four removing rows 12 each, 84 in all.
                    if (victim != Victim::Newcomer || releases[release].newcomer != none) {
                        cases.emplace_back(release, kind, atOwner, victim);
                    }
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Releases, DestroyedWhileAFarEndLetsGo, testing::ValuesIn(releaseCases()), releaseName);

// A destroyed end whose far ends let go of it, one after another, while a
// listener at the first far end's event changes the dying end's list.
struct Teardown {
    char const* name;
    // The end that the test destroys.
    ModelElement (*dying)(Ends&);
    // The far end whose event sets off act, while the destruction of the dying end is under way.
    ModelElement (*first)(Ends&);
    // One change to the dying end's list, made from inside the listener. It may throw, in which
    // case the destruction may fail too.
    void (*act)(Ends&);
};

// Three changes for each kind of dying end: the list loses another entry, loses the one being
// told, or gains one. The added elements, c for r1 and r3 for a, are not linked to the dying end
// before.
Teardown const teardowns[] = {
    {"AResultWhoseListenerDestroysAnotherArtifact", [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) { e.b.getImpl()->destroy(); }},
    {"AResultWhoseListenerDestroysTheArtifactItTells", [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) { e.a.getImpl()->destroy(); }},
    {"AResultWhoseListenerAddsAnArtifact", [](Ends& e) -> ModelElement { return e.r1; },
     [](Ends& e) -> ModelElement { return e.a; }, [](Ends& e) { e.r1->getArtifactsMutable().push_back(e.c); }},
    {"AnArtifactWhoseListenerDestroysAnotherResult", [](Ends& e) -> ModelElement { return e.a; },
     [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) { e.r2.getImpl()->destroy(); }},
    {"AnArtifactWhoseListenerDestroysTheResultItTells", [](Ends& e) -> ModelElement { return e.a; },
     [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) { e.r1.getImpl()->destroy(); }},
    {"AnArtifactWhoseListenerAddsAResult", [](Ends& e) -> ModelElement { return e.a; },
     [](Ends& e) -> ModelElement { return e.r1; }, [](Ends& e) { e.a->getResultsMutable().push_back(e.r3); }},
};

using TeardownCase = std::tuple<std::size_t, std::size_t>;

class ChangedWhileItsFarEndsLetGo : public testing::TestWithParam<TeardownCase> {};

// The destruction ends with no far end listing the dead end, or fails as a
// whole. A far end that lets go of a dying end announces operations only.
TEST_P(ChangedWhileItsFarEndsLetGo, LeavesNoFarEndListingTheDeadEnd) {
    // The case (2, 1) destroys r1 and, at a's first OperationBegun, pushes c into the artifacts of
    // the dying r1.
    auto const [teardown, kind] = GetParam();
    Ends ends;
    ModelElement const dying = teardowns[teardown].dying(ends);
    ModelElement const first = teardowns[teardown].first(ends);
    std::string const before = dump(ends.model);
    bool struck = false;
    bool failed = false;
    {
        testsupport::ActingListener const acting(ends.model, recording[kind], [&](ModelEvent const& event) {
            if (!struck && event.element == first.getImpl()) {
                struck = true;
                teardowns[teardown].act(ends);
            }
        });
        try {
            dying.getImpl()->destroy();
        } catch (...) {
            failed = true;
        }
    }
    EXPECT_TRUE(struck);
    if (failed) {
        EXPECT_EQ(dump(ends.model), before);
    } else {
        EXPECT_FALSE(dying.getImpl()->isAlive());
    }
    // Carries the main claim after a successful destruction, as the test does not look at the far
    // ends' lists one by one.
    EXPECT_TRUE(consistent(ends.model));
}

std::string teardownName(testing::TestParamInfo<TeardownCase> const& info) {
    auto const [teardown, kind] = info.param;
    static char const* const kinds[] = {"ElementModifying", "OperationBegun", "OperationModifying",
                                        "OperationCommitted"};
    return std::string(teardowns[teardown].name) + "At" + kinds[kind];
}

// Kinds start at index 1 for the same reason as in releaseCases; six rows and three kinds give 18
// cases.
INSTANTIATE_TEST_SUITE_P(Teardowns, ChangedWhileItsFarEndsLetGo,
                         testing::Combine(testing::Range(std::size_t(0), std::size(teardowns)),
                                          testing::Range(std::size_t(1), std::size(recording))),
                         teardownName);

// A read links both ends through the same path. A file may name one end
// only: here the result names the artifact reference, which records its
// side while the file is read. When a listener destroys either end then,
// the read fails as a whole.
TEST(DestroyedWhileTheFarEndRecords, AReadFailsAsAWhole) {
    // Fixed ids let the listener recognise elements that do not exist until the file is read, so
    // no handle can be taken beforehand.
    char const* const owner = "22222222-0000-4000-8000-000000000001";
    char const* const far = "22222222-0000-4000-8000-000000000002";
    // The result stands first and names the reference before the reference's own entry; that entry
    // has no Results, so its side can come only from the link.
    std::string const text = std::string(R"([{"class": "metric.data.Result", "uuid": ")") + owner + R"(", "Artifacts": [")" + far +
                             R"("]}, {"class": "metric.data.ArtifactReference", "uuid": ")" + far + R"("}])";
    for (bool const destroyOwner : {false, true}) {
        for (std::size_t kind = 0; kind < std::size(recording); ++kind) {
            SCOPED_TRACE(std::to_string(kind) + (destroyOwner ? " the owner" : " the far end"));
            // A new model for every round, so that an empty one is the state a failed read has to
            // return to.
            Model const model = Model::create();
            bool struck = false;
            testsupport::ActingListener const destroying(model, recording[kind], [&](ModelEvent const& event) {
                if (!struck && event.element->getUuid() == testsupport::uuidOf(far)) {
                    struck = true;
                    // Looked up at the moment of the event, because the elements come into being
                    // during the read.
                    model.getImpl()->findElement(testsupport::uuidOf(destroyOwner ? owner : far)).getImpl()->destroy();
                }
            });
            kf::zero::io::JSONParser parser;
            // Must precede parseText, so that the elements are created in the model the listener
            // watches.
            parser.setTargetModel(model);
            EXPECT_TRUE(testsupport::raises([&] { parser.parseText(text); }, "kf0:messages", "InvalidValue"));
            EXPECT_TRUE(struck);
            EXPECT_EQ(model.getImpl()->size(), 0u);
            EXPECT_TRUE(consistent(model));
        }
    }
}

}  // namespace
