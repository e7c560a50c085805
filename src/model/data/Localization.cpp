/*
 * Produces translated copies of algorithm descriptions and of their value and parameter parts. The
 * two local helpers build the copies and take the translation as a function, so the same code
 * serves a known locale and the fallback that returns texts unchanged. The sources are only read,
 * and every copy is created in its source's model.
 */
#include "model/data/Localization.hpp"

#include <functional>
#include <optional>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace metric::data {

namespace {

using Translate = std::function<std::u16string(std::u16string const&)>;

MetricValueMetaInfo localizedValue(MetricValueMetaInfo const& source, Translate const& translate) {
    MetricValueMetaInfo const made = MetricValueMetaInfo::Builder(source->getModel()).create();
    made->setName(translate(source->getName()));
    made->setUnit(source->getUnit());
    made->setType(source->getType());
    // Entries are appended in source order, so a translated field or enumeration name keeps its
    // position.
    for (std::u16string const& field : source->getFields()) {
        made->getFieldsMutable().push_back(translate(field));
    }
    for (std::u16string const& name : source->getEnumNames()) {
        made->getEnumNamesMutable().push_back(translate(name));
    }
    return made;
}

ParameterMetaInfo localizedParameter(ParameterMetaInfo const& source, Translate const& translate) {
    ParameterMetaInfo const made = ParameterMetaInfo::Builder(source->getModel()).create();
    made->setName(translate(source->getName()));
    // The ID is carried over untranslated because it is the key in parameter maps, not display
    // text.
    made->setID(source->getID());
    return made;
}

}  // namespace

std::u16string translateText(std::u16string const& text, fl::i18n::ZrLocale const& locale) {
    if (text.empty()) {
        return text;
    }
    // Parsing the id, opening the catalog and finding the key may each throw; any failure falls
    // back to the original text, so an ordinary display name passes through.
    try {
        fl::i18n::MessageID const id(fl::i18n::to_string(text));
        fl::i18n::CatalogID const catalog(id.getCatalogID());
        return fl::i18n::MessageCatalog::GetMessageCatalog(catalog, locale)->getMsgKey(id.getKey());
    } catch (...) {
        return text;
    }
}

MetricValueMetaInfo localizeValueMetaInfo(MetricValueMetaInfo const& source, fl::i18n::ZrLocale const& locale) {
    return localizedValue(source, [&](std::u16string const& text) { return translateText(text, locale); });
}

ParameterMetaInfo localizeParameterMetaInfo(ParameterMetaInfo const& source, fl::i18n::ZrLocale const& locale) {
    return localizedParameter(source, [&](std::u16string const& text) { return translateText(text, locale); });
}

std::vector<AlgorithmMetaInfo> localize(AlgorithmMetaInfo source, std::string const& localeName) {
    if (!source) {
        kf::zero::reportException(kf0::messages::InvalidValue());
    }
    // The optional is empty when the name gives no locale. The lambda below then returns each text
    // as it is, yet the copy still records the requested name in Locale.
    std::optional<fl::i18n::ZrLocale> const locale = fl::i18n::ZrLocale::createLocale(localeName);
    Translate const translate = [&](std::u16string const& text) {
        return locale ? translateText(text, *locale) : text;
    };
    kf::zero::Model const model = source->getModel();
    AlgorithmMetaInfo const made = AlgorithmMetaInfo::Builder(model).set<AlgorithmMetaInfo::Locale>(localeName).create();
    made->setName(translate(source->getName()));
    made->setDescription(translate(source->getDescription()));
    if (MetricValueMetaInfo const value = source->getValueName()) {
        made->setValueName(localizedValue(value, translate));
    }
    for (auto const& [id, parameter] : source->getParameterNames()) {
        // The copied parameter already has its ID when inserted, which the map needs as key. IDs
        // are unique in the source map, so Fail should not trigger here.
        made->getParameterNamesMutable().insert(localizedParameter(parameter, translate),
                                                kf::zero::CollisionResolution::Fail);
    }
    return {made};
}

}  // namespace metric::data
