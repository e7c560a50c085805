#pragma once

// The host session of the result binding tests and the names and texts they use.

#include <string>
#include <vector>

#include <fl/i18n.hpp>
#include <kf0/Collections.hpp>

#include "BindingsHost.hpp"

namespace resulttest {

using namespace bindingtest;

constexpr char const* Reference = "metric.data.ArtifactReference";
constexpr char const* ResultClass = "metric.data.Result";
constexpr char const* Classification = "metric.data.ResultClassification";
constexpr char const* RunClass = "metric.data.RunInfo";
constexpr char const* AnyValue = "metric.data.MetricDynamicValue";
constexpr char const* Fraction = "metric.data.FractionValue";

constexpr char const* UuidText = "0c4924d0-b919-32dd-90f3-0367fc4ffce5";
constexpr char const* UpperUuidText = "0C4924D0-B919-32DD-90F3-0367FC4FFCE5";
constexpr char const* NilText = "00000000-0000-0000-0000-000000000000";

inline std::u16string wide(std::string const& text) { return fl::i18n::utf8_to_ustring(text); }

// The elements of a collection's host object, read from the collection it stands for.
inline std::vector<kf::zero::ModelElement> elementsIn(Value const& collection) {
    void* bound = collection.object()->getBoundObject(name(kf::zero::hq::SequenceClassName));
    auto* elements =
        dynamic_cast<kf::zero::ReferenceCollection*>(static_cast<kf::zero::AbstractOwnedCollection*>(bound));
    return elements ? elements->getAllValuesAndProxies() : std::vector<kf::zero::ModelElement>{};
}

// An initializer of the five values that copy and updateFrom carry over.
inline Value allFive(char16_t const* name) {
    return Value::structure({{"Name", Value(name)},
                             {"Type", Value("file")},
                             {"ParentUuid", Value(UuidText)},
                             {"ParentName", Value(u"src")},
                             {"ParentType", Value("folder")}});
}

class ResultBindings : public BindingsHost {};

}  // namespace resulttest
