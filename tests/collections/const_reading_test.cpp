// Every collection reads through a const reference: begin and end, size,
// range-for and its look-ups.
#include <iterator>
#include <string>
#include <vector>

#include "PrimitiveSequenceSuite.hpp"
#include "collections/ElementMap.hpp"
#include "collections/UnorderedElementSet.hpp"
#include "model/data/ValueType.hpp"

namespace sequencetest {
namespace {

using testmodel::Keyed;

// What a range-for over the collection sees, checked against its size and
// the distance from begin to end.
template <class Collection>
auto readAll(Collection const& collection) {
    // Dereferencing an iterator may give a const reference, which a vector cannot store. Stripping
    // it leaves the plain entry type: an element, a primitive value or, for a map, a key and
    // element pair.
    std::vector<std::remove_cvref_t<decltype(*collection.begin())>> seen;
    for (auto const& entry : collection) {
        seen.push_back(entry);
    }
    EXPECT_EQ(seen.size(), collection.size());
    // Counts by iterator steps, independently of the loop above, so begin, end and size must
    // agree.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(collection.begin(), collection.end())), collection.size());
    return seen;
}

TEST_F(SequenceTest, ElementCollectionsReadThroughAConstReference) {
    children().push_back(b1);
    children().push_back(b2);
    ElementSequence<Base> const& sequence = children();
    EXPECT_EQ(readAll(sequence), (std::vector<Base>{b1, b2}));
    EXPECT_TRUE(sequence.contains(b2));
    EXPECT_FALSE(sequence.contains(b3));

    UnorderedElementSet<Base> set(holder.getImpl(), meta().baseLink);
    set.insert(b3);
    UnorderedElementSet<Base> const& readOnly = set;
    EXPECT_EQ(readAll(readOnly), (std::vector<Base>{b3}));
    // b3 was inserted and b4 was not, so the pair covers both outcomes of the const find.
    EXPECT_NE(readOnly.find(b3), readOnly.end());
    EXPECT_EQ(readOnly.find(b4), readOnly.end());
}

TEST_F(SequenceTest, KeyedMapsReadThroughAConstReference) {
    Keyed const a = Keyed::create(model, u"a", "");
    Keyed const b = Keyed::create(model, u"b", "");
    // b goes in before a, yet the entries are expected as a, then b: reading follows the keys and
    // not the order of insertion.
    holder->entries.insert(b, CollisionResolution::Fail);
    holder->entries.insert(a, CollisionResolution::Fail);
    ElementMap<std::u16string, Keyed> const& map = holder->entries;
    auto const entries = readAll(map);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, u"a");
    EXPECT_EQ(entries[0].second, a);
    EXPECT_EQ(entries[1].second, b);
    EXPECT_EQ(map[u"b"], b);
    // On a const map an absent key can only be reported, here by an empty element, and not added
    // as std::map's operator[] would do.
    EXPECT_FALSE(map[u"c"]);
    EXPECT_EQ(map.findElement(a)->second, a);
    // The new element has the key a too but is a different element. Matching keys are not enough
    // for findElement; the stored element must be the one asked for.
    EXPECT_EQ(map.findElement(Keyed::create(model, u"a", "")), map.end());
}

TEST_F(SequenceTest, PrimitiveCollectionsReadThroughAConstReference) {
    meta::Property const ordered = manyOf(meta::internal::getPrimitiveTypeFromMetaRegistry(u"String"), true, false);
    PrimitiveSequence<std::u16string> sequence(testmodel::collectionTag(), holder.getImpl(), ordered.getImpl());
    sequence.push_back(u"b");
    sequence.push_back(u"a");
    PrimitiveSequence<std::u16string> const& list = sequence;
    // The property is ordered, so the values come back as they were added, b before a, and are not
    // sorted.
    EXPECT_EQ(readAll(list), (std::vector<std::u16string>{u"b", u"a"}));
    EXPECT_TRUE(list.contains(u"a"));
    EXPECT_FALSE(list.contains(u"c"));

    PrimitiveSet<ValueType> set(holder.getImpl(), manyOf(meta().valueType, false, false));
    // Added as String, then Double, but read back as Double, then String: the set's iteration
    // order does not depend on insertion order.
    for (ValueType v : {ValueType::String, ValueType::Double}) {
        set.genericAdd(typed::singleValue(meta().valueType, v));
    }
    PrimitiveSet<ValueType> const& values = set;
    EXPECT_EQ(readAll(values), (std::vector<ValueType>{ValueType::Double, ValueType::String}));
    EXPECT_TRUE(values.contains(ValueType::String));
    EXPECT_FALSE(values.contains(ValueType::Fraction));
}

}  // namespace
}  // namespace sequencetest
