#pragma once

#include <memory>

#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>
#include <kf0/Serializers.hpp>

#include "model/pattern/MetaSource.hpp"

// The meta-model of packages metric, metric.data and metric.data.config,
// built in the meta registry on the first call of getInstance() and never
// destroyed. It holds one handle per meta element, named after the element
// and declared in member order.
class MetaPackageDashboard_datamodel : public kf::zero::meta::AbstractMetaPackage {
public:
    // Builds the meta-model on the first call; a failed build is tried again
    // by the next call.
    static MetaPackageDashboard_datamodel* getInstance();

    kf::zero::meta::Package rootPackage;
#define DM_PACKAGE(member, handle, ...) kf::zero::meta::Package handle;
#define DM_CLASS(member, handle, ...) kf::zero::meta::Class handle;
#define DM_PROPERTY(member, handle, ...) kf::zero::meta::Property handle;
#define DM_OPERATION(member, handle, ...) kf::zero::meta::Operation handle;
#define DM_ARGUMENT(member, handle, ...) kf::zero::meta::Argument handle;
#define DM_DATATYPE(member, handle, ...) kf::zero::meta::DataType handle;
#define DM_PRIMITIVE(member, handle, ...) kf::zero::meta::PrimitiveType handle;
#define DM_ENUM(member, handle, ...) kf::zero::meta::Enum handle;
#define DM_LITERAL(member, handle, ...) kf::zero::meta::EnumLiteral handle;
#include "meta/Schema.def"

    // A new, empty builder of class T in the model.
    template <class T>
    static std::unique_ptr<kf::zero::ModelElement::Builder> createBuilder(kf::zero::Model const& model) {
        return std::make_unique<typename T::Builder>(model);
    }

    void initialize();
    void instantiate_metric(kf::zero::meta::MetaRegistry* registry);
    void instantiate_metric_data(kf::zero::meta::MetaRegistry* registry);
    void instantiate_metric_data_config(kf::zero::meta::MetaRegistry* registry);
    void weave_metric(kf::zero::meta::MetaRegistry* registry, kf::zero::meta::PropertySerializerRegistry* serializers);
    void weave_metric_data(kf::zero::meta::MetaRegistry* registry,
                           kf::zero::meta::PropertySerializerRegistry* serializers);
    void weave_metric_data_config(kf::zero::meta::MetaRegistry* registry,
                                  kf::zero::meta::PropertySerializerRegistry* serializers);

    MetaPackageDashboard_datamodel(MetaPackageDashboard_datamodel const&) = delete;
    MetaPackageDashboard_datamodel& operator=(MetaPackageDashboard_datamodel const&) = delete;

private:
    MetaPackageDashboard_datamodel();
    ~MetaPackageDashboard_datamodel() = default;
};

// The descriptors of the model classes name their meta elements as members
// of this package.
template <>
struct dashboard::model::PackageInstance<MetaPackageDashboard_datamodel> {
    static MetaPackageDashboard_datamodel const* get() { return MetaPackageDashboard_datamodel::getInstance(); }
};

namespace metric::data::detail {

// Where the classes find their meta elements.
using Pkg = MetaPackageDashboard_datamodel;

}  // namespace metric::data::detail

#include "meta/SchemaCheck.hpp"
