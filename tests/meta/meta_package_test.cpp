/*
 * Checks the built meta-model through the handles that its singleton holds, and then the
 * serializers registered for its enums. The first tests compare handles with the registry: the
 * package tree and its URIs, a sample of types and members, and the factories of the data type and
 * the enums. The later tests fetch a serializer by enum and variant name, write values to text,
 * read text back and combine values into containers. The singleton and the registry live as long
 * as the process and are shared by these tests, so a test that changed them could affect those
 * that run after it.
 */
#include <boost/lexical_cast.hpp>
#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <dqx/MetaPackageDqx.hpp>
#include <kf0/Collections.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Messages.hpp"
#include "Package.hpp"
#include "collections/PrimitiveCollections.hpp"
#include "meta/EnumSerializers.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"
#include "model/data/Context.hpp"
#include "model/data/ValueType.hpp"
#include "runtime/TypedValue.hpp"

namespace {

using namespace kf::zero;
using metric::data::Context;
using metric::data::ValueType;
using testsupport::package;

meta::MetaRegistry* registry() {
    return meta::MetaRegistry::getInstance();
}

// The element count is taken after the first call, so a second call that built the model again
// would show here even if it returned the same pointer.
TEST(MetaPackage, TheSingletonIsBuiltOnceAndStaysTheSame) {
    auto* first = MetaPackageDashboard_datamodel::getInstance();
    std::size_t const elements = registry()->getModel().getImpl()->size();
    EXPECT_EQ(MetaPackageDashboard_datamodel::getInstance(), first);
    EXPECT_EQ(registry()->getModel().getImpl()->size(), elements);
    EXPECT_TRUE(registry()->getFreezer().isFrozen());
}

TEST(MetaPackage, RootPackageAndItsPackages) {
    auto const& root = package().rootPackage;
    EXPECT_EQ(root.getImpl()->getUuid(), boost::uuids::string_generator()("b087ec88-8f54-3913-a7a1-6020c72aba71"));
    EXPECT_EQ(root->getName(), u"");
    std::u16string const uri = meta::schemaHost() + u"/kf0/dashboard_datamodel/3e78c3d04424c2d377314f0aae10c045";
    EXPECT_EQ(root->getUri(), uri);
    EXPECT_EQ(registry()->getRootPackage(uri), root);
    // The two imports are compared as a vector, so their order counts as well: dqx first, kf0/meta
    // second.
    auto const& imported = root->getImportedPackageURIsMutable<PrimitiveSequence<std::u16string>>().getValues();
    EXPECT_EQ(imported, (std::vector<std::u16string>{meta::schemaHost() + u"/kf0/dqx/95e7d2515af3af10869fec42ff784a60",
                                                     meta::schemaHost() + u"/kf0/meta/19700101"}));
    // The stored URI must lead back to the very package that the dqx singleton holds, which shows
    // that the import can be resolved.
    EXPECT_EQ(registry()->getRootPackage(imported[0]), MetaPackageDqx::getInstance()->rootPackage);

    // The references bind to handles inside the singleton, which outlives the cases. The member
    // named package hides the function of that name only within this struct; the initializers
    // below still call the function.
    struct Case {
        meta::Package const& package;
        char16_t const* qualified;
        std::u16string uri;
        meta::Package const& parent;
    };
    // A package's URI is the root URI, a slash and the qualified name, so metric.data.config ends
    // in /metric.data.config and not in /metric/data/config.
    Case const cases[] = {
        {package().metric, u"metric", uri + u"/metric", root},
        {package().metric_data, u"metric.data", uri + u"/metric.data", package().metric},
        {package().metric_data_config, u"metric.data.config", uri + u"/metric.data.config", package().metric_data},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.package->getQualifiedName(), c.qualified);
        EXPECT_EQ(c.package->getUri(), c.uri);
        EXPECT_EQ(c.package->getParentPackage(), c.parent);
    }
}

TEST(MetaPackage, HandlesOfEveryKind) {
    auto const& p = package();
    EXPECT_EQ(p.metric_data_Result->getQualifiedName(), u"metric.data.Result");
    // The index counts from 1 within the owning class, and this is the ninth property of
    // AlgorithmStaticProperties.
    EXPECT_EQ(p.metric_data_AlgorithmStaticProperties_DataServiceDependencies->getPropertyIndex(), 9u);
    EXPECT_EQ(p.metric_data_ArtifactReference_copy_clone->getOperation(), p.metric_data_ArtifactReference_copy);
    EXPECT_EQ(p.metric_data_ResultStatus_execute->getOwningType(), p.metric_data_ResultStatus);
    EXPECT_EQ(p.primitive_StdString, registry()->getPrimitiveType(u"StdString"));
    EXPECT_EQ(p.metric_data_ValueType_Distribution->getValue(), 7);
    EXPECT_EQ(p.metric_data_config_Configuration_AlgorithmConfigurations->getQualifiedBy(),
              p.metric_data_AlgorithmDynamicProperties_ID);
    // This type belongs to the dqx package, so it is looked up in the registry by name and has no
    // handle here.
    EXPECT_EQ(p.metric_data_AlgorithmStaticProperties_ExecutionScope->getType(),
              registry()->getType("dqx.gdb.QueryConfiguration"));
    EXPECT_EQ(p.metric_data_Context->getUnderlyingType(), meta::StandardTypes::integerMeta);
    EXPECT_EQ(p.metric_data_ValueType->getUnderlyingType(), meta::StandardTypes::integerMeta);
}

TEST(MetaPackage, DataTypeAndEnumsHaveTheirFactoriesAndSerializers) {
    auto const& p = package();
    auto* serializers = meta::PropertySerializerRegistry::getInstance();
    EXPECT_NE(serializers->getDatatypeSerializer(p.metric_data_ResultStatus), nullptr);
    for (meta::Enum const* e : {&p.metric_data_Context, &p.metric_data_ValueType}) {
        // The empty name picks the variant that writes literal names, ID the one that writes
        // numbers. An unregistered name such as Other must give a null pointer.
        for (char16_t const* name : {u"", u"ID", u"PublicID"}) {
            EXPECT_NE(serializers->getPropertySerializer(*e, name), nullptr);
        }
        EXPECT_EQ(serializers->getPropertySerializer(*e, u"Other"), nullptr);
        EXPECT_EQ(registry()->getBuilderFactory(*e), nullptr);
    }
    meta::Property ordered = p.metric_data_AlgorithmStaticProperties_ExecutionContext;
    // The factory's result goes straight into the unique_ptr, which frees it even when the cast to
    // a reference below throws for a collection of another family.
    std::unique_ptr<AbstractOwnedCollection> values(registry()->getCollectionFactory(p.metric_data_Context)(
        ModelElement(), ordered));
    EXPECT_EQ(dynamic_cast<AbstractPrimitiveCollection&>(*values).getKind(), AbstractPrimitiveCollection::SequenceKind);
}

// --- enum serializers -----------------------------------------------------------

template <class E>
meta::PropertySerializer const& serializerOf(meta::Enum const& e, char16_t const* name) {
    // The lookup result is dereferenced unchecked, so the name must be one of the three registered
    // variants. E cannot be deduced from the arguments; callers have to spell it out.
    return *meta::PropertySerializerRegistry::getInstance()->getPropertySerializer(e, name);
}

Value contextValue(int number) {
    return typed::singleValue(package().metric_data_Context, static_cast<Context>(number));
}

// Writes one number through the three variants. For 7 of ValueType that gives Distribution, 7 and
// again Distribution.
template <class E>
void expectWritten(meta::Enum const& e, int number, char16_t const* byName, char16_t const* byNumber) {
    SCOPED_TRACE(number);
    Value const v = typed::singleValue(e, static_cast<E>(number));
    EXPECT_EQ(serializerOf<E>(e, u"").serializeValue(v), byName);
    EXPECT_EQ(serializerOf<E>(e, u"ID").serializeValue(v), byNumber);
    EXPECT_EQ(serializerOf<E>(e, u"PublicID").serializeValue(v), byName);  // no literal has a public identifier
    // For a single value the optional form must yield nothing, even when the number has a literal.
    EXPECT_FALSE(serializerOf<E>(e, u"").serializeOptionalValue(v));
}

TEST(EnumSerializers, WriteAValueByNameNumberAndPublicIdentifier) {
    auto const& p = package();
    expectWritten<Context>(p.metric_data_Context, 1, u"None", u"1");
    expectWritten<Context>(p.metric_data_Context, 2, u"Load", u"2");
    expectWritten<ValueType>(p.metric_data_ValueType, 7, u"Distribution", u"7");
    expectWritten<ValueType>(p.metric_data_ValueType, 0, u"", u"0");  // the default names no literal
    // A value of one enum given to the serializer of another must raise an error whose argument
    // names the value's own type, not the type the serializer expects.
    Value const other = typed::singleValue(p.metric_data_ValueType, ValueType::Double);
    EXPECT_TRUE(testsupport::raises([&] { serializerOf<Context>(p.metric_data_Context, u"").serializeValue(other); },
                                    "kf0:messages", "CannotCastIncompatibleTypes",
                                    {testsupport::Argument(std::u16string(u"metric.data.ValueType"))}));
}

TEST(EnumSerializers, ReadTextBack) {
    auto const& e = package().metric_data_Context;
    auto const& byName = serializerOf<Context>(e, u"");
    auto const& byNumber = serializerOf<Context>(e, u"ID");
    auto const& byPublicId = serializerOf<Context>(e, u"PublicID");
    struct Case {
        meta::PropertySerializer const& serializer;
        char16_t const* text;
        int number;  // -1: bad_lexical_cast
    };
    // Names must match exactly, so a lower-case letter or a leading blank fails. Numbers may carry
    // a plus sign but must belong to a literal: Context has 1 and 2, so 0 and 3 throw. Reading
    // does not mirror writing for PublicID, which writes None but refuses to read it.
    Case const cases[] = {
        {byName, u"None", 1}, {byName, u"Load", 2}, {byName, u"none", -1}, {byName, u" None", -1},
        {byName, u"", -1},    {byNumber, u"2", 2},  {byNumber, u"+2", 2}, {byNumber, u"0", -1},
        {byNumber, u"3", -1}, {byNumber, u"2.0", -1}, {byNumber, u"0x2", -1}, {byNumber, u"", -1},
        {byPublicId, u"None", -1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        if (c.number < 0) {
            EXPECT_THROW(c.serializer.parseValue(c.text, e), boost::bad_lexical_cast);
            continue;
        }
        Value v = c.serializer.parseValue(c.text, e);
        EXPECT_EQ(v.meta.kind, ValueMeta::Single);
        // The same payload must be readable both as a plain number and as the enum type.
        EXPECT_EQ(v.getValue<unsigned long>(), static_cast<unsigned long>(c.number));
        EXPECT_EQ(c.serializer.parseOptionalValue(c.text, e).getValue<Context>(), static_cast<Context>(c.number));
    }
}

TEST(EnumSerializers, BuildValuesAndContainers) {
    auto const& e = package().metric_data_Context;
    auto const& s = serializerOf<Context>(e, u"");
    Value empty = s.createEmptyOptionalValue(e);
    EXPECT_EQ(empty.meta.kind, ValueMeta::None);
    EXPECT_FALSE(empty.hasPayload());
    // The default is 0 although Context has no literal with that value.
    EXPECT_EQ(s.createDefaultValue(e).getValue<unsigned long>(), 0u);
    EXPECT_EQ(s.toOptionalValue(contextValue(2)), contextValue(2));

    // The repeated, unsorted 2 tells the containers apart: the sequence keeps 2, 1, 2, while the
    // set keeps two values.
    std::vector<Value> const values{contextValue(2), contextValue(1), contextValue(2)};
    Value sequence = s.combineAsUnmanagedSequenceValue(e, values);
    EXPECT_EQ(sequence.meta.kind, ValueMeta::Sequence);
    EXPECT_EQ(sequence.meta.managed, 0);
    // The payload is cast below without any check by the language, so the element and container
    // type are verified first.
    sequence.checkCompatible<std::vector<Context>>();
    EXPECT_EQ(*static_cast<std::vector<Context> const*>(sequence.payload),
              (std::vector<Context>{Context::Load, Context::None, Context::Load}));
    Value set = s.combineAsUnmanagedSetValue(e, values);
    set.checkCompatible<std::set<Context>>();
    EXPECT_EQ(*static_cast<std::set<Context> const*>(set.payload), (std::set<Context>{Context::None, Context::Load}));
    EXPECT_EQ(set.extract().size(), 2u);
}

}  // namespace
