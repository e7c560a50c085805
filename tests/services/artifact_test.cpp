// The artifacts of the service framework: elements of its meta-package,
// built into trees by their builder.

#include <gtest/gtest.h>

#include <dqx/Artifact.hpp>
#include <dqx/MetaPackageDqx.hpp>
#include <kf0/MetaRegistry.hpp>

#include "Messages.hpp"
#include "Uuids.hpp"

namespace {

using dqx::Artifact;
using kf::zero::Model;
using testsupport::raises;
using testsupport::uuidOf;

TEST(Artifact, ATreeKeepsNamesTypesAndParents) {
    Model const model = Model::create();
    // No uuid is given here, so create() has to supply one itself; the leaf below passes its own
    // and must keep exactly that one.
    Artifact const root = Artifact::Builder(model).setName(u"Project").setType("project").create();
    Artifact const leaf = Artifact::Builder(model).setName(u"main.c").setType("file").setParent(root).create(
        uuidOf("6f1c2b7e-5b0a-4d55-9d4e-2a9b3c4d5e6f"));
    EXPECT_EQ(leaf.getImpl()->getUuid(), uuidOf("6f1c2b7e-5b0a-4d55-9d4e-2a9b3c4d5e6f"));
    EXPECT_EQ(leaf->getName(), u"main.c");
    EXPECT_EQ(leaf->getType(), "file");
    ASSERT_TRUE(leaf->hasParentArtifact());
    // Compares handles, not names: the parent read back must be the same element as root.
    EXPECT_EQ(leaf->getParentArtifact(), root);
    EXPECT_EQ(leaf->getParentArtifact()->getName(), u"Project");
    EXPECT_FALSE(root->hasParentArtifact());
    // Asking for a missing parent does not raise. It gives an empty handle, whose getImpl() is
    // null, so callers must test it before using the arrow.
    EXPECT_FALSE(root->getParentArtifact().getImpl());
    EXPECT_EQ(model.getImpl()->size(), 2u);
}

TEST(Artifact, ADestroyedParentIsNoParent) {
    Model const model = Model::create();
    Artifact const root = Artifact::Builder(model).setName(u"Project").create();
    Artifact const leaf = Artifact::Builder(model).setName(u"main.c").setParent(root).create();
    // Destroys the element while the leaf still refers to it and the root handle is still in
    // scope. The leaf must then answer as if no parent had been set.
    root.getImpl()->destroy();
    EXPECT_FALSE(leaf->hasParentArtifact());
    EXPECT_FALSE(leaf->getParentArtifact());
}

TEST(Artifact, CreationNeedsALiveModelAndAParentOfTheSameModel) {
    Model const model = Model::create();
    Model const other = Model::create();
    Artifact const root = Artifact::Builder(other).setName(u"Project").create();
    // The lambda holds both setParent() and create(), so the test does not fix which of the two
    // calls raises.
    EXPECT_TRUE(raises([&] { Artifact::Builder(model).setParent(root).create(); }, "kf0:messages",
                       "CannotCreateCrossModelAssociation"));
    EXPECT_TRUE(raises([&] { Artifact::Builder(Model()).create(); }, "kf0:messages", "CannotCreateWithoutModel"));
    // Neither of the two refused creations may leave a half-built element behind, so the model is
    // still empty.
    EXPECT_EQ(model.getImpl()->size(), 0u);
    // The uuid is taken by root in the same model. The size checked next stays 1: the refusal
    // neither adds an element nor replaces root.
    EXPECT_TRUE(raises([&] { Artifact::Builder(other).create(root.getImpl()->getUuid()); }, "kf0:messages",
                       "DuplicateElementId"));
    EXPECT_EQ(other.getImpl()->size(), 1u);
}

TEST(Artifact, IsAClassOfThePlatformMetaPackageWithABuilderFactory) {
    auto* registry = kf::zero::meta::MetaRegistry::getInstance();
    kf::zero::meta::Class const& cls = Artifact::metaClass();
    EXPECT_EQ(cls, MetaPackageDqx::getInstance()->dqx_Artifact);
    EXPECT_EQ(cls->getQualifiedName(), u"dqx.Artifact");
    EXPECT_EQ(cls->getOwningPackage(), MetaPackageDqx::getInstance()->dqx);
    EXPECT_TRUE(cls->conformsTo(kf::zero::ModelElement::metaClass()));
    // The registry has to find the class under both spellings, with a dot and with a double colon.
    EXPECT_EQ(registry->getType("dqx.Artifact"), cls);
    EXPECT_EQ(registry->getType("dqx::Artifact"), cls);
    Model const model = Model::create();
    kf::zero::meta::BuilderFactory factory = registry->getBuilderFactory(cls);
    // ASSERT rather than EXPECT, as the factory is called right below and must not be null there.
    ASSERT_NE(factory, nullptr);
    kf::zero::ModelElement const made = factory(model)->create();
    EXPECT_EQ(made.getImpl()->getMetaClass(), cls);
    // static_cast checks nothing at run time; it relies on the metaclass compared in the line
    // before. A name that was never set reads as empty text.
    EXPECT_EQ(static_cast<Artifact::Impl*>(made.getImpl())->getName(), u"");
}

}  // namespace
