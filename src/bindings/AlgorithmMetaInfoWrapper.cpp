/*
 * Binds AlgorithmMetaInfo to a host class whose five properties, creating methods, copy and empty
 * instance come from one Definition chain. ValueName and ParameterNames can also be created in
 * place through createInto; Name, Description and Locale are plain properties.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"

namespace metric::data::hq {

// "metric.data.AlgorithmMetaInfo".
class AlgorithmMetaInfoWrapper final : public kf::zero::hq::KF0WrapperInfo<AlgorithmMetaInfo> {
public:
    // The locale lookups of AlgorithmDynamicProperties declare this full name as their output
    // type, so both must change together.
    AlgorithmMetaInfoWrapper() : KF0WrapperInfo("AlgorithmMetaInfo", "metric.data.AlgorithmMetaInfo") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        using M = AlgorithmMetaInfo;
        detail::Definition<M>(cls)
            .property<M::Name>()
            .property<M::Description>()
            .property<M::Locale>()
            .property<M::ValueName>()
            .property<M::ParameterNames>()
            .createInto<M::ValueName>()
            .createInto<M::ParameterNames>()
            .staticMetaClass()
            .copy()
            .createEmptyInstance();
    }
};

void registerAlgorithmMetaInfoWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<AlgorithmMetaInfoWrapper>(package);
}

}  // namespace metric::data::hq
