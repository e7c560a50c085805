#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <boost/uuid/uuid.hpp>

namespace metric::data {

// The status kept beside a metric result: what it is about, whether a result
// is available, and four kinds of staleness. A plain value.
class ResultStatus {
public:
    ResultStatus() = default;
    ResultStatus(ResultStatus const&) = default;
    ResultStatus& operator=(ResultStatus const&) = default;
    virtual ~ResultStatus() = default;

    std::u16string const& getMetricID() const noexcept { return m_metricID; }
    boost::uuids::uuid const& getTaskEvidenceUuid() const noexcept { return m_taskEvidenceUuid; }
    boost::uuids::uuid const& getArtifactUuid() const noexcept { return m_artifactUuid; }
    bool getAvailable() const noexcept { return m_available; }
    bool getDirectStale() const noexcept { return m_directStale; }
    bool getTransitiveStale() const noexcept { return m_transitiveStale; }
    bool getQueryStale() const noexcept { return m_queryStale; }
    bool getDependentMetricStale() const noexcept { return m_dependentMetricStale; }

    ResultStatus& setMetricID(std::u16string const& value);
    ResultStatus& setTaskEvidenceUuid(boost::uuids::uuid const& value);
    ResultStatus& setArtifactUuid(boost::uuids::uuid const& value);
    ResultStatus& setAvailable(bool value);
    ResultStatus& setDirectStale(bool value);
    ResultStatus& setTransitiveStale(bool value);
    ResultStatus& setQueryStale(bool value);
    ResultStatus& setDependentMetricStale(bool value);

    bool operator==(ResultStatus const& other) const;
    bool operator!=(ResultStatus const& other) const { return !(*this == other); }

    // -1, 0 or 1: lexicographic over the fields in declaration order.
    int compareWith(ResultStatus const& other) const;
    bool operator<(ResultStatus const& other) const { return compareWith(other) < 0; }

    // True when no result is available, or when it is directly, query or
    // dependent-metric stale.
    bool execute() const;

private:
    std::u16string m_metricID;
    boost::uuids::uuid m_taskEvidenceUuid{};
    boost::uuids::uuid m_artifactUuid{};
    bool m_available = false;
    bool m_directStale = false;
    bool m_transitiveStale = false;
    bool m_queryStale = false;
    bool m_dependentMetricStale = false;
};

}  // namespace metric::data

template <>
struct std::hash<metric::data::ResultStatus> {
    std::size_t operator()(metric::data::ResultStatus const& status) const noexcept;
};
