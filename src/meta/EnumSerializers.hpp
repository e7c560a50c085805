/*
 * Converts enum values between typed Values and text. The base template does the wrapping and
 * unwrapping and leaves two conversions, serializeEnum and parseEnum, to its three subclasses,
 * which differ in the text they use. Literals are looked up in the enum type at each conversion,
 * not copied at construction, so a serializer may be made early but must not be used before the
 * enum has its literals.
 */
#pragma once

// The property serializers of the model's enums: one value as the literal's
// name, as its number, or as its public identifier.

#include <set>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>

#include <fl/i18n.hpp>
#include <kf0/Serializers.hpp>

#include "runtime/TypedValue.hpp"

namespace kf::zero::meta {

// What every enum serializer shares: values and their containers.
template <class E>
class DefaultPropertySerializer : public PropertySerializer {
public:
    explicit DefaultPropertySerializer(Type type) : m_type(std::move(type)) {}

    std::u16string serializeValue(Value const& value) const override {
        value.checkCompatible<E>();
        return serializeEnum(value.getValue<E>());
    }

    // The text is looked up in m_type, the enum given at construction; the type parameter merely
    // labels the resulting Value.
    Value parseValue(std::u16string const& text, Type const& type) const override {
        return typed::singleValue(type, parseEnum(text));
    }

    // Empty text is no special case here: it goes to parseEnum like any other text. The empty
    // optional comes from createEmptyOptionalValue instead. The check confirms that the result can
    // be read as an optional of E.
    Value parseOptionalValue(std::u16string const& text, Type const& type) const override {
        Value value = typed::singleValue(type, parseEnum(text));
        value.checkCompatible<boost::optional<E>>();
        return value;
    }

    Value createEmptyOptionalValue(Type const& type) const override { return Value{ValueMeta(type, ValueMeta::None)}; }

    // E{} is the enumerator with number 0, whether or not a literal has that number.
    Value createDefaultValue(Type const& type) const override { return typed::singleValue(type, E{}); }

    // Keeps the order and the duplicates of the input, unlike the set variant.
    Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const override {
        std::vector<E> container;
        container.reserve(values.size());
        for (Value const& value : values) {
            container.push_back(value.getValue<E>());
        }
        return typed::containerValue(type, std::move(container));
    }

    // Duplicates collapse and the order becomes that of the numbers: values 2, 0, 2 give the set
    // 0, 2.
    Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const override {
        std::set<E> container;
        for (Value const& value : values) {
            container.insert(value.getValue<E>());
        }
        return typed::containerValue(type, std::move(container));
    }

    virtual std::u16string serializeEnum(E const& value) const = 0;
    // Raises boost::bad_lexical_cast for text that names no literal.
    virtual E parseEnum(std::u16string const& text) const = 0;

protected:
    // The literals of the enum by name, ascending.
    std::map<std::u16string, EnumLiteral> const& literals() const {
        // A shared empty map lets the method return a reference even when m_type is not an enum;
        // lookups then find nothing, so every parseEnum below throws.
        static std::map<std::u16string, EnumLiteral> const none;
        auto const* e = dynamic_cast<Enum::Impl const*>(m_type.getImpl());
        return e ? e->getLiterals() : none;
    }

    // The first literal, by name, that has the value; an empty handle when none.
    EnumLiteral literalOf(E value) const {
        // The map is ordered by name, so aliases resolve predictably: if "A" and "B" both have the
        // value 1, the answer is "A".
        for (auto const& [name, literal] : literals()) {
            if (literal->getValue() == static_cast<std::int32_t>(value)) {
                return literal;
            }
        }
        return {};
    }

    Type m_type;
};

// Uses the literal's name. Parsing accepts each alias of a number, but writing gives the first
// name, so "B" may come back as "A".
template <class E>
class EnumPropertySerializerAsName : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

    // A value that no literal has becomes empty text instead of an error.
    std::u16string serializeEnum(E const& value) const override {
        EnumLiteral const literal = this->literalOf(value);
        return literal ? literal->getName() : std::u16string();
    }

    E parseEnum(std::u16string const& text) const override {
        auto const& literals = this->literals();
        auto found = literals.find(text);
        if (found == literals.end()) {
            throw boost::bad_lexical_cast();
        }
        return static_cast<E>(found->second->getValue());
    }
};

// Uses the literal's number in decimal.
template <class E>
class EnumPropertySerializerAsValue : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

    // The text holds just ASCII digits and perhaps a minus sign, so widening char by char to
    // UTF-16 is exact. The literals are not consulted.
    std::u16string serializeEnum(E const& value) const override {
        std::string const digits = boost::lexical_cast<std::string>(static_cast<int>(value));
        return std::u16string(digits.begin(), digits.end());
    }

    // Text such as "1x" makes lexical_cast itself throw bad_lexical_cast; a proper number without
    // a literal throws the same type, so callers have one error to handle.
    E parseEnum(std::u16string const& text) const override {
        int const number = boost::lexical_cast<int>(fl::i18n::ustring_to_utf8(text));
        if (!this->literalOf(static_cast<E>(number))) {
            throw boost::bad_lexical_cast();
        }
        return static_cast<E>(number);
    }
};

// Uses the public identifier, which a literal may lack.
template <class E>
class EnumPropertySerializerAsPublicId : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

    // A literal without a public identifier is written by its name; a value without a literal
    // gives empty text.
    std::u16string serializeEnum(E const& value) const override {
        EnumLiteral const literal = this->literalOf(value);
        if (!literal) {
            return {};
        }
        return literal->getPublicIdentifier() ? *literal->getPublicIdentifier() : literal->getName();
    }

    // The lookup is left to the enum itself. A type that is not an enum and an identifier that
    // finds nothing both end as an empty handle, hence in the same exception.
    E parseEnum(std::u16string const& text) const override {
        auto const* e = dynamic_cast<Enum::Impl const*>(this->m_type.getImpl());
        EnumLiteral const literal = e ? e->getLiteralByPublicIdentifier(text) : EnumLiteral();
        if (!literal) {
            throw boost::bad_lexical_cast();
        }
        return static_cast<E>(literal->getValue());
    }
};

}  // namespace kf::zero::meta
