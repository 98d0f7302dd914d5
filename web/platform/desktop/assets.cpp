// Where the page's assets are: the build tree keeps them beside the program, an install under
// the prefix's data folder.

#include <system_error>

#include "web/platform/desktop/desktop.h"

namespace vorla::platform {

namespace fs = std::filesystem;

fs::path assets_dir_of(const fs::path& executable) {
    const fs::path beside = executable.parent_path() / "assets";
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside;
    // VORLA_INSTALLED_ASSETS: the assets folder relative to the folder the program is installed in.
    const fs::path installed = (executable.parent_path() / VORLA_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    return beside;
}

fs::path assets_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return assets_dir_of(exe);
}

}  // namespace vorla::platform
