/*
 * Supplies the non-template half of the class bindings: input checks, error raising, UUID text,
 * and host objects for collections and meta-classes. The method templates check their inputs here
 * before they touch the model, and a raise does not return to them. Both kinds of announcement ask
 * the binding registry for the host object and add a reference only when it reports a new entry
 * through isNew.
 */
#include "bindings/pattern/Conversions.hpp"

#include <boost/lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <vx/vx.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/HostError.hpp"
#include "runtime/Raise.hpp"

namespace metric::data::hq::detail {

tobs::InternedName internName(char const* text) {
    return tobs::internal::makeInterned(text);
}

kf::zero::Model extractModel(tobs::COSValue value) {
    return kf::zero::hq::boundModel(value.getArray());
}

std::size_t elementCount(vxArray const* array) {
    return vxGetNumberOfElements(array);
}

bool isInitializer(vxArray const* array, bool atLeastOne) {
    vxClassID const id = vxGetClassID(array);
    std::size_t const count = elementCount(array);
    // An empty array fails in both modes; a 1-by-3 struct passes only with atLeastOne, for callers
    // that read just its first element.
    return (id == vxSTRUCT_CLASS || id == vxOBJECT_CLASS) && (atLeastOne ? count >= 1 : count == 1);
}

void raiseInvalidHandle() {
    vxErrMsgId(component_Vestra::catalog_class::key_InvalidHandle());
}

void raiseInvalidValue() {
    kf::zero::reportException(kf0::messages::InvalidValue());
}

void requireInputs(int nrhs, int count) {
    if (nrhs < count) {
        raiseInvalidValue();
    }
}

std::u16string uuidToText(boost::uuids::uuid const& uuid) {
    std::string const text = boost::lexical_cast<std::string>(uuid);
    // Widening char by char is enough because the text holds only hex digits and hyphens, which
    // are ASCII.
    return std::u16string(text.begin(), text.end());
}

namespace {

tobs::COSValue announceOwned(kf::zero::AbstractOwnedCollection const* collection, char const* className) {
    auto* held = const_cast<kf::zero::AbstractOwnedCollection*>(collection);
    bool isNew = false;
    tobs::COSValue const value = tobs::factory::basic::BindingRegistry::announce(held, internName(className), isNew);
    // The reference goes to the owner, not the collection. Adding it on every announcement would
    // raise the owner's count each time the same property is read.
    if (isNew && held != nullptr && held->getOwner() != nullptr) {
        held->getOwner()->addRef();
    }
    return value;
}

}  // namespace

tobs::COSValue announceCollection(kf::zero::ReferenceCollection const* collection) {
    using namespace kf::zero::hq;
    kf::zero::GenericCollectionInterface const* face = collection ? collection->getGenericInterface() : nullptr;
    char const* className = SetClassName;
    // A null collection, or one matching none of these interfaces, keeps the plain set class.
    if (face != nullptr && face->isSequenceInterface()) {
        className = SequenceClassName;
    } else if (face != nullptr && face->isMapInterface()) {
        className = MapClassName;
    } else if (face != nullptr && face->isMultimapInterface()) {
        className = MultimapClassName;
    }
    return announceOwned(collection, className);
}

tobs::COSValue announceCollection(kf::zero::AbstractPrimitiveCollection const* collection) {
    using namespace kf::zero::hq;
    // Null counts as SetKind, so it ends in the last branch below.
    std::int32_t const kind = collection ? collection->getKind() : kf::zero::AbstractPrimitiveCollection::SetKind;
    char const* className = kind == kf::zero::AbstractPrimitiveCollection::SequenceKind ? PrimitiveSequenceClassName
                            : kind == kf::zero::AbstractPrimitiveCollection::AssociativeKind
                                ? PrimitiveAssociativeClassName
                                : PrimitiveSetClassName;
    return announceOwned(collection, className);
}

// A meta-class's own meta-class is the one of meta-classes.
void staticMetaClassInvoker(kf::zero::meta::Class const& (*metaClass)(), tobs::COSClient const&, int& nlhs,
                            tobs::COSValue* plhs, int, tobs::COSValue const*) {
    kf::zero::ModelElement::Impl* cls = metaClass().getImpl();
    // Leaving before the announcement means that a call without an output slot adds no registry
    // entry and no reference.
    if (plhs == nullptr) {
        return;
    }
    bool isNew = false;
    plhs[0] = tobs::factory::basic::BindingRegistry::announce(cls, internName(kf::zero::hq::MetaClassClassName), isNew);
    if (isNew && cls != nullptr) {
        cls->addRef();
    }
    // An output was stored even if the caller asked for none, so 0 becomes 1; other counts stay.
    if (nlhs == 0) {
        nlhs = 1;
    }
}

}  // namespace metric::data::hq::detail
