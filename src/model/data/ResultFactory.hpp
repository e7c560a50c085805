#pragma once

#include <memory>
#include <string>
#include <vector>

#include <dqx/Artifact.hpp>
#include <kf0/Element.hpp>
#include <tobs/factory/Shareable.hpp>

#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"
#include "model/data/ValueType.hpp"

namespace metric::data {

// Makes results in one model and links them to the references of the
// artifacts they are about: one reference per artifact UUID in the model,
// found again by its UUID and refreshed, or created. No call opens an
// enclosing transaction; each step commits on its own. Every handle given
// must be alive (InvalidValue), the model too (CannotCreateWithoutModel).
// An element of another class under an artifact's UUID refuses the call
// before its first step (CannotAddIncompatibleTypes).
class ResultFactory : public tobs::factory::full::StdShareable {
public:
    // A new factory on the model, owned by a new shared pointer.
    static std::shared_ptr<ResultFactory> get(kf::zero::Model model);

    explicit ResultFactory(kf::zero::Model model);
    ~ResultFactory() override;

    int getSharingType() const override;
    std::string getFullyQualifiedTobsTypeName() const override;

    kf::zero::Model getModel() const;

    // A result for the metric linked to the artifacts in their order, with
    // an empty value of the kind (none for 0 or a number above 7).
    Result createResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& artifacts,
                        ValueType const& type);
    Result createResult(std::u16string const& metricId, ValueType const& type);
    // The same, recording the UUIDs of the sources in their order.
    Result createDerivedResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& artifacts,
                               ValueType const& type, std::vector<Result> sources);
    // A result with only its metric id: the artifacts and the kind are not used.
    Result createEmptyResult(std::u16string const& metricId, std::vector<dqx::Artifact> const& artifacts,
                             ValueType const& type);

    // Links the result to a reference of each artifact, in order.
    void setArtifactReferences(Result result, std::vector<dqx::Artifact> const& artifacts);

private:
    // The reference under each artifact's UUID, or none; refuses the model,
    // an artifact or another element under its UUID before anything changes.
    std::vector<ArtifactReference> lookUp(std::vector<dqx::Artifact> const& artifacts) const;
    // Links the result to the reference of each artifact, refreshed, or to a
    // new one; `found` is the artifacts' lookup.
    void link(Result const& result, std::vector<dqx::Artifact> const& artifacts,
              std::vector<ArtifactReference> const& found);

    kf::zero::Model m_model;
};

}  // namespace metric::data
