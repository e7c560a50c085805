/*
 * Builds each value class from the class itself, its meta-class and a property descriptor. The
 * descriptor's kind decides at compile time which variant of the query terms, implementation
 * members and builder members the class gets. Handles carry forwarders for the named members; the
 * work is in the nested `Impl`, whose `copy` goes back through the class's own builder to make an
 * element of the same class in the target model. The instantiations are declared `extern` at the
 * end and defined in source files such as StringValue.cpp.
 */
#pragma once

// The five value classes that hold one stored property, Value: a number or
// a text (scalar members), or a sequence of numbers (vector members).

#include <string>

#include "collections/PrimitiveCollections.hpp"
#include "model/Generated.hpp"
#include "model/pattern/Copies.hpp"
#include "model/pattern/Instances.hpp"
#include "model/data/MetricDynamicValue.hpp"

namespace metric::data {

namespace detail {

// Tells one value from a sequence, not a number from a text: the descriptor of StringValue counts
// as scalar too. A descriptor of any kind other than `Kind::Value` is handled as a sequence by
// every template below.
template <class P>
inline constexpr bool isScalar = P::kind == dashboard::model::Kind::Value;

// The members of the scalar and of the vector members, whose descriptor
// `Value` the class gives (model/pattern/Members.hpp).
#define METRIC_DATA_SCALAR_VALUE(_, c) \
    _(c, Scalar, Value, value)         \
    _(c, Operation, copy)
// Both lists say `Value` without qualification, so a class that expands one must first have an
// alias `Value` for its descriptor.
#define METRIC_DATA_VECTOR_VALUE(_, c) \
    _(c, Primitives, Value, value)     \
    _(c, Operation, copy)

// The term set: the scalar members add one term for Value.
template <class X, class P, bool = isScalar<P>>
class SingleValueTerms : public dashboard::model::ConstrainablesOf<X, MetricDynamicValue::Constrainables> {
    using Value = P;

public:
    using dashboard::model::ConstrainablesOf<X, MetricDynamicValue::Constrainables>::ConstrainablesOf;
    DASHBOARD_QUERY_TERMS(METRIC_DATA_SCALAR_VALUE)
};

// Chosen when `isScalar<P>` is false. A sequence adds no term of its own, so only those inherited
// from MetricDynamicValue remain.
template <class X, class P>
class SingleValueTerms<X, P, false> : public dashboard::model::ConstrainablesOf<X, MetricDynamicValue::Constrainables> {
public:
    using dashboard::model::ConstrainablesOf<X, MetricDynamicValue::Constrainables>::ConstrainablesOf;
};

// The named members of the implementation.
template <class X, class P, bool = isScalar<P>>
class SingleValueMembers : public dashboard::model::ElementImplOf<X, MetricDynamicValue::Impl> {
public:
    using Value = P;
    using dashboard::model::ElementImplOf<X, MetricDynamicValue::Impl>::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_SCALAR_VALUE)
};

// Differs from the scalar form only in the member list, which makes `getValue` yield the sequence
// instead of a single value.
template <class X, class P>
class SingleValueMembers<X, P, false> : public dashboard::model::ElementImplOf<X, MetricDynamicValue::Impl> {
public:
    using Value = P;
    using dashboard::model::ElementImplOf<X, MetricDynamicValue::Impl>::ElementImplOf;
    DASHBOARD_IMPL_MEMBERS(METRIC_DATA_VECTOR_VALUE)
};

// The named members of the builder.
template <class P, bool = isScalar<P>>
struct SingleValueBuilder {
    using Value = P;
    DASHBOARD_BUILDER_MEMBERS(METRIC_DATA_SCALAR_VALUE)
};

template <class P>
struct SingleValueBuilder<P, false> {
    using Value = P;
    DASHBOARD_BUILDER_MEMBERS(METRIC_DATA_VECTOR_VALUE)
};

// The family of class X, whose meta-class is `ClassMember` and whose Value
// is the descriptor P.
template <class X, auto ClassMember, class P>
class SingleValueClass : public dashboard::model::HandleOf<X, ClassMember, MetricDynamicValue> {
    using Handle = dashboard::model::HandleOf<X, ClassMember, MetricDynamicValue>;

public:
    class Impl;
    using Value = P;
    using Properties = dashboard::model::PropertyList<P>;
    using Builder = dashboard::model::BuilderOf<X>;
    // `BuilderOf<X>` finds its named members by looking up this name in X (`NamedBuilderMembers`);
    // without it the lookup falls back to an empty struct and the builder keeps only the generic
    // `set<P>` and `add<P>`.
    template <class B>
    using BuilderMembers = typename SingleValueBuilder<P>::template BuilderMembers<B>;
    using Constrainables = SingleValueTerms<X, P>;
    using Handle::Handle;

    // Available for scalar classes only: `DoubleValue::value()` compiles,
    // `DoubleVectorValue::value()` does not.
    static auto& value()
        requires isScalar<P>
    {
        return Handle::template term<P>();
    }
    // The forwarders of both member lists are the same.
    METRIC_DATA_SCALAR_VALUE(DASHBOARD_FORWARDERS, ~)
};

template <class X, auto ClassMember, class P>
class SingleValueClass<X, ClassMember, P>::Impl : public SingleValueMembers<X, P> {
public:
    using SingleValueMembers<X, P>::SingleValueMembers;

    // A scalar is copied in the copy's construction; a vector's values are
    // appended after it, one by one.
    MetricDynamicValue copy(kf::zero::Model const& targetModel) const override {
        // The explicit return type turns the concrete X of either branch into the superclass
        // handle that `copy` returns.
        return dashboard::model::copyInto<MetricDynamicValue>(*this, targetModel, [&]() -> MetricDynamicValue {
            Builder builder(targetModel);
            if constexpr (isScalar<P>) {
                builder.setValue(this->getValue());
                return builder.create();
            } else {
                // The element has to exist before it can be filled, because the values go in
                // through its own mutable sequence. A source holding 1.5 and 2.5 gives an empty
                // element first, then two appends in that order; an empty source gives an empty
                // copy.
                X const made = builder.create();
                auto const values = this->getValue().getValues();
                for (auto const& value : values) {
                    made.getValueMutable().push_back(value);
                }
                return made;
            }
        });
    }
};

}  // namespace detail

// Passes itself as X, so that its builder and `copy` make a DoubleValue. The meta-class and the
// property descriptor must belong to the same model class.
class DoubleValue
    : public detail::SingleValueClass<DoubleValue, &detail::Pkg::metric_data_DoubleValue,
                                      dashboard::model::Scalar<&detail::Pkg::metric_data_DoubleValue_Value, double>> {
public:
    using SingleValueClass::SingleValueClass;
};

class DoubleVectorValue
    : public detail::SingleValueClass<DoubleVectorValue, &detail::Pkg::metric_data_DoubleVectorValue,
                                      dashboard::model::Primitives<&detail::Pkg::metric_data_DoubleVectorValue_Value, double>> {
public:
    using SingleValueClass::SingleValueClass;
};

// Takes the scalar path: `copy` hands over the whole string in one `setValue`, not character by
// character.
class StringValue
    : public detail::SingleValueClass<StringValue, &detail::Pkg::metric_data_StringValue,
                                      dashboard::model::Scalar<&detail::Pkg::metric_data_StringValue_Value, std::u16string>> {
public:
    using SingleValueClass::SingleValueClass;
};

class Uint64Value
    : public detail::SingleValueClass<Uint64Value, &detail::Pkg::metric_data_Uint64Value,
                                      dashboard::model::Scalar<&detail::Pkg::metric_data_Uint64Value_Value, unsigned long>> {
public:
    using SingleValueClass::SingleValueClass;
};

class Uint64VectorValue
    : public detail::SingleValueClass<
          Uint64VectorValue, &detail::Pkg::metric_data_Uint64VectorValue,
          dashboard::model::Primitives<&detail::Pkg::metric_data_Uint64VectorValue_Value, unsigned long>> {
public:
    using SingleValueClass::SingleValueClass;
};

}  // namespace metric::data

// Files that include this header rely on instances defined elsewhere. A further value class needs
// its pair of lines here and the same pair, with an empty first argument, in one source file;
// otherwise its users fail to link.
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::DoubleValue, metric::data::MetricDynamicValue::Impl);
// The derived form names the superclass's `Impl`, since the builder layer stands on that of
// MetricDynamicValue; ResultClassification, directly on the framework's element, uses the plain
// form.
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::DoubleValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::DoubleVectorValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::DoubleVectorValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::StringValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::StringValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::Uint64Value, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::Uint64Value, metric::data::MetricDynamicValue::Impl);
DASHBOARD_ELEMENT_INSTANCES(extern, metric::data::Uint64VectorValue, metric::data::MetricDynamicValue::Impl);
DASHBOARD_DERIVED_BUILDER_INSTANCES(extern, metric::data::Uint64VectorValue, metric::data::MetricDynamicValue::Impl);
