#include "TestModel.hpp"

#include <kf0/Collections.hpp>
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

    m.holder = AbstractMetaPackage::createClass(u"Holder", "testmodel.Holder", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca434");
    m.peer = AbstractMetaPackage::createClass(u"Peer", "testmodel.Peer", false, "1b4e28ba-2fa1-11d2-883f-0016d3cca435");
    for (Class const* c : {&m.holder, &m.peer}) {
        (*c)->setOwningPackage(m.package);
        (*c)->setSuperclass(kf::zero::ModelElement::metaClass());
    }
    auto many = [&](char16_t const* name, Class const& owner, Type const& type, bool composite, std::uint32_t index,
                    char const* uuid) {
        Property p = AbstractMetaPackage::createProperty(name, 2, composite, uuid);
        p->setOwningType(owner);
        p->setType(type);
        p->setIsOrdered(true);
        p->setUpper(-1);
        AbstractMetaPackage::setPropertyIndex(p, index);
        return p;
    };
    m.holderChildren = many(u"Children", m.holder, m.base, true, 1, "1b4e28ba-2fa1-11d2-883f-0016d3cca436");
    m.holderPeers = many(u"Peers", m.holder, m.peer, false, 2, "1b4e28ba-2fa1-11d2-883f-0016d3cca437");
    m.peerHolders = many(u"Holders", m.peer, m.holder, false, 1, "1b4e28ba-2fa1-11d2-883f-0016d3cca438");
    m.holderPeers->setIsUnique(true);
    m.peerHolders->setIsUnique(true);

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

Holder::Holder(Impl* impl) noexcept : ModelElement(impl) {}
Peer::Peer(Impl* impl) noexcept : ModelElement(impl) {}

Holder Holder::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Holder(new Impl(model, uuid));
}

Peer Peer::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Peer(new Impl(model, uuid));
}

Holder::Impl::Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(model, uuid),
      children(this, false, meta().holderChildren.getImpl(), nullptr),
      peers(this, true, meta().holderPeers.getImpl(), meta().peerHolders.getImpl()) {}

kf::zero::Value Holder::Impl::getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const {
    if (property == meta().holderChildren) {
        return kf::zero::makeCollectionValue(property, children);
    }
    if (property == meta().holderPeers) {
        return kf::zero::makeCollectionValue(property, peers);
    }
    return ModelElement::Impl::getPropertyValue(property, tag);
}

void Holder::Impl::inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().holderPeers) {
        notifyModifying(2);
        _basicAdd(peers, owner);
        return;
    }
    ModelElement::Impl::inverseAdd(owner, property);
}

void Holder::Impl::inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().holderPeers) {
        _basicRemove(peers, owner);
        return;
    }
    ModelElement::Impl::inverseRemove(owner, property);
}

bool Holder::Impl::inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                          kf::zero::meta::Property const& property) const {
    if (property == meta().holderPeers) {
        return _basicContainsProxyTo(peers, owner);
    }
    return ModelElement::Impl::inverseContainsProxyTo(owner, property);
}

void Holder::Impl::basicDisassociateAll() {
    _basicClear(children);
    _basicClear(peers);
}

void Peer::Impl::basicDisassociateAll() {
    _basicClear(holders);
}

Peer::Impl::Impl(kf::zero::Model const& model, boost::uuids::uuid const& uuid)
    : ModelElement::Impl(model, uuid), holders(this, true, meta().peerHolders.getImpl(), meta().holderPeers.getImpl()) {}

kf::zero::Value Peer::Impl::getPropertyValue(kf::zero::meta::Property const& property, ReflectionPrivateTag tag) const {
    if (property == meta().peerHolders) {
        return kf::zero::makeCollectionValue(property, holders);
    }
    return ModelElement::Impl::getPropertyValue(property, tag);
}

void Peer::Impl::inverseAdd(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().peerHolders) {
        notifyModifying(1);
        _basicAdd(holders, owner);
        return;
    }
    ModelElement::Impl::inverseAdd(owner, property);
}

void Peer::Impl::inverseRemove(kf::zero::ModelElement const& owner, kf::zero::meta::Property const& property) {
    if (property == meta().peerHolders) {
        _basicRemove(holders, owner);
        return;
    }
    ModelElement::Impl::inverseRemove(owner, property);
}

bool Peer::Impl::inverseContainsProxyTo(kf::zero::ModelElement const& owner,
                                        kf::zero::meta::Property const& property) const {
    if (property == meta().peerHolders) {
        return _basicContainsProxyTo(holders, owner);
    }
    return ModelElement::Impl::inverseContainsProxyTo(owner, property);
}

Derived Derived::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Derived(new Impl(model, uuid));
}

Other Other::create(kf::zero::Model const& model, boost::uuids::uuid const& uuid) {
    return Other(new Impl(model, uuid));
}

}  // namespace testmodel
