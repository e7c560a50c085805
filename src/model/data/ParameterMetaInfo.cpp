#include "model/data/ParameterMetaInfo.hpp"

namespace metric::data {

ParameterMetaInfo ParameterMetaInfo::Impl::copy(kf::zero::Model const& targetModel) const {
    return Builder(targetModel).set<ID>(getID()).set<Name>(getName()).create();
}

}  // namespace metric::data
