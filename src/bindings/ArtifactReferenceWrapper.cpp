#include <string>

#include <boost/lexical_cast.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <fl/i18n.hpp>
#include <kf0/hq/Wrappers.hpp>
#include <tobs/factory/Support.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/ArtifactReference.hpp"

namespace metric::data::hq {

namespace {

using tobs::COSValue;

// "removeResult": the second input must be one whole UUID text; any other
// text leaves the conversion library's bad_lexical_cast to the host.
void removeResult(ArtifactReference const& self, int& nlhs, COSValue*, int, COSValue const* prhs) {
    std::string const text = fl::i18n::to_string(tobs::factory::extractString(prhs[1]));
    self->removeResult(boost::lexical_cast<boost::uuids::uuid>(text));
    nlhs = 0;
}

// "copy": into the model of the second input (an empty one for a value that
// is none), under the same UUID when the optional third input is true.
void copy(ArtifactReference const& self, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) {
    bool const clone = nrhs > 2 && prhs[2].getBool();
    ArtifactReference const made = self->copy(detail::extractModel(prhs[1]), clone);
    nlhs = 1;
    if (plhs != nullptr) {
        plhs[0] = detail::announceElement(made);
    }
}

// "updateFrom": an empty or dead source is an invalid handle.
void updateFrom(ArtifactReference const& self, int& nlhs, COSValue*, int, COSValue const* prhs) {
    ArtifactReference const source = detail::getSelf<ArtifactReference>(prhs[1]);
    if (!source) {
        detail::raiseInvalidHandle();
    }
    self->updateFrom(source);
    nlhs = 0;
}

}  // namespace

// "metric.data.ArtifactReference".
class ArtifactReferenceWrapper final : public kf::zero::hq::KF0WrapperInfo<ArtifactReference> {
public:
    ArtifactReferenceWrapper() : KF0WrapperInfo("ArtifactReference", "metric.data.ArtifactReference") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using A = ArtifactReference;
        char const* const self = "metric.data.ArtifactReference";
        detail::Definition<A>(cls)
            .property<A::Name>()
            .property<A::Type>()
            .property<A::ParentUuid>()
            .property<A::ParentName>()
            .property<A::ParentType>()
            .property<A::Results>()
            .property<A::ArtifactUuid>()
            .staticMetaClass()
            .method("removeResult", "void", {"char"}, 0, &removeResult)
            .method("copy", self, {kf::zero::hq::ModelClassName, "logical scalar"}, 1, &copy)
            .method("updateFrom", "void", {self}, 0, &updateFrom);
    }
};

void registerArtifactReferenceWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ArtifactReferenceWrapper>(package);
}

}  // namespace metric::data::hq
