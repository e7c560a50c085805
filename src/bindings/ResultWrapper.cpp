/*
 * Binds the model class Result through the Definition table, which supplies superclass and
 * constructor and then adds the listed members in call order.
 */
#include <kf0/hq/Wrappers.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "model/data/Result.hpp"

namespace metric::data::hq {

// "metric.data.Result": its Value travels under the value's own class and
// is assigned from any object of "metric.data.MetricDynamicValue".
class ResultWrapper final : public kf::zero::hq::KF0WrapperInfo<Result> {
public:
    ResultWrapper() : KF0WrapperInfo("Result", "metric.data.Result") {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        // Of the seven properties only Value gets a createInto method, which builds the new
        // element in the result's own model and then places it. The host names come from the meta
        // properties, not from strings here.
        detail::Definition<Result>(cls)
            .property<Result::MetricID>()
            .property<Result::TaskEvidenceUuid>()
            .property<Result::CollectionScopeUuid>()
            .property<Result::Value>()
            .property<Result::UserData>()
            .property<Result::Artifacts>()
            .property<Result::SourceResults>()
            .createInto<Result::Value>()
            .staticMetaClass()
            .copy();
    }
};

void registerResultWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ResultWrapper>(package);
}

}  // namespace metric::data::hq
