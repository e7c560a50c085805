// Looks at the meta-model, reads a typed value, catches a message-keyed
// error, and builds, changes and copies model elements.
#include <iostream>
#include <memory>

#include <fl/i18n.hpp>
#include <foundation/core/except.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/ParameterValue.hpp"
#include "model/data/SingleValues.hpp"
#include "runtime/TypedValue.hpp"

int main() {
    using namespace kf::zero;
    auto const* schema = MetaPackageDashboard_datamodel::getInstance();

    // The handles print UTF-16 names, so each one is converted to UTF-8 before it goes to the byte
    // stream.
    meta::Property const& id = schema->metric_data_AlgorithmDependency_ID;
    std::cout << "property " << fl::i18n::ustring_to_utf8(id->getQualifiedName()) << " of type "
              << fl::i18n::ustring_to_utf8(id->getType()->getQualifiedName()) << ", index " << id->getPropertyIndex()
              << "\n";

    Value value = Value::createPrimitiveValue(id, std::u16string(u"response-time"));
    std::cout << "value: " << fl::i18n::ustring_to_utf8(value.getValue<std::u16string>()) << "\n";

    try {
        // The value was made from a std::u16string, and the typed read raises instead of
        // converting; the result is dropped because only the exception matters here.
        value.getValue<std::string>();  // a UTF-16 text is not a byte string
    } catch (foundation::core::except::IMsgIDException const& e) {
        auto const& message = e.GetBaseMsgIDObj();
        std::cout << "error " << e.GetID() << ": catalog " << message.getCatalog() << ", key " << message.getKey()
                  << ", " << message.getArguments().size() << " argument(s): " << e.what() << "\n";
    }

    // A parameter value with a contained number, built in one creation.
    Model const model = Model::create();
    // This builder gets no model of its own: the number is created inside the parameter, in the
    // model given to the outer builder.
    auto number = std::make_unique<metric::data::DoubleValue::Builder>();
    number->set<metric::data::DoubleValue::Value>(0.75);
    metric::data::ParameterValue::Builder builder(model);
    // The move hands the number's builder over to the parameter's builder, so number must not be
    // used after this line.
    builder.set<metric::data::ParameterValue::ID>(u"threshold").set<metric::data::ParameterValue::Value>(std::move(number));
    metric::data::ParameterValue const parameter = builder.create();
    // Changing the ID before the copy is made means the copy reports "limit", not the "threshold"
    // it was built with.
    parameter->setID(u"limit");

    // Elements die with their model, whoever holds a handle, so this one has to outlive copy and
    // copied.
    Model const other = Model::create();
    metric::data::ParameterValue const copy = parameter->copy(other);
    // The parameter hands out its value under a general type; the cast to DoubleValue gives access
    // to the number, here 0.75.
    auto const copied = dashboard::model::cast<metric::data::DoubleValue>(copy->getValue());
    std::cout << "copied parameter " << fl::i18n::ustring_to_utf8(copy->getID()) << " = " << copied->getValue()
              << " (kind " << static_cast<int>(copied->getType()) << "), " << other.getImpl()->size()
              << " elements in the other model\n";
    return 0;
}
