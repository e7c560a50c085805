/*
 * Builds small algorithm elements in a given model and reads parts of a model back as plain values
 * that a test can compare. withLocales gets its entries from metaInfo, and keysOf reads the keys
 * of such an algorithm back.
 */
#pragma once

// The helpers of the algorithm descriptor tests.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <kf0/Element.hpp>

#include "Package.hpp"
#include "model/data/AlgorithmDynamicProperties.hpp"
#include "model/data/AlgorithmMetaInfo.hpp"
#include "model/data/ParameterValue.hpp"

namespace algorithmtest {

using namespace metric::data;
using kf::zero::Model;
using kf::zero::ModelElement;
using testsupport::package;

// Live elements of class X in the model.
template <class X>
std::size_t countOf(Model const& model) {
    std::size_t n = 0;
    for (ModelElement const& element : model.getImpl()->getElements()) {
        // The cast gives an empty handle when the element is not an X, so the bool adds 1 for a
        // match and 0 otherwise.
        n += static_cast<bool>(dashboard::model::cast<X>(element));
    }
    return n;
}

inline std::unique_ptr<AlgorithmMetaInfo::Builder> metaInfo(std::string const& locale, std::u16string const& name = {}) {
    auto builder = std::make_unique<AlgorithmMetaInfo::Builder>();
    builder->set<AlgorithmMetaInfo::Locale>(locale).set<AlgorithmMetaInfo::Name>(name);
    return builder;
}

// An algorithm whose meta information holds one entry per locale, named
// after it.
inline AlgorithmDynamicProperties withLocales(Model const& model, std::vector<std::string> const& locales) {
    AlgorithmDynamicProperties::Builder builder(model);
    builder.set<AlgorithmDynamicProperties::ID>(u"cyclomatic");
    for (std::string const& locale : locales) {
        // The iterator pair widens the locale char by char, "de" to u"de", which is right for
        // ASCII only.
        builder.add<AlgorithmDynamicProperties::MetaInformation>(
            metaInfo(locale, std::u16string(locale.begin(), locale.end())));
    }
    return builder.create();
}

inline std::vector<std::string> keysOf(AlgorithmDynamicProperties const& algorithm) {
    std::vector<std::string> keys;
    for (auto const& [key, info] : algorithm->getMetaInformation()) {
        // The keys keep the iteration order of the map, so a test can check the order too.
        keys.push_back(key);
    }
    return keys;
}

inline ParameterValue parameter(Model const& model, std::u16string const& id) {
    return ParameterValue::Builder(model).set<ParameterValue::ID>(id).create();
}

}  // namespace algorithmtest
