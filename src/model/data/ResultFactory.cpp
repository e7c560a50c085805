/*
 * Creates results in m_model and links them to artifact references. Linking has two phases: lookUp
 * checks the model and the artifacts without changing anything, then link updates or creates
 * references and appends them. createDerivedResult builds on createResult, while createEmptyResult
 * bypasses both phases.
 */
#include "model/data/ResultFactory.hpp"

#include <cstddef>
#include <utility>

#include "model/data/ValueCreation.hpp"

namespace metric::data {

std::shared_ptr<ResultFactory> ResultFactory::get(kf::zero::Model model) {
    return std::shared_ptr<ResultFactory>(new ResultFactory(std::move(model)));
}

ResultFactory::ResultFactory(kf::zero::Model model) : m_model(std::move(model)) {}

ResultFactory::~ResultFactory() = default;

int ResultFactory::getSharingType() const {
    return 0;
}

std::string ResultFactory::getFullyQualifiedTobsTypeName() const {
    return "metric.internal.ResultFactory";
}

kf::zero::Model ResultFactory::getModel() const {
    return m_model;
}

Result ResultFactory::createResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& artifacts,
                                   ValueType const& type) {
    // Must come before the builder: a dead artifact then raises while the model is still
    // unchanged, and no unlinked result is left behind.
    std::vector<ArtifactReference> const found = lookUp(artifacts);
    Result const result = Result::Builder(m_model).set<Result::MetricID>(metricId).create();
    link(result, artifacts, found);
    result->setValue(createValueForType(m_model, type));
    return result;
}

Result ResultFactory::createResult(std::u16string const& metricId, ValueType const& type) {
    // With an empty list lookUp still checks the model, and link has nothing to do.
    return createResult(metricId, {}, type);
}

Result ResultFactory::createDerivedResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& artifacts,
                                          ValueType const& type, std::vector<Result> sources) {
    // The sources get a loop of their own ahead of createResult, because a dead one met in the
    // loop below would leave a result with only part of its sources.
    for (Result const& source : sources) {
        detail::requireLive(source);
    }
    Result const result = createResult(metricId, artifacts, type);
    for (Result const& source : sources) {
        result->getSourceResultsMutable().push_back(source.getImpl()->getUuid());
    }
    return result;
}

Result ResultFactory::createEmptyResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& /*artifacts*/,
                                        ValueType const& /*type*/) {
    return Result::Builder(m_model).set<Result::MetricID>(metricId).create();
}

void ResultFactory::setArtifactReferences(Result result, std::vector<dqx::Artifact> const& artifacts) {
    detail::requireLive(result);
    result->getArtifactsMutable();  // a proxy is refused before any artifact is looked at
    // Appends to the links that the result already has; nothing is cleared first.
    link(result, artifacts, lookUp(artifacts));
}

std::vector<ArtifactReference> ResultFactory::lookUp(std::vector<dqx::Artifact> const& artifacts) const {
    detail::requireModel(m_model);
    std::vector<ArtifactReference> found;
    found.reserve(artifacts.size());
    for (dqx::Artifact const& artifact : artifacts) {
        detail::requireLive(artifact);
        // A missing reference is stored as an empty handle, not skipped, so found[i] belongs to
        // artifacts[i]. link relies on this pairing.
        found.push_back(detail::findArtifactReference(m_model, artifact.getImpl()->getUuid()));
    }
    return found;
}

void ResultFactory::link(Result const& result, std::vector<dqx::Artifact> const& artifacts,
                         std::vector<ArtifactReference> const& found) {
    auto& references = result->getArtifactsMutable();
    // The same artifact may be listed twice. For {A, A} with no reference yet, found is {none,
    // none}: i = 0 creates the reference, and i = 1 finds it through the second lookup and appends
    // it again instead of creating another.
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        dqx::Artifact const& artifact = artifacts[i];
        ArtifactReference reference = found[i];
        if (!reference) {
            // Made meanwhile for an earlier entry of the list, or not yet.
            reference = detail::findArtifactReference(m_model, artifact.getImpl()->getUuid());
        }
        if (reference) {
            reference->setName(artifact->getName());
            if (artifact->hasParentArtifact()) {
                reference->setParentName(artifact->getParentArtifact()->getName());
            }
            references.push_back(reference);
        } else {
            references.push_back(createArtifactReference(m_model, artifact));
        }
    }
}

}  // namespace metric::data
