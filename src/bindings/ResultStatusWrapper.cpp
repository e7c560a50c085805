/*
 * Binds ResultStatus, a plain value rather than a model element, so it writes out its own
 * constructor, properties and methods instead of using the Definition table. Methods reach the
 * status through operand, and property adapters through SelfTraits; both go through storedIn,
 * which asks the host object for what is bound under className(). The constructor announces its
 * storage under that same name, so the three must stay in agreement. Reads and writes work on the
 * held status itself, and its pointer is validated before it is dereferenced.
 */
#include <memory>
#include <string>

#include <boost/uuid/uuid.hpp>

#include <tobs/factory/BindingRegistry.hpp>
#include <tobs/factory/ClassInfo.hpp>
#include <tobs/factory/Methods.hpp>
#include <tobs/factory/Properties.hpp>
#include <tobs/factory/Support.hpp>
#include <tobs/om.hpp>

#include "bindings/Packages.hpp"
#include "bindings/pattern/ClassBinding.hpp"
#include "bindings/pattern/Conversions.hpp"
#include "bindings/pattern/Detail.hpp"
#include "model/data/ResultStatus.hpp"

namespace metric::data::hq {

namespace {

using tobs::COSClient;
using tobs::COSValue;

// Serves as binding key, signature type and constructor output alike; storage announced under
// another name would not be found by storedIn.
constexpr char const* ClassName = "metric.data.ResultStatus";
constexpr std::uint32_t PropertyFlags = 0x40;

tobs::InternedName className() {
    return detail::internName(ClassName);
}

// The value that a host object holds, or null.
ResultStatus* storedIn(tobs::COSInterface const* object) {
    // The cast is unchecked: it relies on whatever is bound under this name being a ResultStatus,
    // as construct makes it.
    return object != nullptr ? static_cast<ResultStatus*>(object->getBoundObject(className())) : nullptr;
}

// The value held by the object at element 0 of a method input, checked.
ResultStatus& operand(int nrhs, COSValue const* prhs, int index) {
    // The count is checked before prhs is indexed: for index 1, at least two inputs must be there.
    // Only element 0 counts, so later elements of an object array play no part.
    detail::requireInputs(nrhs, index + 1);
    ResultStatus* value = storedIn(omGetArrayElement(prhs[index].getArray(), 0));
    tobs::factory::impl::validateSelfPointer(value);
    return *value;
}

// Writes nothing when the caller gives no output array. An output count of 0 becomes 1 because a
// value is delivered anyway; a higher count stays as it is.
void answer(bool result, int& nlhs, COSValue* plhs) {
    if (plhs != nullptr) {
        plhs[0] = COSValue::fromBool(result);
        if (nlhs == 0) {
            nlhs = 1;
        }
    }
}

template <class V>
void addProperty(tobs::COSClass& cls, char const* name, V (*get)(ResultStatus*), void (*set)(ResultStatus*, V)) {
    detail::addProperty<V, ResultStatus>(cls, name, get, set, PropertyFlags);
}

// The comparisons "eq", "ne" and "lt": instance methods of two operands.
class Compare final : public tobs::factory::TobsMethod {
public:
    using Operator = bool (*)(ResultStatus const&, ResultStatus const&);

    // Takes a plain function pointer, so the lambdas passed in defineClass must stay without
    // captures.
    Compare(char const* name, Operator compare)
        : TobsMethod(name, tobs::factory::impl::Invoker::createSignature("", "logical scalar", {ClassName, ClassName}),
                     {}),
          m_compare(compare) {}

    void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
        // Both references point into the host objects, with no copies made; the same object may
        // stand on both sides.
        ResultStatus const& first = operand(nrhs, prhs, 0);
        ResultStatus const& second = operand(nrhs, prhs, 1);
        answer(m_compare(first, second), nlhs, plhs);
    }

private:
    Operator m_compare;
};

}  // namespace

}  // namespace metric::data::hq

namespace tobs::factory {

// The self of the property adapters: the value the host object holds.
template <>
struct SelfTraits<metric::data::ResultStatus> {
    // The specialization must be declared before defineClass instantiates the property adapters,
    // since C++ requires it ahead of the first implicit use. The decltype(auto) return passes on
    // the result of f unchanged, references included.
    template <class F>
    static decltype(auto) apply(COSInterface& object, F&& f) {
        metric::data::ResultStatus* self = metric::data::hq::storedIn(&object);
        impl::validateSelfPointer(self);
        return std::forward<F>(f)(self);
    }
};

}  // namespace tobs::factory

namespace metric::data::hq {

// "metric.data.ResultStatus": a value class; each host object holds its own
// status, which its properties read and change in place. The host makes the
// storage with a default status in it and deletes it with the object.
class ResultStatusWrapper final : public tobs::factory::NonHandleClassInfo<ResultStatus, ResultStatus> {
public:
    // "execute": the status's own answer.
    class Execute final : public tobs::factory::TobsMethod {
    public:
        Execute()
            : TobsMethod("execute", tobs::factory::impl::Invoker::createSignature("", "logical scalar", {ClassName}),
                         {}) {}

        // Runs the status's execute even when there is no output array, and sets nlhs to 1
        // whatever it was, whereas answer changes only a 0.
        void invoke(COSClient const&, int& nlhs, COSValue* plhs, int nrhs, COSValue const* prhs) override {
            bool const result = operand(nrhs, prhs, 0).execute();
            nlhs = 1;
            if (plhs != nullptr) {
                plhs[0] = COSValue::fromBool(result);
            }
        }
    };

    ResultStatusWrapper() : NonHandleClassInfo("ResultStatus", ClassName) {}

    void defineClass(tobs::COSClass& cls, tobs::COSClient const&) override {
        tobs::factory::detail::initStringDataTypes();
        cls.addMethod(std::make_unique<tobs::factory::impl::TobsConstructor>(
            std::string(cls.getShortName().view()), tobs::factory::impl::Invoker::createSignature("", ClassName, {}),
            tobs::factory::MethodAttributes{}, &construct));
        addProperty<std::u16string>(
            cls, "MetricID", [](ResultStatus* s) { return s->getMetricID(); },
            [](ResultStatus* s, std::u16string v) { s->setMetricID(v); });
        addProperty<boost::uuids::uuid>(
            cls, "TaskEvidenceUuid", [](ResultStatus* s) { return s->getTaskEvidenceUuid(); },
            [](ResultStatus* s, boost::uuids::uuid v) { s->setTaskEvidenceUuid(v); });
        addProperty<boost::uuids::uuid>(
            cls, "ArtifactUuid", [](ResultStatus* s) { return s->getArtifactUuid(); },
            [](ResultStatus* s, boost::uuids::uuid v) { s->setArtifactUuid(v); });
        addProperty<bool>(
            cls, "Available", [](ResultStatus* s) { return s->getAvailable(); },
            [](ResultStatus* s, bool v) { s->setAvailable(v); });
        addProperty<bool>(
            cls, "DirectStale", [](ResultStatus* s) { return s->getDirectStale(); },
            [](ResultStatus* s, bool v) { s->setDirectStale(v); });
        addProperty<bool>(
            cls, "TransitiveStale", [](ResultStatus* s) { return s->getTransitiveStale(); },
            [](ResultStatus* s, bool v) { s->setTransitiveStale(v); });
        addProperty<bool>(
            cls, "QueryStale", [](ResultStatus* s) { return s->getQueryStale(); },
            [](ResultStatus* s, bool v) { s->setQueryStale(v); });
        addProperty<bool>(
            cls, "DependentMetricStale", [](ResultStatus* s) { return s->getDependentMetricStale(); },
            [](ResultStatus* s, bool v) { s->setDependentMetricStale(v); });
        cls.addMethod(std::make_unique<Execute>());
        // Each comparison calls the model's own operator; ne uses its != and does not negate eq.
        cls.addMethod(std::make_unique<Compare>(
            "eq", [](ResultStatus const& a, ResultStatus const& b) { return a == b; }));
        cls.addMethod(std::make_unique<Compare>(
            "ne", [](ResultStatus const& a, ResultStatus const& b) { return a != b; }));
        cls.addMethod(std::make_unique<Compare>(
            "lt", [](ResultStatus const& a, ResultStatus const& b) { return a < b; }));
    }

private:
    // The object under construction gets the default status; inputs are not
    // looked at. An object that the host made without storage gets its own.
    static void construct(COSClient const&, int& nlhs, COSValue* plhs, int, COSValue const*) {
        if (plhs == nullptr) {
            detail::raiseInvalidValue();  // no object under construction
        }
        // Owns a status made here until the host has taken it; stays empty when the object already
        // came with storage.
        std::unique_ptr<ResultStatus> made;
        ResultStatus* storage = storedIn(omGetArrayElement(plhs[0].getArray(), 0));
        if (storage == nullptr) {
            made = std::make_unique<ResultStatus>();
            storage = made.get();
        }
        *storage = ResultStatus();
        // Comes before the release, so that if the announcement throws, made still frees a new
        // status. When the host supplied the storage, made is empty and the release does nothing.
        tobs::factory::basic::BindingRegistry::announceForConstructor(storage, className(), plhs[0], false);
        static_cast<void>(made.release());
        if (nlhs == 0) {
            nlhs = 1;
        }
    }
};

void registerResultStatusWrapper(tobs::COSPackage& package) {
    detail::registerWrapper<ResultStatusWrapper>(package);
}

}  // namespace metric::data::hq
