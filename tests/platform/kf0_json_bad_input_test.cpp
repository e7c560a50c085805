// The JSON model format's bad input, which fails the parse as a whole and
// leaves the target model as it was; its limits of nesting; listeners that
// refuse a parse or the removal of a model's contents.

#include <functional>
#include <string>
#include <vector>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <foundation/core/except.hpp>

#include "Consistency.hpp"
#include "JsonModel.hpp"
#include "Journal.hpp"
#include "Messages.hpp"
#include "TestModel.hpp"
#include "model/data/ArtifactReference.hpp"

namespace {

using namespace jsontest;
using kf::zero::ModelEvent;
using testmodel::node;
using testsupport::consistent;
using testsupport::dump;

// --- bad input -----------------------------------------------------------------------------

struct BadInput {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits, as GoogleTest demands.
    char const* name;
    // The whole file that is parsed, not just the faulty element; most cases wrap that element
    // with after().
    std::string text;
    // The key expected under the catalog "kf0:io".
    char const* key;
    // The JSON pointer expected as the error's argument. An empty one means the root of the file.
    // Inside after() the faulty element stands at index 1, behind the valid node, hence the many
    // pointers that begin with "/1".
    char const* pointer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(BadInput const& input, std::ostream* out) {
    *out << input.name;
}

// Left open, without its closing brace, so that a case can add members before closing it. A case
// that needs no more members appends "}" and has a complete node whose UUID is known.
std::string const nodeA = R"({"class": "testmodel.Node", "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa")";

// Each entry pairs a file with the error it must raise. Some values sit right at a border:
// 4294967296 is one more than a 32-bit unsigned number can hold, and the UUID in BadUuid lacks one
// digit of its last group. PointerEscapes expects "/1/a~1b~0c" for the member "a/b~c", since a
// JSON pointer writes "/" as "~1" and "~" as "~0". In ReferenceToAnotherClass the target stands
// after the node that refers to it, so the error about its class shows that references may point
// forward in the file.
std::vector<BadInput> badInputs() {
    return {
        {"NotAnArray", R"({"class": "testmodel.Node"})", "WrongValueKind", ""},
        {"NotAnObject", after("1"), "WrongValueKind", "/1"},
        {"NoClass", after(R"({"Name": "x"})"), "WrongValueKind", "/1/class"},
        {"UnknownClass", after(R"({"class": "testmodel.Nowhere"})"), "UnknownClass", "/1/class"},
        {"ATypeThatIsNoClass", after(R"({"class": "String"})"), "UnknownClass", "/1/class"},
        {"AbstractClass", after(R"({"class": "metric.data.MetricDynamicValue"})"), "NotCreatable", "/1/class"},
        {"ClassWithoutBuilder", after(R"({"class": "testmodel.Base"})"), "NotCreatable", "/1/class"},
        {"ChildOfAnotherClass", after(R"({"class": "testmodel.Node", "Children": [{"class": "testmodel.Owner"}]})"),
         "IncompatibleClass", "/1/Children/0/class"},
        {"UnknownProperty", after(R"({"class": "testmodel.Node", "Name": "x", "Colour": "red"})"), "UnknownProperty",
         "/1/Colour"},
        {"DerivedProperty", after(R"({"class": "testmodel.Node", "Size": 0})"), "ReadOnlyProperty", "/1/Size"},
        {"NumberForText", after(R"({"class": "testmodel.Node", "Name": 5})"), "WrongValueKind", "/1/Name"},
        {"ObjectForChildren", after(R"({"class": "testmodel.Node", "Children": {}})"), "WrongValueKind",
         "/1/Children"},
        {"NumberForReference", after(R"({"class": "testmodel.Node", "Favorite": 5})"), "WrongValueKind",
         "/1/Favorite"},
        {"TextForReal", after(R"({"class": "testmodel.Sample", "Weight": "1.5"})"), "WrongValueKind", "/1/Weight"},
        {"TextForBoolean", after(R"({"class": "testmodel.Sample", "Flag": "true"})"), "WrongValueKind", "/1/Flag"},
        {"NegativeCount", after(R"({"class": "testmodel.Sample", "Count": -1})"), "WrongValueKind", "/1/Count"},
        {"FractionalCount", after(R"({"class": "testmodel.Sample", "Count": 1.5})"), "WrongValueKind", "/1/Count"},
        {"VersionBeyond32Bits", after(R"({"class": "testmodel.Sample", "Version": 4294967296})"), "WrongValueKind",
         "/1/Version"},
        {"ValueInList", after(R"({"class": "testmodel.Sample", "Weights": [1, null]})"), "WrongValueKind",
         "/1/Weights/1"},
        {"UnknownLiteral", after(R"({"class": "testmodel.Sample", "Context": "Later"})"), "UnknownLiteral",
         "/1/Context"},
        {"UnknownStatusField", after(R"({"class": "testmodel.Sample", "Status": {"Stale": true}})"),
         "UnknownProperty", "/1/Status/Stale"},
        {"WrongStatusField", after(R"({"class": "testmodel.Sample", "Status": {"Available": 1}})"), "WrongValueKind",
         "/1/Status/Available"},
        {"BadUuid", after(R"({"class": "testmodel.Node", "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaa"})"),
         "InvalidUUID", "/1/uuid"},
        {"BracedUuid", after(R"({"class": "testmodel.Node", "uuid": "{aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaa}"})"),
         "InvalidUUID", "/1/uuid"},
        {"NilUuid", after(R"({"class": "testmodel.Node", "uuid": "00000000-0000-0000-0000-000000000000"})"),
         "InvalidUUID", "/1/uuid"},
        {"BadUuidValue", after(R"({"class": "testmodel.Sample", "Id": "x"})"), "InvalidUUID", "/1/Id"},
        {"BadReferenceUuid", after(R"({"class": "testmodel.Node", "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaz"]})"),
         "InvalidUUID", "/1/Refs/0"},
        {"DuplicateUuid", after(nodeA + "}, " + nodeA + "}"), "DuplicateUUID", "/2/uuid"},
        {"DuplicateUuidOfAChild", after(nodeA + R"(, "Child": )" + nodeA + "}}"), "DuplicateUUID", "/1/Child/uuid"},
        {"DuplicateKey",
         after(R"({"class": "testmodel.Node", "Entries": [{"class": "testmodel.Node", "Name": "k"},
                                                         {"class": "testmodel.Node", "Name": "k"}]})"),
         "DuplicateKey", "/1/Entries/1"},
        {"DuplicateParameterId",
         after(R"({"class": "testmodel.Owner", "Parameters": [{"class": "metric.data.ParameterValue", "ID": "p"},
                                                             {"class": "metric.data.ParameterValue", "ID": "p"}]})"),
         "DuplicateKey", "/1/Parameters/1"},
        {"DuplicateReference",
         after(nodeA + R"(, "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"]})"),
         "DuplicateReference", "/1/Refs/1"},
        {"ReferenceToNothing",
         after(R"({"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"})"),
         "UnresolvedReference", "/1/Favorite"},
        {"ReferenceInListToNothing",
         after(nodeA + R"(, "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"]})"),
         "UnresolvedReference", "/1/Refs/1"},
        {"ReferenceToAnotherClass",
         after(R"({"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"},
                  {"class": "testmodel.Owner", "uuid": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"})"),
         "IncompatibleClass", "/1/Favorite"},
        {"PointerEscapes", after(R"({"class": "testmodel.Node", "a/b~c": 1})"), "UnknownProperty", "/1/a~1b~0c"},
        // A member name twice in one object, wherever the object stands.
        {"ClassTwice", after(R"({"class": "testmodel.Node", "class": "testmodel.Owner"})"), "DuplicateMember",
         "/1/class"},
        {"PropertyTwice", after(R"({"class": "testmodel.Node", "Name": "a", "Name": "a"})"), "DuplicateMember",
         "/1/Name"},
        {"EscapedNameTwice", after(R"({"class": "testmodel.Node", "Name": "a", "N\u0061me": "b"})"), "DuplicateMember",
         "/1/Name"},
        {"UuidTwiceInAChild",
         after(R"({"class": "testmodel.Node", "Children": [{"class": "testmodel.Node"},
                  {"class": "testmodel.Node", "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                   "uuid": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"}]})"),
         "DuplicateMember", "/1/Children/1/uuid"},
        {"ListTwiceAfterOtherLists",
         after(R"({"class": "testmodel.Sample", "Weights": [1, [2]], "Kinds": [], "Weights": [3]})"), "DuplicateMember",
         "/1/Weights"},
        {"StatusFieldTwice",
         after(R"({"class": "testmodel.Sample", "Status": {"Available": true, "Available": true}})"),
         "DuplicateMember", "/1/Status/Available"},
        {"ProxyTextsTwice",
         after(nodeA + R"(, "Refs": ["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", 1, {"class": "testmodel.Node",
                  "proxy": ["testmodel.Node", "p"], "proxy": ["testmodel.Node", "q"]}]})"),
         "DuplicateMember", "/1/Refs/2/proxy"},
        {"NotAnArrayWithAMemberTwice", R"({"class": "testmodel.Node", "class": "testmodel.Node"})", "DuplicateMember",
         "/class"},
        // A referred proxy's object.
        {"ProxyWithoutTexts", after(R"({"class": "testmodel.Node", "Favorite": {"class": "testmodel.Node"}})"),
         "WrongValueKind", "/1/Favorite/proxy"},
        {"ProxyWithOneText",
         after(R"({"class": "testmodel.Node", "Favorite": {"class": "testmodel.Node", "proxy": ["testmodel.Node"]}})"),
         "WrongValueKind", "/1/Favorite/proxy"},
        {"ProxyWithFourTexts",
         after(R"({"class": "testmodel.Node",
                  "Favorite": {"class": "testmodel.Node", "proxy": ["a", "b", "c", "d"]}})"),
         "WrongValueKind", "/1/Favorite/proxy"},
        {"ProxyWithANumber",
         after(R"({"class": "testmodel.Node", "Refs": [{"class": "testmodel.Node", "proxy": ["testmodel.Node", 5]}]})"),
         "WrongValueKind", "/1/Refs/0/proxy/1"},
        {"ProxyWithAUuid",
         after(R"({"class": "testmodel.Node", "Favorite": {"class": "testmodel.Node", "proxy": ["a", "b"],
                  "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"}})"),
         "UnknownProperty", "/1/Favorite/uuid"},
        {"ProxyWithoutClass", after(R"({"class": "testmodel.Node", "Favorite": {"proxy": ["a", "b"]}})"),
         "WrongValueKind", "/1/Favorite/class"},
        {"ProxyOfAnUnknownClass",
         after(R"({"class": "testmodel.Node", "Favorite": {"class": "testmodel.Nowhere", "proxy": ["a", "b"]}})"),
         "UnknownClass", "/1/Favorite/class"},
        {"ProxyOfAnotherClass",
         after(R"({"class": "testmodel.Node", "Refs": [{"class": "testmodel.Owner", "proxy": ["a", "b"]}]})"),
         "IncompatibleClass", "/1/Refs/0/class"},
    };
}

// JsonModel already derives from testing::Test, so the parameter comes in through
// WithParamInterface. Each case gets its own fixture and with it a new, empty model.
class BadFile : public JsonModel, public testing::WithParamInterface<BadInput> {};

TEST_P(BadFile, FailsAsAWholeAndLeavesTheModelEmpty) {
    EXPECT_TRUE(raisesIo([&] { parse(model, GetParam().text); }, GetParam().key, GetParam().pointer));
    // The valid node and its child at index 0 come before most of the errors, so an empty model
    // means that what had been read was undone, too.
    EXPECT_EQ(model.getImpl()->size(), 0u);
    EXPECT_TRUE(consistent(model));
}

// The last argument names each test after its case in place of a running number; ValuesIn copies
// the vector, so the temporary may go.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile, testing::ValuesIn(badInputs()),
                         [](testing::TestParamInfo<BadInput> const& info) { return std::string(info.param.name); });

TEST_F(JsonModel, TextThatIsNotJsonFailsWithTheParsersMessage) {
    // In turn: no text at all, an array that is not closed, a comma before the closing bracket, a
    // second value after the first, and a byte that cannot occur in UTF-8 inside a string.
    for (std::string const bad : {"", "[", R"([{"class": "testmodel.Node",}])", "[1] 2", "[\"\xff\"]"}) {
        try {
            parse(model, bad);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "parsed " << bad;
        } catch (foundation::core::except::IMsgIDException const& e) {
            // Compares just the id. The argument carries the JSON parser's own wording, which the
            // test does not tie down, and this is why raisesIo is not used here.
            EXPECT_EQ(e.GetID(), "kf0:io:InvalidJSON") << bad;
        }
    }
    EXPECT_EQ(model.getImpl()->size(), 0u);
}

TEST_F(JsonModel, NestingDeeperThanTheLimitIsRefusedBeforeItIsBuilt) {
    // For this key the argument is the limit itself, as text, and not a JSON pointer.
    std::string const limit = std::to_string(JSONParser::maxDepth);
    std::string chain;
    // Opens maxDepth nodes, each inside the one before. With the innermost node and the array
    // around them the text is maxDepth + 2 levels deep.
    for (int i = 0; i < JSONParser::maxDepth; ++i) {
        chain += R"({"class": "testmodel.Node", "Child": )";
    }
    chain += R"({"class": "testmodel.Node"})" + std::string(JSONParser::maxDepth, '}');
    EXPECT_TRUE(raisesIo([&] { parse(model, "[" + chain + "]"); }, "NestingTooDeep", limit));
    // Well-formed but a million levels deep. Such a text has to be stopped while it is being read,
    // since any work that recurses once per level could run out of stack.
    std::size_t const brackets = 1000000;
    EXPECT_TRUE(raisesIo([&] { parse(model, std::string(brackets, '[') + std::string(brackets, ']')); },
                         "NestingTooDeep", limit));
    EXPECT_EQ(model.getImpl()->size(), 0u);
    // Just within the limit: a chain of nodes as deep as the format allows.
    std::string within = "[";
    // The array takes one level itself, which leaves maxDepth - 1 for the nodes. The loop opens
    // levels - 1 of them and the innermost node completes the count: with a limit of 4 that would
    // be 3 nodes, two opened by the loop and one inside, within one array.
    int const levels = JSONParser::maxDepth - 1;
    for (int i = 1; i < levels; ++i) {
        within += R"({"class": "testmodel.Node", "Child": )";
    }
    within += R"({"class": "testmodel.Node"})" + std::string(levels - 1, '}') + "]";
    parse(model, within);
    // Every level made exactly one node.
    EXPECT_EQ(model.getImpl()->size(), std::size_t(levels));
    EXPECT_TRUE(consistent(model));
    Model const copy = Model::create();
    // The writer must accept the same depth as the reader, or a model that was read could not be
    // saved again.
    parse(copy, text(model));
    EXPECT_EQ(dump(copy), dump(model));
}

// The counterpart for writing: a model can be built deeper than its file may be, because the limit
// belongs to the format and not to the containment. The writer has to refuse, as the reader would
// not take the text back.
TEST_F(JsonModel, AModelNestedBeyondTheLimitIsNotWritten) {
    Node top = node(model, u"top");
    for (int i = 0; i < JSONParser::maxDepth; ++i) {
        // The handle top moves down one node per round. The nodes above it stay alive through the
        // model, and the chain ends up with maxDepth + 1 nodes.
        Node const child = Node::create(model);
        top->set<Node::Child>(child);
        top = child;
    }
    EXPECT_TRUE(raisesIo([&] { text(model); }, "NestingTooDeep", std::to_string(JSONParser::maxDepth)));
}

// --- texts that cannot be written -----------------------------------------------------------

struct Unwritable {
    // Used as the test's name, under the same rule as the name of a BadInput.
    char const* name;
    // Adds the unwritable text to a given model. It is a function because the list of cases is
    // made apart from the fixture, whose model exists only while its test runs.
    std::function<void(Model const&)> build;
    // The full name of the property that holds the text. The writer reports this as its argument,
    // where the reader reports a pointer into the file.
    char const* property;
};

void PrintTo(Unwritable const& text, std::ostream* out) {
    *out << text.name;
}

// Makes a case from the bytes of a std::string property. The lambda holds its own copy, since it
// is called long after this function has returned. Creating the Sample must succeed even with
// malformed bytes; the refusal is expected from the writer.
std::function<void(Model const&)> code(std::string bytes) {
    return [bytes](Model const& model) { Sample::Builder(model).set<Sample::Code>(bytes).create(); };
}

// The same for a std::u16string property, where the fault is a surrogate without its partner.
std::function<void(Model const&)> utf16(std::u16string units) {
    return [units](Model const& model) { Sample::Builder(model).set<Sample::Text>(units).create(); };
}

// Each text breaks one rule of its encoding. The bytes e2 82 begin a sequence of three and stop
// after two; c0 80 spells zero in two bytes where one is enough; ed a0 80 decodes to the surrogate
// D800; f4 90 80 80 decodes to 110000, one past the last code point 10FFFF. In UTF-16 a high
// surrogate must be followed at once by a low one, so a missing, foreign or reversed partner is an
// error.
std::vector<Unwritable> unwritableTexts() {
    return {
        {"InvalidByte", code("ok\xff"), "testmodel.Sample.Code"},
        {"LoneContinuationByte", code("\x80"), "testmodel.Sample.Code"},
        {"TruncatedSequence", code("\xe2\x82"), "testmodel.Sample.Code"},
        {"OverlongZero", code("\xc0\x80"), "testmodel.Sample.Code"},
        {"EncodedSurrogate", code("\xed\xa0\x80"), "testmodel.Sample.Code"},
        {"BeyondTheLastCodePoint", code("\xf4\x90\x80\x80"), "testmodel.Sample.Code"},
        {"HighSurrogateAtTheEnd", utf16(u"ok\xd800"), "testmodel.Sample.Text"},
        {"HighSurrogateBeforeAnotherUnit", utf16(u"\xd834x"), "testmodel.Sample.Text"},
        {"LoneLowSurrogate", utf16(u"a\xdd1e"), "testmodel.Sample.Text"},
        {"SurrogatesReversed", utf16(u"\xdd1e\xd834"), "testmodel.Sample.Text"},
        {"ArtifactType",
         [](Model const& model) {
             using metric::data::ArtifactReference;
             // A class of the real model, so the check is seen to hold beyond Sample. The byte fe
             // occurs nowhere in UTF-8.
             ArtifactReference::Builder(model).set<ArtifactReference::Type>("\xfe").create();
         },
         "metric.data.ArtifactReference.Type"},
        {"ProxyIdText",
         [](Model const& model) {
             // The fault lies in the second text of the proxy's id, a lone low surrogate. A
             // referred proxy is written in place inside the reference, so the error names the
             // property Favorite that refers to it.
             node(model, u"n")->set<Node::Favorite>(testmodel::makeProxy<Node>(model, {u"testmodel.Node", u"\xdc00"}));
         },
         "testmodel.Node.Favorite"},
    };
}

class UnwritableText : public JsonModel, public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableText, IsRefusedBeforeAnythingIsWritten) {
    // A writable node comes first, so the writer meets sound content before the text that it must
    // refuse.
    node(model, u"before");
    GetParam().build(model);
    std::string const before = dump(model);
    EXPECT_TRUE(raisesIo([&] { text(model); }, "CannotWriteValue", GetParam().property));
    // Writing, even when it fails, must leave the model untouched.
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
}

INSTANTIATE_TEST_SUITE_P(Texts, UnwritableText, testing::ValuesIn(unwritableTexts()),
                         [](testing::TestParamInfo<Unwritable> const& info) { return std::string(info.param.name); });

TEST_F(JsonModel, TextsOfEveryWidthAreWrittenWhole) {
    // Four characters that need one, two, three and four bytes in UTF-8. The last one is a
    // surrogate pair in UTF-16, so the text has 5 units here and 10 bytes in the next line. Both
    // literals spell the same text, one for each kind of string property.
    std::u16string const units = u"a\u00e4\u20ac\U0001D11E";
    std::string const bytes = "a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e";
    Sample::Builder(model).set<Sample::Text>(units).set<Sample::Code>(bytes).create();
    Model const copy = Model::create();
    parse(copy, text(model));
    // The copy was empty before the parse, so the Sample is its first element.
    Sample const read = dashboard::model::cast<Sample>(copy.getImpl()->getElements().at(0));
    EXPECT_EQ(read->get<Sample::Text>(), units);
    EXPECT_EQ(read->get<Sample::Code>(), bytes);
    EXPECT_TRUE(consistent(copy));
}

TEST_F(JsonModel, AFailedParseLeavesAFilledModelAsItWas) {
    nodeTrees(model);
    std::string const before = dump(model);
    // A handle to an element that was there before the parse. Its UUID is put into the files
    // below, so that they refer to it from outside.
    Node const kept = dashboard::model::cast<Node>(model.getImpl()->getElements()[0]);
    std::string const uuid = boost::uuids::to_string(kept.getImpl()->getUuid());
    // Taken before the failing parse. RefBy is the far end of Refs and grows when a file's node
    // refers to this one.
    std::size_t const referrers = kept->get<Node::RefBy>().size();
    // Refers into the model, then fails on a later reference.
    EXPECT_TRUE(raisesIo(
        [&] {
            // The first node's references to the kept element can be resolved; the second node's
            // Favorite leads nowhere. The failure must therefore also take back what the first
            // node added to an element that the parse did not create.
            parse(model, R"([{"class": "testmodel.Node", "Refs": [")" + uuid + R"("], "Favorite": ")" + uuid +
                             R"("}, {"class": "testmodel.Node", "Favorite": "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"}])");
        },
        "UnresolvedReference", "/1/Favorite"));
    EXPECT_EQ(dump(model), before);
    EXPECT_TRUE(consistent(model));
    // A file that refers into the model is read when it is sound.
    parse(model, R"([{"class": "testmodel.Node", "Name": "new", "Refs": [")" + uuid + R"("]}])");
    // Exactly one more than before the failed parse, so that parse left no referrer behind.
    EXPECT_EQ(kept->get<Node::RefBy>().size(), referrers + 1);
    EXPECT_TRUE(consistent(model));
}

TEST_F(JsonModel, AParseIsOneTransactionThatAListenerCanRefuse) {
    testsupport::RecordingListener journal(model);
    parse(model, after(R"({"class": "testmodel.Node"})"));
    // The node and its child that after() puts first, and the node given here.
    EXPECT_EQ(journal.count(ModelEvent::ElementCreated), 3);
    EXPECT_EQ(journal.kinds().front(), ModelEvent::TransactionBegun);
    EXPECT_EQ(journal.kinds().back(), ModelEvent::TransactionCommitted);
    Model const other = Model::create();
    // Set to raise at the third creation, which is the last one of this file, so two elements have
    // already been made when the parse is refused.
    testsupport::ThrowingListener refusing(other, ModelEvent::ElementCreated, 3);
    EXPECT_THROW(parse(other, after(R"({"class": "testmodel.Node"})")), testsupport::InjectedFailure);
    EXPECT_EQ(other.getImpl()->size(), 0u);
}

// The array is empty, so the refusal cannot come from creating an element: the parser itself asks
// for a model. The error belongs to the catalog "kf0:messages", which is why raisesIo does not fit
// here.
TEST_F(JsonModel, AParserWithoutATargetModelRefuses) {
    JSONParser parser;
    EXPECT_TRUE(testsupport::raises([&] { parser.parseText("[]"); }, "kf0:messages", "CannotCreateWithoutModel"));
}

// --- removing a model's contents -----------------------------------------------------------

TEST_F(JsonModel, DestroyingAllContentsEmptiesTheModelOrNothing) {
    nodeTrees(model);
    owners(model);
    // These handles keep the elements reachable after their destruction, for the check of each one
    // at the end.
    std::vector<ModelElement> const before = model.getImpl()->getElements();
    std::string const state = dump(model);
    {
        // Raises at the fifth destruction, with four elements already gone that have to come back.
        // The block ends the listener's life before the second attempt, which would otherwise
        // still have it attached.
        testsupport::ThrowingListener refusing(model, ModelEvent::ElementDestroyed, 5);
        EXPECT_THROW(model.getImpl()->destroyAllContents(), testsupport::InjectedFailure);
    }
    // Compares the whole state and not just the number of elements, so references and containment
    // must be restored as well.
    EXPECT_EQ(dump(model), state);
    EXPECT_TRUE(consistent(model));
    model.getImpl()->destroyAllContents();
    EXPECT_EQ(model.getImpl()->size(), 0u);
    // Only the contents are gone; unlike after destroy, the model is still alive.
    EXPECT_TRUE(model);
    for (ModelElement const& element : before) {
        EXPECT_TRUE(testsupport::deadAndUncontained(element));
    }
    // The emptied model takes new content: the two nodes of after() and the one given.
    parse(model, after(R"({"class": "testmodel.Node"})"));
    EXPECT_EQ(model.getImpl()->size(), 3u);
}

}  // namespace
