/*
 * Binds ParameterMetaInfo to the host as a small class with ID and Name, a static meta-class and
 * copy. Both properties are plain ones: the chain declares no createInto, no createEmptyInstance
 * and no methods of its own.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/ParameterMetaInfo.hpp"

namespace metric::data::hq {

// "metric.data.ParameterMetaInfo".
class ParameterMetaInfoWrapper final : public kf::zero::hq::KF0WrapperInfo<ParameterMetaInfo> {
public:
    ParameterMetaInfoWrapper() : KF0WrapperInfo("ParameterMetaInfo", "metric.data.ParameterMetaInfo") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using P = ParameterMetaInfo;
        detail::Definition<P>(cls).property<P::ID>().property<P::Name>().staticMetaClass().copy();
    }
};

void registerParameterMetaInfoWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ParameterMetaInfoWrapper>(package);
}

}  // namespace metric::data::hq
