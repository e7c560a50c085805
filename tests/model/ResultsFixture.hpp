#pragma once

// The results of the result tests and the artifacts of an analysis that they
// are about.

#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <dqx/Artifact.hpp>
#include <kf0/Element.hpp>

#include "Uuids.hpp"
#include "model/data/ArtifactReference.hpp"
#include "model/data/Result.hpp"

namespace resultstest {

using Elements = std::vector<kf::zero::ModelElement>;

inline metric::data::Result result(kf::zero::Model const& model, std::u16string const& metric = u"loc") {
    return metric::data::Result::Builder(model).set<metric::data::Result::MetricID>(metric).create();
}

// Without a uuid argument create() receives the nil uuid, since {} zeroes the bytes of a boost
// uuid.
inline metric::data::ArtifactReference reference(kf::zero::Model const& model, std::u16string const& name,
                                                 boost::uuids::uuid const& uuid = {}) {
    return metric::data::ArtifactReference::Builder(model)
        .set<metric::data::ArtifactReference::Name>(name)
        .create(uuid);
}

inline Elements artifactsOf(metric::data::Result const& r) {
    return r->getArtifactsMutable().getAllValuesAndProxies();
}

inline Elements resultsOf(metric::data::ArtifactReference const& a) {
    return a->getResultsMutable().getAllValuesAndProxies();
}

// Three results and three artifact references: r1 refers to a and b, r2 to
// a; c and r3 are free.
struct Ends {
    kf::zero::Model model = kf::zero::Model::create();
    metric::data::Result r1 = result(model);
    metric::data::Result r2 = result(model);
    metric::data::Result r3 = result(model);
    metric::data::ArtifactReference a = reference(model, u"a");
    metric::data::ArtifactReference b = reference(model, u"b");
    metric::data::ArtifactReference c = reference(model, u"c");

    Ends() {
        r1->getArtifactsMutable().push_back(a);
        r1->getArtifactsMutable().push_back(b);
        r2->getArtifactsMutable().push_back(a);
    }
};

// The reflective interface of a sequence.
template <class T>
kf::zero::GenericSequenceInterface& generic(kf::zero::ElementSequence<T>& sequence) {
    return dynamic_cast<kf::zero::GenericSequenceInterface&>(*sequence.getGenericInterface());
}

// The artifacts of an analysis: a project with two files in it.
struct Analysis {
    // Stays the first member: members are initialized in declaration order, and the artifacts are
    // built in this model.
    kf::zero::Model model = kf::zero::Model::create();
    dqx::Artifact project = dqx::Artifact::Builder(model)
                           .setName(u"Project")
                           .setType("project")
                           .create(testsupport::uuidOf("11111111-0000-4000-8000-000000000001"));
    // Takes project as its parent, so project has to be declared above.
    dqx::Artifact main = dqx::Artifact::Builder(model).setName(u"main.c").setType("file").setParent(project).create(
        testsupport::uuidOf("11111111-0000-4000-8000-000000000002"));
    dqx::Artifact util = dqx::Artifact::Builder(model).setName(u"util.c").setType("file").setParent(project).create(
        testsupport::uuidOf("11111111-0000-4000-8000-000000000003"));
};

}  // namespace resultstest
