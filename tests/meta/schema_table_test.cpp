/*
 * Compares the meta-model in the registry, element by element, with tables that spell out what it
 * must contain. Each row carries a UUID; the tests look the element up by it, cast it to the
 * expected kind and compare its attributes, with links to other elements resolved through their
 * UUIDs in the same way. Further tests check that the rows are distinct, that the elements were
 * created in the order of their seq numbers, and that the two packages hold no more classes, types
 * or members than the tables list. A change to the model therefore needs its row, its seq number
 * and the counts changed together.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <kf0/Element.hpp>
#include <kf0/Meta.hpp>
#include <kf0/MetaRegistry.hpp>

#include "meta/MetaPackageDashboard_datamodel.hpp"

namespace {

using kf::zero::ModelElement;
namespace meta = kf::zero::meta;

// Y and N fill the boolean columns of the tables, where the position in the row alone says which
// attribute is meant.
constexpr bool Y = true;
constexpr bool N = false;

// UUIDs of the types of metric.data.
namespace data {
constexpr char const* AlgorithmDependency = "ca30ad7c-67f4-3ea2-8fa3-7fb4b6e41308";
constexpr char const* AlgorithmDynamicProperties = "febed9ba-d7c4-36dc-92c7-b09b4f0265e3";
constexpr char const* AlgorithmMetaInfo = "4e4a99d8-9dd0-3e9c-a759-c2c5878c1c86";
constexpr char const* AlgorithmStaticProperties = "14be7236-c350-35d8-bb33-d4348e5e7381";
constexpr char const* ArtifactReference = "8c3d6a34-2198-331b-b4e6-47611c9b7203";
constexpr char const* DistributionValue = "619f4804-1636-3d58-87c8-a690cca9de4e";
constexpr char const* DoubleValue = "5f6de088-7036-3377-939f-5e1c0c044f89";
constexpr char const* DoubleVectorValue = "f8f6058d-c72a-3f0f-b10c-77b5552e401d";
constexpr char const* FractionValue = "c28175b9-4c3c-3df1-8f5a-444a82056919";
constexpr char const* MetricDynamicValue = "de969796-11bf-3817-b35f-63402a291eaa";
constexpr char const* MetricValueMetaInfo = "8c27e462-f8dc-3f81-b918-1b5ffd3802d3";
constexpr char const* ParameterMetaInfo = "6cba3108-5df8-3a2d-ab73-68c12321e4d6";
constexpr char const* ParameterValue = "7a60a527-0f85-3e45-a68c-6e0dc8c7f01e";
constexpr char const* Result = "85238c7e-7768-3b1f-8561-7f8978bde8fb";
constexpr char const* ResultClassification = "4698577d-90ce-3906-a74c-cfc7d571d2e2";
// This is the data type, not a class: its row is in kTypes, yet it owns properties and an
// operation as the classes do.
constexpr char const* ResultStatus = "3559c4c6-074e-31f3-bbbf-7729abdf2cf7";
constexpr char const* RunInfo = "c9c7d6cf-8378-38ec-9f35-422af114207d";
constexpr char const* StringValue = "3476388b-6472-3dd6-879a-f565bda0bfe9";
constexpr char const* Uint64Value = "af8a50f5-f77e-3982-9c6a-481751b21b7e";
constexpr char const* Uint64VectorValue = "5e89e975-96dc-32e0-8850-4493c581ca02";
// Context and ValueType are enums; their rows are in kTypes and they are the parents named in
// kLiterals.
constexpr char const* Context = "a5c67307-5b0f-3e27-a483-27cf393c7777";
constexpr char const* ValueType = "d9a82c3a-8e5a-3346-87ba-7b6fcda2f736";
}  // namespace data

// UUIDs of the classes of metric.data.config.
namespace config {
constexpr char const* Classification = "3e499c1f-4f68-3166-972f-6106d608d730";
constexpr char const* Configuration = "f8529f3f-99c3-3a54-8e13-1064ce694ca3";
constexpr char const* MetricRange = "74a95d4e-3f5c-393a-bd1f-649032afbd25";
constexpr char const* Threshold = "b373f673-8a30-3607-87e6-02a7d4da99df";
constexpr char const* ThresholdConfiguration = "2dcb724c-874a-3c98-9ede-0d73cf6deba0";
}  // namespace config

// UUIDs of the properties that key or mirror other properties.
namespace key {
// Keys Configuration.AlgorithmConfigurations, which crosses from metric.data.config into
// metric.data.
constexpr char const* AlgorithmDynamicProperties_ID = "32b811fd-9409-3b44-b69d-8bda123b4a30";
// Keys AlgorithmDynamicProperties.MetaInformation, so that entries are told apart by their locale.
constexpr char const* AlgorithmMetaInfo_Locale = "e29ee53c-ede7-36f9-a991-faf8ea45e03c";
// Forms a pair with Result_Artifacts: the row of each names the other as its opposite, and a
// change to one side has to be made on both.
constexpr char const* ArtifactReference_Results = "30bb6fe6-c820-3866-971b-d3d9bcb0e605";
// Keys AlgorithmMetaInfo.ParameterNames.
constexpr char const* ParameterMetaInfo_ID = "ce55e3d5-2dfe-36bf-8bbf-d327a90b35ba";
// Keys two properties, AlgorithmDynamicProperties.ParameterValues and
// AlgorithmStaticProperties.DefaultParameterValues.
constexpr char const* ParameterValue_ID = "15effe9b-e5e4-3ec4-9854-e3f041779976";
constexpr char const* Result_Artifacts = "0dd52458-6742-390e-bfbd-41b8fee9359d";
}  // namespace key

// A plain enum, because the value serves as an index: the Classes test keeps its packages in an
// array with metric.data at 0 and metric.data.config at 1. The order here and there must agree.
enum Pkg { DATA, CONFIG };

// The type of a typed element: a primitive type of the registry, a type
// registered under a name, or an element of this meta-model.
enum class TypeKind { NONE, PRIMITIVE, NAMED, MEMBER };
// Only the member that fits the kind is set, and resolve reads no other. The helpers below build
// the valid combinations, so table rows should go through them.
struct TypeRef {
    TypeKind kind;
    char16_t const* primitive;
    // Holds a dotted registered name for NAMED and a UUID for MEMBER. The two are looked up in
    // different places, so the kind decides how the text is read.
    char const* key;  // registered name or UUID
};
constexpr TypeRef reg(char16_t const* name) { return {TypeKind::PRIMITIVE, name, nullptr}; }
constexpr TypeRef named(char const* name) { return {TypeKind::NAMED, nullptr, name}; }
constexpr TypeRef member(char const* uuid) { return {TypeKind::MEMBER, nullptr, uuid}; }
// For operations that return nothing. It resolves to an empty handle, so the operation must then
// have no type at all.
constexpr TypeRef NO_RESULT{TypeKind::NONE, nullptr, nullptr};

// Keeps a missing default apart from an empty one: NO_DEFAULT demands that the property has none,
// EMPTY that it has one and that it is the empty string.
struct Default {
    bool present;
    char16_t const* text;
};
constexpr Default NO_DEFAULT{false, nullptr};
constexpr Default EMPTY{true, u""};
constexpr Default text(char16_t const* t) { return {true, t}; }

// HIDDEN: hidden in the host class system; DERIVED: derived, read-only
// and transient.
enum Extra { PLAIN, HIDDEN, DERIVED };

// `seq` is the element's position in the singleton's creation sequence.
struct ClassRow {
    // Only the relative order counts, so gaps are harmless: positions 15 and 40, for example, have
    // no row in any table. The numbers must still differ across all six tables.
    int seq;
    char const* uuid;
    Pkg pkg;
    char16_t const* name;
    bool abstract;
    bool hidden;
    // May name a class that is created later: DistributionValue has position 67 and its superclass
    // MetricDynamicValue 78. The link can therefore be checked only once the build is complete.
    char const* superclass;  // nullptr: the root element class
};

struct TypeRow {
    int seq;
    char const* uuid;
    char16_t const* name;
    // When false, the element must be a data type that is neither an enum nor a primitive type.
    bool isEnum;
};

struct PropertyRow {
    int seq;
    char const* uuid;
    char const* owner;
    char16_t const* name;
    // Compared as one number with the property's value flags. In the table the rows with 6 are
    // exactly those that name a qualifying property, and these are neither ordered nor unique.
    std::uint32_t flags;
    bool composite;
    bool ordered;
    bool unique;
    Default def;
    // Counts from 1 within the owner. Derived properties take no position: in FractionValue, Value
    // has 0 while Numerator and Denominator have 1 and 2. The properties of ResultStatus have 0
    // throughout.
    std::uint32_t index;  // 0: none
    // Three exclusive cases, so a row cannot ask for a property that is both hidden and derived.
    // HIDDEN appears just on the properties of the two hidden classes, MetricValueMetaInfo and
    // ResultClassification.
    Extra extra;
    TypeRef type;
    // UUID of the property of the target type by which entries are keyed, or nullptr; the test
    // then demands an empty handle.
    char const* qualifiedBy;
    // UUID of the property at the other end of a two-way link, or nullptr when the link has one
    // end only.
    char const* opposite;
};

struct OperationRow {
    int seq;
    char const* uuid;
    char const* owner;
    char16_t const* name;
    bool abstract;
    bool isStatic;
    TypeRef result;
    // False means that no invoker may be registered for the operation. True only leaves out that
    // check; it does not demand an invoker.
    bool invoker;
};

struct ArgumentRow {
    int seq;
    char const* uuid;
    // Ties the argument to its operation by UUID. Names would not do, since copy occurs in many
    // classes.
    char const* operation;
    char16_t const* name;
    TypeRef type;
};

struct LiteralRow {
    int seq;
    char const* uuid;
    char const* parent;
    char16_t const* name;
    std::int32_t value;
};

// Every class, in creation order: metric.data, then metric.data.config.
constexpr ClassRow kClasses[] = {
    {3, data::AlgorithmDependency, DATA, u"AlgorithmDependency", N, N, nullptr},
    {7, data::AlgorithmDynamicProperties, DATA, u"AlgorithmDynamicProperties", N, N, nullptr},
    {27, data::AlgorithmMetaInfo, DATA, u"AlgorithmMetaInfo", N, N, nullptr},
    {37, data::AlgorithmStaticProperties, DATA, u"AlgorithmStaticProperties", N, N, nullptr},
    {52, data::ArtifactReference, DATA, u"ArtifactReference", N, N, nullptr},
    {67, data::DistributionValue, DATA, u"DistributionValue", N, N, data::MetricDynamicValue},
    {70, data::DoubleValue, DATA, u"DoubleValue", N, N, data::MetricDynamicValue},
    {72, data::DoubleVectorValue, DATA, u"DoubleVectorValue", N, N, data::MetricDynamicValue},
    {74, data::FractionValue, DATA, u"FractionValue", N, N, data::MetricDynamicValue},
    {78, data::MetricDynamicValue, DATA, u"MetricDynamicValue", Y, N, nullptr},
    {82, data::MetricValueMetaInfo, DATA, u"MetricValueMetaInfo", N, Y, nullptr},
    {90, data::ParameterMetaInfo, DATA, u"ParameterMetaInfo", N, N, nullptr},
    {95, data::ParameterValue, DATA, u"ParameterValue", N, N, nullptr},
    {102, data::Result, DATA, u"Result", N, N, nullptr},
    {112, data::ResultClassification, DATA, u"ResultClassification", N, Y, nullptr},
    {129, data::RunInfo, DATA, u"RunInfo", N, N, nullptr},
    {133, data::StringValue, DATA, u"StringValue", N, N, data::MetricDynamicValue},
    {135, data::Uint64Value, DATA, u"Uint64Value", N, N, data::MetricDynamicValue},
    {137, data::Uint64VectorValue, DATA, u"Uint64VectorValue", N, N, data::MetricDynamicValue},
    {153, config::Classification, CONFIG, u"Classification", N, N, nullptr},
    {156, config::Configuration, CONFIG, u"Configuration", N, N, nullptr},
    {160, config::MetricRange, CONFIG, u"MetricRange", N, N, nullptr},
    {165, config::Threshold, CONFIG, u"Threshold", N, N, nullptr},
    {169, config::ThresholdConfiguration, CONFIG, u"ThresholdConfiguration", N, N, nullptr},
};

// The data type and the enums of metric.data.
constexpr TypeRow kTypes[] = {
    {119, data::ResultStatus, u"ResultStatus", N},
    {141, data::Context, u"Context", Y},
    {144, data::ValueType, u"ValueType", Y},
};

// Every property: classes of metric.data, ResultStatus, then metric.data.config.
// seq, uuid, owner, name, flags, composite, ordered, unique, default, index, extra, type, qualified by, opposite
constexpr PropertyRow kProperties[] = {
    {4, "a2b3eaf1-0899-31c6-bad4-9c4b3ba50035", data::AlgorithmDependency, u"ID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {8, key::AlgorithmDynamicProperties_ID, data::AlgorithmDynamicProperties, u"ID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {9, "f22e5487-ae10-32c6-812b-89430b632a96", data::AlgorithmDynamicProperties, u"AlgorithmID", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {10, "eb2e2439-52f7-3b59-9045-3e093ba610eb", data::AlgorithmDynamicProperties, u"MetaInformation", 6, Y, N, N, NO_DEFAULT, 3, PLAIN, member(data::AlgorithmMetaInfo), key::AlgorithmMetaInfo_Locale, nullptr},
    {11, "18ee96b7-fc0e-398b-86f4-8820dea77218", data::AlgorithmDynamicProperties, u"AlgorithmDependencies", 2, Y, Y, N, NO_DEFAULT, 4, PLAIN, member(data::AlgorithmDependency), nullptr, nullptr},
    {12, "151e042a-b97b-3202-a75f-dc4159a99f30", data::AlgorithmDynamicProperties, u"MapKey", 1, N, Y, Y, NO_DEFAULT, 5, PLAIN, reg(u"String"), nullptr, nullptr},
    {13, "74584141-c8d0-3010-af0d-2459a058ebd4", data::AlgorithmDynamicProperties, u"AnchorID", 1, N, Y, Y, NO_DEFAULT, 6, PLAIN, reg(u"String"), nullptr, nullptr},
    {14, "2a78cac4-7701-361a-adaf-5ebf74b5ef34", data::AlgorithmDynamicProperties, u"ParameterValues", 6, Y, N, N, NO_DEFAULT, 7, PLAIN, member(data::ParameterValue), key::ParameterValue_ID, nullptr},
    {28, "9d193603-ad0e-32ed-b30e-b12fcb38fd52", data::AlgorithmMetaInfo, u"Name", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {29, "d3500464-c4f5-313f-8da2-ca5a62854da6", data::AlgorithmMetaInfo, u"Description", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {30, key::AlgorithmMetaInfo_Locale, data::AlgorithmMetaInfo, u"Locale", 1, N, Y, Y, NO_DEFAULT, 3, PLAIN, reg(u"StdString"), nullptr, nullptr},
    {31, "32447655-fb46-37ec-9199-d05767e1d3d9", data::AlgorithmMetaInfo, u"ValueName", 1, Y, Y, Y, NO_DEFAULT, 4, PLAIN, member(data::MetricValueMetaInfo), nullptr, nullptr},
    {32, "495cf324-2659-355a-a4c8-9220b99de21f", data::AlgorithmMetaInfo, u"ParameterNames", 6, Y, N, N, NO_DEFAULT, 5, PLAIN, member(data::ParameterMetaInfo), key::ParameterMetaInfo_ID, nullptr},
    {38, "deebc520-2675-33be-b5a7-c4770fbfc4e3", data::AlgorithmStaticProperties, u"AlgorithmID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {39, "758c0f5e-1f32-3698-a249-66db09323367", data::AlgorithmStaticProperties, u"Version", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"UnlimitedNatural"), nullptr, nullptr},
    {41, "8806231d-c9e8-3be2-82aa-5059129f0ee1", data::AlgorithmStaticProperties, u"IsBuiltIn", 1, N, Y, Y, NO_DEFAULT, 3, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {42, "44e7b30b-acfc-3ddc-80fe-fa489f9ac033", data::AlgorithmStaticProperties, u"DashboardScope", 1, N, Y, Y, NO_DEFAULT, 4, PLAIN, reg(u"String"), nullptr, nullptr},
    {43, "83b8b3a3-7f92-363d-ba71-1c422b83de02", data::AlgorithmStaticProperties, u"ExecutionScope", 1, Y, Y, Y, NO_DEFAULT, 5, PLAIN, named("dqx.gdb.QueryConfiguration"), nullptr, nullptr},
    {44, "e2e57b10-36d4-3e57-bbd1-4d8fe9ebcd2a", data::AlgorithmStaticProperties, u"ExecutionContext", 1, N, Y, Y, text(u"None"), 6, PLAIN, member(data::Context), nullptr, nullptr},
    {45, "18ce0973-e588-3911-a1e1-a34433353f87", data::AlgorithmStaticProperties, u"DefaultParameterValues", 6, Y, N, N, NO_DEFAULT, 7, PLAIN, member(data::ParameterValue), key::ParameterValue_ID, nullptr},
    {46, "97046eeb-4b19-3a66-b60a-74db87c1f47c", data::AlgorithmStaticProperties, u"ValueDataType", 1, N, Y, Y, text(u"Double"), 8, PLAIN, member(data::ValueType), nullptr, nullptr},
    {47, "33116af7-977f-3277-b849-02f1552a880a", data::AlgorithmStaticProperties, u"DataServiceDependencies", 2, Y, Y, N, NO_DEFAULT, 9, PLAIN, member(data::AlgorithmDependency), nullptr, nullptr},
    {53, key::ArtifactReference_Results, data::ArtifactReference, u"Results", 2, N, Y, Y, NO_DEFAULT, 1, PLAIN, member(data::Result), nullptr, key::Result_Artifacts},
    {54, "e53b3f92-d8a8-3123-a73c-faeb843c693a", data::ArtifactReference, u"ArtifactUuid", 1, N, Y, Y, NO_DEFAULT, 0, DERIVED, reg(u"UUID"), nullptr, nullptr},
    {55, "84ae6df3-595a-33a7-9d12-e7dd967a931e", data::ArtifactReference, u"Name", 1, N, Y, Y, EMPTY, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {56, "34172ecd-e518-3e46-a8e5-36fcdbe21e0c", data::ArtifactReference, u"Type", 1, N, Y, Y, EMPTY, 3, PLAIN, reg(u"StdString"), nullptr, nullptr},
    {57, "a141b93d-4377-3b28-b15c-1d9e9beb5a98", data::ArtifactReference, u"ParentUuid", 1, N, Y, Y, NO_DEFAULT, 4, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {58, "3381ab4a-1fda-3cfe-82d8-8c98e27fd86e", data::ArtifactReference, u"ParentName", 1, N, Y, Y, EMPTY, 5, PLAIN, reg(u"String"), nullptr, nullptr},
    {59, "6522ac6e-4d85-381a-b158-45a0cf6c64e1", data::ArtifactReference, u"ParentType", 1, N, Y, Y, EMPTY, 6, PLAIN, reg(u"StdString"), nullptr, nullptr},
    {68, "b0fbe73b-51c3-33ed-9625-76d78ecf13a0", data::DistributionValue, u"BinCounts", 2, N, Y, N, NO_DEFAULT, 1, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {69, "2b5a3e40-8885-3ae7-b0cf-69c41a88613a", data::DistributionValue, u"BinEdges", 2, Y, Y, N, NO_DEFAULT, 2, PLAIN, member(data::MetricDynamicValue), nullptr, nullptr},
    {71, "41b3698d-e407-356a-8aa6-61353ab80dee", data::DoubleValue, u"Value", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"Real"), nullptr, nullptr},
    {73, "02cd669f-bc12-3844-9441-3b225747fe37", data::DoubleVectorValue, u"Value", 2, N, Y, N, NO_DEFAULT, 1, PLAIN, reg(u"Real"), nullptr, nullptr},
    {75, "94b4a97d-1e86-358f-a02c-8a71f385cba9", data::FractionValue, u"Value", 1, N, Y, Y, NO_DEFAULT, 0, DERIVED, reg(u"Real"), nullptr, nullptr},
    {76, "cda86c7e-f03d-3d80-bea2-6ce0994ee287", data::FractionValue, u"Numerator", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {77, "a8b3a35a-d4f3-3b56-bbc1-16ee09207c98", data::FractionValue, u"Denominator", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {79, "395fb81b-0873-33a7-ab93-4b32465e4bb1", data::MetricDynamicValue, u"Type", 1, N, Y, Y, NO_DEFAULT, 0, DERIVED, member(data::ValueType), nullptr, nullptr},
    {83, "3e064a6b-40da-3516-afc6-29e96ad7c188", data::MetricValueMetaInfo, u"Type", 1, N, Y, Y, text(u"Double"), 1, HIDDEN, member(data::ValueType), nullptr, nullptr},
    {84, "099a81f1-7c0e-3831-b1d3-78572dc01b48", data::MetricValueMetaInfo, u"Name", 1, N, Y, Y, NO_DEFAULT, 2, HIDDEN, reg(u"String"), nullptr, nullptr},
    {85, "ae1777d0-2bc7-3219-901d-8fae27dd3477", data::MetricValueMetaInfo, u"Fields", 2, N, Y, N, NO_DEFAULT, 3, HIDDEN, reg(u"String"), nullptr, nullptr},
    {86, "df3b7a13-9193-3d4c-8eaf-809379bf0736", data::MetricValueMetaInfo, u"EnumNames", 2, N, Y, N, NO_DEFAULT, 4, HIDDEN, reg(u"String"), nullptr, nullptr},
    {87, "507b379f-0e08-3d01-bc09-dd1c7cc7b92b", data::MetricValueMetaInfo, u"Unit", 1, N, Y, Y, NO_DEFAULT, 5, HIDDEN, reg(u"String"), nullptr, nullptr},
    {91, key::ParameterMetaInfo_ID, data::ParameterMetaInfo, u"ID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {92, "3c758424-d8bc-3f9b-935c-9a4238b6d3c0", data::ParameterMetaInfo, u"Name", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {96, key::ParameterValue_ID, data::ParameterValue, u"ID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {97, "e73b68f5-76e5-3d28-9b2c-94c540b22d36", data::ParameterValue, u"Value", 1, Y, Y, Y, NO_DEFAULT, 2, PLAIN, member(data::MetricDynamicValue), nullptr, nullptr},
    {103, "b6993e8a-158e-3eeb-b584-b10bfb0d4ceb", data::Result, u"MetricID", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {104, key::Result_Artifacts, data::Result, u"Artifacts", 2, N, Y, Y, NO_DEFAULT, 2, PLAIN, member(data::ArtifactReference), nullptr, key::ArtifactReference_Results},
    {105, "346b0980-0401-3a22-a202-9dc7ff4a63a3", data::Result, u"TaskEvidenceUuid", 1, N, Y, Y, NO_DEFAULT, 3, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {106, "ea91e646-9e8a-3aed-878b-c085a589a1c8", data::Result, u"CollectionScopeUuid", 1, N, Y, Y, NO_DEFAULT, 4, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {107, "89fba6e7-40ab-3620-84ca-48c417c76731", data::Result, u"SourceResults", 2, N, Y, N, NO_DEFAULT, 5, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {108, "da5f342b-c410-3576-9ed9-108a03c288db", data::Result, u"Value", 1, Y, Y, Y, NO_DEFAULT, 6, PLAIN, member(data::MetricDynamicValue), nullptr, nullptr},
    {109, "a5756140-4e89-3a1d-9d3e-e943bbd62fe3", data::Result, u"UserData", 1, N, Y, Y, NO_DEFAULT, 7, PLAIN, reg(u"String"), nullptr, nullptr},
    {113, "bfc0b025-0064-3099-9e2b-57756ebd6cc5", data::ResultClassification, u"Configuration", 1, N, Y, Y, NO_DEFAULT, 1, HIDDEN, reg(u"String"), nullptr, nullptr},
    {114, "30384f07-d929-34aa-b5de-9d894a6b59c9", data::ResultClassification, u"ThresholdConfig", 1, N, Y, Y, NO_DEFAULT, 2, HIDDEN, reg(u"UUID"), nullptr, nullptr},
    {115, "6b2ca794-367b-3514-b512-ec417c6f765f", data::ResultClassification, u"Threshold", 1, N, Y, Y, NO_DEFAULT, 3, HIDDEN, reg(u"UUID"), nullptr, nullptr},
    {116, "d198ae57-572c-3301-8487-c9377f060bf7", data::ResultClassification, u"Classification", 1, N, Y, Y, NO_DEFAULT, 4, HIDDEN, reg(u"UUID"), nullptr, nullptr},
    {130, "bc7b540a-3136-357c-98d3-5278271af767", data::RunInfo, u"DashboardScope", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {131, "75b27a63-1724-3499-9a21-6bf36673208c", data::RunInfo, u"User", 1, N, Y, Y, EMPTY, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {132, "400d6409-031e-3125-8b79-88f78e55d351", data::RunInfo, u"Timestamp", 1, N, Y, Y, text(u"0"), 3, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {134, "00dfc5e0-87e9-3617-9f91-5c80db1d4f01", data::StringValue, u"Value", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {136, "d085f65b-320d-303c-aec6-1fc5e9a9b2fb", data::Uint64Value, u"Value", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {138, "7eef55ae-f374-3be1-8db7-cfb6159e4022", data::Uint64VectorValue, u"Value", 2, N, Y, N, NO_DEFAULT, 1, PLAIN, reg(u"UInteger64"), nullptr, nullptr},
    {120, "60d0b50e-f3ba-376a-8190-e8954c96aa95", data::ResultStatus, u"MetricID", 1, N, Y, Y, NO_DEFAULT, 0, PLAIN, reg(u"String"), nullptr, nullptr},
    {121, "53636da5-fcd3-30e8-9d03-e8af612da712", data::ResultStatus, u"TaskEvidenceUuid", 1, N, Y, Y, NO_DEFAULT, 0, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {122, "6b919685-fe93-3bdb-aa19-855193c0723c", data::ResultStatus, u"ArtifactUuid", 1, N, Y, Y, NO_DEFAULT, 0, PLAIN, reg(u"UUID"), nullptr, nullptr},
    {123, "511fefc5-c566-33a7-a4ad-6af589246e57", data::ResultStatus, u"Available", 1, N, Y, Y, text(u"false"), 0, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {124, "9de707e1-0630-3259-a790-35adbbcd80ac", data::ResultStatus, u"DirectStale", 1, N, Y, Y, text(u"false"), 0, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {125, "853f390a-f2bc-3ab3-ac9f-23f9b554ce05", data::ResultStatus, u"TransitiveStale", 1, N, Y, Y, text(u"false"), 0, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {126, "210b8c31-0089-36d5-90d3-9e8fcce3aa47", data::ResultStatus, u"QueryStale", 1, N, Y, Y, text(u"false"), 0, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {127, "fc4282a8-e270-3b4c-b717-aa53693dfd65", data::ResultStatus, u"DependentMetricStale", 1, N, Y, Y, text(u"false"), 0, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {154, "bc199f4b-3ddd-37ea-99ad-52664ce32571", config::Classification, u"Category", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {155, "69930ea6-62bd-3e23-81d9-5bf8a219676b", config::Classification, u"Range", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, member(config::MetricRange), nullptr, nullptr},
    {157, "06f2fdba-9834-3b63-9aef-6d3ff12ee060", config::Configuration, u"Name", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"String"), nullptr, nullptr},
    {158, "44fa2072-8494-3e69-98a5-491a9a53b513", config::Configuration, u"ThresholdConfigurations", 2, Y, Y, N, NO_DEFAULT, 2, PLAIN, member(config::ThresholdConfiguration), nullptr, nullptr},
    {159, "06d4e431-9b10-3944-a2b3-6971afe15de5", config::Configuration, u"AlgorithmConfigurations", 6, Y, N, N, NO_DEFAULT, 3, PLAIN, member(data::AlgorithmDynamicProperties), key::AlgorithmDynamicProperties_ID, nullptr},
    {161, "cb4cec1f-70e1-3f82-a1c9-98d292dae172", config::MetricRange, u"Start", 1, N, Y, Y, NO_DEFAULT, 1, PLAIN, reg(u"Real"), nullptr, nullptr},
    {162, "da3963c7-5b71-3eda-910e-51daea3b1130", config::MetricRange, u"End", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"Real"), nullptr, nullptr},
    {163, "0755e0bc-db84-3440-a6e2-e32328524e53", config::MetricRange, u"IncludeStart", 1, N, Y, Y, NO_DEFAULT, 3, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {164, "175405b0-5506-3d7e-bdd4-cb7608436b09", config::MetricRange, u"IncludeEnd", 1, N, Y, Y, NO_DEFAULT, 4, PLAIN, reg(u"Boolean"), nullptr, nullptr},
    {166, "cb69561d-dce8-3a9c-addd-6ebabea632d5", config::Threshold, u"Classifications", 2, Y, Y, N, NO_DEFAULT, 1, PLAIN, member(config::Classification), nullptr, nullptr},
    {167, "20448ec7-4154-3647-aa80-dbd0a86d79e8", config::Threshold, u"MetricID", 1, N, Y, Y, NO_DEFAULT, 2, PLAIN, reg(u"String"), nullptr, nullptr},
    {168, "670e07f6-0069-34b9-a1d0-ff3186a55e7d", config::Threshold, u"AppliesTo", 1, N, Y, Y, NO_DEFAULT, 3, PLAIN, reg(u"String"), nullptr, nullptr},
    {170, "9e6aeed1-61a6-36a8-8a1a-180f42794ce2", config::ThresholdConfiguration, u"Thresholds", 2, Y, Y, N, NO_DEFAULT, 1, PLAIN, member(config::Threshold), nullptr, nullptr},
};

// seq, uuid, owner, name, abstract, static, result type, invoker
constexpr OperationRow kOperations[] = {
    {5, "9d951a98-1c82-3985-b68d-7c332d70e7bd", data::AlgorithmDependency, u"copy", N, N, member(data::AlgorithmDependency), N},
    {16, "d8b39fca-22f0-3a19-b6df-7891c761e62f", data::AlgorithmDynamicProperties, u"copy", N, N, member(data::AlgorithmDynamicProperties), N},
    {18, "4aa9c07f-2dc9-3516-9100-8fc4883abbe6", data::AlgorithmDynamicProperties, u"getMetaInfoForCurrentLocale", N, N, member(data::AlgorithmMetaInfo), Y},
    {19, "54cad2d2-0289-3ffc-a3c0-91ea9cab9211", data::AlgorithmDynamicProperties, u"getMetaInfoForLocale", N, N, member(data::AlgorithmMetaInfo), Y},
    {21, "c632d8e9-b1fe-3ea2-917f-47c3b1436ec1", data::AlgorithmDynamicProperties, u"addLocale", N, N, NO_RESULT, Y},
    {23, "4ceb6fc2-3011-3f93-97c0-5c886ba664ae", data::AlgorithmDynamicProperties, u"addAlgorithmDependency", N, N, NO_RESULT, Y},
    {25, "0135150b-2524-315e-93bd-db19888a2160", data::AlgorithmDynamicProperties, u"createEmptyInstance", N, Y, member(data::AlgorithmDynamicProperties), N},
    {33, "da8d4e56-6307-3196-a90b-91f11dd38c3e", data::AlgorithmMetaInfo, u"copy", N, N, member(data::AlgorithmMetaInfo), N},
    {35, "b79a7d81-bb82-3fb5-bcce-b3a8c1df032e", data::AlgorithmMetaInfo, u"createEmptyInstance", N, Y, member(data::AlgorithmMetaInfo), N},
    {48, "4216d0ff-41ab-321d-8434-8b04b9c0e6d7", data::AlgorithmStaticProperties, u"copy", N, N, member(data::AlgorithmStaticProperties), N},
    {50, "bfbbed0b-455f-33e5-af69-219a0d966970", data::AlgorithmStaticProperties, u"createEmptyInstance", N, Y, member(data::AlgorithmStaticProperties), N},
    {60, "d545c03b-1d81-30b1-9743-b89fbbc051d3", data::ArtifactReference, u"removeResult", N, N, NO_RESULT, Y},
    {62, "f39f360e-7204-3cac-a0ad-c37d946607aa", data::ArtifactReference, u"copy", N, N, member(data::ArtifactReference), N},
    {65, "8526b2b7-2353-3fb9-87f1-1a5991288cdd", data::ArtifactReference, u"updateFrom", N, N, NO_RESULT, Y},
    {80, "9ddf8f10-7350-3b5a-a1ac-3295d3626e77", data::MetricDynamicValue, u"copy", Y, N, member(data::MetricDynamicValue), N},
    {88, "19b69b32-212b-38ce-bafd-3b8011a9faa5", data::MetricValueMetaInfo, u"copy", N, N, member(data::MetricValueMetaInfo), N},
    {93, "49173ed4-198a-35e0-9015-c18bcfb2547b", data::ParameterMetaInfo, u"copy", N, N, member(data::ParameterMetaInfo), N},
    {98, "effe6914-3c36-3663-88c2-8057332ea4b7", data::ParameterValue, u"copy", N, N, member(data::ParameterValue), N},
    {100, "15793018-bb72-3c6a-8d41-0fe6b180915a", data::ParameterValue, u"createEmptyInstance", N, Y, member(data::ParameterValue), N},
    {110, "c9da4bbc-7af9-3620-bf39-c62f5eb34869", data::Result, u"copy", N, N, member(data::Result), N},
    {117, "4efe4716-5fa2-30a3-958c-7654cd49ba70", data::ResultClassification, u"copy", N, N, member(data::ResultClassification), N},
    {128, "9196d8ef-29d0-39dc-a447-0653ba864a7f", data::ResultStatus, u"execute", N, N, reg(u"Boolean"), N},
};

// seq, uuid, operation, name, type; in parameter order within each operation
constexpr ArgumentRow kArguments[] = {
    {6, "f638ec10-9bc3-34b1-a299-fcc5316696f7", "9d951a98-1c82-3985-b68d-7c332d70e7bd", u"targetModel", reg(u"Model")},  // AlgorithmDependency.copy
    {17, "13f1de08-1deb-33bd-b261-0444499c7123", "d8b39fca-22f0-3a19-b6df-7891c761e62f", u"targetModel", reg(u"Model")},  // AlgorithmDynamicProperties.copy
    {20, "df829ca7-0c49-3e7f-9d83-e3462abf1be9", "54cad2d2-0289-3ffc-a3c0-91ea9cab9211", u"locale", reg(u"StdString")},  // AlgorithmDynamicProperties.getMetaInfoForLocale
    {22, "dc18a355-fb02-30d0-a19a-d234cef44740", "c632d8e9-b1fe-3ea2-917f-47c3b1436ec1", u"value", reg(u"StdString")},  // AlgorithmDynamicProperties.addLocale
    {24, "fab258f3-73f3-3c2a-8348-5644f94270c1", "4ceb6fc2-3011-3f93-97c0-5c886ba664ae", u"id", reg(u"String")},  // AlgorithmDynamicProperties.addAlgorithmDependency
    {26, "77847683-104c-3bc6-b5f8-6f1f40f89950", "0135150b-2524-315e-93bd-db19888a2160", u"targetModel", reg(u"Model")},  // AlgorithmDynamicProperties.createEmptyInstance
    {34, "4bf4737d-bf4b-387c-93e8-7f2356ff7d70", "da8d4e56-6307-3196-a90b-91f11dd38c3e", u"targetModel", reg(u"Model")},  // AlgorithmMetaInfo.copy
    {36, "3c6d26d4-4b35-3875-9e94-a8526f90969e", "b79a7d81-bb82-3fb5-bcce-b3a8c1df032e", u"targetModel", reg(u"Model")},  // AlgorithmMetaInfo.createEmptyInstance
    {49, "8e3139b9-6087-3e62-9fdb-5ee107fb8c37", "4216d0ff-41ab-321d-8434-8b04b9c0e6d7", u"targetModel", reg(u"Model")},  // AlgorithmStaticProperties.copy
    {51, "0cc5db52-4845-3908-9e72-8506c8b8271c", "bfbbed0b-455f-33e5-af69-219a0d966970", u"targetModel", reg(u"Model")},  // AlgorithmStaticProperties.createEmptyInstance
    {61, "59f7a292-8392-3abc-93df-cfd8e50ed2b5", "d545c03b-1d81-30b1-9743-b89fbbc051d3", u"uuid", reg(u"UUID")},  // ArtifactReference.removeResult
    {63, "a5ba8a47-0f8d-382c-88f0-d3d99cec0b93", "f39f360e-7204-3cac-a0ad-c37d946607aa", u"targetModel", reg(u"Model")},  // ArtifactReference.copy
    {64, "30b11a5c-27ba-3d74-a019-0c723b90a3d8", "f39f360e-7204-3cac-a0ad-c37d946607aa", u"clone", reg(u"Boolean")},  // ArtifactReference.copy
    {66, "5c381075-c5a0-3f75-ac34-6ac5f2e9e251", "8526b2b7-2353-3fb9-87f1-1a5991288cdd", u"sourceReference", member(data::ArtifactReference)},  // ArtifactReference.updateFrom
    {81, "154ee1ae-8d19-3bc8-a05c-68a2d5d5ba26", "9ddf8f10-7350-3b5a-a1ac-3295d3626e77", u"targetModel", reg(u"Model")},  // MetricDynamicValue.copy
    {89, "3ffed0df-b1d4-3263-aaf3-560e8d035b12", "19b69b32-212b-38ce-bafd-3b8011a9faa5", u"targetModel", reg(u"Model")},  // MetricValueMetaInfo.copy
    {94, "49b44b9f-b550-3784-a119-90fa4f0d8244", "49173ed4-198a-35e0-9015-c18bcfb2547b", u"targetModel", reg(u"Model")},  // ParameterMetaInfo.copy
    {99, "54b26b8f-446a-3f14-8791-f34f50356f73", "effe6914-3c36-3663-88c2-8057332ea4b7", u"targetModel", reg(u"Model")},  // ParameterValue.copy
    {101, "a05f4401-4272-3f18-85f5-7e68fd6eb797", "15793018-bb72-3c6a-8d41-0fe6b180915a", u"targetModel", reg(u"Model")},  // ParameterValue.createEmptyInstance
    {111, "5128a9e0-6f98-3286-a132-f3093003a081", "c9da4bbc-7af9-3620-bf39-c62f5eb34869", u"targetModel", reg(u"Model")},  // Result.copy
    {118, "b26d5f75-1148-3806-b6e9-8c77856fa4e0", "4efe4716-5fa2-30a3-958c-7654cd49ba70", u"targetModel", reg(u"Model")},  // ResultClassification.copy
};

// seq, uuid, enum, name, value; in value order within each enum
constexpr LiteralRow kLiterals[] = {
    {142, "9d658e89-35e0-323a-a42d-57be7d423573", data::Context, u"None", 1},
    {143, "fbb9f055-284b-33b6-8660-69a814d9f217", data::Context, u"Load", 2},
    {145, "6b9ecd50-6f47-32d1-b108-f0e895e7b197", data::ValueType, u"Double", 1},
    {146, "5d6ff0f5-2142-35f8-b395-aae17b0ccbc0", data::ValueType, u"DoubleVector", 2},
    {147, "ceb64514-76bb-3d2e-88b7-dab8e01c5f2f", data::ValueType, u"Uint64", 3},
    {148, "704e27a5-8a9e-368f-ae26-3d04d53cfcbe", data::ValueType, u"Uint64Vector", 4},
    {149, "1cf00e69-2894-3865-85d1-3016654c138d", data::ValueType, u"Fraction", 5},
    {150, "0c4924d0-b919-32dd-90f3-0367fc4ffce5", data::ValueType, u"String", 6},
    {151, "a58e97f6-3847-39f0-946f-d819300e88dd", data::ValueType, u"Distribution", 7},
};

// These sizes catch a row that is lost or added by accident. The last test repeats the same
// numbers for the elements found in the registry, so both places change together.
static_assert(std::size(kClasses) == 24);
static_assert(std::size(kTypes) == 3);
static_assert(std::size(kProperties) == 84);
static_assert(std::size(kOperations) == 22);
static_assert(std::size(kArguments) == 21);
static_assert(std::size(kLiterals) == 9);

meta::MetaRegistry* registry() { return meta::MetaRegistry::getInstance(); }

// Asking for the singleton makes sure that the model exists. Each test that reads the registry
// calls this first, so it also works when it is run alone through a filter.
bool built() { return MetaPackageDashboard_datamodel::getInstance() != nullptr; }

std::string ascii(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        // Keeps only the low byte of each unit. That is enough for the names in the tables, which
        // are ASCII; other characters would come out garbled, though only in messages and lookup
        // names.
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Gives an empty handle when no element has this UUID. The text is parsed first, so upper-case
// digits would work here, although the tests that compare UUIDs as text need lower case.
ModelElement element(char const* uuid) {
    return registry()->getModel().getImpl()->findElement(boost::uuids::string_generator()(uuid));
}

template <class Impl>
Impl* find(char const* uuid) {
    // A dynamic_cast of a null pointer gives null again, so the result is null both for a missing
    // element and for one of another kind. The callers report both as not found.
    return dynamic_cast<Impl*>(element(uuid).getImpl());
}

// Turns a handle into text for failure messages. It has to cope with empty handles, because a
// missing link is one of the things that the tests report.
std::string label(ModelElement const& e) {
    if (!e.getImpl()) {
        return "<none>";
    }
    // An element without a name of its own is still worth reporting, so it falls through to a
    // fixed text.
    if (auto* n = dynamic_cast<meta::NamedElement::Impl*>(e.getImpl())) {
        return std::string("'").append(ascii(n->getQualifiedName())).append("'");
    }
    return "<unnamed>";
}

// Identity of two handles, reported by qualified name.
testing::AssertionResult same(ModelElement const& actual, ModelElement const& expected) {
    // Two empty handles count as equal. The tests rely on this for rows that expect no opposite,
    // no qualifier or no result.
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << label(actual) << ", expected " << label(expected);
}

ModelElement resolve(TypeRef const& type) {
    switch (type.kind) {
        case TypeKind::PRIMITIVE:
            return registry()->getPrimitiveType(type.primitive);
        case TypeKind::NAMED:
            return registry()->getType(type.key);
        case TypeKind::MEMBER:
            return element(type.key);
        case TypeKind::NONE:
            break;
    }
    // Reached for NONE. The empty handle makes expectType demand that the element has no type.
    return ModelElement();
}

// Resolves the expected type afresh for each row, so the comparison is between handles and not
// between names.
void expectType(meta::Type const& actual, TypeRef const& type) {
    ModelElement expected = resolve(type);
    if (type.kind != TypeKind::NONE) {
        // Without this check, an expected type that cannot be found would equal an element that
        // has no type, and the test would pass on two gaps. The assertion leaves this helper only;
        // the calling test goes on with its next check.
        ASSERT_TRUE(expected) << "expected type not found";
    }
    EXPECT_TRUE(same(actual, expected));
}

// Any value other than DATA counts as metric.data.config, so a third package would need a branch
// here.
std::u16string prefixOf(Pkg pkg) { return pkg == DATA ? u"metric.data" : u"metric.data.config"; }

// The qualified name a type of the tables must have.
std::u16string qualifiedTypeName(char const* uuid) {
    // The UUIDs are compared by content through string_view, since equal literals need not share
    // an address. For the UUID of Result this yields metric.data.Result.
    for (auto const& row : kClasses) {
        if (std::string_view(row.uuid) == uuid) {
            return prefixOf(row.pkg) + u"." + row.name;
        }
    }
    // The rows of kTypes have no package column because all three lie in metric.data, so the
    // prefix is fixed.
    for (auto const& row : kTypes) {
        if (std::string_view(row.uuid) == uuid) {
            return std::u16string(u"metric.data.") + row.name;
        }
    }
    // No element bears this name, so an owner missing from the tables makes the name comparisons
    // fail visibly.
    return u"<unknown>";
}

// The single package of the registry with this qualified name.
meta::Package findPackage(std::u16string_view qualifiedName) {
    // Searches all elements of the model and goes on after a match, so that a second package of
    // the same name is noticed and not hidden by the first.
    meta::Package found;
    int count = 0;
    for (ModelElement const& e : registry()->getModel().getImpl()->getElements()) {
        if (auto* p = dynamic_cast<meta::Package::Impl*>(e.getImpl()); p && p->getQualifiedName() == qualifiedName) {
            found = meta::Package(p);
            ++count;
        }
    }
    // The function returns a value, so an ASSERT macro cannot be used here. With no match it
    // returns an empty handle, which the callers either assert on or fail to match later.
    EXPECT_EQ(count, 1) << ascii(qualifiedName);
    return found;
}

// The URIs of the packages below the root are this text, a slash and the qualified name.
std::u16string const kRootUri = meta::schemaHost() + u"/kf0/dashboard_datamodel/3e78c3d04424c2d377314f0aae10c045";

// A type must be found under its dotted name and under its C++ spelling, and both must lead to the
// same element.
void expectRegisteredNames(meta::Type::Impl* type, Pkg pkg, char16_t const* name) {
    std::string const dotted = ascii(prefixOf(pkg)) + "." + ascii(name);
    std::string scoped = dotted;
    // Replaces each dot in turn and goes on behind the two colons just written. For
    // metric.data.Result the dot at 6 gives metric::data.Result; the search resumes at 8, finds
    // the dot at 12 and gives metric::data::Result.
    for (std::size_t at = scoped.find('.'); at != std::string::npos; at = scoped.find('.', at + 2)) {
        scoped.replace(at, 1, "::");
    }
    ModelElement const self(type);
    EXPECT_TRUE(same(registry()->getType(dotted), self)) << dotted;
    EXPECT_TRUE(same(registry()->getType(scoped), self)) << scoped;
}

// The data type and the enums are registered with their collection factory;
// the classes add theirs together with their C++ types.
void expectRegisteredFactory(meta::Type::Impl* type) {
    // Applied to the rows of kTypes only, since a class may have no factory yet when just the
    // meta-model is loaded.
    EXPECT_TRUE(registry()->isRegistered(meta::Type(type)));
    EXPECT_NE(registry()->getCollectionFactory(meta::Type(type)), nullptr);
}

TEST(DashboardMetaModel, Packages) {
    ASSERT_TRUE(built());
    meta::Package dataPkg = findPackage(u"metric.data");
    meta::Package configPkg = findPackage(u"metric.data.config");
    // The handles are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(dataPkg);
    ASSERT_TRUE(configPkg);
    EXPECT_EQ(dataPkg->getName(), u"data");
    EXPECT_EQ(dataPkg->getUri(), kRootUri + u"/metric.data");
    ASSERT_TRUE(dataPkg->getParentPackage());
    // The package metric has no types in the tables, so it is reached only as the parent of
    // metric.data.
    EXPECT_EQ(dataPkg->getParentPackage()->getName(), u"metric");
    EXPECT_EQ(configPkg->getName(), u"config");
    EXPECT_EQ(configPkg->getUri(), kRootUri + u"/metric.data.config");
    EXPECT_TRUE(same(configPkg->getParentPackage(), dataPkg));
}

TEST(DashboardMetaModel, Classes) {
    ASSERT_TRUE(built());
    // Indexed by the Pkg value of the row, so metric.data has to stay first.
    meta::Package const packages[] = {findPackage(u"metric.data"), findPackage(u"metric.data.config")};
    for (auto const& row : kClasses) {
        SCOPED_TRACE(ascii(row.name));
        auto* c = find<meta::Class::Impl>(row.uuid);
        // Reports the row and goes on with the next one, so a single missing class does not hide
        // faults in the rest of the table. The other table tests do the same.
        if (!c) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_EQ(c->getName(), row.name);
        EXPECT_EQ(c->getQualifiedName(), prefixOf(row.pkg) + u"." + row.name);
        EXPECT_EQ(c->getIsAbstract(), row.abstract);
        EXPECT_EQ(c->getIsTobsHidden(), row.hidden);
        EXPECT_TRUE(same(c->getOwningPackage(), packages[row.pkg]));
        // A row without a superclass still expects one: the class of ModelElement itself, the root
        // of the hierarchy.
        ModelElement const superclass = row.superclass ? element(row.superclass) : ModelElement(ModelElement::metaClass());
        // Makes sure that the expected side exists; otherwise the comparison below would be made
        // against an empty handle.
        EXPECT_TRUE(superclass);
        EXPECT_EQ(c->getSuperclasses().size(), 1u);
        // The size check above does not stop the test, and front on an empty container is
        // undefined, so emptiness is tested again.
        if (!c->getSuperclasses().empty()) {
            EXPECT_TRUE(same(c->getSuperclasses().front(), superclass));
        }
        expectRegisteredNames(c, row.pkg, row.name);
    }
}

TEST(DashboardMetaModel, DataTypeAndEnums) {
    ASSERT_TRUE(built());
    meta::Package const dataPkg = findPackage(u"metric.data");
    // Both enums must have this type underneath. It is asserted before the loop, as an empty
    // handle would make the comparison meaningless.
    meta::PrimitiveType const integer = registry()->getPrimitiveType(u"Integer");
    ASSERT_TRUE(integer);
    for (auto const& row : kTypes) {
        SCOPED_TRACE(ascii(row.name));
        // Enums are found through DataType as well, so one loop covers all three rows; the
        // narrower kind is told apart further down.
        auto* t = find<meta::DataType::Impl>(row.uuid);
        if (!t) {
            ADD_FAILURE() << "not found";
            continue;
        }
        // A primitive type is a data type too, so the cast above alone would let one through.
        EXPECT_EQ(dynamic_cast<meta::PrimitiveType::Impl*>(t), nullptr);
        EXPECT_EQ(t->getName(), row.name);
        EXPECT_EQ(t->getQualifiedName(), std::u16string(u"metric.data.") + row.name);
        EXPECT_TRUE(same(t->getOwningPackage(), dataPkg));
        expectRegisteredNames(t, DATA, row.name);
        expectRegisteredFactory(t);
        EXPECT_EQ(registry()->getBuilderFactory(meta::DataType(t)), nullptr);
        auto* e = dynamic_cast<meta::Enum::Impl*>(t);
        // Checks both directions: the enum rows must be enums, and ResultStatus must not be one.
        EXPECT_EQ(e != nullptr, row.isEnum);
        if (e) {
            EXPECT_TRUE(same(e->getUnderlyingType(), integer));
            // Counts the rows of kLiterals that name this enum, 2 for Context and 7 for ValueType.
            // Together with the Literals test, which looks for each row, the equal size shows that
            // the enum has no further literal.
            auto const literals = std::count_if(std::begin(kLiterals), std::end(kLiterals),
                                                [&](LiteralRow const& l) { return std::string_view(l.parent) == row.uuid; });
            EXPECT_EQ(e->getLiterals().size(), static_cast<std::size_t>(literals));
        }
    }
}

TEST(DashboardMetaModel, Literals) {
    ASSERT_TRUE(built());
    for (auto const& row : kLiterals) {
        SCOPED_TRACE(ascii(row.name));
        auto* l = find<meta::EnumLiteral::Impl>(row.uuid);
        if (!l) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_EQ(l->getName(), row.name);
        EXPECT_EQ(l->getValue(), row.value);
        EXPECT_TRUE(same(l->getParentEnum(), element(row.parent)));
        // A literal is qualified by its enum, for example metric.data.Context.Load.
        EXPECT_EQ(l->getQualifiedName(), qualifiedTypeName(row.parent) + u"." + row.name);
        auto* e = find<meta::Enum::Impl>(row.parent);
        if (!e) {
            ADD_FAILURE() << "not found";
            continue;
        }
        // Checks the way back from the enum: the literal must be filed under its own name, and the
        // entry must be this very element. The end test comes first so that a missing entry is not
        // dereferenced.
        auto const it = e->getLiterals().find(row.name);
        EXPECT_TRUE(it != e->getLiterals().end() && same(it->second, ModelElement(l)));
    }
}

TEST(DashboardMetaModel, Properties) {
    ASSERT_TRUE(built());
    for (auto const& row : kProperties) {
        // The qualified name is needed in the trace because names such as Value and ID occur in
        // several classes.
        SCOPED_TRACE(ascii(qualifiedTypeName(row.owner) + u"." + row.name));
        auto* p = find<meta::Property::Impl>(row.uuid);
        if (!p) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_EQ(p->getName(), row.name);
        EXPECT_TRUE(same(p->getOwningType(), element(row.owner)));
        EXPECT_EQ(p->getQualifiedName(), qualifiedTypeName(row.owner) + u"." + row.name);
        EXPECT_EQ(p->getValueFlags(), row.flags);
        EXPECT_EQ(p->getIsComposite(), row.composite);
        EXPECT_EQ(p->getIsOrdered(), row.ordered);
        EXPECT_EQ(p->getIsUnique(), row.unique);
        EXPECT_EQ(p->getDefaultValue().has_value(), row.def.present);
        // The text is compared only if both sides have a default. A mismatch in presence has been
        // reported above, and reading an empty optional or the null text of NO_DEFAULT would be
        // invalid.
        if (row.def.present && p->getDefaultValue()) {
            EXPECT_EQ(*p->getDefaultValue(), row.def.text);
        }
        EXPECT_EQ(p->getPropertyIndex(), row.index);
        // Hidden, derived, read-only and transient are compared for all rows, so a PLAIN row also
        // demands that none of the four is set.
        EXPECT_EQ(p->getIsTobsHidden(), row.extra == HIDDEN);
        EXPECT_EQ(p->getIsDerived(), row.extra == DERIVED);
        // Read-only and transient have no column of their own, because in this model they go along
        // with derived. A property that is read-only but not derived would need a new Extra value.
        EXPECT_EQ(p->getIsReadOnly(), row.extra == DERIVED);
        EXPECT_EQ(p->getIsTransient(), row.extra == DERIVED);
        expectType(p->getType(), row.type);
        // A row without a qualifier expects an empty handle, so a qualifier that should not be
        // there fails too.
        EXPECT_TRUE(same(p->getQualifiedBy(), row.qualifiedBy ? element(row.qualifiedBy) : ModelElement()));
        // Expected of all properties, including those without a qualifier, so the tables have no
        // column for it.
        EXPECT_TRUE(p->getIsQualificationUnique());
        // Each end of a pair has its own row, so the link is checked in both directions:
        // Result.Artifacts names ArtifactReference.Results and the reverse.
        EXPECT_TRUE(same(p->getOpposite(), row.opposite ? element(row.opposite) : ModelElement()));
    }
}

TEST(DashboardMetaModel, Operations) {
    ASSERT_TRUE(built());
    for (auto const& row : kOperations) {
        SCOPED_TRACE(ascii(qualifiedTypeName(row.owner) + u"." + row.name));
        auto* o = find<meta::Operation::Impl>(row.uuid);
        if (!o) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_EQ(o->getName(), row.name);
        EXPECT_TRUE(same(o->getOwningType(), element(row.owner)));
        EXPECT_EQ(o->getQualifiedName(), qualifiedTypeName(row.owner) + u"." + row.name);
        EXPECT_EQ(o->getIsAbstract(), row.abstract);
        EXPECT_EQ(o->getIsStatic(), row.isStatic);
        // Being public and not being an event hold for all rows, hence there are no columns for
        // them.
        EXPECT_TRUE(o->getIsPublic());
        EXPECT_FALSE(o->getIsEvent());
        expectType(o->getType(), row.result);
        // The bounds describe the result, so they are checked only if there is one. The rows that
        // return something, getMetaInfoForLocale among them, return exactly one value.
        if (row.result.kind != TypeKind::NONE) {
            EXPECT_EQ(o->getLower(), 1);
            EXPECT_EQ(o->getUpper(), 1);
        }
        // Collects the arguments in table order, which must be parameter order. For
        // ArtifactReference.copy this gives targetModel and then clone; for ResultStatus.execute
        // the list stays empty.
        std::vector<std::string> expected;
        for (auto const& arg : kArguments) {
            if (std::string_view(arg.operation) == row.uuid) {
                expected.push_back(arg.uuid);
            }
        }
        std::vector<std::string> actual;
        for (meta::Argument const& arg : o->getArguments()) {
            // Uses the lower-case text form, so the UUIDs in the tables have to be written in
            // lower case as well.
            actual.push_back(boost::uuids::to_string(arg.getImpl()->getUuid()));
        }
        // Comparing whole vectors catches a missing, an extra and a swapped argument in one step.
        EXPECT_EQ(actual, expected);
        // Invokers come with the operations' implementations; none exists before them.
        if (!row.invoker) {
            EXPECT_EQ(registry()->getInvoker(meta::Operation(o)), nullptr);
        }
    }
}

TEST(DashboardMetaModel, Arguments) {
    ASSERT_TRUE(built());
    for (auto const& row : kArguments) {
        // Many arguments are called targetModel, so the trace adds the UUID of the operation to
        // tell them apart.
        SCOPED_TRACE(ascii(row.name) + " of " + row.operation);
        auto* a = find<meta::Argument::Impl>(row.uuid);
        if (!a) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_EQ(a->getName(), row.name);
        ModelElement const operation = element(row.operation);
        // Keeps the next check from passing on two empty handles, when the operation is unknown
        // and the argument has no owner.
        EXPECT_TRUE(operation);
        EXPECT_TRUE(same(a->getOperation(), operation));
        // Holds for all rows, as do the bounds of 1 below: the arguments are single, required
        // inputs.
        EXPECT_TRUE(a->getIsInput());
        expectType(a->getType(), row.type);
        EXPECT_EQ(a->getLower(), 1);
        EXPECT_EQ(a->getUpper(), 1);
    }
}

// Every element of the tables, by UUID, with its creation position.
std::map<std::string, int> allRows() {
    // Keyed by the UUID text, so the map is sorted by UUID and not by creation.
    // ElementsAreCreatedInOrder has to sort the positions itself.
    std::map<std::string, int> rows;
    auto add = [&](auto const& table) {
        for (auto const& row : table) {
            // With a repeated UUID, emplace keeps the first row and drops the later one, so the
            // map ends up smaller than the tables. UuidsAreDistinct relies on this.
            rows.emplace(row.uuid, row.seq);
        }
    };
    add(kClasses);
    add(kTypes);
    add(kProperties);
    add(kOperations);
    add(kArguments);
    add(kLiterals);
    return rows;
}

TEST(DashboardMetaModel, UuidsAreDistinct) {
    // Works on the tables alone and does not need the built model. The sum is 24 + 3 + 84 + 22 +
    // 21 + 9 = 163.
    std::size_t const total = std::size(kClasses) + std::size(kTypes) + std::size(kProperties) +
                              std::size(kOperations) + std::size(kArguments) + std::size(kLiterals);
    std::map<std::string, int> const rows = allRows();
    EXPECT_EQ(rows.size(), total);
    // A set drops repeated positions, so its size falls short of the total as soon as two rows
    // share a seq number, even when they are in different tables.
    std::set<int> seqs;
    for (auto const& entry : rows) {
        seqs.insert(entry.second);
    }
    EXPECT_EQ(seqs.size(), total);
}

TEST(DashboardMetaModel, ElementsAreCreatedInOrder) {
    ASSERT_TRUE(built());
    std::map<std::string, int> const rows = allRows();
    // Takes the positions in the order in which the model hands out its elements, so the test
    // depends on getElements keeping the order of creation.
    std::vector<int> created;
    for (ModelElement const& e : registry()->getModel().getImpl()->getElements()) {
        auto const it = rows.find(boost::uuids::to_string(e.getImpl()->getUuid()));
        // Elements without a row, such as the packages and the content of other meta-models, are
        // passed over. They may stand between ours without upsetting the order.
        if (it != rows.end()) {
            created.push_back(it->second);
        }
    }
    std::vector<int> expected;
    for (auto const& entry : rows) {
        expected.push_back(entry.second);
    }
    // The sorted list holds every position once. A swapped pair makes the two lists differ, and a
    // missing element makes the created list shorter, so both cases fail.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(created, expected);
}

// The other tests go from the tables to the registry; this one goes the other way and finds
// elements that have no row. It compares counts only, because the identity of the listed elements
// is checked elsewhere.
TEST(DashboardMetaModel, PackagesHoldNothingElse) {
    ASSERT_TRUE(built());
    meta::Package const dataPkg = findPackage(u"metric.data");
    meta::Package const configPkg = findPackage(u"metric.data.config");
    auto ours = [&](meta::Type const& type) {
        // The element may have no owning type, so the handle is tested before it is dereferenced.
        // An empty owner must not count as ours, even if a package lookup above came back empty.
        meta::Package const owner = type.getImpl() ? type->getOwningPackage() : meta::Package();
        return owner.getImpl() && (owner == dataPkg || owner == configPkg);
    };
    int classes = 0, dataTypes = 0, enums = 0, properties = 0, operations = 0, arguments = 0, literals = 0;
    for (ModelElement const& e : registry()->getModel().getImpl()->getElements()) {
        auto* impl = e.getImpl();
        if (auto* c = dynamic_cast<meta::Class::Impl*>(impl)) {
            // The bool adds 1 for an element of the two packages and 0 for any other.
            classes += ours(meta::Class(c));
        } else if (auto* en = dynamic_cast<meta::Enum::Impl*>(impl)) {
            // Enums must be tried before data types: they pass the DataType cast too and would
            // otherwise be counted there, giving 0 enums and 3 data types.
            enums += ours(meta::Enum(en));
        } else if (auto* d = dynamic_cast<meta::DataType::Impl*>(impl);
                   d && !dynamic_cast<meta::PrimitiveType::Impl*>(impl)) {
            // Primitive types are left out explicitly, as they are data types as well.
            dataTypes += ours(meta::DataType(d));
        } else if (auto* p = dynamic_cast<meta::Property::Impl*>(impl)) {
            // Members have no package of their own to ask for, so they are counted through the
            // type that owns them.
            properties += ours(p->getOwningType());
        } else if (auto* o = dynamic_cast<meta::Operation::Impl*>(impl)) {
            operations += ours(o->getOwningType());
        } else if (auto* a = dynamic_cast<meta::Argument::Impl*>(impl)) {
            // An argument is two steps away from its type, by way of the operation, so that handle
            // is tested first.
            arguments += a->getOperation().getImpl() && ours(a->getOperation()->getOwningType());
        } else if (auto* l = dynamic_cast<meta::EnumLiteral::Impl*>(impl)) {
            literals += ours(l->getParentEnum());
        }
    }
    // These numbers match the static_asserts on the tables. A difference here, while the table
    // tests pass, means that the build creates an element that no row describes.
    EXPECT_EQ(classes, 24);
    EXPECT_EQ(dataTypes, 1);
    EXPECT_EQ(enums, 2);
    EXPECT_EQ(properties, 84);
    EXPECT_EQ(operations, 22);
    EXPECT_EQ(arguments, 21);
    EXPECT_EQ(literals, 9);
}

}  // namespace
