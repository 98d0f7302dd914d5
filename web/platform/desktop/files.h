#pragma once

// Folder helpers shared inside the platform layer.

#include <filesystem>
#include <optional>
#include <string_view>

#include "web/platform/desktop/desktop.h"

namespace vorla::platform {

// $name when it holds an absolute path, else ~/fallback; nothing without a usable home folder.
std::optional<std::filesystem::path> xdg_dir(const char* name, std::string_view fallback);

// Creates every missing folder of path with mode 0700; false when one cannot be made.
bool make_private_dirs(const std::filesystem::path& path);
// The same; the folder that could not be made or entered, and why, when one cannot.
std::optional<StateError> private_dirs_error(const std::filesystem::path& path);

// A content file name that is one plain path component: not empty, not "." or "..", without
// slash, backslash, colon or NUL.
bool plain_component(std::string_view name);

}  // namespace vorla::platform
