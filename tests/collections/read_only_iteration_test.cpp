// Iteration of every collection kind hands out read-only slots and meets the
// standard iterator concept of its category; the element's members stay
// callable through a slot.
#include <iterator>
#include <ranges>
#include <string>

#include "PrimitiveSequenceSuite.hpp"
#include "collections/ElementMap.hpp"
#include "collections/UnorderedElementSet.hpp"
#include "model/config/Configuration.hpp"
#include "model/config/Threshold.hpp"
#include "model/config/ThresholdConfiguration.hpp"

namespace sequencetest {
namespace {

using testmodel::Keyed;

using Sequence = ElementSequence<Base>;
using Map = ElementMap<std::u16string, Keyed>;
using Set = UnorderedElementSet<Base>;
using Values = PrimitiveSequence<double>;
using ValueSet = PrimitiveSet<double>;

// The writes that must not compile, through a collection or a const one.
template <class C>
concept SlotWritable = requires(C& c) { *c.begin() = *c.begin(); } || requires(C& c) { *c.begin() = {}; };
template <class C>
concept SlotPointerWritable = requires(C& c) { *c.begin().slot() = *c.begin(); };
template <class C>
concept EntryWritable = requires(C& c) { c.begin()->second = c.begin()->second; };
template <class C>
concept ContainerWritable = requires(C& c) { c.getContainer().begin()->second = c.begin()->second; } ||
                            requires(C& c) { c.getContainer()[c.begin()->first] = c.begin()->second; } ||
                            requires(C& c) { c.getContainer().clear(); };

template <class C>
constexpr bool readOnly() {
    return !SlotWritable<C> && !SlotWritable<C const>;
}

static_assert(readOnly<Sequence>() && !SlotPointerWritable<Sequence> && !SlotPointerWritable<Sequence const>);
static_assert(readOnly<Set>());
static_assert(readOnly<Values>());
static_assert(readOnly<ValueSet>());
static_assert(!EntryWritable<Map> && !EntryWritable<Map const>);
static_assert(!ContainerWritable<Map> && !ContainerWritable<Map const>);

// What every kind still reads, through a const reference.
static_assert(requires(Sequence const& s) {
    (*s.begin()).getImpl();
    s.begin()->getImpl();
    s.begin()[0].getImpl();
});
static_assert(requires(Map const& m) {
    m.begin()->second.getImpl();
    m.begin()->first.size();
    m.getContainer().find(std::u16string());
});
static_assert(requires(Set const& s) { s.begin()->getImpl(); });
static_assert(requires(Values const& v) { *v.begin() + 1.0; });
static_assert(requires(ValueSet const& v) { *v.begin() + 1.0; });

// Each iterator meets the concept its category names; each collection is a range.
static_assert(std::random_access_iterator<Sequence::iterator>);
static_assert(std::random_access_iterator<Sequence::copy_iterator>);
static_assert(std::bidirectional_iterator<Map::iterator>);
static_assert(std::forward_iterator<Set::iterator>);
static_assert(std::random_access_iterator<Values::iterator>);
static_assert(std::random_access_iterator<Values::const_iterator>);
static_assert(std::bidirectional_iterator<ValueSet::const_iterator>);
static_assert(std::ranges::random_access_range<Sequence> && std::ranges::random_access_range<Sequence const>);
static_assert(std::ranges::bidirectional_range<Map> && std::ranges::bidirectional_range<Map const>);
static_assert(std::ranges::forward_range<Set> && std::ranges::forward_range<Set const>);
static_assert(std::ranges::random_access_range<Values> && std::ranges::random_access_range<Values const>);
static_assert(std::ranges::bidirectional_range<ValueSet> && std::ranges::bidirectional_range<ValueSet const>);

// A slot is read-only, its element is not: getters and setters are called
// through `->` of the iterator, and a proxy slot resolves first.
TEST(ReadOnlySlots, ReachTheElementsMembers) {
    namespace config = metric::data::config;
    Model const model = Model::create();
    config::Configuration const configuration = config::Configuration::create(model);
    config::ThresholdConfiguration const thresholds = config::ThresholdConfiguration::create(model);
    configuration->getThresholdConfigurationsMutable().push_back(thresholds);
    thresholds->getThresholdsMutable().push_back(config::Threshold::create(model));

    auto const& sequence = configuration->getThresholdConfigurations();
    auto it = sequence.begin();
    EXPECT_EQ(it->getThresholds().size(), 1u);
    auto threshold = it->getThresholds().begin();
    threshold->setMetricID(u"Complexity");
    EXPECT_EQ((*threshold)->getMetricID(), u"Complexity");
    EXPECT_EQ(threshold[0]->getMetricID(), u"Complexity");
    EXPECT_EQ(std::ranges::distance(sequence), 1);
}

TEST_F(SequenceTest, AnArrowResolvesAProxySlotFirst) {
    Base proxy = proxyFor(b2, u"arrow");
    plain.push_back(proxy);
    EXPECT_EQ(plain.begin()->getImpl(), b2.getImpl());
    EXPECT_EQ(plain.begin().slot()->getImpl(), b2.getImpl());
}

}  // namespace
}  // namespace sequencetest
