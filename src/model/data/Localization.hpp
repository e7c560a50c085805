#pragma once

// Localized copies of algorithm descriptions: texts that are message ids
// ("component:catalog:key") are replaced by their message in a locale, from
// the platform's message catalogs; any other text stays as it is.

#include <string>
#include <vector>

#include <fl/i18n.hpp>

#include "model/data/AlgorithmMetaInfo.hpp"

namespace metric::data {

// A copy of the source in its model whose Locale is the locale name (as
// given) and whose texts are translated for that locale, Unit excepted; the
// copy is in no container. The vector holds exactly the copy. A name that is
// no locale leaves every text untranslated; a source without a value
// description gives a copy without one. An empty or dead source raises
// InvalidValue.
std::vector<AlgorithmMetaInfo> localize(AlgorithmMetaInfo source, std::string const& localeName);

// The message of a text that is a message id known to the locale's catalogs;
// otherwise the text itself.
std::u16string translateText(std::u16string const& text, fl::i18n::ZrLocale const& locale);

// A copy with translated Name, Fields and EnumNames, the same Unit and Type.
MetricValueMetaInfo localizeValueMetaInfo(MetricValueMetaInfo const& source, fl::i18n::ZrLocale const& locale);

// A copy with the same ID and a translated Name.
ParameterMetaInfo localizeParameterMetaInfo(ParameterMetaInfo const& source, fl::i18n::ZrLocale const& locale);

}  // namespace metric::data
