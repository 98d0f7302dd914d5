#pragma once

// Byte texts from outside (replies, files, the registry tool) taken as UTF-8.

#include <string>
#include <string_view>

namespace vorla::platform {

// Each invalid sequence (its longest broken beginning) becomes one U+FFFD.
std::string lossy_utf8(std::string_view bytes);
bool valid_utf8(std::string_view bytes);

}  // namespace vorla::platform

namespace vorla::platform {
// The text without Unicode white space at either end.
std::string_view trim_white(std::string_view text);
}  // namespace vorla::platform
