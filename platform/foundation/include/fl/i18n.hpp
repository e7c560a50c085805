#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fl/filesystem.hpp>

namespace resource_core {
class BaseMsgID;
}

namespace fl::i18n {

// UTF-8 <-> UTF-16 conversion; invalid sequences are skipped.
std::string ustring_to_utf8(std::u16string_view text);
std::u16string utf8_to_ustring(std::string_view text);

// A UTF-16 text as a byte text (UTF-8).
std::string to_string(std::u16string_view text);

// The text with each placeholder {n} replaced by the n-th argument of the
// message (from 1); other braces, and placeholders past the last argument,
// stay as they are.
std::u16string fillArguments(std::u16string_view text, resource_core::BaseMsgID const& id);

// The text of a message for a person: its catalog's text in the current
// locale with the arguments filled, followed by " (catalog:key)"; without a
// catalog text, "catalog:key" followed by its arguments in brackets.
std::u16string formatMessage(resource_core::BaseMsgID const& id);

// A locale: a language with an optional territory and modifier.
class ZrLocale {
public:
    // The locale of a POSIX locale name language[_TERRITORY][.encoding][@modifier]
    // (language: 2 or 3 lower-case letters; territory: 2 upper-case letters or
    // 3 digits); nothing for any other text, "C" and "POSIX" included.
    static std::optional<ZrLocale> createLocale(std::string_view name);

    // The process-wide current locale; "en_US" until it is set.
    static ZrLocale global();
    // Sets the process-wide current locale and answers the one it replaces.
    static ZrLocale global(ZrLocale const& locale);

    // The full name without the encoding, as "de_DE" or "sr_RS@latin".
    std::string const& getName() const noexcept { return m_name; }
    // The language part, as "de".
    std::string const& getLanguage() const noexcept { return m_language; }

    friend bool operator==(ZrLocale const&, ZrLocale const&) = default;

private:
    ZrLocale(std::string name, std::string language) : m_name(std::move(name)), m_language(std::move(language)) {}

    std::string m_name;
    std::string m_language;
};

// The id of a message catalog, "component:name", as "dashboard:algomanager";
// both parts are ASCII letters, digits and '_'.
class CatalogID {
public:
    // Raises std::invalid_argument for a text of another form.
    explicit CatalogID(std::string_view text);

    std::string const& getComponent() const noexcept { return m_component; }
    std::string const& getName() const noexcept { return m_name; }
    // "component:name".
    std::string toString() const { return m_component + ':' + m_name; }

    friend bool operator==(CatalogID const&, CatalogID const&) = default;

private:
    std::string m_component;
    std::string m_name;
};

// A message id written as "component:name:key", as
// "dashboard:algomanager:MetricMetaInfoNotAvailable".
class MessageID {
public:
    // Raises std::invalid_argument for a text that is not a message id.
    explicit MessageID(std::string_view text);

    // The catalog part, "component:name".
    std::string const& getCatalogID() const noexcept { return m_catalog; }
    std::string const& getKey() const noexcept { return m_key; }

private:
    std::string m_catalog;
    std::string m_key;
};

// The texts of one catalog in one locale, read from the catalog file
// "<component>/<locale>/<name>.json": a JSON object from key to text.
class MessageCatalog {
public:
    // The catalog of an id for a locale: the first catalog directory that has
    // the file in the folder of the locale's name, else the first that has it
    // in the folder of its language. Catalog directories are searched in the
    // order they were added, then the installation's "resources" folder. A
    // file is read once per process.
    // Raises std::out_of_range when no directory has the catalog and
    // std::runtime_error when its file is not a catalog.
    static std::shared_ptr<MessageCatalog const> GetMessageCatalog(CatalogID const& id, ZrLocale const& locale);

    // Adds a directory to search for catalogs (once; an empty path raises
    // std::invalid_argument), or removes it.
    static void addCatalogDirectory(filesystem::path const& directory);
    static void removeCatalogDirectory(filesystem::path const& directory);

    // The text of a key; raises std::out_of_range when the catalog has none.
    std::u16string getMsgKey(std::string_view key) const;

    CatalogID const& getCatalogID() const noexcept { return m_id; }
    // The locale folder that the catalog was read from, as "de".
    std::string const& getLocaleName() const noexcept { return m_locale; }

private:
    MessageCatalog(CatalogID id, std::string locale) : m_id(std::move(id)), m_locale(std::move(locale)) {}
    static std::shared_ptr<MessageCatalog const> read(CatalogID const& id, std::string const& locale,
                                                      std::string const& file);

    CatalogID m_id;
    std::string m_locale;
    std::map<std::string, std::u16string, std::less<>> m_texts;
};

}  // namespace fl::i18n
