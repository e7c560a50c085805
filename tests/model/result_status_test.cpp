#include <set>

#include <gtest/gtest.h>

#include <kf0/Hash.hpp>

#include "model/data/ResultStatus.hpp"
#include "runtime/Hash.hpp"

namespace {

using metric::data::ResultStatus;

boost::uuids::uuid withFirstByte(unsigned char b) {
    boost::uuids::uuid id{};
    id.data[0] = b;
    return id;
}

TEST(ResultStatus, DefaultIsEmptyAndNotAvailable) {
    ResultStatus s;
    EXPECT_TRUE(s.getMetricID().empty());
    EXPECT_TRUE(s.getTaskEvidenceUuid().is_nil());
    EXPECT_TRUE(s.getArtifactUuid().is_nil());
    EXPECT_FALSE(s.getAvailable() || s.getDirectStale() || s.getTransitiveStale() || s.getQueryStale() ||
                 s.getDependentMetricStale());
    EXPECT_TRUE(s.execute());
    EXPECT_EQ(s, ResultStatus());
    EXPECT_EQ(s.compareWith(ResultStatus()), 0);
    EXPECT_EQ(std::hash<ResultStatus>{}(s), std::hash<ResultStatus>{}(ResultStatus()));
}

TEST(ResultStatus, SettersChainOnTheSameObject) {
    ResultStatus s;
    s.setMetricID(u"m").setAvailable(true).setQueryStale(true);
    EXPECT_EQ(s.getMetricID(), u"m");
    EXPECT_TRUE(s.getAvailable());
    EXPECT_TRUE(s.getQueryStale());
    ResultStatus copy(s);
    EXPECT_EQ(copy, s);
}

TEST(ResultStatus, ExecuteTable) {
    struct Case {
        bool available, direct, transitive, query, dependent, expected;
    };
    Case const cases[] = {
        {false, false, false, false, false, true},  {false, true, true, true, true, true},
        {true, false, false, false, false, false},  {true, false, true, false, false, false},
        {true, true, false, false, false, true},    {true, false, false, true, false, true},
        {true, false, false, false, true, true},
    };
    for (Case const& c : cases) {
        ResultStatus s;
        s.setAvailable(c.available).setDirectStale(c.direct).setTransitiveStale(c.transitive).setQueryStale(c.query)
            .setDependentMetricStale(c.dependent);
        EXPECT_EQ(s.execute(), c.expected) << c.available << c.direct << c.transitive << c.query << c.dependent;
    }
}

TEST(ResultStatus, OrderIsLexicographicOverTheFields) {
    auto id = [](std::u16string text) { return ResultStatus().setMetricID(text); };
    struct Case {
        ResultStatus a, b;
        int expected;
    };
    Case const cases[] = {
        {id(u"a"), id(u"ab"), -1},
        {id(u"b"), id(u"ab"), 1},
        {id(u"\u00e9"), id(u"z"), 1},  // units compare unsigned
        {id(std::u16string(1, char16_t(0xd800))), id(u"z"), 1},
        {ResultStatus().setTaskEvidenceUuid(withFirstByte(0x80)), ResultStatus().setTaskEvidenceUuid(withFirstByte(0x7f)), 1},
        {ResultStatus().setArtifactUuid(withFirstByte(1)), ResultStatus(), 1},
        {ResultStatus().setTaskEvidenceUuid(withFirstByte(1)), ResultStatus().setArtifactUuid(withFirstByte(2)), 1},
        {ResultStatus(), ResultStatus().setAvailable(true), -1},
        {ResultStatus().setDependentMetricStale(true), ResultStatus(), 1},
        {ResultStatus().setAvailable(true), ResultStatus().setDirectStale(true).setQueryStale(true), 1},
        {id(u"x").setQueryStale(true), id(u"x").setQueryStale(true), 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.a.compareWith(c.b), c.expected);
        EXPECT_EQ(c.b.compareWith(c.a), -c.expected);
        EXPECT_EQ(c.a < c.b, c.expected < 0);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
        EXPECT_EQ(c.a != c.b, c.expected != 0);
    }
}

TEST(ResultStatus, HashFollowsTheFormula) {
    ResultStatus s;
    s.setMetricID(u"metric").setTaskEvidenceUuid(withFirstByte(3)).setArtifactUuid(withFirstByte(4)).setAvailable(true)
        .setQueryStale(true);
    kf::zero::services::hashers::KF0Hasher<boost::uuids::uuid> uuidHash;
    std::uint64_t const keys[] = {std::hash<std::u16string>{}(u"metric"), uuidHash(withFirstByte(3)),
                                  uuidHash(withFirstByte(4)), 1, 0, 0, 1, 0};
    std::uint64_t h = 0;
    for (std::uint64_t k : keys) {
        k *= 0xc6a4a7935bd1e995ULL;
        k ^= k >> 47;
        k *= 0xc6a4a7935bd1e995ULL;
        h ^= k;
        h *= 0xc6a4a7935bd1e995ULL;
        h += 0xe6546b64;
    }
    EXPECT_EQ(std::hash<ResultStatus>{}(s), h);
    EXPECT_NE(std::hash<ResultStatus>{}(s), std::hash<ResultStatus>{}(ResultStatus(s).setQueryStale(false)));
}

TEST(ResultStatus, OrderedSetsKeepOneOfEqualStatuses) {
    ResultStatus a = ResultStatus().setMetricID(u"a");
    ResultStatus b = ResultStatus().setMetricID(u"b");
    std::set<ResultStatus> set{b, a, ResultStatus(a)};
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(*set.begin(), a);
}

}  // namespace
