/*
 * Makes host marshalers available for three value types while the library is loaded. The static
 * object registration does this: its constructor registers through add, which also notes each pair
 * in m_registered, and its destructor walks that list to undo it.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <kf0/hq/Packages.hpp>

#include "bindings/marshal/ValueMarshalers.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"

namespace metric::data::hq {

namespace {

using kf::zero::hq::EmptyParentPackage;

// Registers the marshalers of Context, ValueType and ResultStatus while the
// library loads, and unregisters them (those still registered) at unload.
class ValueMarshalerRegistration {
public:
    ValueMarshalerRegistration() {
        // This runs during static initialization, where an escaping exception would end the
        // process. Types added before a failure stay registered and are still unregistered at
        // unload.
        try {
            auto const* package = MetaPackageDashboard_datamodel::getInstance();
            add<kf::zero::hq::PolicyBasedEnumValueMarshaler<Context>>(package->metric_data_Context);
            add<kf::zero::hq::PolicyBasedEnumValueMarshaler<ValueType>>(package->metric_data_ValueType);
            add<kf::zero::hq::PolicyBasedValueMarshaler<ResultStatus>>(package->metric_data_ResultStatus);
        } catch (...) {
            // A meta-model whose load-time build failed has no marshalers.
        }
    }

    ~ValueMarshalerRegistration() {
        for (auto const& [type, marshaler] : m_registered) {
            EmptyParentPackage::Registrar::unregisterTypeMarshaler(type, marshaler);
        }
    }

    ValueMarshalerRegistration(ValueMarshalerRegistration const&) = delete;
    ValueMarshalerRegistration& operator=(ValueMarshalerRegistration const&) = delete;

private:
    template <class Marshaler>
    void add(kf::zero::meta::Type const& type) {
        auto marshaler = std::make_unique<Marshaler>(type, std::string());
        // The raw pointer must be taken before the move into the registrar empties marshaler.
        m_registered.emplace_back(type, marshaler.get());
        EmptyParentPackage::Registrar::registerTypeMarshaler(type, std::move(marshaler));
    }

    // These pointers do not own; they only tell the registrar which marshaler to remove.
    std::vector<std::pair<kf::zero::meta::Type, kf::zero::hq::ValueMarshaler const*>> m_registered;
} const registration;

}  // namespace

}  // namespace metric::data::hq
