#include "model/data/AlgorithmDependency.hpp"

namespace metric::data {

AlgorithmDependency AlgorithmDependency::Impl::copy(kf::zero::Model const& targetModel) const {
    return Builder(targetModel).set<ID>(getID()).create();
}

}  // namespace metric::data
