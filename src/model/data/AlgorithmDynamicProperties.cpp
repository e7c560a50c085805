/*
 * Makes, copies and extends the configured instance of an algorithm, and finds its meta
 * information for a locale. Both locale queries end in one lookup over the ordered map of meta
 * information, which falls back from the exact name to the language, then to English, then to the
 * first entry. The adding operations check the element first and build the new child in its own
 * model.
 */
#include "model/data/AlgorithmDynamicProperties.hpp"

#include <iterator>
#include <optional>
#include <string_view>

#include "collections/GenericGate.hpp"
#include "meta/ClassBinding.hpp"
#include "model/pattern/Copies.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace metric::data {

namespace {

bool startsWith(std::string const& key, std::string_view prefix) noexcept {
    return std::string_view(key).starts_with(prefix);
}

}  // namespace

AlgorithmDynamicProperties AlgorithmDynamicProperties::createEmptyInstance(kf::zero::Model const& targetModel) {
    return Builder(targetModel).create();
}

AlgorithmDynamicProperties AlgorithmDynamicProperties::Impl::copy(kf::zero::Model const& targetModel) const {
    return dashboard::model::copyInto<AlgorithmDynamicProperties>(*this, targetModel, [&] {
        AlgorithmDynamicProperties const made = Builder(targetModel)
                                                    .set<ID>(getID())
                                                    .set<AlgorithmID>(getAlgorithmID())
                                                    .set<MapKey>(getMapKey())
                                                    .set<AnchorID>(getAnchorID())
                                                    .create();
        // No key is passed: the map takes it from the element's locale, which the copy carries
        // over, so keys distinct in the source stay distinct here.
        for (auto const& [locale, info] : getMetaInformation()) {
            made->getMetaInformationMutable().insert(info->copy(targetModel), kf::zero::CollisionResolution::Fail);
        }
        // Appending in source order keeps the sequence and its repeated IDs.
        for (AlgorithmDependency const& dependency : getAlgorithmDependencies()) {
            made->getAlgorithmDependenciesMutable().push_back(dependency->copy(targetModel));
        }
        return made;
    });
}

AlgorithmMetaInfo AlgorithmDynamicProperties::Impl::getMetaInfoForCurrentLocale() const {
    return lookup(fl::i18n::ZrLocale::global());
}

AlgorithmMetaInfo AlgorithmDynamicProperties::Impl::getMetaInfoForLocale(std::string const& locale) const {
    // The empty name is answered here, by its exact key, and gets none of the fallbacks of the
    // lookup.
    if (locale.empty()) {
        return getMetaInformation()[locale];
    }
    std::optional<fl::i18n::ZrLocale> const platformLocale = fl::i18n::ZrLocale::createLocale(locale);
    // A name that is no locale yields a null handle even if entries exist; the fallbacks serve
    // real locales only.
    return platformLocale ? lookup(*platformLocale) : AlgorithmMetaInfo();
}

// Ordered lookups only, one or two per step. Keys that begin with the
// language follow each other in key order and a name begins with its
// language, so the first key not below the name is the name itself, or the
// first key of the language unless the key before it has the language too.
AlgorithmMetaInfo AlgorithmDynamicProperties::Impl::lookup(fl::i18n::ZrLocale const& locale) const {
    auto& entries = getMetaInformation().getContainer();
    std::string const& name = locale.getName();
    std::string const& language = locale.getLanguage();
    auto found = entries.lower_bound(name);
    if (found != entries.end() && found->first == name) {
        return found->second;
    }
    // With keys en_AU, en_GB and fr, the name en_US lands on fr; the key before it is en_GB, so
    // the search restarts at "en" and finds en_AU. With de_DE and fr, the name de_AT lands on
    // de_DE at once and no restart is needed.
    if (found != entries.begin() && startsWith(std::prev(found)->first, language)) {
        found = entries.lower_bound(language);
    }
    if (found != entries.end() && startsWith(found->first, language)) {
        return found->second;
    }
    static std::string const english = "en";
    // For English itself this search has just failed above, so it is skipped.
    if (language != english) {
        if (auto first = entries.lower_bound(english); first != entries.end() && startsWith(first->first, english)) {
            return first->second;
        }
    }
    // The first entry in key order, whatever its language; only an empty map gets past this to the
    // exception.
    if (!entries.empty()) {
        return entries.begin()->second;
    }
    kf::zero::reportException(
        dashboard::algomanager::MetricMetaInfoNotAvailable(fl::i18n::utf8_to_ustring(language)));
}

// A proxy or a dead element is refused before anything is made.
void AlgorithmDynamicProperties::Impl::addLocale(std::string const& locale) {
    dashboard::model::checkSettable(*this);
    auto& map = getMetaInformationMutable();
    // Keeps named entries and the unnamed one apart: adding "de" to a map holding only the empty
    // key leaves "de" alone, and adding the empty name to "de" and "en" leaves just the empty key.
    if (!locale.empty()) {
        if (auto unnamed = map.getContainer().find(std::string()); unnamed != map.end()) {
            map.erase(unnamed);
        }
    } else {
        kf::zero::detail::clearWithProxies(map);
    }
    AlgorithmMetaInfo const added = AlgorithmMetaInfo::createEmptyInstance(getModel());
    // The locale must be set before the insertion, because the map reads its key from the element.
    added->setLocale(locale);
    map.insert(added, kf::zero::CollisionResolution::Fail);
}

void AlgorithmDynamicProperties::Impl::addAlgorithmDependency(std::u16string const& id) {
    // Checked first here too, so a refused call creates no dependency.
    dashboard::model::checkSettable(*this);
    auto& dependencies = getAlgorithmDependenciesMutable();
    dependencies.push_back(AlgorithmDependency::Builder(getModel()).set<AlgorithmDependency::ID>(id).create());
}

}  // namespace metric::data

template dashboard::meta::ClassBinding dashboard::meta::classBinding<metric::data::AlgorithmDynamicProperties>();
DASHBOARD_ELEMENT_INSTANCES(, metric::data::AlgorithmDynamicProperties, kf::zero::ModelElement::Impl);
DASHBOARD_BUILDER_INSTANCES(, metric::data::AlgorithmDynamicProperties);
DASHBOARD_MAP_INSTANCES(, std::u16string, metric::data::AlgorithmDynamicProperties);
