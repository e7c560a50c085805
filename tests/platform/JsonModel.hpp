#pragma once

// The fixture of the JSON model format's tests: a class Sample with a
// property of every value form, the test classes registered, models to
// write out, and reading and writing text.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <kf0/Element.hpp>
#include <kf0/io/JSONParser.hpp>

#include "Owner.hpp"
#include "model/data/Context.hpp"
#include "model/data/ResultStatus.hpp"
#include "model/data/ValueType.hpp"

namespace jsontest {

using kf::zero::Model;
using kf::zero::ModelElement;
using kf::zero::io::JSONParser;
using testmodel::Node;
using testmodel::Owner;

kf::zero::meta::Class const& sampleClass();
kf::zero::meta::Property const& sampleText();
kf::zero::meta::Property const& sampleCode();
kf::zero::meta::Property const& sampleWeight();
kf::zero::meta::Property const& sampleFlag();
kf::zero::meta::Property const& sampleVersion();
kf::zero::meta::Property const& sampleCount();
kf::zero::meta::Property const& sampleId();
kf::zero::meta::Property const& sampleContext();
kf::zero::meta::Property const& sampleStatus();
kf::zero::meta::Property const& sampleWeights();
kf::zero::meta::Property const& sampleKinds();

class Sample : public dashboard::model::HandleOf<Sample, &sampleClass> {
public:
    class Impl;
    using Text = dashboard::model::Scalar<&sampleText, std::u16string>;
    using Code = dashboard::model::Scalar<&sampleCode, std::string>;
    using Weight = dashboard::model::Scalar<&sampleWeight, double>;
    using Flag = dashboard::model::Scalar<&sampleFlag, bool>;
    using Version = dashboard::model::Scalar<&sampleVersion, unsigned int>;
    using Count = dashboard::model::Scalar<&sampleCount, unsigned long>;
    using Id = dashboard::model::Scalar<&sampleId, boost::uuids::uuid>;
    using Context = dashboard::model::Scalar<&sampleContext, metric::data::Context>;
    using Status = dashboard::model::Scalar<&sampleStatus, metric::data::ResultStatus>;
    using Weights = dashboard::model::Primitives<&sampleWeights, double>;
    using Kinds = dashboard::model::Primitives<&sampleKinds, metric::data::ValueType>;
    using Properties = dashboard::model::PropertyList<Text, Code, Weight, Flag, Version, Count, Id, Context, Status,
                                                      Weights, Kinds>;
    using Builder = dashboard::model::BuilderOf<Sample>;
    using HandleOf::HandleOf;
};

class Sample::Impl : public dashboard::model::ElementImplOf<Sample, ModelElement::Impl> {
public:
    using ElementImplOf::ElementImplOf;
};

// Registers Sample and the test classes with the meta registry, once.
void registerClasses();

// Reads the text into the target model.
void parse(Model const& target, std::string const& text);

// The model written as JSON text.
std::string text(Model const& model);

// The element at the index of a sequence of nodes.
Node nth(kf::zero::ElementSequence<Node> const& nodes, std::size_t index);

// A raised "kf0:io" key with its one argument (the JSON pointer of the
// offending place, for the walk's keys).
testing::AssertionResult raisesIo(std::function<void()> const& action, std::string const& key,
                                  std::string const& argument);

// A file of a valid node with a child, then the element: a failure on the
// element has something to undo.
std::string after(std::string const& element);

// Models in the order their files are read back: parents before children, a
// map's entries in key order. Nodes in every containment shape that refer to
// each other; an owner of parameter values, names and dependencies.
void nodeTrees(Model const& model);
void owners(Model const& model);

class JsonModel : public testing::Test {
protected:
    void SetUp() override { registerClasses(); }
    Model const model = Model::create();
};

}  // namespace jsontest

DASHBOARD_ELEMENT_INSTANCES(extern, jsontest::Sample, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(extern, jsontest::Sample);
