// The Linux path of a DOS name on the real file system, for the platform
// units that open files themselves (the printer). Layers above the platform
// go through FileSystem instead.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// MapDosName against the directories on disk: io::kOk with the path, or
// io::kNotFound for a drive that does not exist.
int LinuxPath(std::string_view dos_name, std::string* path);

}  // namespace kv
