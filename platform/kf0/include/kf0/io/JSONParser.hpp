#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <kf0/Element.hpp>

namespace kf::zero::io {

// Whether a parse records the file as the model's URI. Models here carry no
// URI: the value is accepted for compatibility and not used.
enum class UpdateModelURI : std::int32_t { No = 0, Yes = 1 };

// Reads model files into a target model. A parse succeeds as a whole or
// raises and leaves the target model as it was.
class Parser {
public:
    // The largest file or text that a parse reads. At its peak a parse holds
    // about 10 bytes per byte of text (the text, its document and the
    // elements made: about 1.4 kB for an element of about 140 bytes of
    // text), so a parse at the limit stays under 3 GB, and a model of a
    // million elements (about 140 MB of text) fits under it.
    static constexpr std::size_t maxFileSize = std::size_t(256) << 20;

    Parser() = default;
    Parser(Parser const&) = delete;
    Parser& operator=(Parser const&) = delete;
    virtual ~Parser();

    void setTargetModel(Model const& model) { m_target = model; }
    Model const& getTargetModel() const noexcept { return m_target; }

    // Reads the file (a UTF-16 path) and parses its text. A file that cannot
    // be read raises "kf0:io" CannotReadFile (the path in UTF-8), one larger
    // than maxFileSize FileTooLarge (the limit).
    void parseFile(std::u16string const& path, UpdateModelURI update);

    // Adds the elements of the text to the target model; without a live
    // target model raises "kf0:messages" CannotCreateWithoutModel.
    virtual void parseText(std::string_view text) = 0;

private:
    Model m_target;
};

// The JSON model format: a file is an array of the model's top-level
// elements. An element is an object with "class" (the qualified class name),
// an optional "uuid" (canonical text) and one member per property under its
// name: values as JSON strings, numbers and booleans, enumerations by literal
// name, data types as objects of their properties, many-valued properties as
// arrays, contained elements nested (a map's as an array of its elements),
// referred elements as their UUID text, resolved once the whole text is read,
// and a referred proxy as an object of its "class" and "proxy", the two texts
// of its proxy id and a third when it names another model; each such object
// reads as a proxy of its own. Failures raise a key of "kf0:io" whose argument
// is the JSON pointer of the offending place, after InvalidJSON (nlohmann's
// message), FileTooLarge and NestingTooDeep (the limit): DuplicateMember (a
// member name twice in one object), UnknownClass, NotCreatable (an abstract
// class or one without a builder), IncompatibleClass (not a class that the
// property holds), UnknownProperty, ReadOnlyProperty, WrongValueKind,
// UnknownLiteral, UnsupportedType, InvalidUUID (not canonical, or nil),
// DuplicateUUID, DuplicateKey (a second element under a map's key),
// DuplicateReference (an element twice in a unique list), UnresolvedReference
// (a UUID that the text does not hold).
class JSONParser : public Parser {
public:
    // The deepest nesting of JSON arrays and objects that a text may have.
    static constexpr int maxDepth = 256;

    void parseText(std::string_view text) override;
};

}  // namespace kf::zero::io
