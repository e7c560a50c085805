/*
 * Checks type metadata, the type-erased Value and the native query against the small class model
 * that meta() supplies. The metadata tests build or look up types and follow their owner and
 * superclass links. The Value tests attach hand-written int payload functions, whose calls are
 * tallied in static counters that outlive a test, so a test must zero them before relying on them.
 * The query tests fill a fresh model with elements and compare the answers, order included.
 */
#include <gtest/gtest.h>

#include <kf0/MetaRegistry.hpp>
#include <kf0/Query.hpp>
#include <kf0/Value.hpp>

#include "TestModel.hpp"

namespace {

using namespace kf::zero;
using testmodel::meta;

TEST(Meta, QualifiedNames) {
    auto const& m = meta();
    EXPECT_EQ(m.base->getQualifiedName(), u"testmodel.Base");
    EXPECT_EQ(m.baseName->getQualifiedName(), u"testmodel.Base.Name");

    meta::Package outer = meta::AbstractMetaPackage::createPackage(u"outer", u"test:/outer");
    meta::Package inner = meta::AbstractMetaPackage::createPackage(u"inner", u"test:/outer/inner");
    // Each name is built through the owner links, so they are all set before any name is checked:
    // dark leads to e, then inner, then outer, which gives outer.inner.Shade.Dark.
    inner->setParentPackage(outer);
    meta::Enum e = meta::AbstractMetaPackage::createEnum(u"Shade", "");
    e->setOwningPackage(inner);
    meta::EnumLiteral dark = meta::AbstractMetaPackage::createEnumLiteral(u"Dark", 2, "");
    dark->setParentEnum(e);
    EXPECT_EQ(inner->getQualifiedName(), u"outer.inner");
    EXPECT_EQ(e->getQualifiedName(), u"outer.inner.Shade");
    EXPECT_EQ(dark->getQualifiedName(), u"outer.inner.Shade.Dark");
    // The lookup goes by the literal's value, not its position: the sole literal has value 2, and
    // asking for 1 yields a null handle.
    EXPECT_EQ(e->getLiteral(2), dark);
    EXPECT_FALSE(e->getLiteral(1));
    EXPECT_TRUE(internal::isEnumType(e));
    EXPECT_FALSE(internal::isEnumType(m.base));
    // A null type has to be answered with false rather than dereferenced.
    EXPECT_FALSE(internal::isEnumType(meta::Type()));
}

TEST(Meta, ConformanceFollowsSuperclasses) {
    auto const& m = meta();
    EXPECT_TRUE(m.derived->conformsTo(m.base));
    EXPECT_TRUE(m.derived->conformsTo(m.derived));
    EXPECT_TRUE(m.derived->conformsTo(ModelElement::metaClass()));
    EXPECT_FALSE(m.base->conformsTo(m.derived));
    EXPECT_FALSE(m.other->conformsTo(m.base));
    EXPECT_FALSE(m.base->conformsTo(meta::Type()));
}

TEST(Meta, RegistryHoldsThePrimitiveTypesAndRegisteredNames) {
    auto* registry = meta::MetaRegistry::getInstance();
    EXPECT_EQ(registry, meta::MetaRegistry::getInstance());
    for (char16_t const* name :
         {u"String", u"StdString", u"UInteger64", u"Real", u"UUID", u"Boolean", u"UnlimitedNatural", u"Integer", u"Model"}) {
        meta::PrimitiveType type = registry->getPrimitiveType(name);
        // Narrowing char16_t to char for the failure message loses nothing because these names are
        // plain ASCII.
        ASSERT_TRUE(type) << std::string(name, name + std::char_traits<char16_t>::length(name));
        EXPECT_EQ(type->getName(), name);
        EXPECT_EQ(meta::internal::getPrimitiveTypeFromMetaRegistry(name), type);
        // The primitive types are also elements of the registry's own model, so a search by UUID
        // must lead to the same object as a search by name.
        EXPECT_EQ(registry->getModel().getImpl()->findElement(type.getImpl()->getUuid()), type);
    }
    EXPECT_FALSE(registry->getPrimitiveType(u"NoSuchThing"));

    meta();  // registers the test classes
    EXPECT_EQ(registry->getType("testmodel.Base"), meta().base);
    // Dots and double colons are both accepted as separators and resolve to the same type.
    EXPECT_EQ(registry->getType("testmodel::Base"), meta().base);
    EXPECT_FALSE(registry->getType(""));
    EXPECT_FALSE(registry->getType("testmodel.Nothing"));
}

// Payload functions that count what the core asks of them.
struct Counts {
    static inline int deleted = 0;
    static inline int cloned = 0;
};

void countingDeleter(void* p) {
    ++Counts::deleted;
    delete static_cast<int*>(p);
}
// Dereferences its argument, so it may only be called with a payload present. The copy comes from
// new, which matches the delete in countingDeleter.
void* countingCloner(void const* p) {
    ++Counts::cloned;
    return new int(*static_cast<int const*>(p));
}
bool intComparator(void const* a, void const* b) {
    // Two nulls are equal and a null never equals a number; this test must come before the
    // dereferences below.
    if (!a || !b) {
        return a == b;
    }
    return *static_cast<int const*>(a) == *static_cast<int const*>(b);
}
unsigned long intHasher(void const* p) {
    return static_cast<unsigned long>(*static_cast<int const*>(p)) * 7;
}

// Every call allocates a new int that the returned Value owns, so two values of the same number
// have different payload addresses and compare equal only through the comparator.
Value intValue(int n, meta::Type type = meta().base) {
    Value v{ValueMeta(std::move(type))};
    v.payload = new int(n);
    v.deleter = countingDeleter;
    v.cloner = countingCloner;
    v.comparator = intComparator;
    v.hasher = intHasher;
    return v;
}

TEST(ValueCore, CopyClonesMoveTransfersDestructionFrees) {
    Counts::deleted = Counts::cloned = 0;
    {
        Value a = intValue(5);
        Value b = a;
        EXPECT_EQ(Counts::cloned, 1);
        EXPECT_NE(a.payload, b.payload);
        // The move hands over b's pointer and leaves b null, so the clone count stays at 1.
        Value c = std::move(b);
        EXPECT_EQ(b.payload, nullptr);
        EXPECT_EQ(Counts::cloned, 1);
        // Assignment frees the int that c took from b and clones a's, bringing the totals to one
        // deletion and two clones.
        c = a;
        EXPECT_EQ(Counts::deleted, 1);
        EXPECT_EQ(Counts::cloned, 2);
        EXPECT_EQ(a.meta.kind, ValueMeta::Single);
        EXPECT_EQ(a.meta.managed, 1);
        EXPECT_EQ(a.meta.reflective, 0);
    }
    // Leaving the scope frees the payloads of a and c, so 1 + 2 = 3. The moved-from b must add
    // nothing, although countingDeleter would count a call with null.
    EXPECT_EQ(Counts::deleted, 3);
}

TEST(ValueCore, EqualityNeedsTypeKindAndPayload) {
    EXPECT_EQ(intValue(5), intValue(5));
    EXPECT_NE(intValue(5), intValue(6));
    // Same number but another type, so the payload alone must not decide equality.
    EXPECT_NE(intValue(5), intValue(5, meta().derived));
    Value set = intValue(5);
    set.meta.kind = ValueMeta::Set;
    EXPECT_NE(intValue(5), set);
    Value empty{ValueMeta(meta().base)};
    empty.comparator = intComparator;
    EXPECT_NE(empty, intValue(5));
    EXPECT_EQ(intValue(3).hash(), 21u);
    // With neither payload nor hasher the hash is 0, while the line above gets 3 * 7 = 21 from
    // intHasher.
    EXPECT_EQ(empty.hash(), 0u);
}

TEST(ValueCore, PayloadWithoutClonerIsSharedNotOwned) {
    int shared = 4;
    Value ref{ValueMeta(meta().base)};
    // No deleter or cloner is set, so the copy takes the same address and neither value frees this
    // stack variable. With no comparator either, the shared address is enough for equality.
    ref.payload = &shared;
    Value copy = ref;
    EXPECT_EQ(copy.payload, &shared);
    EXPECT_EQ(copy, ref);
}

TEST(ValueCore, PropertyHeadTakesThePropertyType) {
    ValueMeta head(meta().baseName, ValueMeta::Sequence);
    EXPECT_EQ(head.type, meta().baseName->getType());
    EXPECT_EQ(head.property, meta().baseName);
    EXPECT_EQ(head.kind, ValueMeta::Sequence);
    head.setUnmanaged();
    EXPECT_EQ(head.managed, 0);
}

TEST(NativeQuery, AnswersLiveElementsOfTheClassAndItsSubclassesInCreationOrder) {
    Model model = Model::create();
    auto b1 = testmodel::Base::create(model);
    auto o1 = testmodel::Other::create(model);
    auto d1 = testmodel::Derived::create(model);
    auto b2 = testmodel::Base::create(model);
    auto dead = testmodel::Base::create(model);
    // Destroyed before any query runs, so dead must be missing from every list below even though
    // its handle is still in scope.
    dead.getImpl()->destroy();

    auto engine = query::createNativeQuery();
    engine->setModel(model);
    query::SearchClass all{meta().base, query::CLASS_AND_SUBCLASSES};
    query::SearchClass exact{meta().base, query::EXACT_CLASS};
    query::SearchClass others{meta().other, query::CLASS_AND_SUBCLASSES};
    using List = std::vector<ModelElement>;
    EXPECT_EQ(engine->execute({&all}), (List{b1, d1, b2}));
    EXPECT_EQ(engine->execute({&exact}), (List{b1, b2}));
    // Results follow creation order across the search classes, not the order in which the classes
    // are passed: o1 sits between b1 and d1 although others comes first.
    EXPECT_EQ(engine->execute({&others, &all}), (List{b1, o1, d1, b2}));
    EXPECT_TRUE(engine->execute({}).empty());

    model.getImpl()->destroy();
    // The engine outlives the model's content and must answer with an empty list instead of stale
    // elements.
    EXPECT_TRUE(engine->execute({&all}).empty());
}

TEST(ModelDataSource, QueriesItsStore) {
    Model store = Model::create();
    auto stored = testmodel::Base::create(store);
    ModelDataSource source(store);
    auto q = source.createQuery();
    query::SearchClass all{meta().base, query::CLASS_AND_SUBCLASSES};
    EXPECT_EQ(q->execute({&all}), std::vector<ModelElement>{stored});
    EXPECT_EQ(source.getQueryCount(), 1);
}

}  // namespace
