/*
 * Gives generic, property-based access to ResultStatus values and wraps statuses in Value objects,
 * singly or in containers. Access to a field runs through fieldOf, which turns a Property into a
 * number that the switches in doGetPropertyValue and doSetPropertyValue act on; an unknown
 * property ends in noSuchProperty. The overrides that take a holder unwrap the status and pass it
 * to these two methods. Single statuses are wrapped with the type from statusType(), containers
 * with the type that the caller passes.
 */
#include "model/data/ResultStatusSerializer.hpp"

#include <set>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"
#include "runtime/TypedValue.hpp"

namespace metric::data {

namespace {

using kf::zero::Value;
using kf::zero::meta::Property;

kf::zero::meta::DataType const& statusType() {
    return MetaPackageDashboard_datamodel::getInstance()->metric_data_ResultStatus;
}

// The field of a property of the data type, 0 to 7 in field order, or -1.
int fieldOf(Property const& property) {
    auto const* p = MetaPackageDashboard_datamodel::getInstance();
    // The position in this array is the number returned, so its order must match the case labels
    // of both switches below. The property for Available, for example, is at index 3, and case 3
    // reads getAvailable() and calls setAvailable().
    Property const* fields[] = {&p->metric_data_ResultStatus_MetricID,         &p->metric_data_ResultStatus_TaskEvidenceUuid,
                                &p->metric_data_ResultStatus_ArtifactUuid,     &p->metric_data_ResultStatus_Available,
                                &p->metric_data_ResultStatus_DirectStale,      &p->metric_data_ResultStatus_TransitiveStale,
                                &p->metric_data_ResultStatus_QueryStale,       &p->metric_data_ResultStatus_DependentMetricStale};
    for (int i = 0; i < 8; ++i) {
        if (*fields[i] == property) {
            return i;
        }
    }
    return -1;
}

// An empty property has no name to ask for, so the message then gets an empty string. Being
// [[noreturn]], the function can end the default branch of doGetPropertyValue, which has no value
// to return there.
[[noreturn]] void noSuchProperty(Property const& property) {
    kf::zero::reportException(kf0::messages::NoSuchProperty(property.getImpl() ? property->getName() : std::u16string(),
                                                            statusType()->getQualifiedName()));
}

}  // namespace

Value ResultStatusDatatypeSerializer::getPropertyValue(Value const& holder, Property const& property) const {
    return doGetPropertyValue(holder.getValue<ResultStatus>(), property);
}

Value ResultStatusDatatypeSerializer::setPropertyValue(Value const& holder, Property const& property,
                                                       Value const& field) const {
    // The change is made on this local copy. If the property is unknown, doSetPropertyValue raises
    // and no new value is built.
    ResultStatus changed = holder.getValue<ResultStatus>();
    doSetPropertyValue(changed, property, field);
    return kf::zero::typed::singleValue(kf::zero::meta::Type(statusType()), changed);
}

// The value has the status type but holds no status, in contrast to createDefaultValue, which
// holds a default-constructed one.
Value ResultStatusDatatypeSerializer::createEmptyOptionalValue() const {
    return Value{kf::zero::ValueMeta(kf::zero::meta::Type(statusType()), kf::zero::ValueMeta::None)};
}

Value ResultStatusDatatypeSerializer::createDefaultValue() const {
    return kf::zero::typed::singleValue(kf::zero::meta::Type(statusType()), ResultStatus());
}

// Keeps the order of the input and any duplicates. The given type is that of the container, not of
// its elements.
Value ResultStatusDatatypeSerializer::combineAsUnmanagedSequenceValue(Type const& type,
                                                                      std::vector<Value> const& values) const {
    std::vector<ResultStatus> statuses;
    statuses.reserve(values.size());
    for (Value const& value : values) {
        statuses.push_back(value.getValue<ResultStatus>());
    }
    return kf::zero::typed::containerValue(type, std::move(statuses));
}

// The set is ordered by ResultStatus::operator<, so the input order is lost. Two statuses that
// differ in a single flag, such as m_queryStale, are both kept, because compareWith looks at every
// field.
Value ResultStatusDatatypeSerializer::combineAsUnmanagedSetValue(Type const& type,
                                                                 std::vector<Value> const& values) const {
    std::set<ResultStatus> statuses;
    for (Value const& value : values) {
        statuses.insert(value.getValue<ResultStatus>());
    }
    return kf::zero::typed::containerValue(type, std::move(statuses));
}

Value ResultStatusDatatypeSerializer::doGetPropertyValue(ResultStatus const& status, Property const& property) const {
    using kf::zero::typed::singleValue;
    // The type is read before the property is known to be one of the eight, so an empty property
    // is guarded here and gets an empty type.
    kf::zero::meta::Type const type = property.getImpl() ? property->getType() : kf::zero::meta::Type();
    switch (fieldOf(property)) {
        case 0: return singleValue(type, status.getMetricID());
        case 1: return singleValue(type, status.getTaskEvidenceUuid());
        case 2: return singleValue(type, status.getArtifactUuid());
        case 3: return singleValue(type, status.getAvailable());
        case 4: return singleValue(type, status.getDirectStale());
        case 5: return singleValue(type, status.getTransitiveStale());
        case 6: return singleValue(type, status.getQueryStale());
        case 7: return singleValue(type, status.getDependentMetricStale());
        default: noSuchProperty(property);
    }
}

// Changes the status in place. Each case asks the field value for the C++ type that its setter
// takes; for an unknown property the status is left unchanged.
void ResultStatusDatatypeSerializer::doSetPropertyValue(ResultStatus& status, Property const& property,
                                                        Value const& field) const {
    switch (fieldOf(property)) {
        case 0: status.setMetricID(field.getValue<std::u16string>()); break;
        case 1: status.setTaskEvidenceUuid(field.getValue<boost::uuids::uuid>()); break;
        case 2: status.setArtifactUuid(field.getValue<boost::uuids::uuid>()); break;
        case 3: status.setAvailable(field.getValue<bool>()); break;
        case 4: status.setDirectStale(field.getValue<bool>()); break;
        case 5: status.setTransitiveStale(field.getValue<bool>()); break;
        case 6: status.setQueryStale(field.getValue<bool>()); break;
        case 7: status.setDependentMetricStale(field.getValue<bool>()); break;
        default: noSuchProperty(property);
    }
}

}  // namespace metric::data
