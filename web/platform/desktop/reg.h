#pragma once

// The in-process stand-in for the registry tool: keys are folders of a file store, values files.
//   <store>/HKCU/software/brimo/apps/atlas/=        the default value of HKCU\Software\Brimo\apps\atlas
//   <store>/HKCU/software/classes/daxo/=url%20protocol
// A value file holds its type, a line feed, then its data bytes. Key and value names are matched
// without regard to ASCII case, as the registry does; other bytes are stored percent-encoded.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "web/platform/desktop/desktop.h"

namespace vorla::platform::reg {

// $XDG_CONFIG_HOME (else ~/.config) "/Brimo/registry".
std::optional<std::filesystem::path> store_dir();

// The emulated tool over the given store.
RegOutcome run(const std::filesystem::path& store, const std::vector<std::string>& args);

// Where a value lives in the store: nothing for a key name the tool refuses.
std::optional<std::filesystem::path> value_file(const std::filesystem::path& store, const std::string& key,
                                                const std::optional<std::string>& value_name);

}  // namespace vorla::platform::reg
