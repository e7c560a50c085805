/*
 * Implements a status value whose equality, order and hash rest on the same eight fields. The
 * operators all go through compareWith, so they cannot disagree with each other, and std::hash
 * reads the same fields, so equal statuses have equal hashes. Each setter returns the object
 * itself, which allows calls to be chained.
 */
#include "model/data/ResultStatus.hpp"

#include <kf0/Hash.hpp>

#include "runtime/Hash.hpp"

namespace metric::data {

ResultStatus& ResultStatus::setMetricID(std::u16string const& value) {
    m_metricID = value;
    return *this;
}

ResultStatus& ResultStatus::setTaskEvidenceUuid(boost::uuids::uuid const& value) {
    m_taskEvidenceUuid = value;
    return *this;
}

ResultStatus& ResultStatus::setArtifactUuid(boost::uuids::uuid const& value) {
    m_artifactUuid = value;
    return *this;
}

ResultStatus& ResultStatus::setAvailable(bool value) {
    m_available = value;
    return *this;
}

ResultStatus& ResultStatus::setDirectStale(bool value) {
    m_directStale = value;
    return *this;
}

ResultStatus& ResultStatus::setTransitiveStale(bool value) {
    m_transitiveStale = value;
    return *this;
}

ResultStatus& ResultStatus::setQueryStale(bool value) {
    m_queryStale = value;
    return *this;
}

ResultStatus& ResultStatus::setDependentMetricStale(bool value) {
    m_dependentMetricStale = value;
    return *this;
}

bool ResultStatus::operator==(ResultStatus const& other) const {
    return compareWith(other) == 0;
}

int ResultStatus::compareWith(ResultStatus const& other) const {
    // compare() may return any negative or positive number, so the result is reduced to -1 or 1.
    if (int c = m_metricID.compare(other.m_metricID); c != 0) {
        return c < 0 ? -1 : 1;
    }
    if (m_taskEvidenceUuid != other.m_taskEvidenceUuid) {
        return m_taskEvidenceUuid < other.m_taskEvidenceUuid ? -1 : 1;
    }
    if (m_artifactUuid != other.m_artifactUuid) {
        return m_artifactUuid < other.m_artifactUuid ? -1 : 1;
    }
    // Both arrays must list the flags in the same order, and a new flag also has to raise the
    // bound of 5 below. False sorts before true: if both are available and only the other is
    // directly stale, the first difference is at i = 1, mine is false, and the result is -1.
    bool const mine[] = {m_available, m_directStale, m_transitiveStale, m_queryStale, m_dependentMetricStale};
    bool const theirs[] = {other.m_available, other.m_directStale, other.m_transitiveStale, other.m_queryStale,
                           other.m_dependentMetricStale};
    for (std::size_t i = 0; i < 5; ++i) {
        if (mine[i] != theirs[i]) {
            return mine[i] ? 1 : -1;
        }
    }
    return 0;
}

// Transitive staleness alone does not count: an available status with only m_transitiveStale set
// returns false. A default status is not available and returns true.
bool ResultStatus::execute() const {
    if (!m_available) {
        return true;
    }
    return m_directStale || m_queryStale || m_dependentMetricStale;
}

}  // namespace metric::data

// A field that is hashed here must also take part in compareWith; otherwise two statuses that
// compare equal could hash differently.
std::size_t std::hash<metric::data::ResultStatus>::operator()(metric::data::ResultStatus const& status) const noexcept {
    kf::zero::services::hashers::KF0Hasher<boost::uuids::uuid> uuidHash;
    std::uint64_t h = 0;
    h = dashboard::hashCombine(h, std::hash<std::u16string>{}(status.getMetricID()));
    h = dashboard::hashCombine(h, uuidHash(status.getTaskEvidenceUuid()));
    h = dashboard::hashCombine(h, uuidHash(status.getArtifactUuid()));
    for (bool flag : {status.getAvailable(), status.getDirectStale(), status.getTransitiveStale(),
                      status.getQueryStale(), status.getDependentMetricStale()}) {
        h = dashboard::hashCombine(h, flag ? 1 : 0);
    }
    return h;
}
