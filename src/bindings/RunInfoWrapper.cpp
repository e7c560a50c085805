/*
 * Binds the model class RunInfo with three properties and StaticMetaClass through the Definition
 * table.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/RunInfo.hpp"

namespace metric::data::hq {

// "metric.data.RunInfo": the model class has no copy.
class RunInfoWrapper final : public kf::zero::hq::KF0WrapperInfo<RunInfo> {
public:
    RunInfoWrapper() : KF0WrapperInfo("RunInfo", "metric.data.RunInfo") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // Adding copy() would not compile: the Copy method takes its result type from the copy of
        // T::Impl, which this class does not have.
        detail::Definition<RunInfo>(cls)
            .property<RunInfo::DashboardScope>()
            .property<RunInfo::User>()
            .property<RunInfo::Timestamp>()
            .staticMetaClass();
    }
};

void registerRunInfoWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<RunInfoWrapper>(package);
}

}  // namespace metric::data::hq
