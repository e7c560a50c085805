/*
 * Explicitly instantiates the typed Value templates of the header for the value types listed here,
 * and defines the one function through which their failed checks throw. A typed read runs
 * checkCompatible first and touches the payload only if that passes. A single enumeration literal
 * is stored as an unsigned long cell, so Context and ValueType get payload functions only for
 * their vectors and sets, while ResultStatus also has its own.
 */
#include "runtime/TypedValue.hpp"

#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero {

namespace typed {

void raiseIncompatibleType(meta::Type const& type) {
    // A value without a type fails every check and still arrives here, so the handle is tested
    // before it is dereferenced.
    reportException(kf0::messages::CannotCastIncompatibleTypes(type.getImpl() ? type->getQualifiedName()
                                                                              : std::u16string()));
}

}  // namespace typed

// The instances that the library exchanges through values.
#define DASHBOARD_PAYLOAD_FUNCTIONS(T)                                   \
    template void Value::genericDeleter<T>(void*);                       \
    template void* Value::genericCloner<T>(void const*);                 \
    template bool Value::genericComparator<T>(void const*, void const*); \
    template unsigned long Value::genericHasher<T>(void const*);

#define DASHBOARD_CHECK(T) template void Value::checkCompatible<T>() const;
// Optionals and containers pass a check but have no branch in getValue, so listing one here would
// stop the build at its static_assert. An enumeration read as unsigned int keeps the low 32 bits
// of its cell: literal -1 gives 4294967295.
#define DASHBOARD_READ(T) template T Value::getValue<T>() const;

using metric::data::Context;
using metric::data::ResultStatus;
using metric::data::ValueType;

// A null payload reads as an empty handle; kind None is accepted as well as Single.
DASHBOARD_CHECK(ModelElement)
DASHBOARD_READ(ModelElement)

DASHBOARD_CHECK(std::u16string)
DASHBOARD_READ(std::u16string)
DASHBOARD_PAYLOAD_FUNCTIONS(std::u16string)
template Value Value::createPrimitiveValue<std::u16string>(meta::Property const&, std::u16string const&);

// Checks compare types by identity, so a "String" value read as std::string, whose type is
// "StdString", raises instead of being converted.
DASHBOARD_CHECK(std::string)
DASHBOARD_READ(std::string)
DASHBOARD_PAYLOAD_FUNCTIONS(std::string)

DASHBOARD_CHECK(double)
DASHBOARD_PAYLOAD_FUNCTIONS(double)
DASHBOARD_CHECK(bool)
DASHBOARD_PAYLOAD_FUNCTIONS(bool)

DASHBOARD_CHECK(unsigned int)
DASHBOARD_READ(unsigned int)
DASHBOARD_PAYLOAD_FUNCTIONS(unsigned int)
DASHBOARD_CHECK(unsigned long)
DASHBOARD_READ(unsigned long)
DASHBOARD_PAYLOAD_FUNCTIONS(unsigned long)

DASHBOARD_CHECK(boost::uuids::uuid)
DASHBOARD_READ(boost::uuids::uuid)
DASHBOARD_PAYLOAD_FUNCTIONS(boost::uuids::uuid)

DASHBOARD_CHECK(Context)
DASHBOARD_READ(Context)
DASHBOARD_CHECK(ValueType)
DASHBOARD_READ(ValueType)
DASHBOARD_CHECK(ResultStatus)
DASHBOARD_READ(ResultStatus)
DASHBOARD_PAYLOAD_FUNCTIONS(ResultStatus)

#define DASHBOARD_REGISTERED_FORMS(E)                                                     \
    DASHBOARD_CHECK(boost::optional<E>)                                                   \
    DASHBOARD_CHECK(std::vector<E>)                                                       \
    DASHBOARD_PAYLOAD_FUNCTIONS(std::vector<E>)                                           \
    template std::vector<Value> Value::typeMapperBasedExtractor<std::vector<E>>(Value const&); \
    DASHBOARD_CHECK(std::set<E>)                                                          \
    DASHBOARD_PAYLOAD_FUNCTIONS(std::set<E>)                                              \
    template std::vector<Value> Value::typeMapperBasedExtractor<std::set<E>>(Value const&);

DASHBOARD_REGISTERED_FORMS(Context)
DASHBOARD_REGISTERED_FORMS(ValueType)
DASHBOARD_REGISTERED_FORMS(ResultStatus)

}  // namespace kf::zero
