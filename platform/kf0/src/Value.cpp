/*
 * Carries a payload of any type behind a void pointer, together with the functions that delete,
 * clone, compare, extract and hash it. These functions travel with the payload on every copy and
 * move, so the code here never needs to know the type.
 */
#include <kf0/Value.hpp>

namespace kf::zero {

ValueMeta::ValueMeta(meta::Property const& property_, std::int32_t kind_)
    : type(property_.getImpl() ? property_->getType() : meta::Type()), property(property_), kind(kind_) {}

// A payload without a cloner is a reference that the value does not own
// (for example a collection); copies share it.
Value::Value(Value const& other)
    : meta(other.meta),
      payload(other.payload && other.cloner ? other.cloner(other.payload) : other.payload),
      deleter(other.deleter),
      cloner(other.cloner),
      comparator(other.comparator),
      extractor(other.extractor),
      hasher(other.hasher) {}

Value::Value(Value&& other) noexcept
    : meta(std::move(other.meta)),
      payload(other.payload),
      deleter(other.deleter),
      cloner(other.cloner),
      comparator(other.comparator),
      extractor(other.extractor),
      hasher(other.hasher) {
    // Only one value may own the payload; otherwise both destructors would delete it.
    other.payload = nullptr;
}

Value& Value::operator=(Value const& other) {
    if (this != &other) {
        // The copy comes first: if the cloner throws, this value is still unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // The old payload has to go before its deleter is overwritten below.
        release();
        meta = std::move(other.meta);
        payload = other.payload;
        deleter = other.deleter;
        cloner = other.cloner;
        comparator = other.comparator;
        extractor = other.extractor;
        hasher = other.hasher;
        other.payload = nullptr;
    }
    return *this;
}

Value::~Value() {
    release();
}

void Value::release() noexcept {
    if (payload && deleter) {
        deleter(payload);
    }
    payload = nullptr;
}

bool Value::operator==(Value const& other) const {
    if (meta.type.getImpl() != other.meta.type.getImpl() || meta.kind != other.meta.kind) {
        return false;
    }
    if (comparator) {
        // Either payload may be null here, so a comparator has to cope with that.
        return comparator(payload, other.payload);
    }
    return payload == other.payload;
}

unsigned long Value::hash() const {
    // Hashers may dereference the payload, so a null one never reaches them and hashes to 0.
    return payload && hasher ? hasher(payload) : 0;
}

std::vector<Value> Value::extract() const {
    if (!payload || !extractor) {
        return {};
    }
    return extractor(*this);
}

}  // namespace kf::zero
