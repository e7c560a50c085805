#include "TestModel.hpp"

#include <kf0/MetaRegistry.hpp>

namespace testmodel {

namespace {

using namespace kf::zero::meta;

Property property(char16_t const* name, Class const& owner, Type const& type, char const* uuid) {
    Property p = AbstractMetaPackage::createProperty(name, 1, false, uuid);
    p->setOwningType(owner);
    p->setType(type);
    return p;
}

// The registered type of this name, created as the library's meta-model
// will create it when the registry does not hold it yet.
template <class Make>
Type registered(char const* qualifiedName, Make make) {
    MetaRegistry* registry = MetaRegistry::getInstance();
    if (Type const& existing = registry->getType(qualifiedName)) {
        return existing;
    }
    Type type = make();
    registry->registerTypeNames(type, "", qualifiedName, "");
    return type;
}

Type enumType(char16_t const* name, char const* qualifiedName, char const* uuid) {
    return registered(qualifiedName, [&] {
        Enum e = AbstractMetaPackage::createEnum(name, uuid);
        e->setQualifiedName(std::u16string(qualifiedName, qualifiedName + std::char_traits<char>::length(qualifiedName)));
        e->setUnderlyingType(internal::getPrimitiveTypeFromMetaRegistry(u"Integer"));
        return Type(e);
    });
}

MetaPackage build() {
    MetaPackage m;
    m.package = AbstractMetaPackage::createPackage(u"testmodel", u"test:/testmodel");
    m.base = AbstractMetaPackage::createClass(u"Base", "testmodel.Base", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    m.derived =
        AbstractMetaPackage::createClass(u"Derived", "testmodel.Derived", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca428");
    m.other = AbstractMetaPackage::createClass(u"Other", "testmodel.Other", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca429");
    for (Class const* c : {&m.base, &m.derived, &m.other}) {
        (*c)->setOwningPackage(m.package);
        (*c)->setSuperclass(kf::zero::ModelElement::metaClass());
    }
    m.derived->setSuperclass(m.base);
    m.baseName = property(u"Name", m.base, internal::getPrimitiveTypeFromMetaRegistry(u"String"),
                          "1b4e28ba-2fa1-11d2-883f-0016d3cca430");
    m.baseWeight = property(u"Weight", m.base, internal::getPrimitiveTypeFromMetaRegistry(u"Real"),
                            "1b4e28ba-2fa1-11d2-883f-0016d3cca431");
    m.baseLink = property(u"Link", m.base, m.base, "1b4e28ba-2fa1-11d2-883f-0016d3cca432");
    m.derivedLink = property(u"Partner", m.derived, m.derived, "1b4e28ba-2fa1-11d2-883f-0016d3cca433");
    MetaRegistry::getInstance()->registerTypeNames(m.base, "testmodel::Base", "testmodel.Base", "");

    m.context = enumType(u"Context", "metric.data.Context", "1b4e28ba-2fa1-11d2-883f-0016d3cca440");
    m.valueType = enumType(u"ValueType", "metric.data.ValueType", "1b4e28ba-2fa1-11d2-883f-0016d3cca441");
    m.resultStatus = registered("metric.data.ResultStatus", [] {
        return Type(AbstractMetaPackage::createDataType(u"ResultStatus", "metric.data.ResultStatus",
                                                        "1b4e28ba-2fa1-11d2-883f-0016d3cca442"));
    });
    return m;
}

}  // namespace

MetaPackage const& meta() {
    static MetaPackage const instance = build();
    return instance;
}

Base::Base(Impl* impl) noexcept : ModelElement(impl) {}
Derived::Derived(Impl* impl) noexcept : Base(impl) {}
Other::Other(Impl* impl) noexcept : ModelElement(impl) {}

Base Base::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Base(new Impl(model, uuid));
}

kf::zero::query::ConstrainableWithAttachment<std::u16string, kf::zero::query::MetaclassAttachment<Base>>& Base::name() {
    static kf::zero::query::ConstrainableWithAttachment<std::u16string, kf::zero::query::MetaclassAttachment<Base>> term(
        {}, meta().baseName);
    return term;
}

Derived Derived::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Derived(new Impl(model, uuid));
}

Other Other::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Other(new Impl(model, uuid));
}

}  // namespace testmodel
